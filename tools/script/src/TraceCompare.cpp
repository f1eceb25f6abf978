// The first difference of two traces, with a few lines of context.
#include "TraceCompare.h"

#include <algorithm>

namespace qvscript {

// Finds where two traces first part and shows that place from both sides. splitLines cuts a text
// into lines, compareTraces walks the common length up to the first mismatch, and showSide prints
// the same range of line numbers for either trace. A final newline adds no empty last line, so a
// trace with one and a trace without it compare equal.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

namespace {
void showSide(std::string& out, const char* title, const std::vector<std::string>& lines, size_t first, size_t at) {
    out += title;
    out += "\n";
    for (size_t i = first; i <= at; ++i) {
        out += i == at ? "> " : "  ";
        out += std::to_string(i + 1) + ": ";
        out += i < lines.size() ? lines[i] : "(end of trace)";
        out += "\n";
    }
}
}  // namespace

TraceDifference compareTraces(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                              size_t context) {
    TraceDifference d;
    const size_t common = std::min(expected.size(), actual.size());
    size_t at = 0;
    while (at < common && expected[at] == actual[at]) ++at;
    if (at == common && expected.size() == actual.size()) {
        d.report = "traces agree: " + std::to_string(expected.size()) + " lines\n";
        return d;
    }
    d.same = false;
    d.line = at + 1;
    const size_t first = at > context ? at - context : 0;
    d.report = "traces differ at line " + std::to_string(at + 1) + "\n";
    showSide(d.report, "expected:", expected, first, at);
    showSide(d.report, "this run:", actual, first, at);
    return d;
}

}  // namespace qvscript
