#include "kit/LeaveQuestion.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Globals.h"
#include "base/Log.h"
#include "event/Events.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "text/Label.h"

namespace {

struct Colour {
    float r, g, b;
};
Colour colour(yard::Color3B c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f}; }

// A rounded box with a rim, a vertical gradient inside and soft edges, in
// premultiplied RGBA as the engine's textures hold pictures.
std::shared_ptr<yard::Texture> roundedBox(int w, int h, float radius, float rim, yard::Color3B top,
                                          yard::Color3B bottom, yard::Color3B rimColour, const char* name) {
    yard::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    const Colour t = colour(top), b = colour(bottom), e = colour(rimColour);
    const float hx = w / 2.0f - radius, hy = h / 2.0f - radius;
    for (int y = 0; y < h; ++y) {
        const float share = float(y) / float(std::max(h - 1, 1));
        const Colour fill{t.r + (b.r - t.r) * share, t.g + (b.g - t.g) * share, t.b + (b.b - t.b) * share};
        for (int x = 0; x < w; ++x) {
            // Signed distance to the rounded outline (negative inside).
            const float px = std::abs(x + 0.5f - w / 2.0f) - hx, py = std::abs(y + 0.5f - h / 2.0f) - hy;
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            const float d = outside + std::min(std::max(px, py), 0.0f) - radius;
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float inner = std::clamp(-d - rim + 0.5f, 0.0f, 1.0f);  // 1 well inside the rim
            const Colour c{e.r + (fill.r - e.r) * inner, e.g + (fill.g - e.g) * inner, e.b + (fill.b - e.b) * inner};
            uint8_t* p = img.row(y) + size_t(x) * 4;
            p[0] = uint8_t(std::lround(c.r * cover * 255));
            p[1] = uint8_t(std::lround(c.g * cover * 255));
            p[2] = uint8_t(std::lround(c.b * cover * 255));
            p[3] = uint8_t(std::lround(cover * 255));
        }
    }
    return std::make_shared<yard::Texture>(std::move(img), name);
}

// The label's text, broken into two lines at the space nearest its middle when one
// line is wider than `width`.
void fitLabel(yard::Label* label, float width) {
    const std::string text = label->getString();
    if (label->getContentSize().width <= width) return;
    size_t best = std::string::npos;
    for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
        if (best == std::string::npos ||
            std::abs(int(i) - int(text.size() / 2)) < std::abs(int(best) - int(text.size() / 2)))
            best = i;
    if (best == std::string::npos) return;
    label->setString(text.substr(0, best) + "\n" + text.substr(best + 1));
    if (label->getContentSize().width > width) label->setScale(width / label->getContentSize().width);
}

}  // namespace

LeaveQuestion* LeaveQuestion::show(const std::string& question, Answer answer) {
    yard::Scene* scene = yard::Director::shared().getRunningScene();
    if (!scene) return nullptr;
    LeaveQuestion* q = create(question, std::move(answer));
    if (!q) return nullptr;
    scene->addChild(q, kZOrder);
    return q;
}

