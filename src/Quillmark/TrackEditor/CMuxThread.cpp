// The multiplexing task of one object: see CMuxThread.h.
#include "CMuxThread.h"

#include "CMuxListGenerator.h"
#include "VobThreadSupport.h"

#include "OAudio.h"
#include "OData.h"
#include "OTrack.h"
#include "OVideo.h"

#include "ooDataModelFaces.h"
#include "ooObj.h"

#include "MakeVob.h"
#include "MessageAction.h"
#include "ScopeLocks.h"
#include "ThreadStatus.h"

#include <cerrno>
#include <cstdio>

namespace {

// Takes the global lock while it reads the name. Null, or an object that is no OElement, gives an
// empty name rather than a failure.
MString MuxObjectName(ooObj* object) {
  StGlobalLock lock;
  auto* element = dynamic_cast<OElement*>(object);
  char16_t name[256] = {};
  return element ? MString(element->GetName(name)) : MString();
}

bool IsMuxAsset(ooObj* object) {
  return object->IsInstanceOf(kOStillClassId) || object->IsInstanceOf(kOAudioClassId) ||
         object->IsInstanceOf(kOVideoClassId) || object->IsInstanceOf(kOSubPicClassId);
}

}  // namespace

CMuxThread::CMuxThread(ooObj* object, int32_t streamNumber)
    : CQuillmarkThread(true), mObject(object), mStreamNumber(streamNumber) {
  mWorker = true;
  mSingleRun = true;
  mControllable = true;
  SetDescription(u"Multiplexing...");
}

CMuxThread::~CMuxThread() = default;

ooObj* CMuxThread::GetObject() const { return mObject.Get(); }

void CMuxThread::SetVobFileSpec(const char16_t* path) { mVobFile.SetFilePath(path); }

void CMuxThread::SetVofFileSpec(const char16_t* path) { mVofFile.SetFilePath(path); }

// The flag matters as much as the span: without it the generator is given no span, and PostPlay
// takes the run for a whole track.
void CMuxThread::SetDuration(const CDuration& span) {
  mDuration = span;
  mHasDuration = true;
}

bool CMuxThread::PrePlay() {
  ooObj* object = mObject.Get();
  if (!object) return false;
  // An object that fails validation counts as an error and ends the task before any folder or file
  // is touched.
  if (!object->Validate(kMessageTargetBuild)) {
    MString text;
    text.Format(u"VOB of Track( %s ) will not be generated.", MuxObjectName(object).c_str());
    vobthread::Error(text);
    ++mErrorCount;
    return false;
  }
  // The order is needed: CheckDirectory sets the folder and name prefix from which PrepareLists
  // builds file names and for which CheckDiskSpace asks about space. The first refusal stops the
  // rest.
  if (!CheckDirectory() || !PrepareLists() || !CheckDiskSpace()) return false;
  // Set only after every check has passed. Without it PostPlay returns at once, with no clean-up
  // and no summary.
  mPrepared = true;
  return true;
}

bool CMuxThread::CheckDirectory() {
  ooObj* object = mObject.Get();
  if (!object || !object->GetDatabase()) return false;
  MString folder;
  if (!vobthread::ReadDirectory(object, mNamePrefix, folder)) return false;
  mMultiplexDirectory = folder;
  return MakeDirectory();
}

bool CMuxThread::MakeDirectory() { return vobthread::MakeDirectory(mMultiplexDirectory); }

