/*
 * Runs three cleaning phases over a stack of hoof pictures: the current phase's dirt is drawn into
 * one surface, and the tool in hand erases it there. Each move with a tool shifts it, may wipe
 * along the finger's path, and then counts the hidden probe spots that meet the eraser; 45 of the
 * 50 finish the phase. The change of phase waits until the finger lifts, when TakePhoto loads the
 * next dirt and the next tool slides in. Tool and phase numbers run together from 1 to 3. The
 * eraser's position ties wiping, sound and counting together.
 */
#include "scenes/Horse_Zoom.h"

#include "Globals.h"
#include "SceneRegistry.h"
#include "action/Action.h"
#include "event/Events.h"
#include "particle/ParticleSystem.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scene/StrokeStamp.h"

using namespace yard;

FARM_REGISTER_SCENE(Horse_Zoom);

namespace {
// Where the wipe is counted: 25 spots over each hoof, a phase ends at 45 of them.
const Vec2 kProbes[51] = {
    {},
    // left hoof
    {179.05f, 298.64f},
    {254.8f, 298.64f},
    {330.55f, 298.64f},
    {406.3f, 298.64f},
    {159.58f, 253.71f},
    {244.7f, 253.71f},
    {329.8f, 253.71f},
    {414.9f, 253.71f},
    {500.02f, 253.71f},
    {179.05f, 208.79f},
    {254.8f, 208.79f},
    {330.55f, 208.79f},
    {406.3f, 208.79f},
    {482.05f, 208.79f},
    {159.58f, 163.86f},
    {244.7f, 163.86f},
    {329.8f, 163.86f},
    {414.9f, 163.86f},
    {500.02f, 163.86f},
    {179.05f, 118.94f},
    {254.8f, 118.94f},
    {330.55f, 118.94f},
    {406.3f, 118.94f},
    {482.05f, 118.94f},
    {482.05f, 296.64f},
    // right hoof
    {561.92f, 351.05f},
    {644.6f, 351.05f},
    {727.3f, 351.05f},
    {810.0f, 351.05f},
    {892.87f, 351.05f},
    {556.43f, 308.87f},
    {640.5f, 308.87f},
    {724.6f, 308.87f},
    {808.7f, 308.87f},
    {892.87f, 308.87f},
    {561.92f, 266.69f},
    {727.3f, 266.69f},
    {810.0f, 266.69f},
    {892.87f, 266.69f},
    {556.43f, 224.51f},
    {640.5f, 224.51f},
    {724.6f, 224.51f},
    {808.7f, 224.51f},
    {892.87f, 224.51f},
    {561.92f, 182.33f},
    {644.6f, 182.33f},
    {727.3f, 182.33f},
    {810.0f, 182.33f},
    {892.87f, 182.33f},
    {642.79f, 243.73f},
};
}  // namespace

bool Horse_Zoom::init() {
    if (!ActivityFrame::init()) return false;
    const float right = float(iphonPos);
    addSettingPanel();
    wipeCounter_ = 0;
    background_ = addWindowSprite("phase2zoombackground.png", {W / 2, H / 2});

    const Vec2 left{327.31f, 277.2f}, rightHoof{715.17f, 342.59f}, fileLeft{324.81f, 279.2f};
    // Each hoof from the shine up to the mud; the right one is the left one mirrored.
    auto pair = [&](Sprite** out, const char* file, Vec2 l, bool shown) {
        out[0] = addWindowSprite(file, l);
        out[1] = addWindowSprite(file, rightHoof);
        out[1]->setFlippedX(true);
        out[0]->setVisible(shown);
        out[1]->setVisible(shown);
    };
    pair(shine_, "phase2nailshining.png", left, true);
    pair(oilDirt_, "phase2nailoildirt.png", left, true);
    pair(fileDirt_, "phase2nailnailfiledirt.png", fileLeft, true);
    pair(brushDirt_, "phase2nailbrushdirt.png", left, true);
    // The copies stay hidden and serve as the source for TakePhoto. The first index is the phase
    // number, so slot 0 stays empty.
    pair(copies_[1], "phase2nailbrushdirt.png", fileLeft, false);
    pair(copies_[2], "phase2nailnailfiledirt.png", fileLeft, false);
    pair(copies_[3], "phase2nailoildirt.png", fileLeft, false);

    // Depth 2 puts the legs over the drawing surface, which is added at depth 1, so the dirt in it
    // never covers them.
    legs_[0] = addWindowSprite("phase2horseleg2.png", {321.31f, 701.48f}, 2);
    legs_[1] = addWindowSprite("phase2horseleg2.png", {720.66f, 767.37f}, 2);
    legs_[1]->setFlippedX(true);

    // The probes are not shown; only their boxes and tags are used. Index 0 is skipped here as in
    // kProbes.
    for (int i = 1; i <= 50; ++i) {
        probes_[i] = addSprite("Brush_1.png", kProbes[i], -1);
        setWindowScaled(probes_[i], 0.7f);
        probes_[i]->setVisible(false);
    }

    surface_ = RenderTexture::create(int(W), int(H));
    if (surface_) {
        surface_->setPosition(W / 2, H / 2);
        addChild(surface_, 1);
    }
    // TakePhoto, called near the end of init, reads phase_ and touches all 50 probes without a
    // null test, so both must be ready by then.
    phase_ = 1;

    // Only the brush starts at the working place. File and oil wait 400 units further right until
    // onTouchEnded slides them in.
    Sprite* brush = addSprite("horsebrush.png", {960.86f + right, 400}, 5);
    brush->setAnchorPoint({0.85f, 0.5f});
    Sprite* file = addSprite("phase2toolnailfile.png", {1360.86f + right, 450}, 5);
    file->setAnchorPoint({0.65f, 0.3f});
    Sprite* oil = addSprite("phase2tooloil.png", {1360.86f + right, 450}, 5);
    for (Sprite* t : {brush, file, oil}) tools_.add(t);
    eraser_ = addSprite("Brush_1.png", {}, 5);
    eraser_->setVisible(false);

    stageTool_ = kBrush;
    addHand({958.73f, 714.46f}, 5);
    setWindowScaled(hand_);
    ZoomTool();
    TakePhoto();
    addListenersAndLayout();
    return true;
}

