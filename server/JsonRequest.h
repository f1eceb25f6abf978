// Reading a request body and writing an answer. A body must be one JSON object in valid
// UTF-8; each member is read with its type and bounds, and the first that is missing or
// wrong names itself in error(). Answers are compact JSON objects of string members.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quenvar {

class JsonRequest {
public:
    static constexpr const char* kTooDeep = "The body is nested deeper than 64 levels";
    static constexpr const char* kNulByte = "The body holds a NUL byte";
    static constexpr const char* kRepeatedKey = "The body names a member twice";

    // Why a body is refused outright (HTTP 400: a NUL byte, a member named twice), or null.
    // Other faults are the request's own and are answered in the service's form.
    static const char* refusal(std::string_view body);
    // False (with error()) unless body is a JSON object: well-formed UTF-8, nested at most
    // 64 deep, each member named once, no NUL byte. Reads without recursion.
    bool parse(std::string_view body);
    bool str(const char* name, std::string& out, size_t maxBytes);
    bool integer(const char* name, int64_t& out, int64_t min, int64_t max);
    bool number(const char* name, double& out);
    // True when the object has the member (for the optional ones).
    bool has(const char* name) const { return doc_.HasMember(name); }
    const std::string& error() const { return error_; }

private:
    bool fail(const char* name, const char* what);
    rapidjson::Document doc_;
    std::string error_;
};

// An answer under construction: {"status":"success"} or {"status":"error","error":...}
// followed by the members added.
class JsonAnswer {
public:
    static std::string error(std::string_view message);
    JsonAnswer();  // "status": "success"
    JsonAnswer& add(const char* name, std::string_view value);
    rapidjson::Writer<rapidjson::StringBuffer>& writer() { return writer_; }
    std::string finish();

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

// True when text is exactly 32 lowercase hex digits (device keys, player ids, codes).
bool isHexKey(std::string_view text);
// 128 random bits as 32 lowercase hex digits.
std::string randomHexKey();
// Lowercase hex of SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);
// ASCII lowercase (user names and e-mail addresses compare without case).
std::string asciiLower(std::string_view text);
// Number of UTF-8 code points (the text is valid UTF-8).
size_t utf8Length(std::string_view text);
// Well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);
// No control characters (C0, DEL).
bool isPrintable(std::string_view text);

} // namespace quenvar
