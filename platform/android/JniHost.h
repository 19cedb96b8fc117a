// The native side of the phone's host activity: the Java VM kept at load time, the
// calls into the activity's static methods, and the native method it calls back.
#pragma once
#include <jni.h>

#include <string>

namespace yard::jni {

// The Java VM the library was loaded into; null before JNI_OnLoad.
JavaVM* javaVM();
// The JNIEnv of the calling thread, attaching a native thread on first use (it is
// detached again when the thread ends). Null without a VM.
JNIEnv* currentEnv();

// The host activity class, in JNI form; default "org/farmyard/app/FarmActivity".
// Set it on the main thread before the first request.
void setHostClass(std::string className);
const std::string& hostClass();

// Calls the host class's static method `name` with signature "()V". A missing
// class or method does nothing; an exception from Java is cleared. Returns
// whether the method was found and called.
bool callHostStatic(const char* name);

void showFullAd();
void moreApps();
void showExitDialog();
void openKeyBackDialog();
void showShareDialog();

}  // namespace yard::jni
