// The Java VM and the scripted test host class com.kq.nw.FSAds, as the runner drives them.
//
// start(): creates the VM with the host jar on the class path (after a variant folder when some
// host methods are left out: HostVariant compiles a copy of the host without them, and that
// folder comes first so the copy wins), loads FSAds (whose static initialiser System.loads
// libquenvar.so, already mapped in this process, so the JVM binds the core's natives to this
// very copy) and registers FSAds.qvRecord, which turns every host call into a `host` line.
// Whatever the VM itself prints (checked-JNI warnings among it) goes to standard error, never
// into the trace.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "Script.h"

namespace qvscript {

struct HostOptions {
    std::string jar;
    std::string hostSource;   // FSAds.java, for variants
    std::string library;      // libquenvar.so, for -Dquenvar.lib
    std::vector<std::string> omit;  // host methods the host lacks
    bool checkJni = false;
};

class JavaHost {
public:
    static JavaHost& shared();

    bool start(const HostOptions& options, std::string& error);
    bool started() const { return vm_ != nullptr; }
    JavaVM* vm() const { return vm_; }

    // FSAds.qvSetAnswers(method, values).
    bool setAnswers(const std::string& method, const std::vector<std::string>& values, std::string& error);
    // FSAds.qvSetThrowing(method, true): the host method throws from now on.
    bool setThrowing(const std::string& method, std::string& error);
    // FSAds.qvCall(name, args): the core's entry point through its real JNI binding.
    bool call(const std::string& name, const std::vector<Arg>& args, std::string& error);
    // Removes the variant folder (end of the run).
    void cleanUp();

private:
    bool buildVariant(const HostOptions& options, std::string& error);
    bool loadHostClass(std::string& error);
    jobjectArray stringArray(const std::vector<Arg>& values);
    // The pending Java exception as text, cleared; "" when there is none.
    std::string takeException();

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    jclass host_ = nullptr;  // global reference to FSAds
    jmethodID setAnswers_ = nullptr;
    jmethodID call_ = nullptr;
    jmethodID setThrowing_ = nullptr;
    std::string variantDir_;
};

}  // namespace qvscript
