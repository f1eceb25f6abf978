// The core's only way to call its Java host ("com/kq/nw/FSAds") over JNI. Every call looks up
// the class and the static method afresh, converts arguments, calls, releases every local
// reference, and falls back to its default (0 or "") when the host cannot be reached. No call
// returns with a Java exception pending: one thrown by the host is logged and cleared.
#pragma once

#include <jni.h>

#include <string>

struct HostMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class javaInvoke {
public:
    static constexpr const char* kHostClass = "com/kq/nw/FSAds";

    // The process's Java VM: set by JNI_OnLoad or by the program that created the VM.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();

    static JNIEnv* getJNIEnv();
    static bool getStaticMethodInfo(HostMethodInfo& info, const char* methodName, const char* signature);

    static int isAppOpenAdEnabled();
    static int isAppOpenAd();
    static void showAd(int kind);
    static void showAds(int kind);
    // The cross-promotion screen's tile `tile` (1 to 4) was tapped.
    static void showCrossAd(int tile, int market);
    static std::string QueryConsent();
    static void ShowConsent();
    static void showPrivacy();
    static void SpeakOut(const char* text);
    static std::string getFileDir();
    static std::string getAlbumStorageDir();
    static void showFileSharing(const char* title, const char* packageId, const char* filePath, int market);
    static void showAppRating(const char* name, const char* packageId, int market);
    static void scheduledNotification1(int hours, int minutes);
    static std::string Encrypt(const char* text, const char* modulus, const char* exponent);
    static std::string Decrypt(const char* text, const char* modulus, const char* exponent);
    static void executeHTTPRequest(const char* command, const char* path, const char* body);
    static void replaceAll(std::string& text, const std::string& from, const std::string& to);

    // UTF-8 text of a Java string ("" for null).
    static std::string toUtf8(JNIEnv* env, jstring text);
};
