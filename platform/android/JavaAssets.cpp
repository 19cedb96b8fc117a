/*
 * Reads whole files through a Java reader object: open yields a handle, size and read use it,
 * close gives it back. The method ids are looked up once in create, and each later exists or read
 * runs its own round from open to close, so no handle outlives the call. A Java exception from the
 * reader is cleared on the spot and, except from close, becomes a false or empty result.
 */
#include "platform/android/JavaAssets.h"

#include "base/Log.h"
#include "platform/android/JniHost.h"

namespace yard::jni {

namespace {

constexpr jint kChunk = 64 * 1024;

// Must follow each call into Java directly: with an exception pending, most JNI functions may not
// be called, and the value just returned means nothing.
bool thrown(JNIEnv* env, const char* what, const std::string& name) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    logDebug("assets: %s %s threw an exception", what, name.c_str());
    return true;
}

}  // namespace

std::unique_ptr<JavaAssets> JavaAssets::create(JNIEnv* env, jobject reader) {
    if (!reader) {
        logError("assets: no asset reader given");
        return nullptr;
    }
    std::unique_ptr<JavaAssets> assets(new JavaAssets);
    jclass cls = env->GetObjectClass(reader);
    // Each id is a reference to the field in assets, so the lookup loop fills the object in place.
    struct Method {
        jmethodID& id;
        const char *name, *signature;
    } methods[] = {{assets->open_, "open", "(Ljava/lang/String;)I"},
                   {assets->size_, "size", "(I)J"},
                   {assets->read_, "read", "(I[B)I"},
                   {assets->close_, "close", "(I)V"}};
    bool complete = true;
    for (Method& m : methods) {
        m.id = env->GetMethodID(cls, m.name, m.signature);
        if (!m.id) {
            env->ExceptionClear();  // NoSuchMethodError
            logError("assets: the asset reader has no method %s%s", m.name, m.signature);
            complete = false;
        }
    }
    env->DeleteLocalRef(cls);
    if (!complete) return nullptr;
    // The caller's local reference ends with its native call; the global one keeps the reader, and
    // so its class and the method ids, alive.
    assets->reader_ = env->NewGlobalRef(reader);
    return assets;
}

JavaAssets::~JavaAssets() {
    if (JNIEnv* env = currentEnv(); env && reader_) env->DeleteGlobalRef(reader_);
}

int JavaAssets::open(JNIEnv* env, const std::string& name) {
    jstring javaName = env->NewStringUTF(name.c_str());
    if (!javaName) {
        env->ExceptionClear();
        return -1;
    }
    jint handle = env->CallIntMethod(reader_, open_, javaName);
    env->DeleteLocalRef(javaName);
    if (thrown(env, "open", name)) return -1;
    return handle < 0 ? -1 : int(handle);
}

void JavaAssets::close(JNIEnv* env, int handle) {
    env->CallVoidMethod(reader_, close_, jint(handle));
    thrown(env, "close", "");
}

bool JavaAssets::exists(const std::string& name) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    const int handle = open(env, name);
    if (handle < 0) return false;
    close(env, handle);
    return true;
}

std::optional<std::string> JavaAssets::read(const std::string& name) {
    JNIEnv* env = currentEnv();
    if (!env) return std::nullopt;
    const int handle = open(env, name);
    if (handle < 0) {
        logDebug("assets: cannot open %s", name.c_str());
        return std::nullopt;
    }
    // A negative size counts as unknown: nothing is reserved and the length check at the end is
    // skipped.
    const jlong size = env->CallLongMethod(reader_, size_, jint(handle));
    if (thrown(env, "size", name)) {
        close(env, handle);
        return std::nullopt;
    }
    std::string bytes;
    if (size > 0) bytes.reserve(size_t(size));
    bool ok = true;
    jbyteArray chunk = env->NewByteArray(kChunk);
    if (!chunk) {
        env->ExceptionClear();
        ok = false;
    }
    while (ok) {
        const jint n = env->CallIntMethod(reader_, read_, jint(handle), chunk);
        // A count above the array's length would make GetByteArrayRegion throw. A 100000-byte file
        // may come as 65536 and 34464 bytes, then -1.
        if (thrown(env, "read", name) || n > kChunk) ok = false;
        if (!ok || n <= 0) break;  // -1: the end of the file (0 would never end)
        const size_t at = bytes.size();
        bytes.resize(at + size_t(n));
        env->GetByteArrayRegion(chunk, 0, n, reinterpret_cast<jbyte*>(bytes.data() + at));
    }
    if (chunk) env->DeleteLocalRef(chunk);
    close(env, handle);
    // A file that ends early is as unreadable as one that cannot be opened.
    if (ok && size >= 0 && jlong(bytes.size()) != size) {
        logDebug("assets: %s gave %zu of its %lld bytes", name.c_str(), bytes.size(), (long long)size);
        ok = false;
    }
    if (!ok) return std::nullopt;
    return bytes;
}

}  // namespace yard::jni
