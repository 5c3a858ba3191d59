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
// The lists are written in PrePlay, on the caller's thread (the engine
// thread); the worker only runs the VOB maker, and PostPlay, back on the
// engine thread, moves the out list into place and marks the track. A
// track's out list is written under a temporary name and replaces the
// track's own only when the whole track was made.
#pragma once

#include "QuillmarkThread.h"

#include "ArgBase.h"
#include "Duration.h"
#include "FileSpec.h"
#include "MString.h"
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

  // Checks the object and the folder, writes the lists and asks about the
  // space; false (the task is deleted unrun) at the first refusal.
  bool PrePlay() override;
  // The VOB maker over the lists.
  void RunSelf() override;
  // A cancel removes what the run wrote; a whole track made gets its out
  // list and is marked multiplexed; then the summary.
  void PostPlay() override;
  // Sets the stop flag, without a question.
  bool KillSelf() override;
  virtual void Cancel();

  int32_t GetErrorCount() const { return mErrorCount; }
  int32_t GetWarningCount() const { return mWarningCount; }
  const MFileSpecWin& GetInfoFileSpec() const { return mInfoFile; }
  // "<folder>/<project>-<name>-temp-muxlog.olt": the out list the VOB
  // maker writes; empty before the run.
  const MString& GetTemporaryOutList() const { return mTemporaryOutList; }

 protected:
  bool CheckDirectory();
  bool MakeDirectory();
  bool PrepareLists();
  bool CompleteFileSpecs();
  bool IsAlreadyMultiplexed();
  bool CheckDiskSpace();
  void MakeObjectVob();
  void FillRecord();

 private:
  // The track's out list moved into place, then the mark; the two errors
  // when the move fails.
  void InstallOutList();

  TZuzSwizzler<ooObj> mObject;
  CDuration mDuration;
  MString mNamePrefix;
  MString mMultiplexDirectory;
  MFileSpecWin mInfoFile;
  MFileSpecWin mVobFile;
  MFileSpecWin mVofFile;
  MString mObjectName;
  MString mTemporaryOutList;
  bool mHasDuration = false;
  int32_t mStreamNumber = 0;
  int32_t mWarningCount = 0;
  int32_t mErrorCount = 0;
  MMakeVobArg mRecord;
  // PrePlay accepted the task: what PostPlay acts on was prepared.
  bool mPrepared = false;
};
