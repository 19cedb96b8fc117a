// The host bridge: the do-nothing host, the recording host the tests run on, and
// the desktop host (dialogs, advertisements, shares and the pictures folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "platform/HostBridge.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/recorder/RecordingHost.h"
#include "support/files.h"

namespace yard {
namespace {

// Collects the log lines written while it lives.
class LogCapture {
public:
    // The sink holds a pointer to this object, so a capture has to stay where it was built, and
    // lines written before it exists are not seen.
    LogCapture() {
        setLogSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // This puts back an empty sink, not the one found at construction. Two captures must therefore
    // not overlap: when the inner one ended, the outer one would stop collecting.
    ~LogCapture() { setLogSink({}); }
    std::vector<std::string> lines;
};

// Checks nothing itself. Against the do-nothing host, getting through all the calls is the whole
// test.
void makeAllRequests(HostBridge& host) {
    host.showFullAd();
    host.moreApps();
    host.showExitDialog();
    host.openKeyBackDialog();
    host.showShareDialog("/tmp/writable/Image_Save.png");
}

TEST(HostBridge, CurrentIsADoNothingHostUntilOneIsInstalledAndAfterItIsRemoved) {
    makeAllRequests(HostBridge::current());

    auto recorder = std::make_unique<RecordingHost>();
    // The raw pointer has to be taken before the move, which leaves recorder empty.
    RecordingHost* seen = recorder.get();
    HostBridge::install(std::move(recorder));
    HostBridge::current().moreApps();
    ASSERT_EQ(seen->calls().size(), 1u);
    EXPECT_EQ(&HostBridge::current(), seen);

    HostBridge::install(nullptr);
    // The cast gives null for a host of another type, and null also differs from seen. After the
    // removal seen serves only as an address to compare and is not dereferenced.
    EXPECT_NE(dynamic_cast<RecordingHost*>(&HostBridge::current()), seen);
    makeAllRequests(HostBridge::current());
}

TEST(HostBridge, BannerAdLoadedOnlyForExactlyTrue) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"false", false}, {"", false}, {"TRUE", false}, {"true ", false}, {"1", false},
    };
    // The quotes in the failure message make the empty text and the trailing space of "true "
    // visible.
    for (auto [text, loaded] : cases) EXPECT_EQ(onBannerAdLoaded(text), loaded) << '"' << text << '"';
}

TEST(RecordingHost, RecordsEachRequestUnderTheHostMethodNameWithTheGameTime) {
    RecordingHost host;
    double now = 0.5;
    // The clock reads now by reference, so assigning to now moves the game time for the requests
    // that follow, without setting the clock again.
    host.setClock([&now] { return now; });
    host.showFullAd();
    now = 1.25;
    host.moreApps();
    host.showExitDialog();
    now = 3.0;
    host.openKeyBackDialog();
    host.showShareDialog("/tmp/writable/Image_Save.png");

    // The names are compared letter for letter, so "ShowShareDailog" has to keep this spelling.
    // Requests made without a clock change between them share a time, as the two at 1.25 do.
    const std::vector<std::pair<double, std::string>> expected = {
        {0.5, "showFullAd"},        {1.25, "moreApps"},       {1.25, "showExitDialog"},
        {3.0, "OpenKeyBackDialog"}, {3.0, "ShowShareDailog"},
    };
    // A fatal check, because the loop indexes calls() by the length of expected.
    ASSERT_EQ(host.calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(host.calls()[i].t, expected[i].first) << i;
        EXPECT_EQ(host.calls()[i].call, expected[i].second) << i;
    }
    EXPECT_EQ(host.sharedFile(), "/tmp/writable/Image_Save.png");

    host.clear();
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(host.sharedFile().empty());
}

TEST(RecordingHost, WithoutAClockRecordsAtTimeZero) {
    RecordingHost host;
    host.showExitDialog();
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].t, 0.0);
}

