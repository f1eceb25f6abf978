// The boards in memory: periods (UTC day, week from Monday), ranks both ways, ties by
// earlier posting, the top of a board and the players just ahead of a device.
#include "Leaderboard.h"

#include "TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace quenvar::test {
namespace {

constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = Leaderboard::kDayMs;

class LeaderboardTest : public ::testing::Test {
protected:
    int64_t seq_ = 0;
    Leaderboard board_;
    void post(const std::string& device, double score, int64_t at) {
        board_.apply(EntryRecord{"quenvar", device, score, at, ++seq_, "n" + device, "c", "k"}, at);
    }
    std::string rank(const std::string& device, BoardPeriod p, int64_t now, bool low = false) {
        auto r = board_.rank("quenvar", p, device, low, now);
        return r.rank ? std::to_string(r.rank) + "/" + std::to_string(r.total) : "-/" + std::to_string(r.total);
    }
    static std::string join(const std::vector<Leaderboard::Row>& rows) {
        std::string out;
        for (auto& r : rows) out += (out.empty() ? "" : ",") + r.name;
        return out;
    }
};

TEST_F(LeaderboardTest, PeriodStartsInUtc) {
    // 2026-03-04 is a Wednesday; its week started on Monday 2026-03-02.
    EXPECT_EQ(Leaderboard::periodStart(BoardPeriod::Daily, kWednesdayNoon), kWednesdayNoon - 12 * kHour);
    EXPECT_EQ(Leaderboard::periodStart(BoardPeriod::Weekly, kWednesdayNoon), kWednesdayNoon - 12 * kHour - 2 * kDay);
    const int64_t monday = kWednesdayNoon - 12 * kHour - 2 * kDay;
    EXPECT_EQ(Leaderboard::periodStart(BoardPeriod::Weekly, monday), monday);
    EXPECT_EQ(Leaderboard::periodStart(BoardPeriod::Weekly, monday - 1), monday - 7 * kDay);
    EXPECT_EQ(Leaderboard::periodStart(BoardPeriod::Daily, monday - 1), monday - kDay);
    EXPECT_EQ(Leaderboard::periodStart(BoardPeriod::All, kWednesdayNoon), 0);
    EXPECT_EQ(Leaderboard::periodStart(BoardPeriod::Weekly, 0), -3 * kDay);  // 1970-01-01 was a Thursday
}

TEST_F(LeaderboardTest, RanksHighOrLowFirstWithTiesByEarlierPosting) {
    const int64_t t = kWednesdayNoon;
    post("a", 100, t);
    post("b", 300, t + 1);
    post("c", 100, t + 2);  // ties with a, posted later
    post("d", 200, t + 3);
    EXPECT_EQ(rank("b", BoardPeriod::All, t + 10), "1/4");
    EXPECT_EQ(rank("d", BoardPeriod::All, t + 10), "2/4");
    EXPECT_EQ(rank("a", BoardPeriod::All, t + 10), "3/4");
    EXPECT_EQ(rank("c", BoardPeriod::All, t + 10), "4/4");
    EXPECT_EQ(rank("a", BoardPeriod::All, t + 10, true), "1/4");
    EXPECT_EQ(rank("c", BoardPeriod::All, t + 10, true), "2/4");
    EXPECT_EQ(rank("b", BoardPeriod::All, t + 10, true), "4/4");
    EXPECT_EQ(rank("nobody", BoardPeriod::All, t + 10), "-/4");
    EXPECT_EQ(join(board_.top("quenvar", BoardPeriod::All, false, 10, t + 10)), "nb,nd,na,nc");
    EXPECT_EQ(join(board_.top("quenvar", BoardPeriod::All, true, 2, t + 10)), "na,nc");
}

TEST_F(LeaderboardTest, LatestValueCountsAndMovesThePosting) {
    const int64_t t = kWednesdayNoon;
    post("a", 500, t);
    post("b", 400, t + 1);
    post("a", 400, t + 2);  // a coin balance can fall; the re-post is later than b's
    EXPECT_EQ(rank("b", BoardPeriod::All, t + 10), "1/2");
    EXPECT_EQ(rank("a", BoardPeriod::All, t + 10), "2/2");
    // An entry older than the one held (a late copy from another server) changes nothing.
    board_.apply(EntryRecord{"quenvar", "a", 9999, t, 1, "na", "c", "k"}, t);
    EXPECT_EQ(rank("a", BoardPeriod::All, t + 10), "2/2");
}

TEST_F(LeaderboardTest, DailyAndWeeklyBoardsStartEmptyAtTheirBoundaries) {
    const int64_t midnight = kWednesdayNoon + 12 * kHour;  // Thursday 00:00 UTC
    post("early", 100, midnight - 1);  // Wednesday 23:59:59.999
    EXPECT_EQ(rank("early", BoardPeriod::Daily, midnight - 1), "1/1");
    post("late", 50, midnight);  // Thursday 00:00:00.000
    EXPECT_EQ(rank("early", BoardPeriod::Daily, midnight), "-/1");
    EXPECT_EQ(rank("late", BoardPeriod::Daily, midnight), "1/1");
    EXPECT_EQ(rank("late", BoardPeriod::Weekly, midnight), "2/2");
    EXPECT_EQ(rank("early", BoardPeriod::Weekly, midnight), "1/2");

    const int64_t nextMonday = midnight + 4 * kDay;
    EXPECT_EQ(rank("late", BoardPeriod::Weekly, nextMonday - 1), "2/2");
    EXPECT_EQ(rank("late", BoardPeriod::Weekly, nextMonday), "-/0");
    EXPECT_EQ(rank("late", BoardPeriod::Daily, nextMonday), "-/0");
    EXPECT_EQ(rank("late", BoardPeriod::All, nextMonday), "2/2");
    post("monday", 10, nextMonday + 5);
    EXPECT_EQ(rank("monday", BoardPeriod::Weekly, nextMonday + 6), "1/1");
    EXPECT_EQ(rank("monday", BoardPeriod::All, nextMonday + 6), "3/3");
}

// The boards against a count made from scratch, over a run of posts whose clock crosses
// midnights and a Monday, moves on by a day and a half at once, posts after midnight
// before anyone reads, and reads with a clock a little behind.
TEST_F(LeaderboardTest, RollOversMatchABoardBuiltFromScratch) {
    std::mt19937 rng(7);
    struct Latest {
        double score;
        int64_t posted, seq;
    };
    std::map<std::string, Latest> latest;
    int64_t now = kWednesdayNoon;
    // Reads at clock at; the boards are those of the periods of periodsAt.
    auto check = [&](int64_t at, int64_t periodsAt) {
        for (BoardPeriod p : {BoardPeriod::Daily, BoardPeriod::Weekly, BoardPeriod::All}) {
            const int64_t start = Leaderboard::periodStart(p, periodsAt);
            size_t total = 0;
            for (const auto& [d, v] : latest) total += v.posted >= start;
            for (const auto& [device, v] : latest) {
                auto r = board_.rank("quenvar", p, device, false, at);
                ASSERT_EQ(r.total, int64_t(total)) << "period " << int(p) << " at " << at;
                if (v.posted < start) {
                    EXPECT_EQ(r.rank, 0) << device;
                    continue;
                }
                int64_t better = 0;
                for (const auto& [other, w] : latest)
                    if (w.posted >= start && (w.score > v.score || (w.score == v.score && (w.posted < v.posted ||
                                                                                       (w.posted == v.posted && w.seq < v.seq)))))
                        ++better;
                EXPECT_EQ(r.rank, better + 1) << device << " period " << int(p) << " at " << at << " periods " << periodsAt;
            }
        }
    };
    const int64_t steps[] = {kHour, 5 * kHour, 7 * kHour, 36 * kHour, 3 * kHour, 30 * kHour, 2 * kDay, kHour};
    for (int64_t step : steps) {
        for (int i = 0; i < 20; ++i) {
            const std::string device = "d" + std::to_string(rng() % 30);
            const double score = double(rng() % 10);  // many ties
            now += int64_t(rng() % 1000);
            post(device, score, now);
            latest[device] = {score, now, seq_};
        }
        check(now, now);
        now += step;  // a post after the step comes before the first read of the new period
        const double score = double(rng() % 10);
        post("late", score, now);
        latest["late"] = {score, now, seq_};
        check(now, now);
        check(now - kHour, now);  // a reader whose clock is behind sees the same boards
    }
}

// Every answer, high or low scores first, against the entries sorted from scratch, with
// many ties in score and in posting time.
TEST_F(LeaderboardTest, BothOrdersMatchASortedCopy) {
    std::mt19937 rng(11);
    struct Latest {
        double score;
        int64_t posted, seq;
    };
    std::map<std::string, Latest> latest;
    for (int i = 0; i < 400; ++i) {
        const std::string device = "d" + std::to_string(rng() % 120);
        const double score = double(rng() % 15);
        const int64_t at = kWednesdayNoon + int64_t(rng() % 50);
        post(device, score, at);
        latest[device] = {score, at, seq_};
    }
    const int64_t now = kWednesdayNoon + 100;
    for (bool low : {false, true}) {
        SCOPED_TRACE(low ? "low first" : "high first");
        std::vector<std::pair<std::string, Latest>> order(latest.begin(), latest.end());
        std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            if (a.second.score != b.second.score) return low ? a.second.score < b.second.score : a.second.score > b.second.score;
            if (a.second.posted != b.second.posted) return a.second.posted < b.second.posted;
            return a.second.seq < b.second.seq;
        });
        std::string top;
        for (size_t i = 0; i < 25; ++i) top += (i ? ",n" : "n") + order[i].first;
        EXPECT_EQ(join(board_.top("quenvar", BoardPeriod::All, low, 25, now)), top);
        for (size_t i = 0; i < order.size(); ++i) {
            const std::string& device = order[i].first;
            EXPECT_EQ(rank(device, BoardPeriod::All, now, low), std::to_string(i + 1) + "/" + std::to_string(order.size()));
            std::string ahead;
            for (size_t k = 1; k <= 7 && k <= i; ++k) ahead += "n" + order[i - k].first + ",";
            Leaderboard::Rank r;
            EXPECT_EQ(join(board_.ahead("quenvar", BoardPeriod::All, device, low, 7, now, &r)), ahead + "n" + device);
            EXPECT_EQ(r.rank, int64_t(i + 1));
        }
    }
}

