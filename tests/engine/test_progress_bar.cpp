// Progress bars: the fill from the midpoint along the change rate, the bounds of
// the percentage, ProgressTo and a missing picture.
#include <gtest/gtest.h>

#include "action/Action.h"
#include "ui/ProgressBar.h"
#include "widget_test_support.h"

using namespace yard;
using namespace yard::test;

namespace {

// Gives the bar tests a suite name of their own; the setup is WidgetTest's.
struct ProgressBarTest : WidgetTest {};

}  // namespace

TEST_F(ProgressBarTest, BarsFillFromTheirMidpointAlongTheirChangeRate) {
    picture("bar.png", {255, 255, 255, 255}, 100, 200);
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        Rect visible;    // at 25 %
        Vec2 lit, dark;  // points in the bar's own space
    };
    // A quarter of the 100 x 200 picture is 50 units high or 25 wide. Filling from the right shows
    // x 75 to 100, so 90 is lit and 40 is dark.
    Case cases[] = {
        {"upwards", {0.5f, 0}, {0, 1}, {0, 0, 1, 0.25f}, {50, 20}, {50, 100}},
        {"from the left", {0, 0.5f}, {1, 0}, {0, 0, 0.25f, 1}, {10, 100}, {60, 100}},
        {"from the right", {1, 0.5f}, {1, 0}, {0.75f, 0, 0.25f, 1}, {90, 100}, {40, 100}},
    };
    for (const Case& k : cases) {
        auto* bar = ProgressBar::create("bar.png");
        bar->setMidpoint(k.midpoint);
        bar->setBarChangeRate(k.rate);
        bar->setPercentage(25);
        bar->setPosition(512, 384);
        layer->addChild(bar);
        Rect v = bar->visibleFraction();
        EXPECT_FLOAT_EQ(v.minX(), k.visible.minX()) << k.name;
        EXPECT_FLOAT_EQ(v.minY(), k.visible.minY()) << k.name;
        EXPECT_FLOAT_EQ(v.size.width, k.visible.size.width) << k.name;
        EXPECT_FLOAT_EQ(v.size.height, k.visible.size.height) << k.name;
        frames(kDt);
        // The points are in the bar's own space, while pixel() reads the screen, so they go
        // through the bar's transform first.
        Vec2 lit = bar->convertToWorldSpace(k.lit), dark = bar->convertToWorldSpace(k.dark);
        EXPECT_EQ(pixel(lit.x, lit.y).r, 255) << k.name;
        EXPECT_EQ(pixel(dark.x, dark.y).r, 0) << k.name;
        bar->removeFromParent();
    }
}

TEST_F(ProgressBarTest, PercentageStaysWithinZeroAndHundred) {
    picture("bar.png", {255, 255, 255, 255});
    auto* bar = ProgressBar::create("bar.png");
    EXPECT_EQ(bar->getPercentage(), 0);
    // NaN needs its own case: it compares false with both bounds, so a plain clamp would let it
    // through.
    for (auto [in, out] : {std::pair{150.f, 100.f}, {-5.f, 0.f}, {NAN, 0.f}, {37.5f, 37.5f}}) {
        bar->setPercentage(in);
        EXPECT_EQ(bar->getPercentage(), out) << in;
    }
    bar->setPercentage(0);
    EXPECT_TRUE(bar->visibleFraction().empty());
}

TEST_F(ProgressBarTest, ProgressToFillsTheBarAndPausingTheNodePausesTheFill) {
    picture("soil.png", {255, 255, 255, 255}, 200, 40);
    auto* strip = ProgressBar::create("soil.png");
    strip->setMidpoint({0, 0.5f});
    strip->setBarChangeRate({1, 0});
    layer->addChild(strip);
    strip->runAction(Sequence::create(DelayTime::create(0.5f), ProgressTo::create(2.0f, 100)));
    frames(0.5);
    // The tolerance covers a frame of filling: 1/32 s of a 2 s fill is about 1.6 percent.
    EXPECT_NEAR(strip->getPercentage(), 0, 2);  // still waiting
    // 1.5 s have passed, 0.5 of them waiting, so the fill is 1 s into its 2 s.
    frames(1.0);
    float halfway = strip->getPercentage();
    EXPECT_NEAR(halfway, 50, 3);
    strip->pause();
    // Longer than the rest of the fill, so an action that kept running would have reached 100.
    frames(3.0);
    EXPECT_EQ(strip->getPercentage(), halfway);
    strip->resume();
    frames(0.5);
    EXPECT_NEAR(strip->getPercentage(), 75, 3);
    // Runs past the end of the action, which must land on exactly 100.
    frames(1.0);
    EXPECT_EQ(strip->getPercentage(), 100);
    EXPECT_STREQ(strip->kind(), "ProgressBar");
    EXPECT_EQ(strip->fileName(), "soil.png");
}

TEST_F(ProgressBarTest, AMissingBarPictureGivesAnEmptyBarAndOneWarning) {
    LogCapture log;
    auto* bar = ProgressBar::create("no_such_bar.png");
    layer->addChild(bar);
    bar->setPercentage(50);
    frames(kDt);
    EXPECT_EQ(bar->getContentSize(), Size(0, 0));
    // One warning for the load; setting a percentage and drawing a frame add none.
    EXPECT_EQ(log.warnings().size(), 1u);
}
