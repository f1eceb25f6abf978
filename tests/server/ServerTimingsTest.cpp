// Answer times measured inside the server: the histogram's buckets and percentiles, the
// request kinds, and the lines a server with QUENVAR_TIMINGS logs.
#include "LatencyHistogram.h"
#include "RouteTimings.h"
#include "ServerLog.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <mutex>

namespace quenvar::test {
namespace {

TEST(ServerTimingsTest, BucketsHoldTheirValuesWithinAnEighth) {
    // Small values and both sides of 8 and 16 are included, where a change of bucket width would
    // show an off-by-one.
    for (int64_t v : {int64_t(0), int64_t(1), int64_t(7), int64_t(8), int64_t(15), int64_t(16), int64_t(1000),
                      int64_t(80'000), int64_t(123'456'789), int64_t(60'000'000'000)}) {
        const size_t b = LatencyHistogram::bucketOf(v);
        const int64_t upper = LatencyHistogram::upperEdge(b);
        // The upper edge is exclusive. For 1000 it must lie above 1000 and be at most 1000 * 1.125
        // + 1 = 1126; values under 8 are held to the bound for 8, which is 10.
        EXPECT_GT(upper, v) << v;
        EXPECT_LE(double(upper), double(std::max<int64_t>(v, 8)) * 1.125 + 1) << v;
        if (b > 0) {
            // The bucket below must end at or before the value, so no lower bucket could hold it
            // too.
            EXPECT_LE(LatencyHistogram::upperEdge(b - 1), std::max<int64_t>(v, 1)) << v;
        }
    }
}

TEST(ServerTimingsTest, PercentilesOfAKnownSpread) {
    LatencyHistogram h;
    // 1 ms to 1000 ms, one each: p50 near 500 ms, p99 near 990 ms, never below.
    for (int ms = 1; ms <= 1000; ++ms) h.record(int64_t(ms) * 1'000'000);
    const auto s = h.summary();
    EXPECT_EQ(s.count, 1000u);
    // The 500th of the 1000 values is 500 ms. A percentile may be rounded up within its bucket,
    // but by no more than an eighth, to 562.5 ms.
    EXPECT_GE(s.p50Ms, 500.0);
    EXPECT_LE(s.p50Ms, 500.0 * 1.125);
    EXPECT_GE(s.p99Ms, 990.0);
    EXPECT_LE(s.p99Ms, 1000.0);  // never beyond the largest seen
    EXPECT_DOUBLE_EQ(s.maxMs, 1000.0);
    h.reset();
    EXPECT_EQ(h.summary().count, 0u);
}

TEST(ServerTimingsTest, RequestKindsFromThePath) {
    const struct {
        const char* path;
        const char* route;
    } cases[] = {
        {"/Score.svc/Rest/myrank", "myrank"},      {"/Score.svc/Rest/backup", "backup"},
        {"/users.svc/Rest/valid1", "valid1"},      {"/users.svc/Rest/myrank", "other"},
        {"/Score.svc/Rest/myrankx", "other"},      {"/health", "other"},
        {"/Score.svc/Rest/", "other"},             {"/Score.svc/Rest/updateprofile1", "other"},
        {"/users.svc/Rest/updateprofile1", "updateprofile1"},
    };
    for (const auto& c : cases) {
        // routeOf gives an index into kRoutes. The service and the whole last segment must both
        // match: myrank under users.svc and myrankx both count as other.
        const size_t r = RouteTimings::routeOf(c.path);
        EXPECT_STREQ(RouteTimings::kRoutes[r], c.route) << c.path;
    }
}

TEST(ServerTimingsTest, AServerWithTimingsLogsEachKindItAnswered) {
    TempDir dir;
    auto clock = std::make_shared<ManualClock>(kWednesdayNoon);
    std::mutex m;
    std::vector<std::string> lines;
    size_t afterFirst = 0, afterSecond = 0;
    // The sink refers to the local mutex and vector, so the previous one has to be back in place
    // before they go out of scope.
    auto previous = ServerLog::setSink([&](const std::string& l) {
        std::lock_guard lock(m);
        lines.push_back(l);
    });
    {
        // The server lives only in this block, so it is gone before the sink is restored and
        // before lines is read without the lock.
        TestServer ts(freshDatabase("sqlite", dir.path()), dir.path(), clock, 0, [](ServerConfig& c) { c.timings = true; });
        const std::string device = member(ts.post("/Score.svc/Rest/devid", R"({"game":"quenvar"})"), "devid");
        ASSERT_FALSE(device.empty());
        for (int i = 0; i < 3; ++i)
            ts.post("/Score.svc/Rest/backup", R"({"game":"quenvar","did":")" + device +
                                                   R"(","name":"A","city":"B","cont":"C","data":"","scr":)" +
                                                   std::to_string(10 + i) + "}");
        for (int i = 0; i < 5; ++i)
            ts.post("/Score.svc/Rest/myrank",
                    R"({"game":"quenvar","devID":")" + device + R"(","asc":0,"ahead":0,"report":"all"})");
        ts.server().logTimings();
        {
            // The lock is held just for the count and released before the next logTimings, because
            // the sink takes the same mutex and would block on it.
            std::lock_guard lock(m);
            afterFirst = lines.size();
        }
        ts.server().logTimings();  // counted afresh: nothing to log
        // Declared after the server, this lock is released before the server is destroyed, so
        // lines logged during shutdown can still get through the sink. They come after the count
        // and don't affect it.
        std::lock_guard lock(m);
        afterSecond = lines.size();
    }
    ServerLog::setSink(previous);
    std::vector<std::string> timings;
    // Keeps only the text after the marker, which is 9 characters long with its spaces, so
    // whatever stands before it in a line doesn't matter.
    for (const auto& l : lines)
        if (l.find(" timings ") != std::string::npos) timings.push_back(l.substr(l.find(" timings ") + 9));
    // Counts the lines that begin with the given text; rfind from position 0 can match only at the
    // start. Expecting exactly 1 also catches a kind logged twice.
    auto has = [&](const std::string& start) {
        return std::count_if(timings.begin(), timings.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(has("devid: 1 requests, p50 "), 1);
    EXPECT_EQ(has("backup: 3 requests, p50 "), 1);
    EXPECT_EQ(has("myrank: 5 requests, p50 "), 1);
    EXPECT_EQ(has("wait for a worker: "), 1);
    // A device key and three backups, each its own commit here (one client at a time).
    EXPECT_EQ(has("commits: 4 commits, p50 "), 1);
    EXPECT_EQ(afterSecond, afterFirst);
}

} // namespace
} // namespace quenvar::test
