// Strict Base64: the cipher texts and backup payloads.
#include "Base64.h"

#include <gtest/gtest.h>

namespace quenvar {
namespace {

// Checks the codec against known pairs for every padding length, in both directions and by decoded
// size, and then against malformed text.
TEST(Base64Test, KnownTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(plain), encoded);
        EXPECT_EQ(Base64::decode(encoded).value_or("?"), plain);
        EXPECT_EQ(Base64::decodedSize(encoded), std::string(plain).size());
    }
}

TEST(Base64Test, RefusesNonCanonicalText) {
    // Zh== would give the same byte as Zg== but has unused bits set, so it is refused.
    for (const char* bad : {"Zg", "Zg=", "Zh==", "Zm9=", "Z===", "Zm 9v", "Zm9v\n", "Zg==Zg==", "****"})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}

} // namespace
} // namespace quenvar
