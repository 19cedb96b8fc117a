// The particle simulation without the scene graph: the settings of a particle file
// and the emitter that births, moves and ages particles by the dt it is handed.
// Variances draw from Random::shared(), so a seeded run repeats frame for frame.
//
// Emission: each frame emits rate × dt particles (fractions carry over to the next
// frame), and only for the part of the frame inside the duration, so a 0.5 s
// effect at 20/s emits exactly 10. When the system is full the births it owes are
// dropped, not saved up for a burst later.
// Motion, gravity mode: velocity += (radial + tangential + gravity) × dt, position
// += velocity × dt. Radius mode: the angle turns at its degrees per second and the
// radius moves linearly from maxRadius to minRadius; position = (−cos, −sin) ×
// radius. `sourcePositionx/y` of the file is read but not used: the game places
// the node.
#pragma once
#include <string>
#include <vector>

#include "base/Math.h"
#include "particle/Plist.h"
#include "render/Renderer.h"

namespace yard {

enum class EmitterMode { Gravity = 0, Radius = 1 };
// Free: particles stay where they were born in the window; Relative: they follow
// the emitter's parent but not the emitter; Grouped: they move with the emitter.
enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleConfig {
    int maxParticles = 0;
    float lifespan = 0, lifespanVariance = 0;
    float duration = -1;     // seconds of emission; < 0 for ever
    float emissionRate = 0;  // per second
    EmitterMode mode = EmitterMode::Gravity;
    float angle = 0, angleVariance = 0;  // degrees, 90 = up
    Vec2 sourcePosition, sourcePositionVariance;
    // gravity mode
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;
    // radius mode: particles start at maxRadius and end at minRadius
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    // looks
    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: same as the start size
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 1}, finishColorVariance{0, 0, 0, 0};
    BlendFunc blend = BlendFunc::normal();  // as written in the file
    std::string textureFileName, textureImageData;
    PositionType positionType = PositionType::Free;
    bool yFlipped = false;  // yCoordFlipped == -1: picture upside down

    // Half the size of the box particles are born in (for the node's bounding box).
    Vec2 emissionHalfExtent() const;
};

// Particles alive at once are capped here whatever a file asks for.
constexpr int kMaxParticlesPerSystem = 10000;

// Reads the settings from a parsed particle file; missing keys keep the defaults
// above (numbers and variances 0, duration −1, colours opaque white,
// finishParticleSize −1, blend one / one − src alpha, emissionRate: maxParticles ÷
// particleLifespan). Out-of-range counts are clamped (maxParticles to
// kMaxParticlesPerSystem); `note` gets a line when something was clamped, which
// the node logs as a warning.
ParticleConfig readParticleConfig(const PlistDict& dict, std::string* note = nullptr);

struct Particle {
    Vec2 pos;          // from the emitter's origin, emitter units
    Vec2 birthOrigin;  // emitter origin at birth, in the position type's space
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float life = 0;                         // seconds left
    // gravity mode
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class Emitter {
public:
    Emitter() = default;
    explicit Emitter(const ParticleConfig& config) : config_(config) {}

    // One frame: emits what the rate allows (only within the duration), then moves
    // and ages every particle; `origin` is the emitter's origin in the space of
    // the position type (window for Free, parent for Relative; unused for Grouped).
    void update(float dt, Vec2 origin = {});
    // Stops emitting; live particles play out.
    void stop();
    // Starts over: no particles, emission from time 0.
    void reset();

    bool isActive() const { return active_; }
    size_t count() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    double elapsed() const { return elapsed_; }
    const ParticleConfig& config() const { return config_; }

private:
    void emit(Vec2 origin);
    void advance(Particle& p, float dt);

    ParticleConfig config_;
    std::vector<Particle> particles_;
    double elapsed_ = 0, pending_ = 0;  // pending_: births owed, in particles
    bool active_ = true;
};

}  // namespace yard