bool CMuxThread::PrepareLists() {
  ooObj* object = mObject.Get();
  // Has to be read before CompleteFileSpecs, which fills an empty VOB path; afterwards a path
  // named by the caller could not be told from a completed one.
  const bool given = !mVobFile.GetFilePath().IsEmpty();
  CompleteFileSpecs();
  if (IsAlreadyMultiplexed()) return false;
  // Must follow IsAlreadyMultiplexed, which looks for this very file.
  vobthread::RemoveFile(mVobFile.GetFilePath());
  const MString name = MuxObjectName(object);
  // A caller's VOB keeps its list beside it: "a.vob" gets "a.vob.txt". Otherwise the list goes
  // into the multiplex folder, named after the prefix and the object.
  if (given)
    mInfoFile.SetFilePath(mVobFile.GetFilePath() + MString(u".txt"));
  else
    mInfoFile.SetFilePath(vobthread::WorkFile(mMultiplexDirectory, mNamePrefix, name, u"-info", u".txt"));
  CMuxListGenerator generator;
  generator.SetObject(object, mStreamNumber);
  if (mHasDuration) generator.SetDuration(mDuration);
  if (!generator.MakeMuxList(mInfoFile)) return false;
  // Kept so that RunSelf and FillRecord, on the worker, need not read the name from the database
  // object again.
  mObjectName = name;
  return true;
}

// Each file is completed on its own, so a caller may name just the VOB and leave the other to the
// object.
bool CMuxThread::CompleteFileSpecs() {
  ooObj* object = mObject.Get();
  if (auto* track = dynamic_cast<OTrack*>(object); track && object->IsInstanceOf(kOTrackClassId)) {
    if (mVobFile.GetFilePath().IsEmpty()) track->GetVobFileSpec(mVobFile);
    if (mVofFile.GetFilePath().IsEmpty()) track->GetVofFileSpec(mVofFile);
    return true;
  }
  auto* asset = dynamic_cast<ODataFile*>(object);
  if (!asset || !IsMuxAsset(object)) return false;
  if (mVobFile.GetFilePath().IsEmpty()) mVobFile = asset->GetMuxVobFileSpec();
  if (mVofFile.GetFilePath().IsEmpty()) mVofFile = asset->GetMuxVofFileSpec();
  return true;
}

// Needs both the track's mark and the VOB at the path of this run: a marked track is still made
// when the caller names a new output file. Assets carry no such mark here and are made again each
// time. The refusal counts as a warning, not an error.
bool CMuxThread::IsAlreadyMultiplexed() {
  auto* track = dynamic_cast<OTrack*>(mObject.Get());
  if (!track || !track->IsMultiplexed() || !mVobFile.FileExist()) return false;
  MString text;
  text.Format(u"Track(%s) is already multiplexed.", MuxObjectName(track).c_str());
  vobthread::Warning(text);
  ++mWarningCount;
  return true;
}

bool CMuxThread::CheckDiskSpace() {
  auto* track = dynamic_cast<OTrack*>(mObject.Get());
  // Only a track tells its size; an asset asks with 0 bytes needed.
  const int64_t needed = track ? track->GetDataSize() : 0;
  return vobthread::ConfirmSpace(mMultiplexDirectory, needed, true);
}

void CMuxThread::RunSelf() {
  MString line;
  line.Format(u"Starting Multiplex  %s", mObjectName.c_str());
  vobthread::Inform(line);
  MakeObjectVob();
}

void CMuxThread::MakeObjectVob() {
  if (auto* track = dynamic_cast<OTrack*>(mObject.Get())) {
    int64_t total = 0;
    uint64_t bytes = 0;
    {
      // The lock covers just these two reads. Held any longer, it would block other users of the
      // lock for the whole VOB run.
      StGlobalLock lock;
      total = track->GetProgressTotal();
      bytes = track->GetDataBytes();
    }
    CThreadStatus::SetRange(total, 2048);
    CThreadStatus::SetStatus(vobthread::VobSizeStatus(bytes).c_str());
    CThreadStatus::SetPosition(0);
  }
  CMessageAction::SetDefault(kMessageTargetBuild);
  FillRecord();
  // The VOB maker reports its own failure.
  if (MakeVob(&mRecord) != 0) ++mErrorCount;
  // The log goes whether or not the VOB was made; the temporary out list stays, because PostPlay
  // decides about it.
  vobthread::RemoveFile(mRecord.m_logFile);
}

