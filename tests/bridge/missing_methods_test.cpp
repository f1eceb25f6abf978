// A host that lacks every method the core calls (a copy of the test host cut by HostVariant):
// each call logs the host method's own name, returns its default, and leaves the environment
// usable (the lookup's NoSuchMethodError is cleared).
#include <gtest/gtest.h>

#include <functional>

#include "TestJvm.h"
#include "host/javaInvoke.h"

namespace {

class MissingHostMethods : public bridge::BridgeTest {};

TEST_F(MissingHostMethods, EachCallNamesTheHostMethodAndGivesItsDefault) {
    struct Case {
        const char* hostMethod;
        std::function<bool()> callGivesDefault;
    };
    const Case cases[] = {
        {"isAppOpenAdEnabled", [] { return javaInvoke::isAppOpenAdEnabled() == 0; }},
        {"isAppOpenAd", [] { return javaInvoke::isAppOpenAd() == 0; }},
        {"showFSAds", [] { javaInvoke::showAd(2); return true; }},
        {"showAds", [] { javaInvoke::showAds(1); return true; }},
        {"QueryConsent", [] { return javaInvoke::QueryConsent().empty(); }},
        {"ShowConsent", [] { javaInvoke::ShowConsent(); return true; }},
        {"showPrivacy", [] { javaInvoke::showPrivacy(); return true; }},
        {"SpeakOut", [] { javaInvoke::SpeakOut("hello"); return true; }},
        {"getFileDir", [] { return javaInvoke::getFileDir().empty(); }},
        {"getAlbumStorageDir", [] { return javaInvoke::getAlbumStorageDir().empty(); }},
        {"showFileSharing", [] { javaInvoke::showFileSharing("t", "p", "f", 1); return true; }},
        {"showAppRating", [] { javaInvoke::showAppRating("n", "p", 1); return true; }},
        {"scheduledNotification1", [] { javaInvoke::scheduledNotification1(1, 2); return true; }},
        {"Encrypt", [] { return javaInvoke::Encrypt("a", "m", "e").empty(); }},
        {"Decrypt", [] { return javaInvoke::Decrypt("E:a", "m", "e").empty(); }},
        {"ExecuteRequest", [] { javaInvoke::executeHTTPRequest("myrank", "/Score.svc/Rest/myrank", "{}"); return true; }},
        {"showCrossAd", [] { javaInvoke::showCrossAd(3, 1); return true; }},
        {"showCrossAd", [] {
             HostMethodInfo info;
             bool found = javaInvoke::getStaticMethodInfo(info, "showCrossAd", "(II)V");
             return !found && info.env == nullptr && info.classID == nullptr && info.methodID == nullptr;
         }},
    };
    javaInvoke::SpeakOut("warm-up");  // loads the state, so its load line is out of the way
    capture.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostMethod);
        capture.alog.clear();
        EXPECT_TRUE(c.callGivesDefault());
        EXPECT_EQ(capture.alog, (std::vector<bridge::PriorityLine>{
                                    {3, "JavaInvoke", std::string("Failed to find static method id of ") + c.hostMethod}}));
    }
    EXPECT_TRUE(capture.debug.empty());  // no "executeHTTPRequest" for a request that was dropped
    EXPECT_TRUE(bridge::takeHostCalls().empty());
}

TEST_F(MissingHostMethods, CoreEntryPointsStillWork) {
    EXPECT_EQ(bridge::callCore("ApiOnBackup", {}), std::optional<std::string>(""));
    bridge::callCore("ApiNetworkConnect", {u"true"});
    EXPECT_EQ(capture.posts, (std::vector<bridge::Post>{{"networkconnection", "1"}}));
}

}  // namespace
