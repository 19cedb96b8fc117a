// The scene kit: skeletal animations through mHelper's per-file cache and its slot
// helpers, the host request wrappers, SoundAction run out, cut short, stopped
// early and torn down with its scene, and the frame's one looping sound, which no
// way of leaving a scene leaves playing.
#include <gtest/gtest.h>

#include "action/Action.h"
#include "event/Events.h"
#include "game_test_support.h"
#include "kit/ActivityFrame.h"
#include "kit/SoundAction.h"
#include "kit/mHelper.h"
#include "render/Image.h"
#include "scene/Layer.h"
#include "skeleton/SkeletonNode.h"

namespace game::test {
namespace {

// Two slots (Milk starts half faded), two bones' worth of animations, and a second
// "Idle" later in the file that must not be the one found.
const char* kSkeleton = R"({
  "skeleton": {"version": "3.8"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10}],
  "slots": [
    {"name": "Milk", "bone": "root", "attachment": "dot", "color": "ffffff80"},
    {"name": "Food_1", "bone": "arm", "attachment": "dot"}
  ],
  "skins": {"default": {
    "Milk": {"dot": {"width": 8, "height": 8}},
    "Food_1": {"dot": {"width": 8, "height": 8}}
  }},
  "animations": {
    "Idle": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1.5, "angle": 20}]}}},
    "Tap": {"bones": {"arm": {"translate": [{"time": 0}, {"time": 0.75, "x": 5}]}}},
    "Idle": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 9, "angle": 20}]}}}
  }
})";

const char* kAtlas = R"(
cow.png
size: 8,8
format: RGBA8888
filter: Linear,Linear
repeat: none
dot
  rotate: false
  xy: 0, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
)";

class SceneKit : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        writeFile(assets / "Cow.json", kSkeleton);
        writeFile(assets / "Cow.atlas", kAtlas);
        yard::Image page;
        page.width = page.height = 8;
        page.pixels.assign(8 * 8 * 4, 255);
        writeFile(assets / "cow.png", *yard::encodePng(page));
        yard::FileUtils::shared().setSearchPaths({assets.path()});
        yard::Director::shared().runWithScene(yard::Scene::create());
    }
    // A node in the running scene, so actions and animations advance on it.
    template <class T>
    T* inScene(T* node) {
        yard::Director::shared().getRunningScene()->addChild(node);
        return node;
    }
    TempDir assets;
};

TEST_F(SceneKit, AnimationsOfOneFileShareTheirDataAndPlayIndependently) {
    const size_t loadsBefore = yard::SkeletonCache::shared().skeletonLoads();
    const size_t cachedBefore = mHelper::cachedSkeletons();
    yard::SkeletonNode* a = inScene(mHelper::createAnimation("Cow.json", "Cow.atlas", 1.0f));
    // A later call's atlas and scale are not used: the first call's data serves.
    yard::SkeletonNode* b = inScene(mHelper::createAnimation("Cow.json", "Other.atlas", 2.0f));
    ASSERT_FALSE(a->isEmpty());
    EXPECT_EQ(a->dataPtr(), b->dataPtr());
    EXPECT_EQ(yard::SkeletonCache::shared().skeletonLoads(), loadsBefore + 1);
    EXPECT_EQ(mHelper::cachedSkeletons(), cachedBefore + 1);
    EXPECT_EQ(a->getParent(), yard::Director::shared().getRunningScene());

    a->setAnimation(0, "Tap", false);
    b->setAnimation(0, "Idle", true);
    frames(10);
    ASSERT_EQ(a->playingTracks().size(), 1u);
    EXPECT_EQ(a->playingTracks()[0].second, "Tap");
    EXPECT_EQ(b->playingTracks()[0].second, "Idle");
    EXPECT_NE(a->state().trackTime(0), 0.0f);
    b->setTimeScale(0);
    frames(10);
    EXPECT_GT(a->state().trackTime(0), b->state().trackTime(0));
}

