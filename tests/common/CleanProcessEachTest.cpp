// Linked into every engine and game test program: each test runs inside its own CleanProcess,
// made before the test's fixture and gone after it, so no test sees what an earlier one left
// in a process-wide instance, whether or not its fixture thinks of it.
#include <gtest/gtest.h>

#include <memory>

#include "tests/common/CleanProcess.h"

namespace {

class CleanProcessEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { clean_ = std::make_unique<quenvar::test::CleanProcess>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { clean_.reset(); }

private:
    std::unique_ptr<quenvar::test::CleanProcess> clean_;
};

[[maybe_unused]] const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanProcessEachTest());
    return true;
}();

}  // namespace
