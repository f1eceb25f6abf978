// PostgreSQL engine.
#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>

namespace quenvar {
namespace {

// Runs SQL written with ? placeholders on one libpq connection. run prepares each distinct text
// once, sends the parameters as text and copies the result into SqlRows; execScript sends
// unprepared text and also carries begin and commit. Results are owned by Result, so they are
// freed when failWith throws SqlError too.
struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Error text with the SQLSTATE only: the server's message may quote values.
[[noreturn]] void failWith(PGconn* conn, const PGresult* res, const char* what) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const bool lost = PQstatus(conn) != CONNECTION_OK;
    // 23505 is PostgreSQL's unique_violation; callers get it as a flag, apart from a lost
    // connection.
    const bool unique = state && std::strcmp(state, "23505") == 0;
    throw SqlError(std::string("postgresql: ") + what + " failed (SQLSTATE " + (state ? state : "none") +
                       (lost ? ", connection lost" : "") + ")",
                   unique, lost);
}

} // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Even a failed PQconnectdb returns an object to free, and the destructor does not run
        // when the constructor throws.
        PQfinish(conn_);
        conn_ = nullptr;
        throw SqlError("postgresql: cannot connect to the database server", false, true);
    }
    execScript("SET client_min_messages TO warning");
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

bool PostgresConnection::healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

// Numbers the placeholders from left to right and leaves quoted text alone: a = ? AND b = '?' AND
// c = ? becomes a = $1 AND b = '?' AND c = $2. A doubled quote closes and reopens the text, so it
// needs no case of its own.
std::string PostgresConnection::numberPlaceholders(const std::string& sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

void PostgresConnection::execScript(const std::string& sql) {
    // PQexec stops at the first statement that fails and returns the last result, so one check
    // covers a whole script.
    Result res(PQexec(conn_, sql.c_str()));
    const auto status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failWith(conn_, res.get(), "script");
}

SqlRows PostgresConnection::run(const std::string& sql, const std::vector<SqlValue>& params) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        std::string name = "q" + std::to_string(statements_.size() + 1);
        Result res(PQprepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(), 0, nullptr));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) failWith(conn_, res.get(), "prepare");
        // Entered only after the server accepted it, so a failed prepare is tried again on the
        // next call.
        it = statements_.emplace(sql, std::move(name)).first;
    }
    // Sized up front: values points into these strings, which must not move before the statement
    // has run. An entry left at nullptr is sent as NULL.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        const SqlValue& v = params[i];
        if (auto p = std::get_if<int64_t>(&v)) texts[i] = std::to_string(*p);
        else if (auto p = std::get_if<double>(&v)) {
            char buf[40];
            // 17 significant digits bring every finite double back exactly; 0.1 is sent as
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", *p);
            texts[i] = buf;
        } else if (auto p = std::get_if<std::string>(&v)) texts[i] = *p;
        else continue;  // NULL
        values[i] = texts[i].c_str();
    }
    Result res(PQexecPrepared(conn_, it->second.c_str(), int(params.size()), values.data(), nullptr, nullptr, 0));
    const auto status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failWith(conn_, res.get(), "statement");
    SqlRows rows;
    const int n = PQntuples(res.get()), cols = PQnfields(res.get());
    rows.resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        rows[r].values.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            // NULL has to be asked for separately, since PQgetvalue returns an empty string for it
            // as well.
            if (PQgetisnull(res.get(), r, c)) rows[r].values.emplace_back(nullptr);
            else rows[r].values.emplace_back(std::string(PQgetvalue(res.get(), r, c), PQgetlength(res.get(), r, c)));
        }
    }
    return rows;
}

void PostgresConnection::begin() { execScript("BEGIN"); }
void PostgresConnection::commit() { execScript("COMMIT"); }
void PostgresConnection::rollback() {
    // Does nothing when no transaction is open. The result is not checked, so a failed ROLLBACK
    // does not throw.
    if (conn_ && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        Result res(PQexec(conn_, "ROLLBACK"));
    }
}
// The lock lasts until the transaction ends, so this belongs after begin; outside a transaction it
// would be gone as soon as the statement finished.
void PostgresConnection::lockSchema() { run("SELECT pg_advisory_xact_lock(736873)", {}); }

} // namespace quenvar
