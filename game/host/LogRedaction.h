// Keeps account secrets and personal data out of log lines. Text that reads as JSON (through
// the bounded reader) is written back compactly with the value of every protected member
// ("pid", "devid", "uid", "pass", "pwd", "password", "email", names compared unescaped and
// without case) shown as "***", whatever its kind; strings that themselves hold JSON are masked
// the same way. Text that does not read is shown only as its length and a short prefix that
// stops before the first character that could begin a secret.
#pragma once

#include <string>

std::string redactSecrets(const std::string& text);
// The form of text that did not read: "[not JSON, N bytes]" and the safe prefix.
std::string unreadableForLog(const std::string& text);
