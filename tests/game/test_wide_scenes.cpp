// Every scene on a 16:9 window: the wide layout squeezes the scene layer to 0.75
// across, so the scene's full-window pictures must reach past the old 1024-unit edges
// or a black strip shows at each side. Checked on the drawn frame, right after the
// set-up and once the gate has opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneRegistry.h"
#include "playthrough.h"
#include "render/Renderer.h"

namespace game::test {
namespace {

class WideScenes : public Playthrough {};

// Rows of the frame's edge column whose pixel is pure black.
std::vector<int> blackRows(const yard::Surface& frame, int column) {
    std::vector<int> rows;
    const yard::Image& image = frame.image();
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* px = image.row(y) + size_t(column) * 4;
        if (px[0] == 0 && px[1] == 0 && px[2] == 0) rows.push_back(y);
    }
    return rows;
}

TEST_F(WideScenes, NoSceneShowsABlackStripAtTheSidesOfA16To9Window) {
    setShotFolder("wide_scenes");
    for (const std::string& name : SceneRegistry::shared().names()) {
        if (name == "TouchProbe") continue;  // the runner test's probe, not a scene of the game
        SCOPED_TRACE(name);
        yard::Director::resetShared();
        resetGlobals();
        launch(name, yard::Size(1280, 720));
        ASSERT_EQ(runningClass(), name);
        for (const char* moment : {"set_up", "after_gate"}) {
            if (std::string(moment) == "after_gate") frames(150);
            yard::Director::shared().setFrameDrawing(true);
            frames(1);
            yard::Director::shared().setFrameDrawing(false);
            const yard::Surface& frame = yard::Director::shared().frame();
            const int last = frame.width() - 1;
            const std::vector<int> left = blackRows(frame, 0), right = blackRows(frame, last);
            if (!left.empty() || !right.empty()) shot(name + "_" + moment);
            EXPECT_TRUE(left.empty()) << moment << ": " << left.size() << " black pixels in the leftmost column, "
                                      << "the first at row " << left.front();
            EXPECT_TRUE(right.empty()) << moment << ": " << right.size() << " black pixels in the rightmost column, "
                                       << "the first at row " << right.front();
        }
    }
}

}  // namespace
}  // namespace game::test
