// Host calls release every JNI local reference they make. The game's main loop never returns to
// Java, so a leak would grow without bound; here 20,000 rounds of calls run on one attached
// thread inside a local frame of 16, and checked JNI reports any reference beyond that.
#include <gtest/gtest.h>

#include <thread>

#include "TestJvm.h"
#include "host/javaInvoke.h"

namespace {

class LocalRefs : public bridge::BridgeTest {};

TEST_F(LocalRefs, RepeatedCallsDoNotPileUpReferences) {
    constexpr int kRounds = 20000;
    bool framePushed = false;
    int consentAnswers = 0;
    std::thread mainLoop([&] {
        javaInvoke::isAppOpenAd();  // attaches this thread, as the first call of a game thread does
        JNIEnv* env = javaInvoke::getJNIEnv();
        framePushed = env->PushLocalFrame(16) == JNI_OK;
        for (int i = 0; i < kRounds; ++i) {
            javaInvoke::SpeakOut("line");
            consentAnswers += javaInvoke::QueryConsent() == "1";
            javaInvoke::Encrypt("a", "b", "c");
            javaInvoke::executeHTTPRequest("myrank", "/Score.svc/Rest/myrank", "{}");
            javaInvoke::showFileSharing("t", "p", "f", 1);
            javaInvoke::showCrossAd(1, 1);
            HostMethodInfo info;
            if (javaInvoke::getStaticMethodInfo(info, "showCrossAd", "(II)V")) env->DeleteLocalRef(info.classID);
            if (i % 1000 == 0) bridge::resetHost();  // keep the host's call record small
        }
        env->PopLocalFrame(nullptr);
        bridge::vm()->DetachCurrentThread();
    });
    mainLoop.join();
    ASSERT_TRUE(framePushed);
    EXPECT_EQ(consentAnswers, kRounds);
    EXPECT_EQ(bridge::vmOutput().find("exceeds capacity"), std::string::npos) << bridge::vmOutput();
}

}  // namespace
