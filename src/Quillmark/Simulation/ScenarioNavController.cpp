// The scenario player controller: its life, the keys under the user
// operations, the streams and angles in step with the simulator's system
// parameters, the forced buttons and the simulator's scene requests. See
// ScenarioNavController.h; the scene playback is in ScenePlayback.cpp.
#include "ScenarioNavController.h"

#include "OAction.h"
#include "CMuxThread.h"
#include "OCell.h"
#include "ODomain.h"
#include "OHighlightPlay.h"
#include "OPGCAbstract.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoSpace.h"
#include "StreamSelection.h"
#include "dmListReads.h"

#include "ODataStream.h"
#include "OPlayReference.h"

#include "SimThread.h"

namespace {

// A value of parameter 2 that SetSubPicId leaves alone.
constexpr int32_t kSubPicUntouchable = 62;
// Parameter 14: the display-mode bits.
constexpr int32_t kDisplayModeShift = 8;
// The mask is 0x300, bits 8 and 9; SetDisplayMode replaces these two and keeps the rest of the
// parameter.
constexpr int32_t kDisplayModeBits = 0x3 << kDisplayModeShift;
// A cell still time that never elapses.
constexpr int32_t kInfiniteStill = 255;
// Forced-activated buttons: the selected one, and the numbered ones.
constexpr int32_t kForcedSelectedButton = 63;
constexpr int32_t kLastButton = 36;

// The PGC where playing starts for the navigation object; null for one
// that names none.
OPGCAbstract* StartPGCOf(OAction* object) {
  // Each class is led to its first playable PGC by its own route. Null at a step of a route ends
  // as null here, which Play takes as nothing to start.
  if (!object) return nullptr;
  OAction* pgc = nullptr;
  if (object->IsInstanceOf(kOPGCAbstractClassId)) {
    pgc = object;
  } else if (object->IsInstanceOf(kOMenuClassId)) {
    pgc = object->GetPGC();
  } else if (object->IsInstanceOf(kOCellAbstractClassId) || object->IsInstanceOf(kOProgramClassId)) {
    pgc = object->GetPGCAbstract();
  } else if (object->IsInstanceOf(kOVideoMgrClassId)) {
    // A video manager starts in the first entry of its language list (index 0) and that language's
    // PGC number 1; without a language there is no start.
    auto* manager = dynamic_cast<OVideoSpace*>(object);
    auto* language = manager ? dmAt<ODomain>(manager->GetLanguageList(), 0) : nullptr;
    pgc = language ? language->GetPGC(1) : nullptr;
  } else if (object->IsInstanceOf(kOVTSClassId)) {
    // A title set starts with PGC 1 of its title 1, so one without that title names no start.
    auto* vts = dynamic_cast<OVTS*>(object);
    OTitle* title = vts ? vts->GetTitle(1) : nullptr;
    pgc = title ? title->GetPGC(1) : nullptr;
  } else if (object->IsInstanceOf(kODomainClassId)) {
    auto* domain = dynamic_cast<ODomain*>(object);
    pgc = domain ? domain->GetPGC(1) : nullptr;
  }
  // The cast also turns an object that is not an OPGCAbstract into null, so callers need only one
  // test.
  return dynamic_cast<OPGCAbstract*>(pgc);
}

}  // namespace

// Gives null for an operation that has no text. Prohibited hands the result straight to WriteInfo,
// so an operation newly checked there needs a case here as well.
const char16_t* CScenarioNavController::GetUserOperationText(int32_t operation) {
  switch (operation) {
    case kUopStop:
      return u"User Operation(Stop):Prohibited";
    case kUopNextProgram:
      return u"User Operation(Next PG Search):Prohibited";
    case kUopPreviousProgram:
      return u"User Operation(PRev PG Search):Prohibited";
    case kUopTitleMenu:
      return u"User Operation(Title Menu):Prohibited";
    case kUopRootMenu:
      return u"User Operation(Root Menu):Prohibited";
    case kUopButton:
      return u"User Operation(Button):Prohibited";
    case kUopAudioChange:
      return u"User Operation(Audio Change):Prohibited";
    case kUopSubPicChange:
      return u"User Operation(SubPicture Change):Prohibited";
    case kUopAngleChange:
      return u"User Operation(Angle Change):Prohibited";
    default:
      return nullptr;
  }
}

