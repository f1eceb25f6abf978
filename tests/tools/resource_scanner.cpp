// Literal extraction and printf-pattern matching for the art pack check.
#include "resource_scanner.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace artpack_test {

namespace {

// Collects the string literals of C++ sources, keeps those that end like a resource file, and
// reports the ones no pack name satisfies. missingResources drives it: each file's text goes
// through stringLiterals, isResourceName and the ignored suffixes, and what remains goes to
// matchesPack. There the literal is parsed as a printf pattern into pieces, which matchFrom tries
// against the names by backtracking. The functions share no state, so each can be called alone.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Reads one literal body starting after its opening quote; returns the index after the close.
size_t readLiteral(const std::string& src, size_t i, std::string& out) {
    // Besides \n and \t, an escape yields the character after the backslash, which is right for \"
    // and \\. An unterminated literal returns one past the source's size, so callers must compare
    // the index with < before using it.
    while (i < src.size() && src[i] != '"') {
        if (src[i] == '\\' && i + 1 < src.size()) {
            char e = src[i + 1];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            i += 2;
        } else {
            out += src[i++];
        }
    }
    return i + 1;
}

// A printf pattern split into pieces: literal text, or a wildcard for one conversion.
struct Piece {
    enum Kind { Text, Number, AnyText, OneChar } kind;
    std::string text;
};

// Turns "item%d%d.png" into Text "item", Number, Number, Text ".png". Neighbouring text characters
// share one piece, and %% adds a plain percent sign to it.
std::vector<Piece> parsePattern(const std::string& literal) {
    std::vector<Piece> pieces;
    auto addText = [&](char c) {
        if (pieces.empty() || pieces.back().kind != Piece::Text) pieces.push_back({Piece::Text, ""});
        pieces.back().text += c;
    };
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '%') {
            addText(literal[i]);
            continue;
        }
        // Flags, width, precision and length modifiers, then the conversion letter.
        size_t j = i + 1;
        while (j < literal.size() && std::string("-+ #0123456789.hlLzjt").find(literal[j]) != std::string::npos) ++j;
        // No conversion letter follows, so the percent sign is plain text and the loop goes on
        // with the character right after it.
        if (j >= literal.size()) {
            addText('%');
            continue;
        }
        char conv = literal[j];
        if (conv == '%') addText('%');
        else if (conv == 's' || conv == 'S') pieces.push_back({Piece::AnyText, ""});
        else if (conv == 'c') pieces.push_back({Piece::OneChar, ""});
        else pieces.push_back({Piece::Number, ""});
        i = j;
    }
    return pieces;
}

// Hex digits cover %x as well as %d; the minus sign and the point cover negative and fractional
// values. The cast matters because isxdigit is undefined for negative char values.
bool isNumberChar(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

// Whether name[pos..] matches pieces[k..] (backtracking over the wildcards' lengths).
bool matchFrom(const std::vector<Piece>& pieces, size_t k, const std::string& name, size_t pos) {
    // Success needs the pieces and the name to run out together. Callers must keep pos at or below
    // name.size(), since compare throws beyond it; each recursive step here does so.
    if (k == pieces.size()) return pos == name.size();
    const Piece& p = pieces[k];
    switch (p.kind) {
        case Piece::Text:
            return name.compare(pos, p.text.size(), p.text) == 0 && matchFrom(pieces, k + 1, name, pos + p.text.size());
        case Piece::OneChar:
            return pos < name.size() && matchFrom(pieces, k + 1, name, pos + 1);
        case Piece::Number:
            // A number takes at least one character and grows only while number characters follow.
            // For "item%d%d.png" and "item12.png" the first piece takes "1" and the second "2";
            // "item7.png" fails because no split leaves ".png" for the last piece.
            for (size_t end = pos + 1; end <= name.size() && isNumberChar(name[end - 1]); ++end) {
                if (matchFrom(pieces, k + 1, name, end)) return true;
            }
            return false;
        case Piece::AnyText:
            // A %s may match nothing at all and may also run across a slash, so every end position
            // up to the name's end is tried.
            for (size_t end = pos; end <= name.size(); ++end) {
                if (matchFrom(pieces, k + 1, name, end)) return true;
            }
            return false;
    }
    return false;
}

}  // namespace

// Walks the text once, and each branch moves i past one whole token. Comments leave joinNext
// alone, so two literals with only a comment between them still join, as they do for the compiler.
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    bool joinNext = false;  // only whitespace since the last literal
    for (size_t i = 0; i < src.size();) {
        char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? src.size() : end + 2;
        } else if (c == '\'') {
            // A character literal; skip it so that '"' does not open a string.
            ++i;
            while (i < src.size() && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            ++i;
            joinNext = false;
        } else if (c == 'R' && i + 2 < src.size() && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            // The text between the quote and the parenthesis is the raw string's delimiter: for
            // R"x(a)x" the closing sequence is )x" and the result is a. The body is copied as it
            // stands, without decoding escapes.
            size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
            size_t close = src.find(delim, open);
            if (close == std::string::npos) break;
            out.push_back(src.substr(open + 1, close - open - 1));
            i = close + delim.size();
            joinNext = false;
        } else if (c == '"') {
            std::string lit;
            i = readLiteral(src, i + 1, lit);
            // Appending to the previous entry lets a name split over several literals be checked
            // as one.
            if (joinNext && !out.empty()) out.back() += lit;
            else out.push_back(lit);
            joinNext = true;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) joinNext = false;
            ++i;
        }
    }
    return out;
}

// The comparison is case-sensitive, so "A.PNG" is not a resource name. Patterns pass too, because
// their extension is plain text.
bool isResourceName(const std::string& literal) {
    static const char* exts[] = {".png", ".jpg", ".wav", ".mp3", ".ogg", ".fnt", ".ttf", ".plist"};
    return std::any_of(std::begin(exts), std::end(exts), [&](const char* e) { return endsWith(literal, e); });
}

bool matchesPack(const std::string& literal, const std::vector<std::string>& packNames) {
    std::vector<Piece> pieces = parsePattern(literal);
    return std::any_of(packNames.begin(), packNames.end(), [&](const std::string& name) {
        // The whole name, or its tail after any folder boundary.
        for (size_t start = 0; start <= name.size(); ++start) {
            // Starting only at a folder boundary keeps partial file names out: "g.png" does not
            // match "bg.png", but it does match "ui/g.png", from position 3.
            if ((start == 0 || name[start - 1] == '/') && matchFrom(pieces, 0, name, start)) return true;
        }
        return false;
    });
}

std::vector<Missing> missingResources(const std::string& folder, const std::vector<std::string>& packNames,
                                      const std::vector<std::string>& ignored) {
    namespace fs = std::filesystem;
    std::vector<Missing> missing;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return missing;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
        std::string ext = it->path().extension().string();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting makes the report come out the same on
    // each run over the same tree.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        for (const std::string& lit : stringLiterals(ss.str())) {
            if (!isResourceName(lit)) continue;
            // An ignored entry is compared with the end of the literal as written, before any
            // pattern parsing, so it can be an extension or a full name. An empty entry would skip
            // every literal.
            bool skip = std::any_of(ignored.begin(), ignored.end(), [&](const std::string& s) { return endsWith(lit, s); });
            if (!skip && !matchesPack(lit, packNames)) {
                // A literal that occurs several times is reported once per occurrence.
                missing.push_back({fs::relative(p, folder).string(), lit});
            }
        }
    }
    return missing;
}

}  // namespace artpack_test
