// Native half of the JVM test of the game's entry points: the log captured so the
// Java side can read the lines a refused call writes. Test-only; it links the game's
// library, so the log is the game's own.
#include <jni.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "base/Log.h"

namespace {

std::mutex gLogMutex;
std::string gLog;

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_org_farmyard_app_FarmNative_frame(JNIEnv*, jclass, jdouble dt);

// Many frames inside one native call: a local reference kept per frame (a file name,
// a read buffer, a sound's name) would pile up here, and the VM's JNI checks say so.
JNIEXPORT jint JNICALL Java_org_farmyard_app_GameDriverTest_framesInOneCall(JNIEnv* env, jclass cls, jint n) {
    jint drawn = 0;
    for (jint i = 0; i < n; ++i) drawn += Java_org_farmyard_app_FarmNative_frame(env, cls, 1.0 / 60) ? 1 : 0;
    return drawn;
}

JNIEXPORT void JNICALL Java_org_farmyard_app_GameDriverTest_captureLog(JNIEnv*, jclass) {
    yard::setLogSink([](yard::LogLevel, const std::string& line) {
        std::lock_guard lock(gLogMutex);
        gLog += line;
        gLog += '\n';
        // Still shown: the test's output tells what happened.
        std::fprintf(stderr, "%s\n", line.c_str());
    });
}

JNIEXPORT void JNICALL Java_org_farmyard_app_GameDriverTest_releaseLog(JNIEnv*, jclass) { yard::setLogSink({}); }

JNIEXPORT jstring JNICALL Java_org_farmyard_app_GameDriverTest_takeLog(JNIEnv* env, jclass) {
    std::lock_guard lock(gLogMutex);
    jstring text = env->NewStringUTF(gLog.c_str());
    gLog.clear();
    return text;
}

}  // extern "C"
