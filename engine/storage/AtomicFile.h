// Durable whole-file writes shared by the settings and credential stores, and the line format
// both use: a header line, one escaped line per entry, and an "end<TAB>count" trailer.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace eng::storage {

// Writes `data` to "<path>.tmp" (created with `mode`, then fchmod to it), fsyncs it, renames it
// over `path` and fsyncs the folder. The old file stays intact until the rename.
bool writeFileAtomically(const std::string& path, const std::string& data, mode_t mode);

// Test hook: called with the temporary file's path after it is synced, before the rename
// (a test kills the process there). Null (the default) calls nothing.
void setBeforeRenameHook(void (*hook)(const std::string& tempPath));

// Reads the whole file. Returns false and leaves `missing` true when it does not exist.
bool readWholeFile(const std::string& path, std::string& out, bool& missing);

// Moves a file that cannot be read back to "<path>.corrupt" (replacing an older one) and logs it.
void setAsideCorrupt(const std::string& path, const std::string& why);

// Escapes backslash, tab, newline and carriage return so that a field never breaks a line.
std::string escapeField(const std::string& raw);
// The inverse; false for a dangling or unknown escape.
bool unescapeField(const std::string& escaped, std::string& out);

// Splits the lines between `header` and the "end" trailer into tab-separated fields.
// False when the header, the trailer or its count is wrong (a truncated or foreign file).
bool splitRecords(const std::string& content, const std::string& header, std::vector<std::vector<std::string>>& records);
// Builds the file text from already escaped records.
std::string joinRecords(const std::string& header, const std::vector<std::string>& lines);

}  // namespace eng::storage
