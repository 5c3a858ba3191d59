// The scenario controller's scene playback: the sector range of the scenes
// in the track's VOB, a preparation that multiplexes them for the preview,
// or a warning VOB. See ScenarioNavController.h.
#include "ScenarioNavController.h"

#include "CMuxThread.h"
#include "OData.h"
#include "OScene.h"
#include "OTrack.h"
#include "OVideoStream.h"

#include "OPlayReference.h"

#include "File.h"
#include "MessageAction.h"
#include "SimThread.h"
#include "VobCellTable.h"

#include <sys/stat.h>

namespace {

constexpr int32_t kSectorBytes = 2048;
// Bits 10 and 11 of the video player configuration give the display's
// aspect ratio (both set: 16:9).
constexpr int32_t kSprmWideDisplay = 0x0C00;

// Whether a play of the stream shows place-holder data.
bool UsesPlaceHolder(ODataStream* stream) {
  for (OPlayReference* play = stream ? stream->GetFirstPlay() : nullptr; play;
       play = stream->GetPlayAfterPlay(play)) {
    auto* data = dynamic_cast<ODataFile*>(play->GetData());
    if (data && data->IsPlaceHolder()) return true;
  }
  return false;
}

// The main video, every angle stream and every audio stream of the track
// show place-holder data: nothing of the track could be previewed.
bool PlaysOnlyPlaceHolders(OTrack* track) {
  if (!UsesPlaceHolder(track->GetMainStream())) return false;
  for (int32_t n = 1; n <= track->GetAngleCount(); ++n)
    if (!UsesPlaceHolder(track->GetAngle(n))) return false;
  for (int16_t n = 1; n <= track->GetAudioStreamCount(); ++n)
    if (!UsesPlaceHolder(track->GetAudioStream(n))) return false;
  return true;
}

// Reads the cell lines of the information file; false when it cannot be
// read.
bool ReadCellTable(const MString& path, CVobCellTable& table) {
  struct stat status {};
  if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  MFileUniv file;
  if (file.FOpen(path, MFile::kReadText) != 0) return false;
  char16_t piece[512];
  bool lineStart = true;
  while (file.FGetts(piece, 512) == 0) {
    const std::u16string_view text(piece);
    if (lineStart) table.AddLine(text);
    lineStart = !text.empty() && text.back() == u'\n';
  }
  file.FClose();
  return true;
}

}  // namespace

bool CScenarioNavController::IsTrackVobUsable(OTrack* track) {
  if (!track || !track->IsMultiplexedStored()) return false;
  if (mVobFile.FileExist()) return true;
  track->SetMultiplexed(false);
  return false;
}

bool CScenarioNavController::GetTrackVobFiles(MFileSpecWin& vobFile, MFileSpecWin& infoFile) {
  OScene* scene = mCurrentScene.Get();
  auto* track = scene ? dynamic_cast<OTrack*>(scene->GetTrack()) : nullptr;
  if (!track) return false;
  track->GetVobFileSpec(vobFile);
  track->GetVofFileSpec(infoFile);
  return true;
}

bool CScenarioNavController::PrepareSceneFromNavigation(OScene* scene, int32_t count) {
  return PrepareScene(scene, count, nullptr);
}

bool CScenarioNavController::PrepareSceneFromTime(OScene* scene, int32_t count, const CTimecode& start) {
  return PrepareScene(scene, count, &start);
}

