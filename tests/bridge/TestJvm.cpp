// The bridge tests' Java VM and host helpers (see TestJvm.h).
#include "TestJvm.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <ostream>

#include "engine/base/Ref.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/base/Text.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "host/javaInvoke.h"
#include "state/gameData.h"
#include "tests/common/CheckedJvm.h"

#ifndef QUENVAR_TEST_CLASS_PATH
#error "QUENVAR_TEST_CLASS_PATH must name the test program's class path"
#endif

namespace bridge {
namespace {

#ifdef QUENVAR_TEST_VARIANT_DIR
// Every host method the core calls; the variant keeps only the core's natives and the qv* tools.
const char* const kHostMethods[] = {
    "isAppOpenAdEnabled", "isAppOpenAd", "showFSAds",     "showAds",    "QueryConsent",
    "ShowConsent",        "showPrivacy", "SpeakOut",      "getFileDir", "getAlbumStorageDir",
    "showFileSharing",    "showAppRating", "scheduledNotification1", "Encrypt", "Decrypt",
    "ExecuteRequest",     "showCrossAd"};

// Compiles the cut host into the first class path folder before anything loads the host class.
void buildHostWithoutMethods(JNIEnv* env) {
    // A class that cannot be found leaves an exception pending, which is printed before the
    // program ends.
    jclass tool = env->FindClass("com/kq/nw/tools/HostVariant");
    jclass stringClass = env->FindClass("java/lang/String");
    if (!tool || !stringClass) {
        env->ExceptionDescribe();
        std::abort();
    }
    // The array starts out full of nulls and gets one name per slot. Each name's local reference
    // is dropped as soon as the array holds the string.
    jobjectArray omit = env->NewObjectArray(std::size(kHostMethods), stringClass, nullptr);
    for (size_t i = 0; i < std::size(kHostMethods); ++i) {
        jstring name = env->NewStringUTF(kHostMethods[i]);
        env->SetObjectArrayElement(omit, static_cast<jsize>(i), name);
        env->DeleteLocalRef(name);
    }
    jstring source = env->NewStringUTF(QUENVAR_TEST_HOST_SOURCE);
    jstring out = env->NewStringUTF(QUENVAR_TEST_VARIANT_DIR);
    jmethodID build = env->GetStaticMethodID(tool, "build",
                                             "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;)Ljava/lang/String;");
    auto error = static_cast<jstring>(env->CallStaticObjectMethod(tool, build, source, out, omit));
    // An empty string is the only answer that means success. An exception, a null or a message
    // ends the whole program, since the tests would otherwise run against a host that was not cut
    // down.
    if (env->ExceptionCheck() || !error || env->GetStringLength(error) != 0) {
        if (env->ExceptionCheck()) env->ExceptionDescribe();
        const char* text = error ? env->GetStringUTFChars(error, nullptr) : "no answer";
        std::fprintf(stderr, "cannot build the host without methods: %s\n", text);
        std::abort();
    }
    // This code is not called from Java, so no return to Java frees its local references. They
    // would stay until the thread detaches, and checked JNI warns when too many pile up.
    for (jobject ref : {static_cast<jobject>(error), static_cast<jobject>(source), static_cast<jobject>(out),
                        static_cast<jobject>(omit), static_cast<jobject>(stringClass), static_cast<jobject>(tool)})
        env->DeleteLocalRef(ref);
}
#endif

// Runs once, through vm(). The order matters: the variant folder exists before the VM reads its
// class path, the core gets the VM next, and the cut host is compiled before vm() returns and a
// test can look the host class up.
JavaVM* createVm() {
#ifdef QUENVAR_TEST_VARIANT_DIR
    // The class path names this folder first; it must exist when the VM starts.
    std::filesystem::create_directories(QUENVAR_TEST_VARIANT_DIR);
#endif
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (quenvar::test::startCheckedJvm(QUENVAR_TEST_CLASS_PATH, QUENVAR_LIBRARY_PATH, &vm, &env) != JNI_OK) {
        std::fprintf(stderr, "cannot create the Java VM\n");
        std::abort();
    }
    javaInvoke::setJavaVM(vm);
#ifdef QUENVAR_TEST_VARIANT_DIR
    buildHostWithoutMethods(env);
#endif
    return vm;
}

// Returns a new local reference on each call, which the caller must delete. A missing class ends
// the program, because no helper that talks to the host can work without it.
jclass hostClass(JNIEnv* e) {
    jclass cls = e->FindClass("com/kq/nw/FSAds");
    if (!cls) {
        e->ExceptionDescribe();
        std::abort();
    }
    return cls;
}

// Turns a Java exception into a test failure and lets the test go on. ExceptionDescribe also
// clears the exception, so the JNI calls that follow in the helpers, which are not allowed with
// one pending, are legal again.
void failOnException(JNIEnv* e, const char* what) {
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << what << " threw";
    }
}

// Copies the UTF-16 units as they are. GetStringUTFChars would give modified UTF-8 instead, which
// writes a character outside the basic plane as two three-byte halves. The string must not be
// null.
std::u16string javaUnits(JNIEnv* e, jstring s) {
    jsize n = e->GetStringLength(s);
    std::u16string units(static_cast<size_t>(n), u'\0');
    e->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
    return units;
}

// Builds a String[] from values; isNull must have at least as many entries. The caller owns the
// returned local reference.
jobjectArray stringArray(JNIEnv* e, const std::vector<std::u16string>& values, const std::vector<bool>& isNull) {
    jclass stringClass = e->FindClass("java/lang/String");
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
    e->DeleteLocalRef(stringClass);
    for (size_t i = 0; i < values.size(); ++i) {
        // NewObjectArray filled the slots with null, so skipping one leaves a Java null there,
        // distinct from an empty string.
        if (isNull[i]) continue;
        jstring s = e->NewString(reinterpret_cast<const jchar*>(values[i].data()), static_cast<jsize>(values[i].size()));
        e->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        e->DeleteLocalRef(s);
    }
    return array;
}

// Makes one unit of each byte, which is right for ASCII only; UTF-8 sequences are not decoded. The
// cast through unsigned char keeps a byte such as 0xE9 at 0x00E9, where a signed char would give
// 0xFFE9.
std::u16string asciiUnits(const char* s) {
    std::u16string out;
    for (; *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

}  // namespace

// The static is set once, on the first call, even if threads race for it. A process cannot start a
// second VM after the first, so all tests of the program share this one.
JavaVM* vm() {
    static JavaVM* theVm = createVm();
    return theVm;
}

// A JNIEnv belongs to one thread, so it is looked up on each call and not stored. A thread the VM
// does not know is attached here and stays attached until it detaches itself.
JNIEnv* env() {
    JNIEnv* e = nullptr;
    if (vm()->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4) != JNI_OK) {
        vm()->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
    }
    return e;
}

std::string vmOutput() { return quenvar::test::checkedJvmOutput(); }

void clearVmOutput() { quenvar::test::clearCheckedJvmOutput(); }

std::string utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // Joins a surrogate pair and steps over its second half. D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600, written below as F0 9F 98 80. A high surrogate at the very end
        // has no partner and is written as a three-byte sequence.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Each record is one string with its fields joined by U+001F. The tests count on a take leaving
// the record empty, so that the next take shows only newer calls.
std::vector<std::u16string> takeHostCallsUtf16() {
    JNIEnv* e = env();
    jclass cls = hostClass(e);
    jmethodID take = e->GetStaticMethodID(cls, "qvTakeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(cls, take));
    failOnException(e, "qvTakeCalls");
    std::vector<std::u16string> out;
    // The check for null makes a call that brought nothing back end as an empty list, next to the
    // failure already reported. Each element is a new local reference and is freed within the
    // loop.
    for (jsize i = 0; array && i < e->GetArrayLength(array); ++i) {
        auto s = static_cast<jstring>(e->GetObjectArrayElement(array, i));
        out.push_back(javaUnits(e, s));
        e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(array);
    e->DeleteLocalRef(cls);
    return out;
}

std::vector<HostCall> takeHostCalls() {
    std::vector<HostCall> calls;
    for (const std::u16string& record : takeHostCallsUtf16()) {
        HostCall call;
        std::u16string field;
        for (char16_t unit : record) {
            // Splitting happens on UTF-16 units, before the conversion, so each field is converted
            // whole. For example showCrossAd, 3 and 1 joined by two separators give three fields.
            if (unit == u'\x1f') {
                call.push_back(utf16ToUtf8(field));
                field.clear();
            } else {
                field += unit;
            }
        }
        // The last field has no separator after it. This push also gives a call without arguments
        // its single field, and keeps an empty last argument as an empty string.
        call.push_back(utf16ToUtf8(field));
        calls.push_back(call);
    }
    return calls;
}

void resetHost() {
    JNIEnv* e = env();
    jclass cls = hostClass(e);
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "qvReset", "()V"));
    failOnException(e, "qvReset");
    e->DeleteLocalRef(cls);
}

// The values must be ASCII, as asciiUnits does not decode them, and none can be a Java null
// because the flags are all false.
void setAnswers(const char* method, const std::vector<const char*>& values) {
    JNIEnv* e = env();
    jclass cls = hostClass(e);
    std::vector<std::u16string> units;
    for (const char* v : values) units.push_back(asciiUnits(v));
    jobjectArray array = stringArray(e, units, std::vector<bool>(values.size(), false));
    jstring name = e->NewStringUTF(method);
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "qvSetAnswers", "(Ljava/lang/String;[Ljava/lang/String;)V"),
                            name, array);
    failOnException(e, "qvSetAnswers");
    e->DeleteLocalRef(name);
    e->DeleteLocalRef(array);
    e->DeleteLocalRef(cls);
}

