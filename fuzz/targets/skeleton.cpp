// Skeleton JSON through the reader, into skeleton data, and the data into a posed
// skeleton: every animation applied at its start, middle and end, the animation
// state run over a few frames, and every shown attachment placed.
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "io/Json.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonData.h"
#include "targets.h"

namespace farmfuzz {
namespace {

// Names that can stand as atlas region lines.
bool regionNameOk(std::string_view s) {
    if (s.empty() || s.size() > 64 || s.front() == ' ' || s.back() == ' ') return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == ':' || c == 0x7f) return false;
    return true;
}

void collectNames(yard::json::Value v, std::set<std::string>& names, int depth) {
    if (depth > 12 || names.size() >= 200) return;
    if (v.isString() && regionNameOk(v.string())) names.emplace(v.string());
    if (v.isObject() || v.isArray())
        for (yard::json::Value child : v) {
            if (v.isObject() && regionNameOk(child.key())) names.emplace(child.key());
            collectNames(child, names, depth + 1);
        }
}

// An atlas (pictures not loaded) holding a region for every name the file could
// mean as an attachment, so that the region and mesh paths are reached. Sizes,
// turns and stripping vary with the name.
std::shared_ptr<const yard::Atlas> atlasFor(std::string_view text) {
    yard::json::Document doc;
    if (!doc.parse(text)) return nullptr;
    std::set<std::string> names;
    collectNames(doc.root(), names, 0);
    std::string atlas = "page.png\nsize: 512,512\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    unsigned i = 0;
    for (const std::string& name : names) {
        unsigned h = unsigned(std::hash<std::string>()(name));
        int w = 1 + int(h % 97), hgt = 1 + int((h >> 8) % 89);
        atlas += name + "\n  rotate: " + ((h >> 16) % 3 == 0 ? "true" : "false") +
                 "\n  xy: " + std::to_string((i * 37) % 400) + ", " + std::to_string((i * 53) % 400) +
                 "\n  size: " + std::to_string(w) + ", " + std::to_string(hgt) +
                 "\n  orig: " + std::to_string(w + int(h >> 28)) + ", " + std::to_string(hgt + 1) +
                 "\n  offset: " + std::to_string(int(h >> 28)) + ", 1\n  index: -1\n";
        ++i;
    }
    return yard::Atlas::parse(atlas, "", false);
}

void pose(const std::shared_ptr<const yard::SkeletonData>& data) {
    yard::Skeleton skeleton(data);
    skeleton.setBonesToSetupPose();
    skeleton.setAttachmentsToSetup();
    skeleton.setColorsToSetup();
    std::vector<yard::Vec2> vertices;
    auto place = [&] {
        skeleton.updateWorldTransform();
        for (int s = 0; s < int(data->slots().size()); ++s) {
            const yard::AttachmentData* a = skeleton.currentAttachment(s);
            if (!a) continue;
            if (a->kind == yard::AttachmentData::Kind::Region) (void)skeleton.regionToSkeleton(s, *a);
            else skeleton.meshVertices(s, *a, vertices);
        }
    };
    place();
    int applied = 0;
    for (const yard::AnimationData& anim : data->animations()) {
        if (++applied > 16) break;
        for (float t : {0.0f, anim.duration * 0.5f, anim.duration, anim.duration + 1})
            if (std::isfinite(t)) {
                skeleton.apply(anim, t);
                place();
            }
    }
    if (data->animations().empty()) return;
    yard::AnimationState state(data);
    state.setAnimation(0, data->animations().front().name, true);
    state.addAnimation(1, data->animations().back().name, false, 0.05f);
    for (int frame = 0; frame < 6; ++frame) {
        state.update(1.0f / 30);
        state.apply(skeleton);
        place();
    }
}

}  // namespace

int skeleton(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Without an atlas first (nothing is drawn then), then with one that names
    // every region the file may want.
    if (auto bare = yard::SkeletonData::parse(text, nullptr, 1, "fuzz.json")) pose(bare);
    if (auto atlas = atlasFor(text))
        if (auto full = yard::SkeletonData::parse(text, atlas, 0.5f, "fuzz.json")) pose(full);
    return 0;
}

}  // namespace farmfuzz
