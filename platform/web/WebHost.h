// Host of the web page: every request is remembered as the recorder does (the state
// dump's `host` list), and the page answers it: the exit question is asked in the
// page, a shared picture is downloaded as a dated PNG, advertisements and other
// apps stay log lines.
#pragma once
#include <string>

#include "platform/recorder/RecordingHost.h"

namespace yard {

class WebHost : public RecordingHost {
public:
    void showFullAd() override;
    void moreApps() override;
    void showExitDialog() override;
    void openKeyBackDialog() override;
    // Offers the picture at `writtenFile` (in the page's file system) as a download.
    void showShareDialog(const std::string& writtenFile) override;
};

// The download name of a picture shared at the given local time: "farmyard-2027-01-02-143005.png".
std::string sharedPictureName(int year, int month, int day, int hour, int minute, int second);

}  // namespace yard
