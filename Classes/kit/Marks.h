// Marks kept in a node's opacity. 254 draws as 255 does (the difference is below
// what the eye sees), so a scene can note something about a node without changing
// how it looks; the state dumps and the runner scripts read that value, so it stays
// 254. What the mark says depends on the node; the names below say which meaning a
// line has in mind.
//
//     background_->setOpacity(mark::kRefusing);         // a choice is made
//     if (mark::is(background_, mark::kRefusing)) return false;
#pragma once
#include <cstdint>

#include "scene/Node.h"

namespace mark {

// On a screen's backdrop (or ground): every touch is refused, for good or until
// the backdrop is set back to 255 (the board after a choice, the bath once the boy
// sits in it, a truck scene until the truck stands, a feeding cow's few seconds).
constexpr uint8_t kRefusing = 254;
// A piece at work: it takes no new touch until it is back (a bottle pouring, the
// running shower, the rabbit's mouth on its way down).
constexpr uint8_t kBusy = 254;
// Done with: a tool that finished its stage, a sown seed, a placed toy, the
// pressed next button, the used play button, a hint that is shown only once.
constexpr uint8_t kUsed = 254;
// Boy_Dirt: a puddle of the second kind (its own pictures); 255 is the first.
constexpr uint8_t kSecondKind = 254;

// Whether the node carries the mark (false for no node).
inline bool is(const yard::Node* node, uint8_t mark) { return node && node->getOpacity() == mark; }

}  // namespace mark
