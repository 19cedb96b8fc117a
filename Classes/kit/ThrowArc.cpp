/*
 * Derives one flight time from the distance and gives it to the arc, the scaling and the spin, so
 * all three end together.
 */
#include "kit/ThrowArc.h"

#include <cmath>

#include "action/Action.h"
#include "scene/Node.h"

using namespace yard;

float ThrowArc::aimDegrees(Vec2 from, Vec2 to) {
    // Straight right, d = (10, 0), gives atan2(10, 0), which is 90 degrees.
    const Vec2 d = to - from;
    // atan2 of (x, y), not (y, x): measured from straight up, turning clockwise.
    return std::atan2(d.x, d.y) * 57.29578f;
}

float ThrowArc::launch(Node* item, std::vector<Action*> afterLanding) const {
    if (!item) return 0;
    const Vec2 from = item->getPosition();
    const float t = flightSeconds(from);
    item->setRotation(item->getRotation() + aimDegrees(from, target));
    item->runAction(Spawn::create(JumpTo::create(t, target, height, 1), ScaleTo::create(t, landingScale)));
    // Put in front and lasting t, the spin holds back the landing actions.
    afterLanding.insert(afterLanding.begin(), RotateBy::create(t, spinDegrees));
    item->runAction(Sequence::create(std::move(afterLanding)));
    return t;
}
