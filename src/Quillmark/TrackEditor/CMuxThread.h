// CMuxThread: the multiplexing task of one object, a track or a single
// asset ("Multiplexing..."): it writes the object's multiplexer lists with
// the preview generator and makes its VOB with the VOB maker on a worker
// thread of its own, one such task after another. The data module starts
// it for an asset; the simulation front end starts it for the stretch of a
// track it previews, naming the VOB and VOB information files to write,
// listens to it and cancels it before it starts the next one. Callers make
// it with new, set what they need and call Execute; it deletes itself when
// it has finished.
//
// PENDING: only the task's settings are written so far. Until its run is,
// PrePlay refuses the task, so that Execute answers false and deletes it:
// a caller sees a preparation that never starts.
#pragma once

#include "QuillmarkThread.h"

#include "Duration.h"
#include "FileSpec.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class ooObj;

class CMuxThread : public CQuillmarkThread {
 public:
  // Holds the object; the stream number is the video stream of a track to
  // make (0 its main video, else the angle of that number; 0 for assets).
  // Auto-deleting, on a worker thread, single-run and controllable.
  CMuxThread(ooObj* object, int32_t streamNumber);
  ~CMuxThread() override;
  CMuxThread(const CMuxThread&) = delete;
  CMuxThread& operator=(const CMuxThread&) = delete;

  // The output files, before Execute; one left unset is completed from the
  // object.
  void SetVobFileSpec(const char16_t* path);
  void SetVofFileSpec(const char16_t* path);
  // The span of the track to make (the run is then partial when the span
  // is shorter than the track).
  void SetDuration(const CDuration& span);

  ooObj* GetObject() const;
  int32_t GetStreamNumber() const { return mStreamNumber; }
  const MFileSpecWin& GetVobFileSpec() const { return mVobFile; }
  const MFileSpecWin& GetVofFileSpec() const { return mVofFile; }
  bool HasDuration() const { return mHasDuration; }
  const CDuration& GetDuration() const { return mDuration; }

  bool PrePlay() override;
  // Sets the stop flag, without a question.
  bool KillSelf() override;
  virtual void Cancel();

 private:
  TZuzSwizzler<ooObj> mObject;
  CDuration mDuration;
  MFileSpecWin mVobFile;
  MFileSpecWin mVofFile;
  bool mHasDuration = false;
  int32_t mStreamNumber = 0;
};
