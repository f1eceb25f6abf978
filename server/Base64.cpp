// Strict standard Base64.
#include "Base64.h"

#include <array>

namespace quenvar {
namespace {

// Turns bytes into padded Base64 and back, three bytes to four characters, and refuses on decoding
// whatever encode() would not have written.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet, '=' among them, map to -1, so decode() can reject them with a
// sign test.
constexpr std::array<int, 256> makeReverse() {
    std::array<int, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kReverse = makeReverse();

} // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Empty text decodes to an empty string, not to nullopt.
std::optional<std::string> Base64::decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int a = kReverse[uint8_t(text[i])], b = kReverse[uint8_t(text[i + 1])];
        if (a < 0 || b < 0) return std::nullopt;
        int pad = 0;
        // Padding counts only in the last group; anywhere else '=' maps to -1 and fails.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        int c = pad >= 2 ? 0 : kReverse[uint8_t(text[i + 2])];
        int d = pad >= 1 ? 0 : kReverse[uint8_t(text[i + 3])];
        if (c < 0 || d < 0) return std::nullopt;
        // Canonical form: the bits dropped by padding must be zero.
        if (pad == 2 && (b & 15) != 0) return std::nullopt;
        // One pad drops the low two bits of c: "Zm8=" has c = 60 and passes, "Zm9=" has c = 61 and
        // is refused.
        if (pad == 1 && (c & 3) != 0) return std::nullopt;
        uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
        out += char((v >> 16) & 255);
        if (pad < 2) out += char((v >> 8) & 255);
        if (pad < 1) out += char(v & 255);
    }
    return out;
}

// "Zg==" counts 4 / 4 * 3 = 3, less one for each '=' at the end, so 1.
size_t Base64::decodedSize(std::string_view text) {
    size_t n = text.size() / 4 * 3;
    if (!text.empty() && text.back() == '=') --n;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --n;
    return n;
}

} // namespace quenvar
