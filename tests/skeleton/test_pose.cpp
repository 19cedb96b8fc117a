// Posing a skeleton from animations: key interpolation of every style, rotation the
// shorter way round, attachments and colours, and the bone transform modes.
#include <gtest/gtest.h>

#include "skeleton/Skeleton.h"
#include "skeleton_support.h"

namespace yard {
namespace {

class Pose : public ::testing::Test {
protected:
    std::shared_ptr<const SkeletonData> barn = test::parseFixture("barn.json", "barn.atlas");
    Skeleton skel{barn};

    // The skeleton posed by one animation at a time, from the setup pose.
    void at(const char* animation, float time) {
        skel.setBonesToSetupPose();
        skel.setAttachmentsToSetup();
        skel.apply(barn->animations()[size_t(barn->findAnimation(animation))], time);
        skel.updateWorldTransform();
    }
    const BonePose& bone(const char* name) { return skel.bones()[size_t(barn->findBone(name))]; }
    const SlotPose& slot(const char* name) { return skel.slots()[size_t(barn->findSlot(name))]; }
    std::string attachmentOf(const char* slotName) {
        const AttachmentData* a = skel.currentAttachment(barn->findSlot(slotName));
        return a ? a->name : "(none)";
    }
};

TEST_F(Pose, KeysInterpolateByTheirCurveStyle) {
    struct Case {
        const char* animation;
        float time;
        const char* bone;
        float rotation;
    } cases[] = {
        {"Idle_EB", 0.0f, "head", 10},   // stepped: setup 10 + key 0
        {"Idle_EB", 0.24f, "head", 10},  //   held until the next key
        {"Idle_EB", 0.25f, "head", 40}, {"Idle_EB", 0.49f, "head", 40},
        {"Idle_EB", 0.5f, "head", 10},  {"Idle", 0.25f, "head", 20},  // Bézier, symmetric: exact at the middle
        {"Idle", 0.5f, "head", 30},     {"Idle", 0.75f, "head", 20},  // the key after has no curve: linear
    };
    for (const Case& c : cases) {
        at(c.animation, c.time);
        EXPECT_NEAR(bone(c.bone).rotation, c.rotation, 1e-3) << c.animation << " at " << c.time;
    }
    at("Idle", 0.1f);  // eased in: far behind the 4 degrees of a straight line
    const Curve ease{Curve::Bezier, 0.25f, 0, 0.75f, 1};
    EXPECT_NEAR(bone("head").rotation, 10 + 20 * ease.apply(0.2f), 1e-4);
    EXPECT_LT(bone("head").rotation, 13.0f);
    at("Walk", 0.25f);
    EXPECT_NEAR(bone("body").x, 25, 1e-4);
    EXPECT_NEAR(bone("body").y, 40, 1e-4);  // added to the setup position
}

TEST_F(Pose, RotationTakesTheShorterWayRound) {
    for (auto [time, expected] : {std::pair{0.0f, 170.0f}, {0.25f, 175.0f}, {0.5f, 180.0f}, {0.75f, 185.0f}}) {
        at("Wrap", time);
        EXPECT_NEAR(bone("root").rotation, expected, 1e-3) << time;
    }
}

TEST_F(Pose, ScaleMultipliesAndShearAdds) {
    at("Tap", 0.3f);
    EXPECT_NEAR(bone("body").scaleX, 1.5f, 1e-5);
    EXPECT_NEAR(bone("body").scaleY, 0.5f, 1e-5);
    EXPECT_NEAR(bone("body").shearX, 5, 1e-4);
    at("Tap", 0.65f);  // past the last key: held
    EXPECT_NEAR(bone("body").scaleX, 1, 1e-5);
    EXPECT_NEAR(bone("body").shearX, 10, 1e-4);
}

TEST_F(Pose, AttachmentKeysSwitchPicturesAndTheSetupReturns) {
    at("Blink", 0.1f);
    EXPECT_EQ(attachmentOf("eye"), "eye_closed");
    at("Blink", 0.3f);
    EXPECT_EQ(attachmentOf("eye"), "eye");
    at("HatOn", 0.1f);
    EXPECT_EQ(attachmentOf("hat"), "hat");
    at("Walk", 0.1f);  // keys no attachment: back to the setup attachments
    EXPECT_EQ(attachmentOf("hat"), "(none)");
    EXPECT_EQ(attachmentOf("eye"), "eye");
}

TEST_F(Pose, ColourKeysInterpolateAndStayWhenNothingKeysThem) {
    at("Blink", 0.2f);
    EXPECT_NEAR(slot("eye").color.a, 0.5f, 1e-5);
    EXPECT_NEAR(slot("eye").color.r, 1, 1e-5);
    skel.slots()[size_t(barn->findSlot("body"))].color.a = 0.25f;
    at("Walk", 0.5f);
    EXPECT_NEAR(slot("eye").color.a, 0.5f, 1e-5);  // not reset to the setup colour
    EXPECT_NEAR(slot("body").color.a, 0.25f, 1e-5);
}

TEST_F(Pose, WorldTransformsFollowTheTree) {
    at("Walk", 0);
    // head: at (60, 20) in body (at 0, 40), turned 10 degrees.
    const Affine& w = bone("head").world;
    EXPECT_NEAR(w.tx, 60, 1e-4);
    EXPECT_NEAR(w.ty, 60, 1e-4);
    EXPECT_NEAR(w.a, std::cos(degToRad(10)), 1e-5);
    EXPECT_NEAR(w.b, std::sin(degToRad(10)), 1e-5);
    // A region's rectangle: the head picture's centre lies 10 along the head's x axis.
    Affine r = skel.regionToSkeleton(barn->findSlot("head"), *skel.currentAttachment(barn->findSlot("head")));
    Vec2 centre = r.apply({0, 0});
    EXPECT_NEAR(centre.x, 60 + 10 * std::cos(degToRad(10)), 1e-4);
    EXPECT_NEAR(centre.y, 60 + 10 * std::sin(degToRad(10)), 1e-4);
}

TEST(TransformModes, EachModeTakesOverItsPartOfTheParent) {
    // The parent is turned 90 degrees, scaled 2 x 3 and mirrored in y; each child sits
    // at (10, 0) in it with no turn of its own.
    auto d = test::parseText(R"({"bones": [
        {"name": "p", "rotation": 90, "scaleX": 2, "scaleY": -3},
        {"name": "normal", "parent": "p", "x": 10},
        {"name": "onlyTranslation", "parent": "p", "x": 10, "transform": "onlyTranslation"},
        {"name": "noRotationOrReflection", "parent": "p", "x": 10, "transform": "noRotationOrReflection"},
        {"name": "noScale", "parent": "p", "x": 10, "transform": "noScale"},
        {"name": "noScaleOrReflection", "parent": "p", "x": 10, "transform": "noScaleOrReflection"}]})");
    Skeleton s(d);
    struct Case {
        const char* bone;
        float a, b, c, d;
    } cases[] = {
        {"normal", 0, 2, 3, 0},  {"onlyTranslation", 1, 0, 0, 1},      {"noRotationOrReflection", 2, 0, 0, 3},
        {"noScale", 0, 1, 1, 0}, {"noScaleOrReflection", 0, 1, -1, 0},
    };
    for (const Case& c : cases) {
        const Affine& w = s.bones()[size_t(d->findBone(c.bone))].world;
        EXPECT_NEAR(w.a, c.a, 1e-5) << c.bone;
        EXPECT_NEAR(w.b, c.b, 1e-5) << c.bone;
        EXPECT_NEAR(w.c, c.c, 1e-5) << c.bone;
        EXPECT_NEAR(w.d, c.d, 1e-5) << c.bone;
        EXPECT_NEAR(w.tx, 0, 1e-4) << c.bone;  // the position always follows the parent
        EXPECT_NEAR(w.ty, 20, 1e-4) << c.bone;
    }
}

TEST(MeshVertices, WeightedVerticesBlendTheirBones) {
    auto d = test::parseText(R"({"bones": [{"name": "a"}, {"name": "b", "parent": "a", "x": 100}],
        "slots": [{"name": "s", "bone": "a", "attachment": "m"}],
        "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2],
        "vertices": [1, 0, 5, 5, 1,  2, 0, 0, 0, 0.5, 1, 10, 0, 0.5,  1, 1, 3, 3, 1]}}}}})");
    Skeleton s(d);
    std::vector<Vec2> out;
    s.meshVertices(0, *s.currentAttachment(0), out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0].x, 5, 1e-5);
    EXPECT_NEAR(out[1].x, 55, 1e-5);  // half of (0, 0) in a, half of (110, 0) via b
    EXPECT_NEAR(out[2].x, 103, 1e-5);
    EXPECT_NEAR(out[2].y, 3, 1e-5);
}

}  // namespace
}  // namespace yard
