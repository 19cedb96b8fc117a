/*
 * Forwards audio requests to a Java object over JNI, while the music state and the volumes are
 * kept in native fields. create() looks up every method once; later requests go through call(), or
 * through callWithName() when a file name is passed. Both give up quietly when the thread has no
 * JNIEnv, and clear a Java exception so that none stays pending.
 */
#include "platform/android/JavaAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "base/Log.h"
#include "platform/android/JniHost.h"

namespace yard::jni {

namespace {

struct Signature {
    const char *name, *signature;
};
// In the order of JavaAudio::Call.
constexpr Signature kMethods[] = {
    {"playMusic", "(Ljava/lang/String;Z)V"},
    {"stopMusic", "()V"},
    {"pauseMusic", "()V"},
    {"resumeMusic", "()V"},
    {"setMusicVolume", "(F)V"},
    {"playEffect", "(Ljava/lang/String;ZFFF)I"},
    {"stopEffect", "(I)V"},
    {"stopAllEffects", "()V"},
    {"pauseAllEffects", "()V"},
    {"resumeAllEffects", "()V"},
    {"setEffectsVolume", "(F)V"},
};

// NaN is tested first because std::clamp would hand it back unchanged, its comparisons all being
// false. So 1.7 becomes 1, -0.2 becomes 0 and NaN becomes 0.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

std::unique_ptr<JavaAudio> JavaAudio::create(JNIEnv* env, jobject sound) {
    if (!sound) return nullptr;
    std::unique_ptr<JavaAudio> audio(new JavaAudio);
    jclass cls = env->GetObjectClass(sound);
    bool complete = true;
    for (int i = 0; i < kCalls; ++i) {
        audio->methods_[i] = env->GetMethodID(cls, kMethods[i].name, kMethods[i].signature);
        // The loop goes on after a miss, so one run logs all the missing methods; the pending
        // error must be cleared before the next GetMethodID.
        if (!audio->methods_[i]) {
            env->ExceptionClear();  // NoSuchMethodError
            logError("sound: the sound host has no method %s%s", kMethods[i].name, kMethods[i].signature);
            complete = false;
        }
    }
    env->DeleteLocalRef(cls);
    // sound_ is still null here, so the destructor run by this return leaves at once and calls
    // nothing through a null method id.
    if (!complete) return nullptr;
    audio->sound_ = env->NewGlobalRef(sound);
    return audio;
}

JavaAudio::~JavaAudio() {
    if (!sound_) return;
    stopBackgroundMusic();
    stopAllEffects();
    if (JNIEnv* env = currentEnv()) env->DeleteGlobalRef(sound_);
}

// The calls without a name: no argument, one float or one int.
void JavaAudio::call(int c, ...) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    va_list args;
    va_start(args, c);
    // The VM reads the arguments by the method's Java signature, so callers must pass matching
    // types: a jint for I, a double for F.
    env->CallVoidMethodV(sound_, methods_[c], args);
    va_end(args);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        logWarning("sound: %s threw an exception; ignored", kMethods[c].name);
    }
}

jint JavaAudio::callWithName(Call c, const std::string& file, bool loop, float pitch, float pan, float gain) {
    JNIEnv* env = currentEnv();
    if (!env) return 0;
    jstring name = env->NewStringUTF(file.c_str());
    if (!name) {
        env->ExceptionClear();
        return 0;
    }
    jint result = 0;
    if (c == PlayMusic) env->CallVoidMethod(sound_, methods_[c], name, jboolean(loop));
    else
        result = env->CallIntMethod(sound_, methods_[c], name, jboolean(loop), jfloat(pitch), jfloat(pan),
                                    jfloat(gain));
    // DeleteLocalRef is allowed while an exception is pending, so the name is freed on both paths
    // before the check.
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        logWarning("sound: %s(%s) threw an exception; ignored", kMethods[c].name, file.c_str());
        return 0;
    }
    return result;
}

void JavaAudio::playBackgroundMusic(const std::string& file, bool loop) {
    callWithName(PlayMusic, file, loop);
    playing_ = true;
    paused_ = false;
}

void JavaAudio::stopBackgroundMusic() {
    call(StopMusic);
    playing_ = paused_ = false;
}

void JavaAudio::pauseBackgroundMusic() {
    call(PauseMusic);
    if (playing_) paused_ = true;
}

void JavaAudio::resumeBackgroundMusic() {
    call(ResumeMusic);
    paused_ = false;
}

void JavaAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    call(MusicVolume, jdouble(musicVolume_));  // floats travel through ... as doubles
}

unsigned JavaAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const jint id = callWithName(PlayEffect, file, loop, pitch, pan, gain);
    // Zero means no effect: a host result of -1 becomes 0, which stopEffect() ignores.
    return id > 0 ? unsigned(id) : 0;
}

void JavaAudio::stopEffect(unsigned id) {
    if (id) call(StopEffect, jint(id));
}
void JavaAudio::stopAllEffects() { call(StopAll); }
void JavaAudio::pauseAllEffects() { call(PauseAll); }
void JavaAudio::resumeAllEffects() { call(ResumeAll); }

void JavaAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    call(EffectsVolume, jdouble(effectsVolume_));
}

}  // namespace yard::jni
