// Host that shows nothing and remembers every request with the game time, for
// tests and the headless runner (the dump's `host` list).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/HostBridge.h"

namespace yard {

class RecordingHost : public HostBridge {
public:
    struct Call {
        double t;          // game time of the request
        std::string call;  // the host method's own name: "showFullAd", "moreApps",
                           // "showExitDialog", "OpenKeyBackDialog", "ShowShareDailog"
    };

    // Time source for the record (the director's game time); defaults to 0.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    void showFullAd() override;
    void moreApps() override;
    void showExitDialog() override;
    void openKeyBackDialog() override;
    void showShareDialog(const std::string& writtenFile) override;

    const std::vector<Call>& calls() const { return calls_; }
    // The file named by the latest share request; empty before the first.
    const std::string& sharedFile() const { return sharedFile_; }
    void clear() {
        calls_.clear();
        sharedFile_.clear();
    }

private:
    void record(const char* call);
    std::function<double()> clock_;
    std::vector<Call> calls_;
    std::string sharedFile_;
};

}  // namespace yard
