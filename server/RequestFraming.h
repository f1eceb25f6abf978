// Where one HTTP/1.1 request ends in the bytes received so far, so that the connection
// stage can wait for a whole request without tying a worker to the connection. Only the
// framing is read here (the request line and the headers up to the blank line, then a
// Content-Length body or a chunked one); the HTTP layer parses the request itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace quenvar {

struct RequestFrame {
    enum class State {
        Incomplete,  // more bytes are needed
        Complete,    // the request is the first `length` bytes
        TooLarge,    // the headers are the first `length` bytes; the body is over the limit
        Bad,         // the headers are over their limit or the framing cannot be read
    };
    State state = State::Incomplete;
    size_t length = 0;
    bool expectsContinue = false;  // complete headers with "Expect: 100-continue", body not yet here
};

RequestFrame frameRequest(std::string_view received, size_t maxHeaderBytes, size_t maxBodyBytes);

} // namespace quenvar
