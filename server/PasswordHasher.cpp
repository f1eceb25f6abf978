// argon2id through libsodium.
#include "PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace quenvar {

namespace {
// Hashes and checks passwords, each time holding one of slots_: Slot waits for a free one and
// gives it back when it goes out of scope, also when hash throws. The constructor starts libsodium
// and then hashes a fixed text into dummy_, which verifyDummy later checks through the ordinary
// verify.
struct Slot {
    std::counting_semaphore<1024>& s;
    explicit Slot(std::counting_semaphore<1024>& sem) : s(sem) { s.acquire(); }
    ~Slot() { s.release(); }
};
} // namespace

// Clamped to 1..1024: with 0 slots the constructor's own hash call would wait forever.
PasswordHasher::PasswordHasher(uint64_t memoryKiB, uint64_t passes, unsigned parallelHashes)
    : memoryBytes_(memoryKiB * 1024), passes_(passes), slots_(std::min(1024u, std::max(1u, parallelHashes))) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    dummy_ = hash("quenvar: no such user");
}

std::string PasswordHasher::hash(std::string_view password) {
    Slot slot(slots_);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), passes_, memoryBytes_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("argon2id: out of memory");
    return out;
}

bool PasswordHasher::verify(const std::string& hash, std::string_view password) {
    Slot slot(slots_);
    checks_.fetch_add(1);
    // The cost is read from the hash itself, so hashes made at an earlier cost still verify.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyDummy(std::string_view password) { (void)verify(dummy_, password); }

bool PasswordHasher::needsRehash(const std::string& hash) const {
    return crypto_pwhash_str_needs_rehash(hash.c_str(), passes_, memoryBytes_) != 0;
}

} // namespace quenvar
