// The server over TLS (--tls-cert, --tls-key) with a self-signed certificate made here:
// a client that trusts it is answered, over kept-alive connections too; one that does not
// trust it, or that speaks plain HTTP to the TLS port, gets nothing; a slow handshake is
// held to the request deadline; settings that cannot work stop the server at start.
#include "EngineTest.h"
#include "SelfSignedCert.h"
#include "SlowClients.h"

namespace quenvar::test {
namespace {

class TlsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        cert_ = SelfSignedCert::make(dir_.path());
        ASSERT_FALSE(cert_.certFile.empty());
        server_.reset();
        server_ = std::make_unique<TestServer>(db_, dir_.path(), clock_, 0, [&](ServerConfig& c) {
            c.tlsCert = cert_.certFile;
            c.tlsKey = cert_.keyFile;
            c.requestDeadlineMs = 1000;
        });
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(server_->port()); }
    SelfSignedCert cert_;
};
QUENVAR_ENGINES(TlsTest);

TEST_P(TlsTest, ATrustingClientIsAnswered) {
    // TestServer's client trusts the certificate and checks the name.
    const std::string device = newDevice();
    ASSERT_EQ(device.size(), 32u);
    EXPECT_EQ(backup(device, "Secure", 12.0), "success");
    EXPECT_EQ(myrank(device), "1/1");
    EXPECT_EQ(createAccount("alice", "secret1", "alice@example.com"), "success");
    EXPECT_EQ(login("alice", "secret1").size(), 32u);
    auto health = server_->client().Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->body, "ok");
}

TEST_P(TlsTest, UntrustingAndPlainClientsGetNothing) {
    httplib::Client untrusting(url());
    untrusting.enable_server_certificate_verification(true);
    untrusting.set_ca_cert_path(SelfSignedCert::make(dir_.path(), "other-").certFile.c_str());
    untrusting.set_connection_timeout(std::chrono::seconds(3));
    auto refused = untrusting.Get("/health");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);

    httplib::Client plain("127.0.0.1", server_->port());
    plain.set_read_timeout(std::chrono::seconds(3));
    auto res = plain.Post("/Score.svc/Rest/devid", body({{"game", "quenvar"}}), "application/json");
    EXPECT_TRUE(!res || res->status != 200);
    // And the server goes on serving TLS.
    EXPECT_EQ(newDevice().size(), 32u);
}

TEST_P(TlsTest, ASlowHandshakeIsHeldToTheDeadline) {
    // A handshake record announced at 512 bytes, sent one byte every 50 ms: it would take
    // 25 s; the connection is closed at the 1 s deadline.
    SlowClients slow("127.0.0.2", "127.0.0.1", server_->port(), 1, 50, std::string("\x16\x03\x01\x02\x00", 5));
    const auto start = std::chrono::steady_clock::now();
    while (slow.stats().closedByServer == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(6))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(slow.stats().closedByServer, 1u);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_GE(server_->server().connectionCounts().timedOut, 1u);
}

TEST(TlsSettingsTest, BadFilesStopTheServerAtStart) {
    TempDir dir;
    const SelfSignedCert a = SelfSignedCert::make(dir.path(), "a-"), b = SelfSignedCert::make(dir.path(), "b-");
    struct Case {
        const char* what;
        std::string cert, key;
        const char* says;
    };
    const Case cases[] = {
        {"no such certificate", dir.path() + "/missing.pem", a.keyFile, "cannot read the TLS certificate"},
        {"no such key", a.certFile, dir.path() + "/missing.pem", "cannot read the TLS key"},
        {"a key of another certificate", a.certFile, b.keyFile, "does not belong"},
    };
    for (const auto& c : cases) {
        ServerConfig config;
        config.db = "sqlite:" + dir.path() + "/server.db";
        config.keyModulus = kModulus;
        config.keyExponent = kExponent;
        config.outbox = dir.path() + "/outbox";
        config.tlsCert = c.cert;
        config.tlsKey = c.key;
        std::string error;
        ASSERT_TRUE(config.finish(&error)) << error;
        EXPECT_EQ(config.publicUrl.rfind("https://", 0), 0u);
        QuenvarServer server(config);
        try {
            server.open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
    ServerConfig halfSet;
    halfSet.keyModulus = kModulus;
    halfSet.keyExponent = kExponent;
    halfSet.tlsCert = a.certFile;
    std::string error;
    EXPECT_FALSE(halfSet.finish(&error));
    EXPECT_NE(error.find("set both or neither"), std::string::npos) << error;
}

} // namespace
} // namespace quenvar::test
