// A self-signed certificate made on the spot for the TLS tests: an EC P-256 key and a
// certificate for 127.0.0.1 and localhost, valid for a day, written as PEM files.
#pragma once

#include <string>

namespace quenvar::test {

struct SelfSignedCert {
    std::string certFile, keyFile;
    // Writes cert.pem and key.pem (with the given prefix) into folder; empty paths on failure.
    static SelfSignedCert make(const std::string& folder, const std::string& prefix = "");
};

} // namespace quenvar::test
