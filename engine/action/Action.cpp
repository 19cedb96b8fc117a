/*
 * Advances actions over time and writes the result into a target node. A step adds the frame's
 * time to the clock; ActionInterval turns the clock into progress from 0 to 1 and hands it to
 * update, where moves, fades and the like set the node's value. Sequences and repeats override
 * step to pass time to a child and carry over its overrun, while spawns and easings work from
 * progress. An action is started with a target, stepped until done, then stopped. target_ doubles
 * as the running flag, and composites check it again after stepping a child, since a callback may
 * have stopped them.
 */
#include "action/Action.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace yard {

namespace {

// Frame times are sums of float dts, which fall just short at some rates (1/50 s):
// an action counts as finished within a microsecond per second of its duration.
double timeSlack(double duration) { return 1e-6 * std::max(1.0, duration); }

// Pushes a composite that is told "progress 1" past any rounding left in its children.
constexpr double kFinishPush = 1e-4;

double elapsedOf(const Action* a) {
    auto* i = dynamic_cast<const ActionInterval*>(a);
    return i ? i->getElapsed() : 0.0;
}

// Time a finished child ran past its end, handed to whatever comes next.
double leftoverOf(const Action* a) { return std::max(0.0, elapsedOf(a) - double(a->getDuration())); }

bool running(const Action* a) { return a->getTarget() != nullptr; }

// At progress 1 a "To" action puts the exact value: start + (end - start) can miss it
// by a rounding step. A value that others moved meanwhile (moves add up) is left be.
float landed(float got, float end) {
    return std::fabs(got - end) <= 1e-5f * std::max(1.0f, std::fabs(end)) ? end : got;
}

std::vector<Action*> retainAll(std::vector<Action*> actions) {
    // Nulls go first, because the loops over the children don't test for them. The references
    // taken here are given back by releaseAll in the destructors.
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    for (Action* a : actions) a->retain();
    return actions;
}

void releaseAll(std::vector<Action*>& actions) {
    for (Action* a : actions) a->release();
    actions.clear();
}

}  // namespace

// ---- interval actions

bool ActionInterval::initWithDuration(float d) {
    // A NaN, infinite or negative duration becomes 0, which makes the action finish on its first
    // step.
    duration_ = std::isfinite(d) ? std::max(0.0f, d) : 0.0f;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

// Resets the clock, so the same object can run again; Repeat and RepeatForever count on that.
// Overrides call this before they read the node.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    // The first step starts the clock: the manager hands it 0, a sequence hands the
    // time the previous action ran over.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = std::max(0.0f, dt);
    } else {
        elapsed_ += dt;
    }
    // Starts from 1 so that a zero duration is never divided by. The limit is the same as in
    // isDone, so the step that ends the action passes exactly 1: with a duration of 2 that happens
    // from 1.999998 on.
    float t = 1;
    if (elapsed_ < duration_ - timeSlack(duration_)) t = std::clamp(float(elapsed_ / duration_), 0.0f, 1.0f);
    update(t);
}

// firstTick_ keeps a zero-length action from counting as done before its update has run once.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ >= duration_ - timeSlack(duration_); }

void ActionInstant::update(float) {
    // Set before execute, which may end in this object being freed.
    done_ = true;
    execute();
}

// ---- moves and jumps; both add to moves made by others meanwhile

bool MoveBy::init(float d, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(d);
}

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last update shifts the start by the same amount. With a
    // delta of 100 from 0, the node is at 50 halfway; pushed to 60 by another action, it gets
    // start 10 and at 0.6 goes to 10 + 60 = 70.
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

bool MoveTo::init(float d, Vec2 to) {
    end_ = to;
    return MoveBy::init(d, {});
}

void MoveTo::startWithTarget(Node* t) {
    MoveBy::startWithTarget(t);
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    MoveBy::update(t);
    if (target_ && t == 1) {
        previous_ = {landed(previous_.x, end_.x), landed(previous_.y, end_.y)};
        target_->setPosition(previous_);
    }
}

bool JumpBy::init(float d, Vec2 delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = std::max(0, jumps);
    return initWithDuration(d);
}

void JumpBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = previous_ = t->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // One parabola per jump, back on the line from start to end between jumps.
    float frac = std::fmod(t * float(jumps_), 1.0f);
    // 4 * frac * (1 - frac) peaks at 1 for frac 0.5. Two jumps of height 40 give 40 at t = 0.25
    // and 30 at t = 0.125, before the share of delta_.y is added.
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + Vec2(delta_.x * t, y);
    target_->setPosition(p);
    previous_ = p;
}

