// A phone may kill the game at any moment: the game is played in a process of its own
// (quenvar_kill_child: the real game screen and settings store, writing the store behind its
// frames as the desktop edition does) and killed with SIGKILL at random moments during auto
// spin, during the gamble, and right after it went to the background; then started again on
// the same folder, many times in a row. After every kill:
// - the settings file is whole (it loads, nothing is set aside as corrupt);
// - it holds exactly what the store held at the end of one frame of that run (or what the run
//   started from), never a mixture, and no state older than one that was current at the kill
//   by more than kMaxLagMicros;
// - after going to the background it holds exactly what the game held then;
// - the next start credits what the killed run left pending exactly once: the coins, the
//   spin under way (its win, experience, level-up, free spins), the owed awards.
// Every frame-end state of every run is checked too: a stake is never taken without its
// spin's outcome in the same state, a gamble stake never without its result, and a spin's
// win goes into the balance or the owed sum exactly once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "StoreSnapshot.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "state/AwardLedger.h"
#include "tests/common/TempFolder.h"

namespace {

using Fields = std::map<std::string, std::string>;

constexpr int kRunsEachWay = 12;
// How far behind the file may be: the first state it lacks was current at most this long
// before the kill. One sync of the settings file takes milliseconds, but a machine loaded
// by other tests stretched one past half a second, hence the margin of 2 s (120 frames at 60
// frames per second; what was lost is still one whole frame-end state, checked apart).
constexpr int64_t kMaxLagMicros = 2'000'000;
constexpr int kReadTimeoutMs = 30'000;
constexpr double kStake = 20;  // coins per line bet (twenty lines)
constexpr double kGambleStake = 2000, kGamblePrize = 8000;
constexpr double kLevelUpAward = 10000;
constexpr int kLevelPoints = 2500;

int64_t steadyMicros() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// One run of the game in its own process, its standard output read line by line.
class ChildGame {
public:
    ChildGame(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~ChildGame() {
        kill();
        if (fd_ >= 0) ::close(fd_);
    }
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // The next line; false at the end of the output or after the time-out.
    bool readLine(std::string& line) {
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
            char chunk[65536];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // SIGKILL, and the time it was sent.
    int64_t kill() {
        if (pid_ <= 0) return 0;
        const int64_t at = steadyMicros();
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return at;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
};

struct FrameState {
    int64_t frame = 0;
    int64_t micros = 0;
    std::string snapshot;
};

// What one run told and what its kill left.
struct PlayedRun {
    std::string loaded;
    std::vector<FrameState> states;
    std::vector<std::string> acts;
    std::optional<std::string> background;
};

double number(const Fields& f, const std::string& key, double def) {
    auto it = f.find(key);
    return it == f.end() ? def : std::stod(it->second);
}
std::string text(const Fields& f, const std::string& key) {
    auto it = f.find(key);
    return it == f.end() ? "" : it->second;
}
std::optional<AwardLedger::SpinInFlight> spinOf(const Fields& f) {
    std::optional<AwardLedger::SpinInFlight> spin;
    EXPECT_TRUE(AwardLedger::parseSpin(text(f, "spin"), spin)) << text(f, "spin");
    return spin;
}
int freeSpinsOf(const Fields& f) {
    std::vector<slotmath::ScatterAward> awards;
    EXPECT_TRUE(AwardLedger::parseFreeSpins(text(f, "freespins"), awards)) << text(f, "freespins");
    int left = 0;
    for (const auto& a : awards) left += a.spins;
    return left;
}
double coins(const Fields& f) { return number(f, "score", 500) + number(f, "owed", 0); }
bool levelsUp(const Fields& f, const AwardLedger::SpinInFlight& spin) {
    return number(f, "levelprog", 0) + spin.experience >= kLevelPoints;
}
// Everything the player owns in a state: the balance, what is owed, and the spin under way
// with the level-up it brings.
double wealth(const Fields& f) {
    double w = coins(f);
    if (auto spin = spinOf(f)) w += spin->win + (levelsUp(f, *spin) ? kLevelUpAward : 0);
    return w;
}

// One frame-end state to the next within a run.
void checkStep(const std::string& before, const std::string& after, const std::string& where) {
    SCOPED_TRACE(where + "\n  before: " + before + "\n  after:  " + after);
    const Fields a = quenvar::test::snapshotFields(before), b = quenvar::test::snapshotFields(after);
    const auto spinA = spinOf(a), spinB = spinOf(b);
    const double gamesA = number(a, "games", 0), gamesB = number(b, "games", 0);
    if (gamesB != gamesA) {
        // A spin starts: the stake (or a free spin) and the spin's whole outcome together.
        EXPECT_EQ(gamesB, gamesA + 1);
        EXPECT_FALSE(spinA.has_value()) << "a spin started before the last one was settled";
        EXPECT_TRUE(spinB.has_value()) << "a stake taken without its spin's outcome";
        const bool freeSpin = freeSpinsOf(b) == freeSpinsOf(a) - 1;
        if (!freeSpin) {
            EXPECT_EQ(freeSpinsOf(b), freeSpinsOf(a));
        }
        const double stake = freeSpin ? 0 : kStake * number(b, "bet", 1);
        EXPECT_EQ(number(b, "score", 500), number(a, "score", 500) - stake);
        EXPECT_EQ(number(b, "owed", 0), number(a, "owed", 0));
        EXPECT_EQ(number(b, "levelprog", 0), number(a, "levelprog", 0) + 2);
    } else if (spinA && !spinB) {
        // The spin is evaluated: its win into the balance or owed, once; its experience and
        // free spins with it.
        const bool up = levelsUp(a, *spinA);
        EXPECT_EQ(coins(b), coins(a) + spinA->win + (up ? kLevelUpAward : 0));
        EXPECT_EQ(freeSpinsOf(b), freeSpinsOf(a) + spinA->award.spins);
        EXPECT_EQ(number(b, "level", 1), number(a, "level", 1) + (up ? 1 : 0));
        EXPECT_EQ(number(b, "levelprog", 0), up ? 0 : number(a, "levelprog", 0) + spinA->experience);
    } else {
        // Between spins: collecting moves owed coins into the balance; a turned gamble card
        // takes its stake with its result (a prize owed when won).
        EXPECT_EQ(text(a, "spin"), text(b, "spin"));
        const double delta = coins(b) - coins(a);
        EXPECT_TRUE(delta == 0 || delta == -kGambleStake || delta == kGamblePrize - kGambleStake) << delta;
        EXPECT_EQ(freeSpinsOf(b), freeSpinsOf(a));
        EXPECT_EQ(number(b, "level", 1), number(a, "level", 1));
        EXPECT_EQ(number(b, "levelprog", 0), number(a, "levelprog", 0));
    }
}

// What a killed run left, to what the next start made of it: all of it credited, once.
void checkSettled(const std::string& left, const std::string& loaded) {
    SCOPED_TRACE("left: " + left + "\n  loaded: " + loaded);
    const Fields a = quenvar::test::snapshotFields(left), b = quenvar::test::snapshotFields(loaded);
    EXPECT_EQ(number(b, "score", 500), wealth(a));
    EXPECT_EQ(number(b, "owed", 0), 0);
    EXPECT_EQ(text(b, "spin"), "");
    EXPECT_EQ(number(b, "games", 0), number(a, "games", 0));
    const auto spin = spinOf(a);
    EXPECT_EQ(freeSpinsOf(b), freeSpinsOf(a) + (spin ? spin->award.spins : 0));
    const bool up = spin && levelsUp(a, *spin);
    EXPECT_EQ(number(b, "level", 1), number(a, "level", 1) + (up ? 1 : 0));
}

// The settings file as the next start reads it; empty when it does not load whole.
std::string fileSnapshot(const std::string& dir) {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    const bool opened = store.open(dir + "/settings.store");
    const std::string snapshot = quenvar::test::snapshotOf(store);
    store.close();
    std::error_code ec;
    if (!opened || std::filesystem::exists(dir + "/settings.store.corrupt", ec)) return "";
    return snapshot;
}

class KilledGame : public ::testing::Test {
protected:
    std::string dir;
    std::mt19937 plan{20261224};  // the kill moments; the game's own draws follow each run's seed
    int64_t worstLagMicros = 0;
    int statesLostMost = 0, killsBehind = 0, kills = 0;

    void SetUp() override {
        dir = quenvar::test::makeTempFolder("quenvar_kill_");
        ASSERT_FALSE(dir.empty());
        // A player well able to pay the gamble's stakes, betting 3 a line.
        eng::SettingsStore& store = eng::SettingsStore::shared();
        ASSERT_TRUE(store.open(dir + "/settings.store"));
        store.setDouble("score", 200000);
        store.setInt("bet", 3);
        ASSERT_TRUE(store.flush());
        store.close();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(plan); }

    // Plays one run until `killWhen` says so after a line, then waits `delayMicros` and kills.
    PlayedRun playAndKill(const std::string& left, int gambleAfter, int backgroundAfter, int backgroundDelay,
                    const std::function<bool(const std::string& line, const PlayedRun&)>& killWhen, int delayMicros) {
        const int runNumber = kills + 1;
        std::vector<std::string> command{QUENVAR_KILL_CHILD, dir, std::to_string(runNumber), std::to_string(gambleAfter),
                                         std::to_string(backgroundAfter), std::to_string(backgroundDelay)};
#ifdef QUENVAR_KILL_CHILD_EMULATOR
        command.insert(command.begin(), QUENVAR_KILL_CHILD_EMULATOR);  // a cross build's child
#endif
        ChildGame child(command);
        PlayedRun run;
        EXPECT_TRUE(child.started());
        std::string line;
        bool triggered = false;
        while (!triggered && child.readLine(line)) {
            take(line, run);
            triggered = killWhen(line, run);
        }
        EXPECT_TRUE(triggered) << "run " << runNumber << " ended before its kill";
        const int64_t start = steadyMicros();
        while (steadyMicros() - start < delayMicros) {
        }
        const int64_t killedAt = child.kill();
        while (child.readLine(line)) take(line, run);  // what it wrote before it died
        ++kills;

        const std::string file = fileSnapshot(dir);
        EXPECT_FALSE(file.empty()) << "run " << runNumber << ": the settings file does not load whole";
        checkSettled(left, run.loaded);
        std::string before = run.loaded;
        for (const FrameState& s : run.states) {
            checkStep(before, s.snapshot, "run " + std::to_string(runNumber) + " frame " + std::to_string(s.frame));
            before = s.snapshot;
        }
        // The file is one of the run's frame-end states (or what it started from), and not
        // far behind.
        int held = -1;
        for (int i = static_cast<int>(run.states.size()) - 1; i >= 0; --i) {
            if (run.states[static_cast<size_t>(i)].snapshot == file) {
                held = i;
                break;
            }
        }
        EXPECT_TRUE(held >= 0 || file == left) << "run " << runNumber << " left a state it never held:\n  " << file;
        // held >= -1: the first state after it is never below 0.
        const size_t firstLost = held < 0 ? 0 : static_cast<size_t>(held) + 1;
        if (firstLost < run.states.size()) {
            const int64_t lag = killedAt - run.states[firstLost].micros;
            EXPECT_LE(lag, kMaxLagMicros) << "run " << runNumber << " lost states older than the limit";
            worstLagMicros = std::max(worstLagMicros, lag);
            statesLostMost = std::max(statesLostMost, static_cast<int>(run.states.size() - firstLost));
            ++killsBehind;
        }
        if (run.background) {
            EXPECT_EQ(file, *run.background) << "run " << runNumber << " lost what it held going to the background";
        }
        return run;
    }

    static void take(const std::string& line, PlayedRun& run) {
        if (line.rfind("L ", 0) == 0) {
            run.loaded = line.substr(2);
        } else if (line.rfind("S ", 0) == 0) {
            FrameState s;
            const size_t a = line.find(' ', 2), b = line.find(' ', a + 1);
            s.frame = std::stoll(line.substr(2, a - 2));
            s.micros = std::stoll(line.substr(a + 1, b - a - 1));
            s.snapshot = line.substr(b + 1);
            run.states.push_back(std::move(s));
        } else if (line.rfind("E ", 0) == 0) {
            run.acts.push_back(line.substr(line.find(' ', 2) + 1));
        } else if (line.rfind("B ", 0) == 0) {
            run.background = line.substr(2);
        }
    }
};

TEST_F(KilledGame, LosesNoCoinDuringAutoSpinTheGambleOrInTheBackground) {
    eng::setLogSink(nullptr);
    std::string left = fileSnapshot(dir);
    ASSERT_FALSE(left.empty());
    int gamblesKilled = 0, backgroundsKilled = 0, spinsKilled = 0;
    for (int round = 0; round < kRunsEachWay; ++round) {
        // During auto spin: after a random number of state changes (stakes, outcomes,
        // awards), a random few milliseconds later, while the worker may be writing.
        const int changes = pick(2, 30);
        PlayedRun run = playAndKill(
            left, 0, 0, 0, [changes](const std::string&, const PlayedRun& r) { return static_cast<int>(r.states.size()) >= changes; },
            pick(0, 6000));
        spinsKilled += run.states.size() >= static_cast<size_t>(changes) ? 1 : 0;
        left = fileSnapshot(dir);
        if (HasFailure()) return;

        // During the gamble: a random moment after the card was turned (its stake and its
        // result being written), or after the next act (the prize collected, or continue).
        const bool afterTurn = pick(0, 2) == 0;
        run = playAndKill(
            left, pick(1, 3), 0, 0,
            [afterTurn](const std::string& line, const PlayedRun& r) {
                if (line.rfind("E ", 0) != 0 || std::find(r.acts.begin(), r.acts.end(), "card") == r.acts.end()) return false;
                return !afterTurn || r.acts.back() != "card";
            },
            pick(0, 20000));
        gamblesKilled += std::count(run.acts.begin(), run.acts.end(), "card") > 0 ? 1 : 0;
        left = fileSnapshot(dir);
        if (HasFailure()) return;

        // Right after the game went to the background: half the time within frames of a
        // spin's start (its stake and outcome may still be with the worker), else at a random
        // frame of the spin or the wait after it.
        const int backgroundDelay = pick(0, 1) == 0 ? pick(0, 2) : pick(3, 400);
        run = playAndKill(
            left, 0, pick(1, 3), backgroundDelay,
            [](const std::string& line, const PlayedRun&) { return line.rfind("B ", 0) == 0; }, 0);
        backgroundsKilled += run.background ? 1 : 0;
        left = fileSnapshot(dir);
        if (HasFailure()) return;
    }
    EXPECT_EQ(spinsKilled, kRunsEachWay);
    EXPECT_EQ(gamblesKilled, kRunsEachWay);
    EXPECT_EQ(backgroundsKilled, kRunsEachWay);
    std::printf("%d kills; %d found the file behind the game: at most %d states, the oldest lost one %.1f ms old\n",
                kills, killsBehind, statesLostMost, static_cast<double>(worstLagMicros) / 1000.0);
}

}  // namespace
