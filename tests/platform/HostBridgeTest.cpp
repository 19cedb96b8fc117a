/*
 * Checks how the game's requests to its surrounding platform are routed and answered. Calls go to
 * whichever host is installed in HostBridge, with a do-nothing host standing in when there is
 * none. The recording host turns requests into a timed list, while the desktop host asks the
 * player or writes a log line. Its asker, quit action and clock are plain callbacks, so the tests
 * supply their own and need no real dialog.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "platform/HostBridge.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/recorder/RecordingHost.h"

namespace yard {
namespace {

// Collects the log lines written while it lives.
class LogCapture {
public:
    // The sink holds a pointer to this object, so the capture must outlive any logging done
    // through it. One capture at a time: a second would replace this sink.
    LogCapture() {
        setLogSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    // Takes the sink out before lines is destroyed; it does not bring back an earlier sink.
    ~LogCapture() { setLogSink({}); }
    std::vector<std::string> lines;
};

// Has no checks of its own: used on a do-nothing host, it passes if the calls simply return.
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
    // The plain pointer is taken before the move, as the unique_ptr is empty afterwards.
    RecordingHost* seen = recorder.get();
    HostBridge::install(std::move(recorder));
    HostBridge::current().moreApps();
    ASSERT_EQ(seen->calls().size(), 1u);
    EXPECT_EQ(&HostBridge::current(), seen);

    HostBridge::install(nullptr);
    // From here on the old recorder may be gone, so its address is only compared and never
    // followed.
    EXPECT_NE(dynamic_cast<RecordingHost*>(&HostBridge::current()), seen);
    makeAllRequests(HostBridge::current());
}

// The match is exact: other capitals, a trailing space or a 1 all count as not loaded.
TEST(HostBridge, BannerAdLoadedOnlyForExactlyTrue) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"false", false}, {"", false}, {"TRUE", false}, {"true ", false}, {"1", false},
    };
    for (auto [text, loaded] : cases)
        EXPECT_EQ(onBannerAdLoaded(text), loaded) << '"' << text << '"';
}

TEST(RecordingHost, RecordsEachRequestUnderTheHostMethodNameWithTheGameTime) {
    RecordingHost host;
    double now = 0.5;
    // The clock reads now by reference at each request, so changing the variable sets the time of
    // the next record.
    host.setClock([&now] { return now; });
    host.showFullAd();
    now = 1.25;
    host.moreApps();
    host.showExitDialog();
    now = 3.0;
    host.openKeyBackDialog();
    host.showShareDialog("/tmp/writable/Image_Save.png");

    // Names are compared letter by letter, and the last two differ from the C++ method names in
    // capitals and spelling.
    const std::vector<std::pair<double, std::string>> expected = {
        {0.5, "showFullAd"}, {1.25, "moreApps"}, {1.25, "showExitDialog"},
        {3.0, "OpenKeyBackDialog"}, {3.0, "ShowShareDailog"},
    };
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

TEST(DesktopHost, ExitDialogAsksThePlayerAndQuitsOnlyOnYes) {
    for (bool answer : {true, false}) {
        DesktopHost host;
        int asked = 0, quits = 0;
        std::string question;
        host.setAsker([&](const std::string&, const std::string& q) {
            ++asked;
            question = q;
            return answer;
        });
        host.setQuit([&] { ++quits; });
        host.showExitDialog();
        EXPECT_EQ(asked, 1) << answer;
        EXPECT_FALSE(question.empty());
        EXPECT_EQ(quits, answer ? 1 : 0) << answer;
    }
}

// Each of the two hosts lacks one callback, and each call must leave one log line instead of
// failing.
TEST(DesktopHost, ExitDialogWithoutAnAskerOrQuitOnlyLogs) {
    LogCapture log;
    DesktopHost noAsker;
    int quits = 0;
    noAsker.setQuit([&] { ++quits; });
    noAsker.showExitDialog();
    EXPECT_EQ(quits, 0);

    DesktopHost noQuit;
    noQuit.setAsker([](const std::string&, const std::string&) { return true; });
    noQuit.showExitDialog();
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(DesktopHost, EveryOtherRequestSaysInOneLineWhatAPhoneWouldShow) {
    DesktopHost host;
    int quits = 0;
    host.setQuit([&] { ++quits; });
    host.setAsker([](const std::string&, const std::string&) { return true; });
    const std::pair<void (*)(DesktopHost&), const char*> requests[] = {
        {[](DesktopHost& h) { h.showFullAd(); }, "advertisement"},
        {[](DesktopHost& h) { h.moreApps(); }, "other apps"},
        {[](DesktopHost& h) { h.openKeyBackDialog(); }, "back dialog"},
        {[](DesktopHost& h) { h.showShareDialog("/tmp/writable/Image_Save.png"); }, "/tmp/writable/Image_Save.png"},
    };
    for (auto [request, mentions] : requests) {
        // A new capture for each request keeps the count at one line per request.
        LogCapture log;
        request(host);
        ASSERT_EQ(log.lines.size(), 1u) << mentions;
        EXPECT_NE(log.lines[0].find(mentions), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace yard