TEST(DesktopHost, ExitDialogAsksThePlayerAndQuitsOnlyOnTheLaterYes) {
    for (bool yes : {true, false}) {
        DesktopHost host;
        int asked = 0, quits = 0;
        std::string question;
        DesktopHost::Answer answer;
        // Keeps the answer for later instead of calling it, like a dialog that stays open while
        // the game runs on. Returning true tells the host that the question is showing.
        host.setAsker([&](const std::string& q, DesktopHost::Answer a) {
            ++asked;
            question = q;
            answer = std::move(a);
            return true;
        });
        host.setQuit([&] { ++quits; });
        host.showExitDialog();
        EXPECT_EQ(asked, 1) << yes;
        EXPECT_FALSE(question.empty());
        EXPECT_TRUE(host.isAsking());
        // A second request while the question shows does not ask again.
        host.showExitDialog();
        EXPECT_EQ(asked, 1) << yes;
        EXPECT_EQ(quits, 0) << "the host waits for the answer";
        // Only this call ends the asking state; quits becomes 1 for yes and stays 0 for no.
        answer(yes);
        EXPECT_FALSE(host.isAsking());
        EXPECT_EQ(quits, yes ? 1 : 0) << yes;
        host.showExitDialog();
        EXPECT_EQ(asked, 2) << "answered, the question can come again";
    }
    // An answer that comes after the host is gone is dropped.
    DesktopHost::Answer late;
    {
        DesktopHost host;
        // The comma expression stores the callback outside the host's scope and then returns true,
        // so the question is still open when the host is destroyed.
        host.setAsker([&](const std::string&, DesktopHost::Answer a) { return late = std::move(a), true; });
        host.showExitDialog();
    }
    ASSERT_TRUE(late);
    // No expectation follows: the call just has to return without reaching for the destroyed host.
    late(true);
}

