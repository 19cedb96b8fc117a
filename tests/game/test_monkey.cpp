// The monkey: it plays the real game at random and stops at the first event after
// which something that must always hold does not; the script it leaves behind
// replays the run to that very state.
#include <gtest/gtest.h>

#include <string>

#include "Monkey.h"
#include "SceneRegistry.h"
#include "audio/RecordingAudio.h"
#include "event/Events.h"
#include "playthrough.h"
#include "scene/Sprite.h"

namespace game::test {
namespace {

// A scene with a fault a child finds at once: its big button starts a looping sound
// and leaves for the level board without stopping it.
class LeakyLoop : public yard::Layer {
public:
    static yard::Scene* createScene() {
        yard::Scene* s = yard::Scene::create();
        s->addChild(yard::makeObject<LeakyLoop>());
        return s;
    }
    bool init() override {
        Layer::init();
        button_ = yard::Sprite::create("View_Next.png");
        button_->setPosition(512, 384);
        addChild(button_);
        auto* touches = yard::TouchListener::create();
        touches->onTouchBegan = [this](yard::Touch* t) {
            if (!button_->getBoundingBox().containsPoint(convertToNodeSpace(t->getLocation()))) return false;
            yard::AudioEngine::shared().playEffect("eat1.mp3", true, 1, 0, 1);
            yard::Director::shared().replaceScene(SceneRegistry::shared().createScene("LevelScreen"));
            return true;
        };
        yard::Director::shared().events().addListener(touches, this);
        return true;
    }
    std::string className() const override { return "LeakyLoop"; }

private:
    yard::Sprite* button_ = nullptr;
};

class Monkey : public Playthrough {
protected:
    void startLeaky() {
        launch("MainScreen");
        yard::Director::shared().replaceScene(LeakyLoop::createScene());
        frames(1);
    }
    std::string leakyLoops() const {
        std::string files;
        for (const auto& e : audio->playing())
            if (e.loop) files += e.file + ";";
        return files;
    }
};

TEST_F(Monkey, FindsALoopingSoundLeftBehindAndItsScriptReplaysTheRunToThatState) {
    startLeaky();
    MonkeyOptions o;
    o.events = 500;
    o.seed = 3;
    o.replayFile = writable / "monkey.farm";
    o.replayArgs = "--seed 11";
    o.prelude = {"# started in LeakyLoop"};
    const MonkeyResult r = runMonkey(app, o);
    ASSERT_FALSE(r.ok) << describe(r);
    EXPECT_NE(r.failure.find("eat1.mp3"), std::string::npos) << r.failure;
    EXPECT_NE(r.failure.find("of LeakyLoop still plays after that scene is gone"), std::string::npos) << r.failure;
    EXPECT_LT(r.events, 500);
    ASSERT_EQ(r.replayFile, o.replayFile);
    const std::string replay = readFile(r.replayFile);
    EXPECT_NE(replay.find("# args: --seed 11"), std::string::npos);
    const double stoppedAt = gameTime();
    const std::string stoppedIn = runningClass();
    const std::string loops = leakyLoops();
    ASSERT_EQ(loops, "eat1.mp3;");

    // The same start and the script's lines: the same moment, the same leak.
    TearDown();
    SetUp();
    startLeaky();
    run(replay);
    EXPECT_DOUBLE_EQ(gameTime(), stoppedAt);
    EXPECT_EQ(runningClass(), stoppedIn);
    EXPECT_EQ(leakyLoops(), loops);
}

TEST_F(Monkey, PlaysTheGameWithoutFaultAndLeavesNoScriptBehind) {
    launch("LevelScreen");
    MonkeyOptions o;
    o.events = 300;
    o.seed = 9;
    o.replayFile = writable / "monkey.farm";
    const MonkeyResult r = runMonkey(app, o);
    EXPECT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(r.events, 300);
    EXPECT_GT(r.eventsPerScene.size(), 1u) << describe(r) << ": the monkey follows the game into other scenes";
    EXPECT_FALSE(std::filesystem::exists(o.replayFile));
    EXPECT_GT(r.peakRssKb, 0);
}

TEST_F(Monkey, TheSameSeedPlaysTheSameGame) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        if (run) {
            TearDown();
            SetUp();
        }
        launch("LevelScreen");
        MonkeyOptions o;
        o.events = 120;
        o.seed = 4;
        o.replayFile = writable / "keep.farm";
        o.memoryLimitMb = 1;  // over the bound at the first memory check: the script stays
        const MonkeyResult r = runMonkey(app, o);
        ASSERT_FALSE(r.ok);
        EXPECT_NE(r.failure.find("over the bound of 1 MB"), std::string::npos) << r.failure;
        // The events, without the closing note (which names the memory it saw).
        std::string script = readFile(o.replayFile);
        script = script.substr(0, script.rfind("# the monkey stopped here"));
        if (run) {
            EXPECT_EQ(script, first);
        }
        first = script;
    }
}

// A script's `monkey` line reaches the monkey only through the runner's hook; what
// the hook is handed (the output folder, the command line, the lines before it) ends
// up in the replay script.
TEST_F(Monkey, AScriptsMonkeyLinePlaysThroughTheRunnersHook) {
    launch("LevelScreen");
    std::string error;
    const auto script = parseScript("frames 2\nmonkey 60 9\n", "game.farm", error);
    ASSERT_TRUE(script) << error;
    RunResult r = runScript(*script, app, writable.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "game.farm:2: this run has no monkey");

    RunContext context;
    context.monkey = monkeyPlayer(app, "--seed 9", 1);  // over the bound at event 50: the script stays
    r = runScript(*script, app, writable.path(), context);
    ASSERT_FALSE(r.ok);
    const std::string replayFile = writable / "monkey-9.farm";
    EXPECT_EQ(r.error.rfind("game.farm:2: the monkey broke something: after event 50", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("; it replays with " + replayFile), std::string::npos) << r.error;
    const std::string replay = readFile(replayFile);
    EXPECT_NE(replay.find("# args: --seed 9\nframes 2\n"), std::string::npos) << replay;
}

}  // namespace
}  // namespace game::test
