// Starting and stopping the tests' PostgreSQL server.
#include "TestPostgres.h"

#include "PostgresConnection.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quenvar::test {
namespace {

std::string reason;

std::string findBinDir() {
    namespace fs = std::filesystem;
    std::string best;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const auto bin = entry.path() / "bin";
        if (fs::exists(bin / "postgres") && fs::exists(bin / "initdb") && bin.string() > best) best = bin.string();
    }
    return best;
}

// Runs argv (as nobody when root), output to log; returns the child's pid.
int spawn(const std::vector<std::string>& args, const std::string& log, bool wait, int* status) {
    std::vector<std::string> full;
    if (geteuid() == 0) full = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    full.insert(full.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        setenv("LC_ALL", "C", 1);
        std::vector<char*> argv;
        for (auto& a : full) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (wait && pid > 0) {
        waitpid(pid, status, 0);
    }
    return pid;
}

std::string percentEncode(const std::string& s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.') out += char(c);
        else {
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::unique_ptr<TestPostgres> instance;

} // namespace

const std::string& TestPostgres::skipReason() { return reason; }

bool TestPostgres::required() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

TestPostgres* TestPostgres::get() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::unique_ptr<TestPostgres> pg(new TestPostgres);
        std::string why;
        if (pg->start(why)) {
            instance = std::move(pg);
            std::atexit([] { instance.reset(); });
        } else {
            reason = why;
        }
    });
    return instance.get();
}

bool TestPostgres::start(std::string& why) {
    bin_ = findBinDir();
    if (bin_.empty()) {
        why = "PostgreSQL is not installed (Debian package postgresql, installed by scripts/install-deps.sh test); "
              "the PostgreSQL cases are skipped";
        return false;
    }
    char tmpl[] = "/tmp/quenvar-pg-XXXXXX";
    if (!mkdtemp(tmpl)) {
        why = "cannot make a temporary folder for PostgreSQL";
        return false;
    }
    dir_ = tmpl;
    if (geteuid() == 0) {
        struct passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why = "cannot hand the PostgreSQL folder to the user nobody";
            return false;
        }
    }
    chmod(dir_.c_str(), 0755);
    const std::string log = dir_ + "/server.log";
    int status = 0;
    spawn({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C",
           "--no-sync"},
          log, true, &status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "initdb failed (see " + log + ")";
        return false;
    }
    pid_ = spawn({bin_ + "/postgres", "-D", dir_ + "/data", "-k", dir_, "-c", "listen_addresses=", "-c", "fsync=off",
                  "-c", "full_page_writes=off", "-c", "max_connections=300", "-c", "shared_buffers=64MB"},
                 log, false, nullptr);
    for (int i = 0; i < 300; ++i) {
        try {
            PostgresConnection probe(urlFor("postgres"));
            return true;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
    }
    why = "the PostgreSQL server did not start (see " + log + ")";
    return false;
}

std::string TestPostgres::urlFor(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + percentEncode(dir_) + "&user=postgres";
}

std::string TestPostgres::createDatabase() {
    const std::string name = "quenvar_test_" + std::to_string(getpid()) + "_" + std::to_string(++next_);
    PostgresConnection admin(urlFor("postgres"));
    admin.execScript("CREATE DATABASE " + name);
    return urlFor(name);
}

TestPostgres::~TestPostgres() {
    if (pid_ > 0) {
        kill(pid_, SIGINT);  // fast shutdown
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

} // namespace quenvar::test
