/*
 * Forwards each request to the jni function of the same name; the share path is dropped here,
 * since that call takes none.
 */
#include "platform/android/AndroidHost.h"

#include "platform/android/JniHost.h"

namespace yard {

void AndroidHost::showFullAd() { jni::showFullAd(); }
void AndroidHost::moreApps() { jni::moreApps(); }
void AndroidHost::showExitDialog() { jni::showExitDialog(); }
void AndroidHost::openKeyBackDialog() { jni::openKeyBackDialog(); }
void AndroidHost::showShareDialog(const std::string&) { jni::showShareDialog(); }

}  // namespace yard
