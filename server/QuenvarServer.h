// quenvar-server as a library: the HTTP front (cpp-httplib) over the score and account
// services. Every service request is a POST of a JSON body, answered HTTP 200 with a
// compact JSON object whose "status" is "success" or "error" (with "error" saying why):
// also for a malformed or oversized body (over 64 KiB), an unknown path or a failure
// inside. GET /health answers "ok" once the database is open. GET and POST /reset are
// the password-reset page.
#pragma once

#include "Clock.h"
#include "ServerConfig.h"

#include <memory>

namespace httplib {
class Server;
}

namespace quenvar {

class AccountService;
class Outbox;
class PasswordHasher;
class ScoreService;
class Storage;

class QuenvarServer {
public:
    static constexpr size_t kMaxBodyBytes = 64 * 1024;

    explicit QuenvarServer(ServerConfig config, std::shared_ptr<const Clock> clock = SystemClock::instance());
    ~QuenvarServer();

    // Opens the database (applying migrations), reads the boards. Throws
    // std::runtime_error with a reason fit for the log.
    void open();
    // Binds the configured address; port 0 picks a free one. Returns the port, or -1.
    int bind();
    // Serves until stop(); returns false when serving failed.
    bool run();
    void stop();

    const ServerConfig& config() const { return config_; }
    // Password checks this server has run since it opened.
    uint64_t passwordChecks() const;
    // The answer to one service request, without HTTP (path as under /Score.svc/Rest/...).
    // A body refused outright (a NUL byte, a member named twice) sets *httpStatus to 400.
    std::string answer(const std::string& path, const std::string& body, const std::string& address,
                       int* httpStatus = nullptr);

private:
    void routes();
    ServerConfig config_;
    std::shared_ptr<const Clock> clock_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<PasswordHasher> hasher_;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<ScoreService> score_;
    std::unique_ptr<AccountService> accounts_;
    std::unique_ptr<httplib::Server> http_;
};

} // namespace quenvar