// The simulator's requests for scenes and cell play counts reach ListenToMessage only through this
// registration, so both constructors make it.
CScenarioNavController::CScenarioNavController() { mSimulator.AddListener(this); }

CScenarioNavController::CScenarioNavController(std::unique_ptr<CNavigationPlayInfoDB> position)
    : mSimulator(std::move(position)) {
  mSimulator.AddListener(this);
}

CScenarioNavController::~CScenarioNavController() {
  // The player thread's reports may still come on its own thread while the
  // members go.
  LeaveAllBroadcasters();
}

OScene* CScenarioNavController::GetCurrentScene() const { return mCurrentScene.Get(); }

bool CScenarioNavController::Prohibited(int32_t operation) {
  // Zero means the operation is allowed. Otherwise the text is written as a side effect, so
  // callers test their other conditions first when a key should be ignored silently.
  if (mSimulator.GetUserOperation(operation) == 0) return false;
  mSimulator.WriteInfo(GetUserOperationText(operation));
  return true;
}

// ---- object and settings -------------------------------------------------------------

void CScenarioNavController::SetPlayObject(ooObj* object) {
  // Null goes on to the base class; an object that is not an OAction is ignored and the earlier
  // play object stays.
  if (!object || object->IsInstanceOf(kOActionClassId)) CQuillmarkNavController::SetPlayObject(object);
}

OTrack* CScenarioNavController::GetCurrentTrack() {
  // The track is not stored but read from the current scene each time, so it changes together with
  // mCurrentScene. Null without a scene, or when the scene's track is not an OTrack.
  OScene* scene = mCurrentScene.Get();
  return scene ? dynamic_cast<OTrack*>(scene->GetTrack()) : nullptr;
}

CTimecode CScenarioNavController::ConvertTime(const CTimecode& time) {
  OTrack* track = GetCurrentTrack();
  return track ? track->ConvertTime(time) : time;
}

int32_t CScenarioNavController::GetResolution() {
  OTrack* track = GetCurrentTrack();
  return track ? track->GetResolution() : kResolutionNone;
}

uint32_t CScenarioNavController::GetAngleCount() {
  OTrack* track = GetCurrentTrack();
  // The track counts its angles without the main one, hence the added 1: a track with 2 further
  // angles gives 3, and no track gives 1.
  return track ? static_cast<uint32_t>(track->GetAngleCount() + 1) : 1;
}

bool CScenarioNavController::IsStillShowPlay() {
  OScene* scene = mCurrentScene.Get();
  return scene && scene->IsOnStillShowTrack() && !scene->IsOnStillMenuTrack();
}

CNavigationPlayerSetting* CScenarioNavController::GetPlayerSetting() {
  // The setting belongs to the simulator, a member of this controller, so the pointer must not be
  // deleted or kept longer than the controller.
  return &mSimulator.GetPlayerSetting();
}

CNavigationParams* CScenarioNavController::GetDvdParameter() { return &mSimulator.GetCmdDecoder(); }

int32_t CScenarioNavController::GetCapableDisplayMode() { return CapableDisplayModeOf(GetCurrentTrack()); }

void CScenarioNavController::SetDisplayMode(decoder_tv_shape_t mode) {
  // Letterbox gives 2, pan-scan 1 and any other shape 0. For example, a configuration of 0xD00 set
  // to letterbox becomes 0xC00 with the bits cleared, then 0xE00.
  const int32_t bits = mode == kTvShapeLetterbox ? 2 : mode == kTvShapePanScan ? 1 : 0;
  const int32_t configuration = mSimulator.GetSystemParam(kSprmVideoConfiguration);
  mSimulator.SetSystemParam(kSprmVideoConfiguration,
                            (configuration & ~kDisplayModeBits) | (bits << kDisplayModeShift), true);
  CQuillmarkNavController::SetDisplayMode(mode);
}

// ---- transport and keys --------------------------------------------------------------

