// quenvar-server-slowclients PORT DRIBBLERS SECONDS [PATH]: holds DRIBBLERS connections
// from 127.0.0.2 to the server on 127.0.0.1:PORT, each sending one byte of an unending
// request every 100 ms, and meanwhile sends fresh-connection GET PATH (/health) requests
// from 127.0.0.1, ten a second, for SECONDS. Prints one line:
//   RESULT slow=N sent=.. answered=.. p50=.. p99=.. max=.. (ms; an unanswered request
//   counts as 5000) slow_opened=.. slow_closed=..
#include "SlowClients.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: quenvar-server-slowclients PORT DRIBBLERS SECONDS [PATH]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]), dribblers = std::atoi(argv[2]), seconds = std::atoi(argv[3]);
    const std::string path = argc > 4 ? argv[4] : "/health";
    if (port <= 0 || port > 65535 || dribblers < 0 || dribblers > 100000 || seconds <= 0 || seconds > 3600) {
        std::fprintf(stderr, "quenvar-server-slowclients: arguments out of range\n");
        return 2;
    }
    using namespace quenvar::test;
    SlowClients slow("127.0.0.2", "127.0.0.1", port, dribblers, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // let them all connect
    const ProbeResult r = probe("127.0.0.1", port, path, seconds * 10, 5000, 100);
    const auto s = slow.stats();
    std::printf("RESULT slow=%d sent=%d answered=%d p50=%.2f p99=%.2f max=%.2f slow_opened=%llu slow_closed=%llu\n",
                dribblers, r.sent, r.answered, r.p50Ms, r.p99Ms, r.maxMs, (unsigned long long)s.opened,
                (unsigned long long)s.closedByServer);
    return 0;
}
