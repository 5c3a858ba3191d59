// The base player controller: the preparation thread, the temporary
// preview files, the warning VOBs and the stop. See QuillmarkNavController.h.
#include "QuillmarkNavController.h"

#include "CMuxListGenerator.h"
#include "CMuxThread.h"
#include "PaletteColors.h"
#include "OAudio.h"
#include "OImage.h"
#include "OLayoutInfo.h"
#include "OScene.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "dmListReads.h"

#include "OColorPalette.h"
#include "ODataStream.h"
#include "OPlayReference.h"
#include "ORGBColor.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

#include "Clock.h"
#include "Color.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "MessageIds.h"
#include "QuillmarkProfile.h"
#include "SimThread.h"
#include "ZuzRefCount.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The process's private folder of temporary previews: made with mkdtemp
// (mode 0700) in $TMPDIR or /tmp on first use; at the process's end the
// files in it and the folder go (nothing else: the folder is its own).
class CPrivatePreviewFolder {
 public:
  CPrivatePreviewFolder() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR counts only as an absolute path; a relative one would make the folder depend on the
    // working directory.
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/quillmark-preview-XXXXXX";
    // mkdtemp writes the chosen name over the X letters, so it needs a writable copy that ends in
    // a zero byte. On failure mPath stays empty, which GetPrivatePreviewFolder reports as an empty
    // string.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) mPath = name.data();
  }
  ~CPrivatePreviewFolder() {
    if (mPath.empty()) return;
    // O_NOFOLLOW refuses a link standing in the folder's place, and the deletions below go through
    // this descriptor instead of looking up the path again.
    const int folder = ::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (folder >= 0) {
      // The directory stream takes over the descriptor it is given and closedir closes it; the
      // duplicate keeps the first one open for unlinkat.
      if (DIR* entries = ::fdopendir(::dup(folder))) {
        // The names are gathered before anything is removed, so that the deletions do not disturb
        // the reading of the directory.
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(entries)) {
          const std::string name = entry->d_name;
          if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(entries);
        // A file or link goes; a folder someone made inside stays (and so
        // does this one then).
        for (const std::string& name : names) ::unlinkat(folder, name.c_str(), 0);
      }
      ::close(folder);
    }
    ::rmdir(mPath.c_str());
  }
  // A copy would have a second destructor empty and remove the same folder.
  CPrivatePreviewFolder(const CPrivatePreviewFolder&) = delete;
  CPrivatePreviewFolder& operator=(const CPrivatePreviewFolder&) = delete;

  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

}  // namespace

MString CQuillmarkNavController::GetPrivatePreviewFolder() {
  // Made on the first call and destroyed at the normal end of the process. If making it failed,
  // later calls give the empty string too, without another attempt.
  static CPrivatePreviewFolder folder;
  return folder.Path().empty() ? MString() : MString::FromUtf8(folder.Path() + "/");
}

CQuillmarkNavController::CQuillmarkNavController() = default;

CQuillmarkNavController::~CQuillmarkNavController() {
  // The player thread's reports may still come on its own thread.
  LeaveAllBroadcasters();
  DropPreparation();
}

// The exchange takes and clears the pointer in one atomic step, so two callers cannot both drop
// the same thread, and a late status message from it no longer matches in ListenToMessage.
void CQuillmarkNavController::DropPreparation() {
  CMuxThread* thread = mPreparationThread.exchange(nullptr);
  if (!thread) return;
  thread->Kill();
  thread->RemoveListener(this);
}

ooObj* CQuillmarkNavController::GetPlayObject() const { return mPlayObject.Get(); }

void CQuillmarkNavController::SetPlayObject(ooObj* object) {
  if (object != mPlayObject.Get()) mPlayObject = object;
}

void CQuillmarkNavController::SetStartTimecode(const CTimecode& time) { mStartTimecode = ConvertTime(time); }

