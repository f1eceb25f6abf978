// The one storage seam: a database connection that runs prepared statements with bound
// parameters. Two engines implement it, SQLite (embedded, WAL) and PostgreSQL; every
// statement the server runs is written once, with '?' placeholders, in the SQL that both
// engines accept, so the schema migrations and queries are the same for both.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace quenvar {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;

// One result row. SQLite hands back typed values, PostgreSQL text; the accessors convert.
class SqlRow {
public:
    std::vector<SqlValue> values;
    int64_t i64(size_t column) const;
    double f64(size_t column) const;
    std::string str(size_t column) const;
};
using SqlRows = std::vector<SqlRow>;

// A failed statement. The message names the engine's error code only, never the
// statement's parameters, so that it can be logged.
class SqlError : public std::runtime_error {
public:
    SqlError(const std::string& what, bool uniqueViolation, bool connectionLost)
        : std::runtime_error(what), uniqueViolation_(uniqueViolation), connectionLost_(connectionLost) {}
    bool uniqueViolation() const { return uniqueViolation_; }
    bool connectionLost() const { return connectionLost_; }

private:
    bool uniqueViolation_;
    bool connectionLost_;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    virtual const char* engine() const = 0;
    // Runs fixed SQL text without parameters (the schema migrations only).
    virtual void execScript(const std::string& sql) = 0;
    // Prepares sql once per connection (cached by its text), binds params, runs it.
    virtual SqlRows run(const std::string& sql, const std::vector<SqlValue>& params) = 0;
    // A write transaction; SQLite takes the write lock at once (BEGIN IMMEDIATE).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Inside a transaction: serialises schema migrations between processes.
    virtual void lockSchema() = 0;
    // False once the connection cannot be used again.
    virtual bool healthy() const = 0;
};

// Opens "sqlite:PATH" or "postgresql://..." (also "postgres://").
std::unique_ptr<SqlConnection> openSqlConnection(const std::string& url);
bool isPostgresUrl(const std::string& url);
bool isSqliteUrl(const std::string& url);

} // namespace quenvar