bool JumpTo::init(float d, Vec2 to, float height, int jumps) {
    end_ = to;
    return JumpBy::init(d, {}, height, jumps);
}

void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    JumpBy::update(t);
    if (target_ && t == 1) {
        previous_ = {landed(previous_.x, end_.x), landed(previous_.y, end_.y)};
        target_->setPosition(previous_);
    }
}

// ---- scale, rotation, opacity, progress

bool ScaleTo::init(float d, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(d);
}

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

// Computed from the start value, so unlike a move this overwrites scale changes others make
// meanwhile.
void ScaleTo::update(float t) {
    if (!target_) return;
    float x = startX_ + deltaX_ * t, y = startY_ + deltaY_ * t;
    // A scale-by keeps its factors in endX_/endY_: only a scale-to has an end to land on.
    if (t == 1 && !dynamic_cast<ScaleBy*>(this)) {
        x = landed(x, endX_);
        y = landed(y, endY_);
    }
    target_->setScale(x, y);
}

void ScaleBy::startWithTarget(Node* t) {
    // The deltas set by this call treat the factors as end values and are replaced below: from
    // scale 2 with factor 3 the delta is 2 * 3 - 2 = 4, ending at 6.
    ScaleTo::startWithTarget(t);
    // endX_/endY_ hold the factors here.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

bool RotateTo::init(float d, float deg) {
    end_ = deg;
    return initWithDuration(d);
}

void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // The shorter way round, ending on the angle asked for; the start is the current
    // angle moved by whole turns, which looks the same.
    delta_ = float(std::remainder(double(end_) - double(t->getRotation()), 360.0));
    // From 350 to 10 the delta is 20, not -340, so the rotation runs from -10 to 10.
    start_ = end_ - delta_;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(t == 1 ? end_ : start_ + delta_ * t);
}

bool RotateBy::init(float d, float deg) {
    delta_ = deg;
    return initWithDuration(d);
}

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

bool FadeTo::init(float d, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(d);
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    from_ = t->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = float(from_) + (float(to_) - float(from_)) * t;
    // Easings such as BackOut pass t above 1. Fading from 0 to 255 at t = 1.05 gives about 268,
    // which without the clamp would wrap to 12 as a byte.
    target_->setOpacity(uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

bool ProgressTo::init(float d, float percent) {
    to_ = percent;
    return initWithDuration(d);
}

void ProgressTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    auto* p = dynamic_cast<ProgressTarget*>(t);
    from_ = p ? p->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTarget*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

// ---- instants

void Show::execute() {
    if (target_) target_->setVisible(true);
}

void Hide::execute() {
    if (target_) target_->setVisible(false);
}

void FlipX::execute() {
    if (!target_) return;
    // For other nodes the sign of the x scale does the mirroring; fabs drops the old sign first,
    // so flipping twice the same way changes nothing.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedX(flip_);
    else target_->setScaleX(std::fabs(target_->getScaleX()) * (flip_ ? -1.0f : 1.0f));
}

void CallFunc::execute() {
    if (!fn_) return;
    // The callback may stop or free whatever holds this action.
    Ref<CallFunc> keep(this);
    fn_();
}

void RemoveSelf::execute() {
    if (target_) target_->removeFromParent();
}

// ---- sequence

bool Sequence::init(std::vector<Action*> actions) {
    actions_ = retainAll(std::move(actions));
    double total = 0;
    for (Action* a : actions_) total += a->getDuration();
    return initWithDuration(float(total));
}

Sequence::~Sequence() { releaseAll(actions_); }

// Children aren't started here: a child starts in step when its turn comes, so it reads the
// position or scale the one before left behind.
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    currentStarted_ = false;
    done_ = actions_.empty();
}

void Sequence::step(float dt) {
    if (done_ || !target_) return;
    Ref<Sequence> keep(this);  // a child's callback may drop the last other reference
    Node* target = target_;
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = std::max(0.0f, dt);
    } else {
        elapsed_ += dt;
    }
    double give = std::max(0.0f, dt);
    // One step can finish several children. With children of 0.1 and 0.2 s and 0.15 given on the
    // first step, the first ends 0.05 over, and the second starts and takes those 0.05 at once.
    while (current_ < actions_.size()) {
        const size_t index = current_;
        Action* a = actions_[index];
        if (!currentStarted_) {
            currentStarted_ = true;
            a->startWithTarget(target);
        }
        a->step(float(give));
        // Stopped (or started over) from inside the child: this step is over.
        if (!target_ || current_ != index || !currentStarted_) return;
        if (!a->isDone()) break;
        give = leftoverOf(a);
        a->stop();
        currentStarted_ = false;
        current_ = index + 1;
    }
    if (current_ >= actions_.size()) done_ = true;
}

