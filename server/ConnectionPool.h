// A fixed number of connections to one database, each used by one request at a time.
// A connection that lost its server is dropped and replaced on the next lease.
#pragma once

#include "SqlConnection.h"

#include <condition_variable>
#include <mutex>

namespace quenvar {

class ConnectionPool {
public:
    ConnectionPool(std::string url, size_t size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> conn) : pool_(&pool), conn_(std::move(conn)) {}
        Lease(Lease&& other) noexcept = default;
        ~Lease();
        SqlConnection& operator*() const { return *conn_; }
        SqlConnection* operator->() const { return conn_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<SqlConnection> conn_;
    };

    // Blocks while every connection is leased; opens a new one when fewer than size exist.
    Lease acquire();
    const std::string& url() const { return url_; }

private:
    void release(std::unique_ptr<SqlConnection> conn);
    std::string url_;
    size_t size_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
};

// Runs body(connection) inside a write transaction; rolls back when body throws.
template <class Body>
auto inTransaction(SqlConnection& conn, Body&& body) {
    conn.begin();
    try {
        if constexpr (std::is_void_v<decltype(body(conn))>) {
            body(conn);
            conn.commit();
        } else {
            auto result = body(conn);
            conn.commit();
            return result;
        }
    } catch (...) {
        conn.rollback();
        throw;
    }
}

} // namespace quenvar
