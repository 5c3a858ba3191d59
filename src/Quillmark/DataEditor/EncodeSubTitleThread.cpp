// The subtitle encoding task and its job.
#include "EncodeSubTitleThread.h"

#include "SubtitleTextFile.h"

#include "OData.h"
#include "ODefaultInfoDE.h"
#include "OSubPic.h"
#include "OSubTitle.h"
#include "OTrackDataStream.h"
#include "dmReach.h"
#include "ooObj.h"

#include "MessageAction.h"
#include "ThreadDispatcher.h"
#include "ThreadStatus.h"

#include <algorithm>

namespace {

// The records of a stream between two commits.
constexpr int32_t kSubTitlesPerCommit = 100;

template <class... Args>
void InformSubTitleRun(const char16_t* format, const Args&... args) {
  MString text;
  text.Format(format, args...);
  CMessageAction::Inform(nullptr, text.c_str(), kMessageTargetDefault);
}

// The last component of a path ("/" or "\" before it).
MString LastComponent(const MString& path) {
  // Both separators count, whichever comes last: "a\b/c.txt" gives "c.txt". A path without one is
  // returned whole, and one that ends in a separator gives an empty name.
  const std::u16string_view text = path.view();
  const size_t slash = text.find_last_of(u"/\\");
  return slash == std::u16string_view::npos ? path : MString(std::u16string(text.substr(slash + 1)).c_str());
}

}  // namespace

// ---- the job ---------------------------------------------------------------------------------------------

CSubTitleEncodeJob::CSubTitleEncodeJob(const std::atomic<bool>* canceled) : mCanceled(canceled) {}

CSubTitleEncodeJob::~CSubTitleEncodeJob() {
  // The last references of the held objects go on the engine thread.
  dmRunOnEngineThread([this] {
    for (Stream& stream : mStreams) {
      stream.plays.reset();
      stream.entry = SSubTitleStreamEntry();
    }
  });
}

// Numbers outside 1 to 32 are ignored. The highest number bounds the loops over the streams; it
// starts at -1, so a job without streams loops over nothing.
void CSubTitleEncodeJob::SetStream(int n, const SSubTitleStreamEntry& entry) {
  if (n < 1 || n > kSubTitleStreamCount) return;
  At(n).entry = entry;
  mHighest = std::max(mHighest, n);
}

// The first stream that answers other than 0 ends the run, and later streams are not stored. What
// earlier streams stored stays.
int32_t CSubTitleEncodeJob::Run() {
  if (CheckFiles() < 0) {
    InformSubTitleRun(u"********* Error *********");
    return -1;
  }
  mStored = 0;
  for (int n = 1; n <= mHighest; ++n) {
    Stream& stream = At(n);
    // A list that no reader recognised was reported while checking.
    if (stream.entry.path.IsEmpty() || !stream.reader) continue;
    const int32_t result = StoreStream(n);
    if (result == 0) continue;
    // A canceled stream has already logged "Canceled", so "Failed." is kept for the other results.
    if (result != -5) InformSubTitleRun(u"Failed.");
    return result;
  }
  InformSubTitleRun(u"Finished.");
  return 0;
}

int32_t CSubTitleEncodeJob::CheckFiles() {
  // Starts as a failure and turns to 0 with the first list that passes; later failures do not turn
  // it back.
  int32_t result = -1;
  for (int n = 1; n <= mHighest; ++n) {
    Stream& stream = At(n);
    const MString& path = stream.entry.path;
    if (path.IsEmpty()) continue;
    stream.reader = CSubtitleTextFile::Create(path.c_str());
    // Cleared first, so a list that drops out below adds nothing to TotalCount.
    stream.count = 0;
    if (!stream.reader) {
      InformSubTitleRun(u"This is not a subtitle file. Stream ID = %d, File = (%s)", n, path);
      continue;
    }
    InformSubTitleRun(u"Checking Subtitle File. Stream ID = %d, File = (%s)", n, path);
    OSubTitle* settings = stream.entry.settings.Get();
    OSubPicStream* target = stream.entry.stream.Get();
    // Stays false when the stream has no settings. The block on the engine thread writes it by
    // reference, so this code depends on that call returning only after the block has run.
    bool prepared = false;
    // The settings' parts may have to be made: read on the engine thread.
    if (settings)
      dmRunOnEngineThread([&] { prepared = stream.reader->PrepareForEncoding(*settings, mStartTime); });
    // The order matters: the reader takes over the settings and start time first, then reads the
    // list again, and only then are its records checked against the stream.
    if (!prepared || !stream.reader->Reread()) continue;
    if (target && stream.reader->CheckRecords(*target))
      result = 0;
    else
      InformSubTitleRun(u"%s", MString(std::u16string(52, u'-')));
    stream.count = stream.reader->GetRecordCount();
  }
  return result;
}