// Every listed row, both orders, the top and the players ahead, carries the name, city
// and country its device posted last (some re-posts change them, some keep them).
TEST_F(LeaderboardTest, ListedRowsCarryTheirOwnNameCityAndCountry) {
    std::mt19937 rng(3);
    struct Shown {
        std::string city, cont;
        double score;
    };
    std::map<std::string, Shown> byName;
    std::vector<std::string> devices;
    auto postAs = [&](size_t i, int round) {
        char key[40];
        std::snprintf(key, sizeof key, "%016zx%016zx", i * 0x9E3779B97F4A7C15u, i);
        if (devices.size() <= i) devices.emplace_back(key);
        const std::string name = "Player " + std::to_string(i) + (round && i % 2 ? "'" : "");
        const std::string city = "City " + std::to_string((i + size_t(round)) % 23);
        const std::string cont = round ? "K" + std::to_string(i % 7) : "";
        const double score = double(rng() % 200);
        board_.apply(EntryRecord{"quenvar", key, score, kWednesdayNoon + int64_t(rng() % 100), ++seq_, name, city, cont},
                     kWednesdayNoon);
        if (round && i % 2) byName.erase("Player " + std::to_string(i));
        byName[name] = {city, cont, score};
    };
    for (size_t i = 0; i < 3000; ++i) postAs(i, 0);
    for (size_t i = 0; i < 3000; i += 3) postAs(i, 1);
    const int64_t now = kWednesdayNoon + 1000;
    auto expectShown = [&](const std::vector<Leaderboard::Row>& rows, size_t count) {
        ASSERT_EQ(rows.size(), count);
        for (const auto& r : rows) {
            auto it = byName.find(r.name);
            ASSERT_NE(it, byName.end()) << r.name;
            EXPECT_EQ(r.city, it->second.city) << r.name;
            EXPECT_EQ(r.cont, it->second.cont) << r.name;
            EXPECT_EQ(r.score, it->second.score) << r.name;
        }
    };
    for (bool low : {false, true}) {
        expectShown(board_.top("quenvar", BoardPeriod::Daily, low, 100, now), 100);
        for (size_t i = 0; i < devices.size(); i += 301) {
            Leaderboard::Rank r;
            const auto rows = board_.ahead("quenvar", BoardPeriod::Weekly, devices[i], low, 20, now, &r);
            expectShown(rows, size_t(std::min<int64_t>(20, r.rank - 1)) + 1);
            EXPECT_EQ(rows.back().name.rfind("Player " + std::to_string(i), 0), 0u);
        }
    }
}

