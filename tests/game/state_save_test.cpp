// gameData saving: the keys and their order, the keys left to the screens that own them, and
// the account credential kept out of the plain settings (including an older install's copy).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/ProcessReset.h"
#include "engine/base/Ref.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "state/gameData.h"
#include "tests/common/TempFolder.h"

namespace {

using Value = eng::SettingsStore::Value;

// Checks gameData::save and the load that follows a restart, with the account credential going to
// CredentialStore and the other saved fields to SettingsStore. The fixture records settings writes
// in order, and tests that need files open both stores in a temporary folder. A restart is played
// by flushing, calling reset to drop the record and close the stores, then openStores before the
// next getData, because the record reads the stores when it is created.
struct Write {
    std::string key;
    Value value;
    bool operator==(const Write&) const = default;
};

// Lets GoogleTest print a failed comparison as key=value.
std::ostream& operator<<(std::ostream& os, const Write& w) {
    os << w.key << "=";
    std::visit([&](const auto& v) { os << v; }, w.value);
    return os;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class StateSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir = quenvar::test::makeTempFolder("quenvar-state-");
        ASSERT_FALSE(dir.empty());
        eng::SettingsStore::shared().setWriteListener(
            [this](const std::string& key, const Value& value) { writes.push_back({key, value}); });
    }
    void TearDown() override {
        eng::resetProcess();  // before the stores' folder goes
        std::filesystem::remove_all(dir);
    }
    // What a relaunch of the game starts from: no state loaded, the stores closed.
    static void reset() {
        gameData::destroyForTests();
        eng::SettingsStore::shared().close();
        eng::CredentialStore::shared().close();
    }
    // The assertions return from this helper alone; the calling test goes on after a failure here.
    void openStores() {
        ASSERT_TRUE(eng::SettingsStore::shared().open((dir / "settings").string()));
        ASSERT_TRUE(eng::CredentialStore::shared().open((dir / "credentials").string()));
    }
    std::filesystem::path dir;
    std::vector<Write> writes;
};

TEST_F(StateSave, WritesItsKeysInOrderAndNothingElse) {
    gameData* d = gameData::getData();
    d->level = 3;
    d->levelprog = 40;
    d->games = 12;
    d->score = 1234;
    d->bet = 5;
    d->wheelspin = 2;
    d->bonustime = 1700000000;
    d->bonus = false;
    d->ranknoti = true;
    d->giftnoti = false;
    d->shake = true;
    d->speaksound = false;
    d->pid = "p7";
    d->uid = "u7";
    d->pwd = "hunter2";
    d->devid = "dk";
    d->name = "Ann";
    d->city = "Ulm";
    d->country = "DE";
    d->pname = "Annie";
    d->referralbonus = 9;
    // Keys that belong to other screens: changed here, but not written by save.
    d->musicvol = 0.3f;
    d->effectvol = 0.4f;
    d->sound = false;
    d->music = false;
    d->soundeffect = false;
    d->referralkey = "rk";
    d->referraluid = "ru";
    d->bonustype = 4;
    d->perReferralBonus = 8;
    // Drops whatever was written before this point, so that the list holds the writes of save
    // alone.
    writes.clear();
    d->save();
    // The comparison covers order and held type, so score and bonustime are given as doubles and
    // texts as std::string.
    const std::vector<Write> expected = {
        {"level", 3},         {"levelprog", 40},      {"games", 12},          {"score", 1234.0},
        {"bet", 5},           {"wheelspin", 2},       {"bonustime", 1700000000.0}, {"bonus", false},
        {"ranknoti", true},   {"giftnoti", false},    {"shake", true},        {"speaksound", false},
        {"pid", std::string("p7")},  {"uid", std::string("u7")},  {"devid", std::string("dk")},
        {"name", std::string("Ann")}, {"city", std::string("Ulm")}, {"country", std::string("DE")},
        {"pname", std::string("Annie")}, {"referralbonus", 9}};
    EXPECT_EQ(writes, expected);
    EXPECT_FALSE(eng::SettingsStore::shared().has("pwd"));
    EXPECT_EQ(eng::CredentialStore::shared().get("pwd"), "hunter2");
}

TEST_F(StateSave, SavedStateComesBackAfterARestart) {
    openStores();
    gameData* d = gameData::getData();
    d->level = 9;
    d->score = 0.5;
    d->bonustime = 1700000123;
    d->pid = "p";
    d->pwd = "s3cr3t";
    d->shake = false;
    d->save();
    // Written out first, so that the values read after the reset come from the file.
    ASSERT_TRUE(eng::SettingsStore::shared().flush());
    reset();
    openStores();
    d = gameData::getData();
    EXPECT_EQ(d->level, 9);
    EXPECT_EQ(d->score, 0.5);
    EXPECT_EQ(d->bonustime, 1700000123);
    EXPECT_EQ(d->pid, "p");
    EXPECT_EQ(d->pwd, "s3cr3t");
    EXPECT_FALSE(d->shake);
    // Searches the raw bytes, which also catches the credential under another key or in a leftover
    // entry.
    EXPECT_EQ(readFile(dir / "settings").find("s3cr3t"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "credentials").c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0600 is read and write for the
    // owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StateSave, PlainCredentialOfAnOlderInstallIsMovedToTheCredentialStore) {
    openStores();
    eng::SettingsStore::shared().setString("pwd", "old-secret");
    eng::SettingsStore::shared().setString("uid", "u1");
    ASSERT_TRUE(eng::SettingsStore::shared().flush());
    reset();
    openStores();
    // Proves that the plain copy really reached the disk; without it, the later check that it is
    // gone could pass for no reason.
    ASSERT_NE(readFile(dir / "settings").find("old-secret"), std::string::npos);

    gameData* d = gameData::getData();
    EXPECT_EQ(d->pwd, "old-secret");
    EXPECT_EQ(d->uid, "u1");
    EXPECT_FALSE(eng::SettingsStore::shared().has("pwd"));
    EXPECT_EQ(eng::CredentialStore::shared().get("pwd"), "old-secret");
    // Flushed so that the file read next reflects the removed key.
    ASSERT_TRUE(eng::SettingsStore::shared().flush());
    EXPECT_EQ(readFile(dir / "settings").find("old-secret"), std::string::npos);
    EXPECT_NE(readFile(dir / "credentials").find("old-secret"), std::string::npos);
}

TEST_F(StateSave, CredentialStoreWinsOverAStalePlainCopy) {
    eng::CredentialStore::shared().set("pwd", "current");
    // Both stores hold a value before the load. The one in CredentialStore is kept, and the plain
    // copy is removed although it was not used.
    eng::SettingsStore::shared().setString("pwd", "stale");
    EXPECT_EQ(gameData::getData()->pwd, "current");
    EXPECT_FALSE(eng::SettingsStore::shared().has("pwd"));
    EXPECT_EQ(eng::CredentialStore::shared().get("pwd"), "current");
}

TEST_F(StateSave, ClearedCredentialIsRemoved) {
    eng::CredentialStore::shared().set("pwd", "was-set");
    gameData* d = gameData::getData();
    // An empty pwd makes save erase the stored entry, so the check asks has whether the key is
    // gone instead of comparing the text with an empty one.
    d->pwd.clear();
    d->save();
    EXPECT_FALSE(eng::CredentialStore::shared().has("pwd"));
}

}  // namespace
