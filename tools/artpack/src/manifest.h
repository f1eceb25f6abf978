// The art pack manifest: one line per generated file (or one pattern line for a numbered
// sequence), parsed and expanded into the concrete list of files the generator writes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace artpack {

// One concrete file to generate.
struct Entry {
    std::string kind;   // picture painter or "sound", "font", "copy"
    std::string name;   // path under the pack root, exactly as the game asks for it
    int width = 0;      // pictures (for fonts: the page picture)
    int height = 0;
    double seconds = 0; // sounds
    std::map<std::string, std::string> options;  // painter settings, placeholders filled in
    int line = 0;       // manifest line, for messages

    std::string option(const std::string& key, const std::string& fallback = "") const;
    int intOption(const std::string& key, int fallback) const;
    double numberOption(const std::string& key, double fallback) const;
    bool isPicture() const;
    // Every file this entry writes (a font writes its page picture too).
    std::vector<std::string> outputs() const;
};

struct Manifest {
    std::vector<Entry> entries;
    // Names the game builds at run time that are not pack files (e.g. its screen capture);
    // a game literal ending in one of these is not looked up.
    std::vector<std::string> ignored;
    std::vector<std::string> errors;  // "line N: ..." for every malformed line

    // All output file names, in manifest order.
    std::vector<std::string> outputNames() const;
};

// Parses manifest text. Line grammar (after '#' comments are stripped):
//   <kind> <name> <size> [key=value]...
//   ignore <name-suffix>
// size is WxH for pictures and fonts (their page picture), a duration such as 0.25s for
// sounds, or '-' for a file copied as it is (kind "copy"). Values may be
// double-quoted. A name may hold placeholders {v} or {v:0N} (zero padded to N digits); each
// placeholder needs a range option v=a..b, and the line expands to every combination. The
// placeholders may also be used inside option values.
Manifest parseManifest(const std::string& text);
Manifest loadManifest(const std::string& path);

// The page picture written beside a bitmap font: "fonts/font.fnt" -> "fonts/font_0.png".
std::string fontPageName(const std::string& fntName);

}  // namespace artpack
