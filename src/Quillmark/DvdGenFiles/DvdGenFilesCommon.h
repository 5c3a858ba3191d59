// CDvdGenFilesCommon: the base of every generator class. It carries the
// task's stop-flag and can-kill pointers and the generator run the object
// belongs to (its layout log, file-system list and cell grouping memory);
// each object copies them from its creator before any work.
#pragma once

#include "QuillmarkTaskBase.h"

class CGenFilesRun;
class CLayoutLog;
class ScenarioView;

class CDvdGenFilesCommon : public MQuillmarkTaskBase {
 public:
  CDvdGenFilesCommon() = default;
  ~CDvdGenFilesCommon() override;

  // Takes the stop-flag and can-kill pointers and the run of the creator.
  void CopyCommon(const CDvdGenFilesCommon& creator);

  void SetRun(CGenFilesRun* run) { mRun = run; }
  CGenFilesRun* GetRun() const { return mRun; }
  // The run's layout log (null without a run).
  CLayoutLog* GetLayoutLog() const;
  // The run's view of the project (null without a run or a view).
  ScenarioView* GetView() const;

 private:
  CGenFilesRun* mRun = nullptr;
};
