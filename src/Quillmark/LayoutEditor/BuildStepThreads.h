// The step tasks of a disc build, each started by the disc build thread and
// run on a worker thread of its own: CGenfilesThread runs the navigation
// file generator, CSectoristThread the layout library and then, when asked,
// the disc converter, CPremasterThread the premastering library. They report
// on the "Build" page, can be paused and cancelled from the task page, and
// delete themselves when done; the argument records stay with the build.
//
// Each record's stop-flag and can-kill pointers are the task's own flags:
// the library polls the stop flag (and holds there while the task is
// paused, through MQuillmarkTaskBase) and clears the can-kill flag while it
// must not be interrupted.
#pragma once

#include <atomic>
#include <cstdint>

#include "QuillmarkThread.h"

class GenFilesParams;
class MArgBase;
class MMorphaneArg;
class MOlvaneArg;
class SectoristParams;

class CBuildStepThread : public CQuillmarkThread {
 public:
  // The step's result, read by the build thread once the task ended
  // (58900); 0 until then.
  int32_t GetResult() const { return mResult.load(); }

  // Pauses the step, asks "Are you sure to cancel ?" and lets it go on;
  // on Yes cancels it and answers true.
  bool KillSelf() override;
  // Sets the stop flag that the step's library polls.
  virtual void Cancel();

 protected:
  CBuildStepThread(int32_t threadType, const char16_t* description);
  // Points the record's stop and can-kill flags at this task's (records
  // may be null).
  void ConnectRecord(MArgBase* record);

  std::atomic<int32_t> mResult{0};
};

class CGenfilesThread : public CBuildStepThread {
 public:
  explicit CGenfilesThread(GenFilesParams* params);
  void RunSelf() override;

 private:
  GenFilesParams* mParams;
};

class CSectoristThread : public CBuildStepThread {
 public:
  // Either record may be null; without the converter record only the
  // layout runs.
  CSectoristThread(SectoristParams* layout, MMorphaneArg* converter);
  void RunSelf() override;

 private:
  // The layout part; true when it succeeded.
  bool RunLayout();
  void RunConverter();

  SectoristParams* mLayout;
  MMorphaneArg* mConverter;
};

class CPremasterThread : public CBuildStepThread {
 public:
  // Bits of the record's operation mask that choose the texts.
  static constexpr uint32_t kLeadinAndFormat = 0x1;
  static constexpr uint32_t kOutput = 0x10000;
  static constexpr uint32_t kCompare = 0x1000000;

  explicit CPremasterThread(MOlvaneArg* params);
  void RunSelf() override;

 private:
  void ReportEnd(uint32_t mask, int32_t result);

  MOlvaneArg* mParams;
};