// Reached through the thread's status message. Clearing the pointer makes ShouldPlayNow answer yes
// from then on, however little was written.
void CQuillmarkNavController::PreparationFinished() {
  if (mTemporaryPreview && IsPlaying()) mDiscardOnStop = true;
  mPreparationThread.store(nullptr);
}

// With this base answer PlayWarningVob takes the NTSC file.
int32_t CQuillmarkNavController::GetResolution() { return kResolutionNone; }

// The thread is killed but its pointer stays until its status message or DropPreparation clears
// it. The discard mark is set before the base stop, while IsPlaying can still tell that a preview
// was running.
bool CQuillmarkNavController::Stop() {
  if (CMuxThread* thread = mPreparationThread.load()) thread->Kill();
  if (mTemporaryPreview && IsPlaying()) mDiscardOnStop = true;
  return CNavController::Stop();
}

// Without a thread there is nothing to wait for. With one, its position must have passed the
// threshold; a position equal to it still waits.
bool CQuillmarkNavController::ShouldPlayNow() {
  CMuxThread* thread = mPreparationThread.load();
  return !thread || thread->GetPos() > kPreparedBytesToPlay;
}

bool CQuillmarkNavController::ListenToMessage(int32_t message, void* parameter) {
  CMuxThread* thread = mPreparationThread.load();
  // The sender is compared as a CQuillmarkThread pointer, since the address of a base part may
  // differ from that of the whole object. A status from a thread already replaced does not match
  // and goes to the base.
  if (message == kMessageTaskStatus && thread && parameter == static_cast<CQuillmarkThread*>(thread)) {
    PreparationFinished();
    return true;
  }
  if ((message == kMessageSimButtonActivated || message == kMessageSimVideoEnded) &&
      PostPlayerReport(message))
    return true;
  return CNavController::ListenToMessage(message, parameter);
}

bool CQuillmarkNavController::PostPlayerReport(int32_t message) {
  IZuzEngineDispatch* dispatch = ZuzGetEngineDispatch();
  // False means the caller handles the report at once. On the engine thread that happens only when
  // none is waiting: if one report is queued, a second is posted behind it, the count going from 1
  // to 2, so that their order holds.
  if (!dispatch || (ZuzIsEngineThread() && mPostedReports->load() == 0)) return false;
  // Counted before posting, because the task may run on the engine thread before Post returns.
  mPostedReports->fetch_add(1);
  // The report's parameter (the player thread) is not carried: the
  // engine's handling of both reports does not read it.
  dispatch->Post([this, posted = std::weak_ptr(mPostedReports), message] {
    // The weak pointer tells whether the controller still exists; if it is gone, the task ends
    // without touching it.
    const std::shared_ptr<std::atomic<int32_t>> alive = posted.lock();
    if (!alive) return;
    // Counted down before the handling, so that a report raised from within it does not wait for
    // this one. The base is called directly, since the controller's own ListenToMessage could post
    // the report again.
    alive->fetch_sub(1);
    CNavController::ListenToMessage(message, nullptr);
  });
  return true;
}

CMuxThread* CQuillmarkNavController::NewMuxThread(ooObj* object, int32_t angle) {
  return new CMuxThread(object, angle);
}

// The previous thread is dropped first, so at most one is held. Both file paths are copied from
// the members, which must be set before this call, as PrepareTemporaryVob does.
CMuxThread* CQuillmarkNavController::StartPreparation(ooObj* object, int32_t angle) {
  DropPreparation();
  CMuxThread* thread = NewMuxThread(object, angle);
  if (!thread) return nullptr;
  thread->SetVobFileSpec(mVobFile.GetFilePath().c_str());
  thread->SetVofFileSpec(mVobInfoFile.GetFilePath().c_str());
  thread->AddListener(this);
  mPreparationThread.store(thread);
  return thread;
}