bool CScenarioNavController::Play() {
  // Each path returns false, so the result does not tell a caller whether playing began.
  auto* object = dynamic_cast<OAction*>(GetPlayObject());
  if (!object) return false;
  OPGCAbstract* start = StartPGCOf(object);
  if (start) mSimulator.SetStartObject(start, 0);
  // A still show plays its current scene directly, without the simulator's Play and even when the
  // object names no start PGC.
  if (IsStillShowPlay()) {
    PlayCurrentScene();
    return false;
  }
  if (!start) return false;
  if (!IsPlaying()) {
    // This can only add the display flag. When subpictures are off at the start, EnableSubPic
    // below clears it. Both come before the simulator's Play, so navigation begins with the
    // parameter already set.
    int32_t subPic = mSimulator.GetSystemParam(kSprmSubPic);
    if (mSubPicEnabledAtStart) subPic |= kSubPicDisplayFlag;
    mSimulator.SetSystemParam(kSprmSubPic, subPic, true);
    EnableSubPic(mSubPicEnabledAtStart);
    mSimulator.Play();
  } else if (CurrentHighlightPlay()) {
    // While playing, the same key serves as Enter when a highlight is showing, subject to the
    // button prohibition, and otherwise ends a still.
    Enter();
  } else {
    mSimulator.StillOff();
  }
  return false;
}

bool CScenarioNavController::Stop() {
  // The kill comes before the prohibition test, so preparation ends even when the stop itself is
  // refused. The thread stays registered until its end message arrives.
  if (CMuxThread* thread = GetPreparationThread()) thread->Kill();
  if (Prohibited(kUopStop)) return false;
  // A temporary preview's files go with the player's stop, as with every
  // controller's stop; the track's own files never do.
  if (mTemporaryPreview && IsPlaying()) mDiscardOnStop = true;
  mSimulator.Stop();
  return true;
}

bool CScenarioNavController::Menu() {
  // The playing test comes first, so the key writes no prohibition text while nothing plays. Title
  // and the arrow keys use the same order.
  if (!IsPlaying() || Prohibited(kUopRootMenu)) return false;
  mSimulator.OnMenuButton();
  return true;
}

bool CScenarioNavController::Title() {
  if (!IsPlaying() || Prohibited(kUopTitleMenu)) return false;
  mSimulator.OnTitleButton();
  return true;
}

bool CScenarioNavController::Return() {
  // GetUserOperationText has no operation for this key or for Jump, so playing is the only
  // condition.
  if (!IsPlaying()) return false;
  mSimulator.OnGoupButton();
  return true;
}

bool CScenarioNavController::Jump() {
  if (!IsPlaying()) return false;
  mSimulator.OnJump();
  return true;
}

void CScenarioNavController::Left() {
  if (IsPlaying() && !Prohibited(kUopButton)) CQuillmarkNavController::Left();
}

void CScenarioNavController::Right() {
  if (IsPlaying() && !Prohibited(kUopButton)) CQuillmarkNavController::Right();
}

void CScenarioNavController::Up() {
  if (IsPlaying() && !Prohibited(kUopButton)) CQuillmarkNavController::Up();
}

void CScenarioNavController::Down() {
  if (IsPlaying() && !Prohibited(kUopButton)) CQuillmarkNavController::Down();
}

void CScenarioNavController::Enter() {
  if (IsPlaying() && !Prohibited(kUopButton)) CQuillmarkNavController::Enter();
}

bool CScenarioNavController::ForwardSkip() {
  // Playing is not required here, unlike for the menu keys: an allowed skip goes to the simulator
  // in either state.
  if (Prohibited(kUopNextProgram)) return false;
  mSimulator.SkipNext();
  return true;
}

bool CScenarioNavController::BackwardSkip() {
  if (Prohibited(kUopPreviousProgram)) return false;
  mSimulator.SkipPrevious();
  return true;
}

// ---- buttons and the end of a cell -----------------------------------------------------

OHighlightPlay* CScenarioNavController::CurrentHighlightPlay() {
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  OHighlightStream* stream = track ? track->GetHighlightStream() : nullptr;
  CTimecode time;
  // The highlight is looked up at the player's button time, not at the controller's current
  // timecode. When the player has no such time, there is no highlight.
  if (!stream || !player || !player->GetButtonTime(time)) return nullptr;
  return dynamic_cast<OHighlightPlay*>(stream->GetPlayAt(time));
}

