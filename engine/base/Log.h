// The engine's debug log and the Android-style priority log, both routed to one sink.
// The desktop sink writes to stderr; the scripted runner turns lines into trace lines.
#pragma once

#include <string>

namespace eng {

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void debugLine(const std::string& text) = 0;
    // Android log priorities: 2 verbose, 3 debug, 4 info, 5 warn, 6 error.
    virtual void priorityLine(int priority, const std::string& tag, const std::string& text) = 0;
};

// The sink stays owned by the caller; null restores the stderr sink.
void setLogSink(LogSink* sink);
LogSink& logSink();

// Debug log, printf-style.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Android-style log line with priority and tag, printf-style.
void logPriority(int priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace eng
