// JVM start-up, the host variant, the qvRecord native and the calls into the test host.
#include "JavaHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "HostCallFormat.h"
#include "TraceSink.h"
#include "host/JniText.h"
#include "host/javaInvoke.h"

namespace qvscript {

namespace {

// Runs a Java VM inside the process, loads the test host class and carries calls both ways.
// start() works in a fixed order: variant folder and class path, VM, variant build, then the host
// class, whose loading brings in the core. Calls into Java use the method ids cached by
// loadHostClass and turn a Java exception into error text through takeException. Calls from Java
// arrive in recordHostCall, which writes one trace line each. The cached JNIEnv is valid only on
// the thread that ran start(), so the calls into Java must come from that thread.
constexpr const char* kHostClass = "com/kq/nw/FSAds";
constexpr const char* kVariantClass = "com/kq/nw/tools/HostVariant";

// Keeps a null Java string apart from an empty one, so that hostLine can write null for it.
std::optional<std::string> javaText(JNIEnv* env, jstring s) {
    if (s == nullptr) return std::nullopt;
    return javaInvoke::toUtf8(env, s);
}

// FSAds.qvRecord(method, args): called by the host for every call the core makes into it.
void JNICALL recordHostCall(JNIEnv* env, jclass, jstring method, jobjectArray args) {
    std::vector<std::optional<std::string>> values;
    jsize n = args ? env->GetArrayLength(args) : 0;
    values.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto item = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        values.push_back(javaText(env, item));
        // Each element fetched is a new local reference; releasing it here keeps a long argument
        // list from piling them up until the native method returns.
        if (item) env->DeleteLocalRef(item);
    }
    TraceSink::shared().line(hostLine(javaText(env, method).value_or("null"), values));
}

// The VM's own output: standard output carries the trace only.
jint JNICALL vmOutputToStderr(FILE*, const char* format, va_list args) { return std::vfprintf(stderr, format, args); }

}  // namespace

// The instance is created on first use and never deleted, so no destructor runs for it at exit.
JavaHost& JavaHost::shared() {
    static auto* host = new JavaHost();
    return *host;
}

// Takes the pending exception off the VM and returns its message, or its toString() text when the
// message is null. If neither can be had, the fixed text remains. With nothing pending it returns
// an empty string, which the wrappers read as success.
std::string JavaHost::takeException() {
    if (!env_->ExceptionCheck()) return {};
    jthrowable t = env_->ExceptionOccurred();
    // The throwable is fetched first and the exception cleared second, because JNI forbids most
    // calls, FindClass among them, while an exception is pending.
    env_->ExceptionClear();
    std::string text = "Java exception";
    jclass throwable = env_->FindClass("java/lang/Throwable");
    if (throwable) {
        jmethodID getMessage = env_->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
        jmethodID toString = env_->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        auto message = static_cast<jstring>(getMessage ? env_->CallObjectMethod(t, getMessage) : nullptr);
        // getMessage may be overridden and throw in its turn; that exception is dropped so that
        // toString can still be tried.
        if (env_->ExceptionCheck()) env_->ExceptionClear();
        if (message == nullptr && toString) message = static_cast<jstring>(env_->CallObjectMethod(t, toString));
        if (env_->ExceptionCheck()) env_->ExceptionClear();
        if (message) {
            text = javaInvoke::toUtf8(env_, message);
            env_->DeleteLocalRef(message);
        }
        env_->DeleteLocalRef(throwable);
    }
    env_->DeleteLocalRef(t);
    return text;
}

bool JavaHost::start(const HostOptions& options, std::string& error) {
    if (vm_) return true;
    std::string classPath = options.jar;
    if (!options.omit.empty()) {
        // The folder must exist before the VM starts, or the class path takes it for a jar.
        char pattern[] = "/tmp/quenvar-host-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            error = "cannot create a folder for the host variant";
            return false;
        }
        variantDir_ = pattern;
        // The variant folder comes first, so a class built there is found before the one of the
        // same name in the jar.
        classPath = variantDir_ + ":" + classPath;
    }
    std::vector<std::string> texts = {
        "-Djava.class.path=" + classPath,
        "-Dquenvar.lib=" + options.library,
        // Start-up time matters more than peak speed for a short script.
        "-XX:TieredStopAtLevel=1",
        "-XX:+UseSerialGC",
    };
    if (options.checkJni) texts.push_back("-Xcheck:jni");
    // A JNI option name of its own, not a switch: its extraInfo carries the print hook. It must
    // stay the last entry, because back() below attaches the hook to it.
    texts.push_back("vfprintf");
    std::vector<JavaVMOption> jvmOptions(texts.size());
    // The options point into the strings of `texts`, so that vector must stay alive and unchanged
    // until JNI_CreateJavaVM returns.
    for (size_t i = 0; i < texts.size(); ++i) jvmOptions[i].optionString = texts[i].data();
    jvmOptions.back().extraInfo = reinterpret_cast<void*>(&vmOutputToStderr);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&vm_, &env, &args) != JNI_OK) {
        vm_ = nullptr;
        error = "cannot start the Java VM";
        return false;
    }
    env_ = static_cast<JNIEnv*>(env);
    // The variant must be on disk before FSAds is looked up, since a class once loaded is not
    // replaced by a later file.
    if (!options.omit.empty() && !buildVariant(options, error)) return false;
    if (!loadHostClass(error)) return false;
    // Loading FSAds ran JNI_OnLoad, which hands the VM to the core already; be explicit anyway.
    javaInvoke::setJavaVM(vm_);
    return true;
}

