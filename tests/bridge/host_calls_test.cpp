// Every host call against the scripted host in a real VM: what the host receives, in its own
// argument order, what the core gets back, the speech gate, text outside the basic plane, a
// detached calling thread, a signature the host does not have, and the defaults without a VM.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "HostCallDefaults.h"
#include "TestJvm.h"
#include "host/javaInvoke.h"
#include "state/gameData.h"

namespace {

using bridge::HostCall;
using bridge::takeHostCalls;

// Each test starts without game state, so the first call that needs the state loads it and adds a
// load line to the debug log.
class HostCalls : public bridge::BridgeTest {};

TEST_F(HostCalls, EachCallReachesItsHostMethodWithArgumentsInTheHostsOrder) {
    // The record expected for a call is the host method's name followed by its arguments as text.
    struct Case {
        std::function<void()> call;
        HostCall expected;
    };
    // The note holds a backslash and an n, not a line break, so this body must arrive unchanged.
    // The backup case below has real line breaks: its three \n are dropped and the \r stays.
    const std::string body = "{\"game\":\"quenvar\",\"note\":\"a\\nb\"}";
    // The names and orders differ on the two sides: showAd arrives as showFSAds, and
    // executeHTTPRequest takes the key first while the host gets it last. Unequal arguments such
    // as 23 and 59 make a swap show up.
    const Case cases[] = {
        {[] { javaInvoke::showAd(2); }, {"showFSAds", "2"}},
        {[] { javaInvoke::showAd(1); }, {"showFSAds", "1"}},
        {[] { javaInvoke::showAds(1); }, {"showAds", "1"}},
        {[] { javaInvoke::ShowConsent(); }, {"ShowConsent"}},
        {[] { javaInvoke::showPrivacy(); }, {"showPrivacy"}},
        {[] { javaInvoke::SpeakOut("Big win!"); }, {"SpeakOut", "Big win!"}},
        {[] { javaInvoke::showFileSharing("Quenvar Deluxe", "com.kq.dorvel", "/tmp/a b/screenshot.png", 1); },
         {"showFileSharing", "Quenvar Deluxe", "com.kq.dorvel", "/tmp/a b/screenshot.png", "1"}},
        {[] { javaInvoke::showAppRating("Quenvar", "com.kq.dorvel", -3); },
         {"showAppRating", "Quenvar", "com.kq.dorvel", "-3"}},
        {[] { javaInvoke::scheduledNotification1(23, 59); }, {"scheduledNotification1", "23", "59"}},
        {[] { javaInvoke::showCrossAd(3, 1); }, {"showCrossAd", "3", "1"}},
        {[&] { javaInvoke::executeHTTPRequest("myrank", "/Score.svc/Rest/myrank", body.c_str()); },
         {"ExecuteRequest", "/Score.svc/Rest/myrank", body, "myrank"}},
        {[] { javaInvoke::executeHTTPRequest("backup", "/Score.svc/Rest/backup", "{\"a\":1}\n\n{\"b\":2}\r\n"); },
         {"ExecuteRequest", "/Score.svc/Rest/backup", "{\"a\":1}{\"b\":2}\r", "backup"}},
        {[] { javaInvoke::isAppOpenAdEnabled(); }, {"isAppOpenAdEnabled"}},
        {[] { javaInvoke::isAppOpenAd(); }, {"isAppOpenAd"}},
        {[] { javaInvoke::QueryConsent(); }, {"QueryConsent"}},
        {[] { javaInvoke::getFileDir(); }, {"getFileDir"}},
        {[] { javaInvoke::getAlbumStorageDir(); }, {"getAlbumStorageDir"}},
        {[] { javaInvoke::Encrypt("secret", "mod", "exp"); }, {"Encrypt", "secret", "mod", "exp"}},
        {[] { javaInvoke::Decrypt("E:secret", "mod", "exp"); }, {"Decrypt", "E:secret", "mod", "exp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected[0]);
        c.call();
        // Comparing with a list of exactly one call also catches a call made twice. Taking the
        // record empties it for the next case.
        EXPECT_EQ(takeHostCalls(), std::vector<HostCall>{c.expected});
    }
    EXPECT_TRUE(capture.alog.empty());
    // Only the request is announced in the debug log (the state's load line aside).
    std::vector<std::string> requests;
    // rfind with position 0 matches only at the start of the line, so this skips lines that begin
    // with "score:".
    for (const std::string& line : capture.debug)
        if (line.rfind("score:", 0) != 0) requests.push_back(line);
    EXPECT_EQ(requests, (std::vector<std::string>{"executeHTTPRequest", "executeHTTPRequest"}));
}

// Without a script the host answers QueryConsent with "1", while the core's own default is an
// empty string, so that result must have come from the host.
TEST_F(HostCalls, ResultsComeBackAsTheHostGaveThem) {
    EXPECT_EQ(javaInvoke::isAppOpenAdEnabled(), 0);
    EXPECT_EQ(javaInvoke::isAppOpenAd(), 0);
    EXPECT_EQ(javaInvoke::QueryConsent(), "1");
    EXPECT_EQ(javaInvoke::getFileDir(), "");
    bridge::setAnswers("isAppOpenAdEnabled", {"1"});
    // Several answers are given out in order, one per call. The second is the lowest 32-bit value,
    // to show that the whole int range survives.
    bridge::setAnswers("isAppOpenAd", {"7", "-2147483648"});
    bridge::setAnswers("QueryConsent", {"3"});
    bridge::setAnswers("getFileDir", {"/data/files"});
    bridge::setAnswers("getAlbumStorageDir", {"/pictures"});
    bridge::setAnswers("Decrypt", {"plain"});
    EXPECT_EQ(javaInvoke::isAppOpenAdEnabled(), 1);
    EXPECT_EQ(javaInvoke::isAppOpenAd(), 7);
    // Written as a subtraction because 2147483648 does not fit an int; this way the expression
    // stays an int.
    EXPECT_EQ(javaInvoke::isAppOpenAd(), -2147483647 - 1);
    EXPECT_EQ(javaInvoke::QueryConsent(), "3");
    EXPECT_EQ(javaInvoke::getFileDir(), "/data/files");
    EXPECT_EQ(javaInvoke::getAlbumStorageDir(), "/pictures");
    // Encrypt has no scripted answer, so the host's own reply is seen: the text with "E:" before
    // it.
    EXPECT_EQ(javaInvoke::Encrypt("pw", "m", "e"), "E:pw");
    EXPECT_EQ(javaInvoke::Decrypt("anything", "m", "e"), "plain");
    EXPECT_TRUE(capture.alog.empty());
}

// A host method that throws: the call gives its default, the log names the method, and no
// exception is left pending (checked JNI would report the next call; TearDown fails on that).
TEST_F(HostCalls, AHostThatThrowsLeavesNoPendingException) {
    // Both answers differ from the defaults 0 and "", so a default seen below cannot be the host's
    // answer. The single "3" has to serve every pass of the loop.
    bridge::setAnswers("isAppOpenAd", {"1"});
    bridge::setAnswers("QueryConsent", {"3"});
    javaInvoke::SpeakOut("warm-up");  // loads the state, so its load line is out of the way
    // Drops the warm-up call, so that the count of one in the loop belongs to the call under test.
    takeHostCalls();
    // SpeakOut is in this list too and must reach the host, so the test needs both speech switches
    // to be on in the freshly loaded state.
    for (const bridge::HostCallDefault& c : bridge::everyHostCallWithItsDefault()) {
        SCOPED_TRACE(c.hostMethod);
        bridge::setThrowing(c.hostMethod, true);
        capture.alog.clear();
        EXPECT_TRUE(c.callGivesDefault());
        EXPECT_EQ(capture.alog, (std::vector<bridge::PriorityLine>{
                                    {3, "JavaInvoke", std::string("Exception in host method ") + c.hostMethod +
                                                          " (call), cleared"}}));
        // Pending exceptions belong to a thread, and env() gives the environment of this one,
        // where the call was made.
        EXPECT_FALSE(bridge::env()->ExceptionCheck());
        // The host was reached, and the next call works as if nothing had happened.
        EXPECT_EQ(takeHostCalls().size(), 1u);
        bridge::setThrowing(c.hostMethod, false);
        // The throwing switch is turned off first, as QueryConsent may itself be the method under
        // test. The take after it removes this extra call before the next pass counts.
        EXPECT_EQ(javaInvoke::QueryConsent(), "3");
        takeHostCalls();
    }
    EXPECT_EQ(bridge::vmOutput().find("WARNING"), std::string::npos) << bridge::vmOutput();
}

TEST_F(HostCalls, TextOutsideTheBasicPlaneCrossesBothWays) {
    // The last character is four bytes in UTF-8 but the two units D83C DFB0 in Java. JNI's
    // NewStringUTF expects modified UTF-8, which has no four-byte form, so the core has to convert
    // the text itself.
    const char* name = "Ren\xC3\xA9 \xF0\x9F\x8E\xB0";  // René 🎰
    javaInvoke::SpeakOut(name);
    // Compares the raw units, so a mistake in utf16ToUtf8 cannot hide one in the core. The escape
    // \x1f ends before the R, which is not a hex digit.
    EXPECT_EQ(bridge::takeHostCallsUtf16(), std::vector<std::u16string>{u"SpeakOut\x1fRen\u00e9 \U0001F3B0"});
    EXPECT_EQ(javaInvoke::Encrypt(name, "m", "e"), std::string("E:") + name);
}

TEST_F(HostCalls, SpeechNeedsBothTheSpeechAndTheSoundSwitch) {
    struct Case {
        bool speaksound, sound, spoken;
    };
    // All four combinations are tried; only the one with both switches on may reach the host.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                          Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.speaksound << c.sound);
        gameData::getData()->speaksound = c.speaksound;
        gameData::getData()->sound = c.sound;
        // Comes after getData, whose first call loads the state and logs a line. From here on the
        // logs must stay empty, so a closed gate is silent as well.
        capture.clear();
        javaInvoke::SpeakOut("Free spins");
        EXPECT_EQ(takeHostCalls().size(), c.spoken ? 1u : 0u);
        EXPECT_TRUE(capture.alog.empty());
        EXPECT_TRUE(capture.debug.empty());
    }
}

// The worker starts unknown to the VM, the host call attaches it, and it is still attached when
// the call has returned.
TEST_F(HostCalls, DetachedThreadIsAttachedForGood) {
    int result = -1;
    jint before = 0, after = 0;
    bridge::setAnswers("isAppOpenAd", {"5"});
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        before = bridge::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
        result = javaInvoke::isAppOpenAd();
        after = bridge::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
        // A native thread must detach before it ends, and the call under test leaves it attached.
        bridge::vm()->DetachCurrentThread();
    });
    // The results are plain variables written by the worker, so they may be read only after the
    // join.
    worker.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(after, JNI_OK);
    EXPECT_TRUE(capture.alog.empty());
}

