// Native half of the GL surface's JVM test: the host's side of a GLSurfaceView. A
// GLES 3 context of the configuration the activity asks for (RGBA8, depth 24,
// stencil 8) is made current on the calling thread with a pbuffer of the window's
// size, so framebuffer 0 is a real one; it can be resized, lost and made again, and
// framebuffer 0 is read back against the software renderer's frame.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <jni.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/Surface.h"
#include "scene/Director.h"

namespace {

struct Host {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    int width = 0, height = 0;
};
Host gHost;

bool newSurface(int w, int h) {
    const EGLint attribs[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(gHost.display, gHost.config, attribs);
    if (s == EGL_NO_SURFACE) return false;
    if (!eglMakeCurrent(gHost.display, s, s, gHost.context)) {
        eglDestroySurface(gHost.display, s);
        return false;
    }
    if (gHost.surface != EGL_NO_SURFACE) eglDestroySurface(gHost.display, gHost.surface);
    gHost.surface = s;
    gHost.width = w;
    gHost.height = h;
    return true;
}

bool newContext() {
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    gHost.context = eglCreateContext(gHost.display, gHost.config, EGL_NO_CONTEXT, attribs);
    return gHost.context != EGL_NO_CONTEXT;
}

jstring text(JNIEnv* env, const char* s) { return env->NewStringUTF(s); }

}  // namespace

extern "C" {

// A context current with a w × h surface; null, or why not.
JNIEXPORT jstring JNICALL Java_org_farmyard_app_GlDriverTest_makeContext(JNIEnv* env, jclass, jint w, jint h) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return text(env, "no eglGetPlatformDisplayEXT");
    gHost.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (gHost.display == EGL_NO_DISPLAY || !eglInitialize(gHost.display, &major, &minor))
        return text(env, "no EGL display on the surfaceless platform");
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint config[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES3_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_STENCIL_SIZE,
                             8,
                             EGL_NONE};
    EGLint n = 0;
    if (!eglChooseConfig(gHost.display, config, &gHost.config, 1, &n) || n < 1)
        return text(env, "no RGBA8 / depth 24 / stencil 8 pbuffer configuration");
    if (!newContext()) return text(env, "no GLES 3 context");
    if (!newSurface(w, h)) return text(env, "no pbuffer of that size");
    return nullptr;
}

// The window changed size: a new surface, the same context.
JNIEXPORT jboolean JNICALL Java_org_farmyard_app_GlDriverTest_resizeSurface(JNIEnv*, jclass, jint w, jint h) {
    return newSurface(w, h) ? JNI_TRUE : JNI_FALSE;
}

// The app was paused: the context and every GL object in it are gone. A new one is
// made current, and the host makes a texture of its own in it first (its name is
// what an old context's first texture was called): its name, 0 on failure.
JNIEXPORT jint JNICALL Java_org_farmyard_app_GlDriverTest_loseContext(JNIEnv*, jclass) {
    eglMakeCurrent(gHost.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(gHost.display, gHost.context);
    if (!newContext() || !eglMakeCurrent(gHost.display, gHost.surface, gHost.surface, gHost.context)) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const unsigned char pixel[4] = {1, 2, 3, 4};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return jint(name);
}

JNIEXPORT jboolean JNICALL Java_org_farmyard_app_GlDriverTest_hostTextureAlive(JNIEnv*, jclass, jint name) {
    return glIsTexture(GLuint(name)) ? JNI_TRUE : JNI_FALSE;
}

// Framebuffer 0 against the software renderer's picture of the same frame, drawn in
// full at the frame's size, the picture at (x, y) (rows from the top): {frame width,
// frame height, picture pixels within 4 levels a channel, picture pixels, border
// pixels of the meadow's colour, border pixels, the GL error}.
JNIEXPORT jintArray JNICALL Java_org_farmyard_app_GlDriverTest_compare(JNIEnv* env, jclass, jint x, jint y) {
    const int W = gHost.width, H = gHost.height;
    std::vector<unsigned char> gl(size_t(W) * H * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
    const GLenum error = glGetError();

    yard::Director& d = yard::Director::shared();
    const int fw = d.frame().width(), fh = d.frame().height();
    yard::Surface reference(fw, fh, d.frame().view());
    d.drawFrameInto(reference);
    const std::vector<uint8_t>& soft = reference.image().pixels;

    jint within = 0, picture = 0, meadow = 0, border = 0;
    for (int row = 0; row < H; ++row) {
        const unsigned char* line = gl.data() + size_t(H - 1 - row) * W * 4;  // GL rows run up
        for (int col = 0; col < W; ++col) {
            const unsigned char* p = line + size_t(col) * 4;
            const int fx = col - x, fy = row - y;
            if (fx >= 0 && fy >= 0 && fx < fw && fy < fh) {
                const uint8_t* q = soft.data() + (size_t(fy) * fw + fx) * 4;
                bool near = true;
                for (int c = 0; c < 4; ++c) near &= std::abs(int(p[c]) - int(q[c])) <= 4;
                within += near;
                ++picture;
            } else {
                meadow += p[0] == 0x7c && p[1] == 0xb3 && p[2] == 0x42 && p[3] == 255;
                ++border;
            }
        }
    }
    const jint out[7] = {fw, fh, within, picture, meadow, border, jint(error)};
    jintArray result = env->NewIntArray(7);
    if (result) env->SetIntArrayRegion(result, 0, 7, out);
    return result;
}

JNIEXPORT void JNICALL Java_org_farmyard_app_GlDriverTest_dropContext(JNIEnv*, jclass) {
    eglMakeCurrent(gHost.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (gHost.surface != EGL_NO_SURFACE) eglDestroySurface(gHost.display, gHost.surface);
    if (gHost.context != EGL_NO_CONTEXT) eglDestroyContext(gHost.display, gHost.context);
    gHost.surface = EGL_NO_SURFACE;
    gHost.context = EGL_NO_CONTEXT;
    eglReleaseThread();
}

}  // extern "C"
