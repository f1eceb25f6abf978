// The log sink: stderr by default, replaceable by the runner and by tests.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/ProcessReset.h"

namespace eng {
namespace {

// Turns printf-style messages into finished strings and passes each to the current sink. log and
// logPriority both format through vformat and then ask logSink(), which falls back to the stderr
// writer while g_sink is null. g_sink only borrows its target, and a process reset puts it back to
// null.
class StderrSink : public LogSink {
public:
    void debugLine(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void priorityLine(int priority, const std::string& tag, const std::string& text) override {
        static const char kLetters[] = "??VDIWEF";
        char letter = priority >= 0 && priority <= 7 ? kLetters[priority] : '?';
        std::fprintf(stderr, "%c/%s: %s\n", letter, tag.c_str(), text.c_str());
    }
};

StderrSink& stderrSink() {
    static StderrSink* sink = new StderrSink();  // never destroyed: logging works during exit
    return *sink;
}

LogSink* g_sink = nullptr;
[[maybe_unused]] const bool kSinkReset = restoreOnReset(ResetStage::Seams, "log sink", g_sink);

std::string vformat(const char* format, va_list args) {
    // Measuring uses up a va_list, so it runs on a copy and leaves args intact for the real
    // formatting pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    // One byte more than the text, because vsnprintf also writes a terminator: "abc" needs 4 bytes
    // and is then cut back to 3.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

void setLogSink(LogSink* sink) { g_sink = sink; }

LogSink& logSink() { return g_sink ? *g_sink : stderrSink(); }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    logSink().debugLine(text);
}

void logPriority(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    logSink().priorityLine(priority, tag ? tag : "", text);
}

}  // namespace eng