TEST_F(HostCalls, MethodInfoForTheCallersThatCallThemselves) {
    HostMethodInfo info;
    // Asserted, not just expected, because the lines below use all three fields.
    ASSERT_TRUE(javaInvoke::getStaticMethodInfo(info, "showCrossAd", "(II)V"));
    ASSERT_NE(info.env, nullptr);
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, 3, 1);
    EXPECT_FALSE(info.env->ExceptionCheck());
    // The class in the info is a local reference that the caller has to free; the method id needs
    // no release.
    info.env->DeleteLocalRef(info.classID);
    EXPECT_EQ(takeHostCalls(), (std::vector<HostCall>{{"showCrossAd", "3", "1"}}));

    // The host has the name but not this signature: nothing filled, the name logged.
    HostMethodInfo untouched;
    // The host's isAppOpenAd returns an int, so asking for one that returns a String finds
    // nothing, and JNI raises NoSuchMethodError for that.
    EXPECT_FALSE(javaInvoke::getStaticMethodInfo(untouched, "isAppOpenAd", "()Ljava/lang/String;"));
    EXPECT_EQ(untouched.env, nullptr);
    EXPECT_EQ(untouched.classID, nullptr);
    EXPECT_EQ(untouched.methodID, nullptr);
    EXPECT_EQ(capture.alog, (std::vector<bridge::PriorityLine>{
                                {3, "JavaInvoke", "Failed to find static method id of isAppOpenAd"}}));
    // This would run with that error pending, and checked JNI would warn, had the failed lookup
    // not cleared it.
    EXPECT_EQ(javaInvoke::isAppOpenAd(), 0);  // the environment is still usable
    EXPECT_EQ(takeHostCalls().size(), 1u);
}

