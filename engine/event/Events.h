// Touch and key listeners and the dispatcher that feeds them. One-by-one touch
// listeners: began returns whether the touch is claimed; moved, ended and cancelled
// go only to the claiming listener; a swallowing listener hides a claimed touch from
// the listeners after it. Listeners are asked in scene-graph order (the node drawn
// on top first) and end with their node; a paused node's listeners get nothing.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "base/Math.h"
#include "base/Object.h"

namespace yard {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;  // view pixels, origin top-left (as the device reports)
    Vec2 start;     // where it began, view pixels
    Vec2 previous;  // at the event before this one (where it began, for the first), view pixels
    Vec2 getLocationInView() const { return location; }
    Vec2 getStartLocationInView() const { return start; }
    Vec2 getPreviousLocationInView() const { return previous; }
    Vec2 getLocation() const;          // design units, origin bottom-left (GL space)
    Vec2 getPreviousLocation() const;  // the same for `previous`
};

// Plain input data: the desktop player and the headless runner both make these.
struct InputEvent {
    enum Type { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased };
    Type type;
    int id = 0;  // touch id
    Vec2 view;   // view pixels, origin top-left
    int keyCode = 0;
};

constexpr int kKeyBack = 6;
constexpr int kKeyEnter = 13;  // Enter or Return

class TouchListener : public Object {
public:
    static TouchListener* create() { return makeObject<TouchListener>(); }
    bool init() { return true; }
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved, onTouchEnded, onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    bool swallow_ = false, enabled_ = true;
    Node* node_ = nullptr;
    bool removed_ = false;
};

class KeyListener : public Object {
public:
    static KeyListener* create() { return makeObject<KeyListener>(); }
    bool init() { return true; }
    std::function<void(int keyCode)> onKeyPressed, onKeyReleased;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    Node* node_ = nullptr;
    bool removed_ = false;
};

class EventDispatcher {
public:
    ~EventDispatcher();
    // Registers at the node's scene-graph priority; the dispatcher keeps the listener.
    void addListener(TouchListener* l, Node* node);
    void addListener(KeyListener* l, Node* node);
    void removeListener(Object* l);
    void removeListenersFor(Node* node);
    size_t listenerCount() const;

    // Delivers one event now (the director calls it for queued input).
    void dispatch(const InputEvent& e, Node* runningScene);

private:
    std::vector<TouchListener*> touch_;
    std::vector<KeyListener*> keys_;
    std::map<int, std::vector<TouchListener*>> claims_;  // touch id → claiming listeners
    std::map<int, Touch> active_;
    int depth_ = 0;
    void sweep();
    std::vector<TouchListener*> touchOrder(Node* scene) const;
};

}  // namespace yard
