// CEncodeSubTitleThread: the task that turns the subtitle lists of up to
// 32 sub-picture streams of a track into the project's objects: for every
// record of every list a sub-picture asset, filed in the stream's data
// folder, and a play of it at the record's time on the stream. The
// sub-pictures are not encoded here (they are when they are used). The
// subtitle import window and dialog fill the stream table and execute the
// task; the work is done by a CSubTitleEncodeJob made for each run.
//
// Threads: the lists are read, checked and turned into records on the
// task's worker; the settings are read and the records' span tests read
// the streams under the global lock; everything that changes the project
// (the sub-pictures made, filed and played, the commits) is posted to the
// engine thread in batches of at most 100 records of a stream, each batch
// ending where the stream's per-100 commit falls. The canceled flag is
// the only value the user-interface thread shares with the run.
//
// Every line of the run's log is an information on the default page.
#pragma once

#include "QuillmarkThread.h"

#include "MString.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CSubtitleTextFile;
class CZuzDatabaseBase;
class MSubPic;
class ODataGroup;
class OPlayReference;
class OSubPic;
class OSubPicStream;
class OSubTitle;

inline constexpr int32_t kEncodeSubTitleThreadType = 9074;

// The window that started an import hears of the run's end (queued to the
// user-interface thread).
class ISubTitleImportOwner {
 public:
  virtual ~ISubTitleImportOwner() = default;
  virtual void EndImport() = 0;
};

// The plays one run made on a stream, each held until the list is
// released (the plays stay in their stream).
using CPlayList = std::vector<TZuzSwizzler<OPlayReference>>;

// What the run needs of one sub-picture stream.
struct SSubTitleStreamEntry {
  MString path;
  TZuzSwizzler<OSubTitle> settings;
  TZuzSwizzler<ODataGroup> folder;
  TZuzSwizzler<OSubPicStream> stream;
};

inline constexpr int kSubTitleStreamCount = 32;

class CSubTitleEncodeJob {
 public:
  // The task's canceled flag, read before each record.
  explicit CSubTitleEncodeJob(const std::atomic<bool>* canceled);
  // Lets the held objects go on the engine thread.
  virtual ~CSubTitleEncodeJob();
  CSubTitleEncodeJob(const CSubTitleEncodeJob&) = delete;
  CSubTitleEncodeJob& operator=(const CSubTitleEncodeJob&) = delete;

  // Stream n (1 to 32) as the task's table holds it.
  void SetStream(int n, const SSubTitleStreamEntry& entry);
  void SetStartTime(const CTimecode& start) { mStartTime = start; }

  // The whole run: every list checked, then every stream stored. 0 when
  // finished, -1 when no list passed or a stream could not be stored, -5
  // when canceled.
  int32_t Run();
  // Each list read and checked; 0 when at least one passed, else -1.
  int32_t CheckFiles();
  // The records of stream n made into sub-pictures and plays; 0, -1 (no
  // settings or folder) or -5 (canceled).
  int32_t StoreStream(int n);
  // Every stream's play list emptied and deleted.
  void ReleasePlayLists();

  int GetHighestStream() const { return mHighest; }
  int32_t GetStoredCount() const { return mStored; }

 protected:
  // Commits the database of the run (on the engine thread).
  virtual void Commit(CZuzDatabaseBase* database);

 private:
  struct Stream {
    SSubTitleStreamEntry entry;
    std::unique_ptr<CSubtitleTextFile> reader;
    int32_t count = 0;
    std::unique_ptr<CPlayList> plays;
  };
  Stream& At(int n) { return mStreams[static_cast<size_t>(n - 1)]; }
  // Makes the records [first, last) of stream n into sub-pictures and
  // plays (engine thread), checking the canceled flag before each; the
  // number made.
  int32_t StoreBatch(int n, int32_t first, int32_t last);
  // The record into the sub-picture (engine thread); the play's start: the
  // record's start at its frame rate, a drop-frame label taken as non-drop
  // from the background start.
  static CTimecode MakeSubPic(MSubPic& record, OSubPic& subPic);
  int32_t TotalCount() const;

  std::array<Stream, kSubTitleStreamCount> mStreams;
  int mHighest = -1;
  int32_t mStored = 0;
  CTimecode mStartTime;
  const std::atomic<bool>* mCanceled;
};

class CEncodeSubTitleThread : public CQuillmarkThread {
 public:
  // Auto-deleting, on a worker thread of its own, listed among the visible
  // tasks: "Importing Subtitle.". The owner (may be null) hears of the end.
  CEncodeSubTitleThread(ISubTitleImportOwner* owner, bool flag);
  ~CEncodeSubTitleThread() override;
  CEncodeSubTitleThread(const CEncodeSubTitleThread&) = delete;
  CEncodeSubTitleThread& operator=(const CEncodeSubTitleThread&) = delete;

  void RunSelf() override;
  // Always agrees: the run stops before its next record.
  bool KillSelf() override;
  virtual void ReleasePlayLists();

  // Stream n (1 to 32); the highest stream number follows the paths set.
  void SetSubtitleFile(int n, const MString& path);
  void SetSubTitleSettings(int n, OSubTitle* settings);
  void SetDataFolder(int n, ODataGroup* folder);
  void SetSubPicStream(int n, OSubPicStream* stream);
  void SetStartTime(const CTimecode& start) { mStartTime = start; }

  int GetHighestStream() const { return mHighest; }
  bool GetFlag() const { return mFlag; }
  // The last run's job (null before a run).
  CSubTitleEncodeJob* GetJob() const { return mJob.get(); }

 protected:
  // The job of a run.
  virtual std::unique_ptr<CSubTitleEncodeJob> NewJob();

 private:
  SSubTitleStreamEntry* Entry(int n);

  ISubTitleImportOwner* mOwner;
  bool mFlag;
  std::array<SSubTitleStreamEntry, kSubTitleStreamCount> mTable;
  int mHighest = -1;
  CTimecode mStartTime;
  std::unique_ptr<CSubTitleEncodeJob> mJob;
};
