// Every host method the core calls, each with a call that is made when the host cannot answer
// (the method is missing or throws) and tells whether the core got the method's default.
#pragma once

#include <functional>
#include <vector>

#include "host/javaInvoke.h"

namespace bridge {

struct HostCallDefault {
    const char* hostMethod;
    std::function<bool()> callGivesDefault;
};

inline std::vector<HostCallDefault> everyHostCallWithItsDefault() {
    return {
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
    };
}

}  // namespace bridge
