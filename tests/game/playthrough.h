// The game launched in this process on the real pack, driven through the headless
// runner's script lines (the same path as a device's touches) and read back through
// the state dump, as an end-to-end test sees it. Activity tests derive their fixture
// from Playthrough and plan their moves from what dump() shows.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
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

// The first node whose file starts with `file` (a null value when there is none).
inline Value nodeWithFile(Value root, std::string_view file) {
    std::vector<Value> found = nodesWithFile(root, file);
    return found.empty() ? Value() : found.front();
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
