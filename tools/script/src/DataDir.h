// The folder of the app's saved data: the settings store and the credential store live there.
// `--data DIR` keeps it across runs (a restart of the app); otherwise a fresh temporary folder
// is made and removed at the end of the run.
#pragma once

#include <string>

namespace qvscript {

class DataDir {
public:
    // Opens (creating the folder when needed) and points both stores at it.
    bool open(const std::string& requested, std::string& error);
    const std::string& path() const { return path_; }
    // Removes the folder if it was a temporary one.
    void cleanUp();

    static constexpr const char* kSettingsFile = "settings.store";
    static constexpr const char* kCredentialsFile = "credentials.store";

private:
    std::string path_;
    bool temporary_ = false;
};

}  // namespace qvscript
