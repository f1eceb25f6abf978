// In-memory boards.
#include "Leaderboard.h"

#include <algorithm>

namespace quenvar {

using Id = RankTree::Id;

int64_t Leaderboard::periodStart(BoardPeriod period, int64_t nowMs) {
    if (period == BoardPeriod::All) return 0;
    int64_t day = nowMs / kDayMs;
    if (nowMs < 0 && nowMs % kDayMs) --day;  // floor
    if (period == BoardPeriod::Daily) return day * kDayMs;
    // 1970-01-01 was a Thursday: Monday-based weekday index of day 0 is 3.
    int64_t weekday = ((day + 3) % 7 + 7) % 7;
    return (day - weekday) * kDayMs;
}

Leaderboard::Row Leaderboard::rowOf(const EntryTable::Entry& e) {
    return Row{std::string(EntryTable::name(e)), std::string(EntryTable::city(e)), std::string(EntryTable::cont(e)),
               e.score};
}

size_t Leaderboard::countAbove(const Game& game, const RankTree& tree, double score, bool orAbove) {
    const EntryTable& entries = game.entries;
    if (orAbove) return tree.countAhead([&](Id m) { return entries[m].score >= score; });
    return tree.countAhead([&](Id m) { return entries[m].score > score; });
}

size_t Leaderboard::placeOf(const Game& game, const RankTree& tree, Id id, bool lowFirst) {
    const EntryTable::Entry& self = game.entries[id];
    const size_t high = tree.countAhead([&](Id m) { return HighFirst::before(game.entries[m], self); });
    if (!lowFirst) return high;
    // Low first: every entry of a lower score, then those of its own score ahead of it.
    const size_t better = countAbove(game, tree, self.score, false);
    const size_t atLeast = countAbove(game, tree, self.score, true);
    return (tree.size() - atLeast) + (high - better);
}

void Leaderboard::insert(Game& game, Board& board, Id id) {
    if (game.entries[id].postedMs < board.periodStart) return;
    board.tree.insert(id, HighFirst{game.entries});
}

void Leaderboard::insert(Game& game, Id id) {
    for (auto& board : game.boards) insert(game, board, id);
    for (auto& board : game.next) insert(game, board, id);
}

void Leaderboard::erase(Game& game, Id id) {
    const HighFirst before{game.entries};
    for (auto& board : game.boards)
        if (game.entries[id].postedMs >= board.periodStart) board.tree.erase(id, before);
    for (auto& board : game.next)
        if (game.entries[id].postedMs >= board.periodStart) board.tree.erase(id, before);
}

void Leaderboard::roll(Game& game, int p, int64_t nowMs, std::vector<std::unique_ptr<RankTree>>& retired) {
    Board& board = game.boards[p];
    Board& next = game.next[p];
    const int64_t start = periodStart(BoardPeriod(p), nowMs);
    // Boards only move forward: a read with a clock a little behind (it read the clock
    // just before midnight) uses the boards as they are.
    if (start <= board.periodStart) return;
    // The period that began holds what the next board holds, less what was posted before
    // it began when the clock moved on by more than one period.
    board.tree.swap(next.tree);
    // The ended period's tree (every entry of a busy day) is freed later, unlocked.
    retired.push_back(std::make_unique<RankTree>());
    retired.back()->swap(next.tree);
    std::vector<Id> held;
    board.tree.forEach([&](Id id) { held.push_back(id); });
    if (start > next.periodStart) {
        const HighFirst before{game.entries};
        for (Id id : held)
            if (game.entries[id].postedMs < start) board.tree.erase(id, before);
    }
    board.periodStart = start;
    next.periodStart = start + periodLength(BoardPeriod(p));
    for (Id id : held) insert(game, next, id);
}

bool Leaderboard::holdsAsNew(const EntryRecord& record) {
    std::shared_lock lock(mutex_);
    auto it = games_.find(record.game);
    if (it == games_.end()) return false;
    const Id id = it->second.entries.find(record.device);
    return id != EntryTable::kNone && it->second.entries[id].seq >= record.seq;
}

void Leaderboard::apply(const EntryRecord& record, int64_t nowMs) {
    // The sync with the database hands the boards every entry committed since the last
    // one, this server's own among them: those are here already, and finding that out
    // under the shared lock holds no read back. (At start-up every entry is new.)
    if (!deferred_.load(std::memory_order_relaxed) && holdsAsNew(record)) return;
    std::unique_lock lock(mutex_);
    auto [gameIt, newGame] = games_.try_emplace(record.game);
    Game& game = gameIt->second;
    if (newGame) {
        for (int p = 0; p < 3; ++p) game.boards[p].periodStart = periodStart(BoardPeriod(p), nowMs);
        for (int p = 0; p < 2; ++p)
            game.next[p].periodStart = game.boards[p].periodStart + periodLength(BoardPeriod(p));
    }
    if (deferred_) {
        bool added = false;
        const Id id = game.entries.findOrAdd(record.device, added);
        if (id == EntryTable::kNone) return;
        EntryTable::Entry& e = game.entries[id];
        if (!added && e.seq >= record.seq) return;
        e.score = record.score;
        e.postedMs = record.postedMs;
        e.seq = record.seq;
        game.entries.setText(id, record.name, record.city, record.cont);
        return;
    }
    bool added = false;
    const Id id = game.entries.findOrAdd(record.device, added);
    if (id == EntryTable::kNone) return;  // not a key this server hands out
    EntryTable::Entry& e = game.entries[id];
    if (!added) {
        if (e.seq >= record.seq) return;
        erase(game, id);
    }
    e.score = record.score;
    e.postedMs = record.postedMs;
    e.seq = record.seq;
    game.entries.setText(id, record.name, record.city, record.cont);
    insert(game, id);
}

void Leaderboard::deferBoards() {
    std::unique_lock lock(mutex_);
    deferred_ = true;
}

void Leaderboard::buildBoards(int64_t nowMs) {
    std::unique_lock lock(mutex_);
    deferred_ = false;
    for (auto& [name, game] : games_) {
        // Sorted by copies of the keys, side by side: far fewer cache misses than
        // comparing the entries where they lie.
        struct Key {
            double score;
            int64_t postedMs, seq;
            Id id;
        };
        std::vector<Key> keys;
        keys.reserve(game.entries.size());
        for (Id id = 0; id < game.entries.size(); ++id) {
            const EntryTable::Entry& e = game.entries[id];
            keys.push_back(Key{e.score, e.postedMs, e.seq, id});
        }
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            return HighFirst::before(a.score, a.postedMs, a.seq, b.score, b.postedMs, b.seq);
        });
        std::vector<Id> sorted;
        auto fill = [&](Board& board, int64_t start) {
            board.periodStart = start;
            sorted.clear();
            for (const Key& k : keys)
                if (k.postedMs >= start) sorted.push_back(k.id);
            board.tree.assignSorted(sorted);
        };
        for (int p = 0; p < 3; ++p) fill(game.boards[p], periodStart(BoardPeriod(p), nowMs));
        for (int p = 0; p < 2; ++p)
            fill(game.next[p], game.boards[p].periodStart + periodLength(BoardPeriod(p)));
    }
}

