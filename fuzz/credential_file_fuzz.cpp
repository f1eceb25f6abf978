// The credential file as the store finds it on disk (a crash mid-write, a hand edit, a copy from
// another device): loaded, read, changed and written back; whatever it held, what is written
// reads back the same.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/storage/CredentialStore.h"
#include "support/SilentLog.h"
#include "tests/common/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static quenvar::fuzz::SilentLog log;
    static std::string folder;
    if (folder.empty()) {
        eng::setLogSink(&log);
        folder = quenvar::test::makeTempFolder("quenvar_fuzz_credentials_");
        if (folder.empty()) return 0;
    }
    const std::string path = folder + "/credentials";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove(entry.path(), ignored);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    eng::CredentialStore& store = eng::CredentialStore::shared();
    if (!store.open(path)) __builtin_trap();
    const std::string pwd = store.get("pwd");
    // A value with the characters the format escapes, and one the file may already hold.
    const std::string odd = std::string("a\tb\nc\\d\rend\0x", 13);
    if (!store.set("uid", odd) || !store.set("pwd", pwd + "1")) __builtin_trap();
    store.close();
    if (!store.open(path) || store.get("uid") != odd || store.get("pwd") != pwd + "1") __builtin_trap();
    store.close();
    return 0;
}
