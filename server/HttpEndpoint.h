// cpp-httplib's request handling (routes, handlers, error and exception handlers, the
// logger) run on a stream of our own: the connection stage reads and writes the sockets,
// this answers one whole request from the bytes it has gathered.
#pragma once

#include <httplib.h>

namespace quenvar {

class HttpEndpoint final : public httplib::Server {
public:
    // Answers the request on the stream; closed is set when the answer ends the
    // connection (the client asked for it, or closeAfter).
    void serve(httplib::Stream& stream, bool closeAfter, bool& closed) {
        process_request(stream, closeAfter, closed, nullptr);
    }
};

} // namespace quenvar
