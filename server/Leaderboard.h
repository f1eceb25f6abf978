// The boards in memory: for every game the latest entry of each device (EntryTable), and
// for each board (daily, weekly, all-time) one order-statistic tree of the entries'
// numbers (RankTree), high scores first, so that a rank costs O(log n) and the top of a
// board or the players just ahead of a device O(rows x log n), high or low scores first.
// Ties rank by earlier posting, then by commit order.
// The database stays the record: the boards are filled from it at start-up and kept
// up to date with every committed entry (apply). Beside the daily and weekly boards the
// board of the next period is kept too, holding the entries posted since that period
// began (normally none): when a period ends, the first read after its end swaps that
// one in, so a roll-over costs the few entries posted since midnight, not a rebuild.
// Boards never go back to an earlier period (a read whose clock is a little behind
// uses the current boards).
#pragma once

#include "EntryTable.h"
#include "RankTree.h"
#include "Storage.h"
#include "ShortHoldSharedMutex.h"

#include <atomic>
#include <memory>
#include <shared_mutex>
#include <unordered_map>

namespace quenvar {

enum class BoardPeriod { Daily = 0, Weekly = 1, All = 2 };

class Leaderboard {
public:
    static constexpr int64_t kDayMs = 86'400'000;
    // Length of a daily or weekly period.
    static int64_t periodLength(BoardPeriod period) { return period == BoardPeriod::Daily ? kDayMs : 7 * kDayMs; }
    // Start of the period containing nowMs (UTC); 0 for the all-time board.
    static int64_t periodStart(BoardPeriod period, int64_t nowMs);

    struct Row {
        std::string name, city, cont;
        double score = 0;
    };
    struct Rank {
        int64_t rank = 0;  // 1-based; 0 when the device has no entry on the board
        int64_t total = 0;
    };

    // Records an entry; an older one (smaller seq) than the device's current entry is
    // ignored. A game's first entry starts its boards at the periods of nowMs.
    void apply(const EntryRecord& entry, int64_t nowMs);

    // From now until buildBoards, apply keeps the entries only and the boards stay empty:
    // at start-up building each board once from the sorted entries is many times faster
    // than a million inserts. Reads in the meantime see empty boards.
    void deferBoards();
    // Builds every board from the entries, for the periods of nowMs; apply keeps them
    // up to date again.
    void buildBoards(int64_t nowMs);

    // Whether device has an entry for game (on a board or not).
    bool holds(const std::string& game, const std::string& device);

    Rank rank(const std::string& game, BoardPeriod period, const std::string& device, bool lowFirst, int64_t nowMs);
    std::vector<Row> top(const std::string& game, BoardPeriod period, bool lowFirst, size_t count, int64_t nowMs);
    // The count entries just ahead of the device, nearest first, then the device itself;
    // empty when the device has no entry on the board.
    std::vector<Row> ahead(const std::string& game, BoardPeriod period, const std::string& device, bool lowFirst,
                           size_t count, int64_t nowMs, Rank* rankOut);

private:
    // Board order, high scores first: score down, then earlier posting, then commit order.
    // Low-first answers read the same tree (a score's group keeps its order both ways).
    struct HighFirst {
        const EntryTable& entries;
        static bool before(double aScore, int64_t aPosted, int64_t aSeq, double bScore, int64_t bPosted, int64_t bSeq) {
            if (aScore != bScore) return aScore > bScore;
            if (aPosted != bPosted) return aPosted < bPosted;
            return aSeq < bSeq;
        }
        static bool before(const EntryTable::Entry& a, const EntryTable::Entry& b) {
            return before(a.score, a.postedMs, a.seq, b.score, b.postedMs, b.seq);
        }
        bool operator()(RankTree::Id a, RankTree::Id b) const { return before(entries[a], entries[b]); }
    };
    // A tree holds numbers of the game's entries: an entry leaves every tree before it changes.
    struct Board {
        int64_t periodStart = 0;
        RankTree tree;
    };
    struct Game {
        EntryTable entries;
        Board boards[3];
        Board next[2];  // the daily and weekly boards of the period after the current one
    };

    static Row rowOf(const EntryTable::Entry& e);
    // Whether the boards hold the device's entry of record or a newer one.
    bool holdsAsNew(const EntryRecord& record);
    // 0-based place of entry id in the board's order, high or low scores first.
    static size_t placeOf(const Game& game, const RankTree& tree, RankTree::Id id, bool lowFirst);
    // The number of members with a score above score (orAbove: at least score).
    static size_t countAbove(const Game& game, const RankTree& tree, double score, bool orAbove);
    static void insert(Game& game, Board& board, RankTree::Id id);
    static void insert(Game& game, RankTree::Id id);
    static void erase(Game& game, RankTree::Id id);
    // Makes the board of period p current for nowMs; the trees of the ended period go
    // to retired.
    static void roll(Game& game, int p, int64_t nowMs, std::vector<std::unique_ptr<RankTree>>& retired);
    // Takes the shared lock with every board of game current for nowMs (rolling ended
    // periods over under the exclusive lock first); nullptr when the game has no entry.
    Game* currentGame(const std::string& game, int64_t nowMs, std::shared_lock<ShortHoldSharedMutex>& lock);

    ShortHoldSharedMutex mutex_;
    std::atomic<bool> deferred_{false};  // set under the lock; apply also looks without it
    std::unordered_map<std::string, Game> games_;
};

} // namespace quenvar
