// The draws of a frame as the renderer writes them down between beginFrame and
// endFrame (Renderer.h), and the types they are made of. The software renderer
// replays them clipped to the damage; another renderer can replay the same list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Math.h"
#include "render/Damage.h"

typedef union pixman_image pixman_image_t;

namespace yard {

class Texture;
class Surface;

// Blend factors as the usual graphics-library enum numbers.
enum BlendFactor : uint16_t {
    kZero = 0,
    kOne = 1,
    kSrcColor = 0x300,
    kOneMinusSrcColor = 0x301,
    kSrcAlpha = 0x302,
    kOneMinusSrcAlpha = 0x303,
    kDstAlpha = 0x304,
    kOneMinusDstAlpha = 0x305,
    kDstColor = 0x306,
    kOneMinusDstColor = 0x307,
};

struct BlendFunc {
    uint16_t src = kOne, dst = kOneMinusSrcAlpha;
    bool operator==(BlendFunc o) const { return src == o.src && dst == o.dst; }
    static constexpr BlendFunc normal() { return {kOne, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
    static constexpr BlendFunc erase() { return {kZero, kOneMinusSrcAlpha}; }
};

struct Vertex {
    Vec2 pos;       // target units
    Vec2 uv;        // texture units (its pixels over its scale), rows from the top
    Color4B color;  // straight alpha tint, multiplied with the texture
};

// One recorded draw, in the units and transform it was handed in with: replaying
// it into the same target draws the same pixels. The pictures it names are not
// owned: they live at least until the frame ends.
struct DrawCommand {
    enum Kind : uint8_t {
        Texture,    // `tex`, its rectangle `srcPx` onto `localRect` under `toTarget`, flipped on request
        Pixman,     // any pixman picture `pix` of w × h pixels, the same way
        Surface,    // a render target `surface` (also as `pix`, w × h) as its pixels were at `surfaceVersion`
        Triangles,  // `vertexCount` vertices of RecordedFrame::vertices from `firstVertex`, three a triangle,
                    // textured by `tex` or flat colour without one
        Fill,       // a solid `localRect` under `toTarget` in `color`
    } kind = Texture;
    const yard::Texture* tex = nullptr;
    pixman_image_t* pix = nullptr;
    const yard::Surface* surface = nullptr;
    uint64_t surfaceVersion = 0;
    int w = 0, h = 0;
    // The source rectangle (rows from the top): a texture's units (its pixels over
    // its scale) or the pixels of any other picture; the target's units.
    Rect srcPx, localRect;
    Affine toTarget;
    Color4B color;  // straight tint, its alpha the opacity
    BlendFunc blend;
    bool flipX = false, flipY = false;
    size_t firstVertex = 0, vertexCount = 0;
    PixelRect box;  // every frame pixel the draw may touch (rows from the top)
};

// A frame's draws in order, and the vertices of its triangle draws.
struct RecordedFrame {
    std::vector<DrawCommand> commands;
    std::vector<Vertex> vertices;
    void clear() {
        commands.clear();
        vertices.clear();
    }
};

}  // namespace yard
