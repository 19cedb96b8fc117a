/*
 * Routes touch and key events to listeners attached to nodes. Adding a listener retains it;
 * removal only marks it, and sweep() releases marked listeners once no dispatch is running, so
 * callbacks may remove listeners during delivery. A touch's beginning is offered from the topmost
 * node down, and those that accept are kept in claims_ under the touch id; later events of that id
 * go to them alone until it ends or is cancelled. Keys have no claims and reach every eligible
 * listener of the scene.
 */
#include <algorithm>
#include <unordered_map>

#include "event/Events.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Node.h"

namespace yard {

Vec2 Touch::getLocation() const { return Director::shared().viewToDesign(location); }
Vec2 Touch::getPreviousLocation() const { return Director::shared().viewToDesign(previous); }

// Gives back the one reference addListener took per entry. claims_ holds plain pointers without
// references, so it needs no release.
EventDispatcher::~EventDispatcher() {
    for (TouchListener* l : touch_) l->release();
    for (KeyListener* l : keys_) l->release();
}

void EventDispatcher::addListener(TouchListener* l, Node* node) {
    // A listener belongs to one node at a time. node_ is cleared only in sweep(), so one removed
    // during a dispatch cannot be added again until the outermost dispatch is over.
    if (!l || !node || l->node_) return;
    l->retain();
    l->node_ = node;
    l->removed_ = false;
    touch_.push_back(l);
}

void EventDispatcher::addListener(KeyListener* l, Node* node) {
    if (!l || !node || l->node_) return;
    l->retain();
    l->node_ = node;
    l->removed_ = false;
    keys_.push_back(l);
}

void EventDispatcher::removeListener(Object* o) {
    for (TouchListener* l : touch_)
        if (l == o) l->removed_ = true;
    for (KeyListener* l : keys_)
        if (l == o) l->removed_ = true;
    sweep();
}

void EventDispatcher::removeListenersFor(Node* node) {
    for (TouchListener* l : touch_)
        if (l->node_ == node) l->removed_ = true;
    for (KeyListener* l : keys_)
        if (l->node_ == node) l->removed_ = true;
    sweep();
}

// Marked listeners are not counted, so a removal shows at once even while sweep() has to wait.
size_t EventDispatcher::listenerCount() const {
    size_t n = 0;
    for (TouchListener* l : touch_) n += !l->removed_;
    for (KeyListener* l : keys_) n += !l->removed_;
    return n;
}

void EventDispatcher::sweep() {
    if (depth_ > 0) return;
    auto dropTouch = [](TouchListener* l) {
        if (!l->removed_) return false;
        // Cleared before release(), which may delete the listener; one that survives can then be
        // added again.
        l->node_ = nullptr;
        l->release();
        return true;
    };
    touch_.erase(std::remove_if(touch_.begin(), touch_.end(), dropTouch), touch_.end());
    auto dropKey = [](KeyListener* l) {
        if (!l->removed_) return false;
        l->node_ = nullptr;
        l->release();
        return true;
    };
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), dropKey), keys_.end());
    // Claims are checked by pointer value against touch_ and never dereferenced, since the
    // listeners dropped above may already be deleted.
    for (auto it = claims_.begin(); it != claims_.end();) {
        auto& v = it->second;
        v.erase(std::remove_if(
                    v.begin(), v.end(),
                    [this](TouchListener* l) { return std::find(touch_.begin(), touch_.end(), l) == touch_.end(); }),
                v.end());
        it = v.empty() && !active_.count(it->first) ? claims_.erase(it) : std::next(it);
    }
}

