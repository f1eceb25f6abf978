// One HTTP/1.1 POST from a chosen loopback source address (127.0.0.2 and so on), for
// tests of what the server counts per address. The answer's body, "" when none came.
#pragma once

#include <string>

namespace quenvar::test {

std::string postFrom(const std::string& fromAddress, int port, const std::string& path, const std::string& body);

} // namespace quenvar::test