int32_t CSubTitleEncodeJob::TotalCount() const {
  int32_t total = 0;
  for (const Stream& stream : mStreams) total += stream.count;
  return total;
}

// Stores one list in batches, each a single call on the engine thread, with progress reported in
// between. With 250 records the batches are 0 to 99, 100 to 199 and 200 to 249; StoreBatch commits
// after the first two, and the commit at the end covers the last 50.
int32_t CSubTitleEncodeJob::StoreStream(int n) {
  InformSubTitleRun(u"Storing Stream ID %d sub-pictures.", n);
  Stream& stream = At(n);
  // Replacing the list drops the references of an earlier one, so this too is done on the engine
  // thread.
  dmRunOnEngineThread([&] { stream.plays = std::make_unique<CPlayList>(); });
  // StoreBatch uses settings and folder without a check and relies on this one. A missing
  // sub-picture stream is allowed: the assets are then filed without plays.
  if (!stream.entry.settings || !stream.entry.folder || !stream.reader) return -1;
  MSubPicList* records = stream.reader->GetRecordList();
  const int32_t count = records ? records->GetSize() : 0;
  const int32_t total = TotalCount();
  const MString name = LastComponent(stream.entry.path);
  int32_t done = 0;
  while (done < count) {
    // A batch ends where the stream's next commit falls.
    const int32_t last = std::min(count, (done / kSubTitlesPerCommit + 1) * kSubTitlesPerCommit);
    const int32_t made = StoreBatch(n, done, last);
    done += made;
    // Counts over all streams, as the total does, while the status text counts within this one.
    // After a first list of 100, a second of 50 ends at 150 of 150 with the text saying 50/50.
    mStored += made;
    if (made > 0) {
      MString status;
      status.Format(u"File = \"%s\" (stream ID = %d, progress = %d/%d)", name, n, done, count);
      CThreadStatus::Status(mStored, total, status.c_str());
    }
    // StoreBatch stops short only when the canceled flag is set, so a short batch means a cancel.
    // Sub-pictures made so far are not taken back, and the commit at the end is skipped.
    if (done < last) {
      ReleasePlayLists();
      InformSubTitleRun(u"Canceled");
      return -5;
    }
  }
  CZuzDatabaseBase* database = nullptr;
  dmRunOnEngineThread([&] {
    database = stream.entry.folder->GetDatabase();
    Commit(database);
  });
  return 0;
}

int32_t CSubTitleEncodeJob::StoreBatch(int n, int32_t first, int32_t last) {
  Stream& stream = At(n);
  MSubPicList* records = stream.reader->GetRecordList();
  int32_t made = 0;
  dmRunOnEngineThread([&] {
    OSubTitle* settings = stream.entry.settings.Get();
    ODataGroup* folder = stream.entry.folder.Get();
    OSubPicStream* target = stream.entry.stream.Get();
    CZuzDatabaseBase* database = folder->GetDatabase();
    ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database);
    const resolution_t resolution = settings->GetResolution();
    for (int32_t i = first; i < last; ++i) {
      // Leaves only the block on the engine thread; the count in made tells StoreStream how far it
      // got.
      if (mCanceled && mCanceled->load()) return;
      OSubPic* subPic = OSubPic::Create(resolution);
      if (defaults) defaults->ApplyDefaults(subPic);
      // Set again after the defaults, so that the subtitle settings' resolution wins over whatever
      // the defaults applied.
      subPic->SetResolution(resolution);
      // The record fills the sub-picture before it is filed in the folder or played.
      const CTimecode start = MakeSubPic(*records->GetAt(i), *subPic);
      folder->AddData(subPic);
      if (target)
        if (OPlayReference* play = target->InsertPlay(subPic, start, true, true))
          stream.plays->emplace_back(play);
      // Counts the asset, whether or not a play was made for it.
      ++made;
      // Counts records of the stream, not of the batch: index 99 completes the first hundred.
      // Because batches end on the same multiples, this falls on a batch's last record.
      if ((i + 1) % kSubTitlesPerCommit == 0) Commit(database);
    }
  });
  return made;
}

