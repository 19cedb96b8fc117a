// A plain layer inside a scene's layer that holds part of the scene (a yard's ground,
// its props and characters) and slides sideways under the rest, which stays put.
// Its children live in its own space, so a scene reads a touch twice: in its own
// layer's space for what stays put, and in this layer's space for what slides.
//
//     yard_ = SlidingLayer::addTo(this);           // z 0, at the scene layer's origin
//     Vec2 p = yard_->pointOf(touch);               // the touch among the yard's children
//     yard_->slideBy(-40, 0.5f);                    // not on the wide layout
#pragma once
#include <string>

#include "base/Math.h"
#include "scene/Layer.h"

namespace yard {
struct Touch;
}

class SlidingLayer : public yard::Layer {
public:
    static SlidingLayer* create() { return yard::makeObject<SlidingLayer>(); }
    // A new one added to `parent` at z; it starts at the parent's origin, so both
    // spaces agree until it slides.
    static SlidingLayer* addTo(yard::Node* parent, int z = 0);

    // The touch's location in this layer's space.
    yard::Vec2 pointOf(yard::Touch* touch) const;

    // Slides by (dx, 0) in `seconds`, unless the wide layout is on: there the whole
    // yard is in view already and stays still. Returns whether it slides.
    bool slideBy(float dx, float seconds);
    // It runs an action: a slide, or a wait a scene gave it as a busy guard.
    bool isBusy() const { return getNumberOfRunningActions() > 0; }
    // How far it has slid from the parent's origin.
    float offset() const { return getPositionX(); }

    std::string className() const override { return "SlidingLayer"; }
};
