/*
 * Turns a parsed particle dictionary into a ParticleConfig and runs the simulation from it. Each
 * update first births particles from a running count of births owed, then ages, moves and compacts
 * the whole list, so a newborn already moves in its first frame. Birth draws the random values and
 * turns start and end values into changes per second; after that, motion is free of chance. Births
 * and motion must read the same config, since the mode decides which particle fields are filled.
 */
#include "particle/Emitter.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"

namespace yard {
namespace {

// Spreads base evenly by var to both sides: 10 with variance 2 gives 8 to 12. A zero variance
// takes no random number, so changing one from zero shifts the later draws of a seeded run.
float variance(float base, float var) {
    if (var == 0) return base;
    return base + var * Random::shared().range(-1.0f, 1.0f);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Braces evaluate left to right, which fixes the draw order as red, green, blue, alpha; a seeded
// run depends on it.
Color4F varyColor(const Color4F& base, const Color4F& var) {
    return {clamp01(variance(base.r, var.r)), clamp01(variance(base.g, var.g)), clamp01(variance(base.b, var.b)),
            clamp01(variance(base.a, var.a))};
}

bool knownBlendFactor(double v) {
    if (!(v >= 0 && v <= 0xffff)) return false;  // NaN and numbers no int holds too
    switch (int(v)) {
    case kZero:
    case kOne:
    case kSrcColor:
    case kOneMinusSrcColor:
    case kSrcAlpha:
    case kOneMinusSrcAlpha:
    case kDstAlpha:
    case kOneMinusDstAlpha:
    case kDstColor:
    // The switch saw a truncated value, so a fraction such as 1.5 is refused here instead of
    // passing as 1.
    case kOneMinusDstColor: return double(int(v)) == v;
    default: return false;
    }
}

}  // namespace

// Covers birth places only, not later travel or the start size's variance. In gravity mode a start
// size of 32 and an x variance of 10 give 10 + 16 = 26. Radius mode takes the larger reach of the
// two radii, as particles may move outwards as well as inwards.
Vec2 ParticleConfig::emissionHalfExtent() const {
    float half = startSize * 0.5f;
    if (mode == EmitterMode::Radius) {
        float r = std::max(std::fabs(maxRadius) + std::fabs(maxRadiusVariance),
                           std::fabs(minRadius) + std::fabs(minRadiusVariance));
        return {r + half, r + half};
    }
    return {std::fabs(sourcePositionVariance.x) + half, std::fabs(sourcePositionVariance.y) + half};
}

ParticleConfig readParticleConfig(const PlistDict& d, std::string* note) {
    ParticleConfig c;
    auto num = [&](const char* key, float fallback) {
        auto v = plistNumber(d, key);
        return v ? float(*v) : fallback;
    };
    auto color = [&](const char* prefix, Color4F fallback) {
        std::string p = prefix;
        return Color4F{num((p + "Red").c_str(), fallback.r), num((p + "Green").c_str(), fallback.g),
                       num((p + "Blue").c_str(), fallback.b), num((p + "Alpha").c_str(), fallback.a)};
    };
    auto addNote = [&](const std::string& s) {
        if (note) *note += (note->empty() ? "" : "; ") + s;
    };

    double maxParticles = plistNumber(d, "maxParticles").value_or(0);
    // Capped while still a double, so the later int conversion stays in range; the 1e18 bound does
    // the same for the number printed. NaN passes this test, but the std::max below turns it into
    // 0.
    if (maxParticles > kMaxParticlesPerSystem) {
        addNote("maxParticles " + std::to_string(int64_t(std::min(maxParticles, 1e18))) + " capped at " +
                std::to_string(kMaxParticlesPerSystem));
        maxParticles = kMaxParticlesPerSystem;
    }
    c.maxParticles = int(std::max(0.0, std::round(maxParticles)));
    c.lifespan = std::max(0.0f, num("particleLifespan", 0));
    c.lifespanVariance = num("particleLifespanVariance", 0);
    c.duration = num("duration", -1);
    if (auto rate = plistNumber(d, "emissionRate")) c.emissionRate = std::max(0.0f, float(*rate));
    else c.emissionRate = c.lifespan > 0 ? float(c.maxParticles) / c.lifespan : 0;
    c.mode = num("emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    c.angle = num("angle", 0);
    c.angleVariance = num("angleVariance", 0);
    c.sourcePosition = {num("sourcePositionx", 0), num("sourcePositiony", 0)};
    c.sourcePositionVariance = {num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0)};

    c.speed = num("speed", 0);
    c.speedVariance = num("speedVariance", 0);
    c.gravity = {num("gravityx", 0), num("gravityy", 0)};
    c.radialAccel = num("radialAcceleration", 0);
    c.radialAccelVariance = num("radialAccelVariance", 0);
    c.tangentialAccel = num("tangentialAcceleration", 0);
    c.tangentialAccelVariance = num("tangentialAccelVariance", 0);
    c.rotationIsDir = num("rotationIsDir", 0) != 0;

    c.maxRadius = num("maxRadius", 0);
    c.maxRadiusVariance = num("maxRadiusVariance", 0);
    c.minRadius = num("minRadius", 0);
    c.minRadiusVariance = num("minRadiusVariance", 0);
    c.rotatePerSecond = num("rotatePerSecond", 0);
    c.rotatePerSecondVariance = num("rotatePerSecondVariance", 0);

    c.startSize = num("startParticleSize", 0);
    c.startSizeVariance = num("startParticleSizeVariance", 0);
    c.finishSize = num("finishParticleSize", -1);
    c.finishSizeVariance = num("finishParticleSizeVariance", 0);
    c.rotationStart = num("rotationStart", 0);
    c.rotationStartVariance = num("rotationStartVariance", 0);
    c.rotationEnd = num("rotationEnd", 0);
    c.rotationEndVariance = num("rotationEndVariance", 0);

    c.startColor = color("startColor", {1, 1, 1, 1});
    c.startColorVariance = color("startColorVariance", {0, 0, 0, 0});
    c.finishColor = color("finishColor", {1, 1, 1, 1});
    c.finishColorVariance = color("finishColorVariance", {0, 0, 0, 0});

    auto src = plistNumber(d, "blendFuncSource");
    auto dst = plistNumber(d, "blendFuncDestination");
    // Each factor is judged alone: an unknown one keeps its default and adds a note, while the
    // other still applies.
    if (src && knownBlendFactor(*src)) c.blend.src = uint16_t(*src);
    else if (src) addNote("unknown blendFuncSource " + std::to_string(*src));
    if (dst && knownBlendFactor(*dst)) c.blend.dst = uint16_t(*dst);
    else if (dst) addNote("unknown blendFuncDestination " + std::to_string(*dst));

    c.textureFileName = plistString(d, "textureFileName").value_or("");
    c.textureImageData = plistString(d, "textureImageData").value_or("");
    const float typeNumber = num("positionType", 0);
    int type = std::fabs(typeNumber) < 16 ? int(typeNumber) : 0;  // NaN and huge numbers: the default
    c.positionType = type == 1 ? PositionType::Relative : type == 2 ? PositionType::Grouped : PositionType::Free;
    c.yFlipped = num("yCoordFlipped", 1) == -1;
    return c;
}

void Emitter::update(float dt, Vec2 origin) {
    // Written as a negation so that NaN also becomes 0, as a negative step does.
    if (!(dt > 0)) dt = 0;
    if (active_) {
        double budget = dt;
        // Only time left within the duration earns births: with duration 0.5, elapsed 0.4 and dt
        // 0.2, the budget is 0.1 s, or 2 births at 20 per second. A duration of 0 earns none and
        // ends emission on the first update.
        if (config_.duration >= 0) budget = std::clamp(double(config_.duration) - elapsed_, 0.0, double(dt));
        pending_ += budget * config_.emissionRate;
        size_t cap = size_t(config_.maxParticles);
        while (pending_ >= 1 && particles_.size() < cap) {
            emit(origin);
            pending_ -= 1;
        }
        // A full system drops the births it owes instead of bursting later.
        if (particles_.size() >= cap) pending_ -= std::floor(pending_);
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    } else {
        elapsed_ += dt;
    }

    // Survivors slide down over the dead in place, keeping their order, which is also the order
    // they are drawn in. Expired particles are skipped before advance(), so none moves past its
    // end of life.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) continue;
        advance(p, dt);
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);
}

// Elapsed time stays as it is, and only reset() turns emission on again.
void Emitter::stop() {
    active_ = false;
    pending_ = 0;
}

void Emitter::reset() {
    particles_.clear();
    elapsed_ = 0;
    pending_ = 0;
    active_ = true;
}

void Emitter::emit(Vec2 origin) {
    const ParticleConfig& c = config_;
    Particle p;
    p.life = std::max(0.0f, variance(c.lifespan, c.lifespanVariance));
    // Every delta below is a change per second, so the end value is reached as life runs out: size
    // 32 to 8 over 2 s gives -12. A life of 0 gets deltas of 0 instead of a division by zero, and
    // update() removes it in the same frame.
    float inv = p.life > 0 ? 1.0f / p.life : 0.0f;
    p.birthOrigin = origin;

    if (c.mode == EmitterMode::Gravity)
        p.pos = {variance(0, c.sourcePositionVariance.x), variance(0, c.sourcePositionVariance.y)};

    Color4F start = varyColor(c.startColor, c.startColorVariance);
    Color4F end = varyColor(c.finishColor, c.finishColorVariance);
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv, (end.a - start.a) * inv};

