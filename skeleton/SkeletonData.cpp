/*
 * Reads skeleton JSON into data that is then shared read-only, and evaluates the easing curves
 * stored in it. The text is parsed to a document, and SkeletonReader walks it in a fixed order,
 * turning names into indices as it goes, since later sections refer to earlier ones. Entries it
 * can't use are dropped or patched and the rest is kept, so null comes back just when the text is
 * no JSON object or a file can't be had. Scale is multiplied into lengths while reading, so users
 * of the data need not apply it again.
 */
#include "skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Json.h"

namespace yard {

float Curve::apply(float f) const {
    if (kind == Linear) return f;
    // A stepped key holds its own value for the whole span and jumps at the end.
    if (kind == Stepped) return f >= 1 ? 1 : 0;
    if (f <= 0) return 0;
    if (f >= 1) return 1;
    // Find the curve parameter whose x is f (x(s) rises because cx1, cx2 lie in 0..1),
    // then return y at that parameter.
    auto bez = [](float p1, float p2, float s) {
        // The end points are fixed at 0 and 1, so the term of the first point vanishes and that of
        // the last is plain s cubed.
        float u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Bisection, starting from s = f. With cx1 0.5, cx2 1 and f 0.5, the first x is 0.6875, which
    // is too far, so hi becomes 0.5 and s 0.25. Twenty halvings narrow the range to about a
    // millionth, so the loop ends even if the tolerance is not met.
    float lo = 0, hi = 1, s = f;
    for (int i = 0; i < 20; ++i) {
        float x = bez(cx1, cx2, s);
        if (std::fabs(x - f) < 1e-5f) break;
        if (x < f) lo = s;
        else hi = s;
        s = 0.5f * (lo + hi);
    }
    // The y handles are not limited to 0..1, so the result may overshoot either end.
    return bez(cy1, cy2, s);
}

namespace {

// Numbers from the file, kept finite and within a sane range.
float finite(double v) {
    // Infinity and NaN become 0, so one bad number can't spread through the matrices.
    if (!std::isfinite(v)) return 0;
    // Clamping comes before the narrowing, while the value is still a double: 1e12 turns into 1e9.
    return float(std::clamp(v, -1e9, 1e9));
}
// The fallback covers a missing value as well as one of another type.
float num(json::Value v, float fallback) { return finite(v.number(fallback)); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" (or "RRGGBB"); anything else keeps the fallback.
Color4F parseColor(json::Value v, Color4F fallback) {
    std::string_view s = v.string();
    if (s.size() != 8 && s.size() != 6) return fallback;
    // Alpha starts at 1 and stays so when there are just six digits.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return fallback;
        // Two digits make one channel: "FF8000" gives 1, 128 / 255 = about 0.502, and 0.
        ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

// Accepts three spellings: the word "stepped", an array of four handles, or a number with the
// other three in c2, c3 and c4 beside it. Anything else, such as an array that is too short, keeps
// the curve's default kind.
Curve parseCurve(json::Value key) {
    Curve c;
    json::Value v = key["curve"];
    if (v.isString()) {
        if (v.string() == "stepped") c.kind = Curve::Stepped;
    } else if (v.isArray() && v.size() >= 4) {
        c.kind = Curve::Bezier;
        c.cx1 = num(v.at(0), 0);
        c.cy1 = num(v.at(1), 0);
        c.cx2 = num(v.at(2), 1);
        c.cy2 = num(v.at(3), 1);
    } else if (v.isNumber()) {
        c.kind = Curve::Bezier;
        c.cx1 = num(v, 0);
        c.cy1 = num(key["c2"], 0);
        c.cx2 = num(key["c3"], 1);
        c.cy2 = num(key["c4"], 1);
    }
    // The search in Curve::apply needs x to rise steadily, which holds while both x handles lie in
    // 0..1. The y handles are left alone so that easing can overshoot.
    c.cx1 = std::clamp(c.cx1, 0.0f, 1.0f);
    c.cx2 = std::clamp(c.cx2, 0.0f, 1.0f);
    return c;
}

// An absent or unknown mode falls back to Normal and is not counted as a problem.
TransformMode parseTransform(std::string_view s) {
    if (s == "onlyTranslation") return TransformMode::OnlyTranslation;
    if (s == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
    if (s == "noScale") return TransformMode::NoScale;
    if (s == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
    return TransformMode::Normal;
}

SlotBlend parseBlend(std::string_view s) {
    if (s == "additive") return SlotBlend::Additive;
    if (s == "multiply") return SlotBlend::Multiply;
    if (s == "screen") return SlotBlend::Screen;
    return SlotBlend::Normal;
}

// A key without a time, or with a negative one, sits at 0.
float keyTime(json::Value key) { return std::max(0.0f, num(key["time"], 0)); }

// The largest key time of any array of keys below `v` (events, draw order, deform).
float latestKeyTime(json::Value v, int depth = 0) {
    float t = 0;
    // The depth limit bounds the recursion. Keys grouped under three levels of names are reached
    // at depth 3, within the limit.
    if (depth > 4) return t;
    if (v.isArray()) {
        // An array is taken as a list of keys and is not searched any deeper.
        for (json::Value k : v) t = std::max(t, k.isObject() ? keyTime(k) : 0.0f);
    } else if (v.isObject()) {
        for (json::Value child : v) t = std::max(t, latestKeyTime(child, depth + 1));
    }
    return t;
}

}  // namespace

// Builds SkeletonData from a parsed document; problems that leave the rest usable
// are counted and reported once, with the first of them.
class SkeletonReader {
public:
    SkeletonReader(SkeletonData& d, float scale) : d_(d), scale_(scale) {}

    // The order matters: slots look up bones, skins look up slots, and both meshes and animations
    // check against what was read before them.
    void read(json::Value root) {
        readBones(root["bones"]);
        readSlots(root["slots"]);
        // Each slot needs its list, even an empty one, before readAttachment indexes by slot.
        d_.skin_.resize(d_.slots_.size());
        readSkins(root["skins"]);
        // Slots name their setup attachment before the skins are read, so the names wait in
        // setupAttachment_ and are resolved here. A name not in the skin becomes -1.
        for (size_t i = 0; i < d_.slots_.size(); ++i)
            d_.slots_[i].attachment = d_.findAttachment(int(i), setupAttachment_[i]);
        readAnimations(root["animations"]);
    }

    void problem(const std::string& what) {
        // Just the first text is kept; the later ones are merely counted, so a badly broken file
        // still gives one short warning.
        if (problems_++ == 0) first_ = what;
    }
    size_t problems() const { return problems_; }
    const std::string& firstProblem() const { return first_; }

private:
    void readBones(json::Value bones) {
        for (json::Value b : bones) {
            if (!b.isObject()) {
                problem("a bone is not an object");
                continue;
            }
            BoneData bone;
            bone.name = std::string(b["name"].string());
            if (json::Value parent = b["parent"]; parent.isString()) {
                // The lookup runs before this bone is added, so a parent that is found has a
                // smaller index, which updateWorldTransform relies on. If it isn't found, the bone
                // stays in the list as a root.
                bone.parent = d_.findBone(parent.string());
                if (bone.parent < 0) problem("bone " + bone.name + ": parent not found before it");
            }
            // Lengths and positions take the scale; angles and scale factors don't depend on the
            // unit.
            bone.length = num(b["length"], 0) * scale_;
            bone.x = num(b["x"], 0) * scale_;
            bone.y = num(b["y"], 0) * scale_;
            bone.rotation = num(b["rotation"], 0);
            bone.scaleX = num(b["scaleX"], 1);
            bone.scaleY = num(b["scaleY"], 1);
            bone.shearX = num(b["shearX"], 0);
            bone.shearY = num(b["shearY"], 0);
            bone.transform = parseTransform(b["transform"].string());
            // With a repeated name the first bone keeps the entry in the index, though the second
            // is still added to the list.
            d_.boneIndex_.emplace(bone.name, int(d_.bones_.size()));
            d_.bones_.push_back(std::move(bone));
        }
    }

    void readSlots(json::Value slots) {
        for (json::Value s : slots) {
            if (!s.isObject()) {
                problem("a slot is not an object");
                continue;
            }
            SlotData slot;
            slot.name = std::string(s["name"].string());
            slot.bone = d_.findBone(s["bone"].string());
            if (slot.bone < 0) {
                problem("slot " + slot.name + ": bone not found");
                // A slot must have a valid bone, since drawing indexes by it unchecked. It is hung
                // on the first bone, or dropped when there are none.
                if (d_.bones_.empty()) continue;
                slot.bone = 0;
            }
            slot.color = parseColor(s["color"], Color4F{});
            slot.blend = parseBlend(s["blend"].string());
            // Added in step with the slot itself, after the last skip, so both lists share the
            // same index.
            setupAttachment_.emplace_back(s["attachment"].string());
            d_.slotIndex_.emplace(slot.name, int(d_.slots_.size()));
            d_.slots_.push_back(std::move(slot));
        }
    }

    void readSkins(json::Value skins) {
        // Just the skin named "default" is used. Either layout ends as the same object, with slot
        // names as its keys, so the loop below serves both.
        json::Value chosen;
        if (skins.isObject()) {
            chosen = skins["default"];  // older files: {skinName: {slot: {...}}}
        } else if (skins.isArray()) {
            for (json::Value s : skins)  // newer files: [{name, attachments}]
                if (s["name"].string() == "default") {
                    chosen = s["attachments"];
                    break;
                }
        }
        for (json::Value slotEntry : chosen) {
            int slot = d_.findSlot(slotEntry.key());
            if (slot < 0) {
                problem("skin: slot " + std::string(slotEntry.key()) + " not found");
                continue;
            }
            for (json::Value a : slotEntry) readAttachment(slot, a);
        }
    }

    void readAttachment(int slot, json::Value a) {
        if (!a.isObject()) return;
        // An attachment without a type is a region.
        std::string_view type = a["type"].string("region");
        AttachmentData att;
        // The key is the name that slots and animations use. The picture may be called something
        // else: "path" wins, then "name", then this key.
        att.name = std::string(a.key());
        if (type == "region") att.kind = AttachmentData::Kind::Region;
        else if (type == "mesh") att.kind = AttachmentData::Kind::Mesh;
        else return;  // linked meshes, boxes, paths, points and clipping are not drawn

        std::string_view regionName = a["path"].string(a["name"].string(att.name));
        if (const Atlas* atlas = d_.atlas_.get()) {
            // The pointer leads into the atlas, which the data keeps alive by holding it. A region
            // that isn't found is reported, but the attachment stays, without a picture. With no
            // atlas at all, nothing is looked up or reported.
            att.region = atlas->findRegion(regionName);
            if (!att.region)
                problem("attachment " + att.name + ": region " + std::string(regionName) + " not in the atlas " +
                        atlas->fileName());
        }
        att.color = parseColor(a["color"], Color4F{});

        if (att.kind == AttachmentData::Kind::Region) {
            // The default size is that of the full picture before whitespace was stripped, not of
            // the packed part.
            float defW = att.region ? float(att.region->origWidth) : 0;
            float defH = att.region ? float(att.region->origHeight) : 0;
            att.x = num(a["x"], 0) * scale_;
            att.y = num(a["y"], 0) * scale_;
            att.rotation = num(a["rotation"], 0);
            att.scaleX = num(a["scaleX"], 1);
            att.scaleY = num(a["scaleY"], 1);
            // The scale applies to the atlas default as well: an original width of 100 at scale
            // 0.5 gives 50.
            att.width = num(a["width"], defW) * scale_;
            att.height = num(a["height"], defH) * scale_;
            float r = degToRad(att.rotation), cs = std::cos(r), sn = std::sin(r);
            // Scale comes first, then rotation, then the offset. Rotation 90 with scaleX 2 and
            // scaleY 1 gives the axes (0, 2) and (-1, 0).
            att.local = Affine{cs * att.scaleX, sn * att.scaleX, -sn * att.scaleY, cs * att.scaleY, att.x, att.y};
        } else if (!readMesh(att, a)) {
            problem("mesh " + att.name + ": vertices, uvs or triangles do not match");
            // The mesh never enters the skin, so lookups of its name give -1 and the slot shows
            // nothing.
            return;
        }
        // The position in this list is the attachment's index, which slots and keys store.
        d_.skin_[size_t(slot)].push_back(std::move(att));
    }

    bool readMesh(AttachmentData& att, json::Value a) {
        for (json::Value u : a["uvs"]) att.uvs.push_back(num(u, 0));
        size_t n = att.uvs.size() / 2;
        // There must be whole u, v pairs and at least one vertex. The upper limit lets each vertex
        // index fit the 16 bits used for triangles.
        if (att.uvs.size() % 2 || n == 0 || n > 65535) return false;
        json::Value tris = a["triangles"];
        if (tris.size() % 3) return false;
        for (json::Value t : tris) {
            double i = t.number(-1);
            // Written as a negated test so that NaN fails too. A value that is no number reads as
            // -1 and is refused the same way.
            if (!(i >= 0 && i < double(n))) return false;
            att.triangles.push_back(uint16_t(i));
        }
        std::vector<double> raw;
        for (json::Value v : a["vertices"]) raw.push_back(v.number(0));
        // Plain meshes have one x, y pair per u, v pair, so equal lengths tell them apart. A
        // vertex tied to a single bone would take five numbers instead of two.
        if (raw.size() == att.uvs.size()) {
            for (double v : raw) att.vertices.push_back(finite(v) * scale_);
            return true;
        }
        // Weighted: every vertex names its bones with a weight each.
        att.weighted = true;
        // Walks the runs of the weighted layout. A vertex on two bones takes 1 + 2 * 4 = 9
        // numbers.
        size_t p = 0;
        for (size_t v = 0; v < n; ++v) {
            if (p >= raw.size()) return false;
            double count = raw[p++];
            // The range is tested before the cast to an integer, and the whole run must fit in the
            // array, so the reads below stay in bounds.
            if (!(count >= 0 && count <= double(d_.bones_.size())) || p + size_t(count) * 4 > raw.size()) return false;
            att.vertices.push_back(float(count));
            for (int b = 0; b < int(count); ++b, p += 4) {
                double bone = raw[p];
                // Skeleton::meshVertices uses this index without a check of its own.
                if (!(bone >= 0 && bone < double(d_.bones_.size()))) return false;
                att.vertices.push_back(float(bone));
                // Positions are in the space of the named bone and take the scale; the weight
                // after them doesn't.
                att.vertices.push_back(finite(raw[p + 1]) * scale_);
                att.vertices.push_back(finite(raw[p + 2]) * scale_);
                att.vertices.push_back(finite(raw[p + 3]));
            }
        }
        // Numbers left over mean that the vertices and uvs disagree.
        return p == raw.size();
    }

    void readAnimations(json::Value animations) {
        for (json::Value an : animations) {
            if (!an.isObject()) {
                problem("an animation is not an object");
                continue;
            }
            AnimationData anim;
            anim.name = std::string(an.key());
            // Grows to the latest key time found in the animation.
            float duration = 0;
            for (json::Value bone : an["bones"]) {
                int b = d_.findBone(bone.key());
                if (b < 0) {
                    problem("animation " + anim.name + ": bone " + std::string(bone.key()) + " not found");
                    // Keys of a bone that isn't found don't count towards the duration either.
                    continue;
                }
                for (json::Value tl : bone) {
                    std::string_view kind = tl.key();
                    BoneTimeline t;
                    t.bone = b;
                    // What a missing x or y means: 0 for offsets, 1 for scale, so that an omitted
                    // axis keeps its setup value.
                    float def = 0;
                    if (kind == "rotate") t.kind = BoneTimeline::Rotate;
                    else if (kind == "translate") t.kind = BoneTimeline::Translate;
                    else if (kind == "scale") {
                        t.kind = BoneTimeline::Scale;
                        def = 1;
                    } else if (kind == "shear") t.kind = BoneTimeline::Shear;
                    else {
                        // This kind isn't played, but its keys still lengthen the animation.
                        duration = std::max(duration, latestKeyTime(tl));
                        continue;
                    }
                    for (json::Value k : tl) {
                        if (!k.isObject()) continue;
                        BoneKey key;
                        key.time = keyTime(k);
                        if (t.kind == BoneTimeline::Rotate) {
                            // Takes "angle" if it is there, otherwise "value", otherwise 0. A
                            // rotation uses just x.
                            key.x = num(k["angle"], num(k["value"], 0));
                        } else {
                            // Translations are lengths: x 40 at scale 0.5 is stored as 20. Shear
                            // angles and scale factors are kept as written.
                            float unit = t.kind == BoneTimeline::Translate ? scale_ : 1;
                            key.x = num(k["x"], def) * unit;
                            key.y = num(k["y"], def) * unit;
                        }
                        key.curve = parseCurve(k);
                        t.keys.push_back(key);
                    }
                    // Leaving out empty timelines also makes back() below valid.
                    if (t.keys.empty()) continue;
                    sortByTime(t.keys);
                    duration = std::max(duration, t.keys.back().time);
                    anim.bones.push_back(std::move(t));
                }
            }
            for (json::Value slot : an["slots"]) {
                int s = d_.findSlot(slot.key());
                if (s < 0) {
                    problem("animation " + anim.name + ": slot " + std::string(slot.key()) + " not found");
                    continue;
                }
                for (json::Value tl : slot) {
                    if (tl.key() == "attachment") {
                        AttachmentTimeline t;
                        t.slot = s;
                        for (json::Value k : tl) {
                            if (!k.isObject()) continue;
                            json::Value name = k["name"];
                            // A key with no name clears the slot. A name the skin lacks also
                            // becomes -1, without being reported.
                            int index = name.isString() ? d_.findAttachment(s, name.string()) : -1;
                            t.keys.push_back({keyTime(k), index});
                        }
                        if (t.keys.empty()) continue;
                        sortByTime(t.keys);
                        duration = std::max(duration, t.keys.back().time);
                        anim.attachments.push_back(std::move(t));
                    } else if (tl.key() == "color") {
                        ColorTimeline t;
                        t.slot = s;
                        for (json::Value k : tl) {
                            if (!k.isObject()) continue;
                            // A colour that can't be read becomes the default Color4F and the key
                            // stays, so its time and curve still count.
                            t.keys.push_back({keyTime(k), parseColor(k["color"], Color4F{}), parseCurve(k)});
                        }
                        if (t.keys.empty()) continue;
                        sortByTime(t.keys);
                        duration = std::max(duration, t.keys.back().time);
                        anim.colors.push_back(std::move(t));
                    } else {
                        // Other slot timelines add just their length.
                        duration = std::max(duration, latestKeyTime(tl));
                    }
                }
            }
            // Timelines this runtime does not play still make the animation last.
            for (json::Value other : an) {
                std::string_view k = other.key();
                // Bones and slots were measured above. If their last key is at 1 and an event
                // comes at 1.5, the duration is 1.5.
                if (k != "bones" && k != "slots") duration = std::max(duration, latestKeyTime(other));
            }
            anim.duration = duration;
            d_.animationIndex_.emplace(anim.name, int(d_.animations_.size()));
            d_.animations_.push_back(std::move(anim));
        }
    }

    template <class K>
    static void sortByTime(std::vector<K>& keys) {
        // The search in keyAt needs this order. A stable sort keeps keys of equal time in file
        // order, so the later one in the file takes effect.
        std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
    }

    SkeletonData& d_;
    float scale_;
    // One name per kept slot, empty if the slot names none.
    std::vector<std::string> setupAttachment_;
    size_t problems_ = 0;
    std::string first_;
};

std::shared_ptr<const SkeletonData> SkeletonData::parse(std::string_view text, std::shared_ptr<const Atlas> atlas,
                                                        float scale, const std::string& fileName) {
    // The values handed to the reader are handles into this document, so it has to live until
    // reading is done; names are copied out as strings.
    json::Document doc;
    if (!doc.parse(text)) {
        logWarning("skeleton %s: not valid JSON (%s)", fileName.c_str(), doc.error().c_str());
        return nullptr;
    }
    if (!doc.root().isObject()) {
        logWarning("skeleton %s: not a skeleton (the top level is no object)", fileName.c_str());
        return nullptr;
    }
    if (doc.replaced())
        logWarning("skeleton %s: %zu lone surrogate escape(s) read as U+FFFD", fileName.c_str(), doc.replaced());
    // A scale of infinity or NaN would spoil each length it touches, so 1 is used instead.
    if (!std::isfinite(scale)) scale = 1;
    auto data = std::make_shared<SkeletonData>();
    data->fileName_ = fileName;
    // Must be set before reading, because attachments look up their regions in it.
    data->atlas_ = std::move(atlas);
    SkeletonReader reader(*data, scale);
    reader.read(doc.root());
    if (reader.problems())
        logWarning("skeleton %s: %zu problem(s) skipped, first: %s", fileName.c_str(), reader.problems(),
                   reader.firstProblem().c_str());
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& jsonFile, std::shared_ptr<const Atlas> atlas,
                                                       float scale) {
    if (!atlas) return nullptr;  // the atlas has said why
    FileUtils& files = FileUtils::shared();
    std::string full = files.fullPath(jsonFile);
    std::optional<std::string> text;
    // A path that isn't found and a file that can't be read end in the same warning.
    if (!full.empty()) text = files.readFile(full);
    if (!text) {
        logWarning("skeleton %s: file not found", jsonFile.c_str());
        return nullptr;
    }
    return parse(*text, std::move(atlas), scale, jsonFile);
}

std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& jsonFile, const std::string& atlasFile,
                                                       float scale) {
    // Loads the atlas anew on each call, without going through SkeletonCache.
    return load(jsonFile, Atlas::load(atlasFile), scale);
}

// Any index out of range gives nullptr, including the -1 that stands for no attachment. The
// pointer is into this data, so it lives no longer than the data does.
const AttachmentData* SkeletonData::attachment(int slot, int index) const {
    if (slot < 0 || size_t(slot) >= skin_.size() || index < 0 || size_t(index) >= skin_[size_t(slot)].size())
        return nullptr;
    return &skin_[size_t(slot)][size_t(index)];
}

int SkeletonData::findBone(std::string_view name) const {
    // The index is keyed by std::string, so the view is copied for the lookup.
    auto it = boneIndex_.find(std::string(name));
    return it == boneIndex_.end() ? -1 : it->second;
}

int SkeletonData::findSlot(std::string_view name) const {
    auto it = slotIndex_.find(std::string(name));
    return it == slotIndex_.end() ? -1 : it->second;
}

int SkeletonData::findAnimation(std::string_view name) const {
    auto it = animationIndex_.find(std::string(name));
    return it == animationIndex_.end() ? -1 : it->second;
}

int SkeletonData::findAttachment(int slot, std::string_view name) const {
    // An empty name means no attachment, even if the skin had an entry with an empty key.
    if (slot < 0 || size_t(slot) >= skin_.size() || name.empty()) return -1;
    const auto& list = skin_[size_t(slot)];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int(i);
    return -1;
}

float SkeletonData::duration(std::string_view animation) const {
    // Searches in file order, so the first of two equal names counts; an unknown name gives 0.
    for (const AnimationData& a : animations_)
        if (a.name == animation) return a.duration;
    return 0;
}

}  // namespace yard
