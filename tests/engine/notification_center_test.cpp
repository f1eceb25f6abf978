// Notification centre: (target, name) identity, and what a post does when its observers
// change while it runs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Text.h"
#include "engine/runtime/NotificationCenter.h"

namespace {

using eng::NotificationCenter;
using eng::Ref;

// Each test gets its own centre and an empty call log. The ints a, b and c lend only their
// addresses, as three distinct observer targets; their values are never read.
struct Fixture : ::testing::Test {
    NotificationCenter center;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    NotificationCenter::Handler record(const std::string& who) {
        return [this, who](Ref*) { calls.push_back(who); };
    }
};

using Notifications = Fixture;

TEST_F(Notifications, RegisteringTheSamePairAgainAddsNothing) {
    center.addObserver(&a, "spin", record("a"));
    // The pair is already taken, so this handler is dropped and the first stays: the post logs
    // "a", not "a again". "stop" is a different name, so the count for "spin" is 2, from a and b.
    center.addObserver(&a, "spin", record("a again"));
    center.addObserver(&a, "stop", record("a stop"));
    center.addObserver(&b, "spin", record("b"));
    EXPECT_EQ(center.observerCount("spin"), 2u);
    center.post("spin");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Notifications, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
    center.addObserver(&a, "n", [this](Ref*) {
        calls.push_back("a");
        center.removeObserver(&b, "n");
        // Here an observer removes itself while its own handler is running. The first post logs a
        // and c, since b went before its turn; the second finds only c.
        center.removeObserver(&a, "n");
    });
    center.addObserver(&b, "n", record("b"));
    center.addObserver(&c, "n", record("c"));
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "c"}));
    EXPECT_EQ(center.observerCount("n"), 1u);
}

TEST_F(Notifications, AnObserverAddedDuringAPostWaitsForTheNextPost) {
    center.addObserver(&a, "n", [this](Ref*) {
        calls.push_back("a");
        // The second post runs this line again, but the pair exists by then, so b is logged once
        // there and not twice.
        center.addObserver(&b, "n", record("b"));
    });
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

// Removing and re-adding the same pair inside a post: the new registration is a new observer.
TEST_F(Notifications, ReRegisteringDuringAPostIsNotCalledForThatPost) {
    bool first = true;
    center.addObserver(&a, "n", [this, &first](Ref*) {
        calls.push_back("a");
        // Only the first call goes on to swap b. Without this guard the second post would replace
        // b again before its turn, and "b new" would never be logged.
        if (!std::exchange(first, false)) return;
        center.removeObserver(&b, "n");
        center.addObserver(&b, "n", record("b new"));
    });
    center.addObserver(&b, "n", record("b old"));
    center.post("n");
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b new"}));
}

TEST_F(Notifications, PayloadListenerNestedPostsAndRemoveAll) {
    std::vector<std::string> traced;
    center.setPostListener([&](const std::string& name, Ref* p) {
        traced.push_back(name + (p ? " " + static_cast<eng::Text*>(p)->str() : ""));
    });
    center.addObserver(&a, "outer", [this](Ref* p) {
        calls.push_back("outer " + static_cast<eng::Text*>(p)->str());
        // The nested post runs to its end inside this handler, so both inner observers are logged
        // before post("outer") returns.
        center.post("inner");
    });
    center.addObserver(&a, "inner", record("inner a"));
    center.addObserver(&b, "inner", record("inner b"));
    eng::RefPtr<eng::Text> payload(eng::Text::createWithString("42"));
    center.post("outer", payload.get());
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 42", "inner a", "inner b"}));
    EXPECT_EQ(traced, (std::vector<std::string>{"outer 42", "inner"}));
    EXPECT_EQ(payload->referenceCount(), 2u);  // ours and the pool's: the post kept none

    // Drops the target under every name at once: "outer" has no observer left, and "inner" keeps
    // only b.
    center.removeAllObservers(&a);
    calls.clear();
    center.post("inner");
    center.post("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"inner b"}));
}

}  // namespace
