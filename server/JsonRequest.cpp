// Request reading, answer writing and the small text helpers the services share.
#include "JsonRequest.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <cmath>

#include "engine/json/JsonReader.h"

namespace quenvar {

// Bodies go through one strict reader, then members are fetched singly by name, each getter
// returning false with its reason left in error_. JsonAnswer works the other way: its constructor
// opens the object, add() appends to it and finish() closes it. The free functions below check or
// convert text byte by byte, without regard to locale, and the key and digest helpers share one
// hex encoder.
const char* JsonRequest::refusal(std::string_view body) {
    rapidjson::Document doc;
    switch (eng::readJson(body, doc, eng::JsonStrictness::Strict)) {
        case eng::JsonRead::NulByte: return kNulByte;
        case eng::JsonRead::RepeatedKey: return kRepeatedKey;
        // Malformed and too deeply nested bodies also give null here; parse() reports those.
        default: return nullptr;
    }
}

bool JsonRequest::parse(std::string_view body) {
    switch (eng::readJson(body, doc_, eng::JsonStrictness::Strict)) {
        case eng::JsonRead::Ok: break;
        case eng::JsonRead::TooDeep: error_ = kTooDeep; return false;
        case eng::JsonRead::NulByte: error_ = kNulByte; return false;
        case eng::JsonRead::RepeatedKey: error_ = kRepeatedKey; return false;
        default: error_ = "Malformed JSON"; return false;
    }
    // A well-formed array, string or number gets this far. The getters look members up by name,
    // which needs an object at the root.
    if (!doc_.IsObject()) {
        error_ = "The body is not a JSON object";
        return false;
    }
    return true;
}

// Returns false in every case, so a getter can record the reason and leave in one statement. A
// later failure replaces the earlier message.
bool JsonRequest::fail(const char* name, const char* what) {
    error_ = std::string("Member \"") + name + "\" " + what;
    return false;
}

bool JsonRequest::str(const char* name, std::string& out, size_t maxBytes) {
    const rapidjson::Value& doc = doc_;  // const iterators compare unambiguously in C++20
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd()) return fail(name, "is missing");
    if (!it->value.IsString()) return fail(name, "is not a string");
    // The limit is in bytes, not characters: a two-byte letter counts twice. On any failure out
    // keeps its former value.
    if (it->value.GetStringLength() > maxBytes) return fail(name, "is too long");
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool JsonRequest::integer(const char* name, int64_t& out, int64_t min, int64_t max) {
    const rapidjson::Value& doc = doc_;  // const iterators compare unambiguously in C++20
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd()) return fail(name, "is missing");
    // Goes by how the number was written: 5 passes, while 5.0 is held as a double and is refused,
    // as is anything beyond 64 signed bits.
    if (!it->value.IsInt64()) return fail(name, "is not an integer");
    out = it->value.GetInt64();
    // Both bounds are allowed values. out is already overwritten here, so a caller must not use it
    // after a false return.
    if (out < min || out > max) return fail(name, "is out of range");
    return true;
}

bool JsonRequest::number(const char* name, double& out) {
    const rapidjson::Value& doc = doc_;  // const iterators compare unambiguously in C++20
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd()) return fail(name, "is missing");
    // Integers are accepted too and converted, so large ones may be rounded to the nearest double.
    if (!it->value.IsNumber()) return fail(name, "is not a number");
    out = it->value.GetDouble();
    if (!std::isfinite(out)) return fail(name, "is not finite");
    return true;
}

// The writer keeps a reference to buffer_, which must therefore be declared before it. The object
// stays open for further members.
JsonAnswer::JsonAnswer() : writer_(buffer_) {
    writer_.StartObject();
    add("status", "success");
}

JsonAnswer& JsonAnswer::add(const char* name, std::string_view value) {
    writer_.Key(name);
    writer_.String(value.data(), rapidjson::SizeType(value.size()));
    return *this;
}

// To be called once, after the last member: it closes the object that the constructor opened.
std::string JsonAnswer::finish() {
    writer_.EndObject();
    return std::string(buffer_.GetString(), buffer_.GetSize());
}

std::string JsonAnswer::error(std::string_view message) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("status");
    w.String("error");
    w.Key("error");
    w.String(message.data(), rapidjson::SizeType(message.size()));
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Capital A to F are refused, so a key has one spelling and can be compared as plain text.
bool isHexKey(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

namespace {
std::string toHex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        // High half first: byte 0xA7 becomes "a7".
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    return out;
}
} // namespace

std::string randomHexKey() {
    // 16 bytes give 32 digits, the form isHexKey accepts.
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return toHex(bytes, sizeof bytes);
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
    // n is the digest's length as set by EVP_Digest, 32 bytes for SHA-256, which makes 64 digits.
    return toHex(digest, n);
}

// Bytes outside A to Z, those of multi-byte UTF-8 characters among them, pass unchanged.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), one for each character: C3 A9
// counts as 1.
size_t utf8Length(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = uint8_t(text[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        // n is the number of continuation bytes to come and cp starts with the lead byte's payload
        // bits. C0 and C1 are left out because they could only begin overlong forms.
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= text.size()) return false;
            const unsigned char d = uint8_t(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 80 is an overlong zero, ED A0 80 is
        // the surrogate D800 and F4 90 80 80 is 0x110000, past the last code point.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

bool isPrintable(std::string_view text) {
    // Unsigned matters: as signed chars, bytes from 0x80 up would be negative and count as control
    // characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

} // namespace quenvar
