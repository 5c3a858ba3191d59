// The Make VOB thread: see CMakeVobsThread.h.
#include "CMakeVobsThread.h"

#include "CMakeMuxList.h"
#include "VobThreadSupport.h"

#include "ODefaultTrack.h"
#include "OLayoutInfo.h"
#include "OTrack.h"
#include "dmReach.h"

#include "ooIterator.h"
#include "ooObj.h"

#include "MakeVob.h"
#include "MessageAction.h"
#include "ScopeLocks.h"
#include "TaskCancelQuestion.h"
#include "ThreadStatus.h"

#include <algorithm>

namespace {

// Makes the VOB files of a set of tracks, one after the other, on a worker thread. The
// constructors gather the tracks; RunSelf then has PrepareTracks check each one, write its
// multiplexer lists and keep an entry for it, and only when all are prepared and the disk space is
// confirmed does MakeTrackVob run the multiplexer entry by entry. PostPlay marks the finished
// tracks in the project. The entries carry file paths and the outcome between these steps. Project
// reads take the global lock for short stretches, so that it is free during list writing and
// multiplexing.
MString MakeVobTrackName(OTrack* track) {
  StGlobalLock lock;
  char16_t name[256];
  return MString(track->GetName(name));
}

// The owned parts that the file names, the estimates and the progress
// range reach.
void ReachTrackParts(OTrack* track) {
  OLayoutInfo::GetLayoutInfo(track->GetDatabase());
  track->GetMainStream();
  track->GetAudioStreamList();
  track->GetSubPicStreamList();
  track->GetAngleList();
  track->GetStoryList();
}

}  // namespace

CMakeVobsThread::CMakeVobsThread(ooIterator* objects) : CQuillmarkThread(true) {
  mWorker = true;
  mSingleRun = true;
  SetDescription(u"Making VOB.");
  // Starts at the iterator's current object, so the caller decides where the walk begins.
  for (ooObj* found = ooIterator::SafeCurrent(objects); found; found = ooIterator::SafeNext(objects))
    KeepTrack(found);
  SortTracks();
}

CMakeVobsThread::CMakeVobsThread(const std::vector<ooObj*>& objects) : CQuillmarkThread(true) {
  mWorker = true;
  mSingleRun = true;
  SetDescription(u"Making VOB.");
  for (ooObj* found : objects) KeepTrack(found);
  SortTracks();
}

// Takes only objects that pass both the C++ cast and the class ID test; anything else in the
// selection is dropped without a message.
void CMakeVobsThread::KeepTrack(ooObj* found) {
  if (auto* track = dynamic_cast<OTrack*>(found); track && found->IsInstanceOf(kOTrackClassId))
    mTracks.emplace_back(track);
}

void CMakeVobsThread::SortTracks() {
  // Tracks are kept in object-ID order, each once, whatever the selection.
  std::sort(mTracks.begin(), mTracks.end(),
            [](const auto& a, const auto& b) { return a->GetObjectID() < b->GetObjectID(); });
  mTracks.erase(std::unique(mTracks.begin(), mTracks.end(),
                            [](const auto& a, const auto& b) { return a.Get() == b.Get(); }),
                mTracks.end());
}

// For a single track, so nothing needs sorting. A null track leaves the list empty, and the run
// then ends in preparation.
CMakeVobsThread::CMakeVobsThread(OTrack* track) : CQuillmarkThread(true) {
  mWorker = true;
  mSingleRun = true;
  mControllable = false;
  SetDescription(u"Making VOB.");
  if (track) mTracks.emplace_back(track);
}

CMakeVobsThread::~CMakeVobsThread() = default;

void CMakeVobsThread::RunSelf() {
  // Kept in a member because PostPlay must know whether the preparation succeeded.
  mPrepared = PrepareTracks();
  if (!mPrepared) return;
  const int32_t count = int32_t(mEntries.size());
  for (int32_t i = 1; i <= count; ++i) {
    SMakeVobEntry& entry = *mEntries[size_t(i - 1)];
    MString line;
    line.Format(u"Starting Multiplex  %s  (%d / %d)", entry.trackName.c_str(), i, count);
    vobthread::Inform(line);
    // A negative result, from a failure or a stop, ends the whole run; the tracks after it are not
    // started.
    if (MakeTrackVob(entry) < 0) break;
  }
}

