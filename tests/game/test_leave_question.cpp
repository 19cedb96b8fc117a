// The game's own leave question: every way of answering it (a tap on Yes or No, as
// the mouse or a finger gives it; Enter; Back), what does not answer it, and the
// desktop host asking through it.
#include <gtest/gtest.h>

#include <optional>

#include "Globals.h"
#include "event/Events.h"
#include "game_test_support.h"
#include "kit/LeaveQuestion.h"
#include "platform/desktop/DesktopHost.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "scene/Layer.h"

namespace {

using game::test::GameWorld;
using yard::Director;
using yard::InputEvent;
using yard::Vec2;

class LeaveQuestionTest : public GameWorld {
protected:
    // A running scene whose own layer counts the touches it gets.
    void start(yard::Size window, bool wide) {
        isIphone5 = wide;
        Director& d = Director::shared();
        d.setFrameSize(window);
        d.setDesignResolution({1024, 768});
        yard::Scene* scene = yard::Scene::create();
        yard::Layer* layer = yard::Layer::create();
        auto listener = yard::TouchListener::create();
        listener->onTouchBegan = [this](yard::Touch*) { return ++sceneTouches, true; };
        d.events().addListener(listener, layer);
        scene->addChild(layer);
        d.runWithScene(scene);
        frames(1);
    }
    LeaveQuestion* ask() {
        LeaveQuestion* q = LeaveQuestion::show("Do you want to leave the game?", [this](bool yes) {
            ++answers;
            answer = yes;
        });
        frames(1);
        return q;
    }
    static void touch(InputEvent::Type type, Vec2 design) {
        InputEvent e;
        e.type = type;
        e.view = Director::shared().designToView(design);
        Director::shared().queueInput(e);
        frames(1);
    }
    static void tap(Vec2 design) {
        touch(InputEvent::TouchBegan, design);
        touch(InputEvent::TouchEnded, design);
    }
    static void key(InputEvent::Type type, int code) {
        InputEvent e;
        e.type = type;
        e.keyCode = code;
        Director::shared().queueInput(e);
        frames(1);
    }
    static void press(int code) {
        key(InputEvent::KeyPressed, code);
        key(InputEvent::KeyReleased, code);
    }
    static int questions() {
        int n = 0;
        for (yard::Node* child : Director::shared().getRunningScene()->getChildren())
            n += child->className() == "LeaveQuestion";
        return n;
    }
    static bool showing() { return questions() > 0; }

    int sceneTouches = 0, answers = 0;
    std::optional<bool> answer;
};

TEST_F(LeaveQuestionTest, EachWayOfAnsweringGivesOneAnswerAndTakesTheQuestionAway) {
    struct Case {
        const char* how;
        bool wide;
        bool yes;
    } cases[] = {
        {"tap on Yes", false, true},      {"tap on No", false, false}, {"tap on Yes, wide", true, true},
        {"tap on No, wide", true, false}, {"Enter", false, true},      {"Back (Escape)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        sceneTouches = answers = 0;
        answer.reset();
        start(c.wide ? yard::Size(1280, 720) : yard::Size(1024, 768), c.wide);
        LeaveQuestion* q = ask();
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(showing());
        // The buttons stand where the design puts them: 170 units either side of the
        // middle (squeezed to 0.75 on the wide layout, as every scene layer is), 105 below.
        const float apart = c.wide ? 127.5f : 170.0f;
        EXPECT_NEAR(q->noBox().midX(), 512 - apart, 1);
        EXPECT_NEAR(q->yesBox().midX(), 512 + apart, 1);
        EXPECT_NEAR(q->yesBox().midY(), 384 - 105, 1);
        const std::string how = c.how;
        if (how.rfind("tap", 0) == 0) tap(c.yes ? Vec2(512 + apart, 279) : Vec2(512 - apart, 279));
        else press(c.yes ? yard::kKeyEnter : yard::kKeyBack);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, c.yes);
        EXPECT_FALSE(showing());
        EXPECT_EQ(sceneTouches, 0) << "the scene below saw the tap";
        // Gone, the question answers nothing more, and the scene has its touches back.
        press(yard::kKeyEnter);
        tap({512, 600});
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(sceneTouches, 1);
    }
}

TEST_F(LeaveQuestionTest, WhatDoesNotAnswerIt) {
    start({1024, 768}, false);
    ask();
    tap({512, 600});                            // on the veil, beside the card
    tap({512, 479});                            // on the card, on the words
    touch(InputEvent::TouchBegan, {682, 279});  // begins on Yes...
    touch(InputEvent::TouchMoved, {682, 120});  // ...and is dragged off it
    touch(InputEvent::TouchEnded, {682, 120});
    key(InputEvent::KeyReleased, yard::kKeyBack);  // the release of the Back that asked
    key(InputEvent::KeyReleased, yard::kKeyEnter);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(showing());
    EXPECT_EQ(sceneTouches, 0) << "the question takes every touch while it shows";
    // The scene going away under the question is a no.
    Director::shared().replaceScene(yard::Scene::create());
    frames(2);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, false);
}

// The picture, for a person to look at: FARM_TEST_OUT/leave_question.png.
TEST_F(LeaveQuestionTest, IsDrawnOverTheScene) {
    start({1024, 768}, false);
    ask();
    Director::shared().drawFrame();
    const yard::Image& after = Director::shared().frame().image();
    ASSERT_EQ(after.width, 1024);
    // The card's cream in the middle, the Yes button's green where it stands.
    auto at = [&](int x, int yFromTop) { return after.row(yFromTop) + size_t(x) * 4; };
    const uint8_t* card = at(512, 768 - 560);
    EXPECT_GT(card[0], 230);
    EXPECT_GT(card[1], 200);
    const uint8_t* yes = at(682 - 100, 768 - 279);
    EXPECT_GT(yes[1], yes[0] + 40) << "not green";
    if (const char* out = std::getenv("FARM_TEST_OUT")) {
        std::filesystem::create_directories(out);
        if (auto png = yard::encodePng(after)) game::test::writeFile(std::string(out) + "/leave_question.png", *png);
    }
}

TEST_F(LeaveQuestionTest, TheDesktopHostAsksThroughItAndQuitsOnYes) {
    start({1024, 768}, false);
    yard::DesktopHost host;
    int quits = 0;
    host.setQuit([&] { ++quits; });
    host.setAsker([](const std::string& question, yard::DesktopHost::Answer a) {
        return LeaveQuestion::show(question, std::move(a)) != nullptr;
    });
    host.showExitDialog();
    frames(1);
    EXPECT_TRUE(showing());
    host.showExitDialog();  // Back again while it shows: still one question
    frames(1);
    EXPECT_EQ(questions(), 1);
    press(yard::kKeyBack);
    EXPECT_FALSE(showing());
    EXPECT_EQ(quits, 0);
    host.showExitDialog();
    frames(1);
    press(yard::kKeyEnter);
    EXPECT_EQ(quits, 1);
}

}  // namespace
