// Layers and scenes. A layer is a full-window node that owns event listeners; a
// scene is the root of a tree that the director runs.
#pragma once
#include "scene/Node.h"

namespace yard {

class Layer : public Node {
public:
    static Layer* create() { return makeObject<Layer>(); }
    // Window-sized, anchored at its centre for scaling, placed by its corner.
    bool init() override;
    const char* kind() const override { return "Layer"; }
};

class Scene : public Node {
public:
    static Scene* create() { return makeObject<Scene>(); }
    bool init() override;
    const char* kind() const override { return "Scene"; }
};

}  // namespace yard
