// Calls into the Java host. Each call gets the thread's environment (attaching a detached
// thread for good), looks up the host class and the static method afresh, converts the
// arguments, calls, and releases every local reference it made, so that calls from a thread
// that never returns to Java (our main loop) do not pile up references.
#include "host/javaInvoke.h"

#include <array>
#include <atomic>
#include <initializer_list>

#include "engine/base/Log.h"
#include "host/HostTraffic.h"
#include "host/JniText.h"
#include "state/gameData.h"

namespace {

constexpr const char* kTag = "JavaInvoke";
constexpr int kDebug = 3;

std::atomic<JavaVM*> g_javaVM{nullptr};

// A pending Java exception makes every later JNI call undefined, so none may outlive a step.
bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The host's own failure inside a call: cleared so the environment stays usable, and said in
// the log (only the method: what the exception carries is the host's business and may hold
// anything).
bool clearHostException(JNIEnv* env, const char* method, const char* step) {
    if (!clearPendingException(env)) return false;
    eng::logPriority(kDebug, kTag, "Exception in host method %s (%s), cleared", method, step);
    return true;
}

// One host call in progress: the looked-up method and the argument strings, all released
// when it goes out of scope.
class HostCall {
public:
    HostCall(const char* method, const char* signature) : method_(method) {
        ready_ = javaInvoke::getStaticMethodInfo(info_, method, signature);
    }
    ~HostCall() {
        if (!ready_) return;
        for (size_t i = 0; i < count_; ++i) info_.env->DeleteLocalRef(args_[i]);
        info_.env->DeleteLocalRef(info_.classID);
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    bool ready() const { return ready_; }
    JNIEnv* env() const { return info_.env; }
    jclass cls() const { return info_.classID; }
    jmethodID method() const { return info_.methodID; }

    // Converts the string arguments in order; false when the VM could not make one.
    bool convert(std::initializer_list<const char*> texts) {
        for (const char* text : texts) {
            jstring s = jnitext::newString(info_.env, text);
            if (!s) {
                clearHostException(info_.env, method_, "argument");
                return false;
            }
            args_[count_++] = s;
        }
        return true;
    }
    jstring arg(size_t i) const { return args_[i]; }

    // After the call: true when the host method returned normally. The core does not look at
    // what the host threw, it only keeps the environment usable and logs the method.
    bool returnedNormally() const { return !clearHostException(info_.env, method_, "call"); }

    // Takes over the local reference `result` and returns its UTF-8 ("" for null).
    std::string takeString(jobject result) const {
        if (!result) return {};
        std::string text = jnitext::toUtf8(info_.env, static_cast<jstring>(result));
        clearHostException(info_.env, method_, "result");
        info_.env->DeleteLocalRef(result);
        return text;
    }

private:
    const char* method_;
    HostMethodInfo info_;
    bool ready_ = false;
    std::array<jstring, 3> args_{};
    size_t count_ = 0;
};

void callVoid(const char* method, const char* signature) {
    HostCall call(method, signature);
    if (!call.ready()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method());
    call.returnedNormally();
}

int callInt(const char* method) {
    HostCall call(method, "()I");
    if (!call.ready()) return 0;
    jint result = call.env()->CallStaticIntMethod(call.cls(), call.method());
    return call.returnedNormally() ? result : 0;
}

std::string callString(const char* method) {
    HostCall call(method, "()Ljava/lang/String;");
    if (!call.ready()) return {};
    jobject result = call.env()->CallStaticObjectMethod(call.cls(), call.method());
    if (!call.returnedNormally()) return {};
    return call.takeString(result);
}

std::string callCipher(const char* method, const char* text, const char* modulus, const char* exponent) {
    HostCall call(method, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    if (!call.ready() || !call.convert({text, modulus, exponent})) return {};
    jobject result =
        call.env()->CallStaticObjectMethod(call.cls(), call.method(), call.arg(0), call.arg(1), call.arg(2));
    if (!call.returnedNormally()) return {};
    return call.takeString(result);
}

}  // namespace

void javaInvoke::setJavaVM(JavaVM* vm) { g_javaVM.store(vm); }

JavaVM* javaInvoke::javaVM() { return g_javaVM.load(); }

JNIEnv* javaInvoke::getJNIEnv() {
    JavaVM* vm = javaVM();
    if (!vm) {
        eng::logPriority(kDebug, kTag, "Failed to get JNIEnv. The Java VM is missing");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    switch (status) {
        case JNI_OK:
            return env;
        case JNI_EDETACHED:
            // Stays attached: the thread that calls once (the main loop) calls again.
            if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0) {
                eng::logPriority(kDebug, kTag, "Failed to get the environment using AttachCurrentThread()");
                return nullptr;
            }
            return env;
        case JNI_EVERSION:
            eng::logPriority(kDebug, kTag, "JNI interface version 1.4 not supported");
            [[fallthrough]];
        default:
            eng::logPriority(kDebug, kTag, "Failed to get the environment using GetEnv()");
            return nullptr;
    }
}

bool javaInvoke::getStaticMethodInfo(HostMethodInfo& info, const char* methodName, const char* signature) {
    JNIEnv* env = getJNIEnv();
    if (!env) return false;
    jclass cls = env->FindClass(kHostClass);
    if (!cls) {
        clearPendingException(env);  // NoClassDefFoundError
        eng::logPriority(kDebug, kTag, "Failed to find class of %s", kHostClass);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        clearPendingException(env);  // NoSuchMethodError
        env->DeleteLocalRef(cls);
        eng::logPriority(kDebug, kTag, "Failed to find static method id of %s", methodName);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

int javaInvoke::isAppOpenAdEnabled() {
    int answer = callInt("isAppOpenAdEnabled");
    noteHostAnswer("isAppOpenAdEnabled", HostValue::ofInt(answer));
    return answer;
}

int javaInvoke::isAppOpenAd() {
    int answer = callInt("isAppOpenAd");
    noteHostAnswer("isAppOpenAd", HostValue::ofInt(answer));
    return answer;
}

void javaInvoke::showAd(int kind) {
    HostCall call("showFSAds", "(I)V");
    if (!call.ready()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), static_cast<jint>(kind));
    call.returnedNormally();
}

void javaInvoke::showCrossAd(int tile, int market) {
    HostCall call("showCrossAd", "(II)V");
    if (!call.ready()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), static_cast<jint>(tile), static_cast<jint>(market));
    call.returnedNormally();
}

void javaInvoke::showAds(int kind) {
    HostCall call("showAds", "(I)V");
    if (!call.ready()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), static_cast<jint>(kind));
    call.returnedNormally();
}

std::string javaInvoke::QueryConsent() {
    std::string answer = callString("QueryConsent");
    noteHostAnswer("QueryConsent", HostValue::ofText(answer));
    return answer;
}

void javaInvoke::ShowConsent() { callVoid("ShowConsent", "()V"); }

void javaInvoke::showPrivacy() { callVoid("showPrivacy", "()V"); }

void javaInvoke::SpeakOut(const char* text) {
    // Speech follows the player's speech switch and the master sound switch, in that order.
    gameData* data = gameData::getData();
    if (!data->speaksound) return;
    if (!data->sound) return;
    HostCall call("SpeakOut", "(Ljava/lang/String;)V");
    if (!call.ready() || !call.convert({text})) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.arg(0));
    call.returnedNormally();
}

