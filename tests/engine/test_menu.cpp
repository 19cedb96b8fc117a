// Image menus: where items sit, taps and what they claim, disabled and hidden
// items, stacking, opacity, pausing and leaving the scene.
#include <gtest/gtest.h>

#include <vector>

#include "ui/Menu.h"
#include "widget_test_support.h"

using namespace yard;
using namespace yard::test;

namespace {

struct MenuTest : WidgetTest {
    void SetUp() override {
        WidgetTest::SetUp();
        picture("red.png", {255, 0, 0, 255});
        picture("blue.png", {0, 0, 255, 255});
        picture("wide.png", {0, 255, 0, 255}, 120, 40);
        // A listener below the menu sees what the menu does not claim.
        auto* below = TouchListener::create();
        // This listener also claims what reaches it, and belowBegan counts those touches. A count
        // that stays the same shows that the menu kept the touch.
        below->setSwallowTouches(true);
        below->onTouchBegan = [this](Touch*) {
            ++belowBegan;
            return true;
        };
        Director::shared().events().addListener(below, layer);
    }
    MenuItemImage* item(int tag, const char* normal = "red.png", const char* selected = "blue.png") {
        // The callback records the tag of the item it is given, so taps shows which items fired,
        // how often and in what order.
        auto* i = MenuItemImage::create(normal, selected, [this](MenuItemImage* it) { taps.push_back(it->getTag()); });
        i->setTag(tag);
        return i;
    }
    std::vector<int> taps;
    int belowBegan = 0;
};

}  // namespace

TEST_F(MenuTest, ItemsSitAroundTheWindowCentreAndATapCallsBackOnce) {
    auto* gear = item(1001);
    // Positions count from the middle of the window and not from a corner. With the middle at
    // (512, 384), (-460, 330) gives (52, 714), which the checks below expect.
    gear->setPosition(-460, 330);
    auto* menu = Menu::create(gear);
    layer->addChild(menu);
    EXPECT_STREQ(menu->kind(), "Menu");
    EXPECT_STREQ(gear->kind(), "MenuItem");
    EXPECT_EQ(gear->fileName(), "red.png");
    Vec2 centre = gear->convertToWorldSpace({20, 20});
    EXPECT_FLOAT_EQ(centre.x, 52);
    EXPECT_FLOAT_EQ(centre.y, 714);

    tap(InputEvent::TouchBegan, 52, 714);
    EXPECT_TRUE(gear->isSelected());
    EXPECT_EQ(pixel(52, 714).b, 255);  // the selected picture while pressed
    EXPECT_TRUE(taps.empty());         // nothing until the finger lifts
    // The finger lifts a few units away from where it came down. That still counts as a tap, as it
    // is inside the item.
    tap(InputEvent::TouchEnded, 55, 710);
    EXPECT_EQ(taps, std::vector<int>{1001});
    EXPECT_FALSE(gear->isSelected());
    EXPECT_EQ(pixel(52, 714).r, 255);
    EXPECT_EQ(belowBegan, 0);
}

TEST_F(MenuTest, ReleasingOutsideTheItemDoesNothingAndComingBackCounts) {
    auto* a = item(1);
    auto* menu = Menu::create(a);
    layer->addChild(menu);
    Vec2 c{512, 384};
    tap(InputEvent::TouchBegan, c.x, c.y);
    // Moving 100 units aside leaves the item. The selection goes at once, and lifting there calls
    // nothing.
    tap(InputEvent::TouchMoved, c.x + 100, c.y);
    EXPECT_FALSE(a->isSelected());
    tap(InputEvent::TouchEnded, c.x + 100, c.y);
    EXPECT_TRUE(taps.empty());

    // The same way out, but with a return before lifting. The item is selected again and fires
    // once, so leaving doesn't cancel the touch for good.
    tap(InputEvent::TouchBegan, c.x, c.y);
    tap(InputEvent::TouchMoved, c.x + 100, c.y);
    tap(InputEvent::TouchMoved, c.x + 5, c.y);
    EXPECT_TRUE(a->isSelected());
    tap(InputEvent::TouchEnded, c.x + 5, c.y);
    EXPECT_EQ(taps, std::vector<int>{1});
    // The menu keeps a touch it has claimed, also while the finger is off the item.
    EXPECT_EQ(belowBegan, 0);
}

