// The one way text from outside (web-service answers, the backup payload, request bodies,
// scripted arguments) becomes a JSON document. RapidJSON's iterative parser builds the
// document, so no input recurses on the machine stack however deep it nests, and a nesting
// deeper than kJsonMaxDepth is refused as it is reached: a hostile answer costs a failed read,
// never a stack overflow. The document holds nothing from a text that was refused.
#pragma once

#include <rapidjson/document.h>

#include <string_view>

namespace eng {

// Objects and arrays open at once, the root counting as one. Every message of the game and
// of the server nests three or four levels.
inline constexpr unsigned kJsonMaxDepth = 64;

enum class JsonRead {
    Ok,
    Malformed,    // not one JSON value, text after it, or a number beyond a double
    TooDeep,      // nested deeper than kJsonMaxDepth
    NulByte,      // a raw NUL byte (JSON text never holds one; bytes after it would be lost)
    RepeatedKey,  // strict only: one object names a member twice
    BadEncoding,  // strict only: a string that is not well-formed UTF-8
};

enum class JsonStrictness {
    Lenient,  // answers and payloads: read as the game always read them
    Strict,   // request bodies: well-formed UTF-8, each member named once
};

// Reads `text` as one JSON value into `out`; `out` is null unless the result is Ok.
JsonRead readJson(std::string_view text, rapidjson::Document& out,
                  JsonStrictness strictness = JsonStrictness::Lenient);

// True when `text` reads as a JSON object (lenient).
bool readJsonObject(std::string_view text, rapidjson::Document& out);

}  // namespace eng
