// The settings file as the store finds it on disk (a crash mid-write, a hand edit, another
// build): loaded, read with every type, and written back.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/SilentLog.h"
#include "engine/storage/SettingsStore.h"
#include "tests/common/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static quenvar::fuzz::SilentLog log;
    static std::string folder;
    if (folder.empty()) {
        eng::setLogSink(&log);
        folder = quenvar::test::makeTempFolder("quenvar_fuzz_settings_");
        if (folder.empty()) return 0;
    }
    const std::string path = folder + "/settings.json";
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.close();
    // Files set aside as corrupt are not kept between runs (removed here, not by a shell per run,
    // which cost most of the run's time).
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove(entry.path(), ignored);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    store.open(path);
    (void)store.getInt("level", 1);
    (void)store.getFloat("musicvol", 1.0f);
    (void)store.getDouble("score", 500.0);
    (void)store.getBool("sound", true);
    (void)store.getString("name", "");
    store.setInt("level", 2);
    store.close();
    return 0;
}
