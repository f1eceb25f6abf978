// Parses script text into commands. Every malformed line is reported with its line number and a
// reason; nothing here throws or aborts on bad input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script.h"

namespace qvscript {

struct ParseError {
    int line = 0;
    std::string message;
};

// One line: a command, nothing (blank or `#` comment), or an error.
bool parseLine(std::string_view text, int lineNo, std::optional<Command>& out, ParseError& error);
// A whole script; stops at the first malformed line.
bool parseScript(std::string_view text, std::vector<Command>& out, ParseError& error);

// Host methods that exist on the host class, and those whose answers can be scripted.
bool isHostMethod(std::string_view name);
bool isScriptableHostMethod(std::string_view name);
bool isIntHostMethod(std::string_view name);

// Longest `advance` accepted (frames): a typo like `advance 1e9` must not hang a test run.
inline constexpr int64_t kMaxAdvanceFrames = 60LL * 60 * 60 * 48;
// Largest N in `random V*N`.
inline constexpr int64_t kMaxRandomRepeat = 1000000;
// Most random values one line, and one script, may expand to (4 and 16 MB): a short script of
// `0*1000000` words must not eat the machine.
inline constexpr size_t kMaxRandomsPerLine = 1000000;
inline constexpr size_t kMaxRandomsPerScript = 4000000;

}  // namespace qvscript