TEST_F(MenuTest, DisabledHiddenOrOffItemTouchesAreNotClaimed) {
    auto* a = item(1);
    auto* b = item(2);
    // Puts b at (712, 384), so (612, 384) lies halfway between the two items and on neither.
    b->setPosition(200, 0);
    auto* menu = Menu::create(a, b);
    layer->addChild(menu);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Vec2 at;
        bool reachesBelow;  // the layer's own listener gets the touch instead
    };
    // The first two cases touch item a, which is itself switched off. The later ones at 712 touch
    // b, which stays enabled and visible, so only the state of the menu or the layer can refuse
    // the touch.
    Case cases[] = {
        {"disabled", [&] { a->setEnabled(false); }, {512, 384}, true},
        {"hidden", [&] { a->setVisible(false); }, {512, 384}, true},
        {"between items", [] {}, {612, 384}, true},
        {"menu disabled", [&] { menu->setEnabled(false); }, {712, 384}, true},
        {"menu hidden", [&] { menu->setVisible(false); }, {712, 384}, true},
        {"parent hidden", [&] { layer->setVisible(false); }, {712, 384}, false},
    };
    for (const Case& k : cases) {
        // Undoes the change of the previous case, so that each one differs from the normal state
        // in a single point.
        a->setEnabled(true);
        a->setVisible(true);
        menu->setEnabled(true);
        menu->setVisible(true);
        layer->setVisible(true);
        k.prepare();
        int before = belowBegan;
        tap(InputEvent::TouchBegan, k.at.x, k.at.y);
        EXPECT_EQ(menu->pressedItem(), nullptr) << k.name;
        tap(InputEvent::TouchEnded, k.at.x, k.at.y);
        // With the layer hidden the count is not checked, since the listener below hangs on that
        // same layer.
        if (k.reachesBelow) {
            EXPECT_EQ(belowBegan, before + 1) << k.name;
        }
        EXPECT_TRUE(taps.empty()) << k.name;
    }
}

TEST_F(MenuTest, AnItemDisabledWhilePressedDoesNotFire) {
    auto* a = item(1);
    layer->addChild(Menu::create(a));
    tap(InputEvent::TouchBegan, 512, 384);
    // Disabling ends the pressed state at once, so the picture doesn't stay pressed until the
    // finger lifts.
    a->setEnabled(false);
    EXPECT_FALSE(a->isSelected());
    tap(InputEvent::TouchEnded, 512, 384);
    EXPECT_TRUE(taps.empty());
    a->setEnabled(true);
    // activate() fires the item without a touch. The single entry also shows that the tap before
    // it left nothing behind.
    a->activate();
    EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(MenuTest, TheItemAddedLastIsOnTopAndPicturesCanChange) {
    auto* under = item(1);
    auto* over = item(2);
    // Neither item was moved, so both lie on the same spot in the middle and only their order
    // decides.
    layer->addChild(Menu::create(under, over));
    tap(InputEvent::TouchBegan, 512, 384);
    tap(InputEvent::TouchEnded, 512, 384);
    EXPECT_EQ(taps, std::vector<int>{2});

    over->setNormalImage("wide.png");
    over->setSelectedImage("wide.png");
    // The item takes the size of its new picture, and the area it covers grows with it.
    EXPECT_EQ(over->getContentSize(), Size(120, 40));
    frames(kDt);
    // 50 units from the centre is within the half width of 60, so green here means the wide
    // picture is drawn at full size.
    EXPECT_EQ(pixel(512 + 50, 384).g, 255);
    EXPECT_EQ(over->normalImage(), "wide.png");
}

TEST_F(MenuTest, TheMenusOpacityCarriesToItsItemsAndAPausedMenuIgnoresTouches) {
    auto* a = item(1);
    auto* menu = Menu::create(a);
    layer->addChild(menu);
    menu->setOpacity(128);
    frames(kDt);
    // Full red at an opacity of 128 out of 255 over black gives about 128. The item's own opacity
    // was never set, so the value must come from the menu.
    EXPECT_NEAR(pixel(512, 384).r, 128, 2);

    // Pausing stops the touches only. The menu stays in the scene, and after resume() it works
    // without being added again.
    menu->pause();
    tap(InputEvent::TouchBegan, 512, 384);
    tap(InputEvent::TouchEnded, 512, 384);
    EXPECT_TRUE(taps.empty());
    menu->resume();
    tap(InputEvent::TouchBegan, 512, 384);
    tap(InputEvent::TouchEnded, 512, 384);
    EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(MenuTest, AMenuTakenOutOfTheSceneStopsListeningAndCanComeBack) {
    auto* a = item(1);
    auto* menu = Menu::create(a);
    layer->addChild(menu);
    // Holds the menu while it has no parent, because removing it could drop the last reference and
    // destroy it.
    menu->retain();
    menu->removeFromParent();
    tap(InputEvent::TouchBegan, 512, 384);
    tap(InputEvent::TouchEnded, 512, 384);
    EXPECT_TRUE(taps.empty());
    layer->addChild(menu);
    // Released only after the layer holds the menu again; the other way round it could be gone
    // before it is added.
    menu->release();
    tap(InputEvent::TouchBegan, 512, 384);
    tap(InputEvent::TouchEnded, 512, 384);
    // A single entry: the menu listens again after its return, and only once, not a second time on
    // top of its first listener.
    EXPECT_EQ(taps, std::vector<int>{1});
}
