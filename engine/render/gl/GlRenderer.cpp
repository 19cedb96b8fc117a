/*
 * Replays recorded draw commands with OpenGL ES 3. emitDraws turns the commands, in order, into
 * vertices, indices and batches held in members; submit then uploads those lists and issues the GL
 * draws. drawFrame does this for the framebuffer the caller has bound, drawPass for a surface's
 * copy on the GPU, which later commands can use as a picture. W_ and H_ clip what is emitted, so
 * they must be set before emitDraws, and a GL context must be current throughout. Dropped textures
 * and surfaces are queued when reported and deleted at the start of the next drawFrame. Counters
 * gather in current_ over the passes, and drawFrame publishes them in stats_.
 */
#include "render/gl/GlRenderer.h"

#include <GLES3/gl3.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "render/MeshPieces.h"
#include "render/PixmanDraw.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "render/gl/GlslPrelude.h"

namespace yard {

using raster::Map;
using raster::MeshTriangle;
using raster::UvRect;

namespace {

// The most pictures one batch can hold. The fragment shader has this number written out in uTex[8]
// and in its switches, so the two must change together.
constexpr int kUnits = 8;
// Pictures of render targets not drawn for this many frames are let go.
constexpr uint64_t kSurfaceFrames = 120;

// The fragment shader compares against these values as plain numbers (1u, 2u, 3u), so renumbering
// them here means editing the shader too.
enum Mode : uint8_t {
    kFlat = 0,         // the tint alone
    kNearest = 1,      // nearest, edge pixels of the region repeated
    kBilinearPad = 2,  // bilinear, edge pixels of the region repeated
    kBilinearZero = 3  // bilinear, transparent outside the region, within the pixel box
};

// Positions arrive in target pixels with row 0 at the top and leave in clip space. On a target 200
// wide, x = 50 gives 50 / 200 * 2 - 1 = -0.5. For y = 0 the result is 1 when uYSign is 1 and -1
// when it is -1, which is how one shader serves both row orders. The attribute locations must
// match the ones the renderer's constructor sets up.
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in ivec4 aRegion;
layout(location = 3) in ivec4 aBox;
layout(location = 4) in vec4 aColor;
layout(location = 5) in uvec2 aMode;
uniform vec2 uSize;
uniform float uYSign;  // 1: row 0 at the top of the framebuffer (the frame); -1: at its bottom (targets)
out vec2 vUv;
flat out ivec4 vRegion;
flat out ivec4 vBox;
flat out vec4 vColor;
flat out uvec2 vMode;
void main() {
    vUv = aUv;
    vRegion = aRegion;
    vBox = aBox;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, uYSign * (1.0 - aPos.y / uSize.y * 2.0), 0.0, 1.0);
}
)";

// vUv counts texels, with centres at .5. The bilinear weights are cut down to 128ths: a fraction
// of 0.3 becomes 38 / 128. GLSL ES 3.00 takes constant indices alone for sampler arrays, hence the
// switches over the unit in vMode.y. Mode 3 needs the pixel's row counted from the top, so with
// uYSign 1 it turns gl_FragCoord.y over: in a frame 100 high, the lowest row is at 0.5 and becomes
// 99.5.
const char* kFragmentShader = R"(
uniform highp sampler2D uTex[8];
uniform vec2 uSize;
uniform vec2 uOrigin;  // the frame's corner in the framebuffer (gl_FragCoord counts from there)
uniform float uYSign;
in vec2 vUv;
flat in ivec4 vRegion;
flat in ivec4 vBox;
flat in vec4 vColor;
flat in uvec2 vMode;
out vec4 oColor;
// The four texels around a sample, clamped into the region: one choice of unit a pixel.
#define TAPS(n) t00 = texelFetch(uTex[n], a, 0); t10 = texelFetch(uTex[n], ivec2(b.x, a.y), 0); \
    t01 = texelFetch(uTex[n], ivec2(a.x, b.y), 0); t11 = texelFetch(uTex[n], b, 0); break;
