// A sound's score: the note sequence of one effect, read from a text file kept beside the
// manifest (tools/artpack/sounds/*.notes). Line grammar (a word starting with '#' starts a
// comment):
//   program CHANNEL PROGRAM      General MIDI program 0..127 on channel 0..15 (9 is drums)
//   note START LENGTH PITCH VELOCITY [CHANNEL]
//                                START and LENGTH in seconds, PITCH a MIDI number or a name
//                                such as C4, F#5, Bb3 (C4 = 60), VELOCITY 1..127, CHANNEL 0
//                                by default
//   gain VALUE                   the peak level relative to the other sounds (0.05 .. 1.4)
#pragma once

#include <string>
#include <vector>

namespace artpack {

struct ScoreNote {
    double start = 0, length = 0;
    int pitch = 60, velocity = 100, channel = 0;
};

struct Score {
    std::vector<std::pair<int, int>> programs;  // (channel, program)
    std::vector<ScoreNote> notes;
    double gain = 1.0;
    std::vector<std::string> errors;  // "line N: ..."
};

Score parseScore(const std::string& text);
// The MIDI number of a note name ("C4" = 60, "F#5" = 78, "Bb3" = 58) or of a plain number;
// -1 when it is neither or falls outside 0..127.
int pitchOf(const std::string& name);

}  // namespace artpack
