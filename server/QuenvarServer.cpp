// HTTP front and wiring.
#include "QuenvarServer.h"

#include "AccountService.h"
#include "AnswerHold.h"
#include "ConnectionFront.h"
#include "HttpEndpoint.h"
#include "JsonRequest.h"
#include "Migrations.h"
#include "Outbox.h"
#include "PasswordHasher.h"
#include "RateLimiter.h"
#include "ResetMailer.h"
#include "RouteTimings.h"
#include "ScoreService.h"
#include "ServerLog.h"
#include "Storage.h"
#include "TlsContext.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <thread>

namespace quenvar {
namespace {

// Wires storage, password hashing, mail, scores and accounts into one HTTP service and picks the
// handler for each path. open() builds the services in order of dependence and registers the
// routes last, bind() sets the connection front before them, and run() serves until stop(). A
// request enters through serve(), is matched to a route, and for service paths is turned by
// answer() into a JSON object. The start time below is per thread: the pre-routing handler sets it
// and the logger reads it for the same request.
thread_local std::chrono::steady_clock::time_point requestStart;

const char kJson[] = "application/json";
const char kCouldNotComplete[] = "The server could not complete the request; try again later";
const char kScorePrefix[] = "/Score.svc/Rest/";
const char kUsersPrefix[] = "/users.svc/Rest/";

// A path fit for the log: printable, short.
std::string loggedPath(const std::string& path) {
    std::string out = path.substr(0, 80);
    // The cast matters where char is signed: byte 0xC3 would compare as -61. A multi-byte
    // character becomes one '?' per byte.
    for (char& c : out)
        if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) c = '?';
    return out;
}

} // namespace

// Stores the settings and the clock; the services stay null until open(), which must come before
// answer().
QuenvarServer::QuenvarServer(ServerConfig config, std::shared_ptr<const Clock> clock)
    : config_(std::move(config)), clock_(std::move(clock)) {}

// front_ is destroyed first as the last member, but it is told to stop before any member goes.
QuenvarServer::~QuenvarServer() { stop(); }

