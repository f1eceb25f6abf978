// Score service.
#include "ScoreService.h"

#include "AnswerHold.h"
#include "Base64.h"
#include "JsonRequest.h"
#include "ServerLog.h"

#include <chrono>
#include <cmath>

namespace quenvar {
namespace {

// Answers the score requests from JSON bodies: each handler parses and checks its input first,
// then reads or writes, and returns either an error or an answer as JSON text. start() launches a
// thread that fills boards_ from the database and then sets loaded_; until then myrank() and
// topscores() are refused. Device keys and backups are written through writes_, whose committer
// hands the durable entries to applyCommitted(). load() and syncBoards() share syncedSeq_, the
// number of the last entry read, under syncMutex_.
constexpr size_t kMaxGame = 64;
constexpr size_t kMaxText = 128;  // name, city, country
// A double holds whole numbers exactly up to 2^53, about 9e15, so whole scores within this bound
// lose nothing when stored or printed.
constexpr double kMaxScore = 1e15;
const char kLoading[] = "The boards are being read; try again in a moment";

// Rank 3 of 120 becomes "3/120". Rank 0 stands for no rank and gives an empty string.
std::string rankText(const Leaderboard::Rank& r) {
    if (r.rank == 0) return {};
    return std::to_string(r.rank) + "/" + std::to_string(r.total);
}

std::string scoreText(double score) {
    // The largest score backup() accepts, 1e15, takes 16 digits; snprintf would cut a longer
    // number rather than write past the buffer.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f", score);
    return buf;
}

} // namespace

ScoreService::ScoreService(Storage& storage, std::shared_ptr<const Clock> clock, std::vector<std::string> games,
                           int64_t boardSyncMs)
    : storage_(storage), clock_(std::move(clock)), games_(games.begin(), games.end()), boardSyncMs_(boardSyncMs) {}

ScoreService::~ScoreService() {
    {
        std::lock_guard lock(stopMutex_);
        // Set under stopMutex_, so that pause() cannot check the flag, miss the notification and
        // then sleep its full time.
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (loader_.joinable()) loader_.join();
}

void ScoreService::start() {
    // Must come before the thread starts, because load() applies entries at once and makes the
    // matching buildBoards() call only after the last of them.
    boards_.deferBoards();
    loader_ = std::thread([this] { background(); });
}

void ScoreService::background() {
    // True when the time has run out, false as soon as the service is stopping, so the thread
    // never sleeps through a shutdown.
    auto pause = [&](int64_t ms) {
        std::unique_lock lock(stopMutex_);
        return !stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_; });
    };
    std::string summary;
    for (;;) {
        try {
            summary = load();
            break;
        } catch (const std::exception& e) {
            ServerLog::line(std::string("reading the boards failed, trying again: ") + e.what());
            if (!pause(1000)) return;
        }
    }
    // Set only after load() has built the boards, so a request that sees true finds them complete.
    loaded_ = true;
    ServerLog::line("boards read: " + summary);
    while (pause(boardSyncMs_ > 0 ? boardSyncMs_ : 60'000)) {
        // With 0 the requests call syncBoards() themselves; the thread then only wakes once a
        // minute and waits again until it is stopped.
        if (boardSyncMs_ == 0) continue;
        try {
            syncBoards();
        } catch (const std::exception& e) {
            ServerLog::line(std::string("reading new entries failed: ") + e.what());
        }
    }
}

std::string ScoreService::load() {
    // In steps, so that the rows read at once stay few however many players there are. A
    // read that failed and is tried again goes on from where it stopped.
    constexpr int64_t kStep = 20'000;
    using Clock = std::chrono::steady_clock;
    const auto msSince = [](Clock::time_point t) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
    };
    // Device keys are not read: a key with an entry is known from the boards, any other
    // is looked up in the database when it is first used.
    const auto entriesStarted = Clock::now();
    size_t entries = 0;
    std::lock_guard lock(syncMutex_);
    for (;;) {
        // Each step begins after the last entry applied. 45,000 entries come as 20,000, 20,000 and
        // 5,000, and a fourth, empty step ends the loop.
        auto step = storage_.entriesAfter(syncedSeq_, kStep);
        if (step.empty()) break;
        for (const auto& e : step) {
            boards_.apply(e, clock_->nowMs());
            // Moved on only after the entry is applied, so an exception leaves it at the last one
            // done. This relies on the entries coming in ascending seq.
            syncedSeq_ = e.seq;
        }
        entries += step.size();
    }
    const std::string entriesMs = msSince(entriesStarted);
    const auto buildStarted = Clock::now();
    boards_.buildBoards(clock_->nowMs());
    return std::to_string(entries) + " entries in " + entriesMs + " ms, boards built in " + msSince(buildStarted) +
           " ms";
}

