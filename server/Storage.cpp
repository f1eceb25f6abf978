// Storage: the statements, written once for both engines.
#include "Storage.h"

#include "Migrations.h"

#include <unordered_map>

namespace quenvar {
namespace {

// Turns calls about devices, board entries, accounts, backups, reset codes and attempt counters
// into SQL, run on a connection borrowed from the pool until the method returns. The rows are the
// state shared between calls, so decisions that must hold under concurrency are made inside a
// statement or a transaction and often read back through RETURNING. Board writes take their seq
// from one counter row, and entriesAfter reads along that order. For logins, an attempt is counted
// by reserveAttempts before its outcome is known, and settled, released or cleared afterwards.
const char kAccountColumns[] = "pid, uid, name, email, city, cont, pass_hash, type";

// Reads by position: the indexes follow the order of kAccountColumns, so a column added or moved
// there must be changed here too.
AccountRecord toAccount(const SqlRow& row) {
    AccountRecord a;
    a.pid = row.str(0);
    a.uid = row.str(1);
    a.name = row.str(2);
    a.email = row.str(3);
    a.city = row.str(4);
    a.cont = row.str(5);
    a.passHash = row.str(6);
    a.type = row.i64(7);
    return a;
}

std::optional<AccountRecord> firstAccount(const SqlRows& rows) {
    if (rows.empty()) return std::nullopt;
    return toAccount(rows[0]);
}

} // namespace

Storage::Storage(const std::string& url, size_t poolSize, int64_t nowMs) : pool_(url, poolSize) {
    auto conn = pool_.acquire();
    // The migrations run before the checkpointer opens the same file on a connection of its own.
    // checkpointer_ is declared after pool_, so it is destroyed first and its thread has ended
    // before the pool goes.
    engine_ = conn->engine();
    Migrations::apply(*conn, nowMs);
    // Dropping the first seven characters of the URL leaves the path of the database file. With
    // another engine the pointer stays null.
    if (isSqliteUrl(url)) checkpointer_ = std::make_unique<WalCheckpointer>(url.substr(7));
}

std::optional<std::string> Storage::deviceGame(const std::string& device) {
    auto conn = pool_.acquire();
    auto rows = conn->run("SELECT game FROM devices WHERE device = ?", {device});
    if (rows.empty()) return std::nullopt;
    return rows[0].str(0);
}

namespace {
const char kNextSeq[] = "UPDATE counters SET value = value + 1 WHERE name = 'entry_seq' RETURNING value";
// backup_ms: when the backup last changed (0 while there is none); an empty backup keeps both.
const char kUpsertEntry[] =
    "INSERT INTO entries (game, device, score, posted_ms, seq, name, city, cont, backup, backup_ms) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (game, device) DO UPDATE SET score = excluded.score, posted_ms = excluded.posted_ms, "
    "seq = excluded.seq, name = excluded.name, city = excluded.city, cont = excluded.cont, "
    "backup = CASE WHEN excluded.backup = '' THEN entries.backup ELSE excluded.backup END, "
    "backup_ms = CASE WHEN excluded.backup = '' THEN entries.backup_ms ELSE excluded.backup_ms END";

// The counter row stays locked until commit, so seq order is commit order: a reader
// that has seen seq n has seen every entry with a smaller seq.
int64_t nextSeq(SqlConnection& c) {
    auto rows = c.run(kNextSeq, {});
    // Without the counter row there is no number to give out; throwing keeps the caller from
    // storing an entry with a made-up seq.
    if (rows.empty()) throw SqlError("the entry counter is missing", false, false);
    return rows[0].i64(0);
}
} // namespace

namespace {
// Must stay in descending order and end in 1: insertRows takes the first size that fits, and the 1
// makes sure that something does. The largest chunk of entries binds 256 * 10 = 2560 values.
constexpr size_t kRowChunks[] = {256, 128, 64, 32, 16, 8, 4, 2, 1};

// "head (?, ?, ?), (?, ?, ?) tail" for rows rows of columns values each.
std::string multiRow(const char* head, size_t columns, size_t rows, const char* tail) {
    std::string row = "(";
    for (size_t c = 0; c < columns; ++c) row += c ? ", ?" : "?";
    row += ")";
    std::string sql = head;
    // The space before the first row is added here, but none before the tail, so a tail that isn't
    // empty has to begin with its own, as kEntryTail does.
    for (size_t r = 0; r < rows; ++r) sql += (r ? ", " : " ") + row;
    return sql + tail;
}

// Runs the multi-row statement over every row, in chunks of a few fixed sizes, so that a
// connection prepares at most five forms of it.
template <class Params>
void insertRows(SqlConnection& c, const char* head, size_t columns, const char* tail, size_t count, Params&& params) {
    std::vector<SqlValue> values;
    size_t done = 0;
    // Takes the largest chunk that still fits. 300 rows go out as 256, 32, 8 and 4, in four
    // statements, so the caller needs a transaction around the call if the rows are to appear
    // together.
    while (done < count) {
        size_t chunk = 1;
        for (size_t k : kRowChunks)
            if (k <= count - done) {
                chunk = k;
                break;
            }
        values.clear();
        // params must append exactly as many values as there are columns, in the order the head
        // names them, or the values no longer line up with the placeholders.
        for (size_t i = done; i < done + chunk; ++i) params(i, values);
        c.run(multiRow(head, columns, chunk, tail), values);
        done += chunk;
    }
}

// As kUpsertEntry, over several rows.
const char kEntryHead[] =
    "INSERT INTO entries (game, device, score, posted_ms, seq, name, city, cont, backup, backup_ms) VALUES";
const char kEntryTail[] =
    " ON CONFLICT (game, device) DO UPDATE SET score = excluded.score, posted_ms = excluded.posted_ms, "
    "seq = excluded.seq, name = excluded.name, city = excluded.city, cont = excluded.cont, "
    "backup = CASE WHEN excluded.backup = '' THEN entries.backup ELSE excluded.backup END, "
    "backup_ms = CASE WHEN excluded.backup = '' THEN entries.backup_ms ELSE excluded.backup_ms END";
} // namespace

// Seqs are handed out per write but rows are stored per device and game, so a write overtaken
// within its batch is in the returned records while its seq is not in the table. Readers of
// entriesAfter must expect such gaps.
std::vector<EntryRecord> Storage::writeBatch(const std::vector<DeviceWrite>& devices,
                                             const std::vector<EntryWrite>& entries) {
    auto conn = pool_.acquire();
    return inTransaction(*conn, [&](SqlConnection& c) {
        // With no ON CONFLICT tail, a device key that is already stored makes the statement fail,
        // unlike in importEntries, which skips it.
        insertRows(c, "INSERT INTO devices (device, game, created_ms) VALUES", 3, "", devices.size(),
                   [&](size_t i, std::vector<SqlValue>& v) {
                       v.insert(v.end(), {devices[i].device, devices[i].game, devices[i].nowMs});
                   });
        std::vector<EntryRecord> records;
        // A batch of devices alone leaves the counter row untouched, and so does not take its
        // lock.
        if (entries.empty()) return records;
        // The counter row stays locked until commit (see nextSeq): one step for the batch.
        auto rows = c.run("UPDATE counters SET value = value + ? WHERE name = 'entry_seq' RETURNING value",
                          {int64_t(entries.size())});
        if (rows.empty()) throw SqlError("the entry counter is missing", false, false);
        // RETURNING gives the value after the step, which is the last seq of the batch. If the
        // counter stood at 40 and there are 3 entries, it returns 43, first is 43 - 3 + 1 = 41,
        // and the entries get 41, 42 and 43.
        const int64_t first = rows[0].i64(0) - int64_t(entries.size()) + 1;
        records.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            records.push_back(EntryRecord{e.game, e.device, e.score, e.nowMs, first + int64_t(i), e.name, e.city, e.cont});
        }
        // One row per device and game (a statement may not touch a row twice): its latest
        // write, with the latest backup payload among the batch's writes.
        std::unordered_map<std::string, size_t> latest;
        // Points into entries, which the caller keeps alive for the whole call.
        std::unordered_map<std::string, const EntryWrite*> payload;
        // Keys in order of first appearance, so that the rows go out in an order set by the batch
        // and not by the hash map.
        std::vector<std::string> order;
        for (size_t i = 0; i < entries.size(); ++i) {
            // The separator keeps game "a" with device "bc" apart from game "ab" with device "c".
            std::string key = entries[i].game + '\n' + entries[i].device;
            auto [it, fresh] = latest.try_emplace(key, i);
            if (fresh) order.push_back(key);
            else it->second = i;
            // Tracked apart from latest, as the last write may carry no backup. If a write at 100
            // brings a backup and one at 200 for the same key brings none, the row gets the score
            // and seq of the second, but the backup of the first with backup_ms 100.
            if (!entries[i].backup.empty()) payload[key] = &entries[i];
        }
        insertRows(c, kEntryHead, 10, kEntryTail, order.size(), [&](size_t r, std::vector<SqlValue>& v) {
            const size_t i = latest[order[r]];
            const auto& e = entries[i];
            auto p = payload.find(order[r]);
            // No write for this key carried a backup: the empty string makes kEntryTail keep the
            // stored backup and its time, while a new row starts with an empty backup and 0.
            const bool none = p == payload.end();
            v.insert(v.end(), {e.game, e.device, e.score, e.nowMs, records[i].seq, e.name, e.city, e.cont,
                               none ? std::string() : p->second->backup, none ? int64_t(0) : p->second->nowMs});
        });
        return records;
    });
}

