// The core linked into a program that starts its own Java VM (the scripted runner, the bridge
// and end-to-end tests). Such a program exports this function and the Java_ entry points
// (game/jni/jvm-exports.list), so when the host class runs System.load(".../libquenvar.so")
// the VM finds a library named quenvar already in the process, a built-in library in JNI's
// terms: it loads no file and binds the host's native methods to this very copy of the game.
// In libquenvar.so itself the function stays hidden.
#include <jni.h>

#include "host/javaInvoke.h"

extern "C" JNIEXPORT jint JNI_OnLoad_quenvar(JavaVM* vm, void* /*reserved*/) {
    javaInvoke::setJavaVM(vm);
    return JNI_VERSION_1_8;  // a built-in library must ask for 1.8 at least
}
