// The server harnesses' server (see FuzzServer.h).
#include "FuzzServer.h"

#include <stdlib.h>

#include <memory>
#include <string>

#include "QuenvarServer.h"
#include "ServerLog.h"
#include "tests/common/TempFolder.h"

namespace quenvar::fuzz {
namespace {

// The field cipher's test key strings (64 bytes of 0x01 and of 0x02).
std::string repeatedKey(const char* quad, const char* tail) {
    std::string out;
    for (int i = 0; i < 21; ++i) out += quad;
    return out + tail;
}

}  // namespace

QuenvarServer& fuzzServer() {
    static std::unique_ptr<QuenvarServer> instance;
    if (instance) return *instance;
    std::string dir = quenvar::test::makeTempFolder("quenvar_fuzz_server_");
    if (dir.empty()) dir = "/tmp";
    ServerConfig config;
    config.db = "sqlite:" + dir + "/server.db";
    config.outbox = dir + "/outbox";
    config.keyModulus = repeatedKey("AQEB", "AQ==");
    config.keyExponent = repeatedKey("AgIC", "Ag==");
    config.argon2MemoryKiB = 8;  // libsodium's minimum: a harness, not a deployment
    config.argon2Passes = 1;
    config.port = 0;
    std::string error;
    if (!config.finish(&error)) __builtin_trap();
    ServerLog::setSink([](const std::string&) {});
    instance = std::make_unique<QuenvarServer>(config);
    instance->open();
    return *instance;
}

}  // namespace quenvar::fuzz