// The boards built at once from the entries read at start-up (posts meanwhile included)
// answer as boards built post by post do, for every period and order, and both stay
// alike through the posts that follow.
TEST_F(LeaderboardTest, BoardsBuiltAtOnceMatchBoardsBuiltPostByPost) {
    Leaderboard atOnce;
    atOnce.deferBoards();
    std::mt19937 rng(19);
    std::vector<std::string> devices;
    for (int i = 0; i < 150; ++i) devices.push_back("d" + std::to_string(i));
    int64_t at = kWednesdayNoon - 9 * kDay;  // over last week, yesterday and today
    auto postBoth = [&] {
        const std::string& device = devices[rng() % devices.size()];
        const double score = double(rng() % 12);
        at += int64_t(rng() % (kHour / 2));
        const EntryRecord e{"quenvar", device, score, at, ++seq_, "n" + device, "c" + device, "k"};
        board_.apply(e, at);
        atOnce.apply(e, at);
    };
    for (int i = 0; i < 600; ++i) postBoth();
    EXPECT_EQ(atOnce.rank("quenvar", BoardPeriod::All, devices[0], false, at).total, 0);  // not built yet
    atOnce.buildBoards(at);
    auto expectAlike = [&] {
        for (BoardPeriod p : {BoardPeriod::Daily, BoardPeriod::Weekly, BoardPeriod::All})
            for (bool low : {false, true}) {
                SCOPED_TRACE("period " + std::to_string(int(p)) + (low ? " low first" : " high first"));
                EXPECT_EQ(join(atOnce.top("quenvar", p, low, 40, at)), join(board_.top("quenvar", p, low, 40, at)));
                for (const auto& d : devices) {
                    Leaderboard::Rank a, b;
                    EXPECT_EQ(join(atOnce.ahead("quenvar", p, d, low, 5, at, &a)),
                              join(board_.ahead("quenvar", p, d, low, 5, at, &b)));
                    EXPECT_EQ(a.rank, b.rank) << d;
                    EXPECT_EQ(a.total, b.total);
                }
            }
    };
    expectAlike();
    for (int i = 0; i < 200; ++i) postBoth();  // past midnight too
    expectAlike();
}