CTimecode CQuillmarkNavController::GetCurrentTimecode() {
  // Starts at zero in the start time's frame type and adds the frames played: 1990 ms at 25 frames
  // a second is 49.75, cut to 49. Without a player thread the result is the start time itself.
  CTimecode played(0, 0, 0, 0, mStartTimecode.GetFrameType());
  if (CSimThread* thread = GetThread())
    played = played + static_cast<int32_t>(thread->GetPassedTime() * mStartTimecode.GetFrameRate() * 0.001);
  return mStartTimecode + played;
}

bool CQuillmarkNavController::PrepareTemporaryVob(ooObj* object) {
  if (!object) return false;
  CZuzDatabaseBase* database = object->GetDatabase();
  OLayoutInfo* layout = database ? OLayoutInfo::GetLayoutInfo(database) : nullptr;
  // The layout's multiplexer directory comes first and the private folder is the fallback; with
  // neither, the method fails before any file member has changed.
  MString folder = layout ? layout->GetMultiplexerDirectory() : MString();
  if (folder.IsEmpty()) folder = GetPrivatePreviewFolder();
  if (folder.IsEmpty()) return false;
  MString base;
  // The object's name and the clock's milliseconds keep one preview's files apart from the next;
  // the VOB and its info file share this base.
  base.Format(u"___%s__%d_", dmNameOrEmpty(object), CClock::Get().NowMilliseconds());
  mVobFile.SetFilePath(MakePathFromText(folder.c_str(), base.c_str(), u".vob"));
  mVobInfoFile.SetFilePath(MakePathFromText(folder.c_str(), base.c_str(), u".vof"));
  // Clears an out-list that UseTrackMuxFiles may have left from an earlier play.
  mVobOutlistFile.SetFilePath(MString());
  return true;
}

bool CQuillmarkNavController::UseTrackMuxFiles(OTrack* track) {
  if (!track) return false;
  MString outList;
  track->GetOltFileName(outList);
  mVobOutlistFile.SetFilePath(outList);
  track->GetVofFileSpec(mVobInfoFile);
  return true;
}

// The track's own files serve only for angle 0, the full range and a track without angles. On a
// track from 0 to 60 seconds, a range of 10 to 20 needs a temporary VOB, and so does the full
// range once there is an angle. The track must not be null.
bool CQuillmarkNavController::NeedsTemporaryVob(OTrack* track, int32_t angle, const CDuration& range) {
  return !(angle == 0 && range.GetStartTime() == track->GetStartTime() &&
           range.GetEndTime() == track->GetEndTime() && track->GetAngleCount() == 0);
}

bool CQuillmarkNavController::DescribeTrack(OTrack* track, int32_t angle, const CDuration& range) {
  CMuxListGenerator generator;
  generator.SetObject(track, angle);
  generator.SetDuration(range);
  return generator.MakeTrackStruct(mTrack);
}

// Without a main video the ratio passed is -1, which falls to the default and allows all four
// shapes.
int32_t CQuillmarkNavController::CapableDisplayModeOf(OTrack* track) {
  auto* video = track ? dynamic_cast<OMpegVideo*>(track->GetMainData()) : nullptr;
  return CapableDisplayModeOfAspect(video ? video->GetAspectRatio() : -1);
}

int32_t CQuillmarkNavController::CapableDisplayModeOfAspect(int32_t aspectRatio) {
  switch (aspectRatio) {
    case 0:
      return kTvShapeNormal;
    case 1:
      return kTvShapeLetterbox | kTvShapeWide;
    case 2:
      return kTvShapePanScan | kTvShapeWide;
    default:
      return kTvShapeLetterbox | kTvShapePanScan | kTvShapeWide | kTvShapeNormal;
  }
}

