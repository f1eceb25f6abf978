// RequestFraming: where a request ends, for bodies with a length, chunked bodies,
// limits and broken framing.
#include "RequestFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace quenvar {
namespace {

using State = RequestFrame::State;

TEST(RequestFramingTest, FindsTheEndOfOneRequest) {
    const std::string get = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string post = "POST /p HTTP/1.1\r\ncontent-length: 5\r\n\r\nhello";
    const std::string chunked = "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n";
    struct Case {
        const char* what;
        std::string received;
        State state;
        size_t length;
        bool expectsContinue;
    };
    const Case cases[] = {
        {"no body", get, State::Complete, get.size(), false},
        {"a body with its length", post, State::Complete, post.size(), false},
        {"two requests back to back: the first", post + get, State::Complete, post.size(), false},
        {"body not all here", post.substr(0, post.size() - 1), State::Incomplete, 0, false},
        {"headers not all here", get.substr(0, get.size() - 2), State::Incomplete, 0, false},
        {"nothing yet", "", State::Incomplete, 0, false},
        {"chunked", chunked, State::Complete, chunked.size(), false},
        {"chunked with a trailer", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\nX: 1\r\n\r\nGET",
         State::Complete, 64, false},
        {"chunked, last chunk missing", chunked.substr(0, chunked.size() - 5), State::Incomplete, 0, false},
        {"a waiting 100-continue", "POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n\r\n",
         State::Incomplete, 0, true},
        {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n", State::TooLarge, 40, false},
        {"body just at the limit", "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + std::string(100, 'x'),
         State::Complete, 140, false},
        {"chunks over the limit", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n65\r\n", State::TooLarge, 47,
         false},
        {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", State::Bad,
         57, false},
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", State::Bad, 39, false},
        {"a chunk size that is no number", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", State::Bad,
         47, false},
        {"headers that never end", "GET / HTTP/1.1\r\nX: " + std::string(300, 'a'), State::Bad, 319, false},
    };
    for (const auto& c : cases) {
        const RequestFrame f = frameRequest(c.received, 256, 100);
        EXPECT_EQ(int(f.state), int(c.state)) << c.what;
        EXPECT_EQ(f.length, c.length) << c.what;
        EXPECT_EQ(f.expectsContinue, c.expectsContinue) << c.what;
    }
}

} // namespace
} // namespace quenvar