bool Leaderboard::holds(const std::string& gameName, const std::string& device) {
    std::shared_lock lock(mutex_);
    auto it = games_.find(gameName);
    return it != games_.end() && it->second.entries.find(device) != EntryTable::kNone;
}

Leaderboard::Game* Leaderboard::currentGame(const std::string& name, int64_t nowMs,
                                            std::shared_lock<ShortHoldSharedMutex>& lock) {
    auto stale = [&](Game& g) {
        for (int p = 0; p < 2; ++p)
            if (g.boards[p].periodStart < periodStart(BoardPeriod(p), nowMs)) return true;
        return false;
    };
    lock = std::shared_lock(mutex_);
    auto it = games_.find(name);
    if (it == games_.end()) return nullptr;
    if (!stale(it->second)) return &it->second;
    lock.unlock();
    std::vector<std::unique_ptr<RankTree>> retired;
    {
        std::unique_lock write(mutex_);
        Game& g = games_[name];
        for (int p = 0; p < 2; ++p) roll(g, p, nowMs, retired);
    }
    // The ended boards are freed with the lock released: a board is a few blocks of
    // nodes, so this costs a fraction of a millisecond even for a million players (a
    // thread started to free them cost the readers more: its start took a CPU).
    retired.clear();
    // The boards are whole whoever rolled them; this read uses them as it finds them.
    lock = std::shared_lock(mutex_);
    return &games_.find(name)->second;
}