void taps(ivec2 a, ivec2 b, out vec4 t00, out vec4 t10, out vec4 t01, out vec4 t11) {
    switch (int(vMode.y)) {
    case 0: TAPS(0)
    case 1: TAPS(1)
    case 2: TAPS(2)
    case 3: TAPS(3)
    case 4: TAPS(4)
    case 5: TAPS(5)
    case 6: TAPS(6)
    default: TAPS(7)
    }
}
vec4 nearest(ivec2 p) {
    switch (int(vMode.y)) {
    case 0: return texelFetch(uTex[0], p, 0);
    case 1: return texelFetch(uTex[1], p, 0);
    case 2: return texelFetch(uTex[2], p, 0);
    case 3: return texelFetch(uTex[3], p, 0);
    case 4: return texelFetch(uTex[4], p, 0);
    case 5: return texelFetch(uTex[5], p, 0);
    case 6: return texelFetch(uTex[6], p, 0);
    default: return texelFetch(uTex[7], p, 0);
    }
}
void main() {
    uint mode = vMode.x;
    ivec2 lo = vRegion.xy, hi = vRegion.zw - 1;
    vec4 c = vec4(1.0);
    if (mode == 1u) {
        c = nearest(clamp(ivec2(floor(vUv)), lo, hi));
    } else if (mode >= 2u) {
        vec2 p = vUv - 0.5;
        vec2 i0 = floor(p);
        vec2 w = floor((p - i0) * 128.0) / 128.0;
        ivec2 i = ivec2(i0);
        vec4 t00, t10, t01, t11;
        taps(clamp(i, lo, hi), clamp(i + 1, lo, hi), t00, t10, t01, t11);
        if (mode == 3u) {
            // Clear outside the region, and nothing outside the pixel box.
            float up = gl_FragCoord.y - uOrigin.y;
            vec2 f = vec2(gl_FragCoord.x - uOrigin.x, uYSign > 0.0 ? uSize.y - up : up);
            if (f.x < float(vBox.x) || f.y < float(vBox.y) || f.x >= float(vBox.z) || f.y >= float(vBox.w)) discard;
            vec2 in0 = vec2(greaterThanEqual(i, lo)) * vec2(lessThanEqual(i, hi));
            vec2 in1 = vec2(greaterThanEqual(i + 1, lo)) * vec2(lessThanEqual(i + 1, hi));
            t00 *= in0.x * in0.y;
            t10 *= in1.x * in0.y;
            t01 *= in0.x * in1.y;
            t11 *= in1.x * in1.y;
        }
        c = mix(mix(t00, t10, w.x), mix(t01, t11, w.x), w.y);
    }
    oColor = c * vColor;
}
)";

// Returns the shader's name, or 0 with the driver's log in `error`. The failed shader is deleted
// here, so the caller has nothing to free.
unsigned compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* parts[2] = {glslPrelude(kind), source};  // the version line first
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The GL blend of a blend function as the software renderer reads it (opFor in
// PixmanDraw.cpp): colour source, colour destination, alpha source, alpha destination.
struct GlBlend {
    GLenum src, dst, srcAlpha, dstAlpha;
};

// Pairs are matched on source and destination factor, and whatever is not listed falls through to
// premultiplied "over" in the last line.
GlBlend glBlendOf(BlendFunc f) {
    // kSrcAlpha becomes GL_ONE because the tint has been multiplied by its alpha before it reaches
    // the shader. With GL_SRC_ALPHA a white tint at alpha 128 would be scaled by one half twice.
    if ((f.src == kOne || f.src == kSrcAlpha) && f.dst == kOne) return {GL_ONE, GL_ONE, GL_ONE, GL_ONE};
    if (f.src == kZero && f.dst == kOneMinusSrcAlpha)
        return {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};
    // Multiply on an opaque target (the source's share over a clear one is left out).
    if (f.src == kDstColor && f.dst == kOneMinusSrcAlpha)
        return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // Colour is screened by the source's colour, while alpha gathers as in "over".
    if (f.src == kOne && f.dst == kOneMinusSrcColor)
        return {GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
}

// v * a / 255 in whole numbers, with 127 added for rounding: 200 at alpha 128 is (25600 + 127) /
// 255 = 100. Full stays full (255 at 255 gives 255), and alpha 0 gives 0 for any v.
uint8_t mul8(unsigned v, unsigned a) { return uint8_t((v * a + 127) / 255); }

}  // namespace

// ---- the target

GlTarget::GlTarget(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) return;
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Storage made this way cannot change size afterwards. That is why copyOf makes a new GlTarget
    // when a surface's size differs, and why uploadInto may only replace pixels within it.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    // copyOf throws away a target whose framebuffer is not complete, and read returns an empty
    // image for one.
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlTarget::~GlTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
}

// Sets the viewport along with the framebuffer, since GL keeps one viewport for all framebuffers.
// Nothing is put back.
void GlTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

