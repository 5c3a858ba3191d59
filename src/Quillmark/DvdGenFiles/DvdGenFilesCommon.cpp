// The base of the generator's classes (see DvdGenFilesCommon.h).
#include "DvdGenFilesCommon.h"

#include "GenFilesRun.h"

// Hands the task pointers and the run on from creator to object, and reaches the layout log and
// the view through that run, giving null without one.
CDvdGenFilesCommon::~CDvdGenFilesCommon() = default;

void CDvdGenFilesCommon::CopyCommon(const CDvdGenFilesCommon& creator) {
  SetStopFlagPtr(creator.GetStopFlagPtr());
  SetCanKillPtr(creator.GetCanKillPtr());
  SetPauseGate(creator.GetPauseGate());
  mRun = creator.mRun;
}

CLayoutLog* CDvdGenFilesCommon::GetLayoutLog() const { return mRun ? &mRun->layoutLog : nullptr; }

ScenarioView* CDvdGenFilesCommon::GetView() const { return mRun ? mRun->view : nullptr; }