// The seq in the given records is ignored: entries get new ones in the order of the vector, while
// postedMs is kept. nowMs becomes the creation time of the device keys. The records carry no
// backup, so one already stored for the entry stays.
void Storage::importEntries(const std::vector<EntryRecord>& entries, int64_t nowMs) {
    auto conn = pool_.acquire();
    inTransaction(*conn, [&](SqlConnection& c) {
        for (const auto& e : entries) {
            // A device that is already known keeps its game and creation time, which also lets a
            // device occur several times in the list.
            c.run("INSERT INTO devices (device, game, created_ms) VALUES (?, ?, ?) ON CONFLICT (device) DO NOTHING",
                  {e.device, e.game, nowMs});
            c.run(kUpsertEntry, {e.game, e.device, e.score, e.postedMs, nextSeq(c), e.name, e.city, e.cont,
                                 std::string(), int64_t(0)});
        }
    });
}

// To read on, pass the seq of the last record received. An entry written again moves to a higher
// seq, so a reader meets it again with its new score, and its earlier state is no longer returned.
std::vector<EntryRecord> Storage::entriesAfter(int64_t seq, int64_t limit) {
    auto conn = pool_.acquire();
    auto rows = conn->run("SELECT game, device, score, posted_ms, seq, name, city, cont FROM entries "
                          "WHERE seq > ? ORDER BY seq LIMIT ?",
                          {seq, limit});
    std::vector<EntryRecord> out;
    out.reserve(rows.size());
    for (auto& r : rows)
        out.push_back(EntryRecord{r.str(0), r.str(1), r.f64(2), r.i64(3), r.i64(4), r.str(5), r.str(6), r.str(7)});
    return out;
}

