// One web-service request on its way to the host: the single place where the score and
// account clients hand (command, path, body) to `javaInvoke::executeHTTPRequest`. A listener
// may watch the requests go by (tests and tools that run without a Java host); it changes
// nothing about what is sent.
#pragma once

#include <functional>
#include <string>

class OnlineRequest {
public:
    using Listener = std::function<void(const std::string& command, const std::string& path, const std::string& body)>;

    static void send(const char* command, const char* path, const std::string& body);
    // Told of every request before it goes to the host; empty removes it.
    static void setListener(Listener listener);
};
