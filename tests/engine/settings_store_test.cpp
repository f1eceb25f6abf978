// Settings store: defaults and types, exact round trips through the file, batched writes, writes
// made while no frame runs, a crash between writing the new file and replacing the old one, and
// corrupt files.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/runtime/Director.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include "tests/common/FrameStepper.h"
#include "tests/common/TempFolder.h"

namespace {

using eng::SettingsStore;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = quenvar::test::makeTempFolder("quenvar-settings-");
        ASSERT_FALSE(dir.empty());
        path = dir + "/settings.txt";
    }
    void TearDown() override {
        store.close();
        eng::storage::setBeforeRenameHook(nullptr);
        for (const char* suffix : {"", ".tmp", ".corrupt"}) ::unlink((path + suffix).c_str());
        ::rmdir(dir.c_str());
    }
    void reopen() {
        store.close();
        ASSERT_TRUE(store.open(path));
    }
    SettingsStore store;
    std::string dir, path;
};

TEST_F(SettingsFile, MissingKeysAndOtherTypesReadAsTheDefault) {
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("level", 1), 1);
    EXPECT_EQ(store.getDouble("score", 500.0), 500.0);
    EXPECT_TRUE(store.getBool("sound", true));
    EXPECT_EQ(store.getString("pid", "none"), "none");
    store.setDouble("score", 0.5);
    store.setInt("level", 3);
    EXPECT_EQ(store.getInt("score", -1), -1);
    EXPECT_EQ(store.getFloat("score", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("level", "x"), "x");
    EXPECT_FALSE(store.getBool("level", false));
    EXPECT_EQ(store.getInt("level"), 3);
    EXPECT_TRUE(store.has("level"));
    store.remove("level");
    EXPECT_FALSE(store.has("level"));
}

TEST_F(SettingsFile, EveryTypeReadsBackExactlyAfterReopening) {
    ASSERT_TRUE(store.open(path));
    const float floats[] = {0.1f, 1.0f / 3.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max()};
    const double doubles[] = {0.1, 1.0 / 3.0, 123456789.123456789, -1e-300, std::numeric_limits<double>::max()};
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::string strings[] = {"", "plain", "tab\there", "two\nlines\r\n", "back\\slash\\t", "ünï ✓",
                                   std::string("nul\0inside", 10)};
    for (size_t i = 0; i < std::size(floats); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(doubles); ++i) store.setDouble("d" + std::to_string(i), doubles[i]);
    for (size_t i = 0; i < std::size(ints); ++i) store.setInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) store.setString("s" + std::to_string(i), strings[i]);
    store.setBool("yes", true);
    store.setBool("no", false);
    store.setString("key\twith\ttabs", "v");
    ASSERT_TRUE(store.flush());
    reopen();
    for (size_t i = 0; i < std::size(floats); ++i) {
        float got = store.getFloat("f" + std::to_string(i), 42.0f);
        // Bit for bit (signed zeros, NaN payloads): NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << "float " << i << " read " << got;
    }
    for (size_t i = 0; i < std::size(doubles); ++i) {
        double got = store.getDouble("d" + std::to_string(i), 42.0);
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit, as above
        EXPECT_EQ(std::memcmp(&got, &doubles[i], sizeof got), 0) << "double " << i << " read " << got;
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store.getInt("i" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(store.getString("s" + std::to_string(i), "?"), strings[i]);
    EXPECT_TRUE(store.getBool("yes", false));
    EXPECT_FALSE(store.getBool("no", true));
    EXPECT_EQ(store.getString("key\twith\ttabs"), "v");
}

int gRenames = 0;
void countRename(const std::string&) { ++gRenames; }

TEST_F(SettingsFile, WritesWaitForTheFlushAndUnchangedValuesCostNoWrite) {
    ASSERT_TRUE(store.open(path));
    gRenames = 0;
    eng::storage::setBeforeRenameHook(countRename);
    store.setInt("level", 2);
    store.setDouble("score", 900);
    store.setString("pid", "p-1");
    EXPECT_TRUE(store.hasPendingWrites());
    EXPECT_FALSE(exists(path));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(gRenames, 1);
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_TRUE(store.flush());
    store.setInt("level", 2);  // same value again
    EXPECT_FALSE(store.hasPendingWrites());
    store.setInt("level", 3);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(gRenames, 2);
    EXPECT_FALSE(exists(path + ".tmp"));
    reopen();
    EXPECT_EQ(store.getInt("level"), 3);
    EXPECT_EQ(store.getString("pid"), "p-1");
}

// The store's writes wait for the end of a frame; with the loop stopped (the app in the
// background, where host callbacks still arrive) or ended, no frame comes, so they go at once:
// each write, or a batch of writes together when the batch ends.
TEST_F(SettingsFile, WritesWhileNoFrameRunsReachTheDiskAtOnce) {
    quenvar::test::FrameStepper step;
    SettingsStore& shared = SettingsStore::shared();
    ASSERT_TRUE(shared.open(path));
    auto onDisk = [&](const std::string& key) {
        SettingsStore reader;
        reader.open(path);
        return reader.getString(key, "<absent>");
    };
    eng::Director& director = eng::Director::shared();
    gRenames = 0;
    eng::storage::setBeforeRenameHook(countRename);

    shared.setString("pid", "p-1");  // the loop runs: the frame's end writes it
    EXPECT_EQ(onDisk("pid"), "<absent>");
    director.stopFrameLoop();  // going to the background: what waits goes now
    EXPECT_EQ(onDisk("pid"), "p-1");
    EXPECT_EQ(gRenames, 1);

    shared.setString("pid", "p-2");  // a background callback
    EXPECT_EQ(onDisk("pid"), "p-2");
    shared.remove("pid");
    EXPECT_EQ(onDisk("pid"), "<absent>");
    EXPECT_EQ(gRenames, 3);
    {
        SettingsStore::Batch save;  // a whole save: one write at its end
        SettingsStore::Batch nested;
        shared.setString("uid", "ann");
        shared.setString("pid", "p-3");
        EXPECT_EQ(onDisk("pid"), "<absent>");
    }
    EXPECT_EQ(onDisk("uid"), "ann");
    EXPECT_EQ(onDisk("pid"), "p-3");
    EXPECT_EQ(gRenames, 4);

    director.startFrameLoop();  // back in front: batched per frame again
    shared.setString("pid", "p-4");
    EXPECT_EQ(onDisk("pid"), "p-3");
    step.frames(1);
    EXPECT_EQ(onDisk("pid"), "p-4");

    director.end();  // the app ends: no more frames
    step.frames(1);
    shared.setString("pid", "p-5");
    EXPECT_EQ(onDisk("pid"), "p-5");
    shared.close();
}

TEST_F(SettingsFile, TheWriteListenerHearsEverySet) {
    ASSERT_TRUE(store.open(path));
    std::vector<std::string> heard;
    store.setWriteListener([&](const std::string& key, const SettingsStore::Value& v) {
        heard.push_back(key + "=" + (std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v)) : "?"));
    });
    store.setInt("bet", 2);
    store.setInt("bet", 2);
    store.setBool("music", false);
    EXPECT_EQ(heard, (std::vector<std::string>{"bet=2", "bet=2", "music=?"}));
}

