/*
 * Converts points between touch, layer and parent spaces, and slides the layer sideways unless the
 * wide layout is on.
 */
#include "SlidingLayer.h"

#include "Globals.h"
#include "action/Action.h"
#include "event/Events.h"

using namespace yard;

SlidingLayer* SlidingLayer::addTo(Node* parent, int z) {
    SlidingLayer* layer = create();
    if (layer && parent) parent->addChild(layer, z);
    return layer;
}

Vec2 SlidingLayer::pointOf(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 SlidingLayer::fromParent(Vec2 p) const {
    // Goes through world space, so both nodes' transforms count; without a parent the point comes
    // back unchanged.
    Node* parent = getParent();
    return parent ? convertToNodeSpace(parent->convertToWorldSpace(p)) : p;
}

Vec2 SlidingLayer::toParent(Vec2 p) const {
    Node* parent = getParent();
    return parent ? parent->convertToNodeSpace(convertToWorldSpace(p)) : p;
}

bool SlidingLayer::slideBy(float dx, float seconds) {
    // False tells the caller that no move was started.
    if (isIphone5) return false;
    runAction(MoveBy::create(seconds, {dx, 0}));
    return true;
}
