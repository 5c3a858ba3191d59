// The track player controller. See TrackNavController.h.
#include "TrackNavController.h"

#include "CMuxThread.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoStream.h"
#include "StreamSelection.h"

#include "ODataStream.h"
#include "OPlayReference.h"

#include "MessageAction.h"
#include "SimThread.h"

#include <sys/stat.h>

CTrackNavController::CTrackNavController() = default;

CTrackNavController::~CTrackNavController() = default;

void CTrackNavController::SetPlayObject(ooObj* object) {
  auto* track = dynamic_cast<OTrack*>(object);
  // Any other object leaves the previous track and start timecode as they were.
  if (!track) return;
  CQuillmarkNavController::SetPlayObject(track);
  mStartTimecode = track->GetStartTime();
}

OTrack* CTrackNavController::GetCurrentTrack() { return dynamic_cast<OTrack*>(GetPlayObject()); }

CTimecode CTrackNavController::ConvertTime(const CTimecode& time) {
  OTrack* track = GetCurrentTrack();
  if (!track) return time;
  // Tested before the general conversion, so a still track gives zero whatever time comes in.
  if (track->IsInstanceOf(kOStillTrackClassId)) return CTimecode(0, 0, 0, 0, mStartTimecode.GetFrameType());
  return track->ConvertTime(time);
}

int32_t CTrackNavController::GetResolution() {
  OTrack* track = GetCurrentTrack();
  return track ? track->GetResolution() : kResolutionNone;
}

int32_t CTrackNavController::GetCapableDisplayMode() { return CapableDisplayModeOf(GetCurrentTrack()); }

void CTrackNavController::SetDisplayMode(decoder_tv_shape_t mode) {
  if (mode == mDisplayMode) return;
  // Stored before SetSubPicId, which reads mDisplayMode to choose the stream. Passing the player's
  // current stream keeps it when it still suits the new shape.
  mDisplayMode = mode;
  CSimThread* player = GetThread();
  if (!player) return;
  SetSubPicId(player->GetSubPicId());
  player->SetDisplayMode(mode);
}

bool CTrackNavController::IsStillShowPlay() {
  OTrack* track = GetCurrentTrack();
  OScene* first = track ? track->GetFirstScene() : nullptr;
  return first && first->IsOnStillShowTrack() && !first->IsOnStillMenuTrack();
}

uint32_t CTrackNavController::GetAngleCount() {
  OTrack* track = GetCurrentTrack();
  return track ? static_cast<uint32_t>(track->GetAngleCount() + 1) : 1;
}

void CTrackNavController::PrepareSettings() {
  // The base settings go first, so that the track's own values set below replace them.
  CQuillmarkNavController::PrepareSettings();
  OTrack* track = GetCurrentTrack();
  ODataStream* video = PrepareTrackVideo(track);
  if (!video) return;
  CSimThread* player = GetThread();
  OScene* first = track->GetFirstScene();
  if (first && first->HasAngleScenes()) {
    // Angle type 0 becomes VOB stream type 2 and type 1 becomes 3. Any other type leaves the
    // player's stream type alone.
    if (const int32_t type = first->GetAngleType(); type == 0 || type == 1)
      player->SetVOBStreamType(static_cast<vob_type_t>(type + 2));
  }
  PrepareTrackAudioType(track, video);
}

void CTrackNavController::PrepareColorPalette() {
  OTrack* track = GetCurrentTrack();
  OScene* first = track ? track->GetFirstScene() : nullptr;
  SendColorPalette(first);
}

bool CTrackNavController::IsTrackVobReady(OTrack* track) {
  // A track not marked multiplexed is refused here, before its file is looked for.
  if (!track || !track->IsMultiplexedStored()) return false;
  // The track's own VOB, whatever the controller played last.
  MFileSpecWin vob;
  track->GetVobFileSpec(vob);
  if (!vob.FileExist()) {
    // The check changes the track: after the mark is cleared, later calls stop at the first test
    // until the track is marked again.
    track->SetMultiplexed(false);
    return false;
  }
  // The stored VOB is played from its beginning, so a start timecode in the middle of the track
  // does not qualify; a still show skips that comparison.
  return IsStillShowPlay() || track->GetStartTime() == mStartTimecode;
}

CDuration CTrackNavController::GetPreviewRange(OTrack* track) {
  CDuration range;
  // Only NTSC and PAL are passed on; for any other value the range keeps the resolution it was
  // constructed with.
  if (const int32_t resolution = track->GetResolution();
      resolution == kResolutionNTSC || resolution == kResolutionPAL)
    range.SetResolution(static_cast<resolution_t>(resolution));
  range.SetStartTime(mStartTimecode);
  CTimecode end = track->GetEndTime();
  // The track's end stays in place when the angle does not exist or has no play at the start
  // timecode.
  if (mAngle != 0) {
    ODataStream* angle = track->GetAngle(static_cast<int32_t>(mAngle));
    if (OPlayReference* play = angle ? angle->GetPlayAt(mStartTimecode) : nullptr)
      end = play->GetEndTimeInTrack();
  }
  range.SetEndTime(end);
  return range;
}

