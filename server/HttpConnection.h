// One client connection as the connection stage holds it: the socket (non-blocking),
// its TLS session when TLS is on, the bytes received and not yet handled, the answer
// bytes not yet sent, and the moment by which the current step must be done. It belongs
// to one thread at a time: the connection stage, or the worker answering its request.
#pragma once

#include "PeerAddress.h"

#include <cstdint>
#include <string>

typedef struct ssl_st SSL;

namespace quenvar {

class HttpConnection {
public:
    enum class Phase {
        Handshake,  // TLS handshake under way
        Reading,    // waiting for a whole request
        Answering,  // with a worker
        Writing,    // sending what the worker could not send at once
        Closing,    // answer sent, our side shut; reading what the client still sends
    };
    enum class Io {
        Done,       // the step finished
        WantRead,   // try again once the socket is readable
        WantWrite,  // try again once the socket is writable
        Closed,     // the peer went away or the connection failed
    };

    HttpConnection(int fd, PeerAddress peer, SSL* ssl, int64_t deadlineMs);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Advances the TLS handshake (Done at once without TLS).
    Io handshake();
    // Appends what has arrived to `received`, up to `limit` bytes held in all:
    // WantRead once nothing more is there now.
    Io receive(size_t limit);
    // Reads and drops what has arrived: WantRead while the peer is still there.
    Io drain();
    // Sends `outgoing` from its start: Done when it is all sent.
    Io flush();
    // Ends our side of the stream (TLS close notify, then a TCP half close).
    void shutdownWrite();

    int fd() const { return fd_; }
    bool tls() const { return ssl_ != nullptr; }
    const PeerAddress& peer() const { return peer_; }

    Phase phase = Phase::Reading;
    int64_t deadlineMs;
    std::string received, outgoing;
    bool closeAfterAnswer = false;
    bool sentContinue = false;   // "100 Continue" already sent for the request being read
    size_t requestLength = 0;    // bytes of `received` that the worker answers
    bool wantsWrite = false;     // the last step waits for the socket to be writable
    bool idle = false;           // kept alive, no byte of the next request yet
    bool failed = false;         // the worker's send failed: close it
    uint32_t watchedEvents = 0;  // what epoll watches it for; 0 when not watched
    int64_t queuedNs = 0;        // steady clock when the whole request went to the workers

private:
    Io tlsResult(int ret);
    int fd_;
    PeerAddress peer_;
    SSL* ssl_;
};

} // namespace quenvar
