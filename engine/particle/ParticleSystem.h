// A particle effect as a node: loads a particle file (plist), runs its emitter
// every frame and draws the particles as tinted, spinning squares of its picture.
//
// Time: the scheduler updates it each frame while it is in a running scene, hidden
// or not; pausing the node freezes it. A finite effect stops emitting at the end
// of its duration, lets its particles play out and stays in the tree;
// resetSystem() starts it again.
// Picture: `textureFileName`, resolved beside the plist (FileUtils::resolveRelative),
// else the embedded `textureImageData`. A name that is merely absent while
// embedded data is there is normal and not reported; a name that is refused
// (absolute, `..`, or leading out of the asset folders) gets a warning and falls
// back to the embedded picture. Embedded pictures are decoded once while any
// effect uses them.
// Drawing: each particle a square of its size, turned clockwise by its spin,
// tinted by its colour × the node's colour, with the file's blend factors;
// `yCoordFlipped` −1 draws the picture upside down.
// Position types (PositionType): grouped particles live in the node's space and
// move with it; free ones keep the window position they were born at; relative
// ones keep their place in the parent's space (they follow the parent, not the
// node).
// Bounding box: the content size is the box particles are born in, grown by one
// start size: gravity mode 2 × sourcePositionVariance + startParticleSize on each
// axis; radius mode a square of 2 × the larger of (maxRadius + variance,
// minRadius + variance) + startParticleSize. The anchor is the centre, so
// getBoundingBox() is that box centred on the node's position, through its scale
// and rotation, in the parent's space. It does not change while particles fly, so
// a drop test against a ring hint is stable from frame to frame; a hidden node
// keeps its box (callers test visibility).
#pragma once
#include <memory>
#include <string>

#include "particle/Emitter.h"
#include "scene/Node.h"

namespace yard {

class Texture;

class ParticleSystem : public Node {
public:
    // A missing, unreadable or malformed file, or one whose picture cannot be found
    // or decoded, gives an empty system (nothing emitted, size 0) and one warning
    // naming the file.
    static ParticleSystem* create(const std::string& plistFile) { return makeObject<ParticleSystem>(plistFile); }
    static ParticleSystem* createWithConfig(const ParticleConfig& config, std::shared_ptr<Texture> texture) {
        return makeObject<ParticleSystem>(config, std::move(texture));
    }
    bool init() override { return init(ParticleConfig{}, nullptr); }
    bool init(const std::string& plistFile);
    bool init(const ParticleConfig& config, std::shared_ptr<Texture> texture);

    void stopSystem() { emitter_.stop(); }
    void resetSystem() { emitter_.reset(); }
    bool isActive() const { return emitter_.isActive(); }
    size_t getParticleCount() const { return emitter_.count(); }
    const Emitter& emitter() const { return emitter_; }
    const ParticleConfig& config() const { return emitter_.config(); }
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    // The file's blend factors (the renderer reads src-alpha as one, pictures
    // being premultiplied).
    BlendFunc getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    const char* kind() const override { return "Particles"; }
    std::string fileName() const override { return file_; }

private:
    // The emitter's origin in the space its position type keeps particles in.
    Vec2 referenceOrigin() const;
    Vec2 localOrigin() const;

    Emitter emitter_;
    std::shared_ptr<Texture> texture_;
    BlendFunc blend_ = BlendFunc::normal();
    std::string file_;
    std::vector<Vertex> vertices_;  // reused between frames
};

}  // namespace yard
