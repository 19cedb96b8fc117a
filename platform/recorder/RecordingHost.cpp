/*
 * Appends each request to calls_ in order of arrival, stamped by clock_ or with 0.0 when no clock
 * is set; a share also keeps its file path.
 */
#include "platform/recorder/RecordingHost.h"

namespace yard {

void RecordingHost::record(const char* call) { calls_.push_back({clock_ ? clock_() : 0.0, call}); }

void RecordingHost::showFullAd() { record("showFullAd"); }
void RecordingHost::moreApps() { record("moreApps"); }
void RecordingHost::showExitDialog() { record("showExitDialog"); }
void RecordingHost::openKeyBackDialog() { record("OpenKeyBackDialog"); }

void RecordingHost::showShareDialog(const std::string& writtenFile) {
    sharedFile_ = writtenFile;
    record("ShowShareDailog");
}

}  // namespace yard
