// The field cipher against its independently computed test vector, and its refusals.
#include "FieldCipher.h"

#include "Base64.h"
#include "TestKeys.h"

#include <gtest/gtest.h>

namespace quenvar::test {
namespace {

// Checks the cipher first against fixed values, then against itself, then with input it must
// refuse. A set nonce makes the ciphertext repeatable for the vector; the round trips let the
// cipher choose its own. The refusals cover altered, malformed and short texts, another key, and
// key strings that cannot be used.
std::string hex(const FieldCipher::Key& key) {
    std::string out;
    char buf[3];
    for (auto b : key) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

TEST(FieldCipherTest, TestVector) {
    std::string error;
    auto cipher = FieldCipher::fromKeyStrings(kModulus, kExponent, &error);
    ASSERT_TRUE(cipher) << error;
    EXPECT_EQ(hex(cipher->key()), "c0fd15cbf526dcc8e09550276738fbdae3a0704735833bc823c184c946c74fbe");
    const FieldCipher::Nonce nonce{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(cipher->encryptWithNonce("hello", nonce), "AAECAwQFBgcICQoLg1Cp7TGiCwa7fkjLBwn4bXdsq40U");
    // value_or turns a refusal into a plain mismatch instead of a read of an empty optional.
    EXPECT_EQ(cipher->decrypt("AAECAwQFBgcICQoLg1Cp7TGiCwa7fkjLBwn4bXdsq40U").value_or("?"), "hello");
}

TEST(FieldCipherTest, RoundTripWithFreshNonces) {
    auto cipher = FieldCipher::fromKeyStrings(kModulus, kExponent, nullptr);
    ASSERT_TRUE(cipher);
    for (std::string text : {std::string(), std::string("a"), std::string("Grüße, 名前"), std::string(3000, 'x')}) {
        const std::string a = cipher->encrypt(text), b = cipher->encrypt(text);
        // Equal texts must encrypt differently, even the empty one, since each call takes a new
        // nonce.
        EXPECT_NE(a, b);
        EXPECT_EQ(cipher->decrypt(a).value_or("?"), text);
    }
}

TEST(FieldCipherTest, RefusesWhatDoesNotAuthenticate) {
    auto cipher = FieldCipher::fromKeyStrings(kModulus, kExponent, nullptr);
    ASSERT_TRUE(cipher);
    std::string good = cipher->encrypt("secret");
    auto bytes = *Base64::decode(good);
    // One flipped bit, encoded again as valid Base64, so only authentication can refuse it.
    bytes[14] ^= 1;
    EXPECT_FALSE(cipher->decrypt(Base64::encode(bytes)));
    EXPECT_FALSE(cipher->decrypt(""));
    EXPECT_FALSE(cipher->decrypt("not base64!"));
    // 27 bytes is one less than the 12 of the nonce plus 16 of the tag.
    EXPECT_FALSE(cipher->decrypt(Base64::encode(std::string(27, 'a'))));  // shorter than nonce + tag
    // Swapped strings still make a cipher, but with a different key.
    auto other = FieldCipher::fromKeyStrings(kExponent, kModulus, nullptr);  // keys swapped
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->decrypt(good));
}

TEST(FieldCipherTest, RefusesKeyStringsOfTheWrongForm) {
    std::string error;
    EXPECT_FALSE(FieldCipher::fromKeyStrings("", kExponent, &error));
    EXPECT_NE(error.find("modulus"), std::string::npos);
    // Valid Base64 of 63 bytes, so the length is what is refused; the error must name the string
    // at fault.
    EXPECT_FALSE(FieldCipher::fromKeyStrings(kModulus, Base64::encode(std::string(63, 'x')), &error));
    EXPECT_NE(error.find("exponent"), std::string::npos);
}

} // namespace
} // namespace quenvar::test