// A disk that syncs slowly: the write waits in the hook (before its rename) until the test lets
// it go, or for at most 5 s.
struct SlowDisk {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int held = 0;     // writes waiting in the hook now
    int renames = 0;  // writes that went past it
};
SlowDisk* gDisk = nullptr;
void holdTheWrite(const std::string&) {
    std::unique_lock<std::mutex> lock(gDisk->mutex);
    ++gDisk->held;
    gDisk->changed.notify_all();
    gDisk->changed.wait_for(lock, std::chrono::seconds(5), [] { return gDisk->released; });
    --gDisk->held;
    ++gDisk->renames;
}

// With write-behind on (the desktop game), a frame hands its writes to the worker and ends while
// the disk still syncs; newer frames' states replace the one waiting, so only the newest is
// written next; a plain flush (going to the background, ending) waits until it is on disk.
TEST_F(SettingsFile, FramesWriteBehindWithoutWaitingForTheDiskAndTheNewestStateWins) {
    quenvar::test::FrameStepper step;
    SettingsStore& shared = SettingsStore::shared();
    ASSERT_TRUE(shared.open(path));
    shared.setWriteBehind(true);
    SlowDisk disk;
    gDisk = &disk;
    eng::storage::setBeforeRenameHook(holdTheWrite);
    // Read as text: opening a second store would remove the temporary file being written.
    auto onDisk = [&](const std::string& key) {
        const std::string text = readText(path), field = key + "\td\t";
        const size_t at = text.find(field);
        return at == std::string::npos ? -1.0 : std::stod(text.substr(at + field.size()));
    };

    shared.setDouble("score", 100);
    step.frames(1);
    {
        std::unique_lock<std::mutex> lock(disk.mutex);
        ASSERT_TRUE(disk.changed.wait_for(lock, std::chrono::seconds(5), [&] { return disk.held == 1; }));
    }
    // The frame is over and the write still waits for the disk.
    EXPECT_FALSE(shared.hasPendingWrites());
    EXPECT_EQ(onDisk("score"), -1);
    shared.setDouble("score", 200);
    step.frames(1);
    shared.setDouble("score", 300);
    step.frames(1);
    {
        std::lock_guard<std::mutex> lock(disk.mutex);
        EXPECT_EQ(disk.held, 1);
        EXPECT_EQ(disk.renames, 0);
        disk.released = true;
    }
    disk.changed.notify_all();
    EXPECT_TRUE(shared.flush());
    EXPECT_EQ(disk.renames, 2);  // the first state, then the newest; 200 was never written
    EXPECT_EQ(onDisk("score"), 300);

    shared.setDouble("score", 400);
    eng::Director::shared().stopFrameLoop();  // write-through: at once, on this thread
    EXPECT_EQ(onDisk("score"), 400);
    EXPECT_EQ(disk.renames, 3);
    shared.close();
    eng::storage::setBeforeRenameHook(nullptr);
    gDisk = nullptr;
}

