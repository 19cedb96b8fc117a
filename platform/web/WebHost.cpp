/*
 * Answers the game's host requests on a web page. Each override first calls the RecordingHost
 * version and then adds the page's part: a log line, or a call into JavaScript through the two
 * EM_JS functions. Sharing also reads the local clock to build the name of the download.
 */
#include "platform/web/WebHost.h"

#include <emscripten.h>

#include <cstdio>
#include <ctime>

#include "base/Log.h"

// The page's side (web/farm.js) is reached through Module.farmHost; a page without
// it (a test harness) only gets the log line.
EM_JS(void, farm_host_ask_exit, (), {
    if (Module.farmHost && Module.farmHost.askExit) Module.farmHost.askExit();
});
// Both arguments are pointers into the program's memory, so UTF8ToString turns them into
// JavaScript strings before they are handed over.
EM_JS(void, farm_host_download, (const char* path, const char* name), {
    if (Module.farmHost && Module.farmHost.download) Module.farmHost.download(UTF8ToString(path), UTF8ToString(name));
});

namespace yard {

std::string sharedPictureName(int year, int month, int day, int hour, int minute, int second) {
    char name[64];
    std::snprintf(name, sizeof name, "farmyard-%04d-%02d-%02d-%02d%02d%02d.png", year, month, day, hour, minute,
                  second);
    return name;
}

void WebHost::showFullAd() {
    RecordingHost::showFullAd();
    logInfo("host: a full-screen advertisement would show here");
}

void WebHost::moreApps() {
    RecordingHost::moreApps();
    logInfo("host: the maker's other apps would show here");
}

void WebHost::showExitDialog() {
    RecordingHost::showExitDialog();
    farm_host_ask_exit();
}

void WebHost::openKeyBackDialog() {
    RecordingHost::openKeyBackDialog();
    farm_host_ask_exit();
}

void WebHost::showShareDialog(const std::string& writtenFile) {
    RecordingHost::showShareDialog(writtenFile);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 become 2027 and 01.
    const std::string name = sharedPictureName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                               local.tm_min, local.tm_sec);
    logInfo("host: sharing %s as the download %s", writtenFile.c_str(), name.c_str());
    farm_host_download(writtenFile.c_str(), name.c_str());
}

}  // namespace yard