// With boardSyncMs_ 0 many requests may call this at the same time. The lock makes them take
// turns, and each goes on from the number the one before it reached.
void ScoreService::syncBoards() {
    std::lock_guard lock(syncMutex_);
    for (const auto& e : storage_.entriesAfter(syncedSeq_)) {
        boards_.apply(e, clock_->nowMs());
        syncedSeq_ = e.seq;
    }
}

// Leaves syncedSeq_ alone: an entry of another server with a lower number may still be unread, and
// moving on would skip it. The next sync can therefore apply these records a second time.
void ScoreService::applyCommitted(const std::vector<EntryRecord>& records) {
    const int64_t now = clock_->nowMs();
    for (const auto& r : records) boards_.apply(r, now);
}

// Asks the cheapest source first: the form of the key, the boards, the cache, and the database
// last. A cached key of another game is answered false without a database read.
bool ScoreService::knownDevice(const std::string& game, const std::string& device) {
    if (!isHexKey(device)) return false;
    if (boards_.holds(game, device)) return true;
    if (auto known = devices_.isOf(device, game)) return *known;
    // Issued by another server on the same database, perhaps.
    auto stored = storage_.deviceGame(device);
    if (!stored) return false;
    // Only keys that were found are cached; an unknown one is looked up again each time.
    devices_.add(device, *stored);
    return *stored == game;
}

// On an unknown name out is left as it was, so callers must not use it after false.
bool ScoreService::period(const std::string& report, BoardPeriod& out) {
    if (report == "daily") out = BoardPeriod::Daily;
    else if (report == "weekly") out = BoardPeriod::Weekly;
    else if (report == "all") out = BoardPeriod::All;
    else return false;
    return true;
}

std::string ScoreService::devid(std::string_view body) {
    JsonRequest req;
    std::string game;
    if (!req.parse(body) || !req.str("game", game, kMaxGame)) return JsonAnswer::error(req.error());
    if (!knownGame(game)) return JsonAnswer::error("Unknown game");
    const std::string device = randomHexKey();
    // Written before the key is cached or answered: if this throws, no client has received a key
    // that the database does not hold.
    writes_.insertDevice(DeviceWrite{game, device, clock_->nowMs()});
    devices_.add(device, game);
    return JsonAnswer().add("devid", device).finish();
}

std::string ScoreService::myrank(std::string_view body) {
    JsonRequest req;
    std::string game, device, report;
    int64_t asc = 0, ahead = 0;
    if (!req.parse(body) || !req.str("game", game, kMaxGame) || !req.str("devID", device, kMaxGame) ||
        !req.integer("asc", asc, 0, 1) || !req.integer("ahead", ahead, INT64_MIN, INT64_MAX) ||
        !req.str("report", report, kMaxGame))
        return JsonAnswer::error(req.error());
    BoardPeriod p;
    if (!period(report, p)) return JsonAnswer::error("Unknown report (daily, weekly or all)");
    if (!knownGame(game)) return JsonAnswer::error("Unknown game");
    if (!knownDevice(game, device)) return JsonAnswer::error("Unknown device");
    // Checked after the input, so a faulty request gets its own error even while the boards are
    // still being read.
    if (!loaded_) return JsonAnswer::error(kLoading);
    if (boardSyncMs_ == 0) syncBoards();
    return JsonAnswer().add("rank", rankText(boards_.rank(game, p, device, asc == 1, clock_->nowMs()))).finish();
}

std::string ScoreService::topscores(std::string_view body) {
    JsonRequest req;
    std::string game, report, device;
    int64_t count = 0, asc = 0, cat = 0;
    if (!req.parse(body) || !req.str("game", game, kMaxGame) || !req.str("report", report, kMaxGame) ||
        !req.str("did", device, kMaxGame) || !req.integer("count", count, INT64_MIN, INT64_MAX) ||
        !req.integer("asc", asc, 0, 1) || !req.integer("cat", cat, 1, 2))
        return JsonAnswer::error(req.error());
    BoardPeriod p;
    if (!period(report, p)) return JsonAnswer::error("Unknown report (daily, weekly or all)");
    if (!knownGame(game)) return JsonAnswer::error("Unknown game");
    if (!knownDevice(game, device)) return JsonAnswer::error("Unknown device");
    // A count of 0 or -5 gives one row, and 500 gives 100.
    const size_t n = size_t(std::clamp<int64_t>(count, 1, 100));
    if (!loaded_) return JsonAnswer::error(kLoading);
    if (boardSyncMs_ == 0) syncBoards();
    // One time for both the list and the rank, so that a day or week cannot end between the two
    // reads.
    const int64_t now = clock_->nowMs();
    Leaderboard::Rank rank;
    std::vector<Leaderboard::Row> rows;
    // 1 lists the top of the board and asks for the device's rank separately; 2 lists the rows
    // ahead of the device, and the same call fills in rank.
    if (cat == 1) {
        rows = boards_.top(game, p, asc == 1, n, now);
        rank = boards_.rank(game, p, device, asc == 1, now);
    } else {
        rows = boards_.ahead(game, p, device, asc == 1, n, now, &rank);
    }
    JsonAnswer answer;
    answer.add("rank", rankText(rank));
    // Writes into the answer's own JSON object, so the array must be closed before finish().
    auto& w = answer.writer();
    w.Key("list");
    w.StartArray();
    for (const auto& r : rows) {
        w.StartObject();
        // "pid" stays empty: a player id is an account's bearer credential, never shown to others.
        for (auto [name, value] : {std::pair<const char*, std::string_view>{"name", r.name},
                                   {"pid", ""},
                                   {"city", r.city},
                                   {"cont", r.cont}}) {
            w.Key(name);
            w.String(value.data(), rapidjson::SizeType(value.size()));
        }
        const std::string scr = scoreText(r.score);
        w.Key("scr");
        w.String(scr.c_str(), rapidjson::SizeType(scr.size()));
        w.EndObject();
    }
    w.EndArray();
    return answer.finish();
}

