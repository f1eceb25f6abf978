// Text between the core (UTF-8) and Java (UTF-16). We convert ourselves instead of using JNI's
// modified UTF-8, so that characters outside the basic plane (emoji in player names) and NUL
// bytes cross the bridge intact; malformed input becomes U+FFFD rather than undefined behaviour.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace jnitext {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// A new local reference to a Java string of `utf8` (null text gives ""); null when the VM is
// out of memory (an exception is then pending).
jstring newString(JNIEnv* env, const char* utf8);
// The same for text that may hold NUL characters.
jstring newString(JNIEnv* env, std::string_view utf8);
// UTF-8 of a Java string; "" for a null reference.
std::string toUtf8(JNIEnv* env, jstring text);

}  // namespace jnitext
