// Reading atlases and skeleton files: both key styles and skin layouts, curves,
// durations, file order, and what happens to bad content.
#include <gtest/gtest.h>

#include "skeleton_support.h"

namespace yard {
namespace {

using test::parseFixture;
using test::readFixture;

// The page and region counts are fatal checks, since the lines after them index into pages() or
// read fields that would mean nothing if the file were split wrongly.
TEST(Atlas, ReadsOlderKeysAcrossSeveralPages) {
    auto atlas = Atlas::parse(readFixture("barn.atlas"), "barn.atlas", false);
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->pages()[0].name, "barn1.png");
    EXPECT_EQ(atlas->pages()[1].name, "barn2.png");
    EXPECT_EQ(atlas->pages()[1].width, 64);
    ASSERT_EQ(atlas->regions().size(), 6u);

    const AtlasRegion* head = atlas->findRegion("head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->page, 0);
    EXPECT_TRUE(head->rotated());
    EXPECT_EQ(head->quarterTurns, 1);
    EXPECT_EQ(head->x, 2);
    EXPECT_EQ(head->y, 66);
    EXPECT_EQ(head->width, 40);  // upright size, as the file gives it
    EXPECT_EQ(head->height, 30);

    const AtlasRegion* hat = atlas->findRegion("hat");
    ASSERT_TRUE(hat);
    EXPECT_EQ(hat->page, 1);
    EXPECT_FALSE(hat->rotated());
    EXPECT_EQ(hat->width, 30);
    // The picture was 34 wide before trimming and 30 are packed, so 4 columns were cut: 2 before
    // the packed part, as offsetX says, and 2 after it.
    EXPECT_EQ(hat->origWidth, 34);
    EXPECT_EQ(hat->origHeight, 24);
    EXPECT_EQ(hat->offsetX, 2);
    EXPECT_EQ(hat->offsetY, 2);
    // An unknown name gives null, so callers have to test the pointer before use.
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

TEST(Atlas, ReadsNewerKeys) {
    auto atlas = Atlas::parse(readFixture("hen.atlas"), "hen.atlas", false);
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].width, 64);
    const AtlasRegion* wing = atlas->findRegion("hen/wing");
    ASSERT_TRUE(wing);
    // Degrees are stored as a count of quarter turns, 90 / 90 = 1, the same value the older key
    // style gives for a rotated region.
    EXPECT_EQ(wing->quarterTurns, 1);  // "rotate: 90"
    EXPECT_EQ(wing->x, 42);
    EXPECT_EQ(wing->width, 12);
    EXPECT_EQ(wing->height, 20);
    EXPECT_EQ(wing->origWidth, 12);  // no offsets: the packed size
    const AtlasRegion* comb = atlas->findRegion("hen/comb");
    ASSERT_TRUE(comb);
    EXPECT_EQ(comb->origWidth, 20);
    EXPECT_EQ(comb->y, 24);
}

TEST(Atlas, TextWithoutAnyRegionIsRefused) {
    // The texts range from nothing at all to a page without regions, a region line with only a
    // position, and binary noise.
    for (const char* text :
         {"", "\n\n", "page.png\nsize: 4,4\n", "page.png\nregion\n  xy: 1,1\n", "\x01\x02\xff garbage : : :\n\n\n"}) {
        // Refusal is a null result, not an atlas with an empty region list.
        EXPECT_FALSE(Atlas::parse(text, "x.atlas", false)) << text;
    }
}

TEST(SkeletonData, ReadsBonesSlotsAndTheDefaultSkinOfOlderFiles) {
    auto d = parseFixture("barn.json", "barn.atlas");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->bones().size(), 5u);
    // Bones are looked up by name but linked by index. The cast relies on the name being in the
    // fixture.
    const BoneData& head = d->bones()[size_t(d->findBone("head"))];
    EXPECT_EQ(head.parent, d->findBone("body"));
    EXPECT_FLOAT_EQ(head.x, 60);
    EXPECT_FLOAT_EQ(head.rotation, 10);
    EXPECT_EQ(d->bones()[size_t(d->findBone("hatbone"))].transform, TransformMode::NoScale);
    EXPECT_EQ(d->bones()[size_t(d->findBone("glowbone"))].transform, TransformMode::OnlyTranslation);

