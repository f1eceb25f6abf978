// Score parsing: small, strict, every bad line reported with its number.
#include "score.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace artpack {

int pitchOf(const std::string& name) {
    if (name.empty()) return -1;
    // A leading digit means a plain number, which has to use up the whole string: "60" gives 60,
    // while "60x" and "128" give -1.
    if (std::isdigit(static_cast<unsigned char>(name[0]))) {
        char* end = nullptr;
        long v = std::strtol(name.c_str(), &end, 10);
        return (*end || v < 0 || v > 127) ? -1 : int(v);
    }
    // Semitones above C, because the octave number changes at C and not at A.
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = steps[letter - 'A'];
    size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    if (i >= name.size()) return -1;
    char* end = nullptr;
    long octave = std::strtol(name.c_str() + i, &end, 10);
    if (*end || octave < -1 || octave > 9) return -1;
    // Octave -1 starts at pitch 0, hence the + 1: Bb3 is (3 + 1) * 12 + 11 - 1 = 58. A valid
    // octave can still leave the range, so the result is checked too: G9 is 127, but G#9 is 128
    // and Cb-1 is -1.
    int pitch = int(octave + 1) * 12 + semitone;
    return pitch < 0 || pitch > 127 ? -1 : pitch;
}

Score parseScore(const std::string& text) {
    Score s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Captures number by reference, so a message carries the line being read when it is raised.
    // Parsing goes on after a failure, and one pass collects the errors of the whole text.
    auto fail = [&](const std::string& why) { s.errors.push_back("line " + std::to_string(number) + ": " + why); };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that the numbers match the text
        // file.
        ++number;
        // A comment starts with a '#' that begins a word (F#5 is a pitch).
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                line.resize(i);
                break;
            }
        }
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        if (kind == "program") {
            int channel = -1, program = -1;
            if (!(words >> channel >> program) || channel < 0 || channel > 15 || program < 0 || program > 127) {
                fail("program needs a channel 0..15 and a program 0..127");
                continue;
            }
            s.programs.emplace_back(channel, program);
        } else if (kind == "note") {
            ScoreNote n;
            std::string pitch;
            if (!(words >> n.start >> n.length >> pitch >> n.velocity)) {
                fail("note needs START LENGTH PITCH VELOCITY");
                continue;
            }
            if (!(words >> n.channel)) n.channel = 0;
            n.pitch = pitchOf(pitch);
            // A pitch name that pitchOf rejects arrives here as -1 and is reported as out of
            // range.
            if (n.pitch < 0 || n.start < 0 || n.start > 30 || n.length <= 0 || n.length > 30 || n.velocity < 1 ||
                n.velocity > 127 || n.channel < 0 || n.channel > 15) {
                fail("note out of range");
                continue;
            }
            s.notes.push_back(n);
        } else if (kind == "gain") {
            if (!(words >> s.gain) || s.gain < 0.05 || s.gain > 1.4) fail("gain needs a value 0.05..1.4");
        } else {
            fail("unknown word '" + kind + "'");
        }
    }
    return s;
}

}  // namespace artpack
