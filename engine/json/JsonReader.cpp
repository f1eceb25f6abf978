// The bounded reader: a SAX handler between RapidJSON's iterative parser and the document
// it fills, counting the open objects and arrays (and, when strict, the member names of each
// open object).
#include "engine/json/JsonReader.h"

#include <rapidjson/reader.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace eng {

namespace {

// Checks parser events on their way into a RapidJSON document. readJson rejects raw NUL bytes,
// then parseInto runs the iterative parser inside Populate, and each event passes through this
// handler to the document's own. A handler that returns false stops the parse with a termination
// code, and readJson then asks refusal() for the reason. A builder carries the depth and names of
// one parse, so each read makes its own.
class BoundedBuilder {
public:
    BoundedBuilder(rapidjson::Document& doc, bool strict) : doc_(doc), strict_(strict) {}

    JsonRead refusal() const { return refusal_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    // A number too large for a double reads as infinity in some of the parser's paths: no value
    // of ours is infinite, and the writer cannot write one back.
    bool Double(double d) { return std::isfinite(d) ? doc_.Double(d) : refuse(JsonRead::Malformed); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }

    bool StartObject() {
        if (!open()) return false;
        if (strict_) names_.emplace_back();
        return doc_.StartObject();
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) {
        // The set belongs to the innermost open object, so {"a":{"a":1}} passes and {"a":1,"a":2}
        // is refused. Names arrive with escapes already decoded, so two spellings of one name
        // still collide.
        if (strict_ && !names_.back().emplace(s, n).second) return refuse(JsonRead::RepeatedKey);
        return doc_.Key(s, n, copy);
    }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        if (strict_) names_.pop_back();
        return doc_.EndObject(members);
    }
    // The depth check comes first, so a refused array never reaches the document.
    bool StartArray() { return open() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

private:
    // Counts the new container before comparing: the 64th open one is accepted, the 65th refused.
    bool open() { return ++depth_ <= kJsonMaxDepth || refuse(JsonRead::TooDeep); }
    bool refuse(JsonRead why) {
        refusal_ = why;
        return false;
    }

    rapidjson::Document& doc_;
    const bool strict_;
    unsigned depth_ = 0;
    JsonRead refusal_ = JsonRead::Malformed;
    std::vector<std::set<std::string>> names_;  // one set per open object, strict only
};

template <unsigned Flags>
rapidjson::ParseErrorCode parseInto(rapidjson::Document& doc, std::string_view text, BoundedBuilder& builder) {
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    auto generate = [&](rapidjson::Document&) {
        rapidjson::MemoryStream bytes(text.data(), text.size());
        // The stream is bounded by length, since a string_view need not end in a NUL, and this
        // wrapper skips a leading UTF-8 byte order mark.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        rapidjson::Reader reader;
        code = reader.Parse<Flags | rapidjson::kParseIterativeFlag>(in, builder).Code();
        return code == rapidjson::kParseErrorNone;
    };
    // Populate takes the finished root from the document's stack only when generate returns true.
    // It does not hand back the parse code, which is why the lambda stores it in code.
    doc.Populate(generate);
    return code;
}

}  // namespace

JsonRead readJson(std::string_view text, rapidjson::Document& out, JsonStrictness strictness) {
    out.SetNull();
    // The parser takes a NUL as the end of its input, so an object followed by a NUL and more
    // bytes would otherwise read as complete. The empty test keeps a possibly null data() away
    // from memchr.
    if (!text.empty() && std::memchr(text.data(), '\0', text.size()) != nullptr) return JsonRead::NulByte;
    const bool strict = strictness == JsonStrictness::Strict;
    BoundedBuilder builder(out, strict);
    const rapidjson::ParseErrorCode code =
        strict ? parseInto<rapidjson::kParseValidateEncodingFlag>(out, text, builder)
               : parseInto<rapidjson::kParseDefaultFlags>(out, text, builder);
    if (code == rapidjson::kParseErrorNone) return JsonRead::Ok;
    out.SetNull();
    if (code == rapidjson::kParseErrorTermination) return builder.refusal();
    if (code == rapidjson::kParseErrorStringInvalidEncoding) return JsonRead::BadEncoding;
    return JsonRead::Malformed;
}

bool readJsonObject(std::string_view text, rapidjson::Document& out) {
    // False does not mean `out` is null: the text [1] reads correctly and stays in `out`, yet is
    // no object.
    return readJson(text, out) == JsonRead::Ok && out.IsObject();
}

}  // namespace eng
