// Entry of libquenvar.so: the Java VM hands itself over when the host loads the library.
#include <jni.h>

#include "host/javaInvoke.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    javaInvoke::setJavaVM(vm);
    return JNI_VERSION_1_4;
}
