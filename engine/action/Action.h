// Timed actions that change a node over time, and the ways to combine them.
// Timing: an action of duration d started at game time t ends in the first frame at
// or after t + d (the frame it starts in does not advance it); instant actions in a
// sequence run in the frame their turn comes; leftover time carries into the next
// action of a sequence. Callbacks may stop their own node's actions or replace the
// scene safely.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "base/Math.h"
#include "base/Object.h"

namespace yard {

class Node;

class Action : public Object {
public:
    bool init() { return true; }
    // Called once when the action starts on its target.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by one frame's dt (the manager calls it).
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called once when the action leaves its target (finished or stopped).
    virtual void stop() { target_ = nullptr; }
    virtual float getDuration() const { return 0; }
    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return original_; }
    void setOriginalTarget(Node* n) { original_ = n; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    Node* original_ = nullptr;
    int tag_ = -1;
};

// ---- interval actions: progress 0 → 1 over a duration
class ActionInterval : public Action {
public:
    bool initWithDuration(float d);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }
    // Sets progress directly: 0 at the start, 1 at the end.
    virtual void update(float t) = 0;

protected:
    float duration_ = 0;
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// ---- instant actions: act once, in the frame they start
class ActionInstant : public ActionInterval {
public:
    bool init() { return initWithDuration(0); }
    void update(float t) override;
    virtual void execute() = 0;

private:
    bool done_ = false;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d) { return makeObject<DelayTime>(d); }
    bool init(float d) { return initWithDuration(d); }
    void update(float) override {}
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, Vec2 delta) { return makeObject<MoveBy>(d, delta); }
    bool init(float d, Vec2 delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, Vec2 to) { return makeObject<MoveTo>(d, to); }
    bool init(float d, Vec2 to);
    void startWithTarget(Node* t) override;
    void update(float t) override;  // lands exactly on the point

private:
    Vec2 end_;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, Vec2 delta, float height, int jumps) {
        return makeObject<JumpBy>(d, delta, height, jumps);
    }
    bool init(float d, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_, previous_;
    float height_ = 0;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, Vec2 to, float height, int jumps) {
        return makeObject<JumpTo>(d, to, height, jumps);
    }
    bool init(float d, Vec2 to, float height, int jumps);
    void startWithTarget(Node* t) override;
    void update(float t) override;  // lands exactly on the point

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return makeObject<ScaleTo>(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy) { return makeObject<ScaleTo>(d, sx, sy); }
    bool init(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return makeObject<ScaleBy>(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy) { return makeObject<ScaleBy>(d, sx, sy); }
    bool init(float d, float sx, float sy) { return ScaleTo::init(d, sx, sy); }
    void startWithTarget(Node* t) override;
};

class RotateTo : public ActionInterval {
public:
    // Turns the shorter way to the angle (degrees, clockwise positive).
    static RotateTo* create(float d, float deg) { return makeObject<RotateTo>(d, deg); }
    bool init(float d, float deg);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float deg) { return makeObject<RotateBy>(d, deg); }
    bool init(float d, float deg);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    float delta_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity) { return makeObject<FadeTo>(d, opacity); }
    bool init(float d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d) { return makeObject<FadeIn>(d); }
    bool init(float d) { return FadeTo::init(d, 255); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d) { return makeObject<FadeOut>(d); }
    bool init(float d) { return FadeTo::init(d, 0); }
};

// A node whose percentage can be driven (bar progress nodes).
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float p) = 0;
    virtual float getPercentage() const = 0;
};

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float d, float percent) { return makeObject<ProgressTo>(d, percent); }
    bool init(float d, float percent);
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    float to_ = 100, from_ = 0;
};

class Show : public ActionInstant {
public:
    static Show* create() { return makeObject<Show>(); }
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create() { return makeObject<Hide>(); }
    void execute() override;
};

// Mirrors a sprite horizontally (sets its flip flag); other nodes get a negated
// X scale sign matching the flag.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped) { return makeObject<FlipX>(flipped); }
    bool init(bool flipped) {
        flip_ = flipped;
        return ActionInstant::init();
    }
    void execute() override;

private:
    bool flip_ = false;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn) { return makeObject<CallFunc>(std::move(fn)); }
    bool init(std::function<void()> fn) {
        fn_ = std::move(fn);
        return ActionInstant::init();
    }
    void execute() override;

private:
    std::function<void()> fn_;
};

// Removes its target from its parent (freed at the end of the step).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create() { return makeObject<RemoveSelf>(); }
    void execute() override;
};

class Sequence : public ActionInterval {
public:
    static Sequence* create(std::vector<Action*> actions) { return makeObject<Sequence>(std::move(actions)); }
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<Action*>{actions...});
    }
    bool init(std::vector<Action*> actions);
    ~Sequence() override;
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<Action*> actions_;  // retained; each an ActionInterval
    size_t current_ = 0;
    bool currentStarted_ = false;
    bool done_ = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::vector<Action*> actions) { return makeObject<Spawn>(std::move(actions)); }
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<Action*>{actions...});
    }
    bool init(const std::vector<Action*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<Action*> actions_;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(Action* inner, unsigned times) { return makeObject<Repeat>(inner, times); }
    bool init(Action* inner, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;

private:
    Action* inner_ = nullptr;
    unsigned times_ = 1, count_ = 0;
    bool done_ = false;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(Action* inner) { return makeObject<RepeatForever>(inner); }
    bool init(Action* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void update(float) override {}
    void stop() override;

private:
    Action* inner_ = nullptr;
};

// ---- easing: wraps an interval action and reshapes its progress
enum class Ease {
    Linear,
    In,
    Out,
    InOut,  // power easings with a rate
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    ElasticOut,
    ExponentialIn,
    ExponentialOut,
};
float easeValue(Ease kind, float t, float rate = 2.0f);

class EaseAction : public ActionInterval {
public:
    static EaseAction* create(Action* inner, Ease kind, float rate = 2.0f) {
        return makeObject<EaseAction>(inner, kind, rate);
    }
    bool init(Action* inner, Ease kind, float rate);
    ~EaseAction() override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    ActionInterval* inner_ = nullptr;
    Ease kind_ = Ease::Linear;
    float rate_ = 2;
};
inline EaseAction* EaseBackOut(Action* a) { return EaseAction::create(a, Ease::BackOut); }

}  // namespace yard
