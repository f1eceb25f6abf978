// The "httpresponse" payload: the host's answer and its command word wrapped as the compact
// JSON object {"data":...,"command":...}. Each text, and the finished object, keeps at most
// its first 102,399 bytes (the answer texts pass a 102,400-byte formatting buffer).
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kAnswerTextBuffer = 102400;

// `text` cut to what fits the buffer with its terminating NUL.
std::string cutToAnswerBuffer(std::string text);
std::string makeAnswerEnvelope(const std::string& data, const std::string& command);
