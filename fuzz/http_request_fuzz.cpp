// The bytes a client sends on one connection, as the connection stage takes them: the framing
// finds where each request ends, and each framed request (a refused one too) is answered by the
// real server's HTTP layer and routes over a fresh SQLite database, as a worker answers it,
// until the answer ends the connection. Framing must not depend on how the bytes were cut into
// segments, and every answer is an HTTP/1.1 answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ConnectionFront.h"
#include "ConnectionStream.h"
#include "FuzzServer.h"
#include "HttpConnection.h"
#include "QuenvarServer.h"
#include "RequestFraming.h"

namespace {

using quenvar::RequestFrame;

bool refused(const RequestFrame& frame) {
    return frame.state == RequestFrame::State::Bad || frame.state == RequestFrame::State::TooLarge;
}

// What the connection stage would see had the bytes arrived in two segments, cut at `cut`:
// an earlier cut may only wait for more, or refuse what the whole bytes refuse too.
void checkCut(std::string_view bytes, size_t cut, const RequestFrame& whole, size_t maxHeader, size_t maxBody) {
    const RequestFrame early = quenvar::frameRequest(bytes.substr(0, cut), maxHeader, maxBody);
    if (early.state == RequestFrame::State::Incomplete) return;
    if (refused(early) && refused(whole)) return;
    if (early.state != whole.state || early.length != whole.length) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quenvar::QuenvarServer& server = quenvar::fuzz::fuzzServer();
    const quenvar::ConnectionLimits limits;
    const size_t maxHeader = limits.maxHeaderBytes, maxBody = quenvar::QuenvarServer::kMaxBodyBytes;
    quenvar::PeerAddress peer;
    peer.text = peer.key = "127.0.0.1";
    peer.port = 40000;
    quenvar::HttpConnection connection(-1, peer, nullptr, 0);
    connection.received.assign(reinterpret_cast<const char*>(data), size);

    bool closed = false;
    for (int request = 0; request < 8 && !closed && !connection.received.empty(); ++request) {
        const std::string_view bytes = connection.received;
        const RequestFrame frame = quenvar::frameRequest(bytes, maxHeader, maxBody);
        bool closeAfter = frame.state != RequestFrame::State::Complete;
        if (frame.state == RequestFrame::State::Incomplete) {
            if (bytes.size() < maxHeader + maxBody + 1024) break;  // the client went away mid-request
            connection.requestLength = bytes.size();
        } else {
            if (frame.length > bytes.size() || frame.length == 0) __builtin_trap();
            for (size_t cut : {frame.length / 2, frame.length - 1, bytes.size() - 1})
                if (cut < bytes.size()) checkCut(bytes, cut, frame, maxHeader, maxBody);
            connection.requestLength = frame.length;
        }
        connection.outgoing.clear();
        quenvar::ConnectionStream stream(connection, "127.0.0.1", 8080);
        server.serve(stream, closeAfter, closed);
        if (!connection.outgoing.empty() && connection.outgoing.rfind("HTTP/1.1 ", 0) != 0) __builtin_trap();
        connection.received.erase(0, connection.requestLength);
        connection.requestLength = 0;
        closed = closed || closeAfter;
    }
    return 0;
}