// Listeners of the running scene, the node drawn last (on top) first.
std::vector<TouchListener*> EventDispatcher::touchOrder(Node* scene) const {
    std::vector<TouchListener*> out;
    if (!scene || touch_.empty()) return out;
    std::unordered_multimap<const Node*, TouchListener*> byNode;
    for (TouchListener* l : touch_)
        if (!l->removed_) byNode.emplace(l->node_, l);
    // Visit order: children below 0, the node, the rest (as drawing does).
    std::vector<TouchListener*> drawn;
    auto walk = [&](auto&& self, const Node* n) -> void {
        // The split below relies on sorted children: those with a negative z-order must come
        // first.
        n->sortChildren();
        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) self(self, kids[i]);
        auto range = byNode.equal_range(n);
        std::vector<TouchListener*> mine;
        for (auto it = range.first; it != range.second; ++it) mine.push_back(it->second);
        // Several listeners on one node: the one added first is asked first.
        std::sort(mine.begin(), mine.end(), [this](TouchListener* a, TouchListener* b) {
            // Later additions go first here because the whole list is reversed at the end: with A
            // added before B, mine is B, A and the asking order is A, B.
            return std::find(touch_.begin(), touch_.end(), a) > std::find(touch_.begin(), touch_.end(), b);
        });
        drawn.insert(drawn.end(), mine.begin(), mine.end());
        for (; i < kids.size(); ++i) self(self, kids[i]);
    };
    walk(walk, scene);
    out.assign(drawn.rbegin(), drawn.rend());
    return out;
}

void EventDispatcher::dispatch(const InputEvent& e, Node* scene) {
    ++depth_;
    switch (e.type) {
    case InputEvent::TouchBegan: {
        Touch& t = active_[e.id];
        t = Touch{e.id, e.view, e.view, e.view};
        auto& claimed = claims_[e.id];
        claimed.clear();
        for (TouchListener* l : touchOrder(scene)) {
            // removed_ is tested first, so node_ is not followed for a removed listener, whose
            // node may be gone.
            if (l->removed_ || !l->enabled_ || !l->onTouchBegan || l->node_->isPaused()) continue;
            Touch copy = t;
            if (l->onTouchBegan(&copy)) {
                // A claim without swallowing lets the loop go on, so several listeners can hold
                // the same touch.
                claims_[e.id].push_back(l);
                if (l->swallow_) break;
            }
        }
        break;
    }
    case InputEvent::TouchMoved:
    case InputEvent::TouchEnded:
    case InputEvent::TouchCancelled: {
        auto at = active_.find(e.id);
        if (at == active_.end()) break;  // a move or end without a beginning
        // Must precede the overwrite of location: after a beginning at (5, 5), a move to (8, 5)
        // gives previous (5, 5) and location (8, 5).
        at->second.previous = at->second.location;
        at->second.location = e.view;
        Touch t = at->second;
        std::vector<TouchListener*> claimed = claims_[e.id];
        for (TouchListener* l : claimed) l->retain();
        for (TouchListener* l : claimed) {
            // A disabled or paused listener misses this event but keeps its claim, so later moves
            // can reach it again.
            if (l->removed_ || !l->enabled_ || l->node_->isPaused()) continue;
            Touch copy = t;
            if (e.type == InputEvent::TouchMoved) {
                if (l->onTouchMoved) l->onTouchMoved(&copy);
            } else if (e.type == InputEvent::TouchEnded) {
                if (l->onTouchEnded) l->onTouchEnded(&copy);
            } else if (l->onTouchCancelled) l->onTouchCancelled(&copy);
        }
        for (TouchListener* l : claimed) l->release();
        if (e.type != InputEvent::TouchMoved) {
            active_.erase(e.id);
            claims_.erase(e.id);
        }
        break;
    }
    case InputEvent::KeyPressed:
    case InputEvent::KeyReleased: {
        std::vector<KeyListener*> ls;
        // Listeners are collected before the first call, so one added by a callback does not get
        // this key. Pause and enabled state are read here, removal again before each call.
        for (KeyListener* l : keys_)
            if (!l->removed_ && l->enabled_ && scene && static_cast<Node*>(l->node_->getScene()) == scene &&
                !l->node_->isPaused())
                ls.push_back(l);
        for (KeyListener* l : ls) l->retain();
        for (KeyListener* l : ls) {
            if (l->removed_) continue;
            auto& fn = e.type == InputEvent::KeyPressed ? l->onKeyPressed : l->onKeyReleased;
            if (fn) fn(e.keyCode);
        }
        for (KeyListener* l : ls) l->release();
        break;
    }
    }
    --depth_;
    sweep();
}

}  // namespace yard
