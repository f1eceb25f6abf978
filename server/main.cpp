// quenvar-server [--config FILE] [--db sqlite:PATH | --db postgresql://...] [--listen HOST:PORT]
//                [--outbox DIR] [--tls-cert FILE --tls-key FILE]
// Serves until SIGINT or SIGTERM. With QUENVAR_TIMINGS=1, SIGUSR1 logs the answer times
// so far and starts counting afresh; they are logged at the end too.
#include "QuenvarServer.h"
#include "ServerLog.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

int main(int argc, char** argv) {
    using namespace quenvar;
    // The database, its folder and the outbox hold personal data: for this user only.
    umask(077);
    std::string error;
    std::vector<std::string> warnings;
    auto config = ServerConfig::load(argc, argv, &error, &warnings);
    if (!config) {
        std::fprintf(stderr, "quenvar-server: %s\n", error.c_str());
        return 2;
    }
    for (const auto& w : warnings) ServerLog::line("warning: " + w);
    // Every open connection is a descriptor: take what the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Signals are taken by one thread with sigwait, which then stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    QuenvarServer server(*config);
    try {
        server.open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenvar-server: %s\n", e.what());
        return 1;
    }
    const int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "quenvar-server: cannot listen on %s:%d\n", config->host.c_str(), config->port);
        return 1;
    }
    ServerLog::line("listening on " + config->host + ":" + std::to_string(port) +
                    (config->tlsCert.empty() ? " (plain HTTP)" : " (HTTPS)"));
    std::thread waiter([&] {
        int sig = 0;
        while (sigwait(&signals, &sig) == 0 && sig == SIGUSR1) server.logTimings();
        ServerLog::line("stopping");
        server.stop();
    });
    const bool ok = server.run();
    server.logTimings();
    if (waiter.joinable()) {
        // Wakes the waiter from sigwait (SIGTERM is blocked, so it ends nothing).
        pthread_kill(waiter.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
        waiter.join();
    }
    return ok ? 0 : 1;
}