void CMuxThread::FillRecord() {
  mRecord.m_infoListFile = mInfoFile.GetFilePath();
  mRecord.m_outputFile = mVobFile.GetFilePath();
  mRecord.m_vobInfoFile = mVofFile.GetFilePath();
  mRecord.m_deleteTempFiles = 1;
  // The record points at this task's own flags, so a stop requested during the run reaches the VOB
  // maker. The task must therefore outlive MakeVob.
  mRecord.SetStopFlagPtr(&mStopRequested);
  mRecord.SetCanKillPtr(&mCanKillFlag);
  mTemporaryOutList =
      vobthread::WorkFile(mMultiplexDirectory, mNamePrefix, mObjectName, u"-temp-muxlog", u".olt");
  mRecord.m_outListFile = mTemporaryOutList;
  mRecord.m_logFile =
      vobthread::WorkFile(mMultiplexDirectory, mNamePrefix, mObjectName, u"-temp-muxlog", u".txt");
}

void CMuxThread::PostPlay() {
  if (!mPrepared) return;
  if (IsCanceled()) {
    // The VOB maker removes its VOB when it stops: a VOB already gone
    // counts as deleted. One that stays keeps its companions with it.
    if (vobthread::RemoveFile(mVobFile.GetFilePath())) {
      vobthread::RemoveFile(mVofFile.GetFilePath());
      vobthread::RemoveFile(mTemporaryOutList);
    }
    // A cancelled run ends here, without a summary and without marking the track.
    return;
  }
  auto* track = dynamic_cast<OTrack*>(mObject.Get());
  // Only an error-free run of a track without angles may touch the track's out list and mark.
  if (track && mErrorCount == 0 && track->GetAngleCount() == 0) {
    // A difference at either end makes the run partial. For a track from 0 to 999, a span of 0 to
    // 499 drops the temporary out list and leaves the track unmarked, while 0 to 999 counts as
    // whole and installs it.
    if (mHasDuration &&
        (mDuration.GetStartTime() != track->GetStartTime() || mDuration.GetEndTime() != track->GetEndTime()))
      vobthread::RemoveFile(mTemporaryOutList);
    else
      InstallOutList();
  }
  // Written last, so that an error InstallOutList adds is in the count.
  MString line;
  line.Format(u"Finished Multiplex  -  %d error(s), %d warning(s)", mErrorCount, mWarningCount);
  vobthread::Inform(line);
}

// The out list replaces the track's own in one rename, and only then is
// the track marked and committed: a track marked multiplexed always has
// the out list of its VOB.
void CMuxThread::InstallOutList() {
  auto* track = dynamic_cast<OTrack*>(mObject.Get());
  MString final;
  track->GetOltFileName(final);
  if (std::rename(mTemporaryOutList.ToUtf8().c_str(), final.ToUtf8().c_str()) != 0) {
    // Saved at once, since the calls that build and show the message may change errno.
    const int fault = errno;
    MString text;
    text.Format(u"\"%s\" could not be moved to \"%s\"", mTemporaryOutList.c_str(), final.c_str());
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
    const bool exists = fault == EEXIST || fault == ENOTEMPTY || fault == EISDIR;
    CMessageAction::Error(nullptr,
                          exists ? u"Cannot create a file when that file already exists."
                                 : u"Please check permission or disk space.",
                          kMessageTargetDefault);
    // The track stays unmarked and nothing is committed.
    ++mErrorCount;
    return;
  }
  track->SetMultiplexed(true);
  ooObj::CommitDatabase(track->GetDatabase());
}

// Goes through the virtual Cancel, so a derived class's own version runs here too. It does not
// wait for the worker: the files are removed later, in PostPlay.
bool CMuxThread::KillSelf() {
  Cancel();
  return true;
}

void CMuxThread::Cancel() { RequestStop(); }