void Horse_Zoom::ZoomTool() { tools_.pulse(stageTool_); }

// Starts a phase: unmarks the probes, draws the phase's two copies into the surface and hides the
// live dirt, so that wiping uncovers what lies below. The surface is not cleared here; it counts
// on countProbes having emptied it when the phase before ended.
void Horse_Zoom::TakePhoto() {
    for (int i = 1; i <= 50; ++i) probes_[i]->setTag(0);
    wipeCounter_ = 0;
    if (phase_ < 1 || phase_ > 3) return;
    Sprite** copy = copies_[phase_];
    if (surface_) {
        // A copy is visible just for this drawing. Left visible, it would keep showing its dirt on
        // the screen after the surface had been wiped.
        copy[0]->setVisible(true);
        copy[1]->setVisible(true);
        surface_->begin();
        surface_->visitNode(copy[0]);
        surface_->visitNode(copy[1]);
        surface_->end();
        copy[0]->setVisible(false);
        copy[1]->setVisible(false);
    }
    auto hide = [](Sprite** pair) {
        pair[0]->setVisible(false);
        pair[1]->setVisible(false);
    };
    // The mud pictures are hidden but must stay: onTouchMoved and workSound still test their
    // boxes, and countProbes places its particles at them.
    if (phase_ == 1) hide(brushDirt_);
    if (phase_ == 2) {
        hide(fileDirt_);
        hide(oilDirt_);
    }
    if (phase_ == 3) {
        hide(brushDirt_);
        hide(fileDirt_);
        hide(oilDirt_);
    }
}

void Horse_Zoom::Hand_Indicaion() {
    // State 2, set for the file, runs both strokes lower: the left one starts at y 170 instead of
    // 257.71.
    const bool upper = handState_ != 2;
    const Vec2 a1{211.99f, upper ? 257.71f : 170}, b1{459.59f, upper ? 261.2f : 190};
    const Vec2 a2{614.83f, upper ? 315.61f : 240}, b2{853.94f, upper ? 303.63f : 245};
    hand_->runAction(RepeatForever::create(Sequence::create(handStroke(a1, b1, 1, 0.2f), handStroke(a2, b2, 1, 0.2f))));
    hand_->runAction(RepeatForever::create(Sequence::create(RotateTo::create(0, 0), RotateTo::create(1, 30),
                                                            DelayTime::create(0.2f), RotateTo::create(0, 0),
                                                            RotateTo::create(1, 30), DelayTime::create(0.2f))));
}

void Horse_Zoom::Back() { Director::shared().popScene(); }

// ---- touches

bool Horse_Zoom::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    const float right = float(iphonPos);
    const int n = tools_.toolAt(touchPoint_, true);
    if (n == kNone) return true;
    Sprite* t = tools_.tool(n);
    ToolRack::take(t);
    eraser_->setPosition(touchPoint_);
    if (n == kFile) t->setRotation(-30);
    if (n == kOil) t->setTexture("phase2tooloiluse.png");
    playEffect("tap.mp3");
    // The home is computed, not read from the tool, so it must match where init puts the brush and
    // where onTouchEnded slides the others: x 960.86 + right, with y 400 for the brush and 450 for
    // the rest.
    toolHome_ = {960.86f + right, n == kBrush ? 400.0f : 450.0f};
    handState_ = n == kFile ? 2 : 1;
    Hand_Indicaion();
    activeTool_ = n;
    return true;
}

