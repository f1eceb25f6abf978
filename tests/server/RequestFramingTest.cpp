// RequestFraming: where a request ends, for bodies with a length, chunked bodies,
// limits and broken framing, however the bytes were cut into segments.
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
        {"a chunk line over 64 bytes", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1;" +
             std::string(63, 'e') + "\r\na\r\n0\r\n\r\n", State::Bad, 47, false},
        {"a trailer line over 1024 bytes", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: " +
             std::string(1022, 't') + "\r\n\r\n", State::Bad, 47, false},
    };
    for (const auto& c : cases) {
        const RequestFrame f = frameRequest(c.received, 256, 100);
        EXPECT_EQ(int(f.state), int(c.state)) << c.what;
        EXPECT_EQ(f.length, c.length) << c.what;
        EXPECT_EQ(f.expectsContinue, c.expectsContinue) << c.what;
    }
}

// The connection stage frames what has arrived so far, in whatever segments the client's bytes
// came: a request framed whole must frame the same from every earlier cut, or wait for more.
// (An earlier cut that refused a request the whole bytes take, or took a shorter one, would
// answer the client depending on its network.)
TEST(RequestFramingTest, FramesTheSameHoweverTheBytesArrive) {
    const std::string chunkedHead = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string requests[] = {
        "POST /p HTTP/1.1\r\ncontent-length: 5\r\n\r\nhelloGET / HTTP/1.1\r\n\r\n",
        chunkedHead + "5;x=y\r\nhello\r\n3\r\nabc\r\n0\r\nX: 1\r\n\r\n",
        chunkedHead + "1;" + std::string(62, 'e') + "\r\na\r\n0\r\n\r\n",         // a chunk line of 64 bytes
        chunkedHead + "1;" + std::string(63, 'e') + "\r\na\r\n0\r\n\r\n",         // and of 65
        chunkedHead + "0;" + std::string(200, 'e') + "\r\n\r\n",                 // a last-chunk line of 202
        chunkedHead + "0\r\nX: " + std::string(1021, 't') + "\r\n\r\n",        // a trailer line of 1024 bytes
        chunkedHead + "0\r\nX: " + std::string(1022, 't') + "\r\n\r\n",        // and of 1025
        chunkedHead + "0\r\nX: 1\r\n" + std::string(1030, 'u') + "\r\n\r\n",  // a second one over the limit
    };
    auto refused = [](const RequestFrame& f) { return f.state == State::Bad || f.state == State::TooLarge; };
    for (const std::string& request : requests) {
        const RequestFrame whole = frameRequest(request, 4096, 100);
        for (size_t cut = 0; cut < request.size(); ++cut) {
            const RequestFrame early = frameRequest(std::string_view(request).substr(0, cut), 4096, 100);
            if (early.state == State::Incomplete || (refused(early) && refused(whole))) continue;
            EXPECT_EQ(int(early.state), int(whole.state)) << request.substr(0, 60) << " cut at " << cut;
            EXPECT_EQ(early.length, whole.length) << request.substr(0, 60) << " cut at " << cut;
        }
    }
}

} // namespace
} // namespace quenvar
