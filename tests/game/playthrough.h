// The game launched in this process on the real pack, driven through the headless
// runner's script lines (the same path as a device's touches) and read back through
// the state dump, as an end-to-end test sees it. Activity tests derive their fixture
// from Playthrough and plan their moves from what dump() shows.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "GameApp.h"
#include "Runner.h"
#include "Script.h"
#include "StateDump.h"
#include "base/Random.h"
#include "game_test_support.h"
#include "io/Json.h"
#include "scene/Director.h"
#include "scene/Layer.h"

namespace game::test {

using yard::json::Document;
using yard::json::Value;

constexpr double kFrame = 1.0 / 60;

// "x y" for script lines.
inline std::string pt(yard::Vec2 p) {
    std::ostringstream s;
    s << p.x << ' ' << p.y;
    return s.str();
}

// ---- reading dumps

inline void collectNodes(Value node, std::string_view prefix, std::vector<Value>& out) {
    if (node["file"].string().substr(0, prefix.size()) == prefix) out.push_back(node);
    for (Value child : node["children"]) collectNodes(child, prefix, out);
}

// Every node whose file starts with `prefix`, in drawing order.
inline std::vector<Value> nodesWithFile(Value root, std::string_view prefix) {
    std::vector<Value> found;
    collectNodes(root, prefix, found);
    return found;
}

// The `nth` node whose file starts with `file`, in drawing order (a null value when
// there is none).
inline Value nodeWithFile(Value root, std::string_view file, size_t nth = 0) {
    std::vector<Value> found = nodesWithFile(root, file);
    return nth < found.size() ? found[nth] : Value();
}

// How often the audio log shows `file` started.
inline size_t plays(Value dump, std::string_view file) {
    size_t n = 0;
    for (Value e : dump["audio"]["log"]) n += e["op"].string() == "play" && e["file"].string() == file;
    return n;
}

// The centre of a node's "world" (window design units) or "box" (parent's space).
inline yard::Vec2 centreOf(Value node, const char* key = "world") {
    Value b = node[key];
    return {float(b.at(0).number() + b.at(2).number() / 2), float(b.at(1).number() + b.at(3).number() / 2)};
}

// Whether (x, y) lies in a node's "world" or "box" rectangle.
inline bool insideBox(Value node, double x, double y, const char* key = "world") {
    Value b = node[key];
    return x >= b.at(0).number() && x <= b.at(0).number() + b.at(2).number() && y >= b.at(1).number() &&
           y <= b.at(1).number() + b.at(3).number();
}

// A node's rectangle: "world" (window design units) or "box" (its parent's space).
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double midX() const { return x + w / 2; }
    double midY() const { return y + h / 2; }
    bool contains(double px, double py) const {
        return w > 0 && h > 0 && px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

inline Box boxOf(Value node, const char* key = "world") {
    Value b = node[key];
    return {b.at(0).number(), b.at(1).number(), b.at(2).number(), b.at(3).number()};
}

// ---- the level board

// The board's vignettes in the order its touch handler tries them: a tap goes to the
// first whose target holds it.
struct Vignette {
    int choice;
    const char* scene;
    const char* target;  // the picture (or skeleton) that is tapped
};

inline constexpr Vignette kVignettes[] = {
    {1, "Farm_View", "Level_farm.png"},
    {2, "Pig_View", "Level_pig_mud.png"},
    {3, "Hen_View", "Level_henhouse.png"},
    {4, "Horse_Clining", "Level_horsefront.png"},
    {5, "Boy_Dirt", "Boy_mud.png"},
    {6, "Bath_View", "LS_Bath_Boy.json"},
    {7, "Cow_Eatting", "Level_cow_front.png"},
    {8, "Rebbit_Eat", "Level_rabbitfront.png"},
    {9, "Sheep", "Level_sheepfront.png"},
};

inline const Vignette* vignetteOf(std::string_view scene) {
    for (const Vignette& v : kVignettes)
        if (scene == v.scene) return &v;
    return nullptr;
}

// A point of `target` that no box of `covers` holds and whose x lies in [minX, maxX]:
// the first of a 7 x 7 grid at eighths of the target, row by row, rounded to whole
// units so that distances in scripts are exact. Empty when the whole grid is covered.
inline std::optional<yard::Vec2> freePoint(const Box& target, const std::vector<Box>& covers,
                                           double minX = -std::numeric_limits<double>::infinity(),
                                           double maxX = std::numeric_limits<double>::infinity()) {
    for (int gy = 1; gy < 8; ++gy)
        for (int gx = 1; gx < 8; ++gx) {
            const double x = std::round(target.x + target.w * gx / 8), y = std::round(target.y + target.h * gy / 8);
            bool covered = x < minX || x > maxX;
            for (const Box& c : covers) covered = covered || c.contains(x, y);
            if (!covered) return yard::Vec2(float(x), float(y));
        }
    return std::nullopt;
}

// ---- the fixture

class Playthrough : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        yard::Director::shared().setFrameDrawing(false);
    }
    // Launches the game as a device would, at `size`, straight into `firstScene`.
    void launch(const std::string& firstScene, yard::Size size = yard::Size(1024, 768)) {
        yard::Director::shared().setFrameSize(size);
        app.setFirstScene(firstScene);
        yard::Random::shared().seed(seed);
        app.applicationDidFinishLaunching();
        frames(1);
    }
    // Plays script lines through the runner; a bad line or a failed command fails the test.
    void run(const std::string& text) {
        std::string error;
        auto script = parseScript(text, "playthrough.farm", error);
        ASSERT_TRUE(script) << error;
        RunResult r = runScript(*script, app, shots);
        ASSERT_TRUE(r.ok) << r.error;
    }
    // The state now; values stay valid for the test's life.
    Value dump() {
        docs_.emplace_back();
        EXPECT_TRUE(docs_.back().parse(dumpState())) << docs_.back().error();
        return docs_.back().root();
    }
    // A picture of this moment, for people to look at, in shotDir().
    void shot(const std::string& name) {
        yard::Director::shared().setFrameDrawing(true);
        run("frames 1\nshot " + name + ".png\n");
        yard::Director::shared().setFrameDrawing(false);
    }
    // Where shot() writes: $FARM_TEST_OUT/<folder> (/tmp without it). Call before shots.
    void setShotFolder(const std::string& folder) {
        const char* out = std::getenv("FARM_TEST_OUT");
        shots = std::string(out && *out ? out : "/tmp") + "/" + folder;
        std::filesystem::create_directories(shots);
    }
    // The running scene's layer as its class (nullptr for another class).
    template <class Scene>
    static Scene* running() {
        yard::Scene* s = yard::Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<Scene*>(s->getChildren().front()) : nullptr;
    }
    static std::string runningClass() {
        yard::Scene* s = yard::Director::shared().getRunningScene();
        return s && !s->getChildren().empty() ? s->getChildren().front()->className() : "";
    }
    // On the open level board: taps the vignette of `scene` on a point of its target
    // that lies on screen, `margin` units in from the window's sides, and off every
    // other vignette and every picture whose file starts with one of `alsoAvoid`
    // (buttons or signboards over the board); then waits out the tap's 0.3 s and
    // checks that the activity runs. Fails the test when there is no such point.
    void enterVignette(std::string_view scene, const std::vector<std::string_view>& alsoAvoid = {}, double margin = 0) {
        const Vignette* vignette = vignetteOf(scene);
        ASSERT_NE(vignette, nullptr) << scene << " has no vignette on the level board";
        Value board = dump();
        Value target = nodeWithFile(board["root"], vignette->target);
        ASSERT_TRUE(target) << "the level board has no vignette for " << scene;
        std::vector<std::string_view> avoid = alsoAvoid;
        for (const Vignette& v : kVignettes)
            if (&v != vignette) avoid.push_back(v.target);
        std::vector<Box> covers;
        for (std::string_view file : avoid)
            for (Value other : nodesWithFile(board["root"], file)) covers.push_back(boxOf(other));
        const double width = yard::Director::shared().getDesignSize().width;
        const std::optional<yard::Vec2> at = freePoint(boxOf(target), covers, margin, width - margin);
        ASSERT_TRUE(at) << "no free point on " << vignette->target;
        run("tap " + pt(*at) + "\nwait 0.4\n");
        ASSERT_EQ(runningClass(), scene);
    }
    size_t playsOf(const std::string& file) const {
        size_t n = 0;
        for (const auto& c : audio->log()) n += c.op == "play" && c.file == file;
        return n;
    }

    GameApp app;
    uint64_t seed = 11;
    std::string shots = "/tmp";

private:
    std::deque<Document> docs_;  // dumped values point into their document
};

}  // namespace game::test
