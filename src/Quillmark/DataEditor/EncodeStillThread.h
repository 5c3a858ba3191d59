// CEncodeStillThread: the task that encodes a still asset (OStill,
// OYuvStill) into its MPEG still through the still encoder, one such task
// after another, on a worker thread of its own; a caller that needs the
// still at once runs it on its own thread (SetWorkerThread(false) before
// Execute). An OMpiStill is an MPEG still already: nothing is encoded.
//
// Everything the encoder needs is read from the still in PrePlay, on the
// caller's (the engine) thread; the worker touches no project object.
// PrePlay refuses, with an error naming the still, a still whose aspect
// ratio or size type has no code or whose paths are too long; it then
// sends kStillEncodeBegin. PostPlay (engine thread) sets Is Encoded and
// sends kStillEncodeEnd after a run that made the still and was not
// canceled, and clears Is Encoded otherwise. A failed encoding is
// reported with the still's name and its picture.
#pragma once

#include "QuillmarkThread.h"
#include "StillEncodeArguments.h"

#include "OStill.h"
#include "ZuzSwizzler.h"

#include <atomic>
#include <cstdint>

inline constexpr int32_t kEncodeStillThreadType = 9069;

class CEncodeStillThread : public CQuillmarkThread {
 public:
  // Holds the still. Auto-deleting, on a worker thread, single-run, not
  // listed among the visible tasks: "Encoding still picture.".
  explicit CEncodeStillThread(OStill* still);
  ~CEncodeStillThread() override;
  CEncodeStillThread(const CEncodeStillThread&) = delete;
  CEncodeStillThread& operator=(const CEncodeStillThread&) = delete;

  bool PrePlay() override;
  void RunSelf() override;
  void PostPlay() override;

  bool IsSucceeded() const { return mSucceeded.load(); }
  // What PrePlay gathered (empty for an OMpiStill).
  const SStillEncodeArguments& GetArguments() const { return mArguments; }

  // The encoder the tasks call (CallStillEncoder unless another was set;
  // null brings it back). Answers the one before.
  using StillEncoderCall = int32_t (*)(const SStillEncodeArguments& arguments);
  static StillEncoderCall SetStillEncoder(StillEncoderCall call);

 private:
  TZuzSwizzler<OStill> mStill;
  std::atomic<bool> mSucceeded{false};
  bool mEncodes = false;  // not an MPEG still already
  SStillEncodeArguments mArguments;
  MString mStillName;
};
