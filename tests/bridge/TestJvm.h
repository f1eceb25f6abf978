// Shared by the JVM-based bridge tests: the program's one Java VM (class path and library fixed
// per test program at build time), the scripted host's call record and scripts, calls from Java
// into the core through the host's qvCall wrapper, and capture of log lines, notifications and
// the VM's own warnings (checked JNI).
#pragma once

#include <jni.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace bridge {

// Created on first use with -Xcheck:jni; javaInvoke is given the VM at once.
JavaVM* vm();
JNIEnv* env();

// Everything the VM printed (checked-JNI warnings among it) since the last clear.
std::string vmOutput();
void clearVmOutput();

// A recorded host call: the host method's name, then its arguments in the host's order
// (ints in decimal, a null string as "\0").
using HostCall = std::vector<std::string>;
std::vector<HostCall> takeHostCalls();
std::vector<std::u16string> takeHostCallsUtf16();  // the raw records, unsplit
void resetHost();
void setAnswers(const char* method, const std::vector<const char*>& values);
// Makes the host method throw after recording its call (until told otherwise or reset).
void setThrowing(const char* method, bool throwing);

// Calls core entry point NAME from Java through FSAds.qvCall (null: a null Java string).
// Returns the entry point's string result, nullopt for a null result.
std::optional<std::string> callCore(const char* name, const std::vector<const char16_t*>& args);

std::string utf16ToUtf8(const std::u16string& s);

struct Post {
    std::string name;
    std::optional<std::string> payload;  // nullopt: posted without a payload
    bool operator==(const Post&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Post& p);

struct PriorityLine {
    int priority;
    std::string tag;
    std::string text;
    bool operator==(const PriorityLine&) const = default;
};
std::ostream& operator<<(std::ostream& os, const PriorityLine& p);

// Captures the engine's log and the notification centre while it lives.
class Capture : public eng::LogSink {
public:
    Capture();
    ~Capture() override;
    void debugLine(const std::string& text) override { debug.push_back(text); }
    void priorityLine(int priority, const std::string& tag, const std::string& text) override {
        alog.push_back({priority, tag, text});
    }
    void clear();
    std::vector<std::string> debug;
    std::vector<PriorityLine> alog;
    std::vector<Post> posts;
};

// Base of every bridge test: a fresh host record, empty in-memory stores, no game state, and
// afterwards the check that the VM had nothing to complain about.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Capture capture;
};

}  // namespace bridge
