// The real quenvar-server killed (SIGKILL) at random points while clients write as fast
// as it lets them (as many connections as the load test's backups): after each kill it
// must start again cleanly and hold every write it acknowledged (a write that was in
// flight may or may not be there). On each engine; the rate reached before each kill
// is printed.
#include "JsonRequest.h"
#include "SqlConnection.h"
#include "TestKeys.h"
#include "TestPostgres.h"
#include "TestServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

namespace quenvar::test {
namespace {

// Runs the server as a child process through rounds of load, kill, restart and check, beside a
// record of what each device may hold. A writer lists a score as unanswered before sending it and
// moves it to acked on success, so after a restart the stored score must be the acked one or one
// still listed. Each start takes a new port, so clients are built from port() only after start()
// has returned true. Writers are joined before the record is read; each touches only its own
// devices, and only the issued keys sit behind a mutex.
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    if (fd >= 0) close(fd);
    if (!ok) ADD_FAILURE() << "no free port on 127.0.0.1: " << std::strerror(errno);
    return ok ? ntohs(addr.sin_port) : 0;
}

// Owns at most one child at a time, with pid_ at -1 while there is none. The database and
// directory stay the same across restarts, so each start finds what the killed process left.
class ServerProcess {
public:
    ServerProcess(std::string db, std::string dir) : db_(std::move(db)), dir_(std::move(dir)) {}
    // A failed ASSERT leaves the test early; this still ends and reaps the child. After an
    // explicit kill() it does nothing.
    ~ServerProcess() { kill(SIGKILL); }

