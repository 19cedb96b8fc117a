// The settings panel on the small test activity: the row's rest positions, the
// gear's place, the switches, the menu button, sharing, and shots of the panel
// unfolded.
#include <gtest/gtest.h>

#include "frame_test_support.h"

using namespace game::test;

namespace {

using SettingPanelTest = FrameWorld;

// Compares the row button by button, within 0.01. The size check returns only from this helper, so
// the loop never reads past the shorter list, but the calling test carries on after the failure.
// The text in when tells apart the many calls within one test.
void expectOffsets(const std::vector<float>& got, const std::vector<float>& want, const char* when) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.01f) << when << ", button " << i;
}

// Follows the row through both ways of unfolding, with one gear fold after each. The numbers show
// that the moves are relative: a fold takes back the gear's own distances from wherever the
// buttons stand, and the next unfold adds them again.
TEST_F(SettingPanelTest, PanelRowRestsAtTheDistancesOfEachWayOfUnfolding) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    EXPECT_EQ(panel->getLocalZOrder(), 90);
    // This is the 4:3 landscape case of GearPlacementFollowsTheWindow seen on screen: the centre
    // (512, 384) plus the menu offset (-460, 330) gives (52, 714).
    const Vec2 gear = onScreen(panel, Setting_panel::kGearTag);
    EXPECT_FLOAT_EQ(gear.x, 52);
    EXPECT_FLOAT_EQ(gear.y, 714);
    for (int tag :
         {Setting_panel::kMenuTag, Setting_panel::kSoundTag, Setting_panel::kMusicTag, Setting_panel::kShareTag}) {
        // Hidden and disabled are checked apart, because a button that is merely invisible could
        // still count as enabled.
        EXPECT_FALSE(panel->item(tag)->isVisible());
        EXPECT_FALSE(panel->item(tag)->isEnabled());
    }
    wait(2.1);

    // Gear, then fold again: back on the gear, hidden.
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    expectOffsets(rowOffsets(panel), {96, 192, 288, 384}, "gear unfold");
    EXPECT_TRUE(panel->item(Setting_panel::kShareTag)->isVisible());
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    expectOffsets(rowOffsets(panel), {0, 0, 0, 0}, "gear fold");
    EXPECT_FALSE(panel->item(Setting_panel::kMenuTag)->isVisible());

    // The celebration unfolds shorter; a gear fold then overshoots the gear.
    panel->OpenSettingPanel();
    wait(1.1);
    expectOffsets(rowOffsets(panel), {88, 176, 264, 348}, "OpenSettingPanel");
    panel->OpenSettingPanel();  // acts once
    wait(1.1);
    expectOffsets(rowOffsets(panel), {88, 176, 264, 348}, "second OpenSettingPanel");
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    // The fold subtracts 96, 192, 288 and 384 although the row was only 88, 176, 264 and 348 out:
    // 88 - 96 = -8, and for the last button 348 - 384 = -36.
    expectOffsets(rowOffsets(panel), {-8, -16, -24, -36}, "fold after OpenSettingPanel");
    EXPECT_FALSE(panel->item(Setting_panel::kShareTag)->isVisible());
    EXPECT_GT(panel->item(Setting_panel::kMenuTag)->getNumberOfRunningActions(), 0) << "the pulse runs on";
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    // Adding the gear distances to the overshot places leads back to the celebration's row, not to
    // 96 and its multiples: -8 + 96 = 88 and -36 + 384 = 348.
    expectOffsets(rowOffsets(panel), {88, 176, 264, 348}, "gear unfold after that");
}

