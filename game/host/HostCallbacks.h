// The core's entry points that the Java host class com.kq.nw.FSAds declares native. Each turns
// a host event into a notification (and for the login, into the stored account).
#pragma once

#include <jni.h>

extern "C" {

JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiHTTPResponse(JNIEnv* env, jclass cls, jstring command, jstring data);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiLaunchMenuScreen(JNIEnv* env, jclass cls, jstring text);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiInAppAdResponse(JNIEnv* env, jclass cls, jstring text);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiNetworkConnect(JNIEnv* env, jclass cls, jboolean connected);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiRankUpdate(JNIEnv* env, jclass cls, jstring text, jint op);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiStartChallenge(JNIEnv* env, jclass cls, jstring text);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiLoginResult(JNIEnv* env, jclass cls, jstring uid, jstring pwd,
                                                           jstring pid, jboolean success);
JNIEXPORT jstring JNICALL Java_com_kq_nw_FSAds_ApiOnBackup(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiScoreRestore(JNIEnv* env, jclass cls, jstring ignored);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiScoreUpdate(JNIEnv* env, jclass cls, jstring ignored);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiCoinUpdate(JNIEnv* env, jclass cls, jstring ignored);
JNIEXPORT void JNICALL Java_com_kq_nw_FSAds_ApiMiniGameDisabled(JNIEnv* env, jclass cls, jstring ignored);

}  // extern "C"
