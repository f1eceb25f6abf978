// The `host METHOD ARG ...` trace line of one call the core made into the test host.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qvscript {

// args as the host received them (std::nullopt for a null Java string). The host records ints
// as decimal text; the methods' own signatures say which arguments those are, and the trace
// writes them as numbers, the rest as JSON strings.
std::string hostLine(const std::string& method, const std::vector<std::optional<std::string>>& args);

}  // namespace qvscript
