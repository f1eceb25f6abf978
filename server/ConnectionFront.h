// The connection stage of the HTTP server: one thread accepts connections, does the TLS
// handshake, gathers each request until it is whole and sends the answers, all
// non-blocking over epoll; only a whole request goes to a worker. A slow client thus
// costs a socket and a buffer, never a worker, and it has a total deadline for its
// handshake, headers and body, which a byte now and then does not push back. Open
// connections are capped per address (PeerAddress::key) and in all; a connection over a
// cap is closed at once.
//
// Phases of a connection (HttpConnection::Phase) and what ends each:
//   Handshake, Reading   the request deadline (from the accept, or from the first byte
//                        of a request after a kept-alive one); idle kept-alive
//                        connections wait keepAliveMs for that first byte
//   Answering            the worker, and for a write the commit (no deadline: the
//                        request is all in memory)
//   Writing              the write timeout
//   Closing              the linger time: after an answer that ends the connection our
//                        side is shut and what the client still sends is read and
//                        dropped, so that the answer is not lost to a reset
#pragma once

#include "HttpConnection.h"
#include "LatencyHistogram.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quenvar {

class TlsContext;

struct ConnectionLimits {
    int64_t requestDeadlineMs = 10'000;
    int64_t keepAliveMs = 10'000;
    int64_t writeTimeoutMs = 10'000;
    int64_t lingerMs = 2'000;
    int maxPerAddress = 64;
    int maxConnections = 4096;
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 64 * 1024;
};

class ConnectionFront {
public:
    // Answers one whole request read from the stream, writing the answer to it. With
    // closeAfter the answer must end the connection; closed is set when it does.
    using Answer = std::function<void(httplib::Stream& stream, bool closeAfter, bool& closed)>;

    // An answer held for its write (AnswerHold) goes out once the write is durable; if
    // the write failed, heldFailure (a JSON body) goes out instead and ends the
    // connection (an empty one just closes it).
    ConnectionFront(ConnectionLimits limits, int workers, const TlsContext* tls, Answer answer,
                    std::string heldFailure = {});
    ~ConnectionFront();
    ConnectionFront(const ConnectionFront&) = delete;
    ConnectionFront& operator=(const ConnectionFront&) = delete;

    // Listens on host:port (port 0 picks a free one); the port, or -1 with why set.
    int bind(const std::string& host, int port, std::string* why);
    // Serves until stop(); false when nothing was bound or epoll failed.
    bool run();
    // May be called from any thread, also before run().
    void stop();

    struct Counts {
        uint64_t accepted = 0, refusedPerAddress = 0, refusedTotal = 0, timedOut = 0;
    };
    Counts counts() const;
    // How long whole requests waited for a worker.
    LatencyHistogram& queueWaits() { return queueWaits_; }

private:
    using Held = std::unique_ptr<HttpConnection>;

    void acceptAll();
    void handle(HttpConnection& c, uint32_t events);
    void readRequest(HttpConnection& c);
    void evaluate(HttpConnection& c, bool peerClosed);
    void dispatch(HttpConnection& c, size_t length, bool closeAfter);
    void writeAnswer(HttpConnection& c);
    void takeReturned();
    // From a worker or, for a held answer, the thread that settled it.
    void giveBack(Held c, bool wasHeld);
    void expire();
    void close(HttpConnection& c);
    void watch(HttpConnection& c);
    void unwatch(HttpConnection& c);
    void work();
    void logRefusals(int64_t now);

    ConnectionLimits limits_;
    int workerCount_;
    const TlsContext* tls_;
    Answer answer_;
    std::string heldFailure_;
    int listener_ = -1, epoll_ = -1, wake_ = -1;
    std::string localAddress_;
    int localPort_ = 0;
    std::atomic<bool> stopping_{false};
    // Set while the connection thread has been woken for returned connections and has
    // not yet taken them: a commit that answers many requests at once wakes it once.
    std::atomic<bool> wakePending_{false};
    int64_t listenerPausedUntil_ = 0;

    // Front thread only.
    std::unordered_map<int, Held> held_;
    std::unordered_map<std::string, int> perAddress_;
    int total_ = 0;
    int64_t lastScan_ = 0, lastLog_ = 0;
    Counts logged_;

    LatencyHistogram queueWaits_;
    mutable std::mutex countsMutex_;
    Counts counts_;

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Held> work_;
    std::deque<Held> returned_;
    // Connections whose answers wait for their writes; run() returns only once they are
    // all back, so that no commit hands one to a stage that is gone.
    int heldAnswers_ = 0;
    std::condition_variable heldBack_;
    bool workersStop_ = false;
    std::vector<std::thread> workers_;
};

} // namespace quenvar
