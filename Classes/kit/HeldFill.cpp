#include "kit/HeldFill.h"

#include "action/Action.h"
#include "ui/ProgressBar.h"

using namespace yard;

namespace HeldFill {

void hold(ProgressBar* bar, float waitSeconds, float fillSeconds) {
    if (!bar) return;
    if (isStarted(bar)) {
        bar->resume();
        return;
    }
    bar->setTag(kStarted);
    bar->runAction(Sequence::create(DelayTime::create(waitSeconds), ProgressTo::create(fillSeconds, 100)));
}

void release(ProgressBar* bar) {
    // Pausing the node holds its actions: the run keeps its place and its time left.
    if (bar) bar->pause();
}

bool isStarted(const ProgressBar* bar) { return bar && bar->getTag() == kStarted; }

}  // namespace HeldFill