TEST_F(SceneKit, SlotHelpersChangeOnlyTheLiveAlpha) {
    yard::SkeletonNode* cow = inScene(mHelper::createAnimation("Cow.json", "Cow.atlas", 1.0f));
    const float setupAlpha = cow->data().slots()[size_t(cow->findSlot("Milk"))].color.a;
    EXPECT_NEAR(mHelper::GetItemOpacity(cow, "Milk"), 128 / 255.0f, 1e-6);

    mHelper::hideSlot(cow, "Milk");
    EXPECT_EQ(mHelper::GetItemOpacity(cow, "Milk"), 0.0f);
    mHelper::showSlot(cow, "Milk");
    EXPECT_EQ(mHelper::GetItemOpacity(cow, "Milk"), 1.0f);  // full, whatever it was before
    mHelper::SetOpacityItem(cow, "Food_1", 0.5f);
    EXPECT_EQ(mHelper::GetItemOpacity(cow, "Food_1"), 0.5f);
    frames(5);  // colours are not reset by the next pose
    EXPECT_EQ(mHelper::GetItemOpacity(cow, "Food_1"), 0.5f);
    EXPECT_EQ(cow->data().slots()[size_t(cow->findSlot("Milk"))].color.a, setupAlpha);

    // Slots of one animation are its own.
    yard::SkeletonNode* other = inScene(mHelper::createAnimation("Cow.json", "Cow.atlas", 1.0f));
    EXPECT_EQ(mHelper::GetItemOpacity(other, "Food_1"), 1.0f);

    // A slot the skeleton does not have: nothing happens, it reads as 0.
    mHelper::hideSlot(cow, "Nope");
    mHelper::SetOpacityItem(cow, "Nope", 0.3f);
    EXPECT_EQ(mHelper::GetItemOpacity(cow, "Nope"), 0.0f);
}

TEST_F(SceneKit, DurationIsTheFirstAnimationOfThatName) {
    yard::SkeletonNode* cow = mHelper::createAnimation("Cow.json", "Cow.atlas", 1.0f);
    EXPECT_FLOAT_EQ(mHelper::GetDuration(cow, "Idle"), 1.5f);
    EXPECT_FLOAT_EQ(mHelper::GetDuration(cow, "Tap"), 0.75f);
    EXPECT_EQ(mHelper::GetDuration(cow, "Nope"), 0.0f);
    EXPECT_EQ(mHelper::GetDuration(cow, "idle"), 0.0f);  // names compare as text
}

TEST_F(SceneKit, AMissingSkeletonGivesAnEmptyNodeAndOneWarning) {
    LogCapture log;
    yard::SkeletonNode* a = mHelper::createAnimation("Ghost.json", "Ghost.atlas", 1.0f);
    yard::SkeletonNode* b = mHelper::createAnimation("Ghost.json", "Ghost.atlas", 1.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isEmpty());
    int warnings = 0;
    for (const auto& l : log.lines) warnings += l.find("Ghost") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(mHelper::GetDuration(a, "Idle"), 0.0f);
    mHelper::hideSlot(a, "Milk");
}

TEST_F(SceneKit, HostRequestsReachTheCurrentHostByTheirHostNames) {
    mHelper::showFullScreenAd();
    mHelper::MoreApps();
    mHelper::ExitPopUp();
    mHelper::OpenKeyBackDialog();
    mHelper::shareImage(writable / "Image_Save.png");
    std::vector<std::string> names;
    for (const auto& c : host->calls()) names.push_back(c.call);
    EXPECT_EQ(names, (std::vector<std::string>{"showFullAd", "moreApps", "showExitDialog", "OpenKeyBackDialog",
                                               "ShowShareDailog"}));
    EXPECT_EQ(host->sharedFile(), writable / "Image_Save.png");
}

// ---- SoundAction

