// A scenario script: every line parsed, the expansion caps holding.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ScriptParser.h"

// Parses the input bytes as one script and, whether or not parsing failed, adds up the randoms of
// all resulting commands, trapping when the sum passes the per-script cap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<qvscript::Command> commands;
    qvscript::ParseError error;
    qvscript::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), commands, error);
    size_t randoms = 0;
    for (const qvscript::Command& c : commands) randoms += c.randoms.size();
    if (randoms > qvscript::kMaxRandomsPerScript) __builtin_trap();
    return 0;
}
