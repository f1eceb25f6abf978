// A lexical pass over JSON text: a string followed by ":" is a member name; when the name is one
// of the protected ones, the value after it (string, number or literal) becomes "***". Nested
// objects and arrays are walked into, so protected members are found at any depth.
#include "host/LogRedaction.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> kProtected = {"pid", "devid", "uid", "pass", "email"};

bool isProtected(std::string_view name) {
    for (std::string_view p : kProtected) {
        if (name == p) return true;
    }
    return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Index just past the string starting at `open` (a quote); text.size() when it is not closed.
size_t endOfString(const std::string& text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

size_t skipSpace(const std::string& text, size_t i) {
    while (i < text.size() && isSpace(text[i])) ++i;
    return i;
}

// Index just past a scalar (number or literal) starting at `start`.
size_t endOfScalar(const std::string& text, size_t start) {
    size_t i = start;
    while (i < text.size() && !isSpace(text[i]) && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
    return i;
}

}  // namespace

std::string redactSecrets(std::string json) {
    size_t i = 0;
    while (i < json.size()) {
        if (json[i] != '"') {
            ++i;
            continue;
        }
        size_t end = endOfString(json, i);
        size_t colon = skipSpace(json, end);
        if (colon >= json.size() || json[colon] != ':') {
            i = end;  // a value, not a member name
            continue;
        }
        std::string_view name(json.data() + i + 1, end - i - 2);  // closed: the colon follows it
        size_t value = skipSpace(json, colon + 1);
        if (!isProtected(name) || value >= json.size() || json[value] == '{' || json[value] == '[') {
            i = value;
            continue;
        }
        size_t valueEnd = json[value] == '"' ? endOfString(json, value) : endOfScalar(json, value);
        if (valueEnd == value) {
            i = value;
            continue;
        }
        json.replace(value, valueEnd - value, "\"***\"");
        i = value + 5;
    }
    return json;
}