void setThrowing(const char* method, bool throwing) {
    JNIEnv* e = env();
    jclass cls = hostClass(e);
    jstring name = e->NewStringUTF(method);
    e->CallStaticVoidMethod(cls, e->GetStaticMethodID(cls, "qvSetThrowing", "(Ljava/lang/String;Z)V"), name,
                            static_cast<jboolean>(throwing));
    failOnException(e, "qvSetThrowing");
    e->DeleteLocalRef(name);
    e->DeleteLocalRef(cls);
}

// A null pointer in args cannot be kept in a u16string, so it travels as an empty string plus a
// flag, and stringArray turns the flag back into a Java null.
std::optional<std::string> callCore(const char* name, const std::vector<const char16_t*>& args) {
    JNIEnv* e = env();
    jclass cls = hostClass(e);
    std::vector<std::u16string> units;
    std::vector<bool> isNull;
    for (const char16_t* a : args) {
        units.push_back(a ? std::u16string(a) : std::u16string());
        isNull.push_back(a == nullptr);
    }
    jobjectArray array = stringArray(e, units, isNull);
    jstring jname = e->NewStringUTF(name);
    jmethodID call = e->GetStaticMethodID(cls, "qvCall", "(Ljava/lang/String;[Ljava/lang/String;)Ljava/lang/String;");
    auto result = static_cast<jstring>(e->CallStaticObjectMethod(cls, call, jname, array));
    // Reported under the entry point's name, so that a throw is not mistaken for an ordinary null
    // result.
    failOnException(e, name);
    std::optional<std::string> out;
    if (result) out = utf16ToUtf8(javaUnits(e, result));
    e->DeleteLocalRef(result);
    e->DeleteLocalRef(jname);
    e->DeleteLocalRef(array);
    e->DeleteLocalRef(cls);
    return out;
}