    ASSERT_EQ(d->slots().size(), 5u);
    const SlotData& glow = d->slots()[size_t(d->findSlot("glow"))];
    EXPECT_EQ(glow.blend, SlotBlend::Additive);
    // A colour channel is one byte in the file and becomes byte / 255, here about 0.502.
    EXPECT_NEAR(glow.color.a, 128 / 255.0f, 1e-6);
    const SlotData& eye = d->slots()[size_t(d->findSlot("eye"))];
    EXPECT_FLOAT_EQ(eye.color.g, 0);
    // -1 marks a slot that starts out showing nothing; other values are indexes into that slot's
    // attachments.
    EXPECT_EQ(d->slots()[size_t(d->findSlot("hat"))].attachment, -1);

    // Only the default skin is used; the attachment named by "name" finds its region.
    const AttachmentData* body = d->attachment(d->findSlot("body"), d->slots()[0].attachment);
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->width, 100);
    // The lookup goes by the attachment's own name in the skin, "eye_closed", while the region it
    // draws is called "eye_shut". The two must not be mixed up.
    int closed = d->findAttachment(d->findSlot("eye"), "eye_closed");
    ASSERT_GE(closed, 0);
    ASSERT_TRUE(d->attachment(d->findSlot("eye"), closed)->region);
    EXPECT_EQ(d->attachment(d->findSlot("eye"), closed)->region->name, "eye_shut");
}

TEST(SkeletonData, ReadsTheArraySkinLayoutOfNewerFiles) {
    auto d = parseFixture("hen.json", "hen.atlas");
    ASSERT_TRUE(d);
    int body = d->findSlot("body");
    ASSERT_EQ(d->attachments(body).size(), 1u);
    EXPECT_FLOAT_EQ(d->attachments(body)[0].width, 40);  // not the "fancy" skin's 500
    const AttachmentData* comb = d->attachment(d->findSlot("comb"), 0);
    ASSERT_TRUE(comb);
    EXPECT_EQ(comb->kind, AttachmentData::Kind::Mesh);
    EXPECT_EQ(comb->vertexCount(), 4);
    // Three indexes a triangle, so the four corners are covered by two triangles.
    EXPECT_EQ(comb->triangles.size(), 6u);
    EXPECT_FALSE(comb->weighted);
    ASSERT_TRUE(comb->region);
    EXPECT_EQ(comb->region->name, "hen/comb");
}

TEST(SkeletonData, KeepsAnimationsInFileOrderWithTheirDurations) {
    auto d = parseFixture("barn.json", "barn.atlas");
    ASSERT_TRUE(d);
    std::vector<std::string> names;
    for (const AnimationData& a : d->animations()) names.push_back(a.name);
    // The order is neither alphabetical nor sorted by length, so keeping the animations in a
    // sorted map would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"Walk", "Idle", "Idle_EB", "Blink", "Tap", "Wrap", "HatOn"}));
    struct Case {
        const char* name;
        float duration;
    } cases[] = {
        {"Walk", 1},     {"Idle", 1},   {"Idle_EB", 0.5f},
        {"Blink", 0.4f}, {"Tap", 0.7f},  // an event key lasts longer than the bone keys
        {"HatOn", 0.5f}, {"Nope", 0},
    };
    // An unknown animation such as "Nope" has duration 0 and is not an error.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(d->duration(c.name), c.duration) << c.name;
    auto hen = parseFixture("hen.json", "hen.atlas");
    EXPECT_FLOAT_EQ(hen->duration("Peck"), 0.8f);  // the draw-order key counts
}