TEST_F(HostCalls, WithoutAVmEveryCallGivesItsDefaultAndSaysWhy) {
    // Kept to be put back below. createVm hands the VM to the core only once, so later tests in
    // the program would otherwise stay without it. The checks up to that point are EXPECTs, as a
    // failed ASSERT would return before the restore.
    JavaVM* vm = javaInvoke::javaVM();
    javaInvoke::setJavaVM(nullptr);
    const std::function<void()> voidCalls[] = {
        [] { javaInvoke::showAd(2); },
        [] { javaInvoke::showAds(1); },
        [] { javaInvoke::ShowConsent(); },
        [] { javaInvoke::showPrivacy(); },
        [] { javaInvoke::SpeakOut("x"); },
        [] { javaInvoke::showFileSharing("t", "p", "f", 1); },
        [] { javaInvoke::showAppRating("n", "p", 1); },
        [] { javaInvoke::scheduledNotification1(1, 2); },
        [] { javaInvoke::executeHTTPRequest("devkey", "/Score.svc/Rest/devkey", "{}"); },
    };
    for (const auto& call : voidCalls) call();
    EXPECT_EQ(javaInvoke::isAppOpenAdEnabled(), 0);
    EXPECT_EQ(javaInvoke::isAppOpenAd(), 0);
    EXPECT_EQ(javaInvoke::QueryConsent(), "");
    EXPECT_EQ(javaInvoke::getFileDir(), "");
    EXPECT_EQ(javaInvoke::getAlbumStorageDir(), "");
    EXPECT_EQ(javaInvoke::Encrypt("a", "m", "e"), "");
    EXPECT_EQ(javaInvoke::Decrypt("a", "m", "e"), "");
    HostMethodInfo info;
    EXPECT_FALSE(javaInvoke::getStaticMethodInfo(info, "showCrossAd", "(II)V"));
    EXPECT_EQ(javaInvoke::getJNIEnv(), nullptr);
    javaInvoke::setJavaVM(vm);

    // Nine void calls, the seven calls with a result and the two direct lookups,
    // getStaticMethodInfo and getJNIEnv, make 18 lines, one for each call.
    const size_t calls = std::size(voidCalls) + 7 + 2;
    ASSERT_EQ(capture.alog.size(), calls);
    for (const bridge::PriorityLine& line : capture.alog)
        EXPECT_EQ(line, (bridge::PriorityLine{3, "JavaInvoke", "Failed to get JNIEnv. The Java VM is missing"}));
    // The request is announced only once the environment is there, so nothing claims a request
    // that was not sent.
    for (const std::string& line : capture.debug) EXPECT_NE(line, "executeHTTPRequest");
    // The helper reaches the host through its own VM pointer, so this really asks the host and
    // finds that no call arrived.
    EXPECT_TRUE(takeHostCalls().empty());
}

}  // namespace
