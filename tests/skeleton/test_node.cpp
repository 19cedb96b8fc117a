// The skeleton node in the scene graph: loading and sharing, live slot colours,
// bounding box, drawing (checked on pixels), updates with the scene, bad files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "action/Action.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonNode.h"
#include "skeleton_support.h"

namespace yard {
namespace {

using test::FixtureFiles;
using test::WarningLog;

// Every test starts with a fresh director and empty caches, and ends with the
// release pool drained so nothing outlives it.
class NodeTest : public ::testing::Test {
protected:
    // The member files is built before this body runs and destroyed after the destructor's body,
    // so both resets happen while the fixture files are still set up.
    NodeTest() { Director::resetShared(); }
    ~NodeTest() override { Director::resetShared(); }
    // Tests that write their own files add the temporary folder here, so that bare names such as
    // "pma.atlas" are found.
    FixtureFiles files;
};

// An unset or empty FARM_TEST_OUT falls back to the folder under /tmp. The folder and its parents
// are created when absent, and an existing one is left as it is.
std::string outDir() {
    const char* out = std::getenv("FARM_TEST_OUT");
    std::string dir = out && *out ? out : "/tmp/skeleton-test-out";
    std::filesystem::create_directories(dir);
    return dir;
}

// ASSERT_TRUE needs a void function and leaves just this one: after a failed encoding the calling
// test goes on, marked as failed.
void savePng(const Surface& s, const std::string& name) {
    auto bytes = encodePng(s.image());
    ASSERT_TRUE(bytes);
    std::ofstream(outDir() + "/" + name, std::ios::binary) << *bytes;
}

// A surface of one pixel per unit showing `view`; pixels are read in units.
struct Canvas {
    // The clear to transparent lets a test read alpha 0 as "nothing was drawn here".
    explicit Canvas(Rect v) : surface(int(v.size.width), int(v.size.height), v) { surface.clear(Color4B(0, 0, 0, 0)); }
    // Visits the node with the identity transform and full opacity, so its own position, scale and
    // opacity alone decide the result. The surface is not cleared between calls, so a second draw
    // lands on top of the first.
    void draw(Node* n) {
        renderer.pushTarget(&surface);
        n->visit(renderer, Affine::identity(), 255);
        renderer.popTarget();
    }
    // Shifts by the view's lower-left corner to get a pixel: in the view (-100, -50, 200, 100) the
    // point (-66, 11) reads pixel (34, 61).
    Color4B at(float x, float y) const {
        return surface.pixel(int(std::floor(x - surface.view().minX())), int(std::floor(y - surface.view().minY())));
    }
    Surface surface;
    Renderer renderer;
};

// All four channels, alpha included, must lie within tol. The colours compared are premultiplied,
// so a half-transparent pixel is expected with its red, green and blue already halved.
bool near(Color4B c, int r, int g, int b, int a, int tol = 12) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol && std::abs(c.a - a) <= tol;
}

std::string str(Color4B c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

TEST_F(NodeTest, LoadsThroughTheSearchPathAndSharesTheData) {
    SkeletonNode* a = SkeletonNode::create("barn.json", "barn.atlas");
    SkeletonNode* b = SkeletonNode::create("barn.json", "barn.atlas");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isEmpty());
    // The nodes share one parsed skeleton through the cache, hence a single load for two creates.
    EXPECT_EQ(a->dataPtr(), b->dataPtr());
    EXPECT_EQ(SkeletonCache::shared().skeletonLoads(), 1u);
    ASSERT_TRUE(a->data().atlas());
    for (size_t i = 0; i < a->data().atlas()->pages().size(); ++i) EXPECT_TRUE(a->data().atlas()->pageTexture(i)) << i;
    EXPECT_STREQ(a->kind(), "Skeleton");
    EXPECT_EQ(a->fileName(), "barn.json");

    // Both play on their own.
    a->setAnimation(0, "Walk", true);
    b->setAnimation(0, "Idle", true);
    // Advancing just one node shows that tracks and times belong to the node and not to the shared
    // data: a reaches 0.5 while b stays at 0.
    a->update(0.5f);
    EXPECT_EQ(a->playingTracks(), (std::vector<std::pair<int, std::string>>{{0, "Walk"}}));
    EXPECT_EQ(b->playingTracks(), (std::vector<std::pair<int, std::string>>{{0, "Idle"}}));
    EXPECT_NEAR(a->state().trackTime(0), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(b->state().trackTime(0), 0);
}

TEST_F(NodeTest, GivesDurationsByNameAndTheStateForTheDump) {
    SkeletonNode* n = SkeletonNode::create("barn.json", "barn.atlas");
    EXPECT_FLOAT_EQ(n->getAnimationDuration("Tap"), 0.7f);
    EXPECT_FLOAT_EQ(n->getAnimationDuration("Idle_EB"), 0.5f);
    // An unknown name gives 0, the same answer as an empty node gives, so a caller cannot tell the
    // two apart by duration.
    EXPECT_FLOAT_EQ(n->getAnimationDuration("nope"), 0);

    n->setAnimation(1, "Tap", false);
    // With no update in between, "Tap" stays current and these four wait behind it. queuedEntries
    // counts the waiting ones, so it gives 4 and not 5.
    for (int i = 0; i < 4; ++i) n->addAnimation(1, "Idle", false);
    n->setTimeScale(1.3f);
    EXPECT_EQ(n->playingTracks(), (std::vector<std::pair<int, std::string>>{{1, "Tap"}}));
    EXPECT_EQ(n->queuedEntries(1), 4u);
    EXPECT_EQ(n->queuedEntries(0), 0u);
    EXPECT_FLOAT_EQ(n->getTimeScale(), 1.3f);
    auto slots = n->slotAlphas();
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots[0].first, "body");
    EXPECT_EQ(slots[1].first, "glow");
    // An alpha byte of 128 becomes 128 / 255, about 0.50196; the tolerance of 1e-6 tells it from a
    // plain 0.5.
    EXPECT_NEAR(slots[1].second, 128 / 255.0f, 1e-6);
    EXPECT_EQ(slots[4].first, "hat");
}

TEST_F(NodeTest, ASlotColourSetFromCodeSurvivesAnimationFrames) {
    SkeletonNode* n = SkeletonNode::create("barn.json", "barn.atlas");
    EXPECT_TRUE(n->setSlotAlpha("body", 0.3f));
    n->setAnimation(0, "Walk", true);
    // 120 steps of 1/60 are two seconds of "Walk". It has no colour keys for this slot, so each
    // pose must leave the alpha alone instead of going back to the setup colour.
    for (int i = 0; i < 120; ++i) n->update(1.0f / 60);
    EXPECT_FLOAT_EQ(n->getSlotAlpha("body"), 0.3f);
    // The write went to this node's own slot; the parsed data is shared, so a change there would
    // show in other nodes too.
    EXPECT_FLOAT_EQ(n->data().slots()[0].color.a, 1);  // the setup colour is untouched

    // A colour key takes over while it plays; what it left stays after it.
    n->setSlotAlpha("eye", 0.7f);
    n->setAnimation(1, "Blink", false);
    n->update(0.2f);
    EXPECT_NEAR(n->getSlotAlpha("eye"), 0.5f, 1e-5);
    // Clearing the tracks does not restore the setup colour. The slot keeps the 0.5 last written
    // by the key until code or another key sets it.
    n->clearTracks();
    n->update(0.1f);
    EXPECT_NEAR(n->getSlotAlpha("eye"), 0.5f, 1e-5);
    n->setSlotAlpha("eye", 1);
    for (int i = 0; i < 10; ++i) n->update(1.0f / 60);
    EXPECT_FLOAT_EQ(n->getSlotAlpha("eye"), 1);

    // The pointer is null for an unknown slot, so it is checked before it is followed.
    ASSERT_TRUE(n->getSlotColor("eye"));
    EXPECT_FLOAT_EQ(n->getSlotColor("eye")->g, 0);
    EXPECT_TRUE(n->setSlotColor("hat", Color4F{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_FLOAT_EQ(n->getSlotAlpha("hat"), 0.25f);
    EXPECT_FALSE(n->setSlotAlpha("no such slot", 0));
    EXPECT_EQ(n->getSlotColor("no such slot"), nullptr);
    // 0 is also the alpha of a fully faded slot. To learn whether a slot exists, use the null from
    // getSlotColor or the false from the setters.
    EXPECT_FLOAT_EQ(n->getSlotAlpha("no such slot"), 0);
}

// One bone, one 40 x 20 picture centred at (10, 5) on it.
const char* kBoxSkeleton = R"({
    "bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "a"}, {"name": "empty", "bone": "root"}],
    "skins": {"default": {"s": {"a": {"x": 10, "y": 5, "width": 40, "height": 20}}}},
    "animations": {"Turn": {"bones": {"root": {"rotate": [{"angle": 90}]}}},
                   "Gone": {"slots": {"s": {"attachment": [{"name": null}]}}}}
})";

TEST_F(NodeTest, BoundingBoxFollowsThePoseRotationAndMirroring) {
    auto data = test::parseText(kBoxSkeleton);
    // Expected boxes follow from the picture's centre at (10, 5) and the node at (100, 50). Plain:
    // centre (110, 55), so x 90..130 and y 45..65. A positive node rotation turns clockwise,
    // taking (10, 5) to (5, -10), so the centre is (105, 40) and the sides swap to 20 x 40. A
    // positive bone rotation turns the other way, to (-5, 10), centre (95, 60).
    struct Case {
        const char* what;
        float rotation, scaleX, scaleY;
        const char* animation;
        float alpha;
        // Lower-left corner, then width and height, in the space that holds the node.
        Rect box;
    } cases[] = {
        {"plain", 0, 1, 1, nullptr, 1, {90, 45, 40, 20}},
        {"node turned 90 clockwise", 90, 1, 1, nullptr, 1, {95, 20, 20, 40}},
        {"mirrored in x", 0, -1, 1, nullptr, 1, {70, 45, 40, 20}},
        {"mirrored in y", 0, 1, -1, nullptr, 1, {90, 35, 40, 20}},
        {"bone turned 90 by an animation", 0, 1, 1, "Turn", 1, {85, 40, 20, 40}},
        {"scaled twice", 0, 2, 2, nullptr, 1, {80, 40, 80, 40}},
        {"faded slot still counts", 0, 1, 1, nullptr, 0, {90, 45, 40, 20}},
        {"no attachment: empty at the position", 0, 1, 1, "Gone", 1, {100, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        SkeletonNode* n = SkeletonNode::createWithData(data);
        n->setPosition(100, 50);
        n->setRotation(c.rotation);
        n->setScale(c.scaleX, c.scaleY);
        // The box comes from the geometry and not from visibility, so an alpha of 0 must leave it
        // unchanged. Just the "Gone" case, which removes the attachment, empties it.
        n->setSlotAlpha("s", c.alpha);
        if (c.animation) n->setAnimation(0, c.animation, true);
        // A step of zero seconds poses the skeleton at time 0 without moving the track on; "Turn"
        // and "Gone" have their keys there.
        n->update(0);
        Rect b = n->getBoundingBox();
        EXPECT_NEAR(b.minX(), c.box.minX(), 1e-3) << c.what;
        EXPECT_NEAR(b.minY(), c.box.minY(), 1e-3) << c.what;
        EXPECT_NEAR(b.size.width, c.box.size.width, 1e-3) << c.what;
        EXPECT_NEAR(b.size.height, c.box.size.height, 1e-3) << c.what;
    }
}

TEST_F(NodeTest, DrawsRegionsUprightWithTrimmingTintAndSlotAlpha) {
    // Pictures of the barn atlas side by side on one bone: the head is stored turned
    // in its page, the hat is trimmed by 2 pixels on every side.
    auto atlas = SkeletonCache::shared().atlas("barn.atlas");
    auto data = SkeletonData::parse(R"({
        "bones": [{"name": "root"}],
        "slots": [{"name": "head", "bone": "root", "attachment": "head"},
                  {"name": "hat", "bone": "root", "attachment": "hat"},
                  {"name": "eye", "bone": "root", "color": "ff000080", "attachment": "eye"}],
        "skins": {"default": {"head": {"head": {"x": -50, "width": 40, "height": 30}},
                              "hat": {"hat": {"x": 50, "width": 34, "height": 24}},
                              "eye": {"eye": {"y": 40, "width": 10, "height": 10}}}}})",
                                    atlas, 1, "layout.json");
    // No animation and no update: what is drawn is the setup pose.
    SkeletonNode* n = SkeletonNode::createWithData(data);
    Canvas canvas(Rect(-100, -50, 200, 100));
    canvas.draw(n);
    savePng(canvas.surface, "skeleton_layout.png");

    // head: x -70..-30, y -15..15; blue marker in its upper-left 8 x 8.
    EXPECT_TRUE(near(canvas.at(-66, 11), 40, 60, 220, 255)) << str(canvas.at(-66, 11));
    // The other three corners and the middle must show the plain colour. Together with the marker
    // this proves that the turned picture was set upright, neither mirrored nor left on its side.
    for (auto [x, y] : {std::pair{-34.0f, 11.0f}, {-66.0f, -11.0f}, {-34.0f, -11.0f}, {-50.0f, 0.0f}})
        EXPECT_TRUE(near(canvas.at(x, y), 240, 160, 40, 255)) << x << "," << y << ": " << str(canvas.at(x, y));
    // hat: x 33..67, y -12..12; the packed picture covers 35..65 x -10..10, red marker upper left.
    EXPECT_EQ(canvas.at(33.5f, 0).a, 0) << str(canvas.at(33.5f, 0));
    EXPECT_EQ(canvas.at(50, 11.5f).a, 0);
    EXPECT_TRUE(near(canvas.at(37, 8), 220, 30, 30, 255)) << str(canvas.at(37, 8));
    EXPECT_TRUE(near(canvas.at(60, -8), 40, 170, 60, 255)) << str(canvas.at(60, -8));
    // eye: black at half alpha through the slot colour (premultiplied read-back).
    EXPECT_TRUE(near(canvas.at(0, 40), 10, 0, 0, 128)) << str(canvas.at(0, 40));

    // A slot at alpha 0 draws nothing; the node's own opacity multiplies the rest.
    n->setSlotAlpha("head", 0);
    n->setOpacity(128);
    // A fresh canvas is needed, because the first one still holds the head at full strength.
    Canvas second(Rect(-100, -50, 200, 100));
    second.draw(n);
    EXPECT_EQ(second.at(-50, 0).a, 0);
    // The hat's (40, 170, 60) times 128 / 255 gives about (20, 85, 30) with alpha 128,
    // premultiplied.
    EXPECT_TRUE(near(second.at(60, -8), 20, 85, 30, 128)) << str(second.at(60, -8));
}

TEST_F(NodeTest, DrawsNewerAtlasRegionsAndMeshes) {
    SkeletonNode* n = SkeletonNode::create("hen.json", "hen.atlas");
    ASSERT_FALSE(n->isEmpty());
    n->update(0);
    Canvas canvas(Rect(-50, 0, 100, 100));
    canvas.draw(n);
    savePng(canvas.surface, "skeleton_hen.png");
    // body 40 x 40 centred at (0, 30), red marker upper left.
    EXPECT_TRUE(near(canvas.at(-18, 48), 200, 40, 40, 255)) << str(canvas.at(-18, 48));
    EXPECT_TRUE(near(canvas.at(-15, 15), 250, 250, 240, 255)) << str(canvas.at(-15, 15));
    // comb mesh: 20 x 20 centred at (0, 55), yellow marker upper left.
    EXPECT_TRUE(near(canvas.at(-8.5f, 63.5f), 255, 255, 0, 255)) << str(canvas.at(-8.5f, 63.5f));
    EXPECT_TRUE(near(canvas.at(5, 50), 230, 30, 30, 255)) << str(canvas.at(5, 50));
    // wing, stored turned: its blue marker lands at its own upper left, turned -20 degrees
    // with the bone. The marker's centre in the wing is (-4, 8) from the picture's centre.
    Affine wing = n->skeleton().regionToSkeleton(1, *n->skeleton().currentAttachment(1));
    // The node sits at the origin unscaled, so skeleton coordinates are canvas units and the
    // mapped point can be read directly.
    Vec2 marker = wing.apply({-4, 8});
    EXPECT_TRUE(near(canvas.at(marker.x, marker.y), 30, 30, 200, 255)) << str(canvas.at(marker.x, marker.y));
}

TEST_F(NodeTest, ShotOfTheBarnMidAnimation) {
    SkeletonNode* n = SkeletonNode::create("barn.json", "barn.atlas");
    n->setPosition(0, 10);
    // Four tracks pose one skeleton at the same time, so the saved picture shows their combined
    // result.
    n->setAnimation(0, "Idle", true);
    n->setAnimation(1, "Blink", false);
    n->setAnimation(2, "HatOn", false);
    n->setAnimation(3, "Tap", false);
    n->update(0.3f);  // mid-way: head turned, eye shut, body squashed
    Canvas canvas(Rect(-120, -20, 260, 180));
    canvas.surface.clear(Color4B(90, 140, 200, 255));
    canvas.draw(n);
    savePng(canvas.surface, "skeleton_barn_mid.png");
    // The body (squashed to 150 x 30 around (0, 50)) shows its brown.
    EXPECT_TRUE(near(canvas.at(30, 50), 150, 90, 40, 255)) << str(canvas.at(30, 50));
    // The additive glow, at half alpha, brightens the body behind it.
    Color4B glow = canvas.at(-60, 50);
    // Plain blending at half alpha over the brown (150, 90, 40) could lift red to about 75 + 128 =
    // 203 at most. A value above 230 therefore needs the glow to be added to what lies behind it.
    EXPECT_GT(glow.r, 230) << str(glow);
    EXPECT_GT(glow.g, 170) << str(glow);
}

TEST_F(NodeTest, UpdatesWithTheSceneRunsActionsAndStopsWhilePaused) {
    Director& d = Director::shared();
    Scene* scene = Scene::create();
    SkeletonNode* n = SkeletonNode::create("barn.json", "barn.atlas");
    scene->addChild(n);
    d.runWithScene(scene);
    n->setAnimation(0, "Walk", true);
    n->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
    // 30 steps of 1/60 make 0.5 seconds, driven through the director and not by calling update on
    // the node.
    for (int i = 0; i < 30; ++i) d.step(1.0 / 60);
    EXPECT_NEAR(n->state().trackTime(0), 0.5f, 1e-4);
    EXPECT_NEAR(n->skeleton().bones()[1].x, 50, 1e-2);  // posed by the update
    // The half-second move may still be short of its end here, so the bound is loose. The two
    // steps below must complete it at 100, and they also bring the track time to 32 / 60, the
    // value expected while paused.
    EXPECT_GT(n->getPositionX(), 90);                   // the action moves it as well
    d.step(1.0 / 60);
    d.step(1.0 / 60);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);

    n->pause();
    for (int i = 0; i < 30; ++i) d.step(1.0 / 60);
    EXPECT_NEAR(n->state().trackTime(0), 0.5f + 2.0f / 60, 1e-4);
    n->resume();

    d.pushScene(Scene::create());  // the scene below pauses with its nodes
    for (int i = 0; i < 30; ++i) d.step(1.0 / 60);
    EXPECT_NEAR(n->state().trackTime(0), 0.5f + 2.0f / 60, 1e-4);
    d.popScene();
    for (int i = 0; i < 31; ++i) d.step(1.0 / 60);
    // At most 32 + 31 steps have counted, about 1.05 seconds. The bound of 0.9 leaves room for
    // steps taken up by the scene change, yet lies well above the 0.53 of a track that never
    // resumed.
    EXPECT_GT(n->state().trackTime(0), 0.9f);
}

// ---- bad files

TEST_F(NodeTest, MissingOrBadFilesGiveAnEmptyNodeAndOneWarning) {
    test::TempFolder tmp;
    tmp.write("garbage.json", "{\"bones\": [{\"name\": \"a\"");
    tmp.write("array.json", "[1, 2, 3]");
    // The length is given because the first byte is zero: built from the pointer alone, the string
    // would end there and be empty.
    tmp.write("binary.json", std::string("\x00\xff\x12\x89PNG", 7));
    tmp.write("garbage.atlas", "\x01\x02: : \n\n\n\xff\xfe");
    tmp.write("barn.json", test::readFixture("barn.json"));
    files.add(tmp.path());
    struct Case {
        const char* json;
        const char* atlas;
        // The file the warning must mention: the bad one of the pair, not its sound partner.
        const char* named;
    } cases[] = {
        {"missing.json", "barn.atlas", "missing.json"}, {"barn.json", "missing.atlas", "missing.atlas"},
        {"garbage.json", "barn.atlas", "garbage.json"}, {"array.json", "barn.atlas", "array.json"},
        {"binary.json", "barn.atlas", "binary.json"},   {"barn.json", "garbage.atlas", "garbage.atlas"},
    };
    for (const Case& c : cases) {
        // Failed loads are remembered too. Starting each case with an empty cache makes its own
        // load happen, and its own warning appear.
        SkeletonCache::shared().clear();
        WarningLog log;
        SkeletonNode* n = SkeletonNode::create(c.json, c.atlas);
        // create gives a node even when loading fails, so callers test isEmpty and not the
        // pointer.
        ASSERT_TRUE(n) << c.json;
        EXPECT_TRUE(n->isEmpty()) << c.json;
        ASSERT_EQ(log.lines.size(), 1u) << c.json << " / " << c.atlas;
        EXPECT_NE(log.lines[0].find(c.named), std::string::npos) << log.lines[0];
        // From here on each ordinary call is made on the empty node: playing is refused, lookups
        // give 0 or false, and update and draw must get through with nothing to show.
        EXPECT_FALSE(n->setAnimation(0, "Idle", true));
        EXPECT_FALSE(n->addAnimation(0, "Idle", true));
        EXPECT_FLOAT_EQ(n->getAnimationDuration("Idle"), 0);
        EXPECT_FALSE(n->setSlotAlpha("body", 0));
        n->setPosition(7, 8);
        n->update(1.0f / 60);
        Rect b = n->getBoundingBox();
        EXPECT_EQ(b.origin, Vec2(7, 8));
        EXPECT_TRUE(b.empty());
        Canvas canvas(Rect(0, 0, 16, 16));
        canvas.draw(n);
        EXPECT_EQ(n->fileName(), c.json);
        // Asking again reads nothing and warns no more.
        SkeletonNode::create(c.json, c.atlas);
        EXPECT_EQ(log.lines.size(), 1u);
        // Without data the node still keeps the file name it was given.
        EXPECT_EQ(SkeletonNode::createWithData(nullptr, c.json)->fileName(), c.json);
    }
}

TEST_F(NodeTest, PagePicturesComeFromBesideTheAtlasStraightOrPremultiplied) {
    test::TempFolder tmp;
    auto onePixelPage = [&](const char* name, Color4B straightOrPremultiplied) {
        Image img;
        img.width = img.height = 1;
        img.pixels = {straightOrPremultiplied.r, straightOrPremultiplied.g, straightOrPremultiplied.b,
                      straightOrPremultiplied.a};
        // encodePng takes premultiplied pixels; hand it what should land in the file.
        Image file = img;
        uint8_t a = file.pixels[3];
        // The encoder divides the alpha out again, so the file ends up close to the values passed
        // in: 200 * 128 / 255 is 100 here and comes back as about 199. That rounding is why the
        // comparison below allows a difference of 2.
        for (int c = 0; c < 3; ++c) file.pixels[size_t(c)] = uint8_t(file.pixels[size_t(c)] * a / 255);
        tmp.write(name, *encodePng(file));
    };
    onePixelPage("straight.png", Color4B(200, 100, 50, 128));
    onePixelPage("pma.png", Color4B(100, 50, 25, 128));  // the same colour, premultiplied in the file
    tmp.write("straight.atlas", "straight.png\nsize: 1,1\ndot\n  xy: 0, 0\n  size: 1, 1\n");
    tmp.write("pma.atlas", "pma.png\nsize: 1,1\npma: true\ndot\n  xy: 0, 0\n  size: 1, 1\n");
    tmp.write("lost.atlas", "sub/lost.png\nsize: 1,1\ndot\n  xy: 0, 0\n  size: 1, 1\n");
    tmp.write("escape.atlas", "../barn1.png\nsize: 1,1\ndot\n  xy: 0, 0\n  size: 1, 1\n");
    files.add(tmp.path());

    auto straight = Atlas::load("straight.atlas");
    auto pma = Atlas::load("pma.atlas");
    ASSERT_TRUE(straight && pma);
    auto straightPage = straight->pageTexture(0), pmaPage = pma->pageTexture(0);
    ASSERT_TRUE(straightPage && pmaPage);
    EXPECT_TRUE(pma->pages()[0].premultiplied);
    // Pictures are held premultiplied in memory. The straight page is multiplied on loading and
    // the one marked pma is taken as it is, so both should come to about (100, 50, 25, 128).
    const uint8_t* s = straightPage->image().pixels.data();
    const uint8_t* p = pmaPage->image().pixels.data();
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(int(s[c]), int(p[c]), 2) << c;

    // An unreadable page is warned about once, however often its picture is asked for.
    tmp.write("broken.png", "not a picture at all");
    tmp.write("broken.atlas", "broken.png\nsize: 1,1\npma: true\ndot\n  xy: 0, 0\n  size: 1, 1\n");
    {
        // The inner scope gives this atlas a log of its own, so the count of one covers both
        // requests below and nothing else.
        WarningLog log;
        auto broken = Atlas::load("broken.atlas");
        ASSERT_TRUE(broken);
        EXPECT_FALSE(broken->pageTexture(0));
        EXPECT_FALSE(broken->pageTexture(0));
        EXPECT_EQ(log.lines.size(), 1u);
    }

    for (const char* name : {"lost.atlas", "escape.atlas"}) {
        WarningLog log;
        auto a = Atlas::load(name);
        ASSERT_TRUE(a) << name;  // the regions are there, only the picture is not
        EXPECT_FALSE(a->pageTexture(0)) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        // The message has to name the atlas, which tells the reader which file refers to the
        // picture.
        EXPECT_NE(log.lines[0].find(name), std::string::npos) << log.lines[0];
    }
}

// Everything a damaged file can become must load as something or nothing, and then
// play, pose, measure and draw without fault.
void exercise(const std::shared_ptr<const SkeletonData>& data, Canvas& canvas) {
    // Null means the parser refused the text, which is an accepted outcome for damaged input.
    if (!data) return;
    SkeletonNode* n = SkeletonNode::createWithData(data);
    int track = 0;
    for (const AnimationData& a : data->animations()) {
        // Spreads the animations over tracks 0 to 3, looping on every second one; a fifth
        // animation goes to track 0 again. The queued copy gives the later update an entry to move
        // on to.
        n->setAnimation(track % 4, a.name, track % 2 == 0);
        n->addAnimation(track % 4, a.name, false);
        ++track;
    }
    n->update(0.37f);
    // One large step crosses key times, loop ends and the change to queued entries in a single
    // update.
    n->update(5);
    (void)n->getBoundingBox();
    canvas.draw(n);
    // Draining here frees the node now; otherwise the thousands of nodes from the damaged-file
    // loops would pile up until the test ends.
    ReleasePool::shared().drain();
}

// The skeleton data stays cached for the process, but its atlas's pictures only while a
// node draws them: then they are the texture cache's, within its bound, like any
// other picture; a later node takes them back (decoded again once they were dropped).
TEST_F(NodeTest, CachedSkeletonsHoldTheirPagePicturesOnlyWhileANodeLives) {
    TextureCache& textures = TextureCache::shared();
    SkeletonCache::shared().clear();
    textures.clear();
    const size_t bound = textures.byteBound();
    SkeletonNode* a = SkeletonNode::create("barn.json", "barn.atlas");
    ASSERT_TRUE(a && !a->isEmpty());
    // Keeps the node alive through the drain below, which drops the pool's reference. This test
    // then holds the last one, so the release further down destroys the node at a known point.
    a->retain();
    ReleasePool::shared().drain();
    // The reference outlives the node: the skeleton cache keeps the data, and with it the atlas,
    // after the node is gone.
    const Atlas& atlas = *a->data().atlas();
    ASSERT_EQ(atlas.pages().size(), 2u);
    // With a bound of 0 the cache may keep nothing that is unused, so a picture still cached must
    // be held by the node.
    textures.setByteBound(0);
    EXPECT_TRUE(textures.cached(atlas.pages()[0].path)) << "in use by the node: kept past the bound";
    const size_t decodes = textures.decodedCount();
    a->release();
    ReleasePool::shared().drain();
    EXPECT_EQ(textures.heldBytes(), 0u);
    EXPECT_FALSE(textures.cached(atlas.pages()[0].path));

    // The texture cache is shared, so its former bound is put back before more pictures are
    // loaded.
    textures.setByteBound(bound);
    SkeletonNode* b = SkeletonNode::create("barn.json", "barn.atlas");
    ASSERT_TRUE(b);
    EXPECT_EQ(SkeletonCache::shared().skeletonLoads(), 1u);
    // The skeleton is not parsed again, but both of its pages are decoded once more, hence + 2.
    EXPECT_EQ(textures.decodedCount(), decodes + 2);
    Canvas canvas(Rect(-100, -100, 200, 200));
    b->setAnimation(0, "Idle", true);
    canvas.draw(b);
    int drawn = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) drawn += canvas.surface.pixel(x, y).a != 0;
    // A single visible pixel is enough: it shows that the pictures taken back can really be drawn.
    EXPECT_GT(drawn, 0);
    ReleasePool::shared().drain();
}

