/*
 * Draws a recorded frame, and the host's own notes over it, into framebuffer 0. Frames and passes
 * go to a GlRenderer, while the card and the flat triangles go through one small program, one
 * vertex array and one buffer that drawWith() refills on each call. Callers give positions in
 * drawable pixels with rows from the top, and the code turns them round for GL, whose rows count
 * from the bottom. Colours arrive with straight alpha and are premultiplied before blending. The
 * notes are blended over what is already there, so they have to be drawn after the frame. The
 * context must be current for every call that draws, uploads or destroys.
 */
#include "render/gl/GlWindow.h"

#include <GLES3/gl3.h>

#include "render/Surface.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/GlslPrelude.h"

namespace yard {
namespace {

// Maps drawable pixels to clip space, turning y round so that row 0 is at the top: in a drawable
// 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5, and y = 0 gives 1. The colour is premultiplied
// here, so vertices must carry straight alpha.
const char* const kVertexShader = R"(
uniform vec2 size;
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
out vec4 vColour;
out vec2 vUv;
void main() {
    vColour = vec4(colour.rgb * colour.a, colour.a);
    vUv = uv;
    gl_Position = vec4(position.x / size.x * 2.0 - 1.0, 1.0 - position.y / size.y * 2.0, 0.0, 1.0);
}
)";

// Texture and tint are both premultiplied, so their product is too, as the blend in drawWith()
// expects.
const char* const kFragmentShader = R"(
uniform sampler2D picture;
in vec4 vColour;
in vec2 vUv;
out vec4 colour;
void main() { colour = texture(picture, vUv) * vColour; }
)";

// Joins the prelude for the current context with `source` and compiles them as one shader. On
// failure it returns 0, which GL never gives a shader, and puts the log, cut to 511 characters, in
// `why`.
unsigned compile(GLenum kind, const char* source, std::string& why) {
    const GLuint s = glCreateShader(kind);
    const char* parts[2] = {glslPrelude(kind), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    why = std::string("the notes' shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
}

// Uploads tightly packed RGBA rows, at least w × h × 4 bytes, and leaves the new texture bound.
// The caller owns the name it returns.
unsigned texture(const uint8_t* premultiplied, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied);
    // There are no mipmaps, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

// Each early return destroys the half-built window, whose destructor frees just what was made so
// far. The calls build on GL's current state, so the order of the binds below matters.
std::unique_ptr<GlWindow> GlWindow::create(std::string& why) {
    std::unique_ptr<GlWindow> gl(new GlWindow);
    gl->renderer_ = std::make_unique<GlRenderer>();
    if (!gl->renderer_->ok()) {
        why = gl->renderer_->error();
        return nullptr;
    }
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, why);
    // A failed vertex shader leaves fs at 0 as well, so one test covers both and `why` keeps the
    // first error.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, why) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    gl->program_ = glCreateProgram();
    glAttachShader(gl->program_, vs);
    glAttachShader(gl->program_, fs);
    glLinkProgram(gl->program_);
    // GL keeps attached shaders alive until their program is deleted, so their names can be given
    // up now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(gl->program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        why = "the notes' shader does not link";
        return nullptr;
    }
    gl->sizeUniform_ = glGetUniformLocation(gl->program_, "size");
    glUseProgram(gl->program_);
    // Sampler uniforms are set on the program in use, hence glUseProgram first. Unit 0 is the one
    // drawWith() binds its texture to, so this is set just once.
    glUniform1i(glGetUniformLocation(gl->program_, "picture"), 0);
    glGenVertexArrays(1, &gl->vao_);
    glGenBuffers(1, &gl->vbo_);
    glBindVertexArray(gl->vao_);
    // glVertexAttribPointer records the buffer bound at that moment, so the buffer must be bound
    // before the three attributes are described.
    glBindBuffer(GL_ARRAY_BUFFER, gl->vbo_);
    // Vertex as it stands: position, straight-alpha colour, texture coordinate.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    // GL_TRUE scales the bytes from 0-255 to 0-1 for the shader.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    // One white pixel lets flat triangles share the card's shader: multiplying by white leaves the
    // vertex colour as it is, whatever the texture coordinate.
    gl->white_ = texture(white, 1, 1);
    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    gl->description_ = std::string(version ? reinterpret_cast<const char*>(version) : "?") + " / " +
                       (renderer ? reinterpret_cast<const char*>(renderer) : "?");
    const std::string name = renderer ? reinterpret_cast<const char*>(renderer) : "";
    // Matches any part of the renderer's string; a null string was made empty above and matches
    // none.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
        if (name.find(cpu) != std::string::npos) gl->cpu_ = true;
    return gl;
}

