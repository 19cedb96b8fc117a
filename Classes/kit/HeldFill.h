// A bar that fills only while the child holds something down, such as a furrow
// ploughed behind a walking cow. The first hold starts the bar's run (a wait, then a
// timed fill to 100 %) and marks the bar started in its tag; letting go pauses the
// run where it stands, and the next hold resumes it from there, the wait included.
#pragma once

namespace yard {
class ProgressBar;
}

namespace HeldFill {

// The tag of a bar whose run has begun; any other tag means "not started".
constexpr int kStarted = 1;

// First hold: tag ← kStarted, then wait `waitSeconds` and fill to 100 % in
// `fillSeconds`. A started bar is resumed instead. A null bar is ignored.
void hold(yard::ProgressBar* bar, float waitSeconds, float fillSeconds);
// Pauses the bar's run (its wait or its fill) where it stands.
void release(yard::ProgressBar* bar);
bool isStarted(const yard::ProgressBar* bar);

}  // namespace HeldFill
