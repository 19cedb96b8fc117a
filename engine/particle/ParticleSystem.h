// A particle effect as a node: loads a particle file (plist), runs its emitter
// every frame and draws the particles as tinted, spinning squares of its picture.
// A finite effect stops emitting at the end of its duration and stays in the tree.
// Bounding box: the box particles are born in (see ParticleConfig::emissionHalfExtent),
// centred on the node's position, through its scale and rotation.
#pragma once
#include <memory>
#include <string>

#include "particle/Emitter.h"
#include "scene/Node.h"

namespace yard {

class Texture;

class ParticleSystem : public Node {
public:
    // A missing or malformed file, or one whose picture cannot be found, gives an
    // empty system (nothing emitted, size 0) and one warning naming the file.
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
