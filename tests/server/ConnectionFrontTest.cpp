// The connection stage under slow and greedy clients: requests from one address are
// answered while another holds hundreds of dribbling connections; the request deadline
// is total, not renewed by each byte; connections are capped per address; requests
// that arrive in pieces, back to back, or after "100 Continue" are each answered once.
// Timings here are generous correctness bounds; the latency itself is measured by
// scripts/bench-server.sh.
#include "EngineTest.h"
#include "SlowClients.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace quenvar::test {
namespace {

using Clock = std::chrono::steady_clock;

// A plain TCP connection from a chosen loopback address.
class RawConnection {
public:
    RawConnection(const char* from, int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in src{}, dst{};
        src.sin_family = dst.sin_family = AF_INET;
        inet_pton(AF_INET, from, &src.sin_addr);
        inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
        dst.sin_port = htons(uint16_t(port));
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    void send(const std::string& s) { ASSERT_EQ(::send(fd_, s.data(), s.size(), MSG_NOSIGNAL), ssize_t(s.size())); }
    // What arrives within ms; stops early at a close or once `until` has been seen.
    std::string receive(int ms, const std::string& until = "") {
        std::string got;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end && (until.empty() || got.find(until) == std::string::npos)) {
            pollfd p{fd_, POLLIN, 0};
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (::poll(&p, 1, std::max(1, left)) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            got.append(buf, size_t(n));
        }
        return got;
    }
    // True when the server closes the connection within ms.
    bool closedWithin(int ms) {
        receive(ms);
        return closed_;
    }

private:
    int fd_ = -1;
    bool closed_ = false;
};

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ConnectionFrontTest : public EngineTest {
protected:
    void startWith(const std::function<void(ServerConfig&)>& adjust) {
        server_.reset();
        server_ = std::make_unique<TestServer>(db_, dir_.path(), clock_, 0, adjust);
    }
};
QUENVAR_ENGINES(ConnectionFrontTest);

TEST_P(ConnectionFrontTest, TwoHundredDribblersDoNotStopOtherClients) {
    SlowClients slow("127.0.0.2", "127.0.0.1", server_->port(), 200, 100);
    // Let them all connect and start dribbling.
    for (int i = 0; i < 100 && slow.stats().opened < 200; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string device = newDevice();
    // Fresh connections from 127.0.0.1 for three seconds: every one is answered. (Before
    // the connection stage, 16 dribblers held the 16 workers and nothing was.)
    const ProbeResult r = probe("127.0.0.1", server_->port(), "/health", 30, 3000, 100);
    EXPECT_EQ(r.answered, r.sent);
    EXPECT_LT(r.maxMs, 2000.0);
    EXPECT_EQ(backup(device, "Steady", 5.0), "success");
    EXPECT_EQ(myrank(device), "1/1");
    // The dribblers got no more than their share of connections.
    const auto counts = server_->server().connectionCounts();
    EXPECT_GT(counts.refusedPerAddress, 0u);
    EXPECT_GE(slow.stats().bytesSent, 200u);
}

TEST_P(ConnectionFrontTest, TheRequestDeadlineIsNotRenewedByEachByte) {
    startWith([](ServerConfig& c) { c.requestDeadlineMs = 1000; });
    // One byte every 50 ms: a per-read timeout would never fire.
    SlowClients slow("127.0.0.2", "127.0.0.1", server_->port(), 1, 50);
    const auto start = Clock::now();
    while (slow.stats().closedByServer == 0 && Clock::now() - start < std::chrono::seconds(6))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(slow.stats().closedByServer, 1u);
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 5.0);
    EXPECT_GE(server_->server().connectionCounts().timedOut, 1u);

    // A whole request that comes in pieces within the deadline is answered.
    RawConnection c("127.0.0.2", server_->port());
    ASSERT_TRUE(c.ok());
    const std::string request = "GET /health HTTP/1.1\r\nHost: quenvar\r\n\r\n";
    for (size_t at = 0; at < request.size(); at += 10) {
        c.send(request.substr(at, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    const std::string answer = c.receive(3000, "\r\n\r\nok");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
}

TEST_P(ConnectionFrontTest, ConnectionsAreCappedPerAddress) {
    startWith([](ServerConfig& c) { c.connectionsPerAddress = 4; });
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(std::make_unique<RawConnection>("127.0.0.2", server_->port()));
        ASSERT_TRUE(held.back()->ok());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // accepted in this order
    }
    // The two over the cap are closed at once; the four stay open.
    EXPECT_TRUE(held[4]->closedWithin(2000));
    EXPECT_TRUE(held[5]->closedWithin(2000));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(held[size_t(i)]->closedWithin(50)) << i;
    EXPECT_EQ(server_->server().connectionCounts().refusedPerAddress, 2u);
    // Another address is served meanwhile, and a freed place can be taken again.
    EXPECT_FALSE(newDevice().empty());
    held[0].reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawConnection again("127.0.0.2", server_->port());
    again.send("GET /health HTTP/1.1\r\nHost: quenvar\r\n\r\n");
    EXPECT_NE(again.receive(3000, "\r\n\r\nok").find("\r\n\r\nok"), std::string::npos);
}

TEST_P(ConnectionFrontTest, BackToBackRequestsAndContinueAreEachAnsweredOnce) {
    RawConnection c("127.0.0.1", server_->port());
    ASSERT_TRUE(c.ok());
    const std::string get = "GET /health HTTP/1.1\r\nHost: quenvar\r\n\r\n";
    c.send(get + get + get);
    std::string answers;
    for (int i = 0; i < 30 && count(answers, "\r\n\r\nok") < 3; ++i) answers += c.receive(100);
    EXPECT_EQ(count(answers, "HTTP/1.1 200 OK"), 3u) << answers;

    const std::string b = body({{"game", "quenvar"}});
    c.send("POST /Score.svc/Rest/devid HTTP/1.1\r\nHost: quenvar\r\nContent-Type: application/json\r\n"
           "Expect: 100-continue\r\nContent-Length: " + std::to_string(b.size()) + "\r\n\r\n");
    const std::string interim = c.receive(3000, "\r\n\r\n");
    EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    c.send(b);
    const std::string answer = c.receive(3000, "\"devid\"");
    EXPECT_EQ(count(answer, "100 Continue"), 0u) << answer;
    EXPECT_NE(answer.find("{\"status\":\"success\",\"devid\":\""), std::string::npos) << answer;
}

} // namespace
} // namespace quenvar::test
