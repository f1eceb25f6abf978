// The score service, paths under /Score.svc/Rest/: device keys, board ranks and lists,
// backups and their link to accounts. Board reads are answered from the in-memory
// Leaderboard; every write is committed to the database (together with the writes of
// other requests, see GroupCommit) before it is applied there and acknowledged. Entries that other servers on the same database commit are read
// in at most every boardSyncMs (0: before every board read).
#pragma once

#include "Clock.h"
#include "DeviceCache.h"
#include "GroupCommit.h"
#include "Leaderboard.h"
#include "Storage.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string_view>
#include <thread>

namespace quenvar {

class ScoreService {
public:
    static constexpr size_t kMaxBackupBytes = 16 * 1024;

    ScoreService(Storage& storage, std::shared_ptr<const Clock> clock, std::vector<std::string> games,
                 int64_t boardSyncMs);
    ~ScoreService();
    // Starts reading every entry from the database, in the background.
    void start();
    bool loaded() const { return loaded_.load(); }

    std::string devid(std::string_view body);
    std::string myrank(std::string_view body);
    std::string topscores(std::string_view body);
    // On a worker (inside an AnswerHold::Scope) a backup that is to be written takes the
    // request's hold and returns its answer at once: the hold settles once the write is
    // committed or failed, and the answer must wait for that. Elsewhere it waits itself.
    std::string backup(std::string_view body);
    std::string activate(std::string_view body);
    std::string restore(std::string_view body);

    GroupCommit& writes() { return writes_; }

private:
    bool knownGame(const std::string& game) const { return games_.count(game) > 0; }
    // True when device is a key issued for game (cached; unknown keys are looked up).
    bool knownDevice(const std::string& game, const std::string& device);
    // Reads every entry; says how many, and how long it took.
    std::string load();
    void syncBoards();
    void background();
    void applyCommitted(const std::vector<EntryRecord>& records);
    static bool period(const std::string& report, BoardPeriod& out);

    Storage& storage_;
    // Its committer applies each durable batch to boards_ (constructed before any write
    // can arrive, destroyed after the last is answered).
    GroupCommit writes_{storage_, [this](const std::vector<EntryRecord>& records) { applyCommitted(records); }};
    std::shared_ptr<const Clock> clock_;
    std::set<std::string> games_;
    int64_t boardSyncMs_;
    Leaderboard boards_;

    DeviceCache devices_;

    std::mutex syncMutex_;
    int64_t syncedSeq_ = 0;
    std::atomic<bool> loaded_{false};
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::thread loader_;
};

} // namespace quenvar
