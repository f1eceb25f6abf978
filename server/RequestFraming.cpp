// Request framing.
#include "RequestFraming.h"

#include <cstdint>
#include <string>

namespace quenvar {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A decimal number of at most 18 digits (no sign, no spaces inside).
bool decimal(std::string_view s, uint64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + uint64_t(c - '0');
    }
    return true;
}

enum class Chunks { Incomplete, Complete, TooLarge, Bad };

// The longest chunk-size line (extensions included) and trailer line taken, without CRLF.
constexpr size_t kMaxChunkLine = 64;
constexpr size_t kMaxTrailerLine = 1024;

// Where the line at `at` ends, or Incomplete (no CRLF yet, the line may still be short enough)
// or Bad (over `maxLine`). The limit holds the same whether the line's CRLF has arrived or not,
// so that a request is framed the same however its bytes were cut into segments.
Chunks lineEnd(std::string_view data, size_t at, size_t maxLine, size_t& eol) {
    eol = data.find("\r\n", at);
    if (eol == std::string_view::npos) return data.size() - at > maxLine + 1 ? Chunks::Bad : Chunks::Incomplete;
    return eol - at > maxLine ? Chunks::Bad : Chunks::Complete;
}

// Walks a chunked body starting at `at`; on Complete, `at` is just past its end.
Chunks walkChunks(std::string_view data, size_t& at, size_t maxBodyBytes) {
    uint64_t total = 0;
    for (;;) {
        size_t eol = 0;
        if (const Chunks line = lineEnd(data, at, kMaxChunkLine, eol); line != Chunks::Complete) return line;
        std::string_view line = data.substr(at, eol - at);
        if (auto semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
        line = trimmed(line);
        if (line.empty() || line.size() > 8) return Chunks::Bad;
        uint64_t size = 0;
        for (char c : line) {
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return Chunks::Bad;
            size = size * 16 + uint64_t(digit);
        }
        at = eol + 2;
        if (size == 0) break;
        total += size;
        if (total > maxBodyBytes) return Chunks::TooLarge;
        if (data.size() < at + size + 2) return Chunks::Incomplete;
        if (data.substr(at + size, 2) != "\r\n") return Chunks::Bad;
        at += size + 2;
    }
    // Trailer lines up to a blank one.
    for (;;) {
        size_t eol = 0;
        if (const Chunks line = lineEnd(data, at, kMaxTrailerLine, eol); line != Chunks::Complete) return line;
        const bool blank = eol == at;
        at = eol + 2;
        if (blank) return Chunks::Complete;
    }
}

} // namespace

RequestFrame frameRequest(std::string_view received, size_t maxHeaderBytes, size_t maxBodyBytes) {
    RequestFrame frame;
    const size_t end = received.find("\r\n\r\n");
    if (end == std::string_view::npos || end + 4 > maxHeaderBytes) {
        if (received.size() >= maxHeaderBytes) {
            frame.state = RequestFrame::State::Bad;
            frame.length = received.size();
        }
        return frame;
    }
    const size_t headerLength = end + 4;
    uint64_t contentLength = 0;
    bool haveLength = false, chunked = false, expectContinue = false;
    // Header lines after the request line.
    size_t at = received.find("\r\n");
    while (at < end) {
        at += 2;
        const size_t eol = received.find("\r\n", at);
        std::string_view line = received.substr(at, eol - at);
        at = eol;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;  // the HTTP layer refuses it
        const std::string_view name = line.substr(0, colon), value = trimmed(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "Content-Length")) {
            uint64_t n = 0;
            if (!decimal(value, n) || (haveLength && n != contentLength)) {
                frame.state = RequestFrame::State::Bad;
                frame.length = headerLength;
                return frame;
            }
            contentLength = n;
            haveLength = true;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            chunked = !equalsIgnoringCase(value, "identity");
        } else if (equalsIgnoringCase(name, "Expect")) {
            expectContinue = equalsIgnoringCase(value, "100-continue");
        }
    }
    if (chunked) {
        size_t bodyEnd = headerLength;
        switch (walkChunks(received, bodyEnd, maxBodyBytes)) {
        case Chunks::Incomplete:
            frame.expectsContinue = expectContinue;
            return frame;
        case Chunks::Complete:
            frame.state = RequestFrame::State::Complete;
            frame.length = bodyEnd;
            return frame;
        case Chunks::TooLarge:
            frame.state = RequestFrame::State::TooLarge;
            frame.length = headerLength;
            return frame;
        case Chunks::Bad:
            frame.state = RequestFrame::State::Bad;
            frame.length = headerLength;
            return frame;
        }
    }
    if (contentLength > maxBodyBytes) {
        frame.state = RequestFrame::State::TooLarge;
        frame.length = headerLength;
        return frame;
    }
    if (received.size() < headerLength + contentLength) {
        frame.expectsContinue = expectContinue;
        return frame;
    }
    frame.state = RequestFrame::State::Complete;
    frame.length = headerLength + size_t(contentLength);
    return frame;
}

} // namespace quenvar
