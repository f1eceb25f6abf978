// The launcher's arguments and the player's data folder.
#include "DesktopOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"

namespace quenvar::desktop {
namespace {
constexpr const char* kSettingsFile = "settings.store";
constexpr const char* kCredentialsFile = "credentials.store";
}  // namespace

bool parseOptions(const std::vector<std::string>& args, DesktopOptions& o, std::string& error) {
#ifdef QUENVAR_ASSETS_DIR
    if (o.assetsDir.empty()) o.assetsDir = QUENVAR_ASSETS_DIR;
#endif
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if ((a == "--assets" || a == "--data" || a == "--quit-after" || a == "--capture" || a == "--capture-at" ||
             a == "--size") &&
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
        } else if (a == "--size") {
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
    return std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.local/share/quenvar";
}

bool openStores(const std::string& dataDir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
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