// A write that fails behind the frames (its folder went) is made again by a later frame, with
// the state of that frame, even when nothing changed since.
TEST_F(SettingsFile, AWriteThatFailedBehindTheFramesIsMadeAgain) {
    quenvar::test::FrameStepper step;
    quenvar::test::CapturingLogSink logged;
    SettingsStore& shared = SettingsStore::shared();
    ASSERT_TRUE(shared.open(path));
    shared.setWriteBehind(true);
    ASSERT_EQ(::rmdir(dir.c_str()), 0);
    shared.setInt("level", 7);
    step.frames(1);
    shared.flush();  // waits for the failed write, which leaves the change pending
    EXPECT_TRUE(shared.hasPendingWrites());
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(logged.contains("cannot create"));
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    step.frames(1);
    shared.setWriteBehind(false);  // waits for the disk
    SettingsStore reader;
    reader.open(path);
    EXPECT_EQ(reader.getInt("level"), 7);
    shared.close();
}

void killHere(const std::string&) { ::raise(SIGKILL); }

// A child writes and flushes, then dies (SIGKILL) after writing the next temporary file but
// before renaming it: the parent finds the earlier complete file.
TEST_F(SettingsFile, AKillBeforeTheRenameLeavesTheOldCompleteFile) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore s;
        if (!s.open(path)) ::_exit(2);
        s.setDouble("score", 1500);
        s.setString("name", "first");
        if (!s.flush()) ::_exit(3);
        s.setDouble("score", 99999);
        s.setString("name", "second");
        s.setInt("level", 9);
        eng::storage::setBeforeRenameHook(killHere);
        s.flush();
        ::_exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(exists(path + ".tmp"));  // the unfinished write

    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getDouble("score"), 1500);
    EXPECT_EQ(store.getString("name"), "first");
    EXPECT_FALSE(store.has("level"));
    EXPECT_FALSE(exists(path + ".corrupt"));
    EXPECT_FALSE(exists(path + ".tmp"));
}

TEST_F(SettingsFile, ACorruptFileIsSetAsideLoggedAndTheStoreStartsEmpty) {
    ASSERT_TRUE(store.open(path));
    store.setInt("level", 4);
    store.setString("pid", "abc");
    ASSERT_TRUE(store.flush());
    store.close();
    const std::string good = readText(path);
    const std::string body = good.substr(good.find('\n') + 1);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"garbage", "\x01\x02 not a settings file"},
        {"cut in the middle", good.substr(0, good.size() - 7)},
        {"no trailer", good.substr(0, good.rfind("end\t"))},
        {"wrong count", good.substr(0, good.rfind("end\t")) + "end\t5\n"},
        {"bad number", "quenvar-settings\t1\nlevel\ti\t4x\nend\t1\n"},
        {"unknown type", "quenvar-settings\t1\nlevel\tq\t4\nend\t1\n"},
        {"bad escape", "quenvar-settings\t1\npid\ts\ta\\qb\nend\t1\n"},
        {"other header", "quenvar-settings\t2\n" + body},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path, c.content);
        ::unlink((path + ".corrupt").c_str());
        quenvar::test::CapturingLogSink log;
        ASSERT_TRUE(store.open(path));
        EXPECT_FALSE(store.has("level"));
        EXPECT_FALSE(store.has("pid"));
        EXPECT_EQ(readText(path + ".corrupt"), c.content);
        EXPECT_FALSE(exists(path));
        EXPECT_TRUE(log.contains("corrupt")) << (log.lines.empty() ? "" : log.lines[0]);
        store.setInt("level", 1);  // the store works on from empty
        ASSERT_TRUE(store.flush());
        reopen();
        EXPECT_EQ(store.getInt("level"), 1);
        store.close();
    }
}

}  // namespace
