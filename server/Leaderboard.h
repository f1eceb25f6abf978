// The boards in memory: for every game the latest entry of each device, and for each
// board (daily, weekly, all-time) one order-statistic tree of pointers to the entries,
// high scores first, so that a rank, the top of a board and the players just ahead of a
// device each cost O(log n + rows), high or low scores first. Ties rank by earlier posting, then by commit order.
// The database stays the record: the boards are filled from it at start-up and kept
// up to date with every committed entry (apply). Beside the daily and weekly boards the
// board of the next period is kept too, holding the entries posted since that period
// began (normally none): when a period ends, the first read after its end swaps that
// one in, so a roll-over costs the few entries posted since midnight, not a rebuild.
// Boards never go back to an earlier period (a read whose clock is a little behind
// uses the current boards).
#pragma once

#include "Storage.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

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

    Rank rank(const std::string& game, BoardPeriod period, const std::string& device, bool lowFirst, int64_t nowMs);
    std::vector<Row> top(const std::string& game, BoardPeriod period, bool lowFirst, size_t count, int64_t nowMs);
    // The count entries just ahead of the device, nearest first, then the device itself;
    // empty when the device has no entry on the board.
    std::vector<Row> ahead(const std::string& game, BoardPeriod period, const std::string& device, bool lowFirst,
                           size_t count, int64_t nowMs, Rank* rankOut);

private:
    // One device's entry; name, city and country share one allocation.
    struct Entry {
        double score = 0;
        int64_t postedMs = 0, seq = 0;
        std::unique_ptr<char[]> text;  // name, city, country, back to back
        uint16_t nameLength = 0, cityLength = 0, contLength = 0;
    };
    // Board order, high scores first: score down, then earlier posting, then commit order.
    // Low-first answers read the same tree (a score's group keeps its order both ways).
    struct HighFirst {
        bool operator()(const Entry* a, const Entry* b) const {
            if (a->score != b->score) return a->score > b->score;
            if (a->postedMs != b->postedMs) return a->postedMs < b->postedMs;
            return a->seq < b->seq;
        }
    };
    // The tree holds pointers into Game::entries: an entry leaves every tree before it changes.
    using Tree = __gnu_pbds::tree<const Entry*, __gnu_pbds::null_type, HighFirst, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    struct Board {
        int64_t periodStart = 0;
        Tree tree;
    };
    struct Game {
        std::unordered_map<std::string, Entry> entries;  // by device; nodes are stable
        Board boards[3];
        Board next[2];  // the daily and weekly boards of the period after the current one
    };

    static Row rowOf(const Entry& e);
    // A probe that sorts before (first) or after (!first) every entry of the score.
    static Entry probe(double score, bool first);
    // 0-based place of e in the board's order, high or low scores first.
    static size_t placeOf(const Tree& tree, const Entry& e, bool lowFirst);
    static void insert(Board& board, const Entry& e);
    static void erase(Board& board, const Entry& e);
    static void insert(Game& game, const Entry& e);
    static void erase(Game& game, const Entry& e);
    // Makes the board of period p current for nowMs; the trees of the ended period go
    // to retired.
    static void roll(Game& game, int p, int64_t nowMs, std::vector<std::unique_ptr<Board>>& retired);
    // Takes the shared lock with every board of game current for nowMs (rolling ended
    // periods over under the exclusive lock first); nullptr when the game has no entry.
    Game* currentGame(const std::string& game, int64_t nowMs, std::shared_lock<std::shared_mutex>& lock);

    std::shared_mutex mutex_;
    std::unordered_map<std::string, Game> games_;
};

} // namespace quenvar
