#include "schedule/Scheduler.h"

#include <algorithm>

#include "scene/Node.h"

namespace yard {

namespace {
// Frame times are sums of 1/60: allow for the rounding of those sums.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Scheduler::schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                         float delay) {
    if (!target || !cb) return;
    for (Timer& t : timers_) {
        if (!t.dead && t.target == target && t.key == key) {
            // A repeating timer asked for again keeps running with the new interval.
            t.interval = std::max(0.0f, interval);
            t.cb = std::move(cb);
            return;
        }
    }
    timers_.push_back(Timer{target, key, std::move(cb), std::max(0.0, double(interval)), std::max(0.0, double(delay)),
                            0.0, repeat, 0, !ticked_, false, delay <= 0});
}

void Scheduler::scheduleOnce(Node* target, const std::string& key, Callback cb, float delay) {
    if (!target || !cb) return;
    // A pending once-call of the same key keeps its earlier due time.
    for (const Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return;
    timers_.push_back(
        Timer{target, key, std::move(cb), std::max(0.0, double(delay)), 0.0, 0.0, 0, 0, !ticked_, false, true});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (Timer& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    sweep();
}

void Scheduler::unscheduleAll(Node* target) {
    for (Timer& t : timers_)
        if (t.target == target) t.dead = true;
    sweep();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (const Timer& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (target && std::find(updates_.begin(), updates_.end(), target) == updates_.end()) updates_.push_back(target);
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto it = std::find(updates_.begin(), updates_.end(), target);
    if (it == updates_.end()) return;
    if (depth_ > 0) *it = nullptr;  // swept after the loop
    else updates_.erase(it);
}

void Scheduler::tickTimers(float dt) {
    ++depth_;
    ticked_ = true;
    // Timers added by callbacks during this loop are not visited until the next frame.
    size_t count = timers_.size();
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        if (timers_[i].dead) continue;
        if (timers_[i].fresh) {
            timers_[i].fresh = false;
            continue;
        }
        if (timers_[i].target->isPaused()) continue;
        timers_[i].elapsed += dt;
        // Fire as often as the elapsed time allows (an interval shorter than a frame
        // fires once per frame).
        Timer* t = &timers_[i];
        double due = t->started ? t->interval : t->delay;
        if (t->elapsed + kTimeEpsilon < due) continue;
        float passed = float(t->elapsed);
        t->elapsed = due > 0 ? std::max(0.0, t->elapsed - due) : 0.0;
        if (!t->started) t->started = true;
        bool last = t->repeat != kRepeatForever && t->fired >= t->repeat;
        ++t->fired;
        if (last) t->dead = true;
        Callback cb = t->cb;  // the callback may unschedule (and so destroy) its timer
        cb(passed);
    }
    --depth_;
    sweep();
}

void Scheduler::tickUpdates(float dt) {
    ++depth_;
    size_t count = updates_.size();
    for (size_t i = 0; i < count && i < updates_.size(); ++i) {
        Node* n = updates_[i];
        if (n && !n->isPaused()) n->update(dt);
    }
    --depth_;
    sweep();
}

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

void Scheduler::sweep() {
    if (depth_ > 0) return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
    updates_.erase(std::remove(updates_.begin(), updates_.end(), nullptr), updates_.end());
}

}  // namespace yard
