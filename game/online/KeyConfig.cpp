// Reads the key strings for the field cipher (see KeyConfig.h for where they live).
#include "online/KeyConfig.h"

#include <cstdlib>
#include <fstream>

namespace {

std::string trim(const std::string& s) {
    // A text of nothing but spaces, tabs and line ends has no first character to keep and gives
    // "".
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string unquote(const std::string& v) {
    // Only a matching pair of quotes is taken off. The size test keeps a single quote character
    // from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and a blank one both read as "", which sends read() on to the file.
    return v ? trim(v) : std::string();
}

}  // namespace

std::string KeyConfig::read(const char* name) {
    std::string v = envValue(name);
    if (!v.empty()) return v;
    const std::string path = keysFilePath();
    return path.empty() ? std::string() : readFile(path, name);
}

std::string KeyConfig::readFile(const std::string& path, const char* name) {
    std::ifstream in(path);
    if (!in) return {};
    // The "=" belongs to the prefix, so a longer name that begins the same way does not match. The
    // first matching line wins.
    const std::string prefix = std::string(name) + "=";
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.rfind("export ", 0) == 0) t = trim(t.substr(7));
        // Trimming comes before unquoting, so spaces inside the quotes survive.
        if (t.rfind(prefix, 0) == 0) return unquote(trim(t.substr(prefix.size())));
    }
    return {};
}

std::string KeyConfig::keysFilePath() {
    std::string base = envValue("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = envValue("HOME");
        if (home.empty()) return {};
        base = home + "/.config";
    }
    return base + "/quenvar/keys.env";
}
