/*
 * Draws the player's picture, border and notes into the window's own framebuffer through OpenGL ES
 * 3. create() builds the frame renderer, one small shader program, a vertex array with its buffer
 * and a 1×1 white texture, and hands back an object only when all the shaders were built. The
 * frame goes through the renderer, while toast and triangles both end in drawWith(), which blends
 * textured, coloured vertices over what is already there. Callers measure rows from the top and GL
 * from the bottom, so each drawing path does its own flip. The GL context must be current for
 * every call, destruction included.
 */
#include "PlayerGl.h"

#ifdef FARM_HAVE_GL
#include <GLES3/gl3.h>

#include <cstddef>

#include "Viewport.h"
#include "render/Surface.h"
#include "render/gl/GlRenderer.h"

namespace {

// Maps drawable pixels to clip space and flips y: with size 800×600, the point (400, 150) becomes
// (0, 0.5). Colour is multiplied by its alpha here because blending expects premultiplied values.
// The text starts right after the parenthesis since #version has to come first in the source.
const char* const kVertexShader = R"(#version 300 es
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

const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
in vec4 vColour;
in vec2 vUv;
out vec4 colour;
void main() { colour = texture(picture, vUv) * vColour; }
)";

// Returns 0 on failure, with the driver's log in `why`, cut to fit 511 characters. On success the
// caller owns the shader and must delete it.
unsigned compile(GLenum kind, const char* source, std::string& why) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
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

unsigned texture(const uint8_t* premultiplied, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied);
    // The default minifying filter needs mipmaps, and only level 0 is uploaded, so without this
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

std::unique_ptr<PlayerGl> PlayerGl::create(std::string& why) {
    std::unique_ptr<PlayerGl> gl(new PlayerGl);
    gl->renderer_ = std::make_unique<yard::GlRenderer>();
    if (!gl->renderer_->ok()) {
        why = gl->renderer_->error();
        return nullptr;
    }
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, why);
    // The fragment shader is skipped when the vertex shader failed, so `why` keeps the first
    // error.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, why) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return nullptr;
    }
    gl->program_ = glCreateProgram();
    glAttachShader(gl->program_, vs);
    glAttachShader(gl->program_, fs);
    glLinkProgram(gl->program_);
    // Deleting an attached shader only marks it; GL frees it along with the program. From here a
    // failed return needs no cleanup, because the destructor deletes the program.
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
    // A sampler uniform is set on the program in use, hence the glUseProgram before it. Unit 0
    // matches the GL_TEXTURE0 that drawWith() activates.
    glUniform1i(glGetUniformLocation(gl->program_, "picture"), 0);
    glGenVertexArrays(1, &gl->vao_);
    glGenBuffers(1, &gl->vbo_);
    glBindVertexArray(gl->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, gl->vbo_);
    // SDL_Vertex as it stands: position, straight-alpha colour, texture coordinate.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SDL_Vertex),
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, position)));
    glEnableVertexAttribArray(1);
    // GL_TRUE scales the bytes 0-255 to 0.0-1.0, as the shader expects.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SDL_Vertex),
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SDL_Vertex),
                          reinterpret_cast<const void*>(offsetof(SDL_Vertex, tex_coord)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl->white_ = texture(white, 1, 1);
    const GLubyte* version = glGetString(GL_VERSION);
    const GLubyte* renderer = glGetString(GL_RENDERER);
    gl->description_ = std::string(version ? reinterpret_cast<const char*>(version) : "?") + " / " +
                       (renderer ? reinterpret_cast<const char*>(renderer) : "?");
    return gl;
}

// Also runs on an object that create() gave up halfway, so handles still at zero are skipped.
PlayerGl::~PlayerGl() {
    renderer_.reset();
    if (toast_) glDeleteTextures(1, &toast_);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void PlayerGl::drawFrame(const yard::Surface& frame, yard::Color4B background, const yard::RecordedFrame& draws,
                         const SDL_Rect& picture, int drawableH) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The origin is the picture's lower-left corner counted from the bottom: drawable height 700,
    // picture.y 20 and frame height 600 give 80.
    renderer_->setOrigin(picture.x, drawableH - picture.y - frame.height());
    renderer_->drawFrame(frame, background, draws);
}

