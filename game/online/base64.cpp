// The backup payload's transport encoding.
#include "online/base64.h"

#include <cstdint>

namespace base64 {

// A character's index here is its 6-bit value. `sextet` spells out the same order by ranges, so
// the two must change together.
const std::string base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// The 6-bit value of an alphabet character, -1 for anything else.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encode(const char* bytes, unsigned int length) {
    std::string out;
    if (bytes == nullptr || length == 0) return out;
    // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((length + 2) / 3 * 4);
    // Read as unsigned, since a negative char would sign-extend and overwrite the other bytes of
    // its group.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        // First byte highest: "Man" packs to 0x4D616E, which splits into 19, 22, 5, 46, giving
        // "TWFu".
        const uint32_t group = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        out += base64_chars[(group >> 18) & 63];
        out += base64_chars[(group >> 12) & 63];
        out += base64_chars[(group >> 6) & 63];
        out += base64_chars[group & 63];
    }
    const unsigned int rest = length - i;
    if (rest > 0) {
        // The missing bytes count as zero bits, so a lone "M" (0x4D) gives 19 and 16, then
        // padding: "TQ==".
        uint32_t group = uint32_t{in[i]} << 16;
        if (rest == 2) group |= uint32_t{in[i + 1]} << 8;
        out += base64_chars[(group >> 18) & 63];
        out += base64_chars[(group >> 12) & 63];
        out += rest == 2 ? base64_chars[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int count = 0;
    for (unsigned char c : text) {
        const int v = sextet(c);
        if (v < 0) break;  // "=" or any other outsider ends the input
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two characters carry 12 bits: one byte and 4 filler bits to drop. "TQ" gives 1232, and 1232
    // >> 4 = 77, "M".
    if (count == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (count == 3) {
        // Three characters carry 18 bits: two bytes above 2 filler bits.
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

}  // namespace base64
