// The headless runner in this process: script lines and their errors, how commands
// become frames and touches (checked on a probe scene that writes down what reaches
// it), the state dump's content, and recorded scripts reading back as they were.
#include <gtest/gtest.h>

#include <cmath>

#include "GameApp.h"
#include "JsonWriter.h"
#include "Runner.h"
#include "SceneRegistry.h"
#include "Script.h"
#include "ScriptRecorder.h"
#include "StateDump.h"
#include "event/Events.h"
#include "game_test_support.h"
#include "io/Json.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "text/Label.h"
#include "ui/ProgressBar.h"

namespace game::test {
namespace {

// Records every touch phase and key with the frame it arrived in, the touch in the
// layer's own coordinates. Holds a sprite, a label and a bar for the dump.
class TouchProbe : public yard::Layer {
public:
    // Key entries leave `at` at zero, so only touch entries carry a position. The frame number
    // lets a test tell two events of one frame from events a frame apart.
    struct Seen {
        char what;  // b, m, e (touch) or p, r (key)
        uint64_t frame;
        yard::Vec2 at;
    };
    // The probe goes in as the scene's first child, which is where `running()` looks for it.
    static yard::Scene* createScene() {
        yard::Scene* s = yard::Scene::create();
        s->addChild(yard::makeObject<TouchProbe>());
        return s;
    }
    // The listeners only write into `seen`. The three children are there for the dump test, which
    // reads back their position, tag, z order, text and percentage, so changing a value here means
    // changing it there too.
    bool init() override {
        Layer::init();
        auto* touches = yard::TouchListener::create();
        touches->setSwallowTouches(true);
        // The comma operator runs `note` and then yields true. Returning true claims the touch;
        // without the claim its moves and its end would not be delivered here.
        touches->onTouchBegan = [this](yard::Touch* t) { return note('b', t), true; };
        touches->onTouchMoved = [this](yard::Touch* t) { note('m', t); };
        touches->onTouchEnded = [this](yard::Touch* t) { note('e', t); };
        yard::Director::shared().events().addListener(touches, this);
        auto* keys = yard::KeyListener::create();
        keys->onKeyPressed = [this](int k) {
            if (k == yard::kKeyBack) seen.push_back({'p', frame(), {}});
        };
        keys->onKeyReleased = [this](int k) {
            if (k == yard::kKeyBack) seen.push_back({'r', frame(), {}});
        };
        yard::Director::shared().events().addListener(keys, this);

        auto* card = yard::Sprite::create("probe-card.png");  // missing on purpose: an empty sprite
        // The children are added with z 10, 2 and -1, the reverse of drawing order, so a dump that
        // listed them in the order of adding would be caught.
        card->setPosition(960, 710);
        card->setTag(7);
        addChild(card, 10);
        addChild(yard::Label::createWithTTF("03", "NoSuch.ttf", 20), 2);
        auto* bar = yard::ProgressBar::create("NoSuchBar.png");
        bar->setPercentage(37.5f);
        addChild(bar, -1);
        // On a wide window the layer is squeezed in X, so a touch's layer x differs from its
        // design x. That makes a missing or doubled conversion show up in the touch test.
        if (isIphone5) setScaleX(0.75f);
        return true;
    }
    std::string className() const override { return "TouchProbe"; }
    // Gives null when there is no scene, when it has no children, or when its first child is of
    // another class. Look the probe up after the script has run: a `scene` command puts a new one
    // in its place.
    static TouchProbe* running() {
        yard::Scene* s = yard::Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<TouchProbe*>(s->getChildren().front()) : nullptr;
    }
    // Joins the phase letters in order of arrival, so one string comparison checks the count, kind
    // and order of the events together. A press and release read "be".
    std::string phases() const {
        std::string out;
        for (const Seen& s : seen) out += s.what;
        return out;
    }
    std::vector<Seen> seen;

private:
    // The count already includes the frame being run: a touch queued after two finished frames is
    // noted with 3.
    static uint64_t frame() { return yard::Director::shared().getFrameCount(); }
    // Converting to node space undoes the layer's own position and scale, so the stored point is
    // in the coordinates its children use.
    void note(char what, yard::Touch* t) { seen.push_back({what, frame(), convertToNodeSpace(t->getLocation())}); }
};

// Registering makes the name known to `setFirstScene` and to the script's `scene` command. The
// parser also lists it when it rejects an unknown scene.
FARM_REGISTER_SCENE(TouchProbe);

// Call `launch` once, then `run` as often as needed. The director's state carries over between
// scripts, so frame counts continue rather than restart.
class Runner : public GameWorld {
protected:
    // Launches into the probe scene in a window of the size.
    void launch(float w, float h) {
        // The window size must be in place before launching, because the probe's `init` reads
        // `isIphone5` to choose its scale.
        yard::Director::shared().setFrameSize(yard::Size(w, h));
        app.setFirstScene("TouchProbe");
        app.applicationDidFinishLaunching();
    }
    // The assertions here leave only this helper, not the calling test. After a failed script the
    // test goes on, with the failure already recorded. A test that expects a script to fail has to
    // call `runScript` itself.
    void run(const std::string& text) {
        std::string error;
        auto script = parseScript(text, "probe.farm", error);
        ASSERT_TRUE(script) << error;
        RunResult r = runScript(*script, app, out.path());
        ASSERT_TRUE(r.ok) << r.error;
    }
    GameApp app;
    TempDir out;
};

// The dump's numbers: game time to six decimals, and always valid JSON.
TEST(JsonWriterNumbers, SixDecimalsAndNullForWhatJsonCannotSay) {
    // The values cover a rounded fraction, a negative zero that loses its sign, a sum of sixtieths
    // that must read as a plain 1, sizes that need an exponent, and the two kinds JSON has no
    // number for.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},    {1.0 / 3, "0.333333"},   {-0.0, "0"},        {60 * (1.0 / 60), "1"},
        {1e20, "1e+20"}, {-1.7e308, "-1.7e+308"}, {INFINITY, "null"}, {NAN, "null"},
    };
    for (const auto& c : cases) {
        JsonWriter w;
        w.value(c.value);
        EXPECT_EQ(w.text(), c.text) << c.value;
        // Reading the text back guards the syntax as well as the spelling: a bare `inf` or `nan`
        // would not parse.
        yard::json::Document doc;
        EXPECT_TRUE(doc.parse(w.text())) << w.text();
    }
}

TEST(Script, BadLinesAreNamedByFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"wait", "game.farm:1: usage: wait SECONDS"},
        {"# set-up\n\nwait -1", "game.farm:3: wait wants a non-negative number"},
        {"wait soon", "game.farm:1: wait wants a non-negative number of seconds, not 'soon'"},
        {"wait 1e9", "game.farm:1: wait of more than a day"},
        {"frames 1.5", "game.farm:1: frames wants a whole number"},
        {"frames -2", "game.farm:1: frames wants a whole number"},
        {"tap 100", "game.farm:1: usage: tap X Y"},
        {"down 1 2 3", "game.farm:1: usage: down X Y"},
        {"move 10 north", "game.farm:1: 'north' is not a coordinate"},
        {"up nan 3", "game.farm:1: 'nan' is not a coordinate"},
        {"drag 1 2 3", "game.farm:1: usage: drag X1 Y1 X2 Y2 [N]"},
        {"drag 1 2 3 4 0", "game.farm:1: drag wants N from 1"},
        {"key home", "game.farm:1: usage: key back"},
        {"background now", "game.farm:1: usage: background"},
        {"shot", "game.farm:1: usage: shot FILE"},
        {"dump a b", "game.farm:1: usage: dump [FILE]"},
        {"scene Nowhere", "game.farm:1: unknown scene 'Nowhere'; known scenes: "},
        {"tap 1 2\nfly 3 4", "game.farm:2: unknown command 'fly'"},
        {"monkey", "game.farm:1: usage: monkey N [SEED]"},
        {"monkey 5 6 7", "game.farm:1: usage: monkey N [SEED]"},
        {"monkey lots", "game.farm:1: monkey wants a number of events"},
        {"monkey 1000000000", "game.farm:1: monkey wants a number of events"},
        {"monkey 10 -3", "game.farm:1: monkey wants a seed of 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseScript(c.text, "game.farm", error));
        // `rfind` with position 0 can match only at the start, so this is a "starts with" test; on
        // failure the whole message is printed.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // The list of known scenes follows the prefix checked above and depends on what is registered,
    // so only the probe's own name is looked for.
    std::string error;
    parseScript("scene Nowhere", "game.farm", error);
    EXPECT_NE(error.find("TouchProbe"), std::string::npos) << "the known names are listed: " << error;
}

TEST(Script, CommentsAndBlankLinesAreSkippedAndWaitsRoundToWholeFrames) {
    std::string error;
    auto s = parseScript(
        "# a comment\n\n  wait 0.5   # half a second\nwait 0.01\nwait 0.008\nframes 7\n"
        "drag 1 2 3 4\ndrag 1 2 3 4 5\ndump\n   \n",
        "ok.farm", error);
    ASSERT_TRUE(s) << error;
    // Three waits, one `frames`, two drags and the dump make seven; comments and empty lines leave
    // no command behind.
    ASSERT_EQ(s->commands.size(), 7u);
    // At 60 frames a second, 0.5 s is 30 frames. Below, 0.01 s is 0.6 of a frame and rounds up to
    // 1, while 0.008 s is 0.48 and rounds down to 0.
    EXPECT_EQ(s->commands[0].frames, 30);
    EXPECT_EQ(s->commands[0].line, 3);
    EXPECT_EQ(s->commands[1].frames, 1);
    EXPECT_EQ(s->commands[2].frames, 0);
    EXPECT_EQ(s->commands[3].frames, 7);
    // A drag without its last number takes 20 steps.
    EXPECT_EQ(s->commands[4].steps, 20);
    EXPECT_EQ(s->commands[5].steps, 5);
    EXPECT_TRUE(s->commands[6].arg.empty());
}

TEST(Script, ARecordedSessionReadsBackCommandForCommand) {
    // The file target is a dummy, as the test reads the recording from `text()`. The command line
    // must end up in a form the parser skips, because the commands read back begin with `frames
    // 2`.
    ScriptRecorder rec("/dev/null", "farm --headless --seed 5 --script x");
    // Steps with no input between them merge into one `frames` command, and inputs with no step
    // between them get none. The two steps at the start become `frames 2`, while the move,
    // release, key and background follow each other directly.
    rec.frameStepped();
    rec.frameStepped();
    rec.down(100.25f, 200.5f);
    rec.frameStepped();
    rec.move(101.125f, 199.0f);
    rec.up(101.125f, 199.0f);
    rec.keyBack();
    rec.background();
    rec.frameStepped();
    rec.foreground();
    std::string error;
    auto s = parseScript(rec.text(), "rec.farm", error);
    ASSERT_TRUE(s) << error;
    std::string kinds;
    for (const Command& c : s->commands) kinds += formatCommand(c) + ";";
    EXPECT_EQ(kinds,
              "frames 2;down 100.25 200.5;frames 1;move 101.125 199;up 101.125 199;key back;background;"
              "frames 1;foreground;");
    EXPECT_NE(rec.text().find("farm --headless --seed 5"), std::string::npos);
}

TEST_F(Runner, TouchesArriveBetweenFramesAtTheirDesignPointOnAWideWindow) {
    launch(1280, 720);  // wide: the probe layer is at X scale 0.75
    run("frames 2\n"
        "down 100 200\nframes 1\nmove 120 210\nmove 140 220\nframes 1\nup 140 220\n"
        "tap 512 384\n"
        "drag 0 0 100 50 4\n");
    TouchProbe* probe = TouchProbe::running();
    ASSERT_NE(probe, nullptr);
    // One letter per event: "bmme" is the hand-written touch, "be" the tap and "bmmmme" the drag
    // with its four moves. The indices below rest on this split: 0 to 3, 4 and 5, 6 to 11.
    EXPECT_EQ(probe->phases(), "bmmebebmmmme");
    const auto& s = probe->seen;
    // Events wait for the next frame; several queued between frames come in order.
    EXPECT_EQ(s[0].frame, 3u);
    EXPECT_EQ(s[1].frame, 4u);
    EXPECT_EQ(s[2].frame, 4u);
    // The first touch's release and the tap's press are both queued before frame 5, so they share
    // it.
    EXPECT_EQ(s[3].frame, 5u);
    // tap: down, one frame, up, one frame.
    EXPECT_EQ(s[4].frame, 5u);
    EXPECT_EQ(s[5].frame, 6u);
    // drag: down and the first move, a frame after each move, then up and a frame.
    EXPECT_EQ(s[6].frame, 7u);
    EXPECT_EQ(s[7].frame, 7u);
    EXPECT_EQ(s[10].frame, 10u);
    EXPECT_EQ(s[11].frame, 11u);
    EXPECT_EQ(yard::Director::shared().getFrameCount(), 11u);

    // Window design units, seen in the compressed layer: x' = 512 + (x − 512) / 0.75.
    auto layerX = [](float x) { return 512 + (x - 512) / 0.75f; };
    // For x = 100 this is 512 − 412 / 0.75, about −37.3: the point lies left of the layer's own
    // origin and is still delivered.
    EXPECT_NEAR(s[0].at.x, layerX(100), 0.05f);
    EXPECT_NEAR(s[0].at.y, 200, 0.05f);
    // The centre, x 512, is the point the scaling leaves in place, so the tap reads the same in
    // both systems.
    EXPECT_NEAR(s[4].at.x, 512, 0.05f);
    EXPECT_NEAR(s[4].at.y, 384, 0.05f);
    EXPECT_NEAR(s[8].at.x, layerX(50), 0.05f);  // the second of four moves
    EXPECT_NEAR(s[8].at.y, 25, 0.05f);
    EXPECT_NEAR(s[11].at.x, layerX(100), 0.05f);
}

TEST_F(Runner, BackKeyIsPressedAndReleasedAndBackgroundHoldsTime) {
    launch(1024, 768);
    run("frames 1\nkey back\nframes 1\nbackground\nwait 1\ntap 10 10\nforeground\nframes 1\n");
    TouchProbe* probe = TouchProbe::running();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->phases(), "prbe");
    // Press and release of the back key are both delivered in the next frame, with no frame
    // between them.
    EXPECT_EQ(probe->seen[0].frame, 2u);
    EXPECT_EQ(probe->seen[1].frame, 2u);
    // The tap made in the background is held until the game comes back.
    EXPECT_EQ(probe->seen[2].frame, 3u);
    // Only the three foreground frames count. The one-second wait in the background adds nothing,
    // and neither do the frames of the tap made there.
    EXPECT_NEAR(yard::Director::shared().getTime(), 3.0 / 60, 1e-9);
    EXPECT_TRUE(audio->music().playing);
    ASSERT_GE(calls("musicPause").size(), 1u);
    ASSERT_GE(calls("musicResume").size(), 1u);
}