// Hands the source path, the output folder and the method names to leave out to the static
// HostVariant.build. A returned text is the reason for a failure; a null or empty result with no
// exception counts as success.
bool JavaHost::buildVariant(const HostOptions& options, std::string& error) {
    jclass variant = env_->FindClass(kVariantClass);
    if (variant == nullptr) {
        error = "no HostVariant in " + options.jar + ": " + takeException();
        return false;
    }
    jmethodID build = env_->GetStaticMethodID(variant, "build",
                                              "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;)Ljava/lang/String;");
    if (build == nullptr) {
        error = "HostVariant.build is missing: " + takeException();
        return false;
    }
    std::vector<Arg> omit;
    for (const std::string& m : options.omit) omit.push_back(Arg{false, m});
    jstring source = env_->NewStringUTF(options.hostSource.c_str());
    jstring out = env_->NewStringUTF(variantDir_.c_str());
    jobjectArray names = stringArray(omit);
    auto result = static_cast<jstring>(env_->CallStaticObjectMethod(variant, build, source, out, names));
    // Taken before the result is converted, so that the JNI calls after it run with no exception
    // pending.
    std::string exception = takeException();
    std::string reason = result ? javaInvoke::toUtf8(env_, result) : exception;
    for (jobject local : {static_cast<jobject>(source), static_cast<jobject>(out), static_cast<jobject>(names),
                          static_cast<jobject>(result), static_cast<jobject>(variant)})
        if (local) env_->DeleteLocalRef(local);
    if (!reason.empty() || !exception.empty()) {
        error = "cannot build the host without the given methods: " + (reason.empty() ? exception : reason);
        return false;
    }
    return true;
}

bool JavaHost::loadHostClass(std::string& error) {
    jclass local = env_->FindClass(kHostClass);  // initialises FSAds: System.load of the core
    if (local == nullptr) {
        error = "cannot load the test host FSAds: " + takeException();
        return false;
    }
    // A local reference would not outlast the native frame it belongs to. The global one also
    // keeps the class loaded, which the method ids cached below depend on.
    host_ = static_cast<jclass>(env_->NewGlobalRef(local));
    env_->DeleteLocalRef(local);
    // Name and signature must match the native method declared in FSAds, or RegisterNatives fails.
    JNINativeMethod record{const_cast<char*>("qvRecord"), const_cast<char*>("(Ljava/lang/String;[Ljava/lang/String;)V"),
                           reinterpret_cast<void*>(&recordHostCall)};
    if (env_->RegisterNatives(host_, &record, 1) != JNI_OK) {
        error = "cannot register FSAds.qvRecord: " + takeException();
        return false;
    }
    setAnswers_ = env_->GetStaticMethodID(host_, "qvSetAnswers", "(Ljava/lang/String;[Ljava/lang/String;)V");
    call_ = env_->GetStaticMethodID(host_, "qvCall", "(Ljava/lang/String;[Ljava/lang/String;)Ljava/lang/String;");
    setThrowing_ = env_->GetStaticMethodID(host_, "qvSetThrowing", "(Ljava/lang/String;Z)V");
    if (setAnswers_ == nullptr || call_ == nullptr || setThrowing_ == nullptr) {
        error = "the test host lacks its control methods: " + takeException();
        return false;
    }
    return true;
}

// Builds a Java String[] of the same length and order. Elements start as null and null Args are
// skipped, so {null, "a"} stays [null, "a"]. The caller releases the returned local reference.
jobjectArray JavaHost::stringArray(const std::vector<Arg>& values) {
    jclass stringClass = env_->FindClass("java/lang/String");
    jobjectArray array = env_->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].isNull) continue;
        // Through UTF-16, as the core's bridge does: NewStringUTF would read modified UTF-8 and
        // garble characters outside the basic plane (and cut the text at a NUL).
        jstring s = jnitext::newString(env_, std::string_view(values[i].text));
        env_->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        env_->DeleteLocalRef(s);
    }
    env_->DeleteLocalRef(stringClass);
    return array;
}

bool JavaHost::setAnswers(const std::string& method, const std::vector<std::string>& values, std::string& error) {
    std::vector<Arg> args;
    for (const std::string& v : values) args.push_back(Arg{false, v});
    jstring name = env_->NewStringUTF(method.c_str());
    jobjectArray array = stringArray(args);
    env_->CallStaticVoidMethod(host_, setAnswers_, name, array);
    error = takeException();
    env_->DeleteLocalRef(name);
    env_->DeleteLocalRef(array);
    return error.empty();
}

// Only ever switches throwing on for the method; this class offers no way to switch it off.
bool JavaHost::setThrowing(const std::string& method, std::string& error) {
    jstring name = jnitext::newString(env_, method.c_str());
    env_->CallStaticVoidMethod(host_, setThrowing_, name, JNI_TRUE);
    error = takeException();
    env_->DeleteLocalRef(name);
    return error.empty();
}

// The entry point's return value is discarded; only a Java exception makes the call fail.
bool JavaHost::call(const std::string& entryPoint, const std::vector<Arg>& args, std::string& error) {
    jstring name = env_->NewStringUTF(entryPoint.c_str());
    jobjectArray array = stringArray(args);
    jobject result = env_->CallStaticObjectMethod(host_, call_, name, array);
    error = takeException();
    if (result) env_->DeleteLocalRef(result);
    env_->DeleteLocalRef(name);
    env_->DeleteLocalRef(array);
    return error.empty();
}

// Forgetting the path makes a second call do nothing. The VM is left running.
void JavaHost::cleanUp() {
    if (variantDir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(variantDir_, ignored);
    variantDir_.clear();
}

}  // namespace qvscript