void CScenarioNavController::ButtonAction() {
  // The button's commands may change these parameters inside the simulator, where the player does
  // not see it. The values are taken before the button runs and compared afterwards, and only
  // differences are passed to the player.
  const int32_t audio = mSimulator.GetSystemParam(kSprmAudio);
  const int32_t subPic = mSimulator.GetSystemParam(kSprmSubPic);
  const int32_t angle = mSimulator.GetSystemParam(kSprmAngle);
  CSimThread* player = GetThread();
  if (OHighlightPlay* highlight = CurrentHighlightPlay(); highlight && player)
    mSimulator.DoHighlightButton(highlight, player->GetSelectedButton());

  const int32_t newAudio = mSimulator.GetSystemParam(kSprmAudio);
  const int32_t newSubPic = mSimulator.GetSystemParam(kSprmSubPic);
  const int32_t newAngle = mSimulator.GetSystemParam(kSprmAngle);
  // The audio parameter counts from 0 and stream ids from 1, so parameter 1 becomes id 2.
  if (newAudio != audio) SetAudioId(static_cast<unsigned long>(newAudio + 1));
  // Stream number and display flag share one parameter and are compared separately, so switching
  // the display alone does not select a stream again.
  if ((newSubPic & kSubPicStreamBits) != (subPic & kSubPicStreamBits))
    SetSubPicId(static_cast<unsigned long>((newSubPic & kSubPicStreamBits) + 1));
  if ((newSubPic & kSubPicDisplayFlag) != (subPic & kSubPicDisplayFlag))
    EnableSubPic((newSubPic & kSubPicDisplayFlag) != 0);
  if (newAngle != angle) {
    // The angle parameter counts from 1 and mAngle from 0, so parameter 3 gives mAngle 2.
    // SwitchAngle is called directly because the parameter is already written and the user
    // prohibition in SetAngleId is not meant to be asked for a command's change.
    mAngle = static_cast<unsigned long>(newAngle - 1);
    SwitchAngle();
  }
}

bool CScenarioNavController::ActivateForcedButton() {
  // An infinite still does not end by itself, so no button is forced; ProcessNext then lets the
  // simulator finish the cell.
  if (mSimulator.GetCellStillTime() == kInfiniteStill) return false;
  OHighlightPlay* highlight = CurrentHighlightPlay();
  if (!highlight) return false;
  const int32_t forced = highlight->GetForcedActivatedButton();
  if (forced == 0) return false;
  CSimThread* player = GetThread();
  if (forced == kForcedSelectedButton) {
    if (player) mSimulator.DoHighlightButton(highlight, player->GetSelectedButton());
  } else if (forced >= 1 && forced <= kLastButton) {
    // On a still menu track a numbered button is not run, yet the result stays true, so
    // ProcessNext does not finish the cell either.
    OTrack* parent = highlight->GetTrack();
    if (!parent || !parent->IsInstanceOf(kOStillMenuTrackClassId))
      mSimulator.DoHighlightButton(highlight, forced);
  }
  return true;
}

bool CScenarioNavController::ProcessNext() {
  // A forced button takes the place of the normal end of the cell; FinishDecode runs only when
  // none was handled.
  if (!ActivateForcedButton()) mSimulator.FinishDecode();
  return true;
}

void CScenarioNavController::UpdateTime() {
  // Zero sends listeners the ordinary time update. Any other value sends none and gives the player
  // the cell's still time instead.
  if (mSimulator.IsCellStillDone() == 0) {
    BroadcastMessage(kMessageNavTimeUpdate, this);
    return;
  }
  if (CSimThread* player = GetThread()) player->SetCellStillTime(mSimulator.GetCellStillTime());
}

// ---- streams and angles ----------------------------------------------------------------

void CScenarioNavController::SetSubPicParameter(int32_t stream) {
  // Takes a stream number counted from 1 and stores it counted from 0, so stream 3 is stored as 2.
  // The display flag is carried over, so choosing a stream neither shows nor hides subpictures.
  const int32_t subPic = mSimulator.GetSystemParam(kSprmSubPic);
  mSimulator.SetSystemParam(kSprmSubPic, (subPic & kSubPicDisplayFlag) | ((stream - 1) & kSubPicStreamBits),
                            true);
}

void CScenarioNavController::PrepareSettingsFromNavigation() {
  // The parameters count differently: angle 1 becomes id 0, while audio 0 and subpicture 0 become
  // stream 1.
  SetAngleId(static_cast<unsigned long>(mSimulator.GetSystemParam(kSprmAngle) - 1));
  SetAudioId(static_cast<unsigned long>(mSimulator.GetSystemParam(kSprmAudio) + 1));
  const int32_t subPic = mSimulator.GetSystemParam(kSprmSubPic);
  SetSubPicId(static_cast<unsigned long>((subPic & kSubPicStreamBits) + 1));
  EnableSubPic((subPic & kSubPicDisplayFlag) != 0);
}

