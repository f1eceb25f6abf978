// No host class on the class path: every call logs the class path it looked for, returns its
// default, and clears the lookup's NoClassDefFoundError so the next call works the same.
#include <gtest/gtest.h>

#include "TestJvm.h"
#include "host/javaInvoke.h"

namespace {

class MissingHostClass : public bridge::BridgeTest {};

TEST_F(MissingHostClass, CallsGiveDefaultsAndNameTheClass) {
    for (int round = 0; round < 2; ++round) {
        capture.alog.clear();
        EXPECT_EQ(javaInvoke::isAppOpenAd(), 0);
        EXPECT_EQ(javaInvoke::QueryConsent(), "");
        EXPECT_EQ(javaInvoke::Encrypt("a", "m", "e"), "");
        javaInvoke::showAd(2);
        javaInvoke::executeHTTPRequest("devkey", "/Score.svc/Rest/devkey", "{}");
        HostMethodInfo info;
        EXPECT_FALSE(javaInvoke::getStaticMethodInfo(info, "showCrossAd", "(II)V"));
        EXPECT_EQ(info.classID, nullptr);
        const bridge::PriorityLine line{3, "JavaInvoke", "Failed to find class of com/kq/nw/FSAds"};
        EXPECT_EQ(capture.alog, std::vector<bridge::PriorityLine>(6, line));
    }
    JNIEnv* env = bridge::env();
    EXPECT_FALSE(env->ExceptionCheck());
    for (const std::string& line : capture.debug) EXPECT_NE(line, "executeHTTPRequest");
}

}  // namespace