bool Storage::linkBackup(const std::string& game, const std::string& device, const std::string& pid,
                         int64_t nowMs) {
    auto conn = pool_.acquire();
    return inTransaction(*conn, [&](SqlConnection& c) {
        auto rows = c.run("SELECT backup FROM entries WHERE game = ? AND device = ?", {game, device});
        // Covers both a device without an entry in this game and an entry whose backup is still
        // empty.
        if (rows.empty() || rows[0].str(0).empty()) return false;
        // A device belongs to the account it was last activated for.
        c.run("INSERT INTO device_links (game, device, pid, linked_ms) VALUES (?, ?, ?, ?) "
              "ON CONFLICT (game, device) DO UPDATE SET pid = excluded.pid, linked_ms = excluded.linked_ms",
              {game, device, pid, nowMs});
        return true;
    });
}

std::optional<std::string> Storage::linkedBackup(const std::string& game, const std::string& pid) {
    auto conn = pool_.acquire();
    // The link holds no copy: the backup is read from the entry at the time of the call, which is
    // how later backups of a linked device reach the account. Equal backup times are decided by
    // the higher seq.
    auto rows = conn->run("SELECT e.backup FROM device_links l JOIN entries e ON e.game = l.game AND e.device = l.device "
                          "WHERE l.game = ? AND l.pid = ? AND e.backup <> '' ORDER BY e.backup_ms DESC, e.seq DESC "
                          "LIMIT 1",
                          {game, pid});
    if (!rows.empty()) return rows[0].str(0);
    // A copy taken before devices were linked (an older database) is still the account's.
    rows = conn->run("SELECT backup FROM account_backups WHERE game = ? AND pid = ?", {game, pid});
    if (rows.empty()) return std::nullopt;
    return rows[0].str(0);
}