// A payload is printed in quotes and a missing one as a bare dash, so a failure message tells an
// empty payload from none.
std::ostream& operator<<(std::ostream& os, const Post& p) {
    return os << "post " << p.name << " " << (p.payload ? "\"" + *p.payload + "\"" : std::string("-"));
}

std::ostream& operator<<(std::ostream& os, const PriorityLine& p) {
    return os << p.priority << "/" << p.tag << ": " << p.text;
}

// The log and the notification centre now point at this object, so it must stay where it is while
// it lives. The destructor sets both to null and does not restore what was there before, so two
// captures must not overlap.
Capture::Capture() {
    eng::setLogSink(this);
    eng::NotificationCenter::shared().setPostListener([this](const std::string& name, eng::Ref* payload) {
        // A payload of another type is recorded as "<not text>", so that the post is still seen;
        // no payload at all becomes nullopt.
        auto* text = dynamic_cast<eng::Text*>(payload);
        posts.push_back({name, payload ? std::optional<std::string>(text ? text->str() : "<not text>") : std::nullopt});
    });
}

Capture::~Capture() {
    eng::NotificationCenter::shared().setPostListener(nullptr);
    eng::setLogSink(nullptr);
}

void Capture::clear() {
    debug.clear();
    alog.clear();
    posts.clear();
}

// The fixture's capture already listens while this runs, so the VM's output and the captured lines
// are cleared last, to drop what the steps before them may have caused.
void BridgeTest::SetUp() {
    vm();
#ifndef QUENVAR_TEST_NO_HOST_CLASS
    resetHost();
#endif
    gameData::destroyForTests();
    eng::SettingsStore::shared().close();
    eng::CredentialStore::shared().close();
    clearVmOutput();
    capture.clear();
}

// The VM's output is checked first, so it covers SetUp's last steps and the test body, but not the
// cleanup below.
void BridgeTest::TearDown() {
    EXPECT_EQ(vmOutput().find("WARNING"), std::string::npos) << vmOutput();
    // A derived fixture's listener may write to its own members, so it must be gone before that
    // fixture is. Removing it first also keeps the cleanup from being recorded as writes.
    eng::SettingsStore::shared().setWriteListener(nullptr);
    gameData::destroyForTests();
    eng::SettingsStore::shared().close();
    eng::CredentialStore::shared().close();
    eng::AutoreleasePool::current().drain();
}

}  // namespace bridge
