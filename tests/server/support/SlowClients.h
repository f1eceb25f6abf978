// Clients that hold connections open by sending a request one byte at a time, as a
// slow or hostile client would, from a source address of their own on loopback
// (127.0.0.2 and so on: all of 127/8 reaches a server on 127.0.0.1). A connection the
// server closes is opened again at the next tick, so the pressure stays on. Used by the
// server's tests and by the load test (quenvar-server-slowclients).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quenvar::test {

class SlowClients {
public:
    // Each connection sends `start` (an HTTP request's opening by default) and then one
    // padding byte after another.
    SlowClients(std::string fromAddress, std::string toAddress, int port, int count, int intervalMs,
                std::string start = "");
    ~SlowClients();

    struct Stats {
        uint64_t opened = 0;          // connections opened, first ones and again
        uint64_t closedByServer = 0;  // seen closed or refused by the server
        uint64_t bytesSent = 0;
        int open = 0;                 // open now
    };
    Stats stats() const;

private:
    void loop();
    int connectOne();
    std::string from_, to_, start_;
    int port_, count_, intervalMs_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    Stats stats_;
    std::thread thread_;
};

// Fresh-connection GET requests from 127.0.0.1: how long each took to be answered.
struct ProbeResult {
    int sent = 0, answered = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
};
ProbeResult probe(const std::string& host, int port, const std::string& path, int count, int timeoutMs,
                  int pauseMs);

} // namespace quenvar::test