TEST(SkeletonData, ReadsBothBezierStylesAlike) {
    auto barn = parseFixture("barn.json", "barn.atlas");
    auto hen = parseFixture("hen.json", "hen.atlas");
    // These references point into barn and hen, which have to stay alive as long as the curves are
    // read.
    const Curve& older = barn->animations()[size_t(barn->findAnimation("Idle"))].bones[0].keys[0].curve;
    const Curve& newer = hen->animations()[size_t(hen->findAnimation("Idle"))].bones[0].keys[0].curve;
    for (const Curve* c : {&older, &newer}) {
        EXPECT_EQ(c->kind, Curve::Bezier);
        EXPECT_FLOAT_EQ(c->cx1, 0.25f);
        EXPECT_FLOAT_EQ(c->cy1, 0);
        EXPECT_FLOAT_EQ(c->cx2, 0.75f);
        EXPECT_FLOAT_EQ(c->cy2, 1);
    }
    // Each key carries its own curve, so the stepped first key leaves the third one linear.
    const auto& stepped = barn->animations()[size_t(barn->findAnimation("Idle_EB"))].bones[0].keys;
    EXPECT_EQ(stepped[0].curve.kind, Curve::Stepped);
    EXPECT_EQ(stepped[2].curve.kind, Curve::Linear);
}

TEST(Curve, BezierFollowsItsControlPoints) {
    Curve ease;
    ease.kind = Curve::Bezier;
    ease.cx1 = 0.25f;
    ease.cy1 = 0;
    ease.cx2 = 0.75f;
    ease.cy2 = 1;
    // The reference: the same curve sampled densely and read off at x.
    auto reference = [&](float x) {
        // The distance starts at 2, more than any gap between two values in 0..1, so the first
        // sample always replaces it.
        float best = 0, bestDx = 2;
        for (int i = 0; i <= 100000; ++i) {
            float s = float(i) / 100000, u = 1 - s;
            // The curve runs from (0, 0) to (1, 1), so the start point adds nothing and the end
            // point adds just s cubed. For s = 0.5 this gives 0.09375 + 0.28125 + 0.125 = 0.5.
            float bx = 3 * u * u * s * ease.cx1 + 3 * u * s * s * ease.cx2 + s * s * s;
            if (std::fabs(bx - x) < bestDx) {
                bestDx = std::fabs(bx - x);
                best = 3 * u * u * s * ease.cy1 + 3 * u * s * s * ease.cy2 + s * s * s;
            }
        }
        return best;
    };
    // The samples lie about 1e-5 apart in x, so the tolerance of 1e-3 is nearly all left for the
    // approximation in apply.
    for (float x : {0.0f, 0.1f, 0.2f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(ease.apply(x), reference(x), 1e-3) << x;
    // The exact curve gives about 0.128 at x = 0.2, where a linear one would give 0.2.
    EXPECT_LT(ease.apply(0.2f), 0.15f);  // eased in: clearly behind linear

    Curve stepped;
    stepped.kind = Curve::Stepped;
    // A stepped curve holds the old key's value right up to the next key. The default curve below
    // returns its input unchanged.
    EXPECT_EQ(stepped.apply(0.99f), 0);
    EXPECT_EQ(Curve{}.apply(0.3f), 0.3f);
}

TEST(SkeletonData, ScaleMultipliesSizesAndPositionsButNotAngles) {
    auto atlas = Atlas::parse(readFixture("barn.atlas"), "barn.atlas", false);
    // Parsed directly because parseFixture always uses scale 1. With scale 2 the head's x goes
    // from 60 to 120 and the body's width from 100 to 200.
    auto d = SkeletonData::parse(readFixture("barn.json"), atlas, 2, "barn.json");
    const BoneData& head = d->bones()[size_t(d->findBone("head"))];
    EXPECT_FLOAT_EQ(head.x, 120);
    EXPECT_FLOAT_EQ(head.rotation, 10);
    EXPECT_FLOAT_EQ(d->attachment(0, 0)->width, 200);
    const auto& walk = d->animations()[size_t(d->findAnimation("Walk"))].bones[0].keys;
    // Translation keys have to grow with the bones, or animated movement would no longer fit the
    // scaled skeleton.
    EXPECT_FLOAT_EQ(walk[1].x, 200);
}

TEST(SkeletonData, ContentProblemsAreSkippedWithOneWarning) {
    test::WarningLog log;
    // Each entry breaks in its own way: a parent, a bone and a slot that do not exist, a number
    // where a bone belongs, an unreadable colour, and a mesh whose triangle uses corners 1 and 2
    // although its uvs describe only corner 0.
    auto d = test::parseText(R"({
        "bones": [{"name": "root"}, {"name": "arm", "parent": "missing"}, 7],
        "slots": [{"name": "s", "bone": "nobody"}, {"name": "t", "bone": "root", "color": "zz"}],
        "skins": {"default": {"ghost": {"a": {}}, "s": {"m": {"type": "mesh", "uvs": [0, 0], "triangles": [0, 1, 2]}}}},
        "animations": {"A": {"bones": {"ghost": {"rotate": [{"angle": 1}]}}, "slots": {"t": {"color": [{"time": 2}]}}}}
    })");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->bones().size(), 2u);
    // A bone whose parent is unknown is kept without a parent; only the 7 is dropped from the
    // list.
    EXPECT_EQ(d->bones()[1].parent, -1);
    EXPECT_EQ(d->slots().size(), 2u);
    EXPECT_FLOAT_EQ(d->slots()[1].color.r, 1);  // a bad colour keeps white
    EXPECT_TRUE(d->attachments(0).empty());     // the bad mesh is dropped
    // The length comes from the slot's colour key at time 2, which counts even though it gives no
    // colour.
    EXPECT_FLOAT_EQ(d->duration("A"), 2);
    // All these problems together make one warning for the file, not one each.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("inline.json"), std::string::npos);
}

TEST(SkeletonData, LoneSurrogateInANameLoadsTheFileWithOneWarning) {
    test::WarningLog log;
    auto d = test::parseText(R"({"bones": [{"name": "root"}, {"name": "arm\ud800", "parent": "root"}]})");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->bones().size(), 2u);
    // The three bytes EF BF BD are U+FFFD in UTF-8, standing in for the lone half.
    EXPECT_EQ(d->bones()[1].name, "arm\xef\xbf\xbd");
    EXPECT_EQ(d->bones()[1].parent, 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("inline.json"), std::string::npos);
    EXPECT_NE(log.lines[0].find("U+FFFD"), std::string::npos);
}

