// The server's log: one line per request (time, address family only, method, path,
// HTTP status, answer status, duration) and the start-up and failure lines. Never a
// body, a header, a query string, a key, a player id or a password. Lines go to stderr
// unless a sink is set (the tests read them). The request lines are written to stderr in
// bunches (at most kRequestDelayMs late), so that busy workers do not each make a system
// call and queue for the log's lock; every other line goes out at once, after them.
#pragma once

#include <functional>
#include <string>

namespace quenvar {

class ServerLog {
public:
    static constexpr int64_t kRequestDelayMs = 50;

    static void line(const std::string& text);
    // One request's line: held back a little, see above.
    static void request(const std::string& text);
    // Writes the request lines held back (the connection stage calls it now and then).
    static void flush();
    using Sink = std::function<void(const std::string&)>;
    // nullptr restores stderr. Returns the sink set before.
    static Sink setSink(Sink sink);
};

} // namespace quenvar
