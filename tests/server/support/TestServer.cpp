// In-process test server.
#include "TestServer.h"

#include "TestKeys.h"
#include "TestPostgres.h"
#include "ServerLog.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace quenvar::test {
namespace {
// The servers' log lines go nowhere unless QUENVAR_TEST_LOG is set.
const bool kQuietLog = [] {
    if (!std::getenv("QUENVAR_TEST_LOG")) ServerLog::setSink([](const std::string&) {});
    return true;
}();
} // namespace

std::string freshDatabase(const std::string& engine, const std::string& folder) {
    if (engine == "sqlite") return "sqlite:" + folder + "/server.db";
    if (auto* pg = TestPostgres::get()) return pg->createDatabase();
    return "";
}

TestServer::TestServer(const std::string& db, const std::string& folder, std::shared_ptr<ManualClock> clock,
                       int64_t boardSyncMs, const std::function<void(ServerConfig&)>& adjust)
    : clock_(std::move(clock)) {
    config_.db = db;
    config_.host = "127.0.0.1";
    config_.port = 0;
    config_.keyModulus = kModulus;
    config_.keyExponent = kExponent;
    config_.outbox = folder + "/outbox";
    config_.argon2MemoryKiB = 8;  // libsodium's minimum: tests only
    config_.argon2Passes = 1;
    config_.threads = 16;
    config_.dbPool = 4;
    config_.boardSyncMs = boardSyncMs;
    config_.publicUrl = "http://127.0.0.1:8737";
    if (adjust) adjust(config_);
    std::string error;
    EXPECT_TRUE(config_.finish(&error)) << error;
    server_ = std::make_unique<QuenvarServer>(config_, clock_);
    server_->open();
    // The boards are read in the background; the tests ask for ranks at once.
    for (int i = 0; i < 1000 && !server_->boardsLoaded(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(server_->boardsLoaded());
    port_ = server_->bind();
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { server_->run(); });
    const bool tls = !config_.tlsCert.empty();
    client_ = std::make_unique<httplib::Client>((tls ? "https://127.0.0.1:" : "http://127.0.0.1:") +
                                                std::to_string(port_));
    if (tls) {
        client_->set_ca_cert_path(config_.tlsCert.c_str());
        client_->enable_server_certificate_verification(true);
    }
    client_->set_keep_alive(true);
    client_->set_tcp_nodelay(true);
    client_->set_read_timeout(10);
    for (int i = 0; i < 200; ++i) {
        if (auto res = client_->Get("/health"); res && res->status == 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TestServer::~TestServer() {
    client_.reset();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string TestServer::postRaw(const std::string& path, const std::string& body) {
    auto res = client_->Post(path.c_str(), body, "application/json");
    if (!res) {
        ADD_FAILURE() << "no answer from " << path;
        return {};
    }
    EXPECT_EQ(res->status, 200) << path;
    return res->body;
}

rapidjson::Document TestServer::post(const std::string& path, const std::string& body) {
    rapidjson::Document doc;
    const std::string text = postRaw(path, body);
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        ADD_FAILURE() << path << " answered no JSON object: " << text;
        doc.SetObject();
    }
    return doc;
}

std::string member(const rapidjson::Value& v, const char* name) {
    if (!v.IsObject()) return {};
    auto it = v.FindMember(name);
    if (it == v.MemberEnd() || !it->value.IsString()) return {};
    return it->value.GetString();
}

TempDir::TempDir() {
    path_ = makeTempFolder("quenvar-test-");
    if (path_.empty()) path_ = "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

} // namespace quenvar::test
