// Login protection: at most 5 password checks for one user name, and 10 from one
// address, within 10 minutes; once that many have failed, checks for that user name or
// from that address are refused for 10 minutes without checking. A check is reserved
// (counted) before it runs and settled after it, in the database in one transaction, so
// however many guesses arrive at once, and at however many servers on that database,
// no more than the limit are ever checked. A success clears the user name's count and
// gives the address its reservation back. Subjects are stored hashed.
#pragma once

#include "Clock.h"
#include "Storage.h"

namespace quenvar {

class LoginGuard {
public:
    static constexpr int64_t kUserLimit = 5;
    static constexpr int64_t kAddressLimit = 10;
    static constexpr int64_t kWindowMs = 10 * 60 * 1000;
    static constexpr int64_t kLockMs = 10 * 60 * 1000;

    LoginGuard(Storage& storage, std::shared_ptr<const Clock> clock) : storage_(storage), clock_(std::move(clock)) {}

    // Reserves one check for the user name and one for the address; false, with nothing
    // reserved, when either is locked or has its limit of checks reserved already.
    bool reserve(const std::string& userKey, const std::string& address);
    // The reserved check failed: it stays counted, and the subject that reached its
    // limit is locked.
    void failed(const std::string& userKey, const std::string& address);
    // The reserved check succeeded.
    void succeeded(const std::string& userKey, const std::string& address);
    // Clears the user name's count (a password set through a reset).
    void cleared(const std::string& userKey);

private:
    static std::string userSubject(const std::string& userKey);
    static std::string addressSubject(const std::string& address);
    Storage& storage_;
    std::shared_ptr<const Clock> clock_;
};

} // namespace quenvar