// Builds a new activity for each window shape and reads the gear's place straight after start().
// The director's sizes and the two layout globals therefore have to be set before start().
TEST_F(SettingPanelTest, GearPlacementFollowsTheWindow) {
    struct Case {
        const char* window;
        Size pixels, design;
        bool wide;
        Vec2 fromCentre;  // the gear's offset in the menu
    };
    // The wide layout moves the gear outwards by 167 along the long side of the window: left in
    // landscape, -460 - 167 = -627, and up in portrait, 452 + 15 + 167 = 634. The other coordinate
    // stays as in the narrow layout.
    const Case cases[] = {
        {"4:3 landscape", {1024, 768}, {1024, 768}, false, {-460, 330}},
        {"16:9 landscape, wide layout", {1280, 720}, {1024, 768}, true, {-460 - 167, 330}},
        {"portrait", {768, 1024}, {768, 1024}, false, {-320, 452 + 15}},
        {"tall portrait, wide layout", {720, 1280}, {768, 1024}, true, {-320, 452 + 15 + 167}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        Director::shared().setFrameSize(c.pixels);
        Director::shared().setDesignResolution(c.design);
        // The flag and the shift belong together and are globals, so both are written in each
        // case, narrow ones included. Otherwise the shift of a wide case would carry over into the
        // portrait case after it.
        isIphone5 = c.wide;
        iphonPos = c.wide ? 167 : 0;
        Setting_panel* panel = start()->settingPanel();
        const Vec2 gear = panel->item(Setting_panel::kGearTag)->getPosition();
        EXPECT_NEAR(gear.x, c.fromCentre.x, 0.01f);
        EXPECT_NEAR(gear.y, c.fromCentre.y, 0.01f);
    }
}

// The celebration must not move a row that the gear has already unfolded. Adding its own distance
// would put the first button at 96 + 88 = 184, and forcing its own row would pull it back to 88.
TEST_F(SettingPanelTest, OpenSettingPanelOnAnUnfoldedRowOnlyStartsThePulse) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    panel->OpenSettingPanel();
    wait(1.1);
    expectOffsets(rowOffsets(panel), {96, 192, 288, 384}, "after OpenSettingPanel");
    EXPECT_TRUE(panel->isCelebrated());
    MenuItemImage* menu = panel->item(Setting_panel::kMenuTag);
    // By now the unfolding moves are over, so the one action left on the menu button is the pulse.
    EXPECT_EQ(menu->getNumberOfRunningActions(), 1);
    // Keeps the smallest scale seen over 30 steps, so the check need not know where in its cycle
    // the pulse stands. The 0.02 tolerance leaves room for a lowest point that falls between two
    // steps.
    float low = 1;
    for (int i = 0; i < 30; ++i) {
        step();
        low = std::min(low, menu->getScale());
    }
    EXPECT_NEAR(low, 0.8f, 0.02f);
}

// Checks three locks in turn: gear during the unfold, music during the sound button's press, gear
// during the share button's move. Each ignored tap is repeated once the movement is over or
// followed by one that works, so a button that is simply dead would not pass. An openState of 1 is
// unfolded, 0 is folded.
TEST_F(SettingPanelTest, PanelIgnoresTapsWhileTheSoundButtonMoves) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    const int tapsAfterGear = plays("tap.mp3");

    // 0.5 s in, the sound button still hops: the gear is ignored, silently.
    wait(0.5);
    tapButton(panel, Setting_panel::kGearTag);
    EXPECT_EQ(panel->openState(), 1);
    EXPECT_EQ(plays("tap.mp3"), tapsAfterGear);
    // Together with the 0.5 s above this makes 1.1 s, the time the other tests also give the row
    // to finish unfolding.
    wait(0.6);

    // During the sound button's press animation the music button does nothing.
    tapButton(panel, Setting_panel::kSoundTag);
    // True means switched off, for sound and music alike. Both flags are false before these taps.
    EXPECT_TRUE(isSoundOnOff);
    wait(0.1);
    tapButton(panel, Setting_panel::kMusicTag);
    // Still false, so the tap was dropped. The same tap 0.5 s later takes effect.
    EXPECT_FALSE(isMusicOnOff);
    wait(0.5);
    tapButton(panel, Setting_panel::kMusicTag);
    EXPECT_TRUE(isMusicOnOff);

    // While the share button moves only the gear is ignored (the tap still sounds).
    wait(0.5);
    tapButton(panel, Setting_panel::kShareTag);
    const int tapsAfterShare = plays("tap.mp3");
    wait(0.1);
    tapButton(panel, Setting_panel::kGearTag);
    EXPECT_EQ(panel->openState(), 1);
    // The count was taken after the share tap, so the extra play is the gear's own tap: it sounds
    // but does not fold the row. During the unfold above, the gear made no sound either.
    EXPECT_EQ(plays("tap.mp3"), tapsAfterShare + 1);
    wait(0.5);
    tapButton(panel, Setting_panel::kGearTag);
    EXPECT_EQ(panel->openState(), 0);
}

