// Reference counting, the autorelease pool, the owning pointer and the reference-counted
// containers: objects die exactly when their last reference goes (the sanitizer build checks
// there is no leak and no use after free).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Text.h"
#include "tests/common/FrameStepper.h"

namespace {

using namespace eng;

// Counts its own destruction so tests can see exactly when it dies.
class Probe : public Ref {
public:
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

private:
    int* deaths_;
};

// An object whose destructor auto-releases another: the pool must keep it for the next drain.
class Chained : public Ref {
public:
    Chained(int* deaths, Ref* next) : deaths_(deaths), next_(next) {}
    ~Chained() override {
        ++*deaths_;
        next_->autorelease();
    }

private:
    int* deaths_;
    Ref* next_;
};

TEST(BaseRef, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    AutoreleasePool& pool = AutoreleasePool::current();
    pool.drain();
    auto* kept = makeAutoreleased<Probe>(&deaths);
    auto* dropped = makeAutoreleased<Probe>(&deaths);
    EXPECT_TRUE(pool.contains(kept));
    kept->retain();
    EXPECT_EQ(kept->referenceCount(), 2u);
    pool.drain();
    EXPECT_EQ(deaths, 1);  // `dropped` only
    EXPECT_FALSE(pool.contains(dropped));
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(BaseRef, ObjectsAutoreleasedWhileDrainingWaitForTheNextDrain) {
    int deaths = 0;
    AutoreleasePool& pool = AutoreleasePool::current();
    pool.drain();
    auto* tail = new Probe(&deaths);  // owned by `head` until head dies
    makeAutoreleased<Chained>(&deaths, tail);
    pool.drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(pool.contains(tail));
    pool.drain();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(BaseRef, RefPtrHoldsOneReferenceThroughCopiesMovesAndReset) {
    int deaths = 0;
    auto* raw = new Probe(&deaths);
    {
        RefPtr<Probe> a(raw);
        raw->release();  // the creator's reference: now only `a` owns it
        RefPtr<Probe> b = a;
        EXPECT_EQ(raw->referenceCount(), 2u);
        RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move): a moved-from pointer is empty
        EXPECT_EQ(raw->referenceCount(), 2u);
        c.reset();
        EXPECT_EQ(raw->referenceCount(), 1u);
        RefPtr<Probe>& same = a;
        a = same;  // self-assignment keeps it alive
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(BaseContainers, ArrayRetainsEntriesAndReleasesOnRemovalAndDeath) {
    int deaths = 0;
    AutoreleasePool::current().drain();
    RefPtr<Array> list(Array::create());
    auto* a = makeAutoreleased<Probe>(&deaths);
    auto* b = makeAutoreleased<Probe>(&deaths);
    auto* c = makeAutoreleased<Probe>(&deaths);
    list->add(a);
    list->add(c);
    list->insert(1, b);
    AutoreleasePool::current().drain();  // only the list owns them now
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(list->count(), 3u);
    EXPECT_EQ(list->at(1), b);
    EXPECT_EQ(list->indexOf(c), 2);
    list->exchange(0, 2);
    EXPECT_EQ(list->at<Probe>(0), c);
    list->remove(b);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(list->indexOf(b), -1);
    list->removeAt(7);  // out of range: nothing
    EXPECT_EQ(list->count(), 2u);
    list.reset();
    EXPECT_EQ(deaths, 3);
}

TEST(BaseContainers, DictionaryReplacesAndKeepsInsertionOrder) {
    int deaths = 0;
    AutoreleasePool::current().drain();
    RefPtr<Dictionary> d(Dictionary::create());
    auto* one = makeAutoreleased<Probe>(&deaths);
    auto* two = makeAutoreleased<Probe>(&deaths);
    d->set("b", one);
    d->set("a", two);
    d->set("b", one);  // same value again: must not die on the way
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(d->keys(), (std::vector<std::string>{"b", "a"}));
    d->set("b", two);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(d->get<Probe>("b"), two);
    EXPECT_EQ(d->get("missing"), nullptr);
    d->remove("a");
    EXPECT_EQ(d->count(), 1u);
    EXPECT_EQ(deaths, 1);  // still held under "b"
    d.reset();
    EXPECT_EQ(deaths, 2);
}

TEST(BaseText, FormatsAndReadsNumbers) {
    AutoreleasePool::current().drain();
    EXPECT_EQ(Text::create("%d", 11)->str(), "11");
    EXPECT_EQ(Text::create("%s-%05.1f", "x", 2.25)->str(), "x-002.2");
    EXPECT_EQ(Text::create("%s", "")->str(), "");
    EXPECT_EQ(Text::createWithString("42 coins")->intValue(), 42);
    EXPECT_EQ(Text::createWithString("coins")->intValue(), 0);
    EXPECT_DOUBLE_EQ(Text::createWithString("-1.5e3")->doubleValue(), -1500.0);
    std::string longText(5000, 'q');
    EXPECT_EQ(Text::create("%s", longText.c_str())->str().size(), 5000u);
    AutoreleasePool::current().drain();
}

TEST(BaseText, DecodesUtf8AndCountsCodePoints) {
    std::string s = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb0";  // a, é, €, slot-machine emoji
    size_t pos = 0;
    std::vector<uint32_t> cps;
    while (pos < s.size()) cps.push_back(utf8Next(s, pos));
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xe9, 0x20ac, 0x1f3b0}));
    EXPECT_EQ(utf8Length(s), 4u);
    std::string broken = "\xe2\x82";  // truncated sequence
    pos = 0;
    EXPECT_EQ(utf8Next(broken, pos), 0xfffdu);
    EXPECT_EQ(pos, 1u);
}

TEST(BaseLog, LinesReachTheInstalledSinkFormatted) {
    quenvar::test::CapturingLogSink sink;
    log("checkAdAvailable count %d ret %d", 3, 1);
    logPriority(3, "JavaInvoke", "call %s", "getFileDir");
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0], "checkAdAvailable count 3 ret 1");
    EXPECT_EQ(sink.lines[1], "JavaInvoke: call getFileDir");
    EXPECT_EQ(&logSink(), &sink);
}

}  // namespace