// Readers on three threads while the clock crosses midnight and another thread posts: no
// read of the new day counts an entry of the old one, and the boards end as a count from
// scratch gives them.
TEST_F(LeaderboardTest, ReadsAcrossMidnightWhilePostsComeIn) {
    const int64_t midnight = kWednesdayNoon + 12 * kHour;
    for (int i = 0; i < 2000; ++i) post("p" + std::to_string(i), double(i % 97), kWednesdayNoon + i);
    std::atomic<int64_t> now{midnight - 10};
    std::atomic<int64_t> postedToday{0};
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0}, reads{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&, r] {
            std::mt19937 rng{uint32_t(r)};
            while (!stop) {
                const int64_t at = now.load();
                const BoardPeriod p = BoardPeriod(rng() % 3);
                const auto rank = board_.rank("quenvar", p, "p" + std::to_string(rng() % 2000), rng() % 2 == 0, at);
                const auto top = board_.top("quenvar", p, false, 5, at);
                const int64_t today = postedToday.load();
                if (rank.rank < 0 || rank.rank > rank.total || top.size() > 5) ++badReads;
                if (at >= midnight && p == BoardPeriod::Daily && rank.total > today) ++badReads;
                ++reads;
            }
        });
    std::thread writer([&] {
        std::mt19937 rng(9);
        std::set<int> devices;
        for (int n = 0; n < 400; ++n) {
            const int64_t at = now.load();
            const int d = int(rng() % 300);
            // Counted before it is posted: a reader's count of today can only be lower.
            if (at >= midnight && devices.insert(d).second) ++postedToday;
            board_.apply(EntryRecord{"quenvar", "p" + std::to_string(d), double(rng() % 97), at, ++seq_, "w", "c", "k"}, at);
            if (n == 100) now = midnight + 5;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    writer.join();
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(board_.rank("quenvar", BoardPeriod::Daily, "none", false, now).total, postedToday.load());
    EXPECT_EQ(board_.rank("quenvar", BoardPeriod::All, "none", false, now).total, 2000);
}

TEST_F(LeaderboardTest, AheadPlayersNearestFirstThenTheDevice) {
    const int64_t t = kWednesdayNoon;
    for (int i = 1; i <= 30; ++i) post("p" + std::to_string(i), 1000 - i, t + i);  // p1 best
    auto ahead = [&](const std::string& d, size_t n) {
        Leaderboard::Rank r;
        auto rows = board_.ahead("quenvar", BoardPeriod::All, d, false, n, t + 100, &r);
        return std::to_string(r.rank) + ":" + join(rows);
    };
    EXPECT_EQ(ahead("p1", 10), "1:np1");
    EXPECT_EQ(ahead("p2", 10), "2:np1,np2");
    EXPECT_EQ(ahead("p15", 3), "15:np14,np13,np12,np15");
    EXPECT_EQ(ahead("p30", 100), "30:" + [] {
        std::string s;
        for (int i = 29; i >= 1; --i) s += "np" + std::to_string(i) + ",";
        return s + "np30";
    }());
    EXPECT_EQ(ahead("absent", 10), "0:");
}

} // namespace
} // namespace quenvar::test