void PlayerGl::clearBorder(const SDL_Rect& picture, int drawableW, int drawableH) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(BorderColour::r / 255.f, BorderColour::g / 255.f, BorderColour::b / 255.f, 1.f);
    // Above, below (rows from the bottom here), left and right of the picture.
    const int top = drawableH - picture.y, bottom = drawableH - picture.y - picture.h;
    // For a 1000×700 drawable and a picture at (100, 50) of 800×600, top is 650 and bottom 50: two
    // bands of 1000×50, and two of 100×600 at x 0 and 900.
    const SDL_Rect bands[4] = {{0, top, drawableW, drawableH - top},
                               {0, 0, drawableW, bottom},
                               {0, bottom, picture.x, picture.h},
                               {picture.x + picture.w, bottom, drawableW - picture.x - picture.w, picture.h}};
    for (const SDL_Rect& b : bands) {
        // A picture touching an edge leaves an empty band, and glScissor rejects negative sizes.
        if (b.w <= 0 || b.h <= 0) continue;
        glScissor(b.x, b.y, b.w, b.h);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void PlayerGl::setToast(const std::vector<uint8_t>& rgba, int w, int h) {
    std::vector<uint8_t> premultiplied(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives 25727 / 255 = 100.
        // Filtering premultiplied texels keeps the colour of transparent pixels from bleeding into
        // the edges.
        for (size_t c = 0; c < 3; ++c) premultiplied[i + c] = uint8_t((rgba[i + c] * a + 127) / 255);
        premultiplied[i + 3] = uint8_t(a);
    }
    dropToast();
    toast_ = texture(premultiplied.data(), w, h);
}

void PlayerGl::dropToast() {
    if (toast_) glDeleteTextures(1, &toast_);
    toast_ = 0;
}

void PlayerGl::drawToast(const SDL_Rect& to, uint8_t alpha, int drawableW, int drawableH) {
    if (!toast_) return;
    const float x0 = float(to.x), y0 = float(to.y), x1 = float(to.x + to.w), y1 = float(to.y + to.h);
    // White leaves the card's colours alone; the vertex shader turns alpha into an equal factor on
    // all four channels, so the texel stays premultiplied as it fades.
    const SDL_Color c{255, 255, 255, alpha};
    const SDL_Vertex v[6] = {{{x0, y0}, c, {0, 0}}, {{x1, y0}, c, {1, 0}}, {{x1, y1}, c, {1, 1}},
                             {{x0, y0}, c, {0, 0}}, {{x1, y1}, c, {1, 1}}, {{x0, y1}, c, {0, 1}}};
    drawWith(toast_, v, 6, drawableW, drawableH);
}

void PlayerGl::drawTriangles(const std::vector<SDL_Vertex>& v, int drawableW, int drawableH) {
    // The white texture makes the product in the fragment shader equal the vertex colour, so flat
    // shapes need no second program.
    if (!v.empty()) drawWith(white_, v.data(), v.size(), drawableW, drawableH);
}

// Sets the state it relies on each time, since the frame renderer shares the context.
void PlayerGl::drawWith(unsigned tex, const SDL_Vertex* v, size_t count, int drawableW, int drawableH) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    glUseProgram(program_);
    glUniform2f(sizeUniform_, float(drawableW), float(drawableH));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Copies the vertices before returning, so callers may pass a local array, and replaces the
    // buffer's whole storage on each draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(SDL_Vertex)), v, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glEnable(GL_BLEND);
    // Source colours already carry their alpha, so the source factor is one; GL_SRC_ALPHA would
    // apply it twice and darken soft edges.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    glBindVertexArray(0);
}

#else  // a build without GL: the player draws with the software renderer

// The constructor is private and this yields null, so the empty methods below exist just to let
// callers link.
std::unique_ptr<PlayerGl> PlayerGl::create(std::string& why) {
    why = "built without OpenGL ES";
    return nullptr;
}
PlayerGl::~PlayerGl() = default;
void PlayerGl::drawFrame(const yard::Surface&, yard::Color4B, const yard::RecordedFrame&, const SDL_Rect&, int) {}
void PlayerGl::clearBorder(const SDL_Rect&, int, int) {}
void PlayerGl::setToast(const std::vector<uint8_t>&, int, int) {}
void PlayerGl::dropToast() {}
void PlayerGl::drawToast(const SDL_Rect&, uint8_t, int, int) {}
void PlayerGl::drawTriangles(const std::vector<SDL_Vertex>&, int, int) {}
void PlayerGl::drawWith(unsigned, const SDL_Vertex*, size_t, int, int) {}

#endif  // FARM_HAVE_GL
