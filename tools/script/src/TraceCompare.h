// Compares a run's trace with an expected one, line by line: the tool for turning a recorded
// session into a test whose expected trace is the fixed behaviour.
#pragma once

#include <string>
#include <vector>

namespace qvscript {

struct TraceDifference {
    bool same = true;
    size_t line = 0;      // 1-based line of the first difference (when not same)
    std::string report;   // what to print: the agreement, or the difference with context
};

std::vector<std::string> splitLines(const std::string& text);
// `context` lines before the first differing line are shown from both sides.
TraceDifference compareTraces(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                              size_t context = 3);

}  // namespace qvscript
