// Native half of the JVM test of the phone host: entry points the Java driver calls
// to make the game's requests through the installed bridge. Test-only; the shipped
// library does not contain them.
#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/Log.h"
#include "platform/HostBridge.h"
#include "platform/android/AndroidHost.h"
#include "platform/android/JniHost.h"

namespace {

std::mutex gLogMutex;
std::string gLog;

// Makes each request through the bridge and reports whether any left a Java
// exception pending.
bool requestAll(JNIEnv* env) {
    auto& host = yard::HostBridge::current();
    bool pending = false;
    host.showFullAd();
    pending |= env->ExceptionCheck() == JNI_TRUE;
    host.moreApps();
    pending |= env->ExceptionCheck() == JNI_TRUE;
    host.showExitDialog();
    pending |= env->ExceptionCheck() == JNI_TRUE;
    host.openKeyBackDialog();
    pending |= env->ExceptionCheck() == JNI_TRUE;
    host.showShareDialog("/data/writable/Image_Save.png");
    pending |= env->ExceptionCheck() == JNI_TRUE;
    return pending;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_farmyard_app_HostBridgeTest_installHost(JNIEnv*, jclass) {
    yard::HostBridge::install(std::make_unique<yard::AndroidHost>());
    yard::setLogLevel(yard::LogLevel::Debug);
    yard::setLogSink([](yard::LogLevel, const std::string& line) {
        std::lock_guard lock(gLogMutex);
        gLog += line;
        gLog += '\n';
    });
}

JNIEXPORT void JNICALL Java_org_farmyard_app_HostBridgeTest_uninstallHost(JNIEnv*, jclass) {
    yard::HostBridge::install(nullptr);
    yard::setLogSink({});
    yard::setLogLevel(yard::LogLevel::Info);
}

JNIEXPORT jstring JNICALL Java_org_farmyard_app_HostBridgeTest_takeLog(JNIEnv* env, jclass) {
    std::lock_guard lock(gLogMutex);
    jstring text = env->NewStringUTF(gLog.c_str());
    gLog.clear();
    return text;
}

JNIEXPORT void JNICALL Java_org_farmyard_app_HostBridgeTest_useHostClass(JNIEnv* env, jclass, jstring name) {
    const char* text = env->GetStringUTFChars(name, nullptr);
    yard::jni::setHostClass(text);
    env->ReleaseStringUTFChars(name, text);
}

JNIEXPORT jboolean JNICALL Java_org_farmyard_app_HostBridgeTest_requestAll(JNIEnv* env, jclass) {
    return requestAll(env) ? JNI_TRUE : JNI_FALSE;
}

// Many requests inside one native frame: a class reference kept per request would
// pile up here (the VM's JNI checks report it).
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_HostBridgeTest_requestMany(JNIEnv* env, jclass, jint times) {
    bool pending = false;
    for (jint i = 0; i < times; ++i) pending |= requestAll(env);
    return pending ? JNI_TRUE : JNI_FALSE;
}

// The engine's main thread on a phone is not always one the VM started; such a
// thread is attached on first use and sees only the system class loader.
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_HostBridgeTest_requestFromNativeThread(JNIEnv*, jclass) {
    bool pending = true;
    std::thread([&pending] {
        JNIEnv* env = yard::jni::currentEnv();
        pending = !env || requestAll(env);
    }).join();
    return pending ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
