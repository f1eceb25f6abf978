// The schema, version by version. Never edit an applied migration; append a new one.
#include "Migrations.h"

#include "ConnectionPool.h"
#include "NameFold.h"
#include "ServerLog.h"

namespace quenvar {
namespace {

// 4 (in code): user names are keyed by their Unicode folding (NameFold.h) instead of
// ASCII lowercase. Keys of ASCII names stay what they were; an account whose new key is
// taken already (by an account that was separate only by case or width) keeps its old
// key, so no account is lost, and is counted in the log.
void refoldUserNames(SqlConnection& c) {
    auto rows = c.run("SELECT pid, uid, uid_key FROM accounts ORDER BY created_ms, pid", {});
    int64_t kept = 0;
    for (const auto& r : rows) {
        const std::string key = foldUserName(r.str(1));
        if (key == r.str(2)) continue;
        if (!c.run("SELECT pid FROM accounts WHERE uid_key = ?", {key}).empty()) {
            ++kept;
            continue;
        }
        c.run("UPDATE accounts SET uid_key = ? WHERE pid = ?", {key, r.str(0)});
    }
    if (kept) ServerLog::line("user names: " + std::to_string(kept) + " account(s) keep their earlier key");
}

struct Migration {
    const char* sql;
    void (*code)(SqlConnection&);
};

const char* const kMigrations[] = {
    // 1: devices, board entries with the latest backup, accounts, linked backups,
    //    password reset codes and the login lockout counters.
    R"SQL(
CREATE TABLE counters (
  name TEXT PRIMARY KEY,
  value BIGINT NOT NULL
);
INSERT INTO counters (name, value) VALUES ('entry_seq', 0);
CREATE TABLE devices (
  device TEXT PRIMARY KEY,
  game TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE TABLE entries (
  game TEXT NOT NULL,
  device TEXT NOT NULL,
  score DOUBLE PRECISION NOT NULL,
  posted_ms BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  name TEXT NOT NULL,
  city TEXT NOT NULL,
  cont TEXT NOT NULL,
  backup TEXT NOT NULL,
  PRIMARY KEY (game, device)
);
CREATE INDEX entries_by_seq ON entries (seq);
CREATE TABLE accounts (
  pid TEXT PRIMARY KEY,
  uid TEXT NOT NULL,
  uid_key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  email TEXT NOT NULL,
  email_key TEXT NOT NULL,
  city TEXT NOT NULL,
  cont TEXT NOT NULL,
  type BIGINT NOT NULL,
  pass_hash TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE INDEX accounts_by_email ON accounts (email_key);
CREATE TABLE account_backups (
  game TEXT NOT NULL,
  pid TEXT NOT NULL,
  device TEXT NOT NULL,
  backup TEXT NOT NULL,
  linked_ms BIGINT NOT NULL,
  PRIMARY KEY (game, pid)
);
CREATE TABLE reset_codes (
  code_hash TEXT PRIMARY KEY,
  pid TEXT NOT NULL,
  expires_ms BIGINT NOT NULL
);
CREATE INDEX reset_codes_by_pid ON reset_codes (pid);
CREATE TABLE login_failures (
  subject TEXT PRIMARY KEY,
  failures BIGINT NOT NULL,
  window_start_ms BIGINT NOT NULL,
  locked_until_ms BIGINT NOT NULL
);
)SQL",
    // 2: devices linked to accounts. Every backup a linked device sends is the account's
    //    from then on (the newest of its linked devices is restored), so entries remember
    //    when their backup last changed. Links made before are carried over.
    R"SQL(
CREATE TABLE device_links (
  game TEXT NOT NULL,
  device TEXT NOT NULL,
  pid TEXT NOT NULL,
  linked_ms BIGINT NOT NULL,
  PRIMARY KEY (game, device)
);
CREATE INDEX device_links_by_pid ON device_links (game, pid);
ALTER TABLE entries ADD COLUMN backup_ms BIGINT NOT NULL DEFAULT 0;
INSERT INTO device_links (game, device, pid, linked_ms)
  SELECT game, device, pid, linked_ms FROM account_backups WHERE true
  ON CONFLICT (game, device) DO NOTHING;
)SQL",
    // 3: request rate limits (fixed windows per hashed subject, shared by every server
    //    on the database), and at most one reset code per account.
    R"SQL(
CREATE TABLE rate_limits (
  subject TEXT PRIMARY KEY,
  hits BIGINT NOT NULL,
  window_start_ms BIGINT NOT NULL
);
CREATE INDEX rate_limits_by_window ON rate_limits (window_start_ms);
DELETE FROM reset_codes WHERE EXISTS (
  SELECT 1 FROM reset_codes newer WHERE newer.pid = reset_codes.pid AND
    (newer.expires_ms > reset_codes.expires_ms OR
     (newer.expires_ms = reset_codes.expires_ms AND newer.code_hash > reset_codes.code_hash)));
DROP INDEX reset_codes_by_pid;
CREATE UNIQUE INDEX reset_codes_one_per_pid ON reset_codes (pid);
)SQL",
};

const Migration kSteps[] = {
    {kMigrations[0], nullptr}, {kMigrations[1], nullptr}, {kMigrations[2], nullptr}, {nullptr, refoldUserNames}};

constexpr int64_t kCount = int64_t(sizeof kSteps / sizeof kSteps[0]);
// Every SQL migration has its step: a new one goes into kSteps at its place too.
static_assert(sizeof kMigrations / sizeof kMigrations[0] + 1 == size_t(kCount));

} // namespace

int64_t Migrations::latestVersion() { return kCount; }

int64_t Migrations::apply(SqlConnection& conn, int64_t nowMs) {
    return inTransaction(conn, [&](SqlConnection& c) {
        c.lockSchema();
        c.execScript("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        auto rows = c.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
        int64_t version = rows.empty() ? 0 : rows[0].i64(0);
        if (version > kCount) throw SqlError("the database schema is newer than this server", false, false);
        for (; version < kCount; ++version) {
            if (kSteps[version].sql) c.execScript(kSteps[version].sql);
            if (kSteps[version].code) kSteps[version].code(c);
            c.run("INSERT INTO schema_migrations (version, applied_ms) VALUES (?, ?)", {version + 1, nowMs});
        }
        return version;
    });
}

} // namespace quenvar
