// In-memory boards.
#include "Leaderboard.h"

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
    board.high.insert({keyOf(e), &e});
    board.low.insert({keyOf(e), &e});
}

void Leaderboard::erase(Board& board, const Entry& e) {
    board.high.erase(keyOf(e));
    board.low.erase(keyOf(e));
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
    board.high.swap(next.high);
    board.low.swap(next.low);
    // The ended period's trees (every entry of a busy day) are freed later, unlocked.
    retired.push_back(std::make_unique<Board>());
    retired.back()->high.swap(next.high);
    retired.back()->low.swap(next.low);
    std::vector<const Entry*> older;
    if (start > next.periodStart)
        for (const auto& [key, e] : board.high)
            if (e->postedMs < start) older.push_back(e);
    for (const Entry* e : older) erase(board, *e);
    board.periodStart = start;
    next.periodStart = start + periodLength(BoardPeriod(p));
    for (const auto& [key, e] : board.high) insert(next, *e);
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
    e = Entry{record.score, record.postedMs, record.seq, record.name, record.city, record.cont};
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
    Rank r{0, int64_t(board.high.size())};
    auto it = game->entries.find(device);
    if (it == game->entries.end() || it->second.postedMs < board.periodStart) return r;
    const Key key = keyOf(it->second);
    r.rank = 1 + int64_t(lowFirst ? board.low.order_of_key(key) : board.high.order_of_key(key));
    return r;
}

std::vector<Leaderboard::Row> Leaderboard::top(const std::string& gameName, BoardPeriod period, bool lowFirst,
                                               size_t count, int64_t nowMs) {
    std::shared_lock<std::shared_mutex> lock;
    Game* game = currentGame(gameName, nowMs, lock);
    std::vector<Row> rows;
    if (!game) return rows;
    const Board& board = game->boards[int(period)];
    auto take = [&](const auto& tree) {
        for (auto it = tree.begin(); it != tree.end() && rows.size() < count; ++it) rows.push_back(rowOf(*it->second));
    };
    if (lowFirst) take(board.low);
    else take(board.high);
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
    if (rankOut) rankOut->total = int64_t(board.high.size());
    auto it = game->entries.find(device);
    if (it == game->entries.end() || it->second.postedMs < board.periodStart) return rows;
    const Key key = keyOf(it->second);
    auto collect = [&](const auto& tree) {
        const size_t at = tree.order_of_key(key);
        if (rankOut) rankOut->rank = int64_t(at) + 1;
        for (size_t i = at; i > 0 && rows.size() < count; --i) rows.push_back(rowOf(*tree.find_by_order(i - 1)->second));
        rows.push_back(rowOf(it->second));
    };
    if (lowFirst) collect(board.low);
    else collect(board.high);
    return rows;
}

} // namespace quenvar
