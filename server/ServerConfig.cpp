// Loading the settings.
#include "ServerConfig.h"

#include "FieldCipher.h"
#include "SqlConnection.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sodium.h>

// Builds the server's settings from three layers: the configuration file, the environment and the
// command line. load() turns each layer into a map keyed by QUENVAR_ names and passes it to
// apply(), so all go through the same checks and a later layer overrides an earlier one. finish()
// must run last, since it fills in what is still empty and checks settings that depend on each
// other. Failures come back as false or nullopt, with the reason in *error when the caller gave
// one.
extern char** environ;

namespace quenvar {
namespace {

// Accepts text only if the number reaches to its end and lies within min and max: "80" passes,
// "80x" stops at the x and fails. out changes only on success.
bool toInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    // Needed because strtoll would read empty text as 0 with nothing left over, which looks like a
    // valid number.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || v < min || v > max) return false;
    out = v;
    return true;
}

// Text of nothing but blanks gives an empty string. Dropping \r lets files with Windows line ends
// read like others.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

} // namespace

// Settings not named in values keep what they have, which is what lets load() call this once per
// layer. It stops at the first bad value with the earlier ones already applied, so after false the
// object must be dropped.
bool ServerConfig::apply(const std::map<std::string, std::string>& values, std::string* error,
                         std::vector<std::string>* warnings) {
    for (const auto& entry : values) {
        // Plain references, not a structured binding: the lambda below captures the name.
        const std::string& name = entry.first;
        const std::string& value = entry.second;
        int64_t n = 0;
        // Returns false itself, so that a failed check can report and leave in one statement.
        auto bad = [&](const char* what) {
            if (error) *error = name + " " + what;
            return false;
        };
        if (name == "QUENVAR_DB") db = value;
        else if (name == "QUENVAR_LISTEN") {
            // The last colon separates the port, as an IPv6 host has colons of its own:
            // "[::1]:8080" gives "[::1]" and 8080.
            auto colon = value.rfind(':');
            if (colon == std::string::npos || !toInt(value.substr(colon + 1), 0, 65535, n))
                return bad("must be HOST:PORT");
            host = value.substr(0, colon);
            // Stored without brackets, as "::1"; finish() puts them back when it builds a URL.
            if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
            port = int(n);
        } else if (name == "QUENVAR_KEY_MODULUS") keyModulus = value;
        else if (name == "QUENVAR_KEY_EXPONENT") keyExponent = value;
        else if (name == "QUENVAR_OUTBOX") outbox = value;
        else if (name == "QUENVAR_ARGON2_MEMORY_KIB") {
            // The setting is in KiB but libsodium's minimum is in bytes, hence the division. The
            // upper bound, 4 << 20 KiB, is 4 GiB.
            if (!toInt(value, crypto_pwhash_MEMLIMIT_MIN / 1024, 4 << 20, n)) return bad("is out of range");
            argon2MemoryKiB = uint64_t(n);
        } else if (name == "QUENVAR_ARGON2_PASSES") {
            if (!toInt(value, crypto_pwhash_OPSLIMIT_MIN, 100, n)) return bad("is out of range");
            argon2Passes = uint64_t(n);
        } else if (name == "QUENVAR_GAMES") {
            // A list replaces that of an earlier layer instead of adding to it.
            games.clear();
            size_t start = 0;
            // The <= allows for a trailing comma: in "chess, go," start ends at 10, the size,
            // where substr gives an empty name that is skipped.
            while (start <= value.size()) {
                size_t comma = value.find(',', start);
                std::string g = trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (!g.empty()) games.push_back(g);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            if (games.empty()) return bad("names no game");
        } else if (name == "QUENVAR_PUBLIC_URL") {
            // A line feed cannot come from the file, which is read line by line, but an
            // environment variable can hold one.
            if (hasLineBreak(value)) return bad("contains a line break");
            publicUrl = value;
        } else if (name == "QUENVAR_MAIL_FROM") {
            if (hasLineBreak(value)) return bad("contains a line break");
            mailFrom = value;
        } else if (name == "QUENVAR_THREADS") {
            if (!toInt(value, 1, 4096, n)) return bad("is out of range");
            threads = int(n);
        } else if (name == "QUENVAR_DB_POOL") {
            if (!toInt(value, 1, 1024, n)) return bad("is out of range");
            dbPool = int(n);
        } else if (name == "QUENVAR_BOARD_SYNC_MS") {
            // 0 is a valid value here, meaning a sync before every board read; the upper bound is
            // one day.
            if (!toInt(value, 0, 86'400'000, n)) return bad("is out of range");
            boardSyncMs = n;
        } else if (name == "QUENVAR_TIMINGS") {
            if (!toInt(value, 0, 1, n)) return bad("must be 0 or 1");
            timings = n == 1;
        } else if (name == "QUENVAR_TLS_CERT") tlsCert = value;
        else if (name == "QUENVAR_TLS_KEY") tlsKey = value;
        else if (name == "QUENVAR_REQUEST_DEADLINE_MS") {
            if (!toInt(value, 100, 600'000, n)) return bad("is out of range");
            requestDeadlineMs = n;
        } else if (name == "QUENVAR_KEEP_ALIVE_MS") {
            if (!toInt(value, 100, 600'000, n)) return bad("is out of range");
            keepAliveMs = n;
        } else if (name == "QUENVAR_CONNECTIONS_PER_ADDRESS") {
            if (!toInt(value, 1, 1'000'000, n)) return bad("is out of range");
            connectionsPerAddress = int(n);
        } else if (name == "QUENVAR_MAX_CONNECTIONS") {
            if (!toInt(value, 1, 1'000'000, n)) return bad("is out of range");
            maxConnections = int(n);
        } else if (name == "QUENVAR_ACCOUNTS_PER_ADDRESS_HOUR" || name == "QUENVAR_ACCOUNTS_PER_MINUTE" ||
                   name == "QUENVAR_RESETS_PER_ADDRESS_HOUR" || name == "QUENVAR_DEVICE_KEYS_PER_ADDRESS_HOUR") {
            if (!toInt(value, 1, 1'000'000'000, n)) return bad("is out of range");
            // The four limits share one range, so only the field to set is chosen by name; the
            // last branch is QUENVAR_DEVICE_KEYS_PER_ADDRESS_HOUR.
            int64_t& limit = name == "QUENVAR_ACCOUNTS_PER_ADDRESS_HOUR" ? accountsPerAddressHour
                             : name == "QUENVAR_ACCOUNTS_PER_MINUTE"      ? accountsPerMinute
                             : name == "QUENVAR_RESETS_PER_ADDRESS_HOUR" ? resetsPerAddressHour
                                                                         : deviceKeysPerAddressHour;
            limit = n;
        } else if (warnings) {
            warnings->push_back("unknown setting " + name + " ignored");
        }
    }
    return true;
}

// An empty variable counts as unset. With only HOME=/srv/q the result is
// /srv/q/.local/share/quenvar; without either it is relative to the working directory.
std::string ServerConfig::dataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/quenvar";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/quenvar";
}

bool ServerConfig::finish(std::string* error) {
    std::string missing;
    if (keyModulus.empty()) missing = "QUENVAR_KEY_MODULUS";
    // Both names are collected before failing, so one message can read "QUENVAR_KEY_MODULUS and
    // QUENVAR_KEY_EXPONENT".
    if (keyExponent.empty()) missing += std::string(missing.empty() ? "" : " and ") + "QUENVAR_KEY_EXPONENT";
    if (!missing.empty()) {
        if (error) *error = "the field cipher key strings are not configured: set " + missing;
        return false;
    }
    std::string why;
    // The cipher made here is thrown away; the call only checks the strings, so that unusable ones
    // are reported while the settings are loaded.
    if (!FieldCipher::fromKeyStrings(keyModulus, keyExponent, &why)) {
        if (error) *error = "QUENVAR_KEY_MODULUS / QUENVAR_KEY_EXPONENT: " + why;
        return false;
    }
    if (db.empty()) db = "sqlite:" + dataFolder() + "/server.db";
    if (!isSqliteUrl(db) && !isPostgresUrl(db)) {
        if (error) *error = "QUENVAR_DB must be sqlite:PATH or postgresql://...";
        return false;
    }
    if (outbox.empty()) outbox = dataFolder() + "/outbox";
    // True when exactly one of the two is empty.
    if (tlsCert.empty() != tlsKey.empty()) {
        if (error) *error = "QUENVAR_TLS_CERT and QUENVAR_TLS_KEY (--tls-cert, --tls-key) go together: set both or neither";
        return false;
    }
    if (publicUrl.empty()) {
        const bool v6 = host.find(':') != std::string::npos;
        publicUrl = std::string(tlsCert.empty() ? "http://" : "https://") + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
    }
    return true;
}

std::optional<std::map<std::string, std::string>> ServerConfig::readFile(const std::string& path,
                                                                         std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the configuration file " + path;
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in an error matches the one an editor
        // shows.
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Lets the same file be sourced by a shell.
        if (line.rfind("export ", 0) == 0) line = trim(line.substr(7));
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            if (error) *error = path + ":" + std::to_string(number) + ": expected NAME=VALUE";
            return std::nullopt;
        }
        std::string value = trim(line.substr(eq + 1));
        // Removes one matching pair of quotes. The trim came before, so blanks inside the quotes
        // are kept; the size check leaves a lone quote as it is.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A name given twice keeps its last value.
        values[trim(line.substr(0, eq))] = value;
    }
    return values;
}

std::map<std::string, std::string> ServerConfig::fromEnvironment() {
    std::map<std::string, std::string> values;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        if (entry.rfind("QUENVAR_", 0) != 0) continue;
        auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(0, eq);
        // Names the file itself and is read by load(); it is not a setting that apply() knows.
        if (name == "QUENVAR_CONFIG") continue;
        values[name] = entry.substr(eq + 1);
    }
    return values;
}

std::optional<ServerConfig> ServerConfig::load(int argc, char** argv, std::string* error,
                                               std::vector<std::string>* warnings) {
    std::string configFile;
    // Only a default: a --config argument replaces it below.
    if (const char* c = std::getenv("QUENVAR_CONFIG")) configFile = c;
    std::map<std::string, std::string> flags;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (arg == "--config" || arg == "--db" || arg == "--listen" || arg == "--outbox" ||
                   arg == "--tls-cert" || arg == "--tls-key") {
            if (i + 1 >= argc) {
                if (error) *error = arg + " needs a value";
                return std::nullopt;
            }
            // Moves i past the value, so that it is not read as an argument in the next round.
            value = argv[++i];
        }
        if (arg == "--config") configFile = value;
        else if (arg == "--db") flags["QUENVAR_DB"] = value;
        else if (arg == "--listen") flags["QUENVAR_LISTEN"] = value;
        else if (arg == "--outbox") flags["QUENVAR_OUTBOX"] = value;
        else if (arg == "--tls-cert") flags["QUENVAR_TLS_CERT"] = value;
        else if (arg == "--tls-key") flags["QUENVAR_TLS_KEY"] = value;
        else {
            if (error) *error = "unknown argument " + arg + " (usage: quenvar-server [--config FILE] "
                                "[--db sqlite:PATH | --db postgresql://...] [--listen HOST:PORT] [--outbox DIR] "
                                "[--tls-cert FILE --tls-key FILE])";
            return std::nullopt;
        }
    }
    ServerConfig config;
    if (!configFile.empty()) {
        auto file = readFile(configFile, error);
        // A file that was named but cannot be read ends the load instead of being passed over.
        if (!file || !config.apply(*file, error, warnings)) return std::nullopt;
    }
    // Other programs read QUENVAR_* variables too (the desktop host's QUENVAR_SERVER):
    // unknown names in the environment are not worth a warning.
    if (!config.apply(fromEnvironment(), error, nullptr) || !config.apply(flags, error, warnings) ||
        !config.finish(error))
        return std::nullopt;
    return config;
}

} // namespace quenvar