    // Call only when no child is held, since pid_ is overwritten. True means /health has answered
    // "ok"; false means the child exited or was not ready after 500 tries. In the second case pid_
    // is kept, so kill() can still end it.
    bool start() {
        port_ = freePort();
        pid_ = fork();
        if (pid_ == 0) {
            // Appending keeps the output of all the rounds in one log.
            int fd = ::open((dir_ + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            setenv("QUENVAR_DB", db_.c_str(), 1);
            setenv("QUENVAR_LISTEN", ("127.0.0.1:" + std::to_string(port_)).c_str(), 1);
            setenv("QUENVAR_OUTBOX", (dir_ + "/outbox").c_str(), 1);
            setenv("QUENVAR_KEY_MODULUS", kModulus.c_str(), 1);
            setenv("QUENVAR_KEY_EXPONENT", kExponent.c_str(), 1);
            setenv("QUENVAR_ARGON2_MEMORY_KIB", "8", 1);
            setenv("QUENVAR_ARGON2_PASSES", "1", 1);
            // The load comes from one address: lift its limits, as the load test does.
            setenv("QUENVAR_CONNECTIONS_PER_ADDRESS", "1000", 1);
            setenv("QUENVAR_DEVICE_KEYS_PER_ADDRESS_HOUR", "1000000000", 1);
            execl(QUENVAR_SERVER_EXE, QUENVAR_SERVER_EXE, static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child without running the exit handlers
            // or flushing the stdio buffers copied from the test process.
            _exit(127);
        }
        httplib::Client probe("127.0.0.1", port_);
        probe.set_connection_timeout(0, 100000);
        probe.set_tcp_nodelay(true);
        for (int i = 0; i < 500; ++i) {
            if (auto res = probe.Get("/health"); res && res->status == 200 && res->body == "ok") return true;
            int status = 0;
            // WNOHANG gives 0 while the child runs and its pid once it has exited, which also
            // reaps it. pid_ is then cleared so that a later kill() cannot signal a process that
            // has been given the same number.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Sends sig and waits for the process; its exit status.
    int kill(int sig) {
        // A pid of -1 passed to ::kill would signal every process this user may signal.
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        int status = 0;
        // Waiting makes sure the old process is gone before the next start opens the same
        // database. The result is the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    int port() const { return port_; }

private:
    std::string db_, dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// POSTs body, asking again while the restarted server is still reading its boards.
httplib::Result postReady(httplib::Client& c, const std::string& path, const std::string& body) {
    // A lost connection is returned at once, not retried. After 500 retries the last answer is
    // returned as it is, and the caller's checks fail on it.
    for (int i = 0;; ++i) {
        auto res = c.Post(path, body, "application/json");
        if (!res || i == 500 || res->body.find("The boards are being read") == std::string::npos) return res;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A body that does not parse gives an empty string, so it never counts as a success.
std::string field(const std::string& json, const char* name) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return doc.HasParseError() ? std::string() : member(doc, name);
}

class CrashTest : public ::testing::TestWithParam<std::string> {};
INSTANTIATE_TEST_SUITE_P(Engines, CrashTest, ::testing::Values(std::string("sqlite"), std::string("postgresql")),
                         [](const auto& info) { return info.param; });

TEST_P(CrashTest, KilledWhileWritingLosesNoAcknowledgedWrite) {
    TempDir dir;
    const std::string db = freshDatabase(GetParam(), dir.path());
    if (db.empty()) QUENVAR_SKIP_WITHOUT_POSTGRES();
    std::random_device rd;
    const unsigned seed = rd();
    std::mt19937 rng(seed);
    // A failure prints the seed. It fixes the delays before the kills, not how the threads
    // interleave.
    SCOPED_TRACE("seed " + std::to_string(seed));

    ServerProcess server(db, dir.path());
    ASSERT_TRUE(server.start());

    struct Device {
        std::string key;
        // Negative means nothing acknowledged yet; the scores sent start at 2.
        double acked = -1;
        std::vector<double> unanswered;  // sent since the last acknowledged write, answer lost
    };
    // As many writers as the load test's backup connections: commits of many writes each.
    constexpr int kWriters = 64, kPerWriter = 2, kRounds = 5;
    std::vector<Device> devices;
    {
        httplib::Client c("127.0.0.1", server.port());
        c.set_tcp_nodelay(true);
        for (int i = 0; i < kWriters * kPerWriter; ++i) {
            auto res = c.Post("/Score.svc/Rest/devid", "{\"game\":\"quenvar\"}", "application/json");
            ASSERT_TRUE(res);
            devices.push_back(Device{field(res->body, "devid"), -1, {}});
        }
    }
    std::vector<std::string> ackedKeys;  // device keys issued while the server was killed
    std::mutex keysMutex;
    double next = 1;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<bool> stop{false};
        std::atomic<int64_t> acknowledged{0};
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            // Scores never repeat for a device: writer 3 starts from 3,000,001 in the first round
            // and from 13,000,001 in the next. A stored score therefore points to one write, and
            // such whole numbers are exact in a double, so == is enough.
            writers.emplace_back([&, w, base = next + w * 1'000'000] {
                httplib::Client c("127.0.0.1", server.port());
                c.set_read_timeout(5);
                c.set_tcp_nodelay(true);
                double score = base;
                for (int i = 0; !stop; ++i) {
                    // Writer 3 alternates between devices 6 and 7, and no other writer uses them,
                    // so no lock is needed.
                    Device& d = devices[size_t(w) * kPerWriter + size_t(i % kPerWriter)];
                    // Listed before sending, because the kill can fall between the commit and the
                    // answer.
                    d.unanswered.push_back(++score);
                    char b[256];
                    std::snprintf(b, sizeof b,
                                  "{\"game\":\"quenvar\",\"did\":\"%s\",\"name\":\"W%d\",\"city\":\"\",\"cont\":\"\","
                                  "\"data\":\"e30=\",\"scr\":%.1f}",
                                  d.key.c_str(), w, score);
                    auto res = c.Post("/Score.svc/Rest/backup", b, "application/json");
                    // The score stays listed, also into later rounds, until a newer write to this
                    // device is acknowledged.
                    if (!res) break;  // the server is gone
                    if (field(res->body, "status") == "success") {
                        d.acked = score;
                        // A device's requests go one at a time, so once this one is acknowledged
                        // no earlier score may be what the server holds.
                        d.unanswered.clear();
                        ++acknowledged;
                    }
                    if (w == 0 && i % 8 == 0) {
                        auto k = c.Post("/Score.svc/Rest/devid", "{\"game\":\"quenvar\"}", "application/json");
                        if (!k) break;
                        std::lock_guard lock(keysMutex);
                        ackedKeys.push_back(field(k->body, "devid"));
                    }
                }
            });
        }
        // Long enough for the load to reach its rate, then at a random point of it.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(400, 1200)(rng)));
        const int64_t beforeKill = acknowledged.load();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The kill comes before stop is set, so it hits a server still under load. The join must
        // follow before devices is read and before start() changes the port the writers use.
        server.kill(SIGKILL);
        stop = true;
        for (auto& t : writers) t.join();
        std::printf("[ %s ] kill %d after %.2f s: %lld backups acknowledged, %.0f a second\n", GetParam().c_str(),
                    round + 1, seconds, static_cast<long long>(beforeKill), double(beforeKill) / seconds);
        next += 10'000'000;

        ASSERT_TRUE(server.start()) << "the server did not start again after kill " << round;
        httplib::Client c("127.0.0.1", server.port());
        c.set_tcp_nodelay(true);
        for (const auto& d : devices) {
            // With nothing acknowledged, the server owes this device no entry.
            if (d.acked < 0) continue;
            char b[256];
            std::snprintf(b, sizeof b,
                          "{\"game\":\"quenvar\",\"report\":\"all\",\"did\":\"%s\",\"count\":1,\"asc\":0,\"cat\":2}",
                          d.key.c_str());
            auto res = postReady(c, "/Score.svc/Rest/topscores", b);
            ASSERT_TRUE(res);
            rapidjson::Document doc;
            doc.Parse(res->body.c_str());
            ASSERT_TRUE(doc.IsObject() && doc.HasMember("list") && doc["list"].IsArray() && !doc["list"].Empty())
                << res->body;
            // The last row is taken as the device's own. With 41 acknowledged and 42 unanswered,
            // 41 and 42 both pass, while 40 is a lost write.
            const double stored = std::stod(member(doc["list"][doc["list"].Size() - 1], "scr"));
            const bool unanswered = std::find(d.unanswered.begin(), d.unanswered.end(), stored) != d.unanswered.end();
            EXPECT_TRUE(stored == d.acked || unanswered)
                << "device " << &d - devices.data() << " holds " << stored << ", acknowledged " << d.acked;
        }
        std::lock_guard lock(keysMutex);
        // Keys pile up over the rounds, so one issued in the first round is looked up again after
        // every later kill.
        for (const auto& key : ackedKeys) {
            if (key.empty()) continue;
            auto res = postReady(c, "/Score.svc/Rest/myrank",
                                 "{\"game\":\"quenvar\",\"devID\":\"" + key +
                                     "\",\"asc\":0,\"ahead\":2,\"report\":\"all\"}");
            ASSERT_TRUE(res);
            EXPECT_EQ(field(res->body, "status"), "success") << "an acknowledged device key was lost";
        }
    }
    // The one orderly stop: the server must exit by itself with code 0, not die of the signal.
    const int status = server.kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    if (GetParam() == "sqlite") {
        auto conn = openSqlConnection(db);
        // SQLite answers with the single row "ok" when it finds no damage, otherwise with rows
        // describing it.
        auto rows = conn->run("PRAGMA integrity_check", {});
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0].str(0), "ok");
    }
}

} // namespace
} // namespace quenvar::test