bool LeaveQuestion::init(const std::string& question, Answer reply) {
    if (!yard::Layer::init()) return false;
    question_ = question;
    answer_ = std::move(reply);
    const yard::Size win = yard::Director::shared().getWinSize();

    // The scene stays in sight behind a dark veil.
    // A small white picture stretched past the window's edges: its filtered rim
    // falls outside.
    yard::Image white;
    white.width = white.height = 8;
    white.pixels.assign(8 * 8 * 4, 255);
    yard::Sprite* veil = yard::Sprite::createWithTexture(std::make_shared<yard::Texture>(std::move(white), "veil"));
    veil->setPosition(win.width / 2, win.height / 2);
    veil->setScale(win.width * 1.25f / 8, win.height * 1.25f / 8);
    veil->setColor({20, 32, 12});
    veil->setOpacity(150);
    addChild(veil);

    content_ = yard::Node::create();
    content_->setPosition(win.width / 2, win.height / 2);
    if (isIphone5) content_->setScaleX(0.75f);  // the wide layout's squeeze, as every scene layer has
    addChild(content_);

    // A board of the level select's wood, as wide as the screen allows.
    const int cardW = int(std::min(760.0f, win.width - 48)), cardH = 470;
    yard::Sprite* card = yard::Sprite::createWithTexture(
        roundedBox(cardW, cardH, 44, 12, {255, 236, 200}, {240, 194, 135}, {128, 78, 36}, "leave-card"));
    content_->addChild(card);

    yard::Label* words = yard::Label::createWithTTF(question_, kFont, 60);
    words->setColor({92, 52, 20});
    fitLabel(words, float(cardW - 80));
    words->setPosition(0, 95);
    content_->addChild(words);

    const float apart = std::min(170.0f, cardW / 2.0f - 150);
    no_ = button("No", {244, 112, 92}, {198, 58, 42}, -apart, -105);
    yes_ = button("Yes", {124, 200, 80}, {62, 142, 40}, apart, -105);

    auto touches = yard::TouchListener::create();
    touches->setSwallowTouches(true);  // nothing below sees a touch while the question shows
    touches->onTouchBegan = [this](yard::Touch* t) {
        pressed_ = answered_ ? nullptr : buttonAt(t->getLocation());
        if (pressed_) pressed_->setScale(0.94f);
        return true;
    };
    touches->onTouchMoved = [this](yard::Touch* t) {
        if (pressed_) pressed_->setScale(buttonAt(t->getLocation()) == pressed_ ? 0.94f : 1.0f);
    };
    touches->onTouchEnded = [this](yard::Touch* t) {
        yard::Sprite* was = pressed_;
        pressed_ = nullptr;
        if (!was) return;
        was->setScale(1.0f);
        if (buttonAt(t->getLocation()) == was) answer(was == yes_);
    };
    touches->onTouchCancelled = [this](yard::Touch*) {
        if (pressed_) pressed_->setScale(1.0f);
        pressed_ = nullptr;
    };
    yard::Director::shared().events().addListener(touches, this);

    // On release, and only of a key pressed while the question shows: the Back key
    // that brought it up may still be held.
    auto keys = yard::KeyListener::create();
    keys->onKeyReleased = [this](int key) {
        if (!armed_) return;
        if (key == yard::kKeyEnter) answer(true);
        else if (key == yard::kKeyBack) answer(false);
    };
    keys->onKeyPressed = [this](int key) {
        if (key == yard::kKeyBack || key == yard::kKeyEnter) armed_ = true;
    };
    yard::Director::shared().events().addListener(keys, this);
    return true;
}

yard::Sprite* LeaveQuestion::button(const char* text, yard::Color3B top, yard::Color3B bottom, float x, float y) {
    yard::Sprite* b = yard::Sprite::createWithTexture(roundedBox(270, 150, 46, 8, top, bottom, {255, 255, 255}, text));
    b->setPosition(x, y);
    yard::Label* label = yard::Label::createWithTTF(text, kFont, 78);
    label->setPosition(135, 78);
    b->addChild(label);
    content_->addChild(b);
    return b;
}

yard::Rect LeaveQuestion::worldBox(const yard::Sprite* s) const {
    const yard::Size size = s->getContentSize();
    const yard::Affine toWorld = s->nodeToWorldTransform();
    return toWorld.applyToRect(yard::Rect(0, 0, size.width, size.height));
}

yard::Rect LeaveQuestion::yesBox() const { return worldBox(yes_); }
yard::Rect LeaveQuestion::noBox() const { return worldBox(no_); }

yard::Sprite* LeaveQuestion::buttonAt(yard::Vec2 world) const {
    if (worldBox(yes_).containsPoint(world)) return yes_;
    if (worldBox(no_).containsPoint(world)) return no_;
    return nullptr;
}

void LeaveQuestion::answer(bool yes) {
    if (answered_) return;
    answered_ = true;
    Answer answer = std::move(answer_);
    yard::logInfo("leave question: %s", yes ? "yes" : "no");
    yard::Ref<LeaveQuestion> keep(this);  // the callback may look at us after we leave the scene
    if (getParent()) removeFromParent();
    if (answer) answer(yes);
}

void LeaveQuestion::onExit() {
    // The scene went (or we were taken off) before an answer: that is a no.
    if (!answered_) {
        answered_ = true;
        Answer answer = std::move(answer_);
        yard::Layer::onExit();
        if (answer) answer(false);
        return;
    }
    yard::Layer::onExit();
}
