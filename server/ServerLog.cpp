// Log lines with a UTC time stamp.
#include "ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace quenvar {
namespace {
// Stamps each line before taking the one process-wide lock, then hands it to the sink or appends
// it to a shared buffer bound for stderr. The sink, the buffer and the time of the last write are
// function-local statics, touched only under that lock. No timer runs here: held request lines
// leave on a later call.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& logSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

std::string& heldBack() {
    static std::string held;
    return held;
}
// Starts at the clock's epoch, so the first request line normally goes out at once.
std::chrono::steady_clock::time_point& lastWrite() {
    static std::chrono::steady_clock::time_point last;
    return last;
}

std::string stamped(const std::string& text) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const time_t seconds = system_clock::to_time_t(now);
    // The part below a second: 1234567 ms since the epoch gives 567.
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
    return out;
}

// Under the log's lock.
void writeHeldBack() {
    std::string& held = heldBack();
    if (!held.empty()) std::fwrite(held.data(), 1, held.size(), stderr);
    held.clear();
    lastWrite() = std::chrono::steady_clock::now();
}

} // namespace

void ServerLog::line(const std::string& text) {
    std::string out = stamped(text);
    std::lock_guard lock(logMutex());
    if (logSink()) {
        // Runs under the lock, which is not recursive: a sink must not log through ServerLog
        // itself.
        logSink()(out);
        return;
    }
    out += '\n';
    heldBack() += out;  // after the request lines before it
    writeHeldBack();
}

void ServerLog::request(const std::string& text) {
    std::string out = stamped(text);
    std::lock_guard lock(logMutex());
    if (logSink()) {
        logSink()(out);
        return;
    }
    std::string& held = heldBack();
    held += out;
    held += '\n';
    // A request 20 ms after the last write stays held; one 50 ms after it writes the whole bunch.
    if (held.size() >= 16 * 1024 ||
        std::chrono::steady_clock::now() - lastWrite() >= std::chrono::milliseconds(kRequestDelayMs))
        writeHeldBack();
}

void ServerLog::flush() {
    std::lock_guard lock(logMutex());
    if (!heldBack().empty()) writeHeldBack();
}

ServerLog::Sink ServerLog::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    // Lines already held back stay in the buffer and still go to stderr.
    std::swap(logSink(), sink);
    return sink;
}

} // namespace quenvar