TEST_F(Runner, SceneCommandReplacesTheRunningScene) {
    launch(1024, 768);
    // The tap leaves events in the first probe, so an empty record afterwards can only come from a
    // newly built one.
    run("frames 1\ntap 5 5\nscene TouchProbe\nframes 1\n");
    TouchProbe* probe = TouchProbe::running();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->seen.empty());  // a new one, fresh
}

TEST_F(Runner, ShotsAndDumpsGoUnderTheOutFolder) {
    launch(1024, 768);
    // The test makes neither `pics` nor `state`, so the runner has to create the folders on the
    // way.
    run("frames 1\nshot pics/first.png\ndump state/now.json\n");
    auto png = readFile(out / "pics/first.png");
    // Fatal on purpose: `substr(1, 3)` throws on an empty string. A PNG begins with an eight-byte
    // signature whose second to fourth bytes spell its name.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Decoding shows that the image is complete, not just its signature, and that it has the
    // window's size in pixels.
    auto img = yard::decodePng(png.data(), png.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1024);
    EXPECT_EQ(img->height, 768);
    EXPECT_FALSE(readFile(out / "state/now.json").empty());
}

TEST_F(Runner, AShotOrDumpThatCannotBeWrittenFailsItsLine) {
    launch(1024, 768);
    // A plain file takes the place of the folder the dump needs, so the path cannot be created.
    writeFile(out / "blocked", "a file, not a folder");
    std::string error;
    auto script = parseScript("frames 1\n\ndump blocked/now.json\n", "w.farm", error);
    ASSERT_TRUE(script);
    LogCapture quiet;
    RunResult r = runScript(*script, app, out.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("w.farm:3: could not write the dump", 0), 0u) << r.error;
}

