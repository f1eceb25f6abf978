// The launcher's arguments and the player's data folder.
#include "DesktopOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"

namespace quenvar::desktop {
namespace {
// Turns the launcher's environment and arguments into one options struct, then prepares the data
// folder that struct names. Values are layered: what the caller already set, the environment, the
// command line, and last the default data folder if it is still empty. The stores are opened in a
// separate step, which runDesktop takes before it creates the window, so a bad folder ends the run
// early.
constexpr const char* kSettingsFile = "settings.store";
constexpr const char* kCredentialsFile = "credentials.store";

// Leaves the seed untouched on failure. The whole text must be a decimal number: "12x" stops at
// the x and is refused, and 4294967296 is one above the 32-bit limit.
bool parseSeed(const std::string& text, std::optional<uint32_t>& seed) {
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good seed.
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // The minus sign needs its own test because strtoull accepts it and wraps the value round to
    // an unsigned one.
    if (text.empty() || text[0] == '-' || end == nullptr || *end != '\0' || errno != 0 || v > 0xFFFFFFFFull) return false;
    seed = static_cast<uint32_t>(v);
    return true;
}
}  // namespace

bool parseOptions(const std::vector<std::string>& args, DesktopOptions& o, std::string& error) {
#ifdef QUENVAR_ASSETS_DIR
    if (o.assetsDir.empty()) o.assetsDir = QUENVAR_ASSETS_DIR;
#endif
    // Read before the arguments so that --record and --seed replace these values. A malformed seed
    // here still ends parsing, even when --seed is given.
    if (const char* record = std::getenv("QUENVAR_RECORD"); record && record[0]) o.recordFile = record;
    if (const char* seed = std::getenv("QUENVAR_RANDOM_SEED"); seed && seed[0] && !parseSeed(seed, o.randomSeed)) {
        error = "QUENVAR_RANDOM_SEED needs a whole number from 0 to 4294967295";
        return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        // Guards each args[++i] below, so a new option that takes a value must be added here too.
        // The value is not inspected: "--data --seed" makes "--seed" the folder.
        if ((a == "--assets" || a == "--data" || a == "--quit-after" || a == "--capture" || a == "--capture-at" ||
             a == "--size" || a == "--record" || a == "--seed" || a == "--lockstep") &&
            !hasValue) {
            error = a + " needs a value";
            return false;
        }
        if (a == "--assets") {
            o.assetsDir = args[++i];
        } else if (a == "--data") {
            o.dataDir = args[++i];
        } else if (a == "--quit-after") {
            char* end = nullptr;
            o.quitAfterSeconds = std::strtod(args[++i].c_str(), &end);
            // Empty text parses as 0 and so fails the last test.
            if (end == nullptr || *end != '\0' || o.quitAfterSeconds <= 0) {
                error = "--quit-after needs a number of seconds above 0";
                return false;
            }
        } else if (a == "--capture-at") {
            char* end = nullptr;
            o.captureAtSeconds = std::strtod(args[++i].c_str(), &end);
            if (end == nullptr || *end != '\0' || o.captureAtSeconds <= 0) {
                error = "--capture-at needs a number of seconds above 0";
                return false;
            }
        } else if (a == "--capture") {
            o.captureFile = args[++i];
        } else if (a == "--record") {
            o.recordFile = args[++i];
        } else if (a == "--seed") {
            if (!parseSeed(args[++i], o.randomSeed)) {
                error = "--seed needs a whole number from 0 to 4294967295";
                return false;
            }
        } else if (a == "--unpaced") {
            o.unpaced = true;
        } else if (a == "--lockstep") {
            o.lockstepSocket = args[++i];
        } else if (a == "--size") {
            // sscanf writes as it goes, so "800x" has already changed the width when it fails.
            if (std::sscanf(args[++i].c_str(), "%dx%d", &o.windowWidth, &o.windowHeight) != 2 ||
                o.windowWidth <= 0 || o.windowHeight <= 0) {
                error = "--size needs WIDTHxHEIGHT";
                return false;
            }
        } else {
            error = "unknown argument " + a;
            return false;
        }
    }
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return true;
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quenvar";
    const char* home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory.
    return std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.local/share/quenvar";
}

bool openStores(const std::string& dataDir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Decides the outcome instead of the error code above, so an existing folder passes and a
    // plain file at that path fails.
    if (!std::filesystem::is_directory(dataDir, ec)) {
        error = "cannot create the data folder " + dataDir;
        return false;
    }
    if (!eng::SettingsStore::shared().open(dataDir + "/" + kSettingsFile)) {
        error = "cannot open the settings in " + dataDir;
        return false;
    }
    if (!eng::CredentialStore::shared().open(dataDir + "/" + kCredentialsFile)) {
        error = "cannot open the credential store in " + dataDir;
        return false;
    }
    return true;
}

}  // namespace quenvar::desktop
