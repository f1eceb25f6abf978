// Settings: a flag beats the environment, which beats the file; the key strings are required.
#include "ServerConfig.h"

#include "TestKeys.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace quenvar::test {
namespace {

// Starts from an environment without any server setting.
struct EnvGuard {
    std::vector<std::string> names;
    // Clears the settings from the process environment, so that values exported in the shell can't
    // decide a test. XDG_DATA_HOME is not among them and keeps its value until a test sets it.
    EnvGuard() {
        for (const char* n : {"QUENVAR_KEY_MODULUS", "QUENVAR_KEY_EXPONENT", "QUENVAR_DB", "QUENVAR_LISTEN",
                              "QUENVAR_OUTBOX", "QUENVAR_CONFIG", "QUENVAR_ARGON2_PASSES", "QUENVAR_ARGON2_MEMORY_KIB",
                              "QUENVAR_PUBLIC_URL"})
            unsetenv(n);
    }
    void set(const std::string& name, const std::string& value) {
        names.push_back(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Removes what set() added, so one test's settings don't reach the next. Values from before
    // the guard are not put back.
    ~EnvGuard() {
        for (auto& n : names) unsetenv(n.c_str());
    }
};

std::optional<ServerConfig> load(std::vector<std::string> args, std::string* error) {
    args.insert(args.begin(), "quenvar-server");
    // The pointers are taken only after the program name is inserted, since the insertion moves
    // the strings. args is a by-value copy that lives through the call.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ServerConfig::load(int(argv.size()), argv.data(), error, nullptr);
}

TEST(ServerConfigTest, DefaultsToLoopbackOnTheFixedPort) {
    EnvGuard env;
    env.set("QUENVAR_KEY_MODULUS", kModulus);
    env.set("QUENVAR_KEY_EXPONENT", kExponent);
    // Fixes the base directory that the default database and outbox paths are built from, so the
    // expected paths don't depend on the user's home.
    env.set("XDG_DATA_HOME", "/tmp/quenvar-xdg");
    std::string error;
    auto c = load({}, &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->host, "127.0.0.1");
    EXPECT_EQ(c->port, 8737);
    EXPECT_EQ(c->db, "sqlite:/tmp/quenvar-xdg/quenvar/server.db");
    EXPECT_EQ(c->outbox, "/tmp/quenvar-xdg/quenvar/outbox");
    EXPECT_EQ(c->argon2MemoryKiB, 19456u);
    EXPECT_EQ(c->argon2Passes, 2u);
    EXPECT_EQ(c->publicUrl, "http://127.0.0.1:8737");
}

TEST(ServerConfigTest, RefusesToStartWithoutKeysNamingWhatIsMissing) {
    EnvGuard env;
    std::string error;
    EXPECT_FALSE(load({}, &error));
    EXPECT_NE(error.find("QUENVAR_KEY_MODULUS"), std::string::npos) << error;
    EXPECT_NE(error.find("QUENVAR_KEY_EXPONENT"), std::string::npos) << error;
    env.set("QUENVAR_KEY_MODULUS", kModulus);
    EXPECT_FALSE(load({}, &error));
    // The same string serves every load, so this holds only if a failed load replaces the earlier
    // text rather than adding to it.
    EXPECT_EQ(error.find("QUENVAR_KEY_MODULUS"), std::string::npos) << error;
    EXPECT_NE(error.find("QUENVAR_KEY_EXPONENT"), std::string::npos) << error;
    env.set("QUENVAR_KEY_EXPONENT", "short");
    EXPECT_FALSE(load({}, &error));
    EXPECT_NE(error.find("exponent"), std::string::npos) << error;
}

TEST(ServerConfigTest, FlagBeatsEnvironmentBeatsFile) {
    TempDir dir;
    const std::string file = dir.path() + "/server.env";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // load reads it. Its lines cover a comment, an exported quoted value and plain assignments.
    std::ofstream(file) << "# settings\nexport QUENVAR_KEY_MODULUS=\"" << kModulus << "\"\nQUENVAR_KEY_EXPONENT="
                        << kExponent << "\nQUENVAR_DB=sqlite:/from/file.db\nQUENVAR_LISTEN=127.0.0.1:1111\n"
                        << "QUENVAR_OUTBOX=/from/file\nQUENVAR_ARGON2_PASSES=3\n";
    EnvGuard env;
    env.set("QUENVAR_DB", "sqlite:/from/env.db");
    env.set("QUENVAR_LISTEN", "0.0.0.0:2222");
    std::string error;
    auto c = load({"--config", file, "--db", "sqlite:/from/flag.db"}, &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->db, "sqlite:/from/flag.db");
    EXPECT_EQ(c->host, "0.0.0.0");
    EXPECT_EQ(c->port, 2222);
    EXPECT_EQ(c->outbox, "/from/file");
    EXPECT_EQ(c->argon2Passes, 3u);
    // Without --db the environment's path wins over the file's, while the listen flag now beats
    // both other sources. This call also uses the --name=value form.
    c = load({"--config=" + file, "--listen=127.0.0.1:3333"}, &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->db, "sqlite:/from/env.db");
    EXPECT_EQ(c->port, 3333);
}

TEST(ServerConfigTest, RefusesBadValues) {
    // Valid keys are in place first, so each refusal below comes from the bad value and not from a
    // missing key.
    EnvGuard env;
    env.set("QUENVAR_KEY_MODULUS", kModulus);
    env.set("QUENVAR_KEY_EXPONENT", kExponent);
    std::string error;
    EXPECT_FALSE(load({"--db", "mysql://x"}, &error));
    EXPECT_FALSE(load({"--listen", "nowhere"}, &error));
    EXPECT_FALSE(load({"--bogus"}, &error));
    env.set("QUENVAR_ARGON2_PASSES", "0");
    EXPECT_FALSE(load({}, &error));
    EXPECT_NE(error.find("QUENVAR_ARGON2_PASSES"), std::string::npos);
}

} // namespace
} // namespace quenvar::test
