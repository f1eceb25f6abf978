// argon2id password hashes (libsodium's encoded form, parameters inside the hash). The
// number of hashes computed at once is bounded, so that many logins cannot claim
// memory without limit; every check of an unknown user name hashes as much as a real one.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>

namespace quenvar {

class PasswordHasher {
public:
    // memoryKiB and passes are argon2id's memory and time cost.
    PasswordHasher(uint64_t memoryKiB, uint64_t passes, unsigned parallelHashes);
    std::string hash(std::string_view password);
    bool verify(const std::string& hash, std::string_view password);
    // Verifies against a fixed hash of the current cost: the same work as a real check.
    void verifyDummy(std::string_view password);
    // True when the hash was made with another cost than the current one.
    bool needsRehash(const std::string& hash) const;
    // Password checks run so far (verify and verifyDummy): what the lockout bounds.
    uint64_t checks() const { return checks_.load(); }

private:
    uint64_t memoryBytes_, passes_;
    std::counting_semaphore<1024> slots_;
    std::string dummy_;
    std::atomic<uint64_t> checks_{0};
};

} // namespace quenvar
