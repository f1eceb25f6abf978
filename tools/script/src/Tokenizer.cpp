// Word splitting and JSON string literals for the script parser.
#include "Tokenizer.h"

#include <cstdint>

#include "engine/base/Utf8.h"

namespace qvscript {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Builds the value digit by digit, so "004A" gives 0, 0, 4, then 74. On a bad digit, out keeps a
// partial value and must not be used.
bool readHex4(std::string_view text, size_t pos, uint32_t& out) {
    if (pos + 4 > text.size()) return false;
    out = 0;
    for (size_t i = 0; i < 4; ++i) {
        int v = hexValue(text[pos + i]);
        if (v < 0) return false;
        out = out * 16 + static_cast<uint32_t>(v);
    }
    return true;
}

}  // namespace

// pos moves only on success; after a failure out may hold the part decoded so far.
bool readJsonString(std::string_view text, size_t& pos, std::string& out, std::string& error) {
    out.clear();
    size_t i = pos + 1;  // past the opening quote
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
        // rejected here.
        if (static_cast<unsigned char>(c) < 0x20) {
            error = "control character inside a quoted string";
            return false;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        // A backslash as the last character has nothing to escape, so the literal counts as
        // unterminated.
        if (i + 1 >= text.size()) break;
        char e = text[i + 1];
        i += 2;
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!readHex4(text, i, cp)) {
                    error = "bad \\u escape in a quoted string";
                    return false;
                }
                i += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (i + 1 < text.size() && text[i] == '\\' && text[i + 1] == 'u' && readHex4(text, i + 2, low) &&
                        low >= 0xDC00 && low <= 0xDFFF) {
                        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    } else {
                        error = "unpaired surrogate in a quoted string";
                        return false;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    error = "unpaired surrogate in a quoted string";
                    return false;
                }
                eng::utf8Append(out, cp);
                break;
            }
            default:
                error = std::string("unknown escape \\") + e + " in a quoted string";
                return false;
        }
    }
    error = "unterminated quoted string";
    return false;
}

void Tokenizer::skipBlanks() {
    while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
}

bool Tokenizer::atEnd() {
    skipBlanks();
    return pos_ >= line_.size();
}

// Both the end of the line and a bad literal return false, so callers tell them apart by error(),
// which stays empty until a literal fails. A failed literal leaves pos_ on its opening quote.
bool Tokenizer::next(Word& word) {
    if (atEnd()) return false;
    if (line_[pos_] == '"') {
        size_t p = pos_;
        if (!readJsonString(line_, p, word.text, error_)) return false;
        // A literal must stand alone: `"a"b` is a typo, not two words.
        if (p < line_.size() && !isBlank(line_[p])) {
            error_ = "text right after a closing quote";
            return false;
        }
        pos_ = p;
        word.quoted = true;
        return true;
    }
    size_t start = pos_;
    while (pos_ < line_.size() && !isBlank(line_[pos_])) ++pos_;
    word.text.assign(line_.substr(start, pos_ - start));
    word.quoted = false;
    return true;
}

std::string_view Tokenizer::rest() {
    skipBlanks();
    std::string_view r = line_.substr(pos_);
    while (!r.empty() && isBlank(r.back())) r.remove_suffix(1);
    pos_ = line_.size();
    return r;
}

}  // namespace qvscript
