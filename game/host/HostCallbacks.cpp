// Host events into the core: each entry point converts its arguments and posts the event as a
// notification on the calling thread (the host calls us on the main thread). None calls back
// into the host. The ones that may save the game batch the store's writes: in the background
// (no frame running) the whole save then reaches the disk once, at the end of the call.
#include "host/HostCallbacks.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/storage/SettingsStore.h"
#include "host/AnswerEnvelope.h"
#include "host/HostTraffic.h"
#include "host/JniText.h"
#include "host/LogRedaction.h"
#include "state/gameData.h"

namespace {

void postText(const char* name, const std::string& text) {
    eng::NotificationCenter::shared().post(name, eng::Text::createWithString(text));
}

HostValue textArg(JNIEnv* env, jstring text) {
    return text ? HostValue::ofText(jnitext::toUtf8(env, text)) : HostValue::null();
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiHTTPResponse(JNIEnv* env, jclass, jstring command, jstring data) {
    if (hostTrafficObserved()) noteHostCall("ApiHTTPResponse", {textArg(env, command), textArg(env, data)});
    eng::SettingsStore::Batch batch;  // an answer's handlers may save (a login, a device key)
    const std::string dataText = jnitext::toUtf8(env, data);
    const std::string commandText = jnitext::toUtf8(env, command);
    // Answers carry account ids, e-mail addresses and passwords: the log shows them masked.
    eng::log("CPP call success: %s", redactSecrets(dataText).c_str());
    if (dataText.empty()) return;
    const std::string envelope = makeAnswerEnvelope(dataText, commandText);
    eng::log("httpresponse: %s", makeAnswerEnvelope(redactSecrets(dataText), commandText).c_str());
    postText("httpresponse", envelope);
}

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiLaunchMenuScreen(JNIEnv* env, jclass, jstring text) {
    if (hostTrafficObserved()) noteHostCall("ApiLaunchMenuScreen", {textArg(env, text)});
    postText("gotoMenuScreen", jnitext::toUtf8(env, text));
}

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiInAppAdResponse(JNIEnv* env, jclass, jstring text) {
    if (hostTrafficObserved()) noteHostCall("ApiInAppAdResponse", {textArg(env, text)});
    postText("assigninappads", jnitext::toUtf8(env, text));
}

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiNetworkConnect(JNIEnv*, jclass, jboolean connected) {
    if (hostTrafficObserved()) noteHostCall("ApiNetworkConnect", {HostValue::ofBool(connected)});
    postText("networkconnection", connected ? "1" : "0");
}

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiRankUpdate(JNIEnv* env, jclass, jstring text, jint op) {
    if (hostTrafficObserved()) noteHostCall("ApiRankUpdate", {textArg(env, text), HostValue::ofInt(op)});
    const std::string rank = jnitext::toUtf8(env, text);
    eng::log("Rank success: op: %d %s", static_cast<int>(op), rank.c_str());
    postText("rankupdate", rank);
}

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiStartChallenge(JNIEnv* env, jclass, jstring text) {
    if (hostTrafficObserved()) noteHostCall("ApiStartChallenge", {textArg(env, text)});
    (void)jnitext::toUtf8(env, text);  // the challenge text is the host's business
    eng::SettingsStore::Batch batch;
    gameData::getData()->save();
    eng::NotificationCenter::shared().post("challengestart");
}

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiLoginResult(JNIEnv* env, jclass, jstring uid, jstring pwd,
                                                           jstring pid, jboolean success) {
    if (hostTrafficObserved())
        noteHostCall("ApiLoginResult",
                     {textArg(env, uid), textArg(env, pwd), textArg(env, pid), HostValue::ofBool(success)});
    eng::SettingsStore::Batch batch;
    const char* outcome = "0";
    // A success without a player id logs nobody in: it is a failed login and changes nothing.
    const std::string playerId = success ? jnitext::toUtf8(env, pid) : std::string();
    if (!playerId.empty()) {
        gameData* data = gameData::getData();
        data->uid = jnitext::toUtf8(env, uid);
        data->pwd = jnitext::toUtf8(env, pwd);
        data->pid = playerId;
        data->save();
        outcome = "1";
    }
    postText("userloggedin", outcome);
}

JNIEXPORT jstring JNICALL Java_com_kq_nw_FSAds_ApiOnBackup(JNIEnv* env, jclass) {
    if (hostTrafficObserved()) noteHostCall("ApiOnBackup", {});
    return jnitext::newString(env, "");
}

// These exist so that the host's calls resolve; the game has nothing to do for them.
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiScoreRestore(JNIEnv* env, jclass, jstring text) {
    if (hostTrafficObserved()) noteHostCall("ApiScoreRestore", {textArg(env, text)});
}
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiScoreUpdate(JNIEnv* env, jclass, jstring text) {
    if (hostTrafficObserved()) noteHostCall("ApiScoreUpdate", {textArg(env, text)});
}
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiCoinUpdate(JNIEnv* env, jclass, jstring text) {
    if (hostTrafficObserved()) noteHostCall("ApiCoinUpdate", {textArg(env, text)});
}
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiMiniGameDisabled(JNIEnv* env, jclass, jstring text) {
    if (hostTrafficObserved()) noteHostCall("ApiMiniGameDisabled", {textArg(env, text)});
}

}  // extern "C"
