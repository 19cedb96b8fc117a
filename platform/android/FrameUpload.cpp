// The phone's side of putting a frame on screen. The activity keeps the window's
// picture in a direct ByteBuffer (R, G, B, A bytes, `stride` bytes a row, as a
// locked window buffer of RGBA_8888) and calls
//
//     static native int[] uploadFrame(ByteBuffer picture, int stride);
//
// after each frame. Only the rows the frame redrew since the last call are copied
// into the buffer (all of it the first time, or when the buffer changes), and their
// rectangle {x, y, w, h} (pixels, rows from the top) is returned so the activity
// puts just those rows on screen; an empty array when nothing changed, null with
// a warning when the buffer cannot hold the frame.
#include <jni.h>

#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "platform/android/FrameUpload.h"
#include "render/Damage.h"
#include "render/Renderer.h"
#include "scene/Director.h"

namespace {

struct LastPicture {
    void* bytes = nullptr;
    jlong capacity = 0;
    jint stride = 0;
    int width = 0, height = 0;
};
LastPicture gLast;
std::vector<yard::PixelRect> gKept;  // taken out of the director by the frame call

}  // namespace

void yard::jni::keepFrameDamage(std::vector<PixelRect> rects) {
    gKept.insert(gKept.end(), rects.begin(), rects.end());
    // Nobody uploading (a renderer of its own) must not let this grow frame by frame.
    if (gKept.size() > 64) gKept = {damageBounds(gKept)};
}

void yard::jni::dropFrameDamage() { gKept.clear(); }

extern "C" JNIEXPORT jintArray JNICALL Java_org_farmyard_app_FarmActivity_uploadFrame(JNIEnv* env, jclass,
                                                                                      jobject picture, jint stride) {
    yard::Director* director = yard::Director::instanceOrNull();
    if (!director || !picture) return nullptr;
    const yard::Surface& frame = director->frame();
    const int w = frame.width(), h = frame.height();
    void* bytes = env->GetDirectBufferAddress(picture);
    const jlong capacity = env->GetDirectBufferCapacity(picture);
    if (!bytes || w <= 0 || h <= 0 || stride < w * 4 || capacity < jlong(stride) * (h - 1) + jlong(w) * 4) {
        yard::logWarning("uploadFrame: a picture of %lld bytes, %d a row, cannot hold a frame of %d x %d",
                         (long long)capacity, int(stride), w, h);
        return nullptr;
    }
    std::vector<yard::PixelRect> damage = director->takeFrameDamage();
    damage.insert(damage.end(), gKept.begin(), gKept.end());
    gKept.clear();
    const bool fresh = bytes != gLast.bytes || capacity != gLast.capacity || stride != gLast.stride ||
                       w != gLast.width || h != gLast.height;
    gLast = {bytes, capacity, stride, w, h};
    yard::PixelRect rows = fresh ? yard::PixelRect{0, 0, w, h} : yard::damageBounds(damage);
    const uint8_t* pixels = frame.image().pixels.data();
    if (!rows.empty()) {
        // The rectangles of the damage only: the rows between them are already there.
        if (fresh) yard::copyRect(pixels, w, h, rows, static_cast<uint8_t*>(bytes), size_t(stride));
        else
            for (const yard::PixelRect& r : damage)
                yard::copyRect(pixels, w, h, r, static_cast<uint8_t*>(bytes), size_t(stride));
    }
    const jint out[4] = {rows.x, rows.y, rows.w, rows.h};
    jintArray result = env->NewIntArray(rows.empty() ? 0 : 4);
    if (result && !rows.empty()) env->SetIntArrayRegion(result, 0, 4, out);
    return result;
}
