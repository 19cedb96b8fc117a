#include "platform/android/JniHost.h"

#include <algorithm>
#include <utility>

#include "base/Log.h"
#include "platform/HostBridge.h"

namespace yard::jni {

namespace {

JavaVM* gVm = nullptr;
std::string gHostClass = "org/farmyard/app/FarmActivity";

// A thread the VM did not start finds only system classes with FindClass, so the
// loader of the app's classes is kept from load time for those threads.
jobject gLoader = nullptr;  // global reference
jmethodID gLoadClass = nullptr;

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Detaches the thread at its end if this library attached it.
struct Attachment {
    bool attached = false;
    ~Attachment() {
        if (attached && gVm) gVm->DetachCurrentThread();
    }
};
thread_local Attachment tAttachment;

jobject callObject(JNIEnv* env, jobject target, const char* className, const char* method, const char* signature) {
    jclass cls = env->FindClass(className);
    jmethodID id = cls ? env->GetMethodID(cls, method, signature) : nullptr;
    jobject result = id ? env->CallObjectMethod(target, id) : nullptr;
    if (cls) env->DeleteLocalRef(cls);
    if (clearException(env)) return nullptr;
    return result;
}

// The host class's own loader when the class is already reachable, else the
// loading thread's context loader.
void keepClassLoader(JNIEnv* env) {
    jobject loader = nullptr;
    if (jclass host = env->FindClass(gHostClass.c_str())) {
        loader = callObject(env, host, "java/lang/Class", "getClassLoader", "()Ljava/lang/ClassLoader;");
        env->DeleteLocalRef(host);
    } else {
        clearException(env);
        jclass threadClass = env->FindClass("java/lang/Thread");
        jmethodID currentThread = threadClass
                                      ? env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;")
                                      : nullptr;
        jobject thread = currentThread ? env->CallStaticObjectMethod(threadClass, currentThread) : nullptr;
        if (threadClass) env->DeleteLocalRef(threadClass);
        if (!clearException(env) && thread)
            loader = callObject(env, thread, "java/lang/Thread", "getContextClassLoader", "()Ljava/lang/ClassLoader;");
        if (thread) env->DeleteLocalRef(thread);
    }
    if (!loader) return;
    if (jclass loaderClass = env->FindClass("java/lang/ClassLoader")) {
        gLoadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        env->DeleteLocalRef(loaderClass);
    }
    if (!clearException(env) && gLoadClass) gLoader = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
}

jclass loadThroughKeptLoader(JNIEnv* env, std::string name) {
    if (!gLoader) return nullptr;
    std::replace(name.begin(), name.end(), '/', '.');
    jstring javaName = env->NewStringUTF(name.c_str());
    if (!javaName) {
        clearException(env);
        return nullptr;
    }
    auto cls = static_cast<jclass>(env->CallObjectMethod(gLoader, gLoadClass, javaName));
    env->DeleteLocalRef(javaName);
    if (clearException(env))  // ClassNotFoundException
        return nullptr;
    return cls;
}

// A local reference the caller deletes, or null (nothing pending) when there is
// no such class.
jclass findHostClass(JNIEnv* env) {
    if (jclass cls = env->FindClass(gHostClass.c_str())) return cls;
    clearException(env);  // NoClassDefFoundError
    return loadThroughKeptLoader(env, gHostClass);
}

}  // namespace

JavaVM* javaVM() { return gVm; }

JNIEnv* currentEnv() {
    if (!gVm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
#if defined(__ANDROID__)
    status = gVm->AttachCurrentThread(&env, nullptr);
#else
    status = gVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (status != JNI_OK) return nullptr;
    tAttachment.attached = true;
    return env;
}

void setHostClass(std::string className) { gHostClass = std::move(className); }
const std::string& hostClass() { return gHostClass; }

bool callHostStatic(const char* name) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    jclass cls = findHostClass(env);
    if (!cls) {
        logDebug("host: no class %s; %s dropped", gHostClass.c_str(), name);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, name, "()V");
    if (method) {
        env->CallStaticVoidMethod(cls, method);
        if (clearException(env)) logWarning("host: %s.%s threw an exception; ignored", gHostClass.c_str(), name);
    } else {
        clearException(env);  // NoSuchMethodError
        logDebug("host: no static %s()V in %s; dropped", name, gHostClass.c_str());
    }
    env->DeleteLocalRef(cls);
    return method != nullptr;
}

void showFullAd() { callHostStatic("showFullAd"); }
void moreApps() { callHostStatic("moreApps"); }
void showExitDialog() { callHostStatic("showExitDialog"); }
void openKeyBackDialog() { callHostStatic("OpenKeyBackDialog"); }
void showShareDialog() { callHostStatic("ShowShareDailog"); }

}  // namespace yard::jni

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    yard::jni::gVm = vm;
    yard::jni::keepClassLoader(env);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (yard::jni::gLoader && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        env->DeleteGlobalRef(yard::jni::gLoader);
    yard::jni::gLoader = nullptr;
    yard::jni::gVm = nullptr;
}

// The activity's `native void BannerAdLoaded(String)`. A static and an instance
// declaration both arrive here: the second argument is the class or the object.
JNIEXPORT void JNICALL Java_org_farmyard_app_FarmActivity_BannerAdLoaded(JNIEnv* env, jobject, jstring loaded) {
    if (!loaded) {
        yard::onBannerAdLoaded({});
        return;
    }
    const char* text = env->GetStringUTFChars(loaded, nullptr);
    if (!text)  // out of memory: the VM has an error pending for the caller
        return;
    yard::onBannerAdLoaded(text);
    env->ReleaseStringUTFChars(loaded, text);
}

}  // extern "C"
