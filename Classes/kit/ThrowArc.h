// A thrown item's flight: turned to face where it is thrown, it flies there along one
// hop of an arc, shrinking or growing to a landing scale, while it spins whole turns,
// so it lands still facing the way it flew. What happens on landing is the caller's.
//
//     ThrowArc arc{target, 190, 0.0015f, 0.8f};
//     arc.launch(carrot, {ScaleTo::create(0.08f, 0), CallFunc::create(...)});
#pragma once
#include <vector>

#include "base/Math.h"

namespace yard {
class Action;
class Node;
}  // namespace yard

struct ThrowArc {
    yard::Vec2 target;
    float height = 0;          // of the arc's top above the straight line
    float secondsPerUnit = 0;  // flight time per unit of distance
    float landingScale = 1;    // on both axes
    float spinDegrees = 360;   // clockwise during the flight

    // The heading from `from` to `to` in degrees: 0 straight up, positive clockwise
    // (a node's rotation that points its up side along the throw).
    static float aimDegrees(yard::Vec2 from, yard::Vec2 to);
    // How long the flight from `from` takes.
    float flightSeconds(yard::Vec2 from) const { return from.distance(target) * secondsPerUnit; }

    // Starts the throw of `item` from where it is: adds the aim to its rotation, then
    // runs the arc together with the scaling, and the spin followed by `afterLanding`
    // in order. Returns the flight time. A null item is left alone (returns 0).
    float launch(yard::Node* item, std::vector<yard::Action*> afterLanding = {}) const;
};
