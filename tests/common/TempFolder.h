// A new folder for the files of a test, a fuzzing harness or a benchmark: in $TMPDIR when that
// is set, else in /tmp. The test watchdog (cmake/test-watchdog.sh) and scripts/fuzz.sh hand
// every run a TMPDIR of its own and remove it when the run ends however it ends, so even a
// program that is killed, and cannot clean up after itself, leaves nothing behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quenvar::test {

// The folder's path: PREFIX and six random characters. Empty when it cannot be made.
inline std::string makeTempFolder(const std::string& prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

}  // namespace quenvar::test