TEST_F(Runner, TheDumpDescribesTheGameAndTakingItChangesNothing) {
    launch(1280, 720);
    // Each effect now lasts 0.1 s, so the half-second wait below outlasts the one-shot while the
    // loop goes on.
    audio->setLengthLookup([](const std::string&) { return 0.1; });
    yard::AudioEngine::shared().playEffect("tap.mp3", false, 1, 0, 1);
    const unsigned loop = yard::AudioEngine::shared().playEffect("eat1.mp3", true, 1, 0, 1);
    host->showFullAd();
    run("wait 0.5\n");

    const std::string first = dumpState();
    // Two dumps in a row must match character for character, which would fail if taking one
    // altered anything it reports.
    EXPECT_EQ(dumpState(), first);
    yard::json::Document doc;
    ASSERT_TRUE(doc.parse(first)) << doc.error();
    const yard::json::Value d = doc.root();
    EXPECT_NEAR(d["time"].number(), 0.5, 1e-9);
    // Half a second at 60 frames a second. The same count is taken up again at the end of the
    // test.
    EXPECT_EQ(d["frame"].number(), 30);
    EXPECT_EQ(d["window"].at(0).number(), 1280);
    EXPECT_EQ(d["design"].at(1).number(), 768);
    EXPECT_EQ(d["scene"].string(), "TouchProbe");
    EXPECT_EQ(d["stack"].size(), 1u);
    EXPECT_TRUE(d["globals"]["isIphone5"].boolean());
    EXPECT_EQ(d["globals"]["iphonPos"].number(), 167);
    EXPECT_EQ(d["store"]["AdScaleRatio"].number(), 1.0);
    EXPECT_EQ(d["audio"]["music"]["file"].string(), "gentle-moments.mp3");
    EXPECT_NEAR(d["audio"]["music"]["volume"].number(), 0.3, 1e-6);
    // The one-shot ran out; the loop plays on.
    ASSERT_EQ(d["audio"]["playing"].size(), 1u);
    EXPECT_EQ(d["audio"]["playing"].at(0)["id"].number(), loop);
    // The log keeps the oldest entry first: the music volume was set at launch, before either
    // effect was played.
    EXPECT_EQ(d["audio"]["log"].at(0)["op"].string(), "musicVolume");
    EXPECT_EQ(d["host"].at(0)["call"].string(), "showFullAd");

    const yard::json::Value root = d["root"];
    EXPECT_EQ(root["kind"].string(), "Scene");
    const yard::json::Value layer = root["children"].at(0);
    EXPECT_EQ(layer["kind"].string(), "Layer");
    EXPECT_EQ(layer["class"].string(), "TouchProbe");
    EXPECT_NEAR(layer["scaleX"].number(), 0.75, 1e-6);
    // Children in drawing order: the bar (z −1), the label (2), the card (10).
    const yard::json::Value kids = layer["children"];
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids.at(0)["kind"].string(), "ProgressBar");
    EXPECT_EQ(kids.at(0)["percent"].number(), 37.5);
    EXPECT_EQ(kids.at(1)["kind"].string(), "Label");
    EXPECT_EQ(kids.at(1)["text"].string(), "03");
    EXPECT_EQ(kids.at(1)["file"].string(), "NoSuch.ttf");
    const yard::json::Value card = kids.at(2);
    EXPECT_EQ(card["kind"].string(), "Sprite");
    EXPECT_EQ(card["file"].string(), "probe-card.png");
    EXPECT_EQ(card["x"].number(), 960);
    EXPECT_EQ(card["z"].number(), 10);
    EXPECT_EQ(card["tag"].number(), 7);
    // The default of true matters: were the key absent, the check would fail, so this shows that
    // `flipX` is written even when it is false.
    EXPECT_FALSE(card["flipX"].boolean(true));
    EXPECT_FALSE(card["percent"]);  // keys that do not apply are left out
    EXPECT_FALSE(layer["flipX"]);
    // Its box in the layer, its world box in window units through the 0.75 scale.
    EXPECT_EQ(card["box"].at(0).number(), 960);
    // The card is 448 right of the centre in the layer, which shrinks to 336 in the window: x 848.
    // Y is not scaled and stays 710.
    EXPECT_NEAR(card["world"].at(0).number(), 512 + (960 - 512) * 0.75, 1e-3);
    EXPECT_EQ(card["world"].at(1).number(), 710);

    // Dumping did not touch the game: the next frames run as they would have.
    run("frames 1\n");
    // 30 frames from the wait and one from this script; a frame run by either dump would show up
    // here.
    EXPECT_EQ(yard::Director::shared().getFrameCount(), 31u);
}

}  // namespace
}  // namespace game::test
