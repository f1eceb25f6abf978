// Log lines with a UTC time stamp.
#include "ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace quenvar {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& logSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void ServerLog::line(const std::string& text) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const time_t seconds = system_clock::to_time_t(now);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    struct tm utc;
    gmtime_r(&seconds, &utc);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    std::string out = stamp + text;
    // One line per call, whatever the text holds.
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    std::lock_guard lock(logMutex());
    if (logSink()) {
        logSink()(out);
        return;
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

ServerLog::Sink ServerLog::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    std::swap(logSink(), sink);
    return sink;
}

} // namespace quenvar
