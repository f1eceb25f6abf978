// PostgreSQL engine over libpq: statements prepared once per connection (PQprepare) and
// run with text parameters (PQexecPrepared); the '?' placeholders become $1, $2, ...
#pragma once

#include "SqlConnection.h"

#include <unordered_map>

struct pg_conn;

namespace quenvar {

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;
    const char* engine() const override { return "postgresql"; }
    void execScript(const std::string& sql) override;
    SqlRows run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void lockSchema() override;
    bool healthy() const override;

    // "... WHERE a = ? AND b = ?" -> "... WHERE a = $1 AND b = $2" (outside quotes).
    static std::string numberPlaceholders(const std::string& sql);

private:
    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> statements_;  // sql -> prepared name
};

} // namespace quenvar