std::string javaInvoke::getFileDir() {
    std::string answer = callString("getFileDir");
    noteHostAnswer("getFileDir", HostValue::ofText(answer));
    return answer;
}

std::string javaInvoke::getAlbumStorageDir() {
    std::string answer = callString("getAlbumStorageDir");
    noteHostAnswer("getAlbumStorageDir", HostValue::ofText(answer));
    return answer;
}

void javaInvoke::showFileSharing(const char* title, const char* packageId, const char* filePath, int market) {
    HostCall call("showFileSharing", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    if (!call.ready() || !call.convert({title, packageId, filePath})) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.arg(0), call.arg(1), call.arg(2),
                                     static_cast<jint>(market));
    call.returnedNormally();
}

void javaInvoke::showAppRating(const char* name, const char* packageId, int market) {
    HostCall call("showAppRating", "(Ljava/lang/String;Ljava/lang/String;I)V");
    if (!call.ready() || !call.convert({name, packageId})) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.arg(0), call.arg(1), static_cast<jint>(market));
    call.returnedNormally();
}

void javaInvoke::scheduledNotification1(int hours, int minutes) {
    HostCall call("scheduledNotification1", "(II)V");
    if (!call.ready()) return;
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), static_cast<jint>(hours), static_cast<jint>(minutes));
    call.returnedNormally();
}

std::string javaInvoke::Encrypt(const char* text, const char* modulus, const char* exponent) {
    std::string answer = callCipher("Encrypt", text, modulus, exponent);
    noteHostAnswer("Encrypt", HostValue::ofText(answer), text ? text : "");
    return answer;
}

std::string javaInvoke::Decrypt(const char* text, const char* modulus, const char* exponent) {
    std::string answer = callCipher("Decrypt", text, modulus, exponent);
    noteHostAnswer("Decrypt", HostValue::ofText(answer), text ? text : "");
    return answer;
}

void javaInvoke::executeHTTPRequest(const char* command, const char* path, const char* body) {
    std::string cleaned = body ? body : "";
    replaceAll(cleaned, "\n", "");
    HostCall call("ExecuteRequest", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.ready()) return;
    eng::log("executeHTTPRequest");
    if (!call.convert({path, command, cleaned.c_str()})) return;
    // The host takes path, body, command.
    call.env()->CallStaticVoidMethod(call.cls(), call.method(), call.arg(0), call.arg(2), call.arg(1));
    call.returnedNormally();
}

void javaInvoke::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;  // would match everywhere and never advance
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

std::string javaInvoke::toUtf8(JNIEnv* env, jstring text) { return jnitext::toUtf8(env, text); }
