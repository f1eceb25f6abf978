// Everything the server keeps, behind one interface over either engine: device keys,
// board entries (one per device and game: the latest score, display fields and backup),
// accounts, linked backups, reset codes and lockout counters. Every statement is
// prepared with bound parameters; each write is one transaction.
#pragma once

#include "ConnectionPool.h"
#include "WalCheckpointer.h"

#include <optional>

namespace quenvar {

struct EntryRecord {
    std::string game, device;
    double score = 0;
    int64_t postedMs = 0;
    int64_t seq = 0;  // order of commits; later writes have larger values
    std::string name, city, cont;
};

// A write waiting for the next group commit (GroupCommit).
struct DeviceWrite {
    std::string game, device;
    int64_t nowMs = 0;
};
struct EntryWrite {
    std::string game, device;
    double score = 0;
    std::string name, city, cont, backup;  // an empty backup keeps the stored one
    int64_t nowMs = 0;
};

struct AccountRecord {
    std::string pid, uid, name, email, city, cont, passHash;
    int64_t type = 0;
};

class Storage {
public:
    // Opens the pool and applies the schema migrations.
    Storage(const std::string& url, size_t poolSize, int64_t nowMs);
    const char* engine() const { return engine_; }
    // SQLite's log checkpoints (null with PostgreSQL).
    WalCheckpointer* checkpointer() { return checkpointer_.get(); }

    // Devices.
    std::optional<std::string> deviceGame(const std::string& device);

    // Board entries.
    // Every write in one transaction, in order: the devices, then the entries, each entry
    // given the next seq. Returns the entries' records in the order given.
    std::vector<EntryRecord> writeBatch(const std::vector<DeviceWrite>& devices,
                                        const std::vector<EntryWrite>& entries);
    // Bulk load: issues each entry's device key and records the entry, all in one
    // transaction (seeding a board for a load test, moving boards between engines).
    void importEntries(const std::vector<EntryRecord>& entries, int64_t nowMs);
    // Entries whose seq is above the given one, in seq order (without the backups).
    std::vector<EntryRecord> entriesAfter(int64_t seq, int64_t limit = INT64_MAX);
    // Links the device to the account (moving it from any other); false when the device has
    // no backup yet. Its latest backup, and every later one, are the account's.
    bool linkBackup(const std::string& game, const std::string& device, const std::string& pid, int64_t nowMs);
    // The newest backup of any device linked to the account.
    std::optional<std::string> linkedBackup(const std::string& game, const std::string& pid);

    // Accounts. createAccount is false when the user name is taken.
    bool createAccount(const AccountRecord& account, const std::string& uidKey, const std::string& emailKey,
                       int64_t nowMs);
    std::optional<AccountRecord> accountByUidKey(const std::string& uidKey);
    std::optional<AccountRecord> accountByPid(const std::string& pid);
    std::vector<AccountRecord> accountsByEmailKey(const std::string& emailKey);
    // An empty passHash keeps the stored one. A newPid other than pid becomes the
    // account's player id, in one transaction with everything kept under the old one
    // (linked backups); the account's reset codes are dropped. False when there is no
    // such account.
    bool updateProfile(const std::string& pid, const std::string& newPid, const std::string& name,
                       const std::string& email, const std::string& emailKey, const std::string& city,
                       const std::string& cont, const std::string& passHash);
    // The same hash in a new form (a changed argon2id cost); the player id stays.
    void setPasswordHash(const std::string& pid, const std::string& passHash);
    // A new password (a reset): the account gets newPid as its player id, as above.
    void setPassword(const std::string& pid, const std::string& newPid, const std::string& passHash);

    // Reset codes: storing one replaces the account's earlier codes; consuming deletes it.
    void storeResetCode(const std::string& pid, const std::string& codeHash, int64_t expiresMs);
    // Stores the code unless the account has one that is still valid at nowMs (one live
    // code per account, decided in one statement); true when stored.
    bool storeResetCodeUnlessLive(const std::string& pid, const std::string& codeHash, int64_t nowMs,
                                  int64_t expiresMs);
    std::optional<std::string> consumeResetCode(const std::string& codeHash, int64_t nowMs);  // pid

    // Lockout counters of subjects (hashed user names and addresses).
    struct AttemptLimit {
        std::string subject;
        int64_t limit = 0;
    };
    // In one transaction: for each subject, starts a new window when the last began
    // windowMs ago or more, then counts one attempt unless the subject is locked or has
    // limit attempts counted already. True when every subject counted it; otherwise
    // nothing is counted.
    bool reserveAttempts(const std::vector<AttemptLimit>& subjects, int64_t nowMs, int64_t windowMs);
    // A counted attempt failed: at limit attempts the subject is locked for lockMs and
    // starts a new count.
    void settleFailure(const std::string& subject, int64_t limit, int64_t nowMs, int64_t lockMs);
    // A counted attempt succeeded: it is no longer counted.
    void releaseAttempt(const std::string& subject);
    void clearAttempts(const std::string& subject);

    // Rate limits: counts one hit for the subject in its fixed window (a new window
    // starts when the last began windowMs or more ago); true while the window's hits are
    // at most limit. One statement, so concurrent hits on any server are all counted.
    bool takeRateToken(const std::string& subject, int64_t nowMs, int64_t windowMs, int64_t limit);
    // Drops the counts of windows that began before the given time.
    void forgetRateWindows(int64_t beforeMs);

private:
    ConnectionPool pool_;
    const char* engine_ = "";
    std::unique_ptr<WalCheckpointer> checkpointer_;  // SQLite only
};

} // namespace quenvar
