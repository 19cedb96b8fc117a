// Timers per target node: once after a delay, at an interval with a repeat count and
// a first delay, or every frame; plus the per-frame update of animated nodes.
// A timer counts from the frame it was added in: added before that frame's timers
// ran, it does not advance in it; added after, it advances from the next frame. Asking again
// for a once-call whose key is still pending keeps the earlier due time. Callbacks
// may schedule, cancel, destroy nodes or replace the scene.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace yard {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // interval 0 = every frame; repeat = calls after the first (0 = once).
    void schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat, float delay);
    void scheduleOnce(Node* target, const std::string& key, Callback cb, float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);

    // Runs due timers (one frame of dt); paused targets do not advance.
    void tickTimers(float dt);
    // Calls update(dt) of the animated nodes that are not paused.
    void tickUpdates(float dt);
    // Ends the frame: timers added from now on start with the next frame's tick.
    void endFrame() { ticked_ = false; }

    size_t timerCount() const;

private:
    struct Timer {
        Node* target;
        std::string key;
        Callback cb;
        double interval, delay, elapsed;
        unsigned repeat, fired;
        bool fresh;  // added this frame: does not advance until the next one
        bool dead;
        bool started;  // first delay done
    };
    std::vector<Timer> timers_;
    std::vector<Node*> updates_;
    int depth_ = 0;        // > 0 while iterating: removals are marked, swept after
    bool ticked_ = false;  // this frame's timers have run: new ones count from the next
    void sweep();
};

}  // namespace yard