void Horse_Zoom::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    Sprite* t = tools_.tool(activeTool_);
    if (!t) return;
    switch (activeTool_) {
    case kBrush: {
        t->setPosition(touchPoint_);
        const Rect box = t->getBoundingBox();
        // The brush wipes only while its own box meets one of the mud boxes; file and oil wipe on
        // every move.
        if (box.intersectsRect(brushDirt_[0]->getBoundingBox()) || box.intersectsRect(brushDirt_[1]->getBoundingBox()))
            stroke(touch, {0, 0});
        workSound("tomato.mp3");
        break;
    }
    case kFile:
        // For file and oil the sound is chosen before the stroke, so it goes by where the eraser
        // stood after the previous move.
        workSound("sc3_vata_stick.mp3");
        t->setPosition(touchPoint_);
        stroke(touch, {-45, -50});
        break;
    case kOil:
        workSound("applying_mask.mp3");
        t->setPosition(touchPoint_);
        stroke(touch, {-70, -60});
        break;
    default: break;
    }
    countProbes();
}

void Horse_Zoom::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    Sprite* t = tools_.tool(activeTool_);
    if (!t) return;
    const float right = float(iphonPos);
    const int n = activeTool_;
    if (n == kBrush) eraser_->setPosition(-500, -500);
    loopSound_.stop();
    stopHand();
    if (n == kFile) t->setRotation(0);
    if (n == kOil) t->setTexture("phase2tooloil.png");
    const float back = ToolRack::sendHome(t, toolHome_);
    activeTool_ = kNone;
    // A tool released before countProbes marked it finished just goes home; the probes and the
    // counter keep their state, so the work goes on with the next touch.
    if (!ToolRack::isFinished(t)) return;

    // The finished tool leaves, and only now the next one comes.
    if (n == kOil) {
        ToolRack::slideTo(t, 1300.86f + right, back, 1, [this] { Back(); });
        return;
    }
    // The finished tool's number gives the next phase: after the brush (1) come phase 2 and tool
    // 2, the file. The oil has already returned above, so n + 1 stays within 3.
    phase_ = n + 1;
    TakePhoto();
    ToolRack::slideTo(t, 1300.86f + right, back, 1);
    ToolRack::slideTo(tools_.tool(n + 1), 960.86f + right, back, 1);
}

// ---- wiping

void Horse_Zoom::workSound(const std::string& file) {
    const Rect eraser = eraser_->getBoundingBox();
    const bool onHoof = eraser.intersectsRect(brushDirt_[0]->getBoundingBox()) ||
                        eraser.intersectsRect(brushDirt_[1]->getBoundingBox());
    if (onHoof) stopHand();
    loopSound_.keepWhile(onHoof, file);
}

// Erases along the line between the last two touch points, so a fast finger leaves no gaps, and
// moves the eraser to the spot stampStroke returns, which countProbes tests next.
void Horse_Zoom::stroke(Touch* touch, Vec2 offset) {
    if (!surface_) return;
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    Sprite* stamp = Sprite::create("Brush_1.png");
    const Vec2 ws = windowScale();
    // One factor for both axes keeps the stamp's proportions: window scales of 1.0 and 0.8 give
    // 0.9.
    stamp->setScale((ws.x + ws.y) / 2);
    stamp->setBlendFunc(BlendFunc::erase());
    eraser_->setPosition(stampStroke(*surface_, *stamp, current, previous, offset));
}

void Horse_Zoom::countProbes() {
    const Rect eraser = eraser_->getBoundingBox();
    // One move marks at most one new probe, the lowest-numbered one under the eraser, so a phase
    // takes at least 45 moves.
    for (int i = 1; i <= 50; ++i) {
        if (probes_[i]->getTag() == 1 || !probes_[i]->getBoundingBox().intersectsRect(eraser)) continue;
        probes_[i]->setTag(1);
        ++wipeCounter_;
        break;
    }
    // The upper bound makes the finish run once: the counter jumps to 51 below, and later moves of
    // the same drag return here until TakePhoto sets it back to 0.
    if (wipeCounter_ < 45 || wipeCounter_ > 50) return;
    // Clean: the surface is emptied at once, even where it was not wiped.
    wipeCounter_ = 51;
    if (surface_) surface_->clear(Color4B(0, 0, 0, 0));
    ToolRack::markFinished(tools_.tool(activeTool_));
    for (Sprite* hoof : brushDirt_) {
        ParticleSystem* clean = ParticleSystem::create("Clean.plist");
        clean->setPosition(hoof->getPosition());
        addChild(clean, 5);
    }
    loopSound_.stop();
    playEffect("object_tap_sparkle.mp3");
}
