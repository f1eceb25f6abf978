// Secrets (the account credential) kept apart from the settings, in a file readable only by
// the user (mode 0600), written atomically like the settings store.
#pragma once

#include <map>
#include <string>

namespace eng {

class CredentialStore {
public:
    static CredentialStore& shared();

    bool open(const std::string& path);
    void close();
    std::string get(const std::string& key) const;  // "" when absent
    bool has(const std::string& key) const;
    // Writes through at once: secrets are rare and must not wait for the frame.
    bool set(const std::string& key, const std::string& value);
    bool remove(const std::string& key);

private:
    bool write();
    std::string path_;
    std::map<std::string, std::string> values_;
};

}  // namespace eng