// The two globals carry the switches from scene to scene. The test enters once with both on and
// once with both off, checks that the panel applies them, flips each by a tap, and then checks
// that the main menu respects the flipped music flag.
TEST_F(SettingPanelTest, SwitchesSetVolumesAndPicturesAndTheMainMenuTakesThemOver) {
    struct Case {
        bool soundOff, musicOff;
        float effects, music;
        const char *soundPicture, *musicPicture;
    };
    const Case cases[] = {
        {false, false, 1.0f, 0.15f, "Sound_on.png", "Music_on.png"},
        {true, true, 0.0f, 0.0f, "Sound_off.png", "Music_off.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundOff ? "entered with both off" : "entered with both on");
        Director::resetShared();
        Director::shared().setFrameDrawing(false);
        // Set before start(), because the volumes and pictures are checked right after it, with no
        // tap in between.
        isSoundOnOff = c.soundOff;
        isMusicOnOff = c.musicOff;
        Setting_panel* panel = start()->settingPanel();
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.effects);
        EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), c.music);
        EXPECT_EQ(panel->item(Setting_panel::kSoundTag)->normalImage(), c.soundPicture);
        EXPECT_EQ(panel->item(Setting_panel::kMusicTag)->normalImage(), c.musicPicture);

        // Each switch flips its flag, its picture and its volume.
        wait(2.1);
        tapButton(panel, Setting_panel::kGearTag);
        wait(1.1);
        tapButton(panel, Setting_panel::kMusicTag);
        wait(0.5);
        EXPECT_EQ(isMusicOnOff, !c.musicOff);
        // Entered with music on, the tap takes the volume from 0.15 to 0. Entered with it off, the
        // tap brings it from 0 to 0.15, the activity's level for music on.
        EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), c.musicOff ? 0.15f : 0.0f);
        tapButton(panel, Setting_panel::kSoundTag);
        wait(0.5);
        EXPECT_EQ(isSoundOnOff, !c.soundOff);
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.soundOff ? 1.0f : 0.0f);
        // The sound button is checked by its pressed picture and the music button by its normal
        // one, so a switch has to change more than the picture shown at rest.
        EXPECT_EQ(panel->item(Setting_panel::kSoundTag)->selectedImage(),
                  c.soundOff ? "Sound_on.png" : "Sound_off.png");
        EXPECT_EQ(panel->item(Setting_panel::kMusicTag)->normalImage(), c.musicOff ? "Music_on.png" : "Music_off.png");

        // The main menu keeps the switch and uses its own volume for music on.
        ASSERT_TRUE(SceneRegistry::shared().has("MainScreen"));
        Director::shared().replaceScene(SceneRegistry::shared().createScene("MainScreen"));
        step();
        EXPECT_EQ(runningClass(), "MainScreen");
        // Music is on here only in the case entered with it off, since the tap flipped it. The
        // menu then plays at 0.3 where the activity used 0.15.
        EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), c.musicOff ? 0.3f : 0.0f);
    }
}

// FullScreen() unfolds the row and starts the pulse, so the menu button can be tapped while it is
// pulsing.
TEST_F(SettingPanelTest, MenuButtonAsksForTheBackDialogAndStopsItsPulse) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    act->FullScreen();
    wait(1.1);
    tapButton(panel, Setting_panel::kMenuTag);
    EXPECT_EQ(hostCalls("OpenKeyBackDialog"), 1);
    EXPECT_EQ(ops("stopAll"), 1);
    // The button only asks the host for the dialog. The activity keeps running and the row stays
    // unfolded.
    EXPECT_EQ(runningClass(), "Frame_Yard");
    EXPECT_EQ(panel->openState(), 1);
    wait(0.5);
    EXPECT_EQ(panel->item(Setting_panel::kMenuTag)->getNumberOfRunningActions(), 0);
    // Stopping a pulse midway could leave the button at a size between 0.8 and 1, so the scale is
    // checked as well as the action count.
    EXPECT_FLOAT_EQ(panel->item(Setting_panel::kMenuTag)->getScale(), 1);
}