bool CScenarioNavController::PrepareScene(OScene* scene, int32_t count, const CTimecode* start) {
  auto* track = scene ? dynamic_cast<OTrack*>(scene->GetTrack()) : nullptr;
  if (!track) return false;
  mPlaceHolder = track->HasPlaceHolder();
  if (start ? mPlaceHolder : PlaysOnlyPlaceHolders(track)) return false;
  OScene* last = track->GetScene(scene->GetSceneNumber() + count - 1);
  CSimThread* player = GetThread();
  if (!last || !player) return false;

  CDuration range;
  if (const int32_t resolution = track->GetResolution();
      resolution == kResolutionNTSC || resolution == kResolutionPAL)
    range.SetResolution(static_cast<resolution_t>(resolution));
  range.SetStartTime(start ? *start : scene->GetSceneTime());
  range.SetEndTime(last->GetEndTime());
  const int32_t angle = mSimulator.GetSystemParam(kSprmAngle) - 1;

  if (player->SupportStreamType(kStreamTypeElementary) && !player->SupportStreamType(kStreamTypeVob))
    return DescribeTrack(track, angle, range);
  if (!player->SupportStreamType(kStreamTypeVob) || !mPreviewMode) return false;

  EndTemporaryPreview();
  if (NeedsTemporaryVob(track, angle, range)) {
    if (!PrepareTemporaryVob(track)) return false;
    mTemporaryPreview = true;
  } else {
    // The whole track is multiplexed into its own files.
    track->GetVobFileSpec(mVobFile);
    track->GetVofFileSpec(mVobInfoFile);
  }
  CMuxThread* preparation = StartPreparation(track, angle);
  if (!preparation) return false;
  mStartLocation = 0;
  mEndLocation = kWholeFileEnd;
  mStartTimecode = range.GetStartTime();
  preparation->SetDuration(range);
  return preparation->Execute();
}

bool CScenarioNavController::PlaySectorsOfTrackVob(OTrack* track, CVobCellTable& table) {
  int32_t angle = 1;
  if (track->GetAngleCount() != 0) {
    angle = mSimulator.GetSystemParam(kSprmAngle);
    mAngle = static_cast<unsigned long>(angle - 1);
  }
  int32_t count = mCellPlayCount, first = 0, last = 0;
  if (!table.FindSectors(angle, mCurrentScene->GetSceneNumber(), count, first, last)) return false;
  mCellPlayCount = count;
  mStartLocation = int64_t(first) * kSectorBytes;
  mEndLocation = (int64_t(last) + 1) * kSectorBytes;
  EndTemporaryPreview();
  UseTrackMuxFiles(track);
  mBaseStartTime = track->GetStartTime();
  GetThread()->SetDummyMode(false);
  ReallyPlay();
  return true;
}

void CScenarioNavController::PlayCurrentScene() {
  OScene* scene = mCurrentScene.Get();
  auto* track = scene ? dynamic_cast<OTrack*>(scene->GetTrack()) : nullptr;
  if (!track || mCellPlayCount == 0) return;

  int32_t configuration = mSimulator.GetSystemParam(kSprmVideoConfiguration);
  if (const int32_t aspect = track->GetAspectRatio(); aspect == 1 || aspect == 2)
    configuration |= kSprmWideDisplay;
  mSimulator.SetSystemParam(kSprmVideoConfiguration, configuration, true);

  CSimThread* player = GetThread();
  if (player) {
    player->SetCellStillTime(mSimulator.GetCellStillTime());
    player->SetPreviewMode(mPreviewMode);
  }
  track->GetVobFileSpec(mVobFile);
  track->GetVofFileSpec(mVobInfoFile);

  if (IsTrackVobUsable(track) && player && player->SupportStreamType(kStreamTypeVob)) {
    CVobCellTable table;
    if (!ReadCellTable(mVobInfoFile.GetFilePath(), table)) {
      MString text;
      text.Format(u"Cannot Read Info File : %s", mVobInfoFile.GetFilePath());
      CMessageAction::Error(nullptr, text.c_str(), kMessageTargetDefault);
      return;
    }
    if (PlaySectorsOfTrackVob(track, table)) return;
    // An information file without a cell line: the VOB cannot be played
    // by cells, so the scene is prepared as if it were missing.
    track->SetMultiplexed(false);
  }

  if (PrepareSceneFromNavigation(scene, mCellPlayCount)) {
    // A temporary preview keeps its own information file, and no out list
    // of the track's is handed to a player that may delete what it plays.
    if (!mTemporaryPreview) UseTrackMuxFiles(track);
    mBaseStartTime = track->GetStartTime();
    if (CSimThread* thread = GetThread()) thread->SetDummyMode(false);
    DelayedPlay();
    return;
  }
  if (CSimThread* thread = GetThread()) thread->SetDummyMode(true);
  PlayWarningVob();
}
