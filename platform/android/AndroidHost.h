// Host of the phone build: every request becomes a call to the host activity's
// static method of the same name (see JniHost.h for the lookup).
#pragma once
#include "platform/HostBridge.h"

namespace yard {

class AndroidHost : public HostBridge {
public:
    void showFullAd() override;
    void moreApps() override;
    void showExitDialog() override;
    void openKeyBackDialog() override;
    // The activity knows where the picture is; the method takes no argument.
    void showShareDialog(const std::string& writtenFile) override;
};

}  // namespace yard
