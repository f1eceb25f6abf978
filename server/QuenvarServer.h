// quenvar-server as a library: the HTTP front (cpp-httplib) over the score and account
// services. Every service request is a POST of a JSON body, answered HTTP 200 with a
// compact JSON object whose "status" is "success" or "error" (with "error" saying why):
// also for a malformed or oversized body (over 64 KiB), an unknown path or a failure
// inside. GET /health answers "ok" once the database is open. GET and POST /reset are
// the password-reset page. Connections are read and written by the connection stage
// (ConnectionFront), so slow clients cannot hold the workers; with a certificate and a
// key configured the server speaks HTTPS only.
#pragma once

#include "Clock.h"
#include "ServerConfig.h"

#include <memory>

namespace httplib {
class Stream;
}

namespace quenvar {

class AccountService;
class ConnectionFront;
class HttpEndpoint;
class Outbox;
class PasswordHasher;
class RateLimiter;
class ResetMailer;
class RouteTimings;
class ScoreService;
class Storage;
class TlsContext;

class QuenvarServer {
public:
    static constexpr size_t kMaxBodyBytes = 64 * 1024;

    explicit QuenvarServer(ServerConfig config, std::shared_ptr<const Clock> clock = SystemClock::instance());
    ~QuenvarServer();

    // Opens the database (applying migrations), starts reading the boards. Throws
    // std::runtime_error with a reason fit for the log.
    void open();
    // Binds the configured address; port 0 picks a free one. Returns the port, or -1
    // (the reason is logged).
    int bind();
    // Serves until stop(); returns false when serving failed.
    bool run();
    void stop();

    const ServerConfig& config() const { return config_; }
    // True once the boards are read from the database (open() starts reading them).
    bool boardsLoaded() const;
    // Password checks this server has run since it opened.
    uint64_t passwordChecks() const;
    // What the connection stage has accepted, refused and closed at the deadline so far.
    struct ConnectionCounts {
        uint64_t accepted = 0, refusedPerAddress = 0, refusedTotal = 0, timedOut = 0;
    };
    ConnectionCounts connectionCounts() const;
    // With QUENVAR_TIMINGS: logs the answer times per request kind, the waits for a
    // worker and the commits since the last call (or the start), then counts afresh.
    void logTimings();
    // Until the work handed off the request path (password-reset mails) is done.
    void settle();
    // The answer to one service request, without HTTP (path as under /Score.svc/Rest/...).
    // A body refused outright (a NUL byte, a member named twice) sets *httpStatus to 400.
    std::string answer(const std::string& path, const std::string& body, const std::string& address,
                       int* httpStatus = nullptr);
    // Answers one whole request read from the stream, as the connection stage hands each one
    // to a worker (closeAfter: the answer must end the connection; closed is set when it does).
    void serve(httplib::Stream& stream, bool closeAfter, bool& closed);

private:
    void routes();
    ServerConfig config_;
    std::shared_ptr<const Clock> clock_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<PasswordHasher> hasher_;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<ScoreService> score_;
    std::unique_ptr<RateLimiter> limiter_;
    std::unique_ptr<ResetMailer> mailer_;
    std::unique_ptr<AccountService> accounts_;
    std::unique_ptr<TlsContext> tls_;
    std::unique_ptr<RouteTimings> timings_;
    std::unique_ptr<HttpEndpoint> http_;
    std::unique_ptr<ConnectionFront> front_;  // last: its workers use http_
};

} // namespace quenvar
