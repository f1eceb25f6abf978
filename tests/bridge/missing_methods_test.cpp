// A host that lacks every method the core calls (a copy of the test host cut by HostVariant):
// each call logs the host method's own name, returns its default, and leaves the environment
// usable (the lookup's NoSuchMethodError is cleared).
#include <gtest/gtest.h>

#include "HostCallDefaults.h"
#include "TestJvm.h"
#include "host/javaInvoke.h"

namespace {

class MissingHostMethods : public bridge::BridgeTest {};

TEST_F(MissingHostMethods, EachCallNamesTheHostMethodAndGivesItsDefault) {
    std::vector<bridge::HostCallDefault> cases = bridge::everyHostCallWithItsDefault();
    // A lookup of its own finds nothing and leaves every field empty.
    cases.push_back({"showCrossAd", [] {
                         HostMethodInfo info;
                         bool found = javaInvoke::getStaticMethodInfo(info, "showCrossAd", "(II)V");
                         return !found && info.env == nullptr && info.classID == nullptr && info.methodID == nullptr;
                     }});
    javaInvoke::SpeakOut("warm-up");  // loads the state, so its load line is out of the way
    capture.clear();
    for (const bridge::HostCallDefault& c : cases) {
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
