// Text across the host bridge: any bytes as the core's UTF-8 going to Java, and any bytes as the
// UTF-16 units of a Java string coming back (a host's answer, a player's name). Malformed input
// turns into U+FFFD; what one conversion gives, the other carries back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/JniText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // To Java and back: the result is well-formed, so it crosses again unchanged.
    const std::string once = jnitext::utf16ToUtf8(jnitext::utf8ToUtf16(bytes));
    if (jnitext::utf16ToUtf8(jnitext::utf8ToUtf16(once)) != once) __builtin_trap();

    // From Java: the same bytes as UTF-16 units, lone surrogates among them.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const std::string utf8 = jnitext::utf16ToUtf8(units);
    const std::u16string back = jnitext::utf8ToUtf16(utf8);
    if (back.size() != units.size()) __builtin_trap();  // one replacement per lone half
    for (size_t i = 0; i < units.size(); ++i) {
        const bool lone = back[i] == u'\xFFFD' && units[i] != u'\xFFFD';
        if (back[i] != units[i] && !(lone && units[i] >= 0xD800 && units[i] <= 0xDFFF)) __builtin_trap();
    }
    return 0;
}