TEST(SkeletonData, WeightedMeshesAreValidated) {
    // Each vertex is a bone count followed by bone, x, y and weight for each of those bones. The
    // three vertices take 5 + 9 + 5 = 19 numbers; the middle one is shared by bones 0 and 1 at 0.5
    // each.
    const char* ok = R"({"bones": [{"name": "a"}, {"name": "b", "parent": "a"}], "slots": [{"name": "s", "bone": "a"}],
        "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2],
        "vertices": [1, 0, 5, 5, 1,  2, 0, 0, 0, 0.5, 1, 10, 0, 0.5,  1, 1, 3, 3, 1]}}}}})";
    auto d = test::parseText(ok);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->attachments(0).size(), 1u);
    EXPECT_TRUE(d->attachments(0)[0].weighted);

    test::WarningLog log;
    // The first list ends after one of three vertices, the second names bone 9 where only bone 0
    // exists, and the third has a number left over after the last vertex.
    for (const char* vertices : {"[1, 0, 5, 5, 1]", "[1, 9, 5, 5, 1,  1, 0, 0, 0, 1,  1, 0, 0, 0, 1]",
                                 "[1, 0, 5, 5, 1,  1, 0, 0, 0, 1,  1, 0, 0, 0, 1, 4]"}) {
        std::string text = std::string(R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2],
            "vertices": )") +
                           vertices + "}}}}}";
        auto bad = test::parseText(text);
        ASSERT_TRUE(bad);
        // Only the mesh is dropped; the skeleton around it still loads.
        EXPECT_TRUE(bad->attachments(0).empty()) << vertices;
    }
}

}  // namespace
}  // namespace yard
