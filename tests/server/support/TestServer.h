// A quenvar-server in this process on an ephemeral loopback port, over a fresh database
// of the chosen engine ("sqlite" or "postgresql"), with a hand-set clock, cheap argon2id
// and its own outbox folder; and an HTTP client that talks to it.
#pragma once

#include "Clock.h"
#include "QuenvarServer.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace quenvar::test {

// 2026-03-04 (a Wednesday) 12:00:00 UTC.
constexpr int64_t kWednesdayNoon = 1772625600000;

// A fresh database URL of the engine; "" when the engine is not available here.
std::string freshDatabase(const std::string& engine, const std::string& folder);

class TestServer {
public:
    // Starts a server; db "" makes a fresh database of engine in folder. adjust may
    // change the settings before the server opens (limits, TLS files); with TLS on, the
    // client trusts the configured certificate.
    TestServer(const std::string& db, const std::string& folder, std::shared_ptr<ManualClock> clock,
               int64_t boardSyncMs = 0, const std::function<void(ServerConfig&)>& adjust = {});
    ~TestServer();

    int port() const { return port_; }
    const std::string& db() const { return config_.db; }
    const std::string& outbox() const { return config_.outbox; }
    ManualClock& clock() { return *clock_; }
    httplib::Client& client() { return *client_; }
    QuenvarServer& server() { return *server_; }

    // POSTs body to path; the answer's JSON (an empty object when it is not JSON). Fails
    // the test unless the HTTP status is 200.
    rapidjson::Document post(const std::string& path, const std::string& body);
    std::string postRaw(const std::string& path, const std::string& body);

private:
    ServerConfig config_;
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<QuenvarServer> server_;
    std::unique_ptr<httplib::Client> client_;
    std::thread thread_;
    int port_ = -1;
};

// A string member of a JSON answer ("" when absent or not a string).
std::string member(const rapidjson::Value& v, const char* name);

// A temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace quenvar::test
