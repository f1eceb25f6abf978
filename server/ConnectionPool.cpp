// Connection pool.
#include "ConnectionPool.h"

namespace quenvar {

// Lends out database connections as leases that give them back when destroyed; open_ counts idle
// and leased ones together and stays within size_, which is at least 1.
ConnectionPool::ConnectionPool(std::string url, size_t size) : url_(std::move(url)), size_(size ? size : 1) {}

ConnectionPool::Lease::~Lease() {
    if (pool_ && conn_) pool_->release(std::move(conn_));
}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
    if (!idle_.empty()) {
        auto conn = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(conn));
    }
    // The place is counted before unlocking, so a slow open neither holds up other callers nor
    // lets them exceed size_.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, openSqlConnection(url_));
    } catch (...) {
        lock.lock();
        --open_;
        available_.notify_one();
        throw;
    }
}

void ConnectionPool::release(std::unique_ptr<SqlConnection> conn) {
    std::lock_guard lock(mutex_);
    if (conn->healthy()) idle_.push_back(std::move(conn));
    else --open_;
    available_.notify_one();
}

} // namespace quenvar
