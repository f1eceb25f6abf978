// One endpoint's body handling (QUENVAR_FUZZ_PATH) on a real server over a fresh SQLite
// database, without HTTP: every body is answered with a JSON object whose "status" is
// "success" or "error".
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "QuenvarServer.h"
#include "ServerLog.h"

namespace {

// The field cipher's test key strings (64 bytes of 0x01 and of 0x02).
std::string repeatedKey(const char* quad, const char* tail) {
    std::string out;
    for (int i = 0; i < 21; ++i) out += quad;
    return out + tail;
}

quenvar::QuenvarServer* server() {
    static std::unique_ptr<quenvar::QuenvarServer> instance;
    if (instance) return instance.get();
    char pattern[] = "/tmp/quenvar_fuzz_server_XXXXXX";
    const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    quenvar::ServerConfig config;
    config.db = "sqlite:" + dir + "/server.db";
    config.outbox = dir + "/outbox";
    config.keyModulus = repeatedKey("AQEB", "AQ==");
    config.keyExponent = repeatedKey("AgIC", "Ag==");
    config.argon2MemoryKiB = 8;  // libsodium's minimum: a harness, not a deployment
    config.argon2Passes = 1;
    config.port = 0;
    std::string error;
    if (!config.finish(&error)) __builtin_trap();
    quenvar::ServerLog::setSink([](const std::string&) {});
    instance = std::make_unique<quenvar::QuenvarServer>(config);
    instance->open();
    return instance.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string answer = server()->answer(QUENVAR_FUZZ_PATH, body, "127.0.0.1");
    if (answer.rfind("{\"status\":\"success\"", 0) != 0 && answer.rfind("{\"status\":\"error\",\"error\":\"", 0) != 0)
        __builtin_trap();
    return 0;
}
