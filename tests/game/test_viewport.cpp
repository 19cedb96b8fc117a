// The desktop player's viewport: which shape a window gets, where the picture
// stands, and which window points reach the game.
#include <gtest/gtest.h>

#include "Viewport.h"

namespace {

// Sizes go in whole units of 4 x 3 or 16 x 9, and the rest is split evenly. A 1500 x 1000 window
// holds 333 units of 4 x 3, giving 1332 x 999; x is (1500 - 1332) / 2 = 84, and the one spare row
// rounds down to y 0.
TEST(Viewport, TheLargestCentredRectangleOfTheNearerShape) {
    struct Case {
        int w, h;
        Viewport::Shape shape;
        int x, y, width, height;
    } cases[] = {
        {1024, 768, Viewport::FourThree, 0, 0, 1024, 768},
        {1280, 720, Viewport::SixteenNine, 0, 0, 1280, 720},
        {1280, 800, Viewport::SixteenNine, 0, 40, 1280, 720},  // 16:10 is nearer 16:9
        {1440, 1080, Viewport::FourThree, 0, 0, 1440, 1080},
        {1500, 1000, Viewport::FourThree, 84, 0, 1332, 999},  // 3:2 is nearer 4:3
        {2340, 1080, Viewport::SixteenNine, 210, 0, 1920, 1080},
        {2560, 1080, Viewport::SixteenNine, 320, 0, 1920, 1080},
        {720, 1280, Viewport::FourThree, 0, 370, 720, 540},  // portrait: landscape picture
        {1000, 1000, Viewport::FourThree, 0, 125, 1000, 750},
        {2, 1, Viewport::SixteenNine, 0, 0, 2, 1},  // below one unit: still drawable
        {0, 0, Viewport::FourThree, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Viewport v = Viewport::fit(c.w, c.h);
        EXPECT_EQ(v.shape, c.shape);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.height, c.height);
        // The exact ratio is not asked of the tiny windows, which are too small for one whole
        // unit.
        if (v.width >= 16) {
            const double ratio = double(v.width) / v.height;
            EXPECT_DOUBLE_EQ(ratio, c.shape == Viewport::FourThree ? 4.0 / 3 : 16.0 / 9);
        }
    }
}

// 1000 / 16 gives 62 whole units, so 992 x 558, and (1000 - 558) / 2 puts it at y 221.
TEST(Viewport, AResizeKeepsTheLaunchShape) {
    // Launched 16:9, then made square: still 16:9, letterboxed.
    const Viewport v = Viewport::fit(1000, 1000, Viewport::SixteenNine);
    EXPECT_EQ(v.width, 992);
    EXPECT_EQ(v.height, 558);
    EXPECT_EQ(v.y, 221);
}

// Results are relative to the picture, so window y 400 becomes 360. The far edge is exclusive: 40
// + 720 = 760 is already outside, and clamping stops at 1279, 719.
TEST(Viewport, OnlyPointsInsideReachTheGameAndAWanderingTouchIsHeldAtTheEdge) {
    const Viewport v = Viewport::fit(1280, 800);  // 1280 x 720 at y 40
    EXPECT_FALSE(v.toViewport(640, 20));
    EXPECT_FALSE(v.toViewport(640, 760));
    EXPECT_FALSE(v.toViewport(-1, 400));
    ASSERT_TRUE(v.toViewport(0, 40));
    EXPECT_EQ(*v.toViewport(640, 400), yard::Vec2(640, 360));
    EXPECT_EQ(v.clampToViewport(640, 0), yard::Vec2(640, 0));
    EXPECT_EQ(v.clampToViewport(2000, 900), yard::Vec2(1279, 719));
}

}  // namespace