TEST(DesktopHost, ExitDialogWithoutAnAskerOrQuitOnlyLogs) {
    LogCapture log;
    DesktopHost noAsker;
    int quits = 0;
    noAsker.setQuit([&] { ++quits; });
    noAsker.showExitDialog();
    EXPECT_EQ(quits, 0);

    DesktopHost noQuit;
    // Answers yes from inside the asker, so the host gets its answer before its own call to the
    // asker has returned.
    noQuit.setAsker([](const std::string&, DesktopHost::Answer a) { return a(true), true; });
    noQuit.showExitDialog();
    // The capture spans both hosts, so the two lines are the total for the missing asker and the
    // missing quit action.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(DesktopHost, AdvertisementsAndOtherAppsSayInOneLineWhatAPhoneWouldShow) {
    DesktopHost host;
    int asked = 0;
    host.setAsker([&](const std::string&, DesktopHost::Answer) { return ++asked, true; });
    // Lambdas without captures convert to plain function pointers, which lets one table hold both
    // requests.
    const std::pair<void (*)(DesktopHost&), const char*> requests[] = {
        {[](DesktopHost& h) { h.showFullAd(); }, "advertisement"},
        {[](DesktopHost& h) { h.moreApps(); }, "other apps"},
    };
    for (auto [request, mentions] : requests) {
        // A new capture for each request starts the count at zero.
        LogCapture log;
        request(host);
        ASSERT_EQ(log.lines.size(), 1u) << mentions;
        EXPECT_NE(log.lines[0].find(mentions), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(asked, 0);
}

TEST(DesktopHost, ThePanelsMenuButtonAsksTheLeaveQuestionAndLockedModeWaitsForAGrownUp) {
    for (bool locked : {false, true}) {
        DesktopHost host;
        host.setLocked(locked);
        std::vector<std::string> questions;
        int quits = 0;
        // Every question is answered yes at once. Left open, the first would keep the second
        // request from asking, as the exit dialog test shows.
        host.setAsker(
            [&](const std::string& q, DesktopHost::Answer a) { return questions.push_back(q), a(true), true; });
        host.setQuit([&] { ++quits; });
        host.openKeyBackDialog();
        host.showExitDialog();
        EXPECT_EQ(questions.size(), locked ? 0u : 2u) << locked;
        if (!locked) {
            EXPECT_EQ(questions[0], questions[1]);
        }
        // The grown-up's hold always asks.
        host.askToLeave();
        // Unlocked, the panel button, the exit dialog and the hold each quit once, which makes 3.
        // Locked, the first two do nothing and only the hold counts, which makes 1.
        EXPECT_EQ(quits, locked ? 1 : 3) << locked;
    }
    // Where no question can be shown, only the grown-up's hold still leaves.
    DesktopHost mute;
    int quits = 0;
    // Returning false means that the question could not be shown, so no answer will come.
    mute.setAsker([](const std::string&, DesktopHost::Answer) { return false; });
    mute.setQuit([&] { ++quits; });
    mute.showExitDialog();
    EXPECT_EQ(quits, 0);
    mute.askToLeave(true);
    EXPECT_EQ(quits, 1);
}

TEST(DesktopHost, EachShareSavesANewPictureInThePicturesFolderAndSaysWhere) {
    yard::test::TempDir dir("farm-host");
    const std::string written = dir / "Image_Save.png";
    // These bytes are no decodable picture, so sharing has to copy the content as it is.
    yard::test::writeFile(written, "\x89PNG picture bytes");
    DesktopHost host;
    host.setPicturesDir(dir / "Pictures/Farmyard");
    std::vector<std::string> toasts;
    host.setToast([&](const std::string& t) { toasts.push_back(t); });
    host.showShareDialog(written);
    const std::string first = host.lastSharedFile();
    // The same source is shared again right away, so neither its name nor a coarse time is enough
    // to tell the copies apart.
    host.showShareDialog(written);
    const std::string second = host.lastSharedFile();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::string& f : {first, second}) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(f.rfind(dir / "Pictures/Farmyard/Farmyard ", 0), 0u) << f;
        EXPECT_EQ(yard::test::readFile(f), "\x89PNG picture bytes");
    }
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_NE(toasts[0].find(dir / "Pictures/Farmyard"), std::string::npos) << toasts[0];
    // Written under a temporary name and moved: the two pictures and nothing else.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "Pictures/Farmyard")) {
        ++files;
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
    }
    EXPECT_EQ(files, 2u);

    // A picture that cannot be read saves nothing and says so.
    LogCapture log;
    host.showShareDialog(dir / "missing.png");
    // The failed share clears the path of the second one instead of leaving it to be taken for a
    // new picture.
    EXPECT_TRUE(host.lastSharedFile().empty());
    EXPECT_TRUE(!log.lines.empty() && log.lines.back().find("missing.png") != std::string::npos);
    EXPECT_EQ(toasts.size(), 2u);
}

TEST(DesktopHost, ThePicturesFolderFollowsTheUserDirectories) {
    yard::test::TempDir dir("farm-host");
    const char* keep[] = {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* k : keep) {
        const char* v = std::getenv(k);
        // Copies the value, since the pointer from getenv may not survive the setenv calls below.
        // The optional keeps an unset variable apart from an empty one.
        saved.push_back({k, v ? std::optional<std::string>(v) : std::nullopt});
    }
    ::unsetenv("XDG_PICTURES_DIR");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // With neither the variable nor a user-dirs file, the folder falls back to Pictures under
    // HOME.
    EXPECT_EQ(userPicturesDir(), dir / "home/Pictures");
    yard::test::writeFile(dir / "config/user-dirs.dirs",
                          "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // The file appeared after the previous call, so the lookup must read it afresh each time. The
    // $HOME inside the value is expanded.
    EXPECT_EQ(userPicturesDir(), dir / "home/Bilder");
    ::setenv("XDG_PICTURES_DIR", "/srv/pictures", 1);
    // The variable wins over the file, which still names Bilder.
    EXPECT_EQ(userPicturesDir(), "/srv/pictures");
    EXPECT_EQ(DesktopHost().picturesDir(), "/srv/pictures/Farmyard");
    // The environment belongs to the whole process, so later tests would see these values. The
    // checks above are all EXPECT because a failed ASSERT would return before this line.
    for (auto& [k, v] : saved) v ? ::setenv(k.c_str(), v->c_str(), 1) : ::unsetenv(k.c_str());
}

}  // namespace
}  // namespace yard
