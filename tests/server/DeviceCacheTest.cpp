// The device keys a server knows: the keys read at start-up in key order, a key among
// them out of order, keys added later, each answering for its own game only.
#include "DeviceCache.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quenvar::test {
namespace {

std::string key(unsigned i) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016x%016x", i, i * 2654435761u);
    return buf;
}

TEST(DeviceCacheTest, KeysReadInOrderAndAddedLaterAnswerForTheirGame) {
    DeviceCache cache;
    std::vector<std::pair<std::string, std::string>> step;
    for (unsigned i = 10; i < 3000; i += 2) step.emplace_back(key(i), i % 3 ? "quenvar" : "other");
    cache.addInOrder(step);
    // The next step holds one key that sorts before those already read, and one that is
    // not a hex key at all (kept out: the database answers for it).
    cache.addInOrder({{key(3001), "quenvar"}, {key(4), "other"}, {"not-a-key", "quenvar"}, {key(3003), "other"}});
    cache.inOrderDone();
    cache.add(key(5), "quenvar");
    EXPECT_EQ(cache.size(), step.size() + 4);
    for (unsigned i = 10; i < 3000; i += 2) {
        const bool ours = i % 3 != 0;
        ASSERT_EQ(cache.isOf(key(i), "quenvar"), std::optional<bool>(ours)) << i;
        ASSERT_EQ(cache.isOf(key(i), "other"), std::optional<bool>(!ours)) << i;
        ASSERT_EQ(cache.isOf(key(i + 1), "quenvar"), std::nullopt) << i + 1;
    }
    EXPECT_EQ(cache.isOf(key(3001), "quenvar"), std::optional<bool>(true));
    EXPECT_EQ(cache.isOf(key(3003), "quenvar"), std::optional<bool>(false));
    EXPECT_EQ(cache.isOf(key(4), "other"), std::optional<bool>(true));
    EXPECT_EQ(cache.isOf(key(5), "quenvar"), std::optional<bool>(true));
    EXPECT_EQ(cache.isOf(key(0), "quenvar"), std::nullopt);
    EXPECT_EQ(cache.isOf(key(9999), "quenvar"), std::nullopt);
    EXPECT_EQ(cache.isOf("not-a-key", "quenvar"), std::nullopt);
}

} // namespace
} // namespace quenvar::test
