// The field cipher that protects user ids, e-mail addresses and passwords between the
// game and the account service: HKDF-SHA256 over the two configured key strings, then
// AES-256-GCM with a fresh 12-byte nonce; the wire form is Base64(nonce || ciphertext || tag).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenvar {

class FieldCipher {
public:
    using Key = std::array<uint8_t, 32>;
    using Nonce = std::array<uint8_t, 12>;

    // Derives the key from the two 88-character Base64 key strings (64 bytes each once
    // decoded). nullopt, with a reason in *error, when either is not of that form.
    static std::optional<FieldCipher> fromKeyStrings(std::string_view modulus, std::string_view exponent,
                                                     std::string* error);

    const Key& key() const { return key_; }

    std::string encrypt(std::string_view text) const;
    // The same with a given nonce; only tests need to fix it.
    std::string encryptWithNonce(std::string_view text, const Nonce& nonce) const;
    // nullopt when text is not Base64, is shorter than 28 bytes decoded or fails
    // authentication (the game's host turns that into the empty string).
    std::optional<std::string> decrypt(std::string_view text) const;

private:
    explicit FieldCipher(const Key& key) : key_(key) {}
    Key key_;
};

} // namespace quenvar