void CScenarioNavController::NextAudioSelf() {
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  if (!track || !player || Prohibited(kUopAudioChange)) return;
  // Adding 2 turns the stored number, counted from 0, into the following stream counted from 1.
  // With 3 streams, parameter 1 gives 3, and parameter 2 gives 4, which wraps to 1.
  int32_t next = mSimulator.GetSystemParam(kSprmAudio) + 2;
  if (next > track->GetAudioStreamCount()) next = 1;
  // The simulator maps the logical stream to the one to decode, both counted from 0. The player
  // gets the decoded number, while the parameter keeps the logical one.
  const int32_t decoding = mSimulator.GetAudioDecodingStream(next - 1) + 1;
  // When the player refuses the stream, the parameter is left alone, so the two do not drift
  // apart.
  if (!player->SetAudio(static_cast<unsigned long>(decoding))) return;
  // The player's own id is read after SetAudio, so the coding type belongs to the stream really
  // selected.
  TellAudioType(track->GetAudioStream(static_cast<int16_t>(player->GetAudioId())));
  mSimulator.SetSystemParam(kSprmAudio, next - 1, true);
  player->ChangeSetting(kSettingAudioStream);
}

void CScenarioNavController::SetAudioId(unsigned long id) {
  CSimThread* player = GetThread();
  if (!mCurrentScene.Get() || !player) return;
  const auto n = static_cast<int32_t>(id);
  // The same mapping as in NextAudioSelf, but without the user prohibition, since this also
  // carries out changes made by navigation commands.
  const int32_t decoding = mSimulator.GetAudioDecodingStream(n - 1) + 1;
  if (!player->SetAudio(static_cast<unsigned long>(decoding))) return;
  mSimulator.SetSystemParam(kSprmAudio, n - 1, true);
  player->ChangeSetting(kSettingAudioStream);
}

void CScenarioNavController::NextSubPicSelf() {
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  if (!track || !player || Prohibited(kUopSubPicChange)) return;
  const int32_t current = (mSimulator.GetSystemParam(kSprmSubPic) & kSubPicStreamBits) + 1;
  // The search begins one past the current stream and takes the display mode into account, so the
  // result need not be the next number.
  const int32_t next = NextSubPicStream(track, mDisplayMode, current + 1);
  const int32_t decoding = mSimulator.GetSubPicDecodingStream(next - 1) + 1;
  if (!player->SetSubPic(static_cast<unsigned long>(decoding))) return;
  SetSubPicParameter(next);
  player->ChangeSetting(kSettingSubPicStream);
}

void CScenarioNavController::SetSubPicId(unsigned long id) {
  CSimThread* player = GetThread();
  if (!mCurrentScene.Get() || !player) return;
  if (mSimulator.GetSystemParam(kSprmSubPic) == kSubPicUntouchable) return;
  const int32_t stream = NextSubPicStream(GetCurrentTrack(), mDisplayMode, static_cast<int32_t>(id));
  if (!player->SetSubPic(static_cast<unsigned long>(stream))) return;
  // NextSubPicStream may have chosen a stream other than the id, so the parameter is written from
  // what the player now holds.
  SetSubPicParameter(static_cast<int32_t>(player->GetSubPicId()));
  player->ChangeSetting(kSettingSubPicStream);
}

void CScenarioNavController::EnableSubPic(bool on) {
  const int32_t subPic = mSimulator.GetSystemParam(kSprmSubPic);
  // Only the display flag changes; the stream bits stay, so turning subpictures back on shows the
  // stream chosen before.
  mSimulator.SetSystemParam(kSprmSubPic, (subPic & ~kSubPicDisplayFlag) | (on ? kSubPicDisplayFlag : 0),
                            true);
  CQuillmarkNavController::EnableSubPic(on);
}

void CScenarioNavController::NextAngle() {
  if (OScene* scene = mCurrentScene.Get())
    SetAngleId(static_cast<unsigned long>(NextAngleIndex(scene, static_cast<int32_t>(mAngle))));
}

void CScenarioNavController::SetAngleId(unsigned long angle) {
  // The angle is stored before the checks, so it is kept even without a scene or player.
  // PrepareSettings later replaces it with the angle parameter, unless that is 0.
  if (angle != mAngle) mAngle = angle;
  if (!mCurrentScene.Get() || !GetThread() || Prohibited(kUopAngleChange)) return;
  mSimulator.SetSystemParam(kSprmAngle, static_cast<int32_t>(angle) + 1, true);
  // When nothing plays, writing the parameter is enough: PrepareSettings reads it for the next
  // playback.
  if (IsPlaying()) SwitchAngle();
}