bool Sequence::isDone() const { return done_; }

void Sequence::update(float t) {
    // Driven by progress (inside an easing): turn it into time.
    double goal = double(t) * duration_;
    // The first call steps even with 0, so that the first child gets started. After that time only
    // moves forward: an easing that dips back below the elapsed time causes no step.
    if (firstTick_) step(float(std::max(0.0, goal)));
    else if (goal > elapsed_) step(float(goal - elapsed_));
    if (t >= 1 && !done_ && target_) step(float(kFinishPush));
}

void Sequence::stop() {
    // Only the child in progress needs stopping: earlier ones were stopped as they ended and later
    // ones haven't been started.
    if (currentStarted_ && current_ < actions_.size() && running(actions_[current_])) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// ---- spawn

bool Spawn::init(const std::vector<Action*>& actions) {
    std::vector<Action*> timed;
    for (Action* a : actions) {
        if (!a) continue;
        // This filter is what makes the static_cast in update valid.
        if (dynamic_cast<ActionInterval*>(a)) timed.push_back(a);
        else logWarning("a spawn only runs interval actions; one was left out");
    }
    actions_ = retainAll(std::move(timed));
    float longest = 0;
    for (Action* a : actions_) longest = std::max(longest, a->getDuration());
    return initWithDuration(longest);
}

Spawn::~Spawn() { releaseAll(actions_); }

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    for (Action* a : actions_) a->startWithTarget(t);
}

void Spawn::update(float t) {
    if (!target_) return;
    Ref<Spawn> keep(this);
    double now = double(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        Action* a = actions_[i];
        if (!running(a)) continue;  // finished earlier
        auto* child = static_cast<ActionInterval*>(a);
        // A child gets the time it lacks up to now, not a progress of its own. In a spawn of 2 s,
        // t = 0.5 means 1 s: a child of 1 s ends there and the longer one goes on. A t that runs
        // back gives 0.
        double give = std::max(0.0, now - child->getElapsed());
        if (t >= 1) give += kFinishPush;
        child->step(float(give));
        if (!target_) return;
        if (child->isDone() && running(child)) child->stop();
    }
}

void Spawn::stop() {
    for (Action* a : actions_)
        if (running(a)) a->stop();
    ActionInterval::stop();
}

// ---- repeat

bool Repeat::init(Action* inner, unsigned times) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    times_ = times;
    return initWithDuration(float(double(inner->getDuration()) * times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    count_ = 0;
    done_ = times_ == 0;
    if (!done_) inner_->startWithTarget(t);
}

void Repeat::step(float dt) {
    if (done_ || !target_) return;
    Ref<Repeat> keep(this);
    Node* target = target_;
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = std::max(0.0f, dt);
    } else {
        elapsed_ += dt;
    }
    double give = std::max(0.0f, dt);
    for (;;) {
        const unsigned round = count_;
        inner_->step(float(give));
        if (!target_ || count_ != round || done_) return;
        if (!inner_->isDone()) break;
        // With an inner action of 0.5 s, three rounds and 1.2 s given, 0.7 is left after the first
        // round and 0.2 after the second, which the third one uses.
        give = leftoverOf(inner_);
        inner_->stop();
        if (++count_ >= times_) {
            done_ = true;
            break;
        }
        // Starting again reads the node's current state, so a repeated MoveBy goes on from where
        // the last round ended.
        inner_->startWithTarget(target);
    }
}

bool Repeat::isDone() const { return done_; }

void Repeat::update(float t) {
    double goal = double(t) * duration_;
    if (firstTick_) step(float(std::max(0.0, goal)));
    else if (goal > elapsed_) step(float(goal - elapsed_));
    if (t >= 1 && !done_ && target_) step(float(kFinishPush));
}