// Returns false when the directory cannot be used, when no track is left to make or when the space
// is not confirmed. A track that fails its checks is reported and counted but does not hold up the
// others. Default tracks are passed over silently.
bool CMakeVobsThread::PrepareTracks() {
  CMessageAction::Clear(kMessageTargetBuild);
  mErrorCount = 0;
  mWarningCount = 0;
  bool directoryChecked = false;
  for (const TZuzSwizzler<OTrack>& held : mTracks) {
    OTrack* track = held.Get();
    if (!track || !track->IsInstanceOf(kOTrackClassId) || track->IsInstanceOf(kODefaultTrackClassId))
      continue;
    // Both checks store their result: they run on the engine thread, which
    // also makes any part the worker's reads below reach (they hold the
    // global lock, under which no part can be made).
    bool valid = false;
    // The result comes back through the captured reference, so it may be read only after the call
    // has returned. CheckChildren is not run when Validate has already failed.
    dmRunOnEngineThread([&] {
      ReachTrackParts(track);
      valid = track->Validate(kMessageTargetBuild) && track->CheckChildren(kMessageTargetBuild);
    });
    if (!valid) {
      MString text;
      text.Format(u"VOB of Track( %s ) will not be generated.", MakeVobTrackName(track).c_str());
      vobthread::Error(text);
      ++mErrorCount;
      continue;
    }
    // The first valid track supplies the directory and name prefix for the whole run. This must
    // happen before AddTrack, which builds its file names from them.
    if (!directoryChecked) {
      directoryChecked = true;
      if (!CheckDirectory(track)) return false;
    }
    // The result is not needed: a track that is already multiplexed has given its warning and
    // simply gets no entry.
    AddTrack(track);
  }
  return CheckDiskSpace();
}

bool CMakeVobsThread::CheckDirectory(OTrack* track) {
  if (!vobthread::ReadDirectory(track, mNamePrefix, mMultiplexDirectory)) return false;
  return MakeDirectory();
}

bool CMakeVobsThread::MakeDirectory() { return vobthread::MakeDirectory(mMultiplexDirectory); }

// Builds the entry completely before it joins the list. The locked block must end before the list
// writer runs, because MakeMuxList takes the global lock itself and its caller must not hold it.
bool CMakeVobsThread::AddTrack(OTrack* track) {
  auto entry = std::make_unique<SMakeVobEntry>();
  bool multiplexed = false;
  {
    StGlobalLock lock;
    track->GetVobFileSpec(entry->vobFile);
    track->GetVofFileSpec(entry->vofFile);
    multiplexed = track->IsMultiplexed();
  }
  entry->trackName = MakeVobTrackName(track);
  if (multiplexed) {
    MString text;
    text.Format(u"Track(%s) is already multiplexed.", entry->trackName.c_str());
    vobthread::Warning(text);
    ++mWarningCount;
    return false;
  }
  // Reached only for tracks not yet multiplexed, so the VOB of a finished track is left alone.
  vobthread::RemoveFile(entry->vobFile.GetFilePath());
  // The writer derives the names of all its lists from this path, and MakeTrackVob later hands the
  // same path to the multiplexer.
  entry->infoFile.SetFilePath(
      vobthread::WorkFile(mMultiplexDirectory, mNamePrefix, entry->trackName, u"-info", u".txt"));
  // A track whose lists are incomplete fails in the VOB maker, and is
  // counted there.
  CMakeMuxList writer;
  writer.MakeMuxList(track, entry->infoFile, false, false, false);
  entry->track = track;
  mEntries.push_back(std::move(entry));
  return true;
}

bool CMakeVobsThread::CheckDiskSpace() {
  // With nothing to make the preparation counts as failed, so PostPlay gives no closing message
  // either.
  if (mEntries.empty()) return false;
  int64_t needed = 0;
  {
    StGlobalLock lock;
    // Adds up all entries in 64 bits, so the space for the whole run is confirmed before the first
    // track is multiplexed.
    for (const auto& entry : mEntries) needed += entry->track->GetDataSize();
  }
  return vobthread::ConfirmSpace(mMultiplexDirectory, needed, false);
}

