// Data folder set-up for one run.
#include "DataDir.h"

#include <cstdlib>
#include <filesystem>

#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"

namespace qvscript {

// Settles on one folder, given or freshly made, and opens both process-wide stores inside it.
// cleanUp() deletes only a folder that open() made itself, so a given one survives the run.
bool DataDir::open(const std::string& requested, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (requested.empty()) {
        char pattern[] = "/tmp/quenvar-data-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "cannot create a temporary data folder";
            return false;
        }
        path_ = pattern;
        // Set before the stores are opened, so cleanUp() still removes the folder if one of them
        // fails.
        temporary_ = true;
    } else {
        fs::create_directories(requested, ec);
        if (!fs::is_directory(requested)) {
            error = "cannot use " + requested + " as the data folder";
            return false;
        }
        path_ = fs::absolute(requested, ec).lexically_normal().string();
        // "data/" keeps its trailing slash through normalising; it is dropped because file names
        // are joined with "/". The root "/" stays as it is.
        if (path_.size() > 1 && path_.back() == '/') path_.pop_back();
    }
    if (!eng::SettingsStore::shared().open(path_ + "/" + kSettingsFile)) {
        error = "cannot open the settings store in " + path_;
        return false;
    }
    if (!eng::CredentialStore::shared().open(path_ + "/" + kCredentialsFile)) {
        error = "cannot open the credential store in " + path_;
        return false;
    }
    return true;
}

void DataDir::cleanUp() {
    if (!temporary_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    temporary_ = false;
}

}  // namespace qvscript