// For a target drawn as a frame, with its top row at the top of the framebuffer. Surface copies
// keep their rows the other way up and are read by readTarget, which does not turn them. The read
// binding stays on this target's framebuffer.
Image GlTarget::read() const {
    Image img;
    if (!ok_) return img;
    img.width = width_;
    img.height = height_;
    img.pixels.resize(size_t(width_) * size_t(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint8_t> rows(img.pixels.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run up from the bottom.
    const size_t stride = size_t(width_) * 4;
    // With a height of 3, row 0 of the image comes from GL row 2, row 1 from row 1 and row 2 from
    // row 0.
    for (int y = 0; y < height_; ++y) std::memcpy(img.row(y), rows.data() + size_t(height_ - 1 - y) * stride, stride);
    return img;
}

// ---- the renderer

GlRenderer::GlRenderer() {
    // The fragment shader is tried after the vertex shader has compiled, so error_ holds the first
    // failure. A failed compile or link returns early, before the buffers are made and the drop
    // listeners added.
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error_);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error_) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The program keeps attached shaders alive: GL marks these for deletion and frees them
    // together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error_ = std::string("program: ") + log;
        glDeleteProgram(p);
        return;
    }
    program_ = p;
    // glUniform1i sets uniforms of the program in use, so this has to come before the sampler
    // loop. The samplers keep their values, and submit need not set them again.
    glUseProgram(p);
    sizeUniform_ = glGetUniformLocation(p, "uSize");
    originUniform_ = glGetUniformLocation(p, "uOrigin");
    ySignUniform_ = glGetUniformLocation(p, "uYSign");
    // Sampler i reads texture unit i. This lets one number serve as index into Batch::units, as GL
    // unit and as the unit stored in a vertex.
    for (int i = 0; i < kUnits; ++i) {
        const std::string name = "uTex[" + std::to_string(i) + "]";
        glUniform1i(glGetUniformLocation(p, name.c_str()), i);
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array object remembers the index buffer bound while it is bound, but not the
    // GL_ARRAY_BUFFER binding; for that it records the buffer attribute by attribute. submit
    // relies on this and binds only vbo_ again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(GlVertex);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribIPointer(2, 4, GL_SHORT, stride, at(offsetof(GlVertex, region)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 4, GL_SHORT, stride, at(offsetof(GlVertex, box)));
    glEnableVertexAttribArray(4);
    // GL_TRUE scales the bytes to 0..1, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GlVertex, color)));
    glEnableVertexAttribArray(5);
    // Two bytes are read starting at `mode`, and the shader takes the second as the unit. `unit`
    // therefore has to lie directly behind `mode` in GlVertex.
    glVertexAttribIPointer(5, 2, GL_UNSIGNED_BYTE, stride, at(offsetof(GlVertex, mode)));
    // Unbound so that a later bind of some other index buffer does not replace ibo_ in this vertex
    // array.
    glBindVertexArray(0);
    Texture::addDropListener(this, &GlRenderer::textureDropped);
    Surface::addDropListener(this, &GlRenderer::surfaceDropped);
}

GlRenderer::~GlRenderer() {
    // The listeners go first, so that no further ids are reported to an object whose members are
    // being taken apart. The GL deletes below need the context current on this thread.
    Texture::removeDropListener(this);
    Surface::removeDropListener(this);
    for (auto& [id, p] : textures_) glDeleteTextures(1, &p.tex);
    surfaces_.clear();
    for (unsigned t : scratchTextures_) glDeleteTextures(1, &t);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

// May be called where no GL context is current, so it makes no GL call and just queues the id
// under the mutex. letGoOfDropped does the deleting.
void GlRenderer::textureDropped(void* self, uint64_t id) {
    auto* r = static_cast<GlRenderer*>(self);
    std::lock_guard<std::mutex> lock(r->droppedMutex_);
    r->dropped_.push_back(id);
}

void GlRenderer::surfaceDropped(void* self, uint64_t id) {
    auto* r = static_cast<GlRenderer*>(self);
    std::lock_guard<std::mutex> lock(r->droppedMutex_);
    r->droppedSurfaces_.push_back(id);
}

// Deletes the GL side of textures and surfaces that were reported dropped, and of surface copies
// long unused. drawFrame calls it before it emits anything, so no batch waiting to be drawn can
// name a texture deleted here.
void GlRenderer::letGoOfDropped() {
    std::vector<uint64_t> ids, surfaces;
    {
        // The queues are swapped out so that the lock is held for a moment and not over the GL
        // calls, which a thread dropping a texture would otherwise wait for.
        std::lock_guard<std::mutex> lock(droppedMutex_);
        ids.swap(dropped_);
        surfaces.swap(droppedSurfaces_);
    }
    for (uint64_t id : surfaces) surfaces_.erase(id);
    for (uint64_t id : ids) {
        auto it = textures_.find(id);
        // A texture that was dropped without having been drawn by this renderer has no entry.
        if (it == textures_.end()) continue;
        glDeleteTextures(1, &it->second.tex);
        textures_.erase(it);
    }
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        // A copy last used in frame 10 survives frame 130 (a difference of 120) and goes in frame
        // 131. If the surface is drawn again later, copyOf makes a fresh copy and its pixels are
        // uploaded anew.
        if (frames_ - it->second.lastFrame > kSurfaceFrames) {
            it = surfaces_.erase(it);
        } else {
            ++it;
        }
    }
}

// Puts 32-bit pixels into a texture and returns its name, or 0 when there is nothing to upload or
// the picture exceeds the GPU's limit. A nonzero `reuse` names a texture to refill, which keeps
// the parameters it has. The texture stays bound on the active unit.
unsigned GlRenderer::upload(const uint8_t* pixels, int w, int h, int strideBytes, unsigned reuse) {
    if (w <= 0 || h <= 0 || w > maxTextureSize_ || h > maxTextureSize_ || !pixels) {
        if (w > maxTextureSize_ || h > maxTextureSize_) {
            // One flag serves here and in copyOf, so the log gets a single line for a renderer and
            // not one in every frame.
            if (!warnedTooBig_) logWarning("a picture is larger than the GPU's textures; it is not drawn");
            warnedTooBig_ = true;
        }
        return 0;
    }
    GLuint t = reuse;
    if (!t) glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    if (!reuse) {
        // GL's default minifying filter wants mipmaps. Without them the texture would be
        // incomplete and its texels could not be fetched. The shader does its own bilinear
        // filtering, so nearest is enough.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL counts the row length in pixels: a stride of 1024 bytes is 256, and a picture 200 wide
    // then skips 56 pixels after each row. It is set back to 0 below because the setting would
    // also apply to later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, strideBytes / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    ++current_.uploads;
    return t;
}

// Pictures are kept by texture id, and the pixels are read the first time the id is drawn. A
// failed upload is kept as well, with texture 0, so it is not tried again in each frame;
// emitMapped and emitTriangles skip such a source.
GlRenderer::Source GlRenderer::pictureOf(const Texture& tex) {
    auto it = textures_.find(tex.id());
    if (it == textures_.end()) {
        const Image& img = tex.image();
        Picture p;
        p.w = img.width, p.h = img.height;
        p.tex = upload(img.pixels.data(), img.width, img.height, img.width * 4, 0);
        it = textures_.emplace(tex.id(), p).first;
    }
    return {it->second.tex, it->second.w, it->second.h};
}

// Finds or makes the GPU copy of a surface and marks it as used in this frame. The copy may be new
// or out of date: callers compare `synced` and `version` before relying on its pixels. drawPass
// holds the returned pointer while emitDraws may add other copies, so surfaces_ must be a map that
// leaves its elements in place as it grows.
GlRenderer::TargetCopy* GlRenderer::copyOf(const Surface& s) {
    const int w = s.width(), h = s.height();
    if (w <= 0 || h <= 0) return nullptr;
    if (w > maxTextureSize_ || h > maxTextureSize_) {
        if (!warnedTooBig_) logWarning("a picture is larger than the GPU's textures; it is not drawn");
        warnedTooBig_ = true;
        return nullptr;
    }
    TargetCopy& c = surfaces_[s.id()];
    c.lastFrame = frames_;
    if (c.target && c.target->width() == w && c.target->height() == h) return &c;
    // Making a framebuffer binds it: the one bound before is bound again.
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    c.target = std::make_unique<GlTarget>(w, h);
    // The new storage holds no pixels of the surface yet, so the version left from the old target
    // must not count.
    c.synced = false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (!c.target->ok()) {
        // The entry made above would otherwise remain with a target that cannot be drawn into.
        surfaces_.erase(s.id());
        return nullptr;
    }
    return &c;
}

// The surface and the copy must have the same size, which copyOf sees to. The surface's top row
// lands in GL row 0, the same order in which submit(false) draws, so uploaded and replayed copies
// are interchangeable.
void GlRenderer::uploadInto(TargetCopy& c, const Surface& s) {
    const Image& img = s.image();
    glBindTexture(GL_TEXTURE_2D, c.target->texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    ++current_.uploads;
    ++current_.targetUploads;
    c.version = s.version();
    c.synced = true;
}

// Uploads when the copy lags behind the surface's version. After a pass that drawPass replayed,
// the versions agree and the copy is used without moving any pixels.
GlRenderer::Source GlRenderer::pictureOf(const Surface& s) {
    TargetCopy* c = copyOf(s);
    if (!c) return {};
    if (!c->synced || c->version != s.version()) uploadInto(*c, s);
    return {c->target->texture(), s.width(), s.height()};
}

// These images have no id to be remembered by, so they are uploaded anew each time they are drawn.
// The batches hold just the texture's name, so the texture waits in scratchTextures_ until the
// next drawFrame and outlives the submit that needs it.
GlRenderer::Source GlRenderer::uploadPixman(pixman_image_t* pix, int w, int h) {
    const auto* data = reinterpret_cast<const uint8_t*>(pixman_image_get_data(pix));
    if (!data || PIXMAN_FORMAT_BPP(pixman_image_get_format(pix)) != 32) return {};
    // Both labels our pictures carry hold R, G, B, A bytes (PixelFormat.h).
    w = std::min(w, pixman_image_get_width(pix));
    h = std::min(h, pixman_image_get_height(pix));
    unsigned t = upload(data, w, h, pixman_image_get_stride(pix), 0);
    if (t) scratchTextures_.push_back(t);
    return {t, w, h};
}

// Finds or opens the batch for the next geometry and returns the unit its vertices must name. Only
// the last batch is considered, since joining an earlier one would change the drawing order and
// with it the blending. If that batch holds pictures {5, 9}, picture 9 gives 1 and picture 7 is
// added and gives 2. A ninth different picture, or another blend, opens a new batch. tex 0 means
// no picture and fits any batch of its blend.
int GlRenderer::use(unsigned tex, BlendFunc blend) {
    const GlBlend b = glBlendOf(blend);
    Batch* cur = batches_.empty() ? nullptr : &batches_.back();
    auto sameBlend = [&](const Batch& k) {
        return k.src == b.src && k.dst == b.dst && k.srcAlpha == b.srcAlpha && k.dstAlpha == b.dstAlpha;
    };
    if (cur && sameBlend(*cur)) {
        if (!tex) return 0;
        for (int i = 0; i < cur->unitCount; ++i)
            if (cur->units[i] == tex) return i;
        if (cur->unitCount < kUnits) {
            cur->units[cur->unitCount] = tex;
            return cur->unitCount++;
        }
    }
    Batch n;
    n.src = uint16_t(b.src), n.dst = uint16_t(b.dst), n.srcAlpha = uint16_t(b.srcAlpha),
    n.dstAlpha = uint16_t(b.dstAlpha);
    // The batch starts at the indices pushed from now on. Callers must therefore call use before
    // they push indices, and add the number pushed to batches_.back().count.
    n.firstIndex = indices_.size();
    if (tex) n.units[n.unitCount++] = tex;
    batches_.push_back(n);
    return 0;
}

void GlRenderer::pushVertex(float x, float y, float u, float v, const int16_t region[4], const int16_t box[4],
                            const uint8_t color[4], uint8_t mode, uint8_t unit) {
    GlVertex g;
    g.x = x, g.y = y, g.u = u, g.v = v;
    // The sizes are taken from the members: `region`, `box` and `color` are pointers here, and
    // sizeof on them would give a pointer's size.
    std::memcpy(g.region, region, sizeof g.region);
    std::memcpy(g.box, box, sizeof g.box);
    std::memcpy(g.color, color, sizeof g.color);
    g.mode = mode, g.unit = unit, g.pad[0] = g.pad[1] = 0;
    vertices_.push_back(g);
}

// A picture region mapped onto the target, as raster::drawMapped draws it.
void GlRenderer::emitMapped(const Source& src, double sx0, double sy0, double sx1, double sy1, const Map& toPx,
                            Color4B tint, BlendFunc blend) {
    // At alpha 0 the multiplied tint is zero in all four channels, and each blend in glBlendOf
    // then leaves the target as it was.
    if (!src.tex || tint.a == 0) return;
    sx0 = std::max(sx0, 0.0);
    sy0 = std::max(sy0, 0.0);
    sx1 = std::min(sx1, double(src.w));
    sy1 = std::min(sy1, double(src.h));
    // Written as a negation so that NaN coordinates are turned away too. A map with a determinant
    // near 0 squeezes the picture to a line and has no usable inverse.
    if (!(sx1 > sx0 && sy1 > sy0) || std::fabs(toPx.det()) < 1e-12) return;
    double px[4], py[4];
    toPx.apply(sx0, sy0, px[0], py[0]);
    toPx.apply(sx1, sy0, px[1], py[1]);
    toPx.apply(sx0, sy1, px[2], py[2]);
    toPx.apply(sx1, sy1, px[3], py[3]);
    const bool axis = toPx.isAxisAligned();
    const raster::Box box = raster::pixelBox(*std::min_element(px, px + 4), *std::min_element(py, py + 4),
                                             *std::max_element(px, px + 4), *std::max_element(py, py + 4), axis, W_,
                                             H_);
    if (box.empty()) return;
    // The region grows outward to whole texels: 2.3 to 7.6 becomes 2 to 8. Its far side is
    // exclusive, and the shader takes 1 off before it clamps.
    const int rx0 = int(std::floor(sx0)), ry0 = int(std::floor(sy0));
    const int rx1 = int(std::ceil(sx1)), ry1 = int(std::ceil(sy1));
    const int16_t region[4] = {int16_t(rx0), int16_t(ry0), int16_t(rx1), int16_t(ry1)};
    const int16_t pixels[4] = {int16_t(box.x0), int16_t(box.y0), int16_t(box.x1), int16_t(box.y1)};
    const uint8_t color[4] = {mul8(tint.r, tint.a), mul8(tint.g, tint.a), mul8(tint.b, tint.a), tint.a};
    // The map as seen from the region's corner, which then counts as (0, 0). The shift found from
    // it is applied to both maps, so the choice of filter and the quad's texture coordinates
    // agree.
    Map regionToPx = toPx * Map(1, 0, 0, 1, rx0, ry0);
    Map placed = toPx;
    if (axis) {
        // Placed on whole pixels as the software renderer places it.
        double dx, dy;
        regionToPx.wholePixelShift(dx, dy);
        regionToPx.tx += dx, regionToPx.ty += dy;
        placed.tx += dx, placed.ty += dy;
    }
    uint8_t mode;
    double qx0 = 0, qy0 = 0, qx1 = 0, qy1 = 0;
    if (axis) {
        mode = regionToPx.isPixelExact() ? kNearest : kBilinearPad;
    } else {
        // A turned picture fades out over half a source pixel past its region.
        mode = kBilinearZero;
        // At the region's edge half of the bilinear weight falls on clear texels, and half a texel
        // further out all of it does. For a region ending at 10, coverage is one half at 10 and
        // zero at 10.5, so the quad has to reach that far or the fade would be cut off.
        qx0 = rx0 - 0.5, qy0 = ry0 - 0.5, qx1 = rx1 + 0.5, qy1 = ry1 + 0.5;
    }
    const uint8_t unit = uint8_t(use(src.tex, blend));
    const uint32_t base = uint32_t(vertices_.size());
    if (axis) {
        // Exactly the pixels of the box, whose centres the quad holds: no edge
        // falls on a pixel centre, where GL's rule for ties would differ from ours.
        const Map toSource = placed.inverse();
        // The corners of the box are taken back to source coordinates. These may lie slightly
        // outside the region, which the shader's clamp catches.
        const double bx[4] = {double(box.x0), double(box.x1), double(box.x1), double(box.x0)};
        const double by[4] = {double(box.y0), double(box.y0), double(box.y1), double(box.y1)};
        for (int k = 0; k < 4; ++k) {
            double u, v;
            toSource.apply(bx[k], by[k], u, v);
            pushVertex(float(bx[k]), float(by[k]), float(u), float(v), region, pixels, color, mode, unit);
        }
    } else {
        // The corners are placed by the map itself and may reach past the pixel box. The box
        // travels along in the vertices, and the shader discards what falls outside it.
        const double sx[4] = {qx0, qx1, qx1, qx0}, sy[4] = {qy0, qy0, qy1, qy1};
        for (int k = 0; k < 4; ++k) {
            double x, y;
            toPx.apply(sx[k], sy[k], x, y);
            pushVertex(float(x), float(y), float(sx[k]), float(sy[k]), region, pixels, color, mode, unit);
        }
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().count += 6;
}

// Works through the triangles in pieces that share colour and mapping. A piece that is just the
// two halves of an upright rectangle is drawn as a picture by emitMapped, so it gets the same
// pixel box and edge handling as a sprite; other pieces go out triangle by triangle.
void GlRenderer::emitTriangles(const Texture* tex, const Vertex* v, size_t count, BlendFunc blend, const Map& toPx) {
    Source src;
    if (tex) {
        src = pictureOf(*tex);
        if (!src.tex) return;
    }
    const int16_t whole[4] = {0, 0, int16_t(src.w), int16_t(src.h)};
    // The shader reads the box in kBilinearZero mode alone, which is not used for the vertices
    // pushed here.
    const int16_t noBox[4] = {0, 0, 0, 0};
    const double scale = tex ? tex->scale() : 1.0;
    // Vertices left over after the last whole triangle are ignored: 7 vertices make 2 triangles.
    const size_t n = count / 3;
    std::vector<MeshTriangle> piece;
    for (size_t i = 0; i < n;) {
        const size_t start = i;
        const MeshTriangle first = raster::prepareTriangle(v + i * 3, toPx, scale);
        if (!first.ok) {
            ++i;
            continue;
        }
        // The piece: the neighbours of the same colour and, textured, mapping.
        const size_t j = raster::gatherPiece(v, i, n, tex != nullptr, toPx, scale, first, piece);
        i = j;
        UvRect r;
        // emitMapped wants the map from texture to pixels, the inverse of toUv, hence the check of
        // the determinant first.
        if (tex && j - start == 2 && raster::halvesOfUprightRect(v + start * 3, r) &&
            std::fabs(first.toUv.det()) > 1e-12) {
            emitMapped(src, r.u0 * scale, r.w0 * scale, r.u1 * scale, r.w1 * scale, first.toUv.inverse(), first.color,
                       blend);
            continue;
        }
        const Color4B c = first.color;
        if (c.a == 0) continue;
        const uint8_t color[4] = {mul8(c.r, c.a), mul8(c.g, c.a), mul8(c.b, c.a), c.a};
        const uint8_t mode = !tex ? kFlat : first.toUv.isPixelExact() ? kNearest : kBilinearPad;
        // One call covers the whole piece: nothing in the loop below opens another batch, so the
        // unit stays right for all of its triangles.
        const uint8_t unit = uint8_t(use(src.tex, blend));
        for (size_t t = start; t < j; ++t) {
            const uint32_t base = uint32_t(vertices_.size());
            for (int k = 0; k < 3; ++k) {
                const Vertex& q = v[t * 3 + k];
                double x, y;
                toPx.apply(q.pos.x, q.pos.y, x, y);
                pushVertex(float(x), float(y), q.uv.x, q.uv.y, whole, noBox, color, mode, unit);
                indices_.push_back(base + uint32_t(k));
            }
            batches_.back().count += 3;
        }
    }
}

// Fills a rectangle with one colour. It needs no picture, so it can join the current batch
// whenever the blend matches.
void GlRenderer::emitFill(Rect localRect, const Map& toPx, Color4B c, BlendFunc blend) {
    if (localRect.empty() || c.a == 0 || std::fabs(toPx.det()) < 1e-12) return;
    const int16_t none[4] = {0, 0, 0, 0};
    const uint8_t color[4] = {mul8(c.r, c.a), mul8(c.g, c.a), mul8(c.b, c.a), c.a};
    const double lx[4] = {localRect.minX(), localRect.maxX(), localRect.maxX(), localRect.minX()};
    const double ly[4] = {localRect.minY(), localRect.minY(), localRect.maxY(), localRect.maxY()};
    double x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        toPx.apply(lx[k], ly[k], x[k], y[k]);
        // The negated test refuses NaN and infinite corners as well as those too far out.
        if (!(std::fabs(x[k]) < raster::kMaxTrianglePx && std::fabs(y[k]) < raster::kMaxTrianglePx)) return;
    }
    const raster::Box box = raster::pixelBox(*std::min_element(x, x + 4), *std::min_element(y, y + 4),
                                             *std::max_element(x, x + 4), *std::max_element(y, y + 4),
                                             toPx.isAxisAligned(), W_, H_);
    if (box.empty()) return;
    use(0, blend);
    const uint32_t base = uint32_t(vertices_.size());
    // One colour covers the quad, so it does not matter which corner of the rectangle lands on
    // which corner of the box, even after a quarter turn.
    if (toPx.isAxisAligned()) {  // the box's pixels, as for pictures
        x[0] = x[3] = box.x0, x[1] = x[2] = box.x1;
        y[0] = y[1] = box.y0, y[2] = y[3] = box.y1;
    }
    for (int k = 0; k < 4; ++k) pushVertex(float(x[k]), float(y[k]), 0, 0, none, none, color, kFlat, 0);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().count += 6;
}

// Builds the lists for one submit and drops those of the last. Pictures are uploaded along the
// way, but nothing is drawn yet. `units` takes target units to pixels. A command that is empty or
// incomplete is skipped and the rest go on.
void GlRenderer::emitDraws(const RecordedFrame& draws, const Map& units) {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    for (const DrawCommand& c : draws.commands) {
        switch (c.kind) {
        case DrawCommand::Texture: {
            if (!c.tex || c.srcPx.empty() || c.localRect.empty()) break;
            // The texture's rectangle is in its units; its pixels may be more.
            const Rect texels = raster::unitsToTexels(c.srcPx, c.tex->scale());
            const Rect vis = c.tex->visibleRect();
            const double x0 = std::max(texels.minX(), vis.minX()), y0 = std::max(texels.minY(), vis.minY());
            const double x1 = std::min(texels.maxX(), vis.maxX()), y1 = std::min(texels.maxY(), vis.maxY());
            if (!(x1 > x0 && y1 > y0)) break;
            // Read from right to left: texels to the local rectangle, to target units, to pixels.
            // The map is built from the whole texel rectangle and not from the part cut to the
            // visible one, so trimming clear borders does not move or stretch the rest.
            const Map toPx = units * Map(c.toTarget) * raster::quadMap(texels, c.localRect, c.flipX, c.flipY);
            emitMapped(pictureOf(*c.tex), x0, y0, x1, y1, toPx, c.color, c.blend);
            break;
        }
        case DrawCommand::Surface:
        case DrawCommand::Pixman: {
            if (c.srcPx.empty() || c.localRect.empty() || c.w <= 0 || c.h <= 0) break;
            // A command without its surface or image gets an empty Source, which emitMapped
            // ignores.
            const Source src = c.kind == DrawCommand::Surface && c.surface ? pictureOf(*c.surface)
                               : c.pix                                     ? uploadPixman(c.pix, c.w, c.h)
                                                                           : Source{};
            const Map toPx = units * Map(c.toTarget) * raster::quadMap(c.srcPx, c.localRect, c.flipX, c.flipY);
            emitMapped(src, c.srcPx.minX(), c.srcPx.minY(), c.srcPx.maxX(), c.srcPx.maxY(), toPx, c.color, c.blend);
            break;
        }
        case DrawCommand::Triangles:
            // A range reaching past the recorded vertices is skipped whole. The vertices are
            // already in target units, so `units` alone is passed on, without c.toTarget.
            if (c.firstVertex + c.vertexCount > draws.vertices.size() || c.vertexCount < 3) break;
            emitTriangles(c.tex, draws.vertices.data() + c.firstVertex, c.vertexCount, c.blend, units);
            break;
        case DrawCommand::Fill: emitFill(c.localRect, units * Map(c.toTarget), c.color, c.blend); break;
        }
    }
}

// Draws what emitDraws built into the bound framebuffer. rowsDown is true for the frame, whose top
// row is at the top of the framebuffer, and false for surface copies, whose top row is GL row 0.
// It also picks which draw counter goes up. With nothing to draw, no GL state is touched.
void GlRenderer::submit(bool rowsDown) {
    if (indices_.empty()) return;
    glUseProgram(program_);
    glUniform2f(sizeUniform_, float(W_), float(H_));
    glUniform2f(originUniform_, rowsDown ? float(originX_) : 0.f, rowsDown ? float(originY_) : 0.f);
    glUniform1f(ySignUniform_, rowsDown ? 1.f : -1.f);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Both buffers get new storage each time, so draws still waiting on the old contents are not
    // disturbed. The index buffer is the one bound in vao_.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(GlVertex)), vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    for (const Batch& b : batches_) {
        if (b.count == 0) continue;
        for (int i = 0; i < b.unitCount; ++i) {
            glActiveTexture(GL_TEXTURE0 + GLenum(i));
            glBindTexture(GL_TEXTURE_2D, b.units[i]);
        }
        glBlendFuncSeparate(b.src, b.dst, b.srcAlpha, b.dstAlpha);
        // GL takes the start as an offset in bytes: a batch beginning at index 12 starts at byte
        // 48. The indices count from the start of the whole vertex list, so batches need no base
        // vertex.
        glDrawElements(GL_TRIANGLES, GLsizei(b.count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.firstIndex * sizeof(uint32_t)));
        ++(rowsDown ? current_.drawCalls : current_.targetDrawCalls);
    }
    // Uploads bind their texture on the active unit, so unit 0 is made active again for them.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

// Draws into whichever framebuffer the caller has bound, at originX_, originY_; `frame` gives just
// the size and the scale. Passes for surfaces shown in the frame should be drawn before it:
// otherwise pictureOf uploads those surfaces' pixels.
void GlRenderer::drawFrame(const Surface& frame, Color4B background, const RecordedFrame& draws) {
    if (!ok()) {
        stats_ = {};
        return;
    }
    ++frames_;
    letGoOfDropped();
    // These were used by the last frame and by the passes since. Their draws have been issued, and
    // GL keeps a deleted texture until pending commands are done with it.
    for (unsigned t : scratchTextures_) glDeleteTextures(1, &t);
    scratchTextures_.clear();
    W_ = frame.width(), H_ = frame.height();
    // Comes before the viewport and the clear because it may upload pictures and make surface
    // copies; copyOf puts the caller's framebuffer back afterwards.
    emitDraws(draws, Map(frame.unitsToPixels()));

    glViewport(originX_, originY_, W_, H_);
    glDisable(GL_DEPTH_TEST);
    // A mirrored map turns triangles the other way round, and culling would lose them.
    glDisable(GL_CULL_FACE);
    // The frame's rectangle only: in a window, the rest is the host's.
    glEnable(GL_SCISSOR_TEST);
    glScissor(originX_, originY_, W_, H_);
    // 65025 is 255 * 255: the channel is scaled to 0..1 and multiplied by alpha in one step. Red
    // 200 at alpha 128 gives 25600 / 65025, about 0.39.
    glClearColor(background.r * background.a / 65025.f, background.g * background.a / 65025.f,
                 background.b * background.a / 65025.f, background.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    current_.vertices = vertices_.size();
    current_.indices = indices_.size();
    submit(true);
    glDisable(GL_SCISSOR_TEST);
    // The counts include the passes drawn since the last frame, as drawPass adds to current_
    // without publishing it.
    stats_ = current_;
    current_ = {};
}

// Brings the GPU copy of a surface up to date after a pass. For a pass from version 4 to 5, the
// commands are replayed if the surface is at 5 and the copy at 4. If the surface has since moved
// to 6, or the copy is at 3 and the pass did not begin with a clear, the surface's pixels are
// uploaded instead.
void GlRenderer::drawPass(const TargetPass& pass) {
    if (!ok() || !pass.target) return;
    const Surface& s = *pass.target;
    TargetCopy* copy = copyOf(s);
    if (!copy) return;
    ++current_.targetPasses;
    // Only a pass that starts from what the copy shows (or from a clear) can be
    // replayed; else the copy takes the pixels the software renderer drew.
    const bool replay = pass.replayable && pass.toVersion == s.version() &&
                        (pass.cleared || (copy->synced && copy->version == pass.fromVersion));
    if (!replay) {
        uploadInto(*copy, s);
        return;
    }
    // Pictures drawn in the pass may be made while the copy is being drawn.
    W_ = s.width(), H_ = s.height();
    emitDraws(pass.draws, Map(s.unitsToPixels()));

    // A pass can come while the caller has its own framebuffer set up, so that state is noted here
    // and put back at the end. The program, the texture bindings and the clear colour are not
    // restored.
    GLint bound = 0, viewport[4] = {}, scissorBox[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST), blend = glIsEnabled(GL_BLEND);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy->target->framebuffer());
    glViewport(0, 0, W_, H_);
    // The clear and the draws must reach the whole copy, and a scissor left on by the caller would
    // cut them.
    glDisable(GL_SCISSOR_TEST);
    if (pass.cleared) {
        const Color4B c = pass.clearColour;
        // Rounded to bytes by mul8, as tints are, so the clear stores exactly those bytes.
        glClearColor(mul8(c.r, c.a) / 255.f, mul8(c.g, c.a) / 255.f, mul8(c.b, c.a) / 255.f, c.a / 255.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    submit(false);
    // Set even when the pass drew nothing, so that pictureOf does not upload pixels the copy
    // already has.
    copy->version = pass.toVersion;
    copy->synced = true;

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    // The scissor test was turned off above and submit may have turned blending on, so each needs
    // putting back in one direction only.
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (!blend) glDisable(GL_BLEND);
}

// Gives the copy's pixels only when they stand for the surface's present version, and nullopt when
// there is no copy or an older one. It uploads nothing to catch up.
std::optional<Image> GlRenderer::readTarget(const Surface& s) {
    auto it = surfaces_.find(s.id());
    if (it == surfaces_.end() || !it->second.synced || it->second.version != s.version()) return std::nullopt;
    const GlTarget& t = *it->second.target;
    Image img;
    img.width = t.width(), img.height = t.height();
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    GLint read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The copy's rows are the surface's, top first.
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return img;
}

// One pixel of the copy, under the same condition as readTarget. Outside the surface the answer is
// transparent black, not nullopt, so callers can tell "no current copy" from "off the edge".
std::optional<Color4B> GlRenderer::targetPixel(const Surface& s, int x, int yFromBottom) {
    auto it = surfaces_.find(s.id());
    if (it == surfaces_.end() || !it->second.synced || it->second.version != s.version()) return std::nullopt;
    const GlTarget& t = *it->second.target;
    // The copy's GL row 0 is the surface's top, so the count is turned over: in a surface 100
    // high, yFromBottom 0 reads row 99. A value of 100 or more makes y negative and is caught
    // below.
    const int y = t.height() - 1 - yFromBottom;
    if (x < 0 || x >= t.width() || yFromBottom < 0 || y < 0) return Color4B(0, 0, 0, 0);
    uint8_t p[4] = {};
    GLint read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return Color4B(p[0], p[1], p[2], p[3]);
}

}  // namespace yard
