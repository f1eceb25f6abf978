// Field cipher on OpenSSL: EVP_KDF "HKDF" and EVP aes-256-gcm.
#include "FieldCipher.h"

#include "Base64.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <sodium.h>

#include <memory>

namespace quenvar {
namespace {

// Joins the two decoded key strings, derives one 32-byte key from them and encrypts and decrypts
// texts with it. encrypt draws a random nonce and leaves the rest to encryptWithNonce; decrypt
// takes the result apart by fixed offsets. Failures come back as values: nullopt from
// fromKeyStrings and decrypt, an empty string from the encrypting methods.
constexpr char kSalt[] = "quenvar field cipher";
// Salt and info both enter the derivation: changing either gives another key, which cannot decrypt
// texts encrypted before.
constexpr char kInfo[] = "v1";
constexpr size_t kTagSize = 16;

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

bool hkdfSha256(const std::string& ikm, FieldCipher::Key& out) {
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!kdf) return false;
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
    // The context holds its own reference to the KDF, so ours can go at once.
    EVP_KDF_free(kdf);
    if (!ctx) return false;
    char digest[] = "SHA256";
    // A length of 0 makes OpenSSL measure the digest name itself; sizeof - 1 leaves the closing
    // zero out of salt and info.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(ikm.data()), ikm.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(kSalt), sizeof(kSalt) - 1),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(kInfo), sizeof(kInfo) - 1),
        OSSL_PARAM_construct_end(),
    };
    const bool ok = EVP_KDF_derive(ctx, out.data(), out.size(), params) == 1;
    EVP_KDF_CTX_free(ctx);
    return ok;
}

} // namespace

std::optional<FieldCipher> FieldCipher::fromKeyStrings(std::string_view modulus, std::string_view exponent,
                                                       std::string* error) {
    auto check = [&](std::string_view text, const char* what) -> std::optional<std::string> {
        auto bytes = Base64::decode(text);
        // 64 bytes take 22 groups of 4 characters, padding included, hence 88.
        if (text.size() != 88 || !bytes || bytes->size() != 64) {
            if (error) *error = std::string(what) + " is not an 88-character Base64 text of 64 bytes";
            return std::nullopt;
        }
        return bytes;
    };
    auto first = check(modulus, "the key modulus");
    if (!first) return std::nullopt;
    auto second = check(exponent, "the key exponent");
    if (!second) return std::nullopt;
    Key key{};
    // The order counts: the same two strings swapped give a different key.
    std::string ikm = *first + *second;
    const bool ok = hkdfSha256(ikm, key);
    sodium_memzero(ikm.data(), ikm.size());
    if (!ok) {
        if (error) *error = "HKDF-SHA256 is not available";
        return std::nullopt;
    }
    return FieldCipher(key);
}

std::string FieldCipher::encrypt(std::string_view text) const {
    // GCM must not see the same nonce twice under one key, so each call draws a new one.
    Nonce nonce;
    randombytes_buf(nonce.data(), nonce.size());
    return encryptWithNonce(text, nonce);
}

std::string FieldCipher::encryptWithNonce(std::string_view text, const Nonce& nonce) const {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    // GCM ciphertext is as long as its text: 5 bytes give 12 + 5 + 16 = 33, or 44 characters in
    // Base64.
    std::string out(nonce.size() + text.size() + kTagSize, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    std::copy(nonce.begin(), nonce.end(), dst);
    int len = 0, total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), nonce.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), dst + nonce.size(), &len, reinterpret_cast<const unsigned char*>(text.data()),
                          int(text.size())) != 1)
        return {};
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), dst + nonce.size() + total, &len) != 1) return {};
    total += len;
    // The tag can be read only after EncryptFinal has finished.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, dst + nonce.size() + total) != 1) return {};
    return Base64::encode(out);
}

std::optional<std::string> FieldCipher::decrypt(std::string_view text) const {
    auto bytes = Base64::decode(text);
    // Exactly 28 bytes stand for an empty text; with fewer, cipherLen below would wrap round to a
    // huge size.
    if (!bytes || bytes->size() < 12 + kTagSize) return std::nullopt;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes->data());
    const size_t cipherLen = bytes->size() - 12 - kTagSize;
    std::string plain(cipherLen, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key_.data(), src) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, src + 12,
                          int(cipherLen)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                            const_cast<unsigned char*>(src + 12 + cipherLen)) != 1)
        return std::nullopt;
    int finalLen = 0;
    // The tag is checked here. Until this succeeds plain holds unverified bytes, so a failure must
    // not return them.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &finalLen) != 1)
        return std::nullopt;
    return plain;
}

} // namespace quenvar
