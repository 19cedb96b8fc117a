#include "particle/ParticleSystem.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "particle/Embedded.h"
#include "particle/Plist.h"
#include "render/Texture.h"
#include "scene/Director.h"

namespace yard {
namespace {

uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    // unsigned char keeps bytes from 0x80 up from being sign-extended into the upper bits; the
    // product wraps modulo 2^64 by design.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Several effects often share one embedded picture (a dozen ring hints): decode it
// once while any of them is alive.
std::shared_ptr<Texture> embeddedTexture(const std::string& data, float scale, std::string* why) {
    static std::unordered_map<uint64_t, std::weak_ptr<Texture>> live;
    uint64_t key = fnv1a(data);
    if (auto tex = live[key].lock()) return tex;
    auto image = decodeEmbeddedPicture(data, why);
    if (!image) return nullptr;
    char name[40];
    snprintf(name, sizeof name, "embedded:%016llx", static_cast<unsigned long long>(key));
    auto tex = TextureCache::shared().add(name, std::move(*image));
    if (tex) tex->setScale(scale);
    live[key] = tex;
    return tex;
}

// A bad particle file is reported once per process: scenes make the same effect
// again and again (a ring hint at every drag), and one line says all there is.
__attribute__((format(printf, 1, 2))) void warnOnce(const char* fmt, ...) {
    static std::set<std::string> said;
    char text[1024];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // The whole formatted text is the key, so one file can still report two different problems. It
    // is logged through "%s" because a file name in it may hold a percent sign.
    if (said.insert(text).second) logWarning("%s", text);
}

}  // namespace

bool ParticleSystem::init(const std::string& plistFile) {
    file_ = plistFile;
    auto empty = [this] { return init(ParticleConfig{}, nullptr); };

    FileUtils& fu = FileUtils::shared();
    std::string path = fu.fullPath(plistFile);
    if (path.empty()) {
        warnOnce("particle file %s not found; the effect stays empty", plistFile.c_str());
        return empty();
    }
    // Drawn at more than 1.25 pixels a unit, the effect's @2x twin is read instead:
    // the same effect with its picture at twice the size.
    float pictureScale = 1;
    if (TextureCache::shared().wantsTwins()) {
        const std::string twin = TextureCache::twinName(path);
        if (fu.exists(twin)) path = twin, pictureScale = 2;
        else warnOnce("particle file %s: no @2x twin; drawn from the 1x picture", plistFile.c_str());
    }
    auto bytes = fu.readFile(path);
    if (!bytes) {
        warnOnce("particle file %s cannot be read; the effect stays empty", plistFile.c_str());
        return empty();
    }
    std::string error;
    auto dict = parsePlist(*bytes, &error);
    if (!dict) {
        warnOnce("particle file %s is malformed (%s); the effect stays empty", plistFile.c_str(), error.c_str());
        return empty();
    }
    std::string notes;
    ParticleConfig config = readParticleConfig(*dict, &notes);

    // The picture: the named file beside the particle file, else the embedded one.
    // A name that is merely absent is normal (that is what embedding is for); a
    // name that tries to leave the asset folders is reported.
    std::shared_ptr<Texture> texture;
    std::string missing, refused;
    const std::string& name = config.textureFileName;
    if (!name.empty()) {
        if (!FileUtils::isSafeRelativeName(name)) {
            refused = "picture name \"" + name + "\" refused";
        } else {
            std::string resolved = fu.resolveRelative(path, name);
            std::string beside = path.substr(0, path.find_last_of('/') + 1) + name;
            if (resolved.empty() && fu.exists(beside))
                refused = "picture \"" + name + "\" lies outside the asset folders";
            else if (resolved.empty()) missing = "picture \"" + name + "\" not found";
            else if (!(texture = TextureCache::shared().loadPath(resolved)))
                missing = "picture \"" + name + "\" does not decode";
        }
    }
    std::string embeddedWhy;
    if (!texture && !config.textureImageData.empty())
        texture = embeddedTexture(config.textureImageData, pictureScale, &embeddedWhy);
    if (!texture) {
        std::string why;
        for (const std::string* s : {&refused, &missing, &embeddedWhy})
            if (!s->empty()) why += (why.empty() ? "" : "; ") + *s;
        if (why.empty()) why = "no textureFileName or textureImageData";
        warnOnce("particle file %s has no usable picture (%s); the effect stays empty", plistFile.c_str(), why.c_str());
        return empty();
    }
    if (!refused.empty() || !notes.empty()) {
        std::string all = refused.empty() ? notes : notes.empty() ? refused : refused + "; " + notes;
        warnOnce("particle file %s: %s", plistFile.c_str(), all.c_str());
    }
    return init(config, std::move(texture));
}

bool ParticleSystem::init(const ParticleConfig& config, std::shared_ptr<Texture> texture) {
    // A fresh emitter drops live particles and starts emitting again, so init also serves to
    // change the effect of an existing node.
    emitter_ = Emitter(config);
    texture_ = std::move(texture);
    blend_ = config.blend;
    Vec2 half = config.emissionHalfExtent();
    // The centred anchor puts the node's position on the middle of the box, the point localOrigin
    // returns. Relative relies on this, as it takes getPosition() for the emitter's origin.
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({half.x * 2, half.y * 2});
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    if (Director::instanceOrNull()) unscheduleUpdate();
    Node::onExit();
}

Vec2 ParticleSystem::localOrigin() const {
    Size s = getContentSize();
    return {s.width * 0.5f, s.height * 0.5f};
}

Vec2 ParticleSystem::referenceOrigin() const {
    switch (config().positionType) {
    case PositionType::Free: return convertToWorldSpace(localOrigin());
    case PositionType::Relative: return getPosition();
    case PositionType::Grouped: break;
    }
    // Grouped particles need no stamp: draw leaves them unshifted, so they move with the node.
    return {};
}

void ParticleSystem::update(float dt) { emitter_.update(dt, referenceOrigin()); }

void ParticleSystem::draw(Renderer& r, const Affine& toTarget, uint8_t opacity) {
    const auto& particles = emitter_.particles();
    if (particles.empty() || !texture_) return;

    // Particles born elsewhere (free or relative) are shifted back by how far the
    // emitter has moved since, measured in the emitter's own units.
    Affine back;
    Vec2 current;
    bool shifted = config().positionType != PositionType::Grouped;
    if (config().positionType == PositionType::Free) {
        back = worldToNodeTransform();
        current = convertToWorldSpace(localOrigin());
    } else if (config().positionType == PositionType::Relative) {
        back = nodeToParentTransform().inverse();
        current = getPosition();
    }
    back.tx = back.ty = 0;

    const Vec2 origin = localOrigin();
    const Color3B tint = getColor();
    const float w = float(texture_->width()), h = float(texture_->height());
    const float vTop = config().yFlipped ? h : 0, vBottom = config().yFlipped ? 0 : h;
    vertices_.clear();
    vertices_.reserve(particles.size() * 6);
    for (const Particle& p : particles) {
        Vec2 c = origin + p.pos;
        if (shifted) c += back.apply(p.birthOrigin - current);
        float half = p.size * 0.5f;
        float rad = degToRad(p.rotation);
        float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        // Clockwise turn of the corners (-1,-1), (1,-1), (1,1), (-1,1).
        auto corner = [&](float x, float y) { return toTarget.apply({c.x + x * cs + y * sn, c.y - x * sn + y * cs}); };
        auto channel = [](float v, uint8_t t) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * t)); };
        Color4B col(channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b),
                    channel(p.color.a, opacity));
        Vertex bl{corner(-1, -1), {0, vBottom}, col}, br{corner(1, -1), {w, vBottom}, col};
        Vertex tr{corner(1, 1), {w, vTop}, col}, tl{corner(-1, 1), {0, vTop}, col};
        vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    }
    r.drawTriangles(texture_.get(), vertices_.data(), vertices_.size(), blend_);
}

}  // namespace yard