// Names still 0 were never made, so a window that create() gave up on passes through here too.
GlWindow::~GlWindow() {
    renderer_.reset();
    if (card_) glDeleteTextures(1, &card_);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void GlWindow::drawFrame(const Surface& frame, Color4B background, const RecordedFrame& draws, const PixelRect& picture,
                         int drawableH) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL wants the bottom-left corner: with a drawable 900 high, picture.y = 50 and a frame 768
    // high, the origin's y is 900 - 50 - 768 = 82.
    renderer_->setOrigin(picture.x, drawableH - picture.y - frame.height());
    renderer_->drawFrame(frame, background, draws);
}

void GlWindow::drawPass(const TargetPass& pass) { renderer_->drawPass(pass); }

void GlWindow::clearAround(const PixelRect& picture, int drawableW, int drawableH, Color4B colour) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear ignores the viewport and is held back only by the scissor, so each band is cleared
    // through its own scissor box.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(colour.r / 255.f, colour.g / 255.f, colour.b / 255.f, colour.a / 255.f);
    // Above, below (rows from the bottom here), left and right of the picture.
    const int top = drawableH - picture.y, bottom = drawableH - picture.y - picture.h;
    // The bands don't overlap. For a picture of 800 × 600 at (100, 50) in a drawable of 1000 ×
    // 800, top is 750 and bottom 150: 50 rows above, 150 below, and 100 columns on either side of
    // the 600 rows between.
    const PixelRect bands[4] = {{0, top, drawableW, drawableH - top},
                                {0, 0, drawableW, bottom},
                                {0, bottom, picture.x, picture.h},
                                {picture.x + picture.w, bottom, drawableW - picture.x - picture.w, picture.h}};
    for (const PixelRect& b : bands) {
        // A picture that touches or passes an edge leaves a band of zero or negative size, and
        // glScissor rejects negative sizes.
        if (b.w <= 0 || b.h <= 0) continue;
        glScissor(b.x, b.y, b.w, b.h);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlWindow::setCard(const std::vector<uint8_t>& rgba, int w, int h) {
    std::vector<uint8_t> premultiplied(rgba.size());
    // Bytes after the last whole pixel are not converted and stay 0.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
        // 100, and at alpha 255 a channel keeps its value.
        for (size_t c = 0; c < 3; ++c) premultiplied[i + c] = uint8_t((rgba[i + c] * a + 127) / 255);
        premultiplied[i + 3] = uint8_t(a);
    }
    // The former card is deleted first, so at most one is held.
    if (card_) glDeleteTextures(1, &card_);
    card_ = texture(premultiplied.data(), w, h);
}

void GlWindow::drawCard(const PixelRect& to, uint8_t alpha, int drawableW, int drawableH) {
    if (!card_) return;
    const float x0 = float(to.x), y0 = float(to.y), x1 = float(to.x + to.w), y1 = float(to.y + to.h);
    const uint8_t a = alpha;
    // Two triangles sharing a diagonal. Texture row 0 is the card's top row, so v runs down with
    // y. The white tint leaves the colours alone and its alpha fades the whole card evenly.
    const Vertex v[6] = {{x0, y0, {255, 255, 255, a}, 0, 0}, {x1, y0, {255, 255, 255, a}, 1, 0},
                         {x1, y1, {255, 255, 255, a}, 1, 1}, {x0, y0, {255, 255, 255, a}, 0, 0},
                         {x1, y1, {255, 255, 255, a}, 1, 1}, {x0, y1, {255, 255, 255, a}, 0, 1}};
    drawWith(card_, v, 6, drawableW, drawableH);
}

void GlWindow::drawTriangles(const std::vector<Vertex>& v, int drawableW, int drawableH) {
    if (!v.empty()) drawWith(white_, v.data(), v.size(), drawableW, drawableH);
}

// Sets the framebuffer, viewport, program and blend on each call, since the renderer shares the
// context and changes them between notes. Blending is left on when it returns.
void GlWindow::drawWith(unsigned tex, const Vertex* v, size_t count, int drawableW, int drawableH) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    glUseProgram(program_);
    glUniform2f(sizeUniform_, float(drawableW), float(drawableH));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(Vertex)), v, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glEnable(GL_BLEND);
    // The source factor is one because the shader's output already has its alpha multiplied in;
    // GL_SRC_ALPHA would apply it twice and darken soft edges.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    glBindVertexArray(0);
}

}  // namespace yard
