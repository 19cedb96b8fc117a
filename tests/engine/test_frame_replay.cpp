// The software replay switched off (another renderer shows the frame): frames are
// recorded and handed on but not drawn, render targets are drawn as ever, and the
// first frame with the replay back on is drawn in full, as a full redraw draws it.
#include <gtest/gtest.h>

#include <memory>

#include "render/Renderer.h"
#include "render/Texture.h"

using namespace yard;

namespace {

constexpr int kW = 96, kH = 64;

std::shared_ptr<Texture> pattern(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.row(y) + size_t(x) * 4;
            p[0] = uint8_t(40 + x * 7 % 200), p[1] = uint8_t(30 + y * 11 % 200), p[2] = uint8_t(x * y % 255);
            p[3] = 255;
        }
    return std::make_shared<Texture>(std::move(img));
}

struct Scene {
    std::shared_ptr<Texture> back = pattern(kW, kH), small = pattern(12, 12);
    Surface brush{16, 16, Rect(0, 0, 16, 16)};  // a render target drawn as a node

    // The backdrop, a render target painted during the frame, and a sprite at `x`.
    void draw(Renderer& r, float x) {
        const Color4B white(255, 255, 255, 255);
        r.drawTexture(*back, Rect(0, 0, kW, kH), Rect(0, 0, kW, kH), Affine::identity(), white, BlendFunc::normal());
        r.pushTarget(&brush);
        r.fillRect(Rect(0, 0, 16, 16), Affine::identity(), Color4B(uint8_t(x * 3), 90, 200, 255), BlendFunc::normal());
        r.popTarget();
        r.drawSurface(brush, Rect(0, 0, 16, 16), Rect(0, 0, 16, 16), Affine::translation(60, 30), white,
                      BlendFunc::normal());
        r.drawTexture(*small, Rect(0, 0, 12, 12), Rect(0, 0, 12, 12), Affine::translation(x, 10),
                      Color4B(255, 220, 200, 230), BlendFunc::normal());
    }
};

Image fullRedraw(Scene& s, float x) {
    Renderer r;
    Surface frame(kW, kH, Rect(0, 0, kW, kH));
    frame.clear(Color4B(0, 0, 0, 255));
    r.pushTarget(&frame);
    s.draw(r, x);
    r.popTarget();
    return frame.image();
}

TEST(FrameReplay, offRecordsWithoutDrawingAndBackOnDrawsTheWholeFrame) {
    Scene scene;
    Renderer r;
    Surface frame(kW, kH, Rect(0, 0, kW, kH));
    size_t handed = 0, commands = 0;
    r.onFrameRecorded = [&](const Surface&, Color4B, const RecordedFrame& draws) {
        ++handed;
        commands = draws.commands.size();
    };
    const Color4B black(0, 0, 0, 255);
    r.beginFrame(&frame, black);
    scene.draw(r, 5);
    r.endFrame(false);
    const Image first = frame.image();
    EXPECT_EQ(first.pixels, fullRedraw(scene, 5).pixels);

    r.setFrameReplay(false);
    for (float x : {20.f, 40.f}) {
        r.beginFrame(&frame, black);
        scene.draw(r, x);
        EXPECT_TRUE(r.endFrame(false).empty()) << "no damage without a replay";
    }
    EXPECT_EQ(handed, 3u);
    EXPECT_EQ(commands, 3u);
    EXPECT_EQ(frame.image().pixels, first.pixels) << "the frame was drawn with the replay off";
    EXPECT_EQ(scene.brush.pixel(8, 8), Color4B(120, 90, 200, 255)) << "the render target was not drawn";

    // Back on: the same picture as the first frame would redraw nothing if the first
    // frame were still taken for the last one; everything is drawn instead.
    r.setFrameReplay(true);
    const int xs[] = {5, 30};
    for (int x : xs) {
        r.beginFrame(&frame, black);
        scene.draw(r, float(x));
        const std::vector<PixelRect> damage = r.endFrame(false);
        if (x == xs[0]) {
            ASSERT_EQ(damage.size(), 1u);
            EXPECT_EQ(damage[0], (PixelRect{0, 0, kW, kH}));
        } else {
            EXPECT_FALSE(damage.empty());
        }
        EXPECT_EQ(frame.image().pixels, fullRedraw(scene, float(x)).pixels) << "x " << x;
    }
}

}  // namespace
