// Masking by reading: the text is parsed, protected members are replaced in the document, and
// the document is written again. Nothing lexical is guessed, so an escaped name, an object as
// a secret's value or an answer carried inside a string is masked like any other.
#include "host/LogRedaction.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <string_view>

#include "engine/json/JsonReader.h"

namespace {

constexpr std::array<std::string_view, 7> kProtected = {"pid", "devid", "uid", "pass", "pwd", "password", "email"};
// JSON carried inside strings of JSON, how many times over it is opened; deeper, a string
// that holds JSON is masked whole.
constexpr int kMaxEmbedding = 4;
constexpr size_t kMaxPrefix = 16;

bool isProtected(const rapidjson::Value& name) {
    const std::string_view n(name.GetString(), name.GetStringLength());
    for (std::string_view p : kProtected) {
        if (n.size() != p.size()) continue;
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i) {
            const char c = n[i] >= 'A' && n[i] <= 'Z' ? static_cast<char>(n[i] - 'A' + 'a') : n[i];
            same = c == p[i];
        }
        if (same) return true;
    }
    return false;
}

std::string written(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool maskText(std::string& text, int embedding);

// The reader bounds the depth, so this recursion is at most kJsonMaxDepth deep.
void maskValue(rapidjson::Value& value, rapidjson::Document::AllocatorType& alloc, int embedding) {
    if (value.IsObject()) {
        for (rapidjson::SizeType i = 0; i < value.MemberCount(); ++i) {
            auto& member = value.MemberBegin()[i];
            if (isProtected(member.name)) {
                member.value.SetString("***", alloc);
            } else {
                maskValue(member.value, alloc, embedding);
            }
        }
    } else if (value.IsArray()) {
        for (auto& element : value.GetArray()) maskValue(element, alloc, embedding);
    } else if (value.IsString()) {
        std::string inner(value.GetString(), value.GetStringLength());
        if (maskText(inner, embedding + 1)) value.SetString(inner.data(), static_cast<rapidjson::SizeType>(inner.size()), alloc);
    }
}

// Masks a string that holds JSON (an object, an array or a string) in place; false when it
// holds none and is left as it is.
bool maskText(std::string& text, int embedding) {
    // Only an object, an array or a string can carry a member; most texts are none of them.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || (text[first] != '{' && text[first] != '[' && text[first] != '"')) return false;
    rapidjson::Document doc;
    if (eng::readJson(text, doc) != eng::JsonRead::Ok) return false;
    if (!doc.IsObject() && !doc.IsArray() && !doc.IsString()) return false;
    if (embedding > kMaxEmbedding) {
        text = "***";
        return true;
    }
    maskValue(doc, doc.GetAllocator(), embedding);
    text = written(doc);
    return true;
}

bool couldBeginSecret(unsigned char c) {
    return c == '"' || c == '\'' || c == ':' || c == '=' || c == '\\' || (c >= '0' && c <= '9') || c < 0x20 ||
           c >= 0x7F;
}

}  // namespace

std::string unreadableForLog(const std::string& text) {
    size_t n = 0;
    while (n < text.size() && n < kMaxPrefix && !couldBeginSecret(static_cast<unsigned char>(text[n]))) ++n;
    std::string out = "[not JSON, " + std::to_string(text.size()) + " bytes]";
    if (n > 0) out += " " + text.substr(0, n);
    return out;
}

std::string redactSecrets(const std::string& text) {
    if (text.empty()) return text;
    rapidjson::Document doc;
    if (eng::readJson(text, doc) != eng::JsonRead::Ok) return unreadableForLog(text);
    maskValue(doc, doc.GetAllocator(), 0);
    return written(doc);
}