CTimecode CSubTitleEncodeJob::MakeSubPic(MSubPic& record, OSubPic& subPic) {
  CTimecode start = record.GetStartTime();
  // The frame type is set before the drop-frame conversion below, which works on this timecode.
  // Only the local copy is converted; the record is used as it is for the sub-picture.
  start.SetFrameType(static_cast<frame_type_t>(record.GetFrameType()));
  if (record.GetDropType() == kDropFrame) start.Drop2Nondrop(record.GetBackgroundStart());
  record.ApplyTo(subPic);
  return start;
}

void CSubTitleEncodeJob::Commit(CZuzDatabaseBase* database) { ooObj::CommitDatabase(database); }

void CSubTitleEncodeJob::ReleasePlayLists() {
  // Dropping a list may release the last reference to a play, which belongs on the engine thread.
  dmRunOnEngineThread([this] {
    for (Stream& stream : mStreams) stream.plays.reset();
  });
}

// ---- the task --------------------------------------------------------------------------------------------

CEncodeSubTitleThread::CEncodeSubTitleThread(ISubTitleImportOwner* owner, bool flag)
    : CQuillmarkThread(true), mOwner(owner), mFlag(flag) {
  mWorker = true;
  mThreadType = kEncodeSubTitleThreadType;
  mVisible = true;
  mHasProgress = true;
  SetDescription(u"Importing Subtitle.");
}

CEncodeSubTitleThread::~CEncodeSubTitleThread() {
  // The job goes first and releases its own references on the engine thread. The table is then
  // emptied there too, so the member destructors that follow on this thread find no references
  // left.
  mJob.reset();
  dmRunOnEngineThread([this] { mTable.fill(SSubTitleStreamEntry()); });
}

// Turns the 1-based stream number into a table slot. Null for a number out of range makes the
// setters below ignore it.
SSubTitleStreamEntry* CEncodeSubTitleThread::Entry(int n) {
  return n >= 1 && n <= kSubTitleStreamCount ? &mTable[static_cast<size_t>(n - 1)] : nullptr;
}

void CEncodeSubTitleThread::SetSubtitleFile(int n, const MString& path) {
  if (SSubTitleStreamEntry* entry = Entry(n)) {
    entry->path = path;
    // Only a path raises the highest number. With a path for stream 3 and settings for stream 5,
    // RunSelf hands streams 1 to 3 to the job.
    mHighest = std::max(mHighest, n);
  }
}

void CEncodeSubTitleThread::SetSubTitleSettings(int n, OSubTitle* settings) {
  if (SSubTitleStreamEntry* entry = Entry(n)) entry->settings.Set(settings);
}

void CEncodeSubTitleThread::SetDataFolder(int n, ODataGroup* folder) {
  if (SSubTitleStreamEntry* entry = Entry(n)) entry->folder.Set(folder);
}

void CEncodeSubTitleThread::SetSubPicStream(int n, OSubPicStream* stream) {
  if (SSubTitleStreamEntry* entry = Entry(n)) entry->stream.Set(stream);
}

std::unique_ptr<CSubTitleEncodeJob> CEncodeSubTitleThread::NewJob() {
  // The job reads the task's own flag through this pointer, so a cancel reaches a running job at
  // its next record, and the job must not outlive the task.
  return std::make_unique<CSubTitleEncodeJob>(&mCanceled);
}

void CEncodeSubTitleThread::RunSelf() {
  mJob.reset();
  mJob = NewJob();
  // The references are counted: copied on the engine thread.
  dmRunOnEngineThread([this] {
    for (int n = 1; n <= mHighest; ++n) mJob->SetStream(n, mTable[static_cast<size_t>(n - 1)]);
  });
  // Must precede Run, which passes the start time to the readers while checking.
  mJob->SetStartTime(mStartTime);
  mJob->Run();
  // The result of Run is not looked at: the owner hears of the end after a failure or a cancel
  // too. The queued call captures the owner and not the task, so it does not depend on the task
  // still existing; the owner has to exist until the call has run.
  if (ISubTitleImportOwner* owner = mOwner) CThreadDispatcher::PostCall([owner] { owner->EndImport(); });
}

bool CEncodeSubTitleThread::KillSelf() { return true; }

void CEncodeSubTitleThread::ReleasePlayLists() {
  if (mJob) mJob->ReleasePlayLists();
}
