// An eraser driven by touches: a picture drawn once into a render target, then every
// move of a finger erases the way it came with stampStroke, so even moves far apart
// cut a band without gaps. Runs headless, prints how much was erased, writes a shot.
//
//   sample_eraser [shot.png]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "event/Events.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scene/StrokeStamp.h"

using namespace yard;

namespace {

template <class F>
Image paint(int w, int h, F alphaAt, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t a = alphaAt(x, y);
            uint8_t* p = img.row(y) + size_t(x) * 4;
            p[0] = uint8_t(c.r * a / 255);
            p[1] = uint8_t(c.g * a / 255);
            p[2] = uint8_t(c.b * a / 255);
            p[3] = a;
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    std::string shot = argc > 1 ? argv[1] : "eraser.png";
    TextureCache& tc = TextureCache::shared();
    tc.add("ground.png", paint(1024, 768, [](int, int) { return 255; }, {120, 190, 80, 255}));
    tc.add("cover.png",
           paint(600, 400, [](int x, int y) { return ((x / 40 + y / 40) % 2) ? 255 : 230; }, {250, 245, 235, 255}));
    // A soft round dab: opaque in the middle, clear at its rim.
    tc.add("dab.png", paint(40, 40,
                            [](int x, int y) {
                                const float d = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
                                return uint8_t(255 * std::clamp(1 - d / 20, 0.0f, 1.0f));
                            },
                            {255, 255, 255, 255}));

    Director& director = Director::shared();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);
    auto* ground = Sprite::create("ground.png");
    ground->setPosition(512, 384);
    layer->addChild(ground, 0);

    // The cover lives in a window-sized target over the ground.
    RenderTexture* target = RenderTexture::create(1024, 768);
    target->setPosition(512, 384);
    layer->addChild(target, 1);
    auto* cover = Sprite::create("cover.png");
    cover->setPosition(512, 384);
    target->begin();
    target->visitNode(cover);
    target->end();

    // Each move erases from where the touch was to where it is now.
    TouchListener* touches = TouchListener::create();
    touches->onTouchBegan = [](Touch*) { return true; };
    touches->onTouchMoved = [&](Touch* t) {
        Sprite* dab = Sprite::create("dab.png");
        dab->setBlendFunc(BlendFunc::erase());
        stampStroke(*target, *dab, t->getLocation(), t->getPreviousLocation(), {0, 0});
    };
    director.events().addListener(touches, layer);

    auto touchAt = [&](InputEvent::Type type, Vec2 p) {
        InputEvent e{};
        e.type = type;
        e.view = director.designToView(p);
        director.queueInput(e);
        director.step(1.0 / 60);
    };
    // A fast zigzag: moves 120 to 300 units apart.
    touchAt(InputEvent::TouchBegan, {260, 250});
    for (Vec2 p : {Vec2(380, 520), Vec2(500, 250), Vec2(620, 520), Vec2(740, 250), Vec2(740, 400), Vec2(300, 400)})
        touchAt(InputEvent::TouchMoved, p);
    touchAt(InputEvent::TouchEnded, {300, 400});

    size_t erased = 0, covered = 0;
    for (int y = 184; y < 584; ++y)
        for (int x = 212; x < 812; ++x) (target->readPixel(x, y).a == 0 ? erased : covered) += 1;
    std::printf("cover: %zu pixels erased, %zu still covered\n", erased, covered);

    auto png = encodePng(director.frame().image());
    std::ofstream out(shot, std::ios::binary);
    if (!png || !(out << *png)) {
        logError("cannot write %s", shot.c_str());
        return 1;
    }
    std::printf("wrote %s\n", shot.c_str());
    return erased > 0 && covered > 0 ? 0 : 1;
}