Leaderboard::Rank Leaderboard::rank(const std::string& gameName, BoardPeriod period, const std::string& device,
                                    bool lowFirst, int64_t nowMs) {
    std::shared_lock<ShortHoldSharedMutex> lock;
    Game* game = currentGame(gameName, nowMs, lock);
    if (!game) return {};
    const Board& board = game->boards[int(period)];
    Rank r{0, int64_t(board.tree.size())};
    const Id id = game->entries.find(device);
    if (id == EntryTable::kNone || game->entries[id].postedMs < board.periodStart) return r;
    r.rank = 1 + int64_t(placeOf(*game, board.tree, id, lowFirst));
    return r;
}

std::vector<Leaderboard::Row> Leaderboard::top(const std::string& gameName, BoardPeriod period, bool lowFirst,
                                               size_t count, int64_t nowMs) {
    std::shared_lock<ShortHoldSharedMutex> lock;
    Game* game = currentGame(gameName, nowMs, lock);
    std::vector<Row> rows;
    if (!game) return rows;
    const RankTree& tree = game->boards[int(period)].tree;
    const size_t n = tree.size();
    if (!lowFirst) {
        for (size_t k = 0; k < n && rows.size() < count; ++k) rows.push_back(rowOf(game->entries[tree.at(k)]));
        return rows;
    }
    // Low first: the groups of one score from the lowest up, each in its own order.
    size_t end = n;
    while (end > 0 && rows.size() < count) {
        const size_t group = countAbove(*game, tree, game->entries[tree.at(end - 1)].score, false);
        for (size_t k = group; k < end && rows.size() < count; ++k) rows.push_back(rowOf(game->entries[tree.at(k)]));
        end = group;
    }
    return rows;
}

std::vector<Leaderboard::Row> Leaderboard::ahead(const std::string& gameName, BoardPeriod period,
                                                 const std::string& device, bool lowFirst, size_t count,
                                                 int64_t nowMs, Rank* rankOut) {
    std::shared_lock<ShortHoldSharedMutex> lock;
    Game* game = currentGame(gameName, nowMs, lock);
    std::vector<Row> rows;
    if (rankOut) *rankOut = {};
    if (!game) return rows;
    const Board& board = game->boards[int(period)];
    const RankTree& tree = board.tree;
    if (rankOut) rankOut->total = int64_t(tree.size());
    const Id selfId = game->entries.find(device);
    if (selfId == EntryTable::kNone || game->entries[selfId].postedMs < board.periodStart) return rows;
    const EntryTable::Entry& self = game->entries[selfId];
    const size_t place = placeOf(*game, tree, selfId, lowFirst);
    if (rankOut) rankOut->rank = int64_t(place) + 1;
    const auto row = [&](size_t k) { return rowOf(game->entries[tree.at(k)]); };
    if (!lowFirst) {
        for (size_t k = place; k > 0 && rows.size() < count; --k) rows.push_back(row(k - 1));
    } else {
        // Ahead in low-first order: earlier entries of the same score, then the group of
        // the next lower score from its last entry back, and so on (places high first).
        size_t at = placeOf(*game, tree, selfId, false);
        size_t groupBegin = countAbove(*game, tree, self.score, false);
        size_t groupEnd = countAbove(*game, tree, self.score, true);
        while (rows.size() < count) {
            if (at > groupBegin) {
                rows.push_back(row(--at));
                continue;
            }
            if (groupEnd >= tree.size()) break;  // no lower score
            const double lower = game->entries[tree.at(groupEnd)].score;
            groupBegin = groupEnd;
            groupEnd = countAbove(*game, tree, lower, true);
            at = groupEnd;
        }
    }
    rows.push_back(rowOf(self));
    return rows;
}

} // namespace quenvar
