// The widgets in one scene: two particle effects (one with its picture inside the
// file), text labels, a vertical progress bar and two sideways soil strips, and an
// image menu with one item held down. Runs headless and writes a shot.
//
//   sample_widgets [shot.png] [font.ttf]
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "action/Action.h"
#include "base/Log.h"
#include "base/Random.h"
#include "io/FileUtils.h"
#include "particle/ParticleSystem.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "text/Label.h"
#include "ui/Menu.h"
#include "ui/ProgressBar.h"

using namespace yard;

namespace {

// Pictures are drawn here rather than shipped: a colour per pixel from a function.
template <class F>
Image paint(int w, int h, F colourAt) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = colourAt(x, y);
            uint8_t* p = img.row(y) + size_t(x) * 4;
            p[0] = uint8_t(c.r * c.a / 255);
            p[1] = uint8_t(c.g * c.a / 255);
            p[2] = uint8_t(c.b * c.a / 255);
            p[3] = c.a;
        }
    return img;
}

Image disc(int size, Color4B c) {
    return paint(size, size, [&](int x, int y) {
        float r = size * 0.5f, d = std::hypot(x + 0.5f - r, y + 0.5f - r);
        float edge = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of soft edge
        return Color4B(c.r, c.g, c.b, uint8_t(c.a * edge));
    });
}

void makePictures() {
    TextureCache& tc = TextureCache::shared();
    tc.add("sky.png", paint(1024, 768, [](int, int y) {
               return Color4B(uint8_t(20 + y / 12), uint8_t(40 + y / 10), uint8_t(90 + y / 8), 255);
           }));
    tc.add("bar_frame.png", paint(44, 304, [](int x, int y) {
               bool rim = x < 3 || x > 40 || y < 3 || y > 300;
               return rim ? Color4B(240, 240, 240, 255) : Color4B(30, 30, 30, 255);
           }));
    tc.add("bar_fill.png",
           paint(32, 290, [](int, int y) { return Color4B(255, uint8_t(120 + y * 135 / 290), 40, 255); }));
    tc.add("soil.png", paint(400, 40, [](int x, int y) {
               bool furrow = (y / 8) % 2 == 0;
               return Color4B(uint8_t(furrow ? 110 : 140), uint8_t(furrow ? 70 : 90), uint8_t(30 + x % 7), 255);
           }));
    tc.add("button.png", disc(64, {60, 190, 80, 255}));
    tc.add("button_down.png", disc(64, {230, 60, 60, 255}));
    tc.add("button_off.png", disc(64, {120, 120, 120, 255}));
}

ProgressBar* bar(const char* picture, Vec2 midpoint, Vec2 rate, Vec2 at, float percent) {
    auto* b = ProgressBar::create(picture);
    b->setMidpoint(midpoint);
    b->setBarChangeRate(rate);
    b->setPosition(at);
    b->setPercentage(percent);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::string shot = argc > 1 ? argv[1] : "widgets.png";
    std::string font = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    std::string here = __FILE__;
    std::string data = here.substr(0, here.find_last_of('/')) + "/../tests/engine/data";
    FileUtils::shared().setSearchPaths({data});
    Random::shared().seed(7);
    makePictures();

    Director& director = Director::shared();
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    director.runWithScene(scene);

    auto* sky = Sprite::create("sky.png");
    sky->setPosition(512, 384);
    layer->addChild(sky, 0);

    // Particles: an upward fountain that ends after half a second (and stays), and
    // a turning ring whose picture is embedded in its file.
    auto* fountain = ParticleSystem::create("particles/fountain.plist");
    fountain->setPosition(330, 260);
    layer->addChild(fountain, 50);
    auto* ring = ParticleSystem::create("particles/ring.plist");
    ring->setPosition(700, 360);
    ring->setScale(1.5f);
    layer->addChild(ring, 50);

    // The counter label and a coloured caption.
    auto* counter = Label::createWithTTF("00", font, 72);
    counter->setPosition(512, 640);
    layer->addChild(counter, 5);
    auto* caption = Label::createWithTTF("carrots eaten\nsoil ploughed", font, 28);
    caption->setColor({255, 200, 80});
    caption->setPosition(512, 560);
    layer->addChild(caption, 5);

    // Vertical bar: frame, fill from the bottom driven by ProgressTo, cover-less.
    auto* frame = Sprite::create("bar_frame.png");
    frame->setPosition(60, 384);
    layer->addChild(frame, 5);
    auto* fill = bar("bar_fill.png", {0.5f, 0}, {0, 1}, {60, 384}, 0);
    layer->addChild(fill, 5);
    fill->runAction(ProgressTo::create(1.0f, 62.5f));

    // Soil strips: one from the left that pauses half-way, one from the right.
    auto* left = bar("soil.png", {0, 0.5f}, {1, 0}, {600, 150}, 0);
    layer->addChild(left, 3);
    left->runAction(ProgressTo::create(2.0f, 100));
    auto* right = bar("soil.png", {1, 0.5f}, {1, 0}, {600, 90}, 70);
    layer->addChild(right, 3);

    // Menu: origin at the window centre; item offsets as a settings row.
    int tapped = 0;
    auto makeItem = [&](Vec2 offset, int tag) {
        auto* item = MenuItemImage::create("button.png", "button_down.png", [&tapped](MenuItemImage*) { ++tapped; });
        item->setPosition(offset);
        item->setTag(tag);
        return item;
    };
    auto* gear = makeItem({-460, 330}, 1001);
    auto* sound = makeItem({-364, 330}, 1003);
    auto* music = makeItem({-268, 330}, 1005);
    music->setNormalImage("button_off.png");
    music->setEnabled(false);
    layer->addChild(Menu::create(sound, music, gear), 90);

    auto touchAt = [&](InputEvent::Type type, Vec2 p) {
        InputEvent e{};
        e.type = type;
        e.view = director.designToView(p);
        director.queueInput(e);
    };
    const double dt = 1.0 / 60;
    for (int i = 0; i < 60; ++i) director.step(dt);
    left->pause();                               // the finger left the arrow
    touchAt(InputEvent::TouchBegan, {52, 714});  // tap the gear ...
    director.step(dt);
    touchAt(InputEvent::TouchEnded, {52, 714});
    director.step(dt);
    counter->setString("07");
    fountain->resetSystem();  // the finished burst, once more
    for (int i = 0; i < 30; ++i) director.step(dt);
    touchAt(InputEvent::TouchBegan, {148, 714});  // ... and hold the sound button
    director.step(dt);

    std::printf(
        "fountain %zu particles (active %d), ring %zu, fill %.1f %%, soil %.1f %% / %.1f %%, "
        "taps %d, sound held %d\n",
        fountain->getParticleCount(), fountain->isActive(), ring->getParticleCount(), fill->getPercentage(),
        left->getPercentage(), right->getPercentage(), tapped, sound->isSelected());

    auto png = encodePng(director.frame().image());
    std::ofstream out(shot, std::ios::binary);
    if (!png || !(out << *png)) {
        logError("cannot write %s", shot.c_str());
        return 1;
    }
    std::printf("wrote %s\n", shot.c_str());
    return tapped == 1 && sound->isSelected() ? 0 : 1;
}