void CScenarioNavController::SwitchAngle() {
  OScene* scene = mCurrentScene.Get();
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  if (!track || !player) return;
  // With a usable track VOB and a player that takes VOBs, the angle changes within the running
  // playback. Otherwise the scene has to be prepared again for the new angle.
  if (IsTrackVobUsable(track) && player->SupportStreamType(kStreamTypeVob)) {
    if (player->SetAngle(mAngle)) player->ChangeSetting(kSettingAngle);
    return;
  }
  // The position must be taken before the player is stopped, because it includes the time the
  // player has played.
  const CTimecode start = ConvertTime(GetCurrentTimecode());
  player->Stop(mDiscardOnStop, false);
  // The scene resumes at the saved position with the same cell play count. If it cannot be
  // prepared, nothing will play, so the time updates end too.
  if (PrepareSceneFromTime(scene, mCellPlayCount, start))
    DelayedPlay();
  else
    KillTimeUpdateTimer();
}

void CScenarioNavController::PrepareSettings() {
  CQuillmarkNavController::PrepareSettings();
  OTrack* track = GetCurrentTrack();
  CSimThread* player = GetThread();
  if (!track || !player) return;
  // The parameter counts from 1, and 0 leaves mAngle as it is. This must precede
  // PrepareTrackVideo, which picks the video stream by the angle.
  if (const int32_t angle = mSimulator.GetSystemParam(kSprmAngle); angle != 0)
    mAngle = static_cast<unsigned long>(angle - 1);
  const int32_t audio = mSimulator.GetSystemParam(kSprmAudio) + 1;
  const auto subPic = static_cast<int32_t>(player->GetSubPicId());
  ODataStream* video = PrepareTrackVideo(track);
  if (!video) return;
  if (track->GetAngleCount() != 0) {
    OScene* first = track->GetFirstScene();
    // Angle types 0 and 1 of the first scene become VOB stream types 2 and 3. Any other type, or a
    // track without further angles, leaves the player's type unchanged.
    if (const int32_t type = first ? first->GetAngleType() : -1; type == 0 || type == 1)
      player->SetVOBStreamType(static_cast<vob_type_t>(type + 2));
  }
  player->SetAudio(static_cast<unsigned long>(ClampAudioStream(track, audio)));
  // A subpicture number beyond the track's count falls back to stream 1: with 2 streams, 3 becomes
  // 1.
  player->SetSubPic(static_cast<unsigned long>(subPic > track->GetSubPicStreamCount() ? 1 : subPic));
  // This follows SetAudio because the coding type is looked up for the audio stream the player has
  // selected.
  PrepareTrackAudioType(track, video);
}

void CScenarioNavController::PrepareColorPalette() { SendColorPalette(mCurrentScene.Get()); }

// ---- the simulator's requests ------------------------------------------------------------

bool CScenarioNavController::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kMessageNavRequestScene: {
      // The sender must pass the address as an ooObj, since a void pointer can only be cast back
      // to the type it came from. Null, or an object that is not a scene, clears the current
      // scene.
      mCurrentScene = dynamic_cast<OScene*>(static_cast<ooObj*>(parameter));
      OScene* scene = mCurrentScene.Get();
      if (scene) mStartTimecode = scene->GetSceneTime();
      ResetDisplayMode();
      // Sent last, so listeners that ask for the track or start time in response already get those
      // of the new scene.
      if (scene) BroadcastMessage(kMessageNavTrackChanged, scene->GetTrack());
      return true;
    }
    case kMessageNavRequestScenePlay:
      PlayCurrentScene();
      return true;
    case kMessageNavSetCellPlayCount:
      // The parameter points to the sender's int32_t and is used only during the call. Null
      // changes nothing, but the message still counts as handled.
      if (parameter) mCellPlayCount = *static_cast<const int32_t*>(parameter);
      return true;
    case kMessageNavGetCellPlayCount:
      // Here the count travels the other way, written into the sender's variable.
      if (parameter) *static_cast<int32_t*>(parameter) = mCellPlayCount;
      return true;
    default:
      // The end of the preparation thread and the player's own reports are handled by the base
      // class, so this call must stay for messages not listed above.
      return CQuillmarkNavController::ListenToMessage(message, parameter);
  }
}