// The unique constraints decide, with no lookup beforehand, so of two simultaneous requests for
// one name just one gets the row.
bool Storage::createAccount(const AccountRecord& a, const std::string& uidKey, const std::string& emailKey,
                            int64_t nowMs) {
    auto conn = pool_.acquire();
    try {
        conn->run("INSERT INTO accounts (pid, uid, uid_key, name, email, email_key, city, cont, type, pass_hash, "
                  "created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {a.pid, a.uid, uidKey, a.name, a.email, emailKey, a.city, a.cont, a.type, a.passHash, nowMs});
    } catch (const SqlError& e) {
        // A uniqueness conflict becomes false without telling which column caused it; other errors
        // go on to the caller.
        if (e.uniqueViolation()) return false;
        throw;
    }
    return true;
}

// Matches uid_key, not the displayed uid, so the caller must form the key the same way as for
// createAccount.
std::optional<AccountRecord> Storage::accountByUidKey(const std::string& uidKey) {
    auto conn = pool_.acquire();
    return firstAccount(
        conn->run(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE uid_key = ?", {uidKey}));
}

std::optional<AccountRecord> Storage::accountByPid(const std::string& pid) {
    auto conn = pool_.acquire();
    return firstAccount(conn->run(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE pid = ?", {pid}));
}

// Several accounts may share an address, hence a list; sorting by pid gives it a stable order. It
// is empty when nothing matches.
std::vector<AccountRecord> Storage::accountsByEmailKey(const std::string& emailKey) {
    auto conn = pool_.acquire();
    auto rows = conn->run(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE email_key = ? ORDER BY pid",
                          {emailKey});
    std::vector<AccountRecord> out;
    for (auto& r : rows) out.push_back(toAccount(r));
    return out;
}

namespace {
// Moves what belongs to the account from its old player id to the new one.
void movePlayerId(SqlConnection& c, const std::string& pid, const std::string& newPid) {
    // With an unchanged id the updates would do nothing, but the DELETE below would still drop the
    // account's reset codes.
    if (newPid == pid) return;
    c.run("UPDATE accounts SET pid = ? WHERE pid = ?", {newPid, pid});
    c.run("UPDATE account_backups SET pid = ? WHERE pid = ?", {newPid, pid});
    c.run("UPDATE device_links SET pid = ? WHERE pid = ?", {newPid, pid});
    // The codes hold the old id, so consumeResetCode would hand out a pid that no account has any
    // more.
    c.run("DELETE FROM reset_codes WHERE pid = ?", {pid});
}
} // namespace

bool Storage::updateProfile(const std::string& pid, const std::string& newPid, const std::string& name,
                            const std::string& email, const std::string& emailKey, const std::string& city,
                            const std::string& cont, const std::string& passHash) {
    auto conn = pool_.acquire();
    return inTransaction(*conn, [&](SqlConnection& c) {
        // passHash is bound twice, once for the test and once as the value. RETURNING tells
        // whether the account exists, without a separate SELECT.
        auto rows = c.run("UPDATE accounts SET name = ?, email = ?, email_key = ?, city = ?, cont = ?, "
                          "pass_hash = CASE WHEN CAST(? AS TEXT) = '' THEN pass_hash ELSE ? END WHERE pid = ? "
                          "RETURNING pid",
                          {name, email, emailKey, city, cont, passHash, passHash, pid});
        // Leaves before movePlayerId, so backups and links are not moved for an account that isn't
        // there.
        if (rows.empty()) return false;
        movePlayerId(c, pid, newPid);
        return true;
    });
}

void Storage::setPasswordHash(const std::string& pid, const std::string& passHash) {
    auto conn = pool_.acquire();
    conn->run("UPDATE accounts SET pass_hash = ? WHERE pid = ?", {passHash, pid});
}

void Storage::setPassword(const std::string& pid, const std::string& newPid, const std::string& passHash) {
    auto conn = pool_.acquire();
    inTransaction(*conn, [&](SqlConnection& c) {
        // Has to come before the move: afterwards no account has the old pid, and the new hash
        // would be stored nowhere.
        c.run("UPDATE accounts SET pass_hash = ? WHERE pid = ?", {passHash, pid});
        movePlayerId(c, pid, newPid);
    });
}

void Storage::storeResetCode(const std::string& pid, const std::string& codeHash, int64_t expiresMs) {
    auto conn = pool_.acquire();
    // In one transaction, so that a failing insert does not cost the account the code it had.
    inTransaction(*conn, [&](SqlConnection& c) {
        c.run("DELETE FROM reset_codes WHERE pid = ?", {pid});
        c.run("INSERT INTO reset_codes (code_hash, pid, expires_ms) VALUES (?, ?, ?)", {codeHash, pid, expiresMs});
    });
}

bool Storage::storeResetCodeUnlessLive(const std::string& pid, const std::string& codeHash, int64_t nowMs,
                                       int64_t expiresMs) {
    auto conn = pool_.acquire();
    // A code that is still live makes the WHERE false, so nothing is changed and no row returned.
    // With a stored expiry of 5000, a call at 4999 gives false, and one at 5000 replaces the code
    // and gives true.
    auto rows = conn->run("INSERT INTO reset_codes (code_hash, pid, expires_ms) VALUES (?, ?, ?) "
                          "ON CONFLICT (pid) DO UPDATE SET code_hash = excluded.code_hash, "
                          "expires_ms = excluded.expires_ms WHERE reset_codes.expires_ms <= ? RETURNING pid",
                          {codeHash, pid, expiresMs, nowMs});
    return !rows.empty();
}

std::optional<std::string> Storage::consumeResetCode(const std::string& codeHash, int64_t nowMs) {
    auto conn = pool_.acquire();
    // DELETE ... RETURNING: of two requests with the same code, only one gets the row.
    auto rows = conn->run("DELETE FROM reset_codes WHERE code_hash = ? RETURNING pid, expires_ms", {codeHash});
    // The row is gone by now, even if the code had expired. A code counts as expired at expires_ms
    // itself, the same bound as in storeResetCodeUnlessLive.
    if (rows.empty() || rows[0].i64(1) <= nowMs) return std::nullopt;
    return rows[0].str(0);
}

bool Storage::reserveAttempts(const std::vector<AttemptLimit>& subjects, int64_t nowMs, int64_t windowMs) {
    auto conn = pool_.acquire();
    conn->begin();
    try {
        for (const auto& [subject, limit] : subjects) {
            // Makes sure there is a row for the two updates below; a new one starts with no
            // failures and no lock.
            conn->run("INSERT INTO login_failures (subject, failures, window_start_ms, locked_until_ms) "
                      "VALUES (?, 0, ?, 0) ON CONFLICT (subject) DO NOTHING",
                      {subject, nowMs});
            // Starts the window over once it has run out. With nowMs 100000 and windowMs 60000,
            // that is a window begun at 40000 or earlier. A subject that is still locked is left
            // as it is.
            conn->run("UPDATE login_failures SET failures = 0, window_start_ms = ? "
                      "WHERE subject = ? AND window_start_ms <= ? AND locked_until_ms <= ?",
                      {nowMs, subject, nowMs - windowMs, nowMs});
            // One statement tests and counts: on PostgreSQL a concurrent reservation waits
            // for this row and tests the count again once this one commits.
            auto counted = conn->run("UPDATE login_failures SET failures = failures + 1 "
                                     "WHERE subject = ? AND locked_until_ms <= ? AND failures < ? RETURNING failures",
                                     {subject, nowMs, limit});
            // No row means locked or full: with a limit of 5, a count of 4 becomes 5 and passes,
            // while 5 is refused. The rollback also takes back what was counted for the subjects
            // before this one.
            if (counted.empty()) {
                conn->rollback();
                return false;
            }
        }
        conn->commit();
    } catch (...) {
        conn->rollback();
        throw;
    }
    return true;
}

// Relies on reserveAttempts having counted the attempt already, and on the same limit. With a
// limit of 5, the fifth failure finds the count at 5 and locks. Since that sets the count to 0,
// another failure settled right after it does not extend the lock.
void Storage::settleFailure(const std::string& subject, int64_t limit, int64_t nowMs, int64_t lockMs) {
    auto conn = pool_.acquire();
    conn->run("UPDATE login_failures SET locked_until_ms = ?, failures = 0, window_start_ms = ? "
              "WHERE subject = ? AND failures >= ?",
              {nowMs + lockMs, nowMs, subject, limit});
}

void Storage::releaseAttempt(const std::string& subject) {
    auto conn = pool_.acquire();
    // The test keeps the count from going below zero when settleFailure has reset it in the
    // meantime.
    conn->run("UPDATE login_failures SET failures = failures - 1 WHERE subject = ? AND failures > 0", {subject});
}

// Removes the lock along with the count; the next reserveAttempts creates the row afresh.
void Storage::clearAttempts(const std::string& subject) {
    auto conn = pool_.acquire();
    conn->run("DELETE FROM login_failures WHERE subject = ?", {subject});
}

bool Storage::takeRateToken(const std::string& subject, int64_t nowMs, int64_t windowMs, int64_t limit) {
    auto conn = pool_.acquire();
    const int64_t windowFloor = nowMs - windowMs;
    // A count lost in a crash costs nothing, so this write does not wait for the disk: no
    // sync of SQLite's log for it, no wait for PostgreSQL's WAL flush.
    const bool sqlite = std::string_view(conn->engine()) == "sqlite";
    // Puts the connection back to full syncing on every way out, exceptions included. Declared
    // after conn, it is destroyed first, while the connection is still held. Errors are caught
    // because an exception leaving a destructor would end the process.
    struct Relaxed {
        SqlConnection& c;
        bool on;
        ~Relaxed() {
            if (!on) return;
            try {
                c.execScript("PRAGMA synchronous=FULL");
            } catch (const SqlError&) {
            }
        }
    } relaxed{*conn, sqlite};
    // Comes before the transaction, since SQLite does not change this setting inside one.
    if (sqlite) conn->execScript("PRAGMA synchronous=NORMAL");
    return inTransaction(*conn, [&](SqlConnection& c) {
        // SET LOCAL ends with the transaction, so there is nothing to restore for PostgreSQL.
        if (!sqlite) c.run("SET LOCAL synchronous_commit = off", {});
        // Both CASE expressions see the row as it was before the update, so the count and the
        // window start agree on whether a new window begins.
        auto rows = c.run(
        "INSERT INTO rate_limits (subject, hits, window_start_ms) VALUES (?, 1, ?) "
        "ON CONFLICT (subject) DO UPDATE SET "
        "hits = CASE WHEN rate_limits.window_start_ms <= ? THEN 1 ELSE rate_limits.hits + 1 END, "
        "window_start_ms = CASE WHEN rate_limits.window_start_ms <= ? THEN excluded.window_start_ms "
        "ELSE rate_limits.window_start_ms END "
        "RETURNING hits",
        {subject, nowMs, windowFloor, windowFloor});
        // With a limit of 3, hits 1 to 3 give true and the fourth gives false. Refused hits stay
        // counted, but do not lengthen the window.
        return !rows.empty() && rows[0].i64(0) <= limit;
    });
}

void Storage::forgetRateWindows(int64_t beforeMs) {
    auto conn = pool_.acquire();
    // Callers should pass a time no later than now minus their longest window, or windows still
    // running lose their counts.
    conn->run("DELETE FROM rate_limits WHERE window_start_ms < ?", {beforeMs});
}

} // namespace quenvar