void Repeat::stop() {
    if (!done_ && running(inner_)) inner_->stop();
    ActionInterval::stop();
}

bool RepeatForever::init(Action* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    return initWithDuration(inner->getDuration());
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    Ref<RepeatForever> keep(this);
    Node* target = target_;
    firstTick_ = false;
    elapsed_ += std::max(0.0f, dt);
    double give = std::max(0.0f, dt);
    for (;;) {
        inner_->step(float(give));
        if (!target_) return;
        if (!inner_->isDone()) break;
        give = leftoverOf(inner_);
        inner_->stop();
        inner_->startWithTarget(target);
        // Something that takes no time runs once a frame, not endlessly.
        if (inner_->getDuration() <= 0) break;
    }
}

void RepeatForever::stop() {
    if (running(inner_)) inner_->stop();
    ActionInterval::stop();
}

// ---- easing

float easeValue(Ease kind, float t, float rate) {
    // The back curves leave the range 0 to 1 because of this: BackIn at t = 0.3 gives 0.09 *
    // (2.70158 * 0.3 - 1.70158), about -0.08. Whatever takes an eased value has to cope with that.
    constexpr float kOvershoot = 1.70158f;
    // Four parabolas that meet without a jump: the first reaches 1 at x = 1 / 2.75, since 2.75
    // squared is 7.5625; the next ones dip to 0.75, 0.9375 and 0.984375, and the last is back at 1
    // for x = 1.
    auto bounceOut = [](float x) {
        if (x < 1 / 2.75f) return 7.5625f * x * x;
        if (x < 2 / 2.75f) {
            x -= 1.5f / 2.75f;
            return 7.5625f * x * x + 0.75f;
        }
        if (x < 2.5f / 2.75f) {
            x -= 2.25f / 2.75f;
            return 7.5625f * x * x + 0.9375f;
        }
        x -= 2.625f / 2.75f;
        return 7.5625f * x * x + 0.984375f;
    };
    switch (kind) {
    case Ease::Linear: return t;
    case Ease::In: return std::pow(t, rate);
    case Ease::Out: return std::pow(t, 1 / rate);
    case Ease::InOut: {
        float x = t * 2;
        if (x < 1) return 0.5f * std::pow(x, rate);
        return 1 - 0.5f * std::pow(2 - x, rate);
    }
    case Ease::SineIn: return 1 - std::cos(t * kPi / 2);
    case Ease::SineOut: return std::sin(t * kPi / 2);
    case Ease::SineInOut: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::BackIn: return t * t * ((kOvershoot + 1) * t - kOvershoot);
    case Ease::BackOut: {
        float x = t - 1;
        return x * x * ((kOvershoot + 1) * x + kOvershoot) + 1;
    }
    case Ease::BackInOut: {
        const float o = kOvershoot * 1.525f;
        float x = t * 2;
        if (x < 1) return x * x * ((o + 1) * x - o) / 2;
        x -= 2;
        return x * x * ((o + 1) * x + o) / 2 + 1;
    }
    case Ease::BounceIn: return 1 - bounceOut(1 - t);
    case Ease::BounceOut: return bounceOut(t);
    case Ease::ElasticOut: {
        // Pinned because the formula slightly misses the end: at t = 1 it would give about 1.0005.
        if (t <= 0 || t >= 1) return t;
        constexpr float period = 0.3f;
        return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * 2 * kPi / period) + 1;
    }
    case Ease::ExponentialIn: return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::ExponentialOut: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

bool EaseAction::init(Action* inner, Ease kind, float rate) {
    inner_ = dynamic_cast<ActionInterval*>(inner);
    if (!inner_) return false;
    inner_->retain();
    kind_ = kind;
    rate_ = rate;
    return initWithDuration(inner_->getDuration());
}

EaseAction::~EaseAction() {
    if (inner_) inner_->release();
}

void EaseAction::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}

void EaseAction::update(float t) {
    if (!target_) return;
    Ref<EaseAction> keep(this);
    // Drives the inner action by progress and not by step; a Sequence or Repeat inside turns that
    // back into time in its own update.
    inner_->update(easeValue(kind_, t, rate_));
}

void EaseAction::stop() {
    // A simple inner action isn't stopped when its progress reaches 1, so it is still running here
    // and has to end together with the easing.
    if (running(inner_)) inner_->stop();
    ActionInterval::stop();
}

}  // namespace yard
