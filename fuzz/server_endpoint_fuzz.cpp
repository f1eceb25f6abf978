// One endpoint's body handling (QUENVAR_FUZZ_PATH) on a real server over a fresh SQLite
// database, without HTTP: every body is answered with a JSON object whose "status" is
// "success" or "error".
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzServer.h"
#include "QuenvarServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string answer = quenvar::fuzz::fuzzServer().answer(QUENVAR_FUZZ_PATH, body, "127.0.0.1");
    if (answer.rfind("{\"status\":\"success\"", 0) != 0 && answer.rfind("{\"status\":\"error\",\"error\":\"", 0) != 0)
        __builtin_trap();
    return 0;
}
