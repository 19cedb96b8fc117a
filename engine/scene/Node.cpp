/*
 * Keeps the tree of nodes and turns it into placed, ordered drawing. Adding a child takes a
 * reference and numbers it; removal runs exit, cleanup and unlinking, then hands that reference to
 * autorelease. visit() walks down the tree, composing each node's transform onto its parent's and
 * re-sorting children only when their order was marked stale. Actions and timers are not stored
 * here: those methods forward to the shared director's managers, so both cleanup() and the
 * destructor have to withdraw them.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "action/Action.h"
#include "action/ActionManager.h"
#include "event/Events.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "schedule/Scheduler.h"

namespace yard {

namespace {
// Rises with every addition in any tree, so a child that is removed and added again gets a higher
// number and draws after its siblings of equal z.
uint64_t g_arrival = 0;
}

Node::Node() = default;

Node::~Node() {
    // A node that dies without cleanup (never added, or freed by its parent) must not
    // leave actions, timers or listeners pointing at it.
    if (Director* d = Director::instanceOrNull()) {
        d->actions().removeAllActionsFromTarget(this);
        d->scheduler().unscheduleAll(this);
        d->scheduler().unscheduleUpdate(this);
        d->events().removeListenersFor(this);
    }
    // A child retained elsewhere outlives this node, so its parent_ is cleared before the
    // reference is dropped; otherwise it would dangle. onExit() and cleanup() are not called on
    // this path.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : -1); }
void Node::addChild(Node* child, int localZ) { addChild(child, localZ, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZ;
    child->tag_ = tag;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Exit and cleanup run while parent_ is still set, so overrides can still reach the tree. With
    // cleanupChild false the child's actions, timers and listeners stay registered.
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(it);
    // The child may still be in use by whoever removed it: it goes at the end of the step.
    child->autorelease();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this, true);
}

void Node::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.back(), true);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // A detached subtree has a root too; the cast yields nullptr when that root is not a Scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isPaused() const {
    if (paused_) return true;
    const Node* n = parent_;
    if (!n) return false;
    while (n->parent_) n = n->parent_;
    // Only the node's own flag and that of its root scene count: pausing an ordinary parent does
    // not pause its descendants.
    return n->paused_ && dynamic_cast<const Scene*>(n) != nullptr;
}

// ---- transform

Affine Node::nodeToParentTransform() const {
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    float x = position_.x, y = position_.y;
    if (ignoreAnchorForPosition_) {
        // Offsets the anchor subtraction below, so at scale 1 the corner lands on the position.
        // With width 100, anchor 0.5, position 0 and scale 2, x becomes 50 and tx is 50 - 2 * 50 =
        // -50: the node grows evenly about its centre.
        x += ax;
        y += ay;
    }
    // Clockwise-positive degrees: the x axis turns by rotationY, the y axis by rotationX.
    float rx = -degToRad(rotationX_), ry = -degToRad(rotationY_);
    float cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    // (a, b) is where the local x axis goes and (c, d) the y axis. At 90 degrees a is 0 and b is
    // -1, so x points down, which is clockwise with y up.
    Affine t{cy * scaleX_, sy * scaleX_, -sx * scaleY_, cx * scaleY_, 0, 0};
    if (skewX_ != 0 || skewY_ != 0) {
        // Skew acts on the scaled shape before the rotation.
        Affine rot{cy, sy, -sx, cx, 0, 0};
        Affine skew{1, std::tan(degToRad(skewY_)), std::tan(degToRad(skewX_)), 1, 0, 0};
        Affine scale{scaleX_, 0, 0, scaleY_, 0, 0};
        t = rot * skew * scale;
    }
    // Solves for the translation that carries the anchor point, once scaled, skewed and turned,
    // onto (x, y).
    t.tx = x - (t.a * ax + t.c * ay);
    t.ty = y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Ancestors multiply from the left, so a point passes through the node's own transform first
    // and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
    Rect box = nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
    return box;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // Only marks the order stale; the parent's list keeps its old order until sortChildren() next
    // runs.
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::shared().actions().addAction(action, this);
    return action;
}
void Node::stopAllActions() { Director::shared().actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) {
    if (action) Director::shared().actions().removeAction(action);
}
void Node::stopActionByTag(int tag) { Director::shared().actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return Director::shared().actions().getActionByTag(tag, this); }
int Node::getNumberOfRunningActions() const { return Director::shared().actions().numberOfRunningActions(this); }

// ---- timers

void Node::scheduleOnce(Callback cb, float delay, const std::string& key) {
    Director::shared().scheduler().scheduleOnce(this, key, std::move(cb), delay);
}
void Node::schedule(Callback cb, const std::string& key, float interval, unsigned repeat, float delay) {
    Director::shared().scheduler().schedule(this, key, std::move(cb), interval, repeat, delay);
}
void Node::unschedule(const std::string& key) { Director::shared().scheduler().unschedule(this, key); }
void Node::unscheduleAllCallbacks() { Director::shared().scheduler().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return Director::shared().scheduler().isScheduled(this, key); }
void Node::scheduleUpdate() { Director::shared().scheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::shared().scheduler().unscheduleUpdate(this); }

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// ---- lifecycle

void Node::onEnter() {
    // Set before the children enter: an override that adds children after calling this has them
    // entered at once by addChild(), while those added earlier are entered by the loop.
    running_ = true;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onExit() {
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

void Node::cleanup() {
    if (Director* d = Director::instanceOrNull()) {
        d->actions().removeAllActionsFromTarget(this);
        d->scheduler().unscheduleAll(this);
        d->scheduler().unscheduleUpdate(this);
        d->events().removeListenersFor(this);
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// ---- drawing

void Node::visit(Renderer& r, const Affine& parentToTarget, uint8_t parentOpacity) {
    if (!visible_) return;
    Affine toTarget = parentToTarget * nodeToParentTransform();
    // Adding 127 rounds to nearest instead of down: 128 under a parent opacity of 127 gives 16383
    // / 255 = 64, where plain division would give 63.
    uint8_t shown = uint8_t((unsigned(opacity_) * parentOpacity + 127) / 255);
    // Without cascading, children start again from 255, so opacity handed down by ancestors
    // further up stops here as well.
    uint8_t forChildren = cascadeOpacity_ ? shown : 255;
    sortChildren();
    // i is shared by both loops: sorting puts negative z first, so the second loop resumes exactly
    // where the first stopped, with this node drawn in between.
    size_t i = 0, n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i) children_[i]->visit(r, toTarget, forChildren);
    draw(r, toTarget, shown);
    for (; i < n; ++i) children_[i]->visit(r, toTarget, forChildren);
}

}  // namespace yard
