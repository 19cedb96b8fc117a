// The audio interface's default backend: the recorder's state and its log of calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/RecordingAudio.h"

namespace yard {
namespace {

// Drives the recording backend with a hand-held clock and checks two views of it: the log of
// calls, and the state they leave behind (music, volumes, effects still playing). Tests that need
// time give the recorder a lambda reading a local `t`, so setting `t` moves the clock without
// waiting, while advance() is handed an absolute time. The first test works on the process-wide
// engine and puts the default back at its end; the others each build a recorder of their own.
// Running effects are reduced to file names, in the recorder's order, so that a whole list can be
// compared at once.
std::vector<std::string> playingFiles(const RecordingAudio& audio) {
    std::vector<std::string> files;
    for (const auto& e : audio.playing()) files.push_back(e.file);
    return files;
}

TEST(AudioEngine, SharedIsARecorderUntilABackendIsInstalled) {
    // Null brings back the default recorder, so the result does not depend on what was installed
    // before this test.
    AudioEngine::install(nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudio*>(&AudioEngine::shared()), nullptr);

    auto own = std::make_unique<RecordingAudio>();
    // Taken before the move, which leaves `own` empty; afterwards the engine owns the recorder and
    // this pointer only observes it.
    RecordingAudio* installed = own.get();
    AudioEngine::install(std::move(own));
    AudioEngine::shared().playEffect("tap.mp3");
    EXPECT_EQ(&AudioEngine::shared(), installed);
    EXPECT_EQ(installed->log().size(), 1u);

    AudioEngine::install(nullptr);
    auto& fresh = dynamic_cast<RecordingAudio&>(AudioEngine::shared());
    EXPECT_TRUE(fresh.log().empty());
}

TEST(RecordingAudio, LogsEveryCallAtTheClockTime) {
    RecordingAudio audio;
    double t = 0;
    audio.setClock([&] { return t; });

    audio.playBackgroundMusic("gentle-moments.mp3", true);
    t = 0.5;
    audio.setBackgroundMusicVolume(0.3f);
    unsigned tap = audio.playEffect("tap.mp3", false, 1, 0, 1);
    t = 1.25;
    unsigned eat = audio.playEffect("eat1.mp3", true, 1, 0, 1);
    audio.stopEffect(tap);
    audio.stopEffect(999);  // unknown: nothing happens, but it is a call
    t = 2;
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.setEffectsVolume(0);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    // 0 is no effect's id: the log below uses it for calls that concern no single effect.
    EXPECT_NE(tap, 0u);
    EXPECT_NE(eat, 0u);
    EXPECT_NE(tap, eat);
    struct Expected {
        double t;
        const char* op;
        const char* file;
        unsigned id;
        bool loop;
        float value;
    };
    // Built after the calls because it needs the ids they returned. Fields an operation does not
    // use are expected at their empty values.
    const Expected expected[] = {
        {0, "music", "gentle-moments.mp3", 0, true, 0},
        {0.5, "musicVolume", "", 0, false, 0.3f},
        {0.5, "play", "tap.mp3", tap, false, 0},
        {1.25, "play", "eat1.mp3", eat, true, 0},
        {1.25, "stop", "", tap, false, 0},
        {1.25, "stop", "", 999, false, 0},
        {2, "pauseAll", "", 0, false, 0},
        {2, "resumeAll", "", 0, false, 0},
        {2, "effectsVolume", "", 0, false, 0},
        {2, "musicPause", "", 0, false, 0},
        {2, "musicResume", "", 0, false, 0},
        {2, "stopAll", "", 0, false, 0},
        {2, "musicStop", "", 0, false, 0},
    };
    // Stops here on a wrong count, since the loop would otherwise index past the end of a short
    // log.
    ASSERT_EQ(audio.log().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& call = audio.log()[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        // Exact comparison works because 0, 0.5, 1.25 and 2 have exact binary forms and the log
        // keeps the clock's value unchanged.
        EXPECT_EQ(call.t, e.t);
        EXPECT_EQ(call.op, e.op);
        EXPECT_EQ(call.file, e.file);
        EXPECT_EQ(call.id, e.id);
        EXPECT_EQ(call.loop, e.loop);
        EXPECT_FLOAT_EQ(call.value, e.value);
    }
    EXPECT_TRUE(audio.playing().empty());
}

TEST(RecordingAudio, MusicState) {
    RecordingAudio audio;
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.music().paused);  // nothing to pause
    audio.playBackgroundMusic("a.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.music().paused);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0);  // muted music keeps playing
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Stopping ends playback but leaves the last file name readable.
    EXPECT_EQ(audio.music().file, "a.mp3");
}

TEST(RecordingAudio, VolumesClampToZeroOne) {
    struct Case {
        float in, out;
    };
    // NaN needs its own case: it compares false with both limits, so an ordinary clamp would let
    // it through. Here it must become 0.
    const Case cases[] = {{-0.5f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.7f, 1}, {NAN, 0}};
    for (const Case& c : cases) {
        RecordingAudio audio;
        audio.setBackgroundMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio.effectsVolume(), c.out) << c.in;
        // The log holds the clamped value, not the argument: 1.7 is logged as 1. The last entry is
        // the effects call, so that is the one checked.
        EXPECT_FLOAT_EQ(audio.log().back().value, c.out) << c.in;
    }
}

TEST(RecordingAudio, EffectsStartEvenAtVolumeZero) {
    RecordingAudio audio;
    audio.setEffectsVolume(0);
    unsigned id = audio.playEffect("eat1.mp3", true, 1, 0, 1);
    EXPECT_NE(id, 0u);
    ASSERT_EQ(audio.playing().size(), 1u);
    audio.stopEffect(id);
    EXPECT_TRUE(audio.playing().empty());
}

TEST(RecordingAudio, OneShotsRunOutOnlyWhenTheirLengthIsKnown) {
    RecordingAudio audio;
    double t = 0;
    audio.setClock([&] { return t; });
    // Started while no lookup is set, so its length stays unknown even after one arrives: it is
    // still listed at time 1000.
    audio.playEffect("before-lookup.mp3", false, 1, 0, 1);
    // A negative length means unknown, and such an effect runs until it is stopped.
    audio.setLengthLookup([](const std::string& file) { return file == "unknown.mp3" ? -1.0 : 1.5; });
    audio.playEffect("tap.mp3", false, 1, 0, 1);
    audio.playEffect("unknown.mp3", false, 1, 0, 1);
    audio.playEffect("eat1.mp3", true, 1, 0, 1);

    audio.advance(1.4);
    EXPECT_EQ(playingFiles(audio).size(), 4u);
    // Started at 0 with length 1.5, the tap is still there at 1.4 and gone at exactly 1.5. The
    // looping effect has the same known length but stays.
    audio.advance(1.5);
    EXPECT_EQ(playingFiles(audio), (std::vector<std::string>{"before-lookup.mp3", "unknown.mp3", "eat1.mp3"}));
    audio.advance(1000);
    EXPECT_EQ(playingFiles(audio).size(), 3u);
    audio.stopAllEffects();
    EXPECT_TRUE(audio.playing().empty());

    // Any call first catches up with the clock.
    audio.playEffect("tap.mp3", false, 1, 0, 1);
    // The new effect counts from the clock, still at 0, and not from the 1000 passed to advance(),
    // so at 2 its 1.5 seconds are over.
    t = 2;
    audio.setEffectsVolume(1);
    EXPECT_TRUE(audio.playing().empty());
}

TEST(RecordingAudio, PausedOneShotsDoNotRunOut) {
    RecordingAudio audio;
    double t = 0;
    audio.setClock([&] { return t; });
    audio.setLengthLookup([](const std::string&) { return 1.5; });
    audio.playEffect("tap.mp3", false, 1, 0, 1);
    t = 1;
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.playing()[0].paused);
    audio.advance(10);
    ASSERT_EQ(audio.playing().size(), 1u);
    // One second was played before the pause, so 0.5 of the 1.5 is left. Resumed at 10, the effect
    // is still there at 10.4 and ends at 10.5.
    t = 10;
    audio.resumeAllEffects();
    audio.advance(10.4);
    EXPECT_EQ(audio.playing().size(), 1u);
    audio.advance(10.5);
    EXPECT_TRUE(audio.playing().empty());
}

}  // namespace
}  // namespace yard
