// Engine demo: a small scene of generated pictures that move, turn and fade for two
// seconds, written to demo.png. Runs headless; it is also a smoke test of the frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "action/Action.h"
#include "base/Log.h"
#include "io/FileUtils.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"

using namespace yard;

// A soft disc of one colour, premultiplied.
static Image disc(int size, Color4B c) {
    Image img;
    img.width = img.height = size;
    img.pixels.resize(size_t(size) * size * 4);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance is taken from the pixel's centre, and the last pixel before the rim fades
            // out. With size 64 and the opaque ball colour, pixel (0, 32) lies about 31.5 from the
            // centre, so a is about 0.5: red 90 is stored as 44 and alpha as 126.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp(r - d, 0.0f, 1.0f) * c.a / 255.0f;
            uint8_t* p = img.row(y) + x * 4;
            p[0] = uint8_t(c.r * a);
            p[1] = uint8_t(c.g * a);
            p[2] = uint8_t(c.b * a);
            p[3] = uint8_t(255 * a);
        }
    return img;
}

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "demo.png";
    Director& d = Director::shared();
    auto sun = TextureCache::shared().add("demo-sun", disc(160, {255, 200, 40, 255}));
    auto ball = TextureCache::shared().add("demo-ball", disc(64, {90, 170, 255, 255}));

    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Sprite* s = Sprite::createWithTexture(sun);
    s->setPosition(820, 600);
    layer->addChild(s, 0);
    for (int i = 0; i < 8; ++i) {
        Sprite* b = Sprite::createWithTexture(ball);
        b->setPosition(100.0f + i * 110, 200);
        // i ends at 7, so red goes down to 80 and green up to 225, both within a byte.
        b->setColor(Color3B(uint8_t(255 - i * 25), uint8_t(120 + i * 15), 255));
        layer->addChild(b, 1);
        // Ball i repeats every 0.8 + 0.1 × i seconds, from 0.8 for the first to 1.5 for the last,
        // so balls that start together drift out of step.
        b->runAction(RepeatForever::create(
            Sequence::create(JumpBy::create(0.8f, {0, 0}, 120.0f + i * 10, 1), DelayTime::create(0.1f * i))));
    }
    d.runWithScene(scene);
    // The step is fixed and not read from a clock, so the scene time does not depend on the
    // machine's speed.
    for (int f = 0; f < 120; ++f) d.step(1.0 / 60);

    auto png = encodePng(d.frame().image());
    // The encoder's result is tested first because *png may be read only when it holds a value.
    if (!png || !FileUtils::shared().writeFileAtomic(out, *png)) {
        logError("could not write %s", out.c_str());
        return 1;
    }
    std::printf("wrote %s after %llu frames\n", out.c_str(), (unsigned long long)d.getFrameCount());
    Director::resetShared();
    return 0;
}