TEST_F(NodeTest, TruncatedAndScrambledFilesNeverFaultOrHang) {
    // Collects the warnings of all the damaged files so that they do not flood the test output.
    WarningLog quiet;
    std::string json = test::readFixture("barn.json");
    while (!json.empty() && std::isspace(uint8_t(json.back()))) json.pop_back();
    const std::string atlasText = test::readFixture("barn.atlas");
    auto atlas = SkeletonCache::shared().atlas("barn.atlas");
    ASSERT_TRUE(atlas);
    Canvas canvas(Rect(-64, -64, 128, 128));
    size_t loaded = 0;
    // Both ends count: length 0 is the empty text and the last one is the whole file. Trailing
    // white space was cut off first, since a cut inside it would leave valid JSON and raise the
    // count of loaded files above one.
    for (size_t len = 0; len <= json.size(); ++len) {
        auto d = SkeletonData::parse(std::string_view(json).substr(0, len), atlas, 1, "cut.json");
        loaded += d != nullptr;
        exercise(d, canvas);
    }
    EXPECT_EQ(loaded, 1u);  // only the whole file is valid JSON
    // Now the skeleton is whole and the atlas is cut, so attachments may name regions that the
    // atlas no longer has.
    for (size_t len = 0; len <= atlasText.size(); ++len) {
        auto a = Atlas::parse(std::string_view(atlasText).substr(0, len), "cut.atlas", false);
        if (a) exercise(SkeletonData::parse(json, a, 1, "barn.json"), canvas);
    }

    // The seed is fixed and the generator's output is set by the C++ standard, so a failing round
    // can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = json;
        int flips = 1 + int(rng() % 8);
        // The same position may be drawn twice, or a byte replaced by itself, so flips is an upper
        // bound on the bytes that change.
        for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = char(rng() % 256);
        exercise(SkeletonData::parse(bytes, atlas, 1, "flipped.json"), canvas);
        // 0 to 511 bytes long, so an empty text can occur as well.
        std::string noise(rng() % 512, '\0');
        for (char& c : noise) c = char(rng() % 256);
        exercise(SkeletonData::parse(noise, atlas, 1, "noise.json"), canvas);
        (void)Atlas::parse(noise, "noise.atlas", false);
    }
    // Valid JSON with values of every wrong kind and size.
    for (
        const char* text : {
            R"({"bones": {"name": 1}, "slots": 5, "skins": [1, {"name": "default", "attachments": 3}], "animations": []})",
            R"({"bones": [{"name": "a", "scaleX": 1e999, "x": -1e999}], "slots": [{"name": "s", "bone": "a", "attachment": "r"}],
                 "skins": {"default": {"s": {"r": {"width": 1e30, "height": -5, "rotation": 1e20}}}},
                 "animations": {"A": {"bones": {"a": {"rotate": [{"time": 1e999, "angle": 1e999, "curve": [9, 9, -9, 9]}],
                 "translate": [{"time": -4}, {"time": -4}], "scale": [5, "x", null]}}}}})",
            R"({"slots": [{"name": "orphan"}], "animations": {"A": {"slots": {"orphan": {"attachment": [{"name": 5}]}}}}})",
        }) {
        // These texts get past the JSON reader, so the skeleton code itself has to cope with wrong
        // types, a slot without a bone and two keys at the same time. 1e999 arrives as 1e300,
        // which is still beyond the range of a float.
        exercise(SkeletonData::parse(text, atlas, 1, "odd.json"), canvas);
    }
}

}  // namespace
}  // namespace yard