class Sounds : public SceneKit {
protected:
    void SetUp() override {
        SceneKit::SetUp();
        audio->setLengthLookup([](const std::string& f) { return f == "long.mp3" ? 5.0 : 0.5; });
        node = inScene(yard::Node::create());
    }
    // When the effect with this id was stopped, or −1.
    double stoppedAt(unsigned id) const {
        for (const auto& c : audio->log())
            if (c.op == "stop" && c.id == id) return c.t;
        return -1;
    }
    // Runs the action from inside a frame, as a touch handler or a timer does;
    // returns the game time of that frame.
    double startInNextFrame(yard::Action* action) {
        node->scheduleOnce([this, keep = yard::Ref<yard::Action>(action)](float) { node->runAction(keep.get()); }, 0,
                           "start");
        for (int i = 0; i < 3 && node->getNumberOfRunningActions() == 0; ++i) frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1);
        return gameTime();
    }
    bool isPlaying(unsigned id) const {
        audio->advance();  // one-shots that ran out
        for (const auto& e : audio->playing())
            if (e.id == id) return true;
        return false;
    }
    yard::Node* node = nullptr;
};

TEST_F(Sounds, PlaysOnceFromItsStartAndCutsALongerSoundAtItsEnd) {
    yard::Ref<SoundAction> s(SoundAction::create("long.mp3", 2.0));  // kept past its end
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getID(), 0u);
    EXPECT_FLOAT_EQ(s->getDuration(), 2.0f);
    const double t0 = startInNextFrame(s.get());
    const auto plays = calls("play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "long.mp3");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(s->getID(), plays[0].id);

    frames(119);
    EXPECT_TRUE(isPlaying(s->getID()));
    EXPECT_LT(stoppedAt(s->getID()), 0);
    frames(1);  // 2 s after it started
    EXPECT_NEAR(stoppedAt(s->getID()) - t0, 2.0, 1e-6);
    EXPECT_FALSE(isPlaying(s->getID()));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(calls("stop").size(), 1u);
}

TEST_F(Sounds, StoppingTheNodesActionsStopsTheSoundAtOnce) {
    yard::Ref<SoundAction> s(SoundAction::create("long.mp3", 2.0));  // kept past its end
    const double t0 = startInNextFrame(s.get());
    frames(60);
    node->stopAllActions();
    EXPECT_NEAR(stoppedAt(s->getID()) - t0, 1.0, 1e-6);
    EXPECT_FALSE(isPlaying(s->getID()));
    frames(120);
    EXPECT_EQ(calls("stop").size(), 1u);  // and never again
}

TEST_F(Sounds, InsideASequenceItStartsWhenReachedAndHoldsTheSequenceForItsDuration) {
    bool after = false;
    yard::Ref<SoundAction> s(SoundAction::create("short.mp3", 1.04));  // kept past its end
    const double t0 = startInNextFrame(
        yard::Sequence::create(yard::DelayTime::create(0.55f), s.get(), yard::CallFunc::create([&] { after = true; })));
    frames(32);
    EXPECT_TRUE(calls("play").empty());
    frames(1);  // 0.55 s reached
    ASSERT_EQ(calls("play").size(), 1u);
    EXPECT_NEAR(calls("play")[0].t - t0, 0.55, 1.0 / 60);
    frames(60);
    EXPECT_FALSE(after);
    EXPECT_FALSE(isPlaying(s->getID()));  // the 0.5 s sound ended by itself before the action
    frames(3);
    EXPECT_TRUE(after);
    EXPECT_NEAR(stoppedAt(s->getID()) - t0, 1.59, 1.0 / 60);
}

TEST_F(Sounds, ReplacingTheSceneStopsASoundStillRunning) {
    yard::Ref<SoundAction> s(SoundAction::create("long.mp3", 3.0));  // kept past its end
    startInNextFrame(s.get());
    frames(30);
    yard::Director::shared().replaceScene(yard::Scene::create());
    frames(1);
    EXPECT_GT(stoppedAt(s->getID()), 0);
    EXPECT_FALSE(isPlaying(s->getID()));
}

TEST_F(Sounds, CopiesKeepFileAndDurationAndStartUnplayed) {
    yard::Ref<SoundAction> s(SoundAction::create("door_open.mp3", 2.0));  // kept past its end
    node->runAction(s.get());
    for (SoundAction* copy : {s->clone(), s->reverse()}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, s.get());
        EXPECT_EQ(copy->getFileName(), "door_open.mp3");
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
        EXPECT_EQ(copy->getID(), 0u);
    }
}