// The frame as drawn now, encoded and decoded as the share file is.
Image frameAsPng() {
    Director::shared().drawFrame();
    const std::string png = *encodePng(Director::shared().frame().image());
    return *decodePng(png.data(), png.size());
}

// Counts the pixels in which at least one of the four channels differs by more than the tolerance.
// Pictures of different size give -1, which fails both the check for 0 and the check for more than
// 1000.
int differingPixels(const Image& a, const Image& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        for (size_t k = 0; k < 4; ++k)
            if (std::abs(int(a.pixels[i + k]) - int(b.pixels[i + k])) > tolerance) {
                // With a tolerance of 2, channel values 200 and 202 count as equal and 200 and 203
                // do not. The break keeps a pixel with several differing channels from being
                // counted more than once.
                ++n;
                break;
            }
    return n;
}

// Decodes the shared file and compares it with two frames of the same moment, one with the panel's
// menu and one without. Then it shares a changed scene to the same path.
TEST_F(SettingPanelTest, ShareWritesTheSceneWithoutThePanelAndOverwrites) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    const std::string file = writable_ + "/Image_Save.png";

    // Between frames, so the reference frame shows the very same moment.
    panel->menuItemFunction(panel->item(Setting_panel::kShareTag));
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(hostCalls("ShowShareDailog"), 1);
    EXPECT_EQ(host->sharedFile(), file);
    const std::string firstBytes = game::test::readFile(file);
    auto picture = decodePng(firstBytes.data(), firstBytes.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1024);
    EXPECT_EQ(picture->height, 768);

    const Image withButtons = frameAsPng();
    panel->menu()->setVisible(false);
    const Image withoutButtons = frameAsPng();
    panel->menu()->setVisible(true);
    EXPECT_EQ(differingPixels(*picture, withoutButtons, 2), 0);
    // Without this check the comparison above would prove nothing if hiding the menu made no
    // difference to the frame.
    EXPECT_GT(differingPixels(*picture, withButtons, 2), 1000) << "the buttons are not in the picture";

    // A later share, of a changed scene, replaces the file whole.
    wait(0.5);
    // Hiding the ground changes the scene, so identical bytes afterwards would mean that the first
    // file was still there.
    act->ground_->setVisible(false);
    tapButton(panel, Setting_panel::kShareTag);
    EXPECT_EQ(hostCalls("ShowShareDailog"), 2);
    const std::string secondBytes = game::test::readFile(file);
    EXPECT_NE(secondBytes, firstBytes);
    ASSERT_TRUE(decodePng(secondBytes.data(), secondBytes.size()));
    for (const auto& entry : std::filesystem::directory_iterator(writable_))
        EXPECT_EQ(entry.path().filename(), "Image_Save.png") << "no temporary file is left";
}

