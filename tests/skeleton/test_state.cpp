// Tracks: setting, queueing with and without delays after one-shot and looping
// entries, clearing, time scale, holding a finished one-shot, long idle queues.
#include <gtest/gtest.h>

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton_support.h"

namespace yard {
namespace {

// Durations in the barn fixture: Walk 1, Idle 1, Idle_EB 0.5, Blink 0.4, Tap 0.7.
class Tracks : public ::testing::Test {
protected:
    // Declared before state and skel, which are both built from it; members initialise in
    // declaration order. Each test gets a new fixture object, so its tracks start empty.
    std::shared_ptr<const SkeletonData> barn = test::parseFixture("barn.json", "barn.atlas");
    AnimationState state{barn};
    Skeleton skel{barn};

    std::string playing(int track = 0) const {
        const AnimationData* a = state.current(track);
        // A track with nothing current gives a plain string, so a failed comparison prints a
        // readable name.
        return a ? a->name : "(none)";
    }
    // Advances in frames of 1/60 s, as the game does.
    void run(float seconds) {
        // Rounded rather than truncated, as a product a hair under a whole number would lose a
        // frame.
        int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) state.update(1.0f / 60);
    }
    void pose() {
        // The reset comes before apply so that a bone no track keys falls back to its setup value.
        // Without it, values from an earlier pose() could linger after a track is cleared.
        skel.setBonesToSetupPose();
        skel.setAttachmentsToSetup();
        state.apply(skel);
        skel.updateWorldTransform();
    }
    // The name must be a bone of the fixture: the index found is used as it is.
    float boneX(const char* name) { return skel.bones()[size_t(barn->findBone(name))].x; }
    float rotation(const char* name) { return skel.bones()[size_t(barn->findBone(name))].rotation; }
};

TEST_F(Tracks, QueuedEntryFollowsAOneShotWhenItCompletes) {
    ASSERT_TRUE(state.setAnimation(0, "Tap", false));
    ASSERT_TRUE(state.addAnimation(0, "Walk", false, 0));
    EXPECT_EQ(state.queued(0), 1u);
    state.update(0.5f);
    EXPECT_EQ(playing(), "Tap");
    // 0.5 + 0.3 = 0.8 s, which is 0.1 s past Tap's 0.7 s.
    state.update(0.3f);
    EXPECT_EQ(playing(), "Walk");
    EXPECT_NEAR(state.trackTime(0), 0.1f, 1e-5);  // the time past the end carries over
    EXPECT_EQ(state.queued(0), 0u);
}

TEST_F(Tracks, QueuedEntryFollowsALoopAtTheEndOfTheLoopItIsIn) {
    state.setAnimation(0, "Idle", true);
    state.update(2.3f);  // in its third loop
    state.addAnimation(0, "Walk", false, 0);
    // Reaches 2.9 s, still short of the third loop's end at 3.0; the next 0.2 s makes 3.1, so Walk
    // starts 0.1 s in.
    state.update(0.6f);
    EXPECT_EQ(playing(), "Idle");
    state.update(0.2f);
    EXPECT_EQ(playing(), "Walk");
    EXPECT_NEAR(state.trackTime(0), 0.1f, 1e-4);
}

TEST_F(Tracks, PositiveDelayCountsFromTheStartOfTheEntryBefore) {
    state.setAnimation(0, "Tap", false);
    state.addAnimation(0, "Walk", true, 0.2f);  // before Tap would complete
    state.update(0.15f);
    EXPECT_EQ(playing(), "Tap");
    // 0.25 s in total: past the 0.2 s delay, well before Tap's end at 0.7.
    state.update(0.1f);
    EXPECT_EQ(playing(), "Walk");
    EXPECT_TRUE(state.isLooping(0));
}

TEST_F(Tracks, EntriesQueuedBehindQueuedEntriesWaitForEachInTurn) {
    state.setAnimation(0, "Idle_EB", false);
    state.addAnimation(0, "Idle_EB", false);
    state.addAnimation(0, "Blink", true);  // after two runs of 0.5 s
    state.addAnimation(0, "Walk", false);  // after the loop's first run, 0.4 s
    EXPECT_EQ(state.queued(0), 3u);
    // The changes fall due at 0.5, 1.0 and 1.4 s. The updates stop at 0.99, 1.01 and 1.41, close
    // around the last two, so an error in adding up the waits would show.
    state.update(0.99f);
    EXPECT_EQ(playing(), "Idle_EB");
    state.update(0.02f);
    EXPECT_EQ(playing(), "Blink");
    state.update(0.4f);
    EXPECT_EQ(playing(), "Walk");
    EXPECT_NEAR(state.trackTime(0), 0.01f, 1e-4);
}

TEST_F(Tracks, AnEntryAddedToAnEmptyTrackWaitsForItsDelay) {
    state.addAnimation(1, "Walk", false, 0.5f);
    state.update(0.4f);
    pose();
    EXPECT_FLOAT_EQ(boneX("body"), 0);  // nothing applied yet
    // 0.75 s since the entry was added, less the 0.5 s delay, leaves Walk at 0.25 s, where body x
    // is 25.
    state.update(0.35f);
    pose();
    EXPECT_NEAR(boneX("body"), 25, 1e-3);
    state.addAnimation(2, "Idle", true, 0);  // no delay: plays at once
    EXPECT_EQ(playing(2), "Idle");
}

TEST_F(Tracks, AFinishedOneShotHoldsItsLastPose) {
    state.setAnimation(0, "Walk", false);
    run(3);
    EXPECT_TRUE(state.isComplete(0));
    EXPECT_EQ(playing(), "Walk");
    pose();
    EXPECT_NEAR(boneX("body"), 100, 1e-3);
    state.addAnimation(0, "Idle_EB", false);  // queued after the end: starts next frame
    state.update(0.1f);
    EXPECT_EQ(playing(), "Idle_EB");
    // Walk had been held for 2 s past its end, yet none of that carries over: the new entry has
    // only this update's 0.1 s.
    EXPECT_NEAR(state.trackTime(0), 0.1f, 1e-4);
}

TEST_F(Tracks, ALoopKeepsLoopingAndAHeldEntryStaysPutOverHours) {
    state.setAnimation(0, "Idle", true);
    state.setAnimation(1, "Walk", false);
    // Ten steps make 10002.5 s, half way through a loop of Idle. 1000.25 and these sums are exact
    // in float, so the additions bring in no rounding error.
    for (int i = 0; i < 10; ++i) state.update(1000.25f);
    EXPECT_NEAR(std::fmod(state.trackTime(0), 1.0f), 0.5f, 1e-3);
    pose();
    EXPECT_NEAR(rotation("head"), 30, 1e-2);
    EXPECT_NEAR(boneX("body"), 100, 1e-3);
}

TEST_F(Tracks, SetReplacesAndDropsTheQueue) {
    state.setAnimation(0, "Tap", false);
    for (int i = 0; i < 10; ++i) state.addAnimation(0, "Idle", false);
    state.setAnimation(0, "Walk", true);
    EXPECT_EQ(state.queued(0), 0u);
    EXPECT_EQ(playing(), "Walk");
    EXPECT_FLOAT_EQ(state.trackTime(0), 0);
}

TEST_F(Tracks, ClearingOneTrackOrAllReturnsToTheSetupPose) {
    state.setAnimation(0, "Walk", false);
    state.setAnimation(1, "Idle_EB", false);
    state.addAnimation(1, "Idle", true);
    state.update(0.3f);
    state.clearTrack(0);
    pose();
    // Clearing track 0 leaves nothing that keys body, while track 1 goes on turning head to 40 and
    // keeps its queue.
    EXPECT_FLOAT_EQ(boneX("body"), 0);
    EXPECT_NEAR(rotation("head"), 40, 1e-3);
    EXPECT_EQ(state.queued(1), 1u);
    state.clearTracks();
    // Clearing acts on the tracks alone; the skeleton has to be posed again before head shows its
    // setup rotation of 10.
    pose();
    EXPECT_FLOAT_EQ(rotation("head"), 10);
    EXPECT_EQ(playing(1), "(none)");
    EXPECT_EQ(state.queued(1), 0u);
    state.update(1);  // nothing left to advance
    EXPECT_EQ(playing(0), "(none)");
}

TEST_F(Tracks, HigherTracksOverrideWhatTheyKey) {
    state.setAnimation(0, "Idle", true);     // head
    state.setAnimation(1, "Idle_EB", true);  // head as well
    state.setAnimation(2, "Walk", true);     // body only
    state.update(0.3f);
    pose();
    EXPECT_NEAR(rotation("head"), 40, 1e-3);  // track 1's stepped key wins over track 0
    EXPECT_NEAR(boneX("body"), 30, 1e-3);
}

TEST_F(Tracks, TimeScaleMultipliesEveryTrack) {
    state.setAnimation(0, "Walk", true);
    state.setAnimation(3, "Idle", true);
    state.setTimeScale(2);
    state.update(0.2f);
    EXPECT_NEAR(state.trackTime(0), 0.4f, 1e-5);
    EXPECT_NEAR(state.trackTime(3), 0.4f, 1e-5);
    // A scale of 0 freezes the tracks: a whole second passes and the time stays at 0.4.
    state.setTimeScale(0);
    state.update(1);
    EXPECT_NEAR(state.trackTime(0), 0.4f, 1e-5);
    state.setTimeScale(1.3f);
    EXPECT_FLOAT_EQ(state.timeScale(), 1.3f);
}

TEST_F(Tracks, UnknownNamesAndTracksChangeNothing) {
    state.setAnimation(0, "Walk", true);
    state.addAnimation(0, "Idle", false);
    // A refused call must leave both the current entry and the queue alone. Dropping the queue
    // before looking up the name would break the count of 1 below.
    EXPECT_FALSE(state.setAnimation(0, "Nope", true));
    EXPECT_FALSE(state.addAnimation(0, "Nope", true));
    EXPECT_FALSE(state.setAnimation(-1, "Walk", true));
    // Track indices run from 0 to kMaxTracks - 1, so this is the first one too high.
    EXPECT_FALSE(state.setAnimation(AnimationState::kMaxTracks, "Walk", true));
    EXPECT_EQ(playing(), "Walk");
    EXPECT_EQ(state.queued(0), 1u);
    state.clearTrack(99);
    EXPECT_EQ(state.queued(99), 0u);
    // NaN must be ignored, not added: a track time that became NaN would stay NaN through every
    // later update.
    state.update(std::nanf(""));
    state.update(-1);
    EXPECT_FLOAT_EQ(state.trackTime(0), 0);
}

TEST_F(Tracks, AnIdleQueueOfFiveThousandPlaysInOrder) {
    // The game's idle pattern: every third entry "Idle_EB", the others "Idle".
    state.clearTracks();
    for (int i = 1; i <= 5000; ++i) state.addAnimation(0, i % 3 == 0 ? "Idle_EB" : "Idle", false);
    EXPECT_EQ(playing(), "Idle");
    // The first entry met an empty track and became current at once, so it isn't counted as
    // queued.
    EXPECT_EQ(state.queued(0), 4999u);
    // One pattern lasts 1 + 1 + 0.5 s. After 100 patterns and 1.2 s: the second Idle.
    run(250 + 1.2f);
    EXPECT_EQ(playing(), "Idle");
    // The tolerance is a little over one frame (1/60 s), leaving room for rounding gathered over
    // some 15,000 updates.
    EXPECT_NEAR(state.trackTime(0), 0.2f, 0.02f);
    // 100 patterns use 300 entries, and two more have started since, the second still playing: 302
    // have left the queue.
    EXPECT_EQ(state.queued(0), 5000u - 302u);
    // From 0.2 s into the second Idle, one more second ends it and lands 0.2 s into the pattern's
    // third entry.
    run(1);
    EXPECT_EQ(playing(), "Idle_EB");
}

}  // namespace
}  // namespace yard