// The cipher and TLS files come first, so a bad key or certificate fails before the database is
// touched. After that the order follows the references: the mailer takes storage, outbox and
// limiter, and the accounts take hasher and mailer. Building one earlier would dereference a null
// pointer.
void QuenvarServer::open() {
    std::string why;
    auto cipher = FieldCipher::fromKeyStrings(config_.keyModulus, config_.keyExponent, &why);
    if (!cipher) throw std::runtime_error("field cipher: " + why);
    // Without a certificate tls_ stays null, and bind() hands that null to the front.
    if (!config_.tlsCert.empty()) {
        tls_ = TlsContext::load(config_.tlsCert, config_.tlsKey, &why);
        if (!tls_) throw std::runtime_error("TLS: " + why);
    }
    if (isSqliteUrl(config_.db)) {
        std::error_code ec;
        // What follows the first 7 characters of the URL is the file path. A bare file name has an
        // empty parent and needs no directory. A failure to create one is left in ec, so it shows
        // up when Storage opens the file.
        auto parent = std::filesystem::path(config_.db.substr(7)).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    // Callers of open() are promised std::runtime_error, so the SQL error is rewrapped with its
    // text.
    try {
        storage_ = std::make_unique<Storage>(config_.db, size_t(config_.dbPool), clock_->nowMs());
    } catch (const SqlError& e) {
        throw std::runtime_error(std::string("database: ") + e.what());
    }
    // hardware_concurrency() may return 0 when the count is unknown; the floor of 2 covers that.
    hasher_ = std::make_unique<PasswordHasher>(config_.argon2MemoryKiB, config_.argon2Passes,
                                               std::max(2u, std::thread::hardware_concurrency()));
    outbox_ = std::make_unique<Outbox>(config_.outbox, config_.mailFrom);
    score_ = std::make_unique<ScoreService>(*storage_, clock_, config_.games, config_.boardSyncMs);
    score_->start();
    // resetsPerEmailHour is not copied from the configuration and keeps its default of 3.
    RateLimits limits;
    limits.accountsPerAddressHour = config_.accountsPerAddressHour;
    limits.accountsPerMinute = config_.accountsPerMinute;
    limits.resetsPerAddressHour = config_.resetsPerAddressHour;
    limits.deviceKeysPerAddressHour = config_.deviceKeysPerAddressHour;
    limiter_ = std::make_unique<RateLimiter>(*storage_, clock_, limits);
    mailer_ = std::make_unique<ResetMailer>(*storage_, *outbox_, *limiter_, clock_, config_.publicUrl);
    // The cipher is moved out here, so it must not be used further down.
    accounts_ = std::make_unique<AccountService>(*storage_, std::move(*cipher), *hasher_, *mailer_, clock_);
    // 19456 KiB is 19 * 1024. A lower cost is logged and the server still opens.
    if (config_.argon2MemoryKiB < 19456 || config_.argon2Passes < 2)
        ServerLog::line("warning: argon2id cost below 19 MiB and 2 passes; fit for tests only");
    ServerLog::line(std::string("database open (") + storage_->engine() + ", schema version " +
                    std::to_string(Migrations::latestVersion()) + ")");
    // Last, so that a non-null http_, which bind() tests, means the services behind the routes
    // exist.
    routes();
}

bool QuenvarServer::boardsLoaded() const { return score_ && score_->loaded(); }

uint64_t QuenvarServer::passwordChecks() const { return hasher_ ? hasher_->checks() : 0; }

// Tries the cheap refusals first, then dispatches on the exact, case-sensitive operation name. A
// name that matches nothing falls through to "Unknown request". *httpStatus is written only for a
// refused body; otherwise the caller's value stands.
std::string QuenvarServer::answer(const std::string& path, const std::string& body, const std::string& address,
                                  int* httpStatus) {
    // Repeats the limit set on the HTTP layer, since callers may come here without HTTP.
    if (body.size() > kMaxBodyBytes) return JsonAnswer::error("The body is larger than 64 KiB");
    if (const char* why = JsonRequest::refusal(body)) {
        if (httpStatus) *httpStatus = 400;
        return JsonAnswer::error(why);
    }
    try {
        // rfind with position 0 looks at the start of the path only, so this is a prefix test.
        if (path.rfind(kScorePrefix, 0) == 0) {
            // sizeof counts the closing NUL, hence the -1: 17 - 1 = 16 characters go, and
            // "/Score.svc/Rest/devid" leaves "devid".
            const std::string op = path.substr(sizeof kScorePrefix - 1);
            if (op == "devid") {
                // The request is counted before devid() sees the body, so one that devid() then
                // turns down has still used up its place.
                if (!limiter_->allow(RateLimiter::Kind::DeviceKeyFromAddress, address))
                    return JsonAnswer::error("Too many new device keys from this address; try again later");
                return score_->devid(body);
            }
            if (op == "myrank") return score_->myrank(body);
            if (op == "topscores") return score_->topscores(body);
            if (op == "backup") return score_->backup(body);
            if (op == "activate") return score_->activate(body);
            if (op == "restore") return score_->restore(body);
        } else if (path.rfind(kUsersPrefix, 0) == 0) {
            const std::string op = path.substr(sizeof kUsersPrefix - 1);
            if (op == "valid1") return accounts_->valid(body, address);
            if (op == "account1") {
                // The address first: one client cannot spend the budget of everyone.
                if (!limiter_->allow(RateLimiter::Kind::AccountFromAddress, address))
                    return JsonAnswer::error("Too many new accounts from this address; try again later");
                // A request refused here has already been counted against its address.
                if (!limiter_->allow(RateLimiter::Kind::AccountOverall, ""))
                    return JsonAnswer::error("Too many new accounts are being made just now; try again in a minute");
                return accounts_->account(body);
            }
            if (op == "password1") {
                if (!limiter_->allow(RateLimiter::Kind::ResetFromAddress, address))
                    return JsonAnswer::error("Too many password reset requests from this address; try again later");
                return accounts_->password(body);
            }
            if (op == "profile1") return accounts_->profile(body);
            if (op == "updateprofile1") return accounts_->updateProfile(body, address);
        }
        return JsonAnswer::error("Unknown request");
    } catch (const std::exception& e) {
        // SqlError texts carry engine codes only; nothing from the request.
        ServerLog::line(std::string("request failed: ") + e.what());
        // The client gets a fixed text; the cause goes to the log alone.
        return JsonAnswer::error(kCouldNotComplete);
    }
}

void QuenvarServer::routes() {
    // Left null when timings are off, which the logger and logTimings() both test.
    if (config_.timings) timings_ = std::make_unique<RouteTimings>();
    http_ = std::make_unique<HttpEndpoint>();
    auto& http = *http_;
    http.set_payload_max_length(kMaxBodyBytes);
    // Only for the Keep-Alive header: the connection stage keeps the time itself.
    http.set_keep_alive_max_count(1'000'000);
    // The header is in whole seconds: 2500 ms gives 2, and 500 ms would give 0, so it is raised to
    // 1.
    http.set_keep_alive_timeout(std::max<time_t>(1, time_t(config_.keepAliveMs / 1000)));

    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        // Unhandled lets routing go on; Handled would end the request here.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    // The operation may hold letters and digits only, so "/Score.svc/Rest/a/b" matches no route
    // and is answered by the error handler.
    http.Post(R"(/(Score|users)\.svc/Rest/[A-Za-z0-9]+)", [this](const httplib::Request& req, httplib::Response& res) {
        // answer() may set the status to 400, which makes cpp-httplib call the error handler; that
        // one lets the JSON body through.
        res.set_content(answer(req.path, req.body, req.remote_addr, &res.status), kJson);
    });
    http.Get("/reset", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(accounts_->resetForm(req.get_param_value("code")), "text/html; charset=utf-8");
    });
    http.Post("/reset", [this](const httplib::Request& req, httplib::Response& res) {
        std::string html;
        // Caught here so that a browser gets a page; the exception handler below would answer with
        // JSON.
        try {
            html = accounts_->resetSubmit(req.get_param_value("code"), req.get_param_value("pass"),
                                          req.get_param_value("repeat"));
        } catch (const std::exception& e) {
            ServerLog::line(std::string("request failed: ") + e.what());
            html = "<!DOCTYPE html>\n<p>The server could not complete the request; try again later.</p>\n";
        }
        res.set_content(html, "text/html; charset=utf-8");
    });
    // Whatever cpp-httplib refuses itself (no such route, body too large, bad request
    // line) is still answered in the service's form.
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        // A refusal of our own (HTTP 400 with its JSON answer) goes out as it is.
        if (!res.body.empty() && res.get_header_value("Content-Type") == kJson)
            return httplib::Server::HandlerResponse::Unhandled;
        const char* why = res.status == 413   ? "The body is larger than 64 KiB"
                          : res.status == 404 ? "Unknown request"
                                              : "Malformed request";
        // An unknown GET path keeps its 404 and plain text, unlike a service request.
        if (req.method == "GET" && res.status == 404) {
            res.set_content("not found", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A POST to an unknown path arrives here as 404 and leaves as 200 with "Unknown request"
        // in the JSON.
        res.status = 200;
        res.set_content(JsonAnswer::error(why), kJson);
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 200;
        res.set_content(JsonAnswer::error(kCouldNotComplete), kJson);
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const bool json = res.get_header_value("Content-Type") == kJson;
        // The outcome is read from the first bytes of the body, so "status" must stay the first
        // member and the JSON compact, or successes would be logged as errors. Answers that are
        // not JSON, such as /health, get "-".
        const char* outcome = !json ? "-" : res.body.rfind("{\"status\":\"success\"", 0) == 0 ? "success" : "error";
        // Everything is captured by value because a held answer runs this later, when req and res
        // may be gone and requestStart may belong to the thread's next request. outcome points at
        // a string literal, so copying the pointer is enough.
        auto logLine = [this, start = requestStart, method = req.method.substr(0, 8), path = req.path,
                        status = res.status, outcome](const std::exception_ptr& failed) {
            // For a held answer this includes the wait for its write.
            const auto took = std::chrono::steady_clock::now() - start;
            if (timings_) timings_->record(path, std::chrono::duration_cast<std::chrono::nanoseconds>(took).count());
            const double ms = std::chrono::duration<double, std::milli>(took).count();
            char buf[200];
            std::snprintf(buf, sizeof buf, "%s %s %d %s %.3fms", method.c_str(), loggedPath(path).c_str(), status,
                          failed ? "error" : outcome, ms);
            ServerLog::request(buf);
        };
        // An answer held for its write is logged, and timed, once the write is settled.
        if (auto hold = AnswerHold::current()) hold->then(std::move(logLine));
        else logLine(nullptr);
    });
}

