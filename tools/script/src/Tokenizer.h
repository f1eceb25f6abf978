// Reads the words of one script line: a bare word runs to the next blank, a word that opens
// with a double quote is a JSON string literal (with its escapes), and `rest()` hands over the
// unread remainder for commands whose last argument is free text.
#pragma once

#include <string>
#include <string_view>

namespace qvscript {

struct Word {
    std::string text;
    bool quoted = false;  // written as a JSON string literal ("null" in quotes is text, not null)
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view line) : line_(line) {}

    bool atEnd();
    // The next word; false at the end of the line or on a malformed literal (see error()).
    bool next(Word& word);
    // Everything after the current position with the blanks around it trimmed; consumes it.
    std::string_view rest();
    const std::string& error() const { return error_; }

private:
    void skipBlanks();
    std::string_view line_;
    size_t pos_ = 0;
    std::string error_;
};

// Decodes the JSON string literal that starts at text[pos] (an opening quote) into UTF-8 and
// moves pos past the closing quote. False with a reason on a malformed literal.
bool readJsonString(std::string_view text, size_t& pos, std::string& out, std::string& error);

}  // namespace qvscript
