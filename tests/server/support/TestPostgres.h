// A PostgreSQL server of the tests' own: initdb in a temporary folder, postgres on a
// unix socket in that folder (no TCP), stopped and removed when the program ends. As
// root it runs as the unprivileged user "nobody" (PostgreSQL refuses to run as root).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quenvar::test {

class TestPostgres {
public:
    // The shared server, started on first use; nullptr when PostgreSQL is not installed
    // or cannot start (skipReason() says why).
    static TestPostgres* get();
    static const std::string& skipReason();
    // Under CI (CI=true) PostgreSQL is part of the test set-up, as every other real part is:
    // a PostgreSQL case that cannot have its server fails instead of being skipped.
    static bool required();

    // A new, empty database on the server; returns its postgresql:// URL.
    std::string createDatabase();
    const std::string& socketDir() const { return dir_; }
    ~TestPostgres();

private:
    TestPostgres() = default;
    bool start(std::string& why);
    std::string urlFor(const std::string& database) const;
    std::string dir_, bin_;
    int pid_ = -1;
    int next_ = 0;
};

} // namespace quenvar::test

// In a test body or SetUp, when no PostgreSQL database could be had: skip, or fail under CI.
#define QUENVAR_SKIP_WITHOUT_POSTGRES()                                                  \
    do {                                                                                 \
        if (::quenvar::test::TestPostgres::required())                                   \
            FAIL() << "PostgreSQL is required under CI: " << ::quenvar::test::TestPostgres::skipReason(); \
        GTEST_SKIP() << ::quenvar::test::TestPostgres::skipReason();                     \
    } while (0)