ODataStream* CQuillmarkNavController::PrepareTrackVideo(OTrack* track) {
  CSimThread* player = GetThread();
  if (!track || !player) return nullptr;
  // An angle the track does not have falls back to the main stream, and mAngle is set to 0 to
  // match. PrepareTrackAudioType reads mAngle, so it must run after this.
  ODataStream* video = mAngle == 0 ? nullptr : track->GetAngle(static_cast<int32_t>(mAngle));
  if (!video) {
    mAngle = 0;
    video = track->GetMainStream();
  }
  if (!video) return nullptr;
  player->SetAngle(mAngle);
  // The first play speaks for the whole stream. A stream without plays is still returned, but the
  // player's resolution, encoding and size stay as they were.
  OPlayReference* first = video->GetFirstPlay();
  ooObj* data = first ? first->GetData() : nullptr;
  if (ODataFace* face = ooFaceOf<ODataFace>(data, kODataFileClassId))
    player->SetResolution(static_cast<resolution_t>(face->GetResolution()));
  if (auto* image = dynamic_cast<OMpegVideo*>(data)) {
    player->SetEncodeType(static_cast<video_encode_t>(image->GetEncodeType()));
    player->SetSizeType(static_cast<video_size_t>(image->GetSize()));
  }
  return video;
}

// Angle 0 uses the track's audio streams, another angle those of its first alternative play. The
// player's audio id must already be set, as it chooses the stream.
void CQuillmarkNavController::PrepareTrackAudioType(OTrack* track, ODataStream* video) {
  CSimThread* player = GetThread();
  if (!track || !player) return;
  const auto number = static_cast<int16_t>(player->GetAudioId());
  if (mAngle == 0) {
    TellAudioType(track->GetAudioStream(number));
    return;
  }
  auto* play = dynamic_cast<OAlternativeVideoPlay*>(video ? video->GetFirstPlay() : nullptr);
  TellAudioType(play ? play->GetAudioStream(number) : nullptr);
}

void CQuillmarkNavController::TellAudioType(ooObj* audioStream) {
  auto* stream = dynamic_cast<OAudioStream*>(audioStream);
  auto* audio = stream ? dynamic_cast<OAudio*>(stream->GetFirstAudioData()) : nullptr;
  CSimThread* player = GetThread();
  if (audio && player) player->SetAudioType(static_cast<audio_encode_t>(audio->GetAudioType()));
}

void CQuillmarkNavController::SendColorPalette(OScene* scene) {
  CSimThread* player = GetThread();
  if (!scene || !player) return;
  OColorPalette* palette = scene->GetStoredColorPalette();
  if (!palette) palette = OColorPalette::GetDefaultPalette(scene->GetDatabase());
  SendPaletteColors(palette);
}

void CQuillmarkNavController::SendPaletteColors(OColorPalette* palette) {
  CSimThread* player = GetThread();
  if (!palette || !player) return;
  player->ChangeColorPalette(PaletteColors(palette));
}

// PlayWarningVob calls this first, because the file it plays belongs to the program and must not
// be treated as a temporary preview at the stop.
void CQuillmarkNavController::EndTemporaryPreview() {
  mTemporaryPreview = false;
  mDiscardOnStop = false;
}

void CQuillmarkNavController::PlayWarningVob() {
  EndTemporaryPreview();
  // PAL for 1, NTSC for anything else (2, none, among them).
  const resolution_t resolution = GetResolution() == kResolutionPAL ? kResolutionPAL : kResolutionNTSC;
  const MString path = mPlaceHolder ? CQuillmarkDirectories::GetPlaceHolderWarningVobFile(resolution)
                                    : CQuillmarkDirectories::GetMissingVobWarningVobFile(resolution);
  struct stat status {};
  // A missing path or one that is no regular file, such as a folder, ends in the error before
  // mVobFile and the locations are changed.
  if (::stat(path.ToUtf8().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    MString text;
    text.Format(u"Cannot Open Warning VOB File : %s", path.c_str());
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetSimulation);
    return;
  }
  mVobFile.SetFilePath(path);
  // The whole file is played, from byte 0 to its size; path and both locations must stand before
  // DelayedPlay.
  mStartLocation = 0;
  mEndLocation = static_cast<int64_t>(status.st_size);
  DelayedPlay();
}
