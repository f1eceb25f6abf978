// In-memory boards.
#include "Leaderboard.h"

#include <cstring>
#include <thread>

namespace quenvar {

int64_t Leaderboard::periodStart(BoardPeriod period, int64_t nowMs) {
    if (period == BoardPeriod::All) return 0;
    int64_t day = nowMs / kDayMs;
    if (nowMs < 0 && nowMs % kDayMs) --day;  // floor
    if (period == BoardPeriod::Daily) return day * kDayMs;
    // 1970-01-01 was a Thursday: Monday-based weekday index of day 0 is 3.
    int64_t weekday = ((day + 3) % 7 + 7) % 7;
    return (day - weekday) * kDayMs;
}

void Leaderboard::insert(Board& board, const Entry& e) {
    if (e.postedMs < board.periodStart) return;
    board.tree.insert(&e);
}

void Leaderboard::erase(Board& board, const Entry& e) { board.tree.erase(&e); }

Leaderboard::Row Leaderboard::rowOf(const Entry& e) {
    const char* t = e.text.get();
    return Row{std::string(t, e.nameLength), std::string(t + e.nameLength, e.cityLength),
               std::string(t + e.nameLength + e.cityLength, e.contLength), e.score};
}

Leaderboard::Entry Leaderboard::probe(double score, bool first) {
    Entry p;
    p.score = score;
    p.postedMs = p.seq = first ? INT64_MIN : INT64_MAX;
    return p;
}

size_t Leaderboard::placeOf(const Tree& tree, const Entry& e, bool lowFirst) {
    const size_t high = tree.order_of_key(&e);
    if (!lowFirst) return high;
    // Low first: every entry of a lower score, then those of its own score ahead of it.
    const Entry first = probe(e.score, true), last = probe(e.score, false);
    const size_t better = tree.order_of_key(&first), atLeast = tree.order_of_key(&last);
    return (tree.size() - atLeast) + (high - better);
}

void Leaderboard::insert(Game& game, const Entry& e) {
    for (auto& board : game.boards) insert(board, e);
    for (auto& board : game.next) insert(board, e);
}

void Leaderboard::erase(Game& game, const Entry& e) {
    for (auto& board : game.boards) erase(board, e);
    for (auto& board : game.next) erase(board, e);
}

void Leaderboard::roll(Game& game, int p, int64_t nowMs, std::vector<std::unique_ptr<Board>>& retired) {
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
    retired.push_back(std::make_unique<Board>());
    retired.back()->tree.swap(next.tree);
    std::vector<const Entry*> older;
    if (start > next.periodStart)
        for (const Entry* e : board.tree)
            if (e->postedMs < start) older.push_back(e);
    for (const Entry* e : older) erase(board, *e);
    board.periodStart = start;
    next.periodStart = start + periodLength(BoardPeriod(p));
    for (const Entry* e : board.tree) insert(next, *e);
}

void Leaderboard::apply(const EntryRecord& record, int64_t nowMs) {
    std::unique_lock lock(mutex_);
    auto [gameIt, newGame] = games_.try_emplace(record.game);
    Game& game = gameIt->second;
    if (newGame) {
        for (int p = 0; p < 3; ++p) game.boards[p].periodStart = periodStart(BoardPeriod(p), nowMs);
        for (int p = 0; p < 2; ++p)
            game.next[p].periodStart = game.boards[p].periodStart + periodLength(BoardPeriod(p));
    }
    auto [it, inserted] = game.entries.try_emplace(record.device);
    Entry& e = it->second;
    if (!inserted) {
        if (e.seq >= record.seq) return;
        erase(game, e);
    }
    e.score = record.score;
    e.postedMs = record.postedMs;
    e.seq = record.seq;
    auto clip = [](const std::string& s) { return std::min<size_t>(s.size(), UINT16_MAX); };
    e.nameLength = uint16_t(clip(record.name));
    e.cityLength = uint16_t(clip(record.city));
    e.contLength = uint16_t(clip(record.cont));
    e.text = std::make_unique<char[]>(size_t(e.nameLength) + e.cityLength + e.contLength);
    std::memcpy(e.text.get(), record.name.data(), e.nameLength);
    std::memcpy(e.text.get() + e.nameLength, record.city.data(), e.cityLength);
    std::memcpy(e.text.get() + e.nameLength + e.cityLength, record.cont.data(), e.contLength);
    insert(game, e);
}

Leaderboard::Game* Leaderboard::currentGame(const std::string& name, int64_t nowMs,
                                            std::shared_lock<std::shared_mutex>& lock) {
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
    std::vector<std::unique_ptr<Board>> retired;
    {
        std::unique_lock write(mutex_);
        Game& g = games_[name];
        for (int p = 0; p < 2; ++p) roll(g, p, nowMs, retired);
    }
    // Freeing a million tree nodes takes long: not on this read's time.
    if (!retired.empty()) std::thread([old = std::move(retired)]() mutable { old.clear(); }).detach();
    // The boards are whole whoever rolled them; this read uses them as it finds them.
    lock = std::shared_lock(mutex_);
    return &games_.find(name)->second;
}

Leaderboard::Rank Leaderboard::rank(const std::string& gameName, BoardPeriod period, const std::string& device,
                                    bool lowFirst, int64_t nowMs) {
    std::shared_lock<std::shared_mutex> lock;
    Game* game = currentGame(gameName, nowMs, lock);
    if (!game) return {};
    const Board& board = game->boards[int(period)];
    Rank r{0, int64_t(board.tree.size())};
    auto it = game->entries.find(device);
    if (it == game->entries.end() || it->second.postedMs < board.periodStart) return r;
    r.rank = 1 + int64_t(placeOf(board.tree, it->second, lowFirst));
    return r;
}

std::vector<Leaderboard::Row> Leaderboard::top(const std::string& gameName, BoardPeriod period, bool lowFirst,
                                               size_t count, int64_t nowMs) {
    std::shared_lock<std::shared_mutex> lock;
    Game* game = currentGame(gameName, nowMs, lock);
    std::vector<Row> rows;
    if (!game) return rows;
    const Tree& tree = game->boards[int(period)].tree;
    if (!lowFirst) {
        for (auto it = tree.begin(); it != tree.end() && rows.size() < count; ++it) rows.push_back(rowOf(**it));
        return rows;
    }
    // Low first: the groups of one score from the lowest up, each in its own order.
    auto end = tree.end();
    while (end != tree.begin() && rows.size() < count) {
        const Entry first = probe((*std::prev(end))->score, true);
        const auto group = tree.lower_bound(&first);
        for (auto it = group; it != end && rows.size() < count; ++it) rows.push_back(rowOf(**it));
        end = group;
    }
    return rows;
}

std::vector<Leaderboard::Row> Leaderboard::ahead(const std::string& gameName, BoardPeriod period,
                                                 const std::string& device, bool lowFirst, size_t count,
                                                 int64_t nowMs, Rank* rankOut) {
    std::shared_lock<std::shared_mutex> lock;
    Game* game = currentGame(gameName, nowMs, lock);
    std::vector<Row> rows;
    if (rankOut) *rankOut = {};
    if (!game) return rows;
    const Board& board = game->boards[int(period)];
    const Tree& tree = board.tree;
    if (rankOut) rankOut->total = int64_t(tree.size());
    auto found = game->entries.find(device);
    if (found == game->entries.end() || found->second.postedMs < board.periodStart) return rows;
    const Entry& self = found->second;
    if (rankOut) rankOut->rank = int64_t(placeOf(tree, self, lowFirst)) + 1;
    auto it = tree.lower_bound(&self);
    if (!lowFirst) {
        while (it != tree.begin() && rows.size() < count) rows.push_back(rowOf(**--it));
    } else {
        // Ahead in low-first order: earlier entries of the same score, then the group of
        // the next lower score from its last entry back, and so on.
        const Entry first = probe(self.score, true);
        auto groupBegin = tree.lower_bound(&first);
        while (rows.size() < count) {
            if (it != groupBegin) {
                rows.push_back(rowOf(**--it));
                continue;
            }
            const Entry past = probe((*it)->score, false);
            const auto lower = tree.lower_bound(&past);  // the first entry of a lower score
            if (lower == tree.end()) break;
            const Entry lowerPast = probe((*lower)->score, false);
            groupBegin = lower;
            it = tree.lower_bound(&lowerPast);
            rows.push_back(rowOf(**--it));
        }
    }
    rows.push_back(rowOf(self));
    return rows;
}

} // namespace quenvar