// ---- the frame's looping sound

// A bare activity whose looping sound the test drives.
class Kit_Loop : public ActivityScene<Kit_Loop> {
public:
    bool init() override {
        if (!ActivityFrame::init()) return false;
        addListenersAndLayout();
        return true;
    }
    LoopSound& loop() { return loopSound_; }
};

class FrameLoop : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        yard::Scene* scene = Kit_Loop::createScene();
        ASSERT_NE(scene, nullptr);
        activity = static_cast<Kit_Loop*>(scene->getChildren().at(0));
        yard::Director::shared().runWithScene(scene);
        frames(1);
    }
    std::vector<std::string> loopsPlaying() const {
        std::vector<std::string> files;
        for (const auto& e : audio->playing())
            if (e.loop) files.push_back(e.file);
        return files;
    }
    Kit_Loop* activity = nullptr;
};

TEST_F(FrameLoop, OneHandleStartsOnceRestartsAfreshAndStopsOnce) {
    LoopSound& loop = activity->loop();
    EXPECT_TRUE(loop.keepWhile(true, "soap_mask.mp3")) << "true just when it starts";
    EXPECT_FALSE(loop.keepWhile(true, "soap_mask.mp3"));
    loop.start("eat1.mp3");  // one is held: nothing
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{"soap_mask.mp3"});
    const unsigned first = loop.id();

    // A new walk or meal while the last one still sounds: the old loop must not be
    // left playing without a handle.
    loop.restart("Boy_Walk.mp3");
    EXPECT_NE(loop.id(), first);
    EXPECT_EQ(loopsPlaying(), std::vector<std::string>{"Boy_Walk.mp3"});
    EXPECT_EQ(activity->sceneLoop().id(), loop.id());

    EXPECT_FALSE(loop.keepWhile(false, "Boy_Walk.mp3"));
    loop.stop();
    EXPECT_FALSE(loop.playing());
    EXPECT_TRUE(loopsPlaying().empty());
    EXPECT_EQ(calls("stop").size(), 2u) << "a stop with nothing held asks the engine nothing";
}

// The ways a scene leaves the stage.
enum class Leaving { Back, NextScene, BackFromACloseUp };

class FrameLoopLeaving : public FrameLoop, public ::testing::WithParamInterface<Leaving> {};

TEST_P(FrameLoopLeaving, NoWayOfLeavingLeavesTheLoopPlaying) {
    activity->loop().start("Tarvesk_hair trimmer.mp3");
    yard::Director& director = yard::Director::shared();
    switch (GetParam()) {
    case Leaving::Back: activity->onKeyReleased(yard::kKeyBack); break;
    case Leaving::NextScene: director.replaceScene(yard::Scene::create()); break;
    case Leaving::BackFromACloseUp:
        // A close-up pushed over the activity only pauses it, and the loop goes on;
        // Back from the close-up takes the activity below with it.
        director.pushScene(yard::Scene::create());
        frames(2);
        EXPECT_EQ(loopsPlaying().size(), 1u);
        director.popToSceneAndReplace(yard::Scene::create());
        break;
    }
    frames(2);
    EXPECT_TRUE(loopsPlaying().empty());
    EXPECT_EQ(calls("stop").size(), 1u);
}

std::string nameOf(const ::testing::TestParamInfo<Leaving>& info) {
    static const char* const names[] = {"Back", "NextScene", "BackFromACloseUp"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, FrameLoopLeaving,
                         ::testing::Values(Leaving::Back, Leaving::NextScene, Leaving::BackFromACloseUp), nameOf);

TEST(FrameNames, NumberedFillsOneNumberAndNeverOverruns) {
    EXPECT_EQ(ActivityFrame::numbered("Bubble_%d", 3), "Bubble_3");
    EXPECT_EQ(ActivityFrame::numbered("mudsplash%d.png", 12), "mudsplash12.png");
    const std::string longPattern = std::string(80, 'x') + "%d";
    EXPECT_EQ(ActivityFrame::numbered(longPattern.c_str(), 1), std::string(63, 'x'));
}

}  // namespace
}  // namespace game::test
