// The scene-graph node: transform, z-order, tag, visibility, opacity and tint, and
// the children it owns. A node's actions, timers and listeners belong to it and end
// with it. Changing the tree while it is walked is safe: a removed node lives until
// the end of the step.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "base/Math.h"
#include "base/Object.h"

namespace yard {

class Action;
class Renderer;
class Scene;

class Node : public Object {
public:
    static Node* create() { return makeObject<Node>(); }
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- tree
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent();
    void removeAllChildren();
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;  // the root scene this node is in, or nullptr
    bool isRunning() const { return running_; }

    // ---- transform
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    // Layers and scenes place their bottom-left corner at the position while still
    // scaling and rotating about the anchor.
    void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchorForPosition_ = v; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float deg) { rotationX_ = rotationY_ = deg; }  // clockwise positive
    float getRotation() const { return rotationX_; }
    void setRotationSkewX(float deg) { rotationX_ = deg; }
    void setRotationSkewY(float deg) { rotationY_ = deg; }
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }
    void setSkewX(float deg) { skewX_ = deg; }
    void setSkewY(float deg) { skewY_ = deg; }
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    // Local space to the parent's space.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;  // to the root scene (window design units)
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle through this node's own transform, axis-aligned, in the
    // parent's space; empty (at the position) when a scale is 0.
    virtual Rect getBoundingBox() const;

    // ---- drawing state
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // When set, this node's opacity multiplies its children's drawing (menus do).
    void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // ---- actions (run through the director's action manager)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // ---- timers (run through the director's scheduler); a key names the callback
    using Callback = std::function<void(float dt)>;
    void scheduleOnce(Callback cb, float delay, const std::string& key);
    // interval 0 = every frame; repeat = extra calls after the first (kRepeatForever)
    void schedule(Callback cb, const std::string& key, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // update(dt) every frame, after actions (animated nodes: skeletons, particles).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Pauses or resumes this node's actions, timers and listeners.
    void pause();
    void resume();
    // Paused by pause() or because its scene lies under a pushed scene.
    bool isPaused() const;

    // ---- lifecycle hooks
    virtual void onEnter();  // joined a running scene
    virtual void onExit();   // left it
    // Stops actions, timers and listeners of this node and its children.
    virtual void cleanup();

    // ---- drawing
    // Draws children with z < 0, this node, then the others, in that order.
    virtual void visit(Renderer& r, const Affine& parentToTarget, uint8_t parentOpacity);
    virtual void draw(Renderer& /*r*/, const Affine& /*toTarget*/, uint8_t /*opacity*/) {}

    // ---- for the state dump and tools
    virtual const char* kind() const { return "Node"; }
    virtual std::string fileName() const { return ""; }
    virtual std::string className() const { return ""; }  // the game's own classes
    // Children in drawing order (sorted by z, then order of addition).
    void sortChildren() const;

protected:
    void setParent(Node* p) { parent_ = p; }

private:
    friend class Director;
    mutable std::vector<Node*> children_;  // owned: one reference each; sorted lazily
    Node* parent_ = nullptr;
    Vec2 position_, anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotationX_ = 0, rotationY_ = 0, skewX_ = 0, skewY_ = 0;
    bool ignoreAnchorForPosition_ = false;
    int localZ_ = 0;
    uint64_t arrival_ = 0;  // order of addition, for equal z
    mutable bool childrenDirty_ = false;
    int tag_ = -1;
    std::string name_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool running_ = false;
    bool paused_ = false;
};

}  // namespace yard
