/*
 * Supplies the pieces that activity scenes share, for a subclass's init() to call in the order it
 * wants. init() here must run first, because the gate, the glitter and the celebration are placed
 * by the W and H it stores. Once the listeners are bound, touches reach virtual handlers that keep
 * the latest point in layer space, and isNextButtonHit() tests that stored point. Movement is
 * handed to the nodes as actions, so nothing here updates per frame. The next button, hand,
 * settings panel and left gate half stay null until added, and the methods that use them later
 * check for that.
 */
#include "kit/ActivityFrame.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "event/Events.h"
#include "kit/Marks.h"
#include "kit/Setting_panel.h"
#include "kit/SoundAction.h"
#include "particle/ParticleSystem.h"
#include "scene/Director.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "ui/ProgressBar.h"

using namespace yard;

bool ActivityFrame::init() {
    if (!Layer::init()) return false;
    const Size win = Director::shared().getWinSize();
    W = win.width;
    H = win.height;
    return true;
}

void ActivityFrame::onExit() {
    Layer::onExit();
    loopSound_.stop();
}

std::string ActivityFrame::className() const {
    // Activity classes live in the global namespace, so the demangled type name is
    // the game's own class name.
    const char* mangled = typeid(*this).name();
    // __cxa_demangle allocates its result with malloc, hence the std::free deleter. If demangling
    // fails, the raw type name is returned instead.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

Scene* ActivityFrame::wrapInScene(Node* layer) {
    // A layer whose set-up failed passes through as null, so the registry's callers see the
    // failure rather than an empty scene.
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// ---- helpers without state

std::string ActivityFrame::numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

Vec2 ActivityFrame::windowScale() {
    const Size win = Director::shared().getWinSize();
    // The two comparisons differ on purpose for a square window: 1024 × 1024 divides both sides by
    // 1024 and gives (1, 1). A 768 × 1024 portrait window gives 768/768 and 1024/1024, also (1,
    // 1).
    return {win.width / (win.width < win.height ? 768.0f : 1024.0f),
            win.height / (win.width <= win.height ? 1024.0f : 768.0f)};
}

void ActivityFrame::setWindowScaled(Node* node, float factor) {
    const Vec2 ws = windowScale();
    node->setScale(ws.x * factor, ws.y * factor);
}

unsigned ActivityFrame::playEffect(const std::string& file, bool loop) {
    return AudioEngine::shared().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

Action* ActivityFrame::pulseForever(float low, float high, float half) {
    // The low scale comes first, so a node starting at scale 0 grows to 0.8 and then to 1.0 with
    // the default values.
    return RepeatForever::create(Sequence::create(ScaleTo::create(half, low), ScaleTo::create(half, high)));
}

void ActivityFrame::queueIdle(SkeletonNode* character, int entries, int track, int ebEvery) {
    if (!character) return;
    character->clearTracks();
    // With entries 6 and ebEvery 3, entries 3 and 6 are "Idle_EB" and the other four "Idle". The
    // test for ebEvery > 0 comes first because a modulo by zero is undefined; zero or less gives
    // plain "Idle" throughout.
    appendIdle(character, entries, track,
               [ebEvery](int i) { return ebEvery > 0 && i % ebEvery == 0 ? "Idle_EB" : "Idle"; });
}

void ActivityFrame::appendIdle(SkeletonNode* character, int entries, int track,
                               const std::function<const char*(int)>& nameOf) {
    if (!character) return;
    for (int i = 1; i <= entries; ++i) character->addAnimation(track, nameOf(i), false, 0);
}

Action* ActivityFrame::handStroke(Vec2 from, Vec2 to, float moveSeconds, float waitSeconds) {
    // The zero-length jump precedes Show, so the hand is not seen at the end of its previous
    // stroke when this is repeated.
    return Sequence::create(JumpTo::create(0, from, 0, 1), Show::create(), MoveTo::create(moveSeconds, to),
                            DelayTime::create(waitSeconds), Hide::create());
}

ParticleSystem* ActivityFrame::addBurst(Node* parent, const std::string& plistFile, Vec2 at, int z) {
    ParticleSystem* burst = ParticleSystem::create(plistFile);
    burst->setPosition(at);
    parent->addChild(burst, z);
    const ParticleConfig& c = burst->config();
    // A negative duration marks an endless effect, which gets no removal. Otherwise the wait
    // covers the longest-lived particle emitted at the last moment: duration 1, lifespan 0.5 and
    // variance 0.2 remove the node after 1.7 s.
    if (c.duration >= 0)
        burst->runAction(
            Sequence::create(DelayTime::create(c.duration + c.lifespan + c.lifespanVariance), RemoveSelf::create()));
    return burst;
}

// ---- touch and keys

Vec2 ActivityFrame::updateTouchPoint(Touch* touch) {
    // Layer space is the space of the children's positions, so hit tests stay right when the layer
    // itself is scaled, as on the wide layout.
    touchPoint_ = convertToNodeSpace(touch->getLocation());
    return touchPoint_;
}

bool ActivityFrame::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    return true;
}

void ActivityFrame::onTouchMoved(Touch* touch) { updateTouchPoint(touch); }

void ActivityFrame::onTouchEnded(Touch* touch) { updateTouchPoint(touch); }

void ActivityFrame::onKeyReleased(int keyCode) {
    if (keyCode == kKeyBack) backToLevels();
}

void ActivityFrame::backToLevels() {
    playEffect("tap.mp3");
    // From a pushed close-up the scene waiting below goes too.
    Scene* levels = SceneRegistry::shared().createScene("LevelScreen");
    // The board is built before the scene stack is touched, so a failure leaves the player where
    // they were.
    if (!levels) {
        logWarning("Back key: scene class LevelScreen is not built; staying in %s", className().c_str());
        return;
    }
    Director::shared().popToSceneAndReplace(levels);
}

bool ActivityFrame::changeScene(const std::string& name) {
    Scene* next = SceneRegistry::shared().createScene(name);
    // Null also stands for a scene whose set-up failed; either way the running scene is left
    // alone.
    if (!next) {
        logWarning("scene class %s is not built; staying in %s", name.c_str(), className().c_str());
        return false;
    }
    Director::shared().replaceScene(next);
    return true;
}

// The lambdas call the virtual handlers through this, so a subclass only overrides onTouchBegan()
// and its companions and binds nothing itself.
void ActivityFrame::addListenersAndLayout() {
    // A cancelled touch (a call, the system taking over) ends like a lifted finger,
    // so a dragged item still goes home.
    touchListener_ = addScreenListeners(
        this, {[this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
               [this](Touch* t) { onTouchEnded(t); }, [this](Touch* t) { onTouchEnded(t); },
               [this](int code) { onKeyReleased(code); }});

    if (isIphone5) setScaleX(0.75f);
}

// ---- set-up pieces

void ActivityFrame::addSettingPanel() {
    settingPanel_ = Setting_panel::create();
    if (settingPanel_) addChild(settingPanel_, 90);
}

void ActivityFrame::addGate() {
    const Vec2 ws = windowScale();
    gateLeft_ = Sprite::create("Play_gate.png");
    const float w = gateLeft_->getContentSize().width;
    // The centres lie half a picture width either side of the middle, so the unscaled halves meet
    // there. For a picture 512 wide in a 1024 window they are at 256 and 768, and the slide by w
    // takes them to −256 and 1280.
    gateLeft_->setPosition(W / 2 - w / 2, H / 2);
    gateLeft_->setScale(ws.x, ws.y);
    addChild(gateLeft_, 90);

    gateRight_ = Sprite::create("Play_gate.png");
    gateRight_->setPosition(W / 2 + w / 2, H / 2);
    // The negative X scale mirrors the same picture to make the right half.
    gateRight_->setScale(-ws.x, ws.y);
    addChild(gateRight_, 90);

    // The sound runs as its own sequence beside the slide, so it plays during the movement instead
    // of before or after it.
    gateLeft_->runAction(Sequence::create(DelayTime::create(0.05f), SoundAction::create("door_open.mp3", 2)));
    gateLeft_->runAction(Sequence::create(DelayTime::create(0.05f), MoveBy::create(2, {-w, 0}), Hide::create()));
    // The right half hides too: on the wide layout its open position is still inside
    // the window and would cover the right edge, next button included.
    gateRight_->runAction(Sequence::create(DelayTime::create(0.05f), MoveBy::create(2, {w, 0}), Hide::create()));
}

// Counts every action on the left half, so any further action run on it would also keep this true.
bool ActivityFrame::isGateOpening() const { return gateLeft_ && gateLeft_->getNumberOfRunningActions() > 0; }

Sprite* ActivityFrame::addSkyBackdrop(const std::string& skyFile, Vec2 at, float a, float b) {
    Sprite* sky = addSky(skyFile, at);
    addGlitter(this);
    Sprite* cloudA = addCloud({1300, 690}, a);
    Sprite* cloudB = addCloud({-300, 720}, b);
    // The clouds cross in opposite directions, each turning near the other's starting side. Each
    // call draws two random numbers, so swapping these calls changes which cloud gets which
    // durations for a given seed.
    driftCloud(cloudA, -300, 16, 3);
    driftCloud(cloudB, 1300, 17, 3);
    return sky;
}

Sprite* ActivityFrame::addSky(const std::string& skyFile, Vec2 at) { return addWindowSprite(skyFile, at, 0); }

void ActivityFrame::addGlitter(Node* parent) {
    ParticleSystem* glitter = ParticleSystem::create("Glitter.plist");
    glitter->setPosition(W / 2, H / 2);
    setWindowScaled(glitter);
    parent->addChild(glitter, 0);
}

Sprite* ActivityFrame::addCloud(Vec2 start, float factor) {
    Sprite* cloud = addSprite("rbtbgcloud.png", start, 0);
    setWindowScaled(cloud, factor);
    return cloud;
}

void ActivityFrame::driftCloud(Sprite* cloud, float farX, unsigned baseSeconds, unsigned spread) {
    Random& random = Random::shared();
    // Separate statements fix the order of the two draws. With base 16 and spread 3, a draw of 7
    // gives 16 + 7 % 3 = 17 s. The spread must not be zero.
    const float there = float(baseSeconds + random.next() % spread);
    const float back = float(baseSeconds + random.next() % spread);
    const Vec2 start = cloud->getPosition();
    cloud->runAction(RepeatForever::create(Sequence::create(MoveTo::create(there, {farX, start.y}), FlipX::create(true),
                                                            MoveTo::create(back, start), FlipX::create(false))));
}

Sprite* ActivityFrame::addSpriteTo(Node* parent, const std::string& file, Vec2 at, int z) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

Sprite* ActivityFrame::addSprite(const std::string& file, Vec2 at, int z) { return addSpriteTo(this, file, at, z); }

TouchListener* ActivityFrame::addScreenListeners(Node* owner, ScreenHandlers h) {
    TouchListener* touches = TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = std::move(h.began);
    touches->onTouchMoved = std::move(h.moved);
    touches->onTouchEnded = std::move(h.ended);
    touches->onTouchCancelled = std::move(h.cancelled);
    Director::shared().events().addListener(touches, owner);
    KeyListener* keys = KeyListener::create();
    keys->onKeyReleased = std::move(h.keyReleased);
    Director::shared().events().addListener(keys, owner);
    return touches;
}

Sprite* ActivityFrame::addWindowSprite(const std::string& file, Vec2 at, int z) {
    Sprite* sprite = addSprite(file, at, z);
    setWindowScaled(sprite);
    return sprite;
}

// ---- next button

void ActivityFrame::addNextButton(int z) {
    // On the wide layout x is 960 + 167 = 1127.
    nextButton_ = addSprite("View_Next.png", {960.0f + float(iphonPos), 710}, z);
    nextButton_->setScale(0);
    nextButton_->setOpacity(255);
}

void ActivityFrame::offerNextButton(float delay) {
    if (!nextButton_) return;
    if (delay > 0) nextButton_->runAction(Sequence::create(DelayTime::create(delay), pulseForever()));
    else nextButton_->runAction(pulseForever());
}

bool ActivityFrame::isNextButtonHit() const {
    // Reads the stored touch point, so a handler must call updateTouchPoint() before asking.
    // Opacity doubles as the live flag: fading the button for any other reason also makes it stop
    // responding.
    return nextButton_ && nextButton_->getOpacity() == 255 && nextButton_->getBoundingBox().containsPoint(touchPoint_);
}

void ActivityFrame::pressNextButton(std::function<void()> followOn, NextPress how) {
    if (!nextButton_) return;
    // Must come before the tap sound, which would otherwise be cut off as well.
    AudioEngine::shared().stopAllEffects();
    if (!how.silent) playEffect("button_pressed.mp3");
    // Has to precede the new sequence, which it would stop too. A pulse left running keeps setting
    // the scale alongside the steps below.
    if (!how.keepPulse) nextButton_->stopAllActions();
    // The zero-length fade leads so that the button stops counting as live before the 0.4 s of
    // scaling, and a second tap in that time does not run followOn again. The follow-on is last,
    // so it starts only after the button has hidden.
    std::vector<Action*> steps{FadeTo::create(0, mark::kUsed), ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.0f),
                               Hide::create(), ScaleTo::create(0, 0)};
    if (followOn) steps.push_back(CallFunc::create(std::move(followOn)));
    nextButton_->runAction(Sequence::create(std::move(steps)));
}

// ---- progress bar

ProgressBar* ActivityFrame::addProgressBar(Vec2 at, int z, Sprite** frame, Sprite** cover) {
    Sprite* frameSprite = addSprite("Cow_progressbar1.png", at, z);
    if (frame) *frame = frameSprite;
    ProgressBar* bar = ProgressBar::create("Cow_progressbar2.png");
    // The midpoint pins the bottom edge, and the zero X rate keeps the full width while the height
    // follows the percentage.
    bar->setMidpoint({0.5f, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(0);
    bar->setPosition(at);
    addChild(bar, z);
    // All three parts share one z, so the order of adding decides the stacking: the cover must be
    // added last.
    Sprite* coverSprite = addSprite("Cow_progressbar3.png", at, z);
    if (cover) *cover = coverSprite;
    return bar;
}

// ---- hints

ParticleSystem* ActivityFrame::addRingHint(Vec2 at, float scale, int z) {
    ParticleSystem* ring = ParticleSystem::create("Ring_Hint.plist");
    ring->setPosition(at);
    ring->setScale(scale);
    ring->setVisible(false);
    addChild(ring, z);
    return ring;
}

void ActivityFrame::addHand(Vec2 at, int z) {
    hand_ = addSprite("hand.png", at, z);
    hand_->setVisible(false);
}

void ActivityFrame::runHandHint(float firstDelay, Vec2 from, Vec2 to, float moveSeconds, float waitSeconds) {
    if (!hand_) return;
    // The first delay sits outside the repeat and is waited once. With a delay of 3, a move of 1
    // and a wait of 0.5, the hand shows at 3 s, hides at 4.5 s and starts the next stroke straight
    // away.
    hand_->runAction(Sequence::create(DelayTime::create(firstDelay),
                                      RepeatForever::create(handStroke(from, to, moveSeconds, waitSeconds))));
}

void ActivityFrame::stopHand() {
    if (!hand_) return;
    hand_->stopAllActions();
    // Hiding is needed explicitly, because stopping may cut a stroke off between its Show and its
    // Hide.
    hand_->setVisible(false);
}

// ---- celebration

void ActivityFrame::FullScreen() {
    playEffect("2_menu_toggle_click.mp3");
    ParticleSystem* burst = ParticleSystem::create("FullScreen.plist");
    burst->setPosition(W / 2, H / 2);
    addChild(burst, 50);
    // A scene that never added the panel still gets the sound and the particles.
    if (settingPanel_) settingPanel_->OpenSettingPanel();
}
