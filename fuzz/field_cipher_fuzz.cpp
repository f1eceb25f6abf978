// The field cipher's decrypt of any text (the account service decrypts what clients send);
// what decrypts encrypts back to text that decrypts the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FieldCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::optional<quenvar::FieldCipher> cipher = [] {
        std::string a, b;
        for (int i = 0; i < 21; ++i) {
            a += "AQEB";
            b += "AgIC";
        }
        return quenvar::FieldCipher::fromKeyStrings(a + "AQ==", b + "Ag==", nullptr);
    }();
    if (!cipher) __builtin_trap();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> plain = cipher->decrypt(text);
    if (plain && cipher->decrypt(cipher->encrypt(*plain)) != plain) __builtin_trap();
    return 0;
}