// On the desktop each share is kept: a new file in the pictures folder, the very
// picture the panel wrote (the scene without the panel's buttons, checked above).
TEST_F(SettingPanelTest, OnTheDesktopEachShareIsANewPictureInThePicturesFolder) {
    auto desktop = std::make_unique<yard::DesktopHost>();
    // The bridge takes ownership below and leaves desktop empty, so this plain pointer is how the
    // test reaches the host afterwards. It also hides the fixture's own host for the rest of this
    // test.
    yard::DesktopHost* host = desktop.get();
    const std::string pictures = writable_ + "/Pictures/Farmyard";
    host->setPicturesDir(pictures);
    yard::HostBridge::install(std::move(desktop));
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    wait(2.1);
    tapButton(panel, Setting_panel::kGearTag);
    wait(1.1);
    std::vector<std::string> written;
    for (int share = 0; share < 2; ++share) {
        if (share) act->ground_->setVisible(false);
        tapButton(panel, Setting_panel::kShareTag);
        ASSERT_FALSE(host->lastSharedFile().empty());
        const std::string bytes = game::test::readFile(host->lastSharedFile());
        // Compared at once, because the next share overwrites Image_Save.png.
        EXPECT_EQ(bytes, game::test::readFile(writable_ + "/Image_Save.png"));
        auto picture = decodePng(bytes.data(), bytes.size());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 1024);
        written.push_back(host->lastSharedFile());
        wait(0.5);
    }
    EXPECT_NE(written[0], written[1]);
    // The second share was made without the ground, so equal contents would mean that one picture
    // had been stored twice or the first overwritten.
    EXPECT_NE(game::test::readFile(written[0]), game::test::readFile(written[1]));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures)) files += entry.is_regular_file();
    // One file for each of the two shares and nothing besides them, such as a leftover temporary
    // file.
    EXPECT_EQ(files, 2u);
}

// Sharing must stop at a failed write: the host is not asked to share a file that was never made,
// and a warning is logged.
TEST_F(SettingPanelTest, ShareThatCannotWriteDoesNotAskTheHost) {
    Frame_Yard* act = start();
    Setting_panel* panel = act->settingPanel();
    std::filesystem::create_directories(writable_);
    std::ofstream(writable_ + "/blocker") << "a file, not a folder";
    // A regular file cannot serve as a folder, so writing below it fails whatever rights the test
    // runs with. The temporary stream above is closed at the end of its statement, so the file is
    // already there.
    FileUtils::shared().setWritableDir(writable_ + "/blocker");
    std::vector<std::string> warnings;
    setLogSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    panel->menuItemFunction(panel->item(Setting_panel::kShareTag));
    // The sink holds a reference to the local warnings list, so it has to be removed before the
    // test returns.
    setLogSink(nullptr);
    EXPECT_EQ(hostCalls("ShowShareDailog"), 0);
    EXPECT_FALSE(warnings.empty());
}

// ---- the shot

TEST_F(SettingPanelTest, ShotsOfAnActivityWithThePanelUnfolded) {
    struct Case {
        const char* name;
        Size pixels;
        bool wide;
        bool byGear;  // else by the celebration
    };
    // One case for each way of unfolding, so the shots show both row spacings, one of them in the
    // wide layout.
    const Case cases[] = {
        {"frame_panel_celebration", {1024, 768}, false, false},
        {"frame_panel_gear_wide", {1280, 720}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset is not followed by setFrameDrawing(false) as in the other loops, since this
        // test is about the drawn picture.
        Director::resetShared();
        Director::shared().setFrameSize(c.pixels);
        Director::shared().setDesignResolution({1024, 768});
        isIphone5 = c.wide;
        iphonPos = c.wide ? 167 : 0;
        Frame_Yard* act = start();
        wait(2.2);
        act->offerNextButton();
        if (c.byGear) tapButton(act->settingPanel(), Setting_panel::kGearTag);
        else act->FullScreen();
        wait(1.2);
        Director::shared().drawFrame();
        const std::string path = outDir() + "/" + c.name + ".png";
        game::test::writeFile(path, *encodePng(Director::shared().frame().image()));
        std::printf("shot: %s\n", path.c_str());

        // And the picture the share button writes of the same moment.
        tapButton(act->settingPanel(), Setting_panel::kShareTag);
        // The share always writes to Image_Save.png, so the picture is copied under the case's
        // name before the next case replaces it. Without overwrite_existing, copy_file would throw
        // when an earlier run had left its copy.
        const std::string shared = outDir() + "/" + c.name + "_share.png";
        std::filesystem::copy_file(writable_ + "/Image_Save.png", shared,
                                   std::filesystem::copy_options::overwrite_existing);
        std::printf("share picture: %s\n", shared.c_str());
    }
}

}  // namespace