// Returns 0 when the VOB was made and -1 otherwise. What it needs from the project is copied out
// first under the lock, which is released before the long multiplexer call.
int32_t CMakeVobsThread::MakeTrackVob(SMakeVobEntry& entry) {
  OTrack* track = entry.track.Get();
  MString outList;
  int64_t total = 0;
  uint64_t bytes = 0;
  {
    StGlobalLock lock;
    track->GetOltFileName(outList);
    total = track->GetProgressTotal();
    bytes = track->GetDataBytes();
  }
  const MString log =
      vobthread::WorkFile(mMultiplexDirectory, mNamePrefix, entry.trackName, u"-muxlog", u".txt");
  const MString message =
      vobthread::WorkFile(mMultiplexDirectory, mNamePrefix, entry.trackName, u"-muxmsg", u".txt");
  CMessageAction::SetDefault(kMessageTargetBuild);

  mRecord.m_infoListFile = entry.infoFile.GetFilePath();
  mRecord.m_outputFile = entry.vobFile.GetFilePath();
  mRecord.m_outListFile = outList;
  mRecord.m_logFile = log;
  mRecord.m_vobInfoFile = entry.vofFile.GetFilePath();
  mRecord.m_deleteTempFiles = 1;
  // The multiplexer gets the addresses of this thread's own flags, so a stop requested from
  // outside can reach it while it runs. The thread object must outlive the call.
  mRecord.SetStopFlagPtr(&mStopRequested);
  mRecord.SetCanKillPtr(&mCanKillFlag);

  CThreadStatus::SetRange(total, 2048);
  CThreadStatus::SetStatus(vobthread::VobSizeStatus(bytes).c_str());
  CThreadStatus::SetPosition(0);

  if (MakeVob(&mRecord) != 0) {
    // A stop also makes MakeVob return non-zero; the flag tells it from a real failure, which
    // alone counts as an error.
    if (mStopRequested.load()) {
      vobthread::Inform(MString(u"Multiplexer canceled by user."));
    } else {
      MString text;
      text.Format(u"Multiplexer failed (%s)", entry.trackName.c_str());
      vobthread::Error(text);
      ++mErrorCount;
      entry.done = false;
    }
    return -1;
  }
  entry.done = true;
  // Work files are removed only on success, so the log of a failed run stays for inspection.
  vobthread::RemoveFile(log);
  vobthread::RemoveFile(message);
  return 0;
}

// Does nothing after a failed preparation or a cancel. A run that broke off at a failed track
// still marks the ones finished before it, and the error count shows in the closing line.
void CMakeVobsThread::PostPlay() {
  if (!mPrepared || IsCanceled()) return;
  for (const auto& entry : mEntries) {
    if (!entry->done) continue;
    OTrack* track = entry->track.Get();
    track->SetMultiplexed(true);
    // Committed track by track, so each mark is stored in the database its own track belongs to.
    ooObj::CommitDatabase(track->GetDatabase());
  }
  MString line;
  line.Format(u"Finished Multiplex  -  %d error(s), %d warning(s)", mErrorCount, mWarningCount);
  vobthread::Inform(line);
}

// Asks first and returns false if the user declines, leaving the run untouched. Cancel requests
// the stop without asking.
bool CMakeVobsThread::KillSelf() {
  if (!ConfirmTaskCancel(*this)) return false;
  Cancel();
  return true;
}

void CMakeVobsThread::Cancel() { RequestStop(); }

// With no tracks in the selection the unique_ptr destroys the unstarted task on return. Otherwise
// ownership is given up before Execute.
void StartMakeVobs(const std::vector<ooObj*>& objects) {
  auto thread = std::make_unique<CMakeVobsThread>(objects);
  if (thread->GetTrackCount() == 0) return;
  // The task deletes itself when it has finished.
  thread.release()->Execute();
}