    float startSize = std::max(0.0f, variance(c.startSize, c.startSizeVariance));
    // Exactly -1 copies the start size already drawn, variance included, so the size stays
    // constant.
    float endSize = c.finishSize == -1 ? startSize : std::max(0.0f, variance(c.finishSize, c.finishSizeVariance));
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;

    float startSpin = variance(c.rotationStart, c.rotationStartVariance);
    float endSpin = variance(c.rotationEnd, c.rotationEndVariance);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float a = degToRad(variance(c.angle, c.angleVariance));
    if (c.mode == EmitterMode::Gravity) {
        float s = variance(c.speed, c.speedVariance);
        p.velocity = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = variance(c.radialAccel, c.radialAccelVariance);
        p.tangentialAccel = variance(c.tangentialAccel, c.tangentialAccelVariance);
        // Replaces the start spin. Angles run counter-clockwise and rotation clockwise, hence the
        // minus: a heading of 90 (up) gives -90.
        if (c.rotationIsDir) p.rotation = -a * 180.0f / kPi;
    } else {
        float startRadius = variance(c.maxRadius, c.maxRadiusVariance);
        float endRadius = variance(c.minRadius, c.minRadiusVariance);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        // Despite its name this field holds radians per second, since advance() adds it straight
        // to the angle in radians: 90 in the file becomes about 1.57.
        p.degreesPerSecond = degToRad(variance(c.rotatePerSecond, c.rotatePerSecondVariance));
        p.pos = Vec2(-std::cos(a), -std::sin(a)) * p.radius;
    }
    particles_.push_back(p);
}

// Velocity changes first and the position then uses the new velocity; swapping the two would alter
// every path.
void Emitter::advance(Particle& p, float dt) {
    if (config_.mode == EmitterMode::Gravity) {
        Vec2 radial;
        float len = p.pos.length();
        // At the origin there is no outward direction, and the test avoids dividing by zero. The
        // tangent is the radial turned a quarter counter-clockwise: (1, 0) gives (0, 1).
        if (len > 0) radial = p.pos * (1.0f / len);
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        // A particle at rest keeps its last heading; atan2(0, 0) would snap it to 0.
        if (config_.rotationIsDir && (p.velocity.x != 0 || p.velocity.y != 0))
            p.rotation = -std::atan2(p.velocity.y, p.velocity.x) * 180.0f / kPi;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    // Colours are not clamped here; ParticleSystem::draw does that when it builds the vertices.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    // In gravity mode with rotationIsDir the heading set above owns the rotation, so spin must not
    // be added to it. Radius mode ignores that flag and always spins.
    if (!config_.rotationIsDir || config_.mode == EmitterMode::Radius) p.rotation += p.deltaRotation * dt;
}

}  // namespace yard