bool CTrackNavController::MultiplexTrackForPreview(OTrack* track) {
  CSimThread* player = GetThread();
  if (!track || !player || track->HasPlaceHolder()) return false;
  const CDuration range = GetPreviewRange(track);
  const auto angle = static_cast<int32_t>(mAngle);
  // Only a player that reads elementary streams and no VOB data gets the description; one that
  // reads both goes on to multiplexing.
  if (player->SupportStreamType(kStreamTypeElementary) && !player->SupportStreamType(kStreamTypeVob))
    return DescribeTrack(track, angle, range);
  if (!player->SupportStreamType(kStreamTypeVob)) return false;

  CMessageAction::Inform(nullptr, kNotMultiplexedText, kMessageTargetSimulation);
  // Ends any earlier temporary preview before deciding where this one is written; the flag is then
  // set again only if PrepareTemporaryVob succeeds.
  EndTemporaryPreview();
  if (NeedsTemporaryVob(track, angle, range)) {
    if (!PrepareTemporaryVob(track)) return false;
    mTemporaryPreview = true;
  }
  CMuxThread* preparation = StartPreparation(track, angle);
  if (!preparation) return false;
  // The range has to be set before Execute, which starts the work on it.
  preparation->SetDuration(range);
  return preparation->Execute();
}

// Tries the stored VOB first and a preview made for the occasion second. Both set the locations
// and the preview mode before playback is started.
bool CTrackNavController::Play() {
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  if (!track || !player) return false;
  player->SetDummyMode(false);
  track->GetVobFileSpec(mVobFile);
  track->GetVofFileSpec(mVobInfoFile);

  if (IsTrackVobReady(track) && player->SupportStreamType(kStreamTypeVob)) {
    struct stat status {};
    // The file's size in bytes becomes the end location, so the whole VOB plays. If the size
    // cannot be read, Play fails without trying to multiplex.
    if (::stat(mVobFile.GetFilePath().ToUtf8().c_str(), &status) != 0) return false;
    mStartLocation = 0;
    mEndLocation = static_cast<int64_t>(status.st_size);
    EndTemporaryPreview();
    UseTrackMuxFiles(track);
    player->SetPreviewMode(false);
    ReallyPlay();
    return true;
  }
  if (MultiplexTrackForPreview(track)) {
    player->SetPreviewMode(true);
    mStartLocation = 0;
    // The preparation has only just been set up, so no size is measured here; the constant stands
    // for the end of the file, and DelayedPlay replaces the immediate ReallyPlay.
    mEndLocation = kWholeFileEnd;
    DelayedPlay();
    return true;
  }
  return false;
}

bool CTrackNavController::ProcessNext() {
  // Returning true here keeps the base controller from moving on; it gets its turn only when the
  // main angle is already set.
  if (mAngle != 0) {
    SetAngleId(0);
    return true;
  }
  return CQuillmarkNavController::ProcessNext();
}

void CTrackNavController::NextAngle() {
  OTrack* track = GetCurrentTrack();
  OScene* scene = track ? track->GetSceneAt(GetCurrentTimecode()) : nullptr;
  // The scene at the current time sets the limit: in angle 2 of a scene with two angle scenes, the
  // next is 0. Between scenes the angle stays as it is.
  if (scene) SetAngleId(static_cast<unsigned long>(NextAngleIndex(scene, static_cast<int32_t>(mAngle))));
}

void CTrackNavController::SwitchAngle() {
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  if (!track || !player) return;
  if (IsTrackVobReady(track) && player->SupportStreamType(kStreamTypeVob)) {
    // The change is announced only when the player accepted the angle.
    if (player->SetAngle(mAngle)) player->ChangeSetting(kSettingAngle);
    return;
  }
  // The current time is taken before Stop and becomes the new start, which Play reads. Unless it
  // equals the track's start or a still show plays, IsTrackVobReady then fails and Play
  // multiplexes from this point in the new angle.
  mStartTimecode = ConvertTime(GetCurrentTimecode());
  player->Stop(mDiscardOnStop, false);
  // When playing cannot start again, a running time update is ended too, since nothing is left for
  // it to follow.
  if (!Play() && IsTimeUpdateRunning()) KillTimeUpdateTimer();
}

void CTrackNavController::NextAudioSelf() {
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  if (!player) return;
  const int32_t next = NextAudioStream(track, static_cast<int32_t>(player->GetAudioId()));
  if (!player->SetAudio(static_cast<unsigned long>(next))) return;
  // The id is read back from the player after SetAudio, so the type told is that of the stream now
  // set.
  if (track) TellAudioType(track->GetAudioStream(static_cast<int16_t>(player->GetAudioId())));
  player->ChangeSetting(kSettingAudioStream);
}

void CTrackNavController::SetAudioId(unsigned long id) {
  CSimThread* player = GetThread();
  if (!player) return;
  const int32_t stream = ClampAudioStream(GetCurrentTrack(), static_cast<int32_t>(id));
  if (player->SetAudio(static_cast<unsigned long>(stream))) player->ChangeSetting(kSettingAudioStream);
}

void CTrackNavController::NextSubPicSelf() {
  CSimThread* player = GetThread();
  if (!player) return;
  // Adding 1 makes the current stream the last one tried. With 3 streams and 2 current, the order
  // is 3, 1, 2, so 2 stays if no other suits.
  const int32_t next =
      NextSubPicStream(GetCurrentTrack(), mDisplayMode, static_cast<int32_t>(player->GetSubPicId()) + 1);
  if (player->SetSubPic(static_cast<unsigned long>(next))) player->ChangeSetting(kSettingSubPicStream);
}

void CTrackNavController::SetSubPicId(unsigned long id) {
  CSimThread* player = GetThread();
  if (!player) return;
  // No 1 is added here, unlike in NextSubPicSelf, so the requested stream itself is tried first
  // and kept when it suits.
  const int32_t stream = NextSubPicStream(GetCurrentTrack(), mDisplayMode, static_cast<int32_t>(id));
  if (player->SetSubPic(static_cast<unsigned long>(stream))) player->ChangeSetting(kSettingSubPicStream);
}
