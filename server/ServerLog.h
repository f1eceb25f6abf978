// The server's log: one line per request (time, address family only, method, path,
// HTTP status, answer status, duration) and the start-up and failure lines. Never a
// body, a header, a query string, a key, a player id or a password. Lines go to stderr
// unless a sink is set (the tests read them).
#pragma once

#include <functional>
#include <string>

namespace quenvar {

class ServerLog {
public:
    static void line(const std::string& text);
    using Sink = std::function<void(const std::string&)>;
    // nullptr restores stderr. Returns the sink set before.
    static Sink setSink(Sink sink);
};

} // namespace quenvar
