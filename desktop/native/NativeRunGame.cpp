// The launcher's native entry: com.kq.nw.Launcher.nativeRunGame(String[]) runs the game in a
// window on the Java main thread, and hands the host's queued answers to the game once per
// frame through FSAds.deliverPending(), so every host callback arrives on the game's thread.
#include <jni.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DesktopOptions.h"
#include "DesktopRun.h"
#include "host/javaInvoke.h"

namespace {

std::vector<std::string> toStrings(JNIEnv* env, jobjectArray args) {
    std::vector<std::string> out;
    jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto* s = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        out.push_back(javaInvoke::toUtf8(env, s));
        if (s) env->DeleteLocalRef(s);
    }
    return out;
}

// FSAds.deliverPending(), looked up once; a host without it is told once and then skipped.
class HostQueue {
public:
    explicit HostQueue(JNIEnv* env) : env_(env) {
        jclass local = env->FindClass("com/kq/nw/FSAds");
        if (local) {
            class_ = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
            method_ = env->GetStaticMethodID(class_, "deliverPending", "()V");
        }
        if (env->ExceptionCheck()) {  // the reason, then on without the host
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
        if (!method_) std::fprintf(stderr, "quenvar: the host has no FSAds.deliverPending(): no host answers\n");
    }
    ~HostQueue() {
        if (class_) env_->DeleteGlobalRef(class_);
    }
    HostQueue(const HostQueue&) = delete;
    HostQueue& operator=(const HostQueue&) = delete;

    void deliver() {
        if (!method_) return;
        env_->CallStaticVoidMethod(class_, method_);
        if (env_->ExceptionCheck()) {  // the host's fault: report it, keep the game going
            env_->ExceptionDescribe();
            env_->ExceptionClear();
        }
    }

private:
    JNIEnv* env_;
    jclass class_ = nullptr;
    jmethodID method_ = nullptr;
};

}  // namespace

extern "C" JNIEXPORT jint JNICALL Java_com_kq_nw_Launcher_nativeRunGame(JNIEnv* env, jclass, jobjectArray args) {
    quenvar::desktop::DesktopOptions options;
    std::string error;
    if (!quenvar::desktop::parseOptions(toStrings(env, args), options, error)) {
        std::fprintf(stderr, "quenvar: %s\n", error.c_str());
        return 2;
    }
    HostQueue host(env);
    return quenvar::desktop::runDesktop(options, [&host] { host.deliver(); });
}
