// CMakeVobsThread: makes the VOB files of a set of tracks ("Making VOB.").
// On its worker thread it checks each track, writes the track's
// multiplexer lists with CMakeMuxList into the project's Multiplexer
// Directory and hands them to the VOB maker (MakeVob), one track after
// another, reporting on the "Build" page and on the task page; afterwards,
// on the user-interface thread, it marks each track whose VOB was made as
// multiplexed and commits the project. Callers make it with new, may
// listen to it, call Execute and leave it: it deletes itself when it has
// finished. Two such threads never run at the same time.
//
// Threads: the worker reads the project under the object layer's global
// lock; the checks that store their result run on the engine thread
// (posted and waited for), and the marks and commits in PostPlay, which
// runs there too. The stop flag is the only value the two sides share
// while the worker runs.
#pragma once

#include "QuillmarkThread.h"

#include "ArgBase.h"
#include "FileSpec.h"
#include "MString.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <memory>
#include <vector>

class OTrack;
class ooIterator;
class ooObj;

// One track to make: its files, its name when it was prepared, and whether
// the VOB maker made it.
struct SMakeVobEntry {
  MFileSpecWin infoFile;
  MFileSpecWin vobFile;
  MFileSpecWin vofFile;
  MString trackName;
  TZuzSwizzler<OTrack> track;
  bool done = false;
};

class CMakeVobsThread : public CQuillmarkThread {
 public:
  // Keeps every track (class 182 and its kinds) that the iterator yields,
  // in object ID order, each once; the caller deletes the iterator
  // afterwards. The task can be paused and cancelled.
  explicit CMakeVobsThread(ooIterator* objects);
  // The same over objects in hand (the document's Multiplex commands).
  explicit CMakeVobsThread(const std::vector<ooObj*>& objects);
  // Keeps the one track; the task can be neither paused nor cancelled.
  explicit CMakeVobsThread(OTrack* track);
  ~CMakeVobsThread() override;
  CMakeVobsThread(const CMakeVobsThread&) = delete;
  CMakeVobsThread& operator=(const CMakeVobsThread&) = delete;

  void RunSelf() override;
  // Marks the tracks made and commits, then the summary; nothing after a
  // cancel or a preparation that failed.
  void PostPlay() override;
  // Holds the work, asks "Are you sure to cancel ?" and lets it go on; Yes
  // cancels.
  bool KillSelf() override;
  // Sets the stop flag that the VOB maker polls.
  virtual void Cancel();

  // The tracks kept by the constructor.
  size_t GetTrackCount() const { return mTracks.size(); }

 protected:
  bool PrepareTracks();
  bool CheckDirectory(OTrack* track);
  bool MakeDirectory();
  bool AddTrack(OTrack* track);
  bool CheckDiskSpace();
  int32_t MakeTrackVob(SMakeVobEntry& entry);

 private:
  void KeepTrack(ooObj* found);
  void SortTracks();

  std::vector<TZuzSwizzler<OTrack>> mTracks;
  bool mPrepared = false;
  MString mNamePrefix;
  MString mMultiplexDirectory;
  std::vector<std::unique_ptr<SMakeVobEntry>> mEntries;
  int32_t mWarningCount = 0;
  int32_t mErrorCount = 0;
  MMakeVobArg mRecord;
};

// One pausable, cancellable Make VOB task over the tracks among the
// objects (the document's "Multiplex Track" and "Multiplex All"); nothing
// starts when none of them is a track.
void StartMakeVobs(const std::vector<ooObj*>& objects);
