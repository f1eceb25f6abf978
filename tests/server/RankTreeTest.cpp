// The boards' order-statistic tree against a sorted copy: inserts and removals in a
// random order over more members than one block of nodes holds, ties in the score that
// the comparison breaks, removed members' nodes used again.
#include "RankTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace quenvar::test {
namespace {

TEST(RankTreeTest, MatchesASortedCopyThroughInsertsAndRemovals) {
    std::mt19937 rng(5);
    std::vector<int> score(60'000);
    for (int& s : score) s = int(rng() % 500);  // many ties
    // High scores first, ties by number: every two members compare one way.
    const auto before = [&](RankTree::Id a, RankTree::Id b) {
        return score[a] != score[b] ? score[a] > score[b] : a < b;
    };
    RankTree tree;
    std::set<RankTree::Id, decltype(before)> copy(before);
    auto check = [&](const RankTree& tree) {
        ASSERT_EQ(tree.size(), copy.size());
        std::vector<RankTree::Id> inOrder;
        tree.forEach([&](RankTree::Id id) { inOrder.push_back(id); });
        ASSERT_TRUE(std::equal(inOrder.begin(), inOrder.end(), copy.begin(), copy.end()));
        size_t k = 0;
        for (auto it = copy.begin(); it != copy.end(); ++it, ++k)
            if (k % 97 == 0) {
                ASSERT_EQ(tree.at(k), *it) << k;
            }
        for (int threshold : {-1, 0, 17, 250, 499, 500}) {
            const size_t above = size_t(std::count_if(copy.begin(), copy.end(), [&](RankTree::Id m) { return score[m] > threshold; }));
            EXPECT_EQ(tree.countAhead([&](RankTree::Id m) { return score[m] > threshold; }), above) << threshold;
        }
    };
    std::vector<RankTree::Id> order(score.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = RankTree::Id(i);
    std::shuffle(order.begin(), order.end(), rng);
    for (RankTree::Id id : order) {
        tree.insert(id, before);
        copy.insert(id);
    }
    check(tree);
    // Remove two thirds, then put half of those back: the freed nodes are used again.
    std::shuffle(order.begin(), order.end(), rng);
    const size_t removed = order.size() * 2 / 3;
    for (size_t i = 0; i < removed; ++i) {
        tree.erase(order[i], before);
        copy.erase(order[i]);
    }
    check(tree);
    for (size_t i = 0; i < removed / 2; ++i) {
        tree.insert(order[i], before);
        copy.insert(order[i]);
    }
    check(tree);
    EXPECT_THROW(tree.at(tree.size()), std::out_of_range);

    // Built at once from the sorted members: the same answers, and it takes changes alike.
    RankTree built;
    built.assignSorted(std::vector<RankTree::Id>(copy.begin(), copy.end()));
    check(built);
    for (size_t i = removed / 2; i < removed; ++i) {
        built.insert(order[i], before);
        copy.insert(order[i]);
    }
    for (size_t i = removed; i < removed + 5'000; ++i) {
        built.erase(order[i], before);
        copy.erase(order[i]);
    }
    check(built);

    RankTree other;
    other.swap(built);
    EXPECT_EQ(built.size(), 0u);
    check(other);
    other.assignSorted({});
    EXPECT_EQ(other.size(), 0u);
}

} // namespace
} // namespace quenvar::test
