// Server settings from a file, the environment and the command line, in rising order of
// precedence (a flag beats the environment, which beats the file). The file holds the
// same NAME=VALUE lines as the environment ("#" starts a comment, "export " is allowed),
// so the generated keys.env can serve as one.
//
//   QUENVAR_DB              sqlite:PATH | postgresql://...   (--db)
//   QUENVAR_LISTEN          HOST:PORT, default 127.0.0.1:8737 (--listen)
//   QUENVAR_KEY_MODULUS     first key string of the field cipher (required)
//   QUENVAR_KEY_EXPONENT    second key string of the field cipher (required)
//   QUENVAR_OUTBOX          folder of the outgoing .eml messages
//   QUENVAR_ARGON2_MEMORY_KIB, QUENVAR_ARGON2_PASSES   argon2id cost (19456 KiB, 2)
//   QUENVAR_GAMES           comma-separated game ids the score service serves (quenvar)
//   QUENVAR_PUBLIC_URL      address of this server as mail readers reach it (reset links)
//   QUENVAR_MAIL_FROM       From: of the reset messages
//   QUENVAR_THREADS         HTTP worker threads (64); QUENVAR_DB_POOL connections (8)
//   QUENVAR_TIMINGS         1: answer times per request kind, logged on SIGUSR1 and at the end (0)
//   QUENVAR_BOARD_SYNC_MS   how often the boards read entries other servers wrote (250)
//   QUENVAR_TLS_CERT, QUENVAR_TLS_KEY   PEM certificate chain and key: HTTPS only (--tls-cert, --tls-key)
//   QUENVAR_REQUEST_DEADLINE_MS   time a client has for a request's handshake, headers and body (10000)
//   QUENVAR_KEEP_ALIVE_MS   how long an idle connection is kept for the next request (10000)
//   QUENVAR_CONNECTIONS_PER_ADDRESS   open connections one address may hold (64; IPv6 per /64)
//   QUENVAR_MAX_CONNECTIONS   open connections in all (4096)
//   QUENVAR_ACCOUNTS_PER_ADDRESS_HOUR (10), QUENVAR_ACCOUNTS_PER_MINUTE (300, all addresses),
//   QUENVAR_RESETS_PER_ADDRESS_HOUR (10), QUENVAR_DEVICE_KEYS_PER_ADDRESS_HOUR (100)
//                           request rate limits, shared through the database
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenvar {

struct ServerConfig {
    static constexpr int kDefaultPort = 8737;

    std::string db;  // default: sqlite in the user's data folder
    std::string host = "127.0.0.1";
    int port = kDefaultPort;
    std::string keyModulus, keyExponent;
    std::string outbox;  // default: outbox/ in the user's data folder
    uint64_t argon2MemoryKiB = 19456;
    uint64_t argon2Passes = 2;
    std::vector<std::string> games{"quenvar"};
    std::string publicUrl;  // default: http://HOST:PORT
    std::string mailFrom = "Quenvar <no-reply@quenvar.invalid>";
    int threads = 64;
    int dbPool = 8;
    int64_t boardSyncMs = 250;
    bool timings = false;
    std::string tlsCert, tlsKey;  // both or neither
    int64_t requestDeadlineMs = 10'000;
    int64_t keepAliveMs = 10'000;
    int connectionsPerAddress = 64;
    int maxConnections = 4096;
    int64_t accountsPerAddressHour = 10;
    int64_t accountsPerMinute = 300;
    int64_t resetsPerAddressHour = 10;
    int64_t deviceKeysPerAddressHour = 100;

    // Applies NAME=VALUE settings; unknown names are reported in warnings.
    bool apply(const std::map<std::string, std::string>& values, std::string* error,
               std::vector<std::string>* warnings);
    // Checks what must be set and fills the defaults that depend on others.
    bool finish(std::string* error);

    // Reads a NAME=VALUE file.
    static std::optional<std::map<std::string, std::string>> readFile(const std::string& path, std::string* error);
    // The QUENVAR_* variables of the environment.
    static std::map<std::string, std::string> fromEnvironment();
    // Everything: --config FILE, then the environment, then --db/--listen/--outbox/--tls-cert/--tls-key flags.
    static std::optional<ServerConfig> load(int argc, char** argv, std::string* error,
                                            std::vector<std::string>* warnings);

    // $XDG_DATA_HOME/quenvar or ~/.local/share/quenvar.
    static std::string dataFolder();
};

} // namespace quenvar
