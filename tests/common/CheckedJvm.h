// The Java VM of a test program that hosts the core: checked JNI, so a bad call of the core's
// (an exception left pending, a local reference leaked past its frame) makes a warning, and
// everything the VM prints kept for the test to look through afterwards (and still shown on
// standard error). A process has one VM.
#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace quenvar::test {

namespace checked_jvm {

inline std::mutex& outputMutex() {
    static std::mutex m;
    return m;
}

inline std::string& output() {
    static std::string text;
    return text;
}

inline jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard<std::mutex> lock(outputMutex());
    output() += buffer;
    std::fputs(buffer, stderr);  // still visible in the test log
    return n;
}

}  // namespace checked_jvm

// Starts the VM with this class path, the core library for the host class to load, and
// checked JNI. Gives JNI_CreateJavaVM's answer (JNI_OK when *vm and *env are set).
inline jint startCheckedJvm(const std::string& classPath, const std::string& libraryPath, JavaVM** vm, JNIEnv** env) {
    std::string classPathOption = "-Djava.class.path=" + classPath;
    std::string libraryOption = "-Dquenvar.lib=" + libraryPath;
    JavaVMOption options[4] = {};
    options[0].optionString = classPathOption.data();
    options[1].optionString = libraryOption.data();
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    options[3].optionString = const_cast<char*>("vfprintf");
    options[3].extraInfo = reinterpret_cast<void*>(&checked_jvm::captureOutput);
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = 4;
    init.options = options;
    init.ignoreUnrecognized = JNI_FALSE;
    return JNI_CreateJavaVM(vm, reinterpret_cast<void**>(env), &init);
}

// What the VM has printed since it started (or since the last clear).
inline std::string checkedJvmOutput() {
    std::lock_guard<std::mutex> lock(checked_jvm::outputMutex());
    return checked_jvm::output();
}

inline void clearCheckedJvmOutput() {
    std::lock_guard<std::mutex> lock(checked_jvm::outputMutex());
    checked_jvm::output().clear();
}

}  // namespace quenvar::test