std::string ScoreService::backup(std::string_view body) {
    JsonRequest req;
    std::string game, device, name, city, cont, data;
    double scr = 0;
    // data may be (16384 + 2) / 3 * 4 = 21848 characters long, the Base64 length of 16384 bytes.
    if (!req.parse(body) || !req.str("game", game, kMaxGame) || !req.str("did", device, kMaxGame) ||
        !req.str("name", name, kMaxText) || !req.str("city", city, kMaxText) || !req.str("cont", cont, kMaxText) ||
        !req.str("data", data, (kMaxBackupBytes + 2) / 3 * 4) || !req.number("scr", scr))
        return JsonAnswer::error(req.error());
    if (!isPrintable(name) || !isPrintable(city) || !isPrintable(cont))
        return JsonAnswer::error("Display fields must not hold control characters");
    if (std::fabs(scr) > kMaxScore) return JsonAnswer::error("Member \"scr\" is out of range");
    if (scr < 0) return JsonAnswer::error("Member \"scr\" is below zero");  // a coin balance never is
    // The length limit alone is not enough: 21848 characters without padding decode to 16386
    // bytes, two over the limit. Empty data is accepted.
    if (!data.empty() && (!Base64::decode(data) || Base64::decodedSize(data) > kMaxBackupBytes))
        return JsonAnswer::error("Member \"data\" is not Base64 of at most 16 KiB");
    if (!knownGame(game)) return JsonAnswer::error("Unknown game");
    if (!knownDevice(game, device)) return JsonAnswer::error("Unknown device");
    // The score is rounded to a whole number, 12.7 to 13; in the default rounding mode a half goes
    // to the even neighbour, 2.5 to 2.
    EntryWrite write{game, device, std::nearbyint(scr), name, city, cont, data, clock_->nowMs()};
    if (auto hold = AnswerHold::take()) {
        // On a worker: the answer waits for the commit, the worker does not.
        writes_.saveEntryThen(std::move(write), [hold](const std::exception_ptr& error) { hold->settle(error); });
    } else {
        // On the boards too once this returns (applyCommitted).
        writes_.saveEntry(std::move(write));
    }
    return JsonAnswer().finish();
}

std::string ScoreService::activate(std::string_view body) {
    JsonRequest req;
    std::string game, device, pid;
    if (!req.parse(body) || !req.str("game", game, kMaxGame) || !req.str("did", device, kMaxGame) ||
        !req.str("pid", pid, kMaxGame))
        return JsonAnswer::error(req.error());
    if (!knownGame(game)) return JsonAnswer::error("Unknown game");
    if (!knownDevice(game, device)) return JsonAnswer::error("Unknown device");
    // The form is checked first, so a malformed id costs no database read.
    if (!isHexKey(pid) || !storage_.accountByPid(pid)) return JsonAnswer::error("Unknown player");
    // Works on the database and not on the boards, so it needs no loaded_ check. False means there
    // is no backup to link.
    if (!storage_.linkBackup(game, device, pid, clock_->nowMs()))
        return JsonAnswer::error("This device has no backup yet");
    return JsonAnswer().finish();
}

// Takes no device key: the game and the player id alone select the linked backup, so a player can
// fetch it from a new device.
std::string ScoreService::restore(std::string_view body) {
    JsonRequest req;
    std::string game, pid;
    if (!req.parse(body) || !req.str("game", game, kMaxGame) || !req.str("pid", pid, kMaxGame))
        return JsonAnswer::error(req.error());
    if (!knownGame(game)) return JsonAnswer::error("Unknown game");
    if (!isHexKey(pid) || !storage_.accountByPid(pid)) return JsonAnswer::error("Unknown player");
    auto data = storage_.linkedBackup(game, pid);
    if (!data) return JsonAnswer::error("No backup for this player");
    return JsonAnswer().add("backup", *data).finish();
}

} // namespace quenvar
