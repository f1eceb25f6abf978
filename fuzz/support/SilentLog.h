// A log sink that keeps nothing: millions of runs would otherwise fill the fuzzer's output.
#pragma once

#include <string>

#include "engine/base/Log.h"

namespace quenvar::fuzz {

class SilentLog : public eng::LogSink {
public:
    void debugLine(const std::string&) override {}
    void priorityLine(int, const std::string&, const std::string&) override {}
};

}  // namespace quenvar::fuzz
