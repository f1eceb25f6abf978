// UTF-8 <-> UTF-16 for the JNI bridge (see JniText.h for why we do not use modified UTF-8).
#include "host/JniText.h"

#include <cstdint>

#include "engine/base/Text.h"

namespace jnitext {
namespace {

// Text crosses the bridge through UTF-16 in both directions, with lengths passed explicitly, so
// embedded NULs survive. Malformed input never fails a conversion: bad UTF-8 bytes and unpaired
// surrogates become this character and decoding goes on. Both loops rely on each step consuming at
// least one byte or unit.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed UTF-8 sequence at `pos`; anything else (stray continuation bytes,
// overlong forms, encoded surrogates, values past U+10FFFF, cut sequences) yields U+FFFD and
// skips a single byte so the rest of the text survives.
char32_t decodeOne(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t extra;
    char32_t cp;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // The last continuation byte must lie inside the text: for E2 82 alone, 0 + 2 >= 2, so the
    // lead byte is replaced and 82 is then replaced on its own.
    if (pos + extra >= s.size()) {
        ++pos;
        return kReplacement;
    }
    for (size_t k = 1; k <= extra; ++k) {
        unsigned char c = byte(pos + k);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // The bit patterns alone let overlong forms through: C0 80 decodes to 0, below the two-byte
    // minimum 0x80, and gives two replacements, one per byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a unit takes at least one byte, and a surrogate pair comes from four.
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t cp = decodeOne(utf8, pos);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, whose high part 0x3D gives D83D and low ten bits 0x200 give
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            eng::utf8Append(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // The low half is already used; without this step it would be appended again as a lone
            // surrogate.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            eng::utf8Append(out, kReplacement);  // a lone half of a pair
        } else {
            eng::utf8Append(out, unit);
        }
    }
    return out;
}

jstring newString(JNIEnv* env, const char* utf8) {
    // A null pointer gives an empty Java string, not a null reference.
    return newString(env, utf8 ? std::string_view(utf8) : std::string_view());
}

jstring newString(JNIEnv* env, std::string_view utf8) {
    std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // The region call copies into our own buffer, so there is nothing to release afterwards.
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

}  // namespace jnitext
