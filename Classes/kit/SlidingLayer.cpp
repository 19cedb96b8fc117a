/*
 * Reads touches and moves in the layer's own terms, so a touch follows the slide as it stands at
 * that moment.
 */
#include "kit/SlidingLayer.h"

#include "Globals.h"
#include "action/Action.h"
#include "event/Events.h"

using namespace yard;

SlidingLayer* SlidingLayer::addTo(Node* parent, int z) {
    SlidingLayer* layer = create();
    // Without a parent the layer is still returned, attached to nothing.
    if (layer && parent) parent->addChild(layer, z);
    return layer;
}

Vec2 SlidingLayer::pointOf(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

bool SlidingLayer::slideBy(float dx, float seconds) {
    if (isIphone5) return false;
    runAction(MoveBy::create(seconds, {dx, 0}));
    return true;
}
