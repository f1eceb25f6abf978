// Credential store: secrets survive a reopen, and the file is readable by the user only,
// whatever the umask or the mode of a file already there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/storage/CredentialStore.h"
#include "tests/common/TempFolder.h"

namespace {

using eng::CredentialStore;

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

class Credentials : public ::testing::Test {
protected:
    void SetUp() override {
        dir = quenvar::test::makeTempFolder("quenvar-cred-");
        ASSERT_FALSE(dir.empty());
        path = dir + "/credentials";
        oldMask = ::umask(0);  // the most permissive umask: the store must not rely on it
    }
    void TearDown() override {
        ::umask(oldMask);
        store.close();
        for (const char* suffix : {"", ".tmp", ".corrupt"}) ::unlink((path + suffix).c_str());
        ::rmdir(dir.c_str());
    }
    CredentialStore store;
    std::string dir, path;
    mode_t oldMask = 022;
};

TEST_F(Credentials, SecretsPersistInAFileOfMode0600) {
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.has("pwd"));
    EXPECT_EQ(store.get("pwd"), "");
    ASSERT_TRUE(store.set("pwd", "s3cr\tet\n"));
    ASSERT_TRUE(store.set("uid", "u1"));
    EXPECT_EQ(modeOf(path), 0600u);
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.get("pwd"), "s3cr\tet\n");
    ASSERT_TRUE(store.remove("uid"));
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.has("uid"));
    EXPECT_TRUE(store.has("pwd"));
}

TEST_F(Credentials, AFileLeftReadableByOthersIsClosedDownAndRewrittenPrivate) {
    { std::ofstream(path) << "quenvar-credentials\t1\npwd\told\nend\t1\n"; }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.get("pwd"), "old");
    EXPECT_EQ(modeOf(path), 0600u);
    ASSERT_TRUE(store.set("pwd", "new"));
    EXPECT_EQ(modeOf(path), 0600u);
}

}  // namespace