// Needs open() first and returns -1 without it.
int QuenvarServer::bind() {
    if (!http_) return -1;
    ConnectionLimits limits;
    limits.requestDeadlineMs = config_.requestDeadlineMs;
    limits.keepAliveMs = config_.keepAliveMs;
    limits.maxPerAddress = config_.connectionsPerAddress;
    limits.maxConnections = config_.maxConnections;
    limits.maxBodyBytes = kMaxBodyBytes;
    // The front keeps a plain pointer to tls_ and calls back into http_, so it has to be destroyed
    // before both; its place as last member sees to that.
    front_ = std::make_unique<ConnectionFront>(
        limits, config_.threads, tls_.get(),
        [this](httplib::Stream& stream, bool closeAfter, bool& closed) { serve(stream, closeAfter, closed); },
        JsonAnswer::error(kCouldNotComplete));
    std::string why;
    const int port = front_->bind(config_.host, config_.port, &why);
    if (port < 0) ServerLog::line(why);
    return port;
}

void QuenvarServer::serve(httplib::Stream& stream, bool closeAfter, bool& closed) {
    http_->serve(stream, closeAfter, closed);
}

// Each part is summarized and then reset, so successive calls cover separate spans. A part with
// nothing counted prints no line.
void QuenvarServer::logTimings() {
    if (!timings_) return;
    for (const auto& line : timings_->lines()) ServerLog::line("timings " + line);
    timings_->reset();
    if (front_) {
        const auto waits = front_->queueWaits().summary();
        front_->queueWaits().reset();
        if (waits.count) ServerLog::line("timings wait for a worker: " + LatencyHistogram::text(waits));
    }
    if (score_) {
        const auto s = score_->writes().stats();
        score_->writes().resetStats();
        // Also keeps the mean from dividing by zero; 30 writes in 12 commits print as 2.5.
        if (s.commits) {
            char mean[40];
            std::snprintf(mean, sizeof mean, "%.1f", double(s.writes) / double(s.commits));
            ServerLog::line("timings commits: " + LatencyHistogram::text(s.commitTimes, "commits") + "; " +
                            std::to_string(s.writes) + " writes, " + mean + " a commit");
        }
    }
    // The checkpointer may be null, and then there are no restarts to report.
    if (storage_ && storage_->checkpointer()) {
        auto& restarts = storage_->checkpointer()->restarts();
        const auto r = restarts.summary();
        restarts.reset();
        if (r.count) ServerLog::line("timings log restarts under the writers' lock: " + LatencyHistogram::text(r, "restarts"));
    }
}

void QuenvarServer::settle() {
    if (mailer_) mailer_->waitIdle();
}

QuenvarServer::ConnectionCounts QuenvarServer::connectionCounts() const {
    // Before bind() there is no front, and the counts are all zero.
    if (!front_) return {};
    const auto c = front_->counts();
    return ConnectionCounts{c.accepted, c.refusedPerAddress, c.refusedTotal, c.timedOut};
}

// Also false when bind() has not been called.
bool QuenvarServer::run() { return front_ && front_->run(); }

// Does nothing before bind(). The destructor calls it again after an explicit stop(), so the
// front's stop() must bear a second call.
void QuenvarServer::stop() {
    if (front_) front_->stop();
}

} // namespace quenvar
