/*
 * Sizes layers and scenes to the design resolution held at init(), with the position naming their
 * lower-left corner.
 */
#include "scene/Layer.h"

#include "scene/Director.h"

namespace yard {

static void fillWindow(Node* n) {
    n->setContentSize(Director::shared().getDesignSize());
    n->setAnchorPoint({0.5f, 0.5f});
    n->setIgnoreAnchorPointForPosition(true);
}

bool Layer::init() {
    fillWindow(this);
    return true;
}

bool Scene::init() {
    fillWindow(this);
    return true;
}

}  // namespace yard
