// The track designer's services to the simulation window, the player
// controller and the edit page: the player settings it keeps (angle or
// story, audio and sub-picture stream numbers) and hands to the track
// controller, the objects it follows by class, its edit tabs and their
// views, the display shapes the track allows, and the track's palette.
#include "NewTrackDesigner.h"

#include "EditViewMakers.h"
#include "StreamSelection.h"
#include "TrackNavController.h"

#include "OColorPalette.h"
#include "OHighlightPlay.h"
#include "OImage.h"
#include "OScene.h"
#include "OStillStream.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "dmListReads.h"
#include "ooDataModelFaces.h"
#include "ooList.h"
#include "ooObj.h"

#include <vector>

namespace trackservices {

// The object when it is of the class, else null.
ooObj* OfClass(ooObj* object, int32_t classId) {
  // A null object gives null here before its class is asked, so callers may pass an empty holder's
  // content.
  return object && object->IsInstanceOf(classId) ? object : nullptr;
}

// The scene's angle scenes, or its story scenes when it has no angle
// scenes; 0 without a scene.
int32_t AlternativeSceneCount(OScene* scene) {
  if (!scene) return 0;
  // Stories are counted only when there is no angle scene: with 2 angles and 3 stories the answer
  // is 2, not 5.
  const int32_t angles = dmCount(scene->GetAngleSceneList());
  return angles > 0 ? angles : dmCount(scene->GetStorySceneList());
}

// A stream number from 1 to the count is kept; false for any other.
bool KeepStreamNumber(uint32_t& kept, uint32_t number, int32_t count) {
  // Comparing in 64 bits keeps a large unsigned number from turning negative and passing. With a
  // count of 3, number 3 is kept while 0 and 4 leave the old value alone; a count of 0 refuses
  // every number.
  if (number < 1 || int64_t(number) > count) return false;
  kept = number;
  return true;
}

}  // namespace trackservices

using namespace trackservices;

IDesignPaletteChooser::~IDesignPaletteChooser() = default;

// The methods that ask this leave the question or the step to the running controller, or to the
// base that deals with it, because the numbers kept here are the designer's own.
bool CNewTrackDesigner::IsPlayingWithOwnController() { return IsPlaying() && GetController() != nullptr; }

// ---- the player settings ----------------------------------------------------------------

int32_t CNewTrackDesigner::GetAngleCount() {
  // Number 0 is the main video, so the count is one more than the alternatives: two angles give 3,
  // for numbers 0 to 2. Stories count only on a track without angles, and a track with neither
  // gives 1.
  OTrack* track = GetTrack();
  if (!track) return CNewDataDesigner::GetAngleCount();
  if (const int32_t angles = track->GetAngleCount(); angles > 0) return angles + 1;
  if (const int32_t stories = track->GetStoryCount(); stories > 0) return stories + 1;
  return 1;
}

int32_t CNewTrackDesigner::GetAngleNumberSelf() {
  return GetTrack() ? int32_t(mAngleNumber) : CNewDataDesigner::GetAngleNumberSelf();
}

// A number outside 0 to the count less one leaves the kept number as it was, but the image stream
// is updated in either case. ValidateAngleNumber relies on that update even when its number has
// not changed.
void CNewTrackDesigner::SetAngleNumber(int32_t number) {
  if (!GetTrack()) return CNewDataDesigner::SetAngleNumber(number);
  if (number >= 0 && number < GetAngleCount()) mAngleNumber = uint32_t(number);
  UpdateImageStream();
}

// The kept number is measured against the current scene, not the whole track. In a scene with 2
// angle scenes, number 2 stays and number 3 falls back to 0, the main video. Without a scene the
// count is 0, so just number 0 stays. Both outcomes pass through SetAngleNumber, which brings the
// image stream up to date.
void CNewTrackDesigner::ValidateAngleNumber() {
  if (!GetTrack()) return;
  const bool kept = int64_t(mAngleNumber) <= AlternativeSceneCount(GetScene());
  SetAngleNumber(kept ? int32_t(mAngleNumber) : 0);
}

// During play the controller's count decides, and it must be above 1. When stopped, the scene's
// angle scenes decide; story scenes do not count here, although GetAngleCount and
// ValidateAngleNumber take them as alternatives.
bool CNewTrackDesigner::HasAngles() {
  if (IsPlayingWithOwnController()) return GetController()->GetAngleCount() > 1;
  if (!GetTrack()) return CNewDataDesigner::HasAngles();
  OScene* scene = GetScene();
  return scene && dmCount(scene->GetAngleSceneList()) > 0;
}

// During play with a controller the answer is yes without a look at the angle count; HasAngles is
// asked only when a track is shown and no such play is on.
bool CNewTrackDesigner::CanNextAngle() {
  if (IsPlayingWithOwnController()) return true;
  if (!GetTrack()) return CNewDataDesigner::CanNextAngle();
  return HasAngles();
}

// The next index is chosen from the current scene and then set through SetAngleNumber, which
// checks it against the track's count and updates the image stream.
void CNewTrackDesigner::NextAngle() {
  if (IsPlayingWithOwnController() || !GetTrack()) return CNewDataDesigner::NextAngle();
  SetAngleNumber(NextAngleIndex(GetScene(), int32_t(mAngleNumber)));
}

// Unlike HasAngles, this reads the scene during play too and does not ask the controller.
bool CNewTrackDesigner::HasStories() {
  if (!GetTrack()) return CNewDataDesigner::HasStories();
  OScene* scene = GetScene();
  return scene && dmCount(scene->GetStorySceneList()) > 0;
}

bool CNewTrackDesigner::CanNextStory() {
  if (!GetTrack()) return CNewDataDesigner::CanNextStory();
  return HasStories();
}

int32_t CNewTrackDesigner::GetAudioCount() {
  OTrack* track = GetTrack();
  return track ? track->GetAudioStreamCount() : CNewDataDesigner::GetAudioCount();
}

int32_t CNewTrackDesigner::GetAudioNumberSelf() {
  return GetTrack() ? int32_t(mAudioNumber) : CNewDataDesigner::GetAudioNumberSelf();
}

// The audio stream is updated only when the number was kept, so an out-of-range number changes
// nothing at all. SetAngleNumber differs: it updates its stream regardless.
void CNewTrackDesigner::SetAudioStreamNumber(uint32_t number) {
  if (GetTrack() && KeepStreamNumber(mAudioNumber, number, GetAudioCount())) UpdateAudioStream();
}

// The designer base takes the controller's numbers back through these.
void CNewTrackDesigner::SetAudioNumber(int32_t number) {
  // Zero and negative numbers stop here, before the cast to unsigned could turn -1 into
  // 4294967295.
  if (number > 0) SetAudioStreamNumber(uint32_t(number));
}

void CNewTrackDesigner::NextAudio() {
  if (IsPlayingWithOwnController() || !GetTrack()) return CNewDataDesigner::NextAudio();
  SetAudioStreamNumber(uint32_t(NextAudioStream(GetTrack(), int32_t(mAudioNumber))));
}

bool CNewTrackDesigner::CanSwitchSubPic() { return IsPlayingWithOwnController() || GetTrack() != nullptr; }

bool CNewTrackDesigner::IsSubPicOnSelf() {
  return GetTrack() ? GetFrameGrabber().IsSubPicEnabled() : CNewDataDesigner::IsSubPicOnSelf();
}

// The on/off state has no field in the designer: the frame grabber holds it, IsSubPicOnSelf reads
// it there, and PrepareControllerSettings passes it on to the controller.
void CNewTrackDesigner::SwitchSubPicSelf() {
  if (!GetTrack()) return CNewDataDesigner::SwitchSubPicSelf();
  GetFrameGrabber().EnableSubPic(!GetFrameGrabber().IsSubPicEnabled());
  Invalidate(0);
}

int32_t CNewTrackDesigner::GetSubPicCount() {
  OTrack* track = GetTrack();
  return track ? track->GetSubPicStreamCount() : CNewDataDesigner::GetSubPicCount();
}

int32_t CNewTrackDesigner::GetSubPicNumberSelf() {
  return GetTrack() ? int32_t(mSubPicNumber) : CNewDataDesigner::GetSubPicNumberSelf();
}

void CNewTrackDesigner::SetSubPicStreamNumber(uint32_t number) {
  if (GetTrack() && KeepStreamNumber(mSubPicNumber, number, GetSubPicCount())) UpdateSubPicStream();
}

void CNewTrackDesigner::SetSubPicNumber(int32_t number) {
  if (number > 0) SetSubPicStreamNumber(uint32_t(number));
}

// The search is given the number after the current one, so from stream 2 it is handed 3.
// SetDisplayMode hands over the current number itself, because there the present stream may stay.
// A result outside the track's streams is dropped by SetSubPicStreamNumber.
void CNewTrackDesigner::NextSubPic() {
  if (IsPlayingWithOwnController() || !GetTrack()) return CNewDataDesigner::NextSubPic();
  SetSubPicStreamNumber(uint32_t(NextSubPicStream(GetTrack(), GetDisplayMode(), int32_t(mSubPicNumber) + 1)));
}

// With aspect ratio 0 every number suits, even without a track or such a stream. Otherwise the
// number must lie from 1 to the stream count, which is tested before it is narrowed to 16 bits.
bool CNewTrackDesigner::IsSubPicStreamForDisplayMode(int32_t number) {
  if (GetAspectRatio() == 0) return true;
  OTrack* track = GetTrack();
  OSubPicStream* stream = track && number >= 1 && number <= track->GetSubPicStreamCount()
                              ? track->GetSubPicStream(int16_t(number))
                              : nullptr;
  return stream && SubPicDisplayModeSuitsShape(stream->GetDisplayMode(), GetDisplayMode());
}

// ---- the controller ---------------------------------------------------------------------

CQuillmarkNavController* CNewTrackDesigner::CreateController() {
  OTrack* track = GetTrack();
  if (!track) return CNewDataDesigner::CreateController();
  auto* controller = new CTrackNavController;
  controller->SetPlayObject(track);
  controller->SetStartTimecode(mTrackTime);
  return controller;
}

// Gives the existing controller the present track and time, the same two values CreateController
// gives a new one. Without this, a controller made earlier would start from the values of its
// creation.
void CNewTrackDesigner::PrepareToPlay() {
  OTrack* track = GetTrack();
  CQuillmarkNavController* controller = GetController();
  if (!track || !controller) return;
  controller->SetPlayObject(track);
  controller->SetStartTimecode(mTrackTime);
}

// The base goes first, so the track's own numbers are the ones that stand at the end. Settings
// travel from designer to controller here; TakeStreamNumbersFromController is the way back.
void CNewTrackDesigner::PrepareControllerSettings() {
  CNewDataDesigner::PrepareControllerSettings();
  CQuillmarkNavController* controller = GetController();
  if (!GetTrack() || !controller) return;
  controller->SetAngleId(mAngleNumber);
  controller->SetAudioId(mAudioNumber);
  controller->SetSubPicId(mSubPicNumber);
  controller->EnableSubPic(IsSubPicOnSelf());
}

// The base takes the numbers back; what is added here is the sub-picture switch, put into the
// frame grabber so that IsSubPicOnSelf agrees with what the controller last had.
void CNewTrackDesigner::TakeStreamNumbersFromController() {
  CNewDataDesigner::TakeStreamNumbersFromController();
  CQuillmarkNavController* controller = GetController();
  if (GetTrack() && controller) GetFrameGrabber().EnableSubPic(controller->IsSubPicEnabled());
}

// Outside play, rewinding means a reset, so the permission asked here must match the branch Rewind
// takes.
bool CNewTrackDesigner::CanRewind() { return IsPlaying() ? CNewDataDesigner::CanRewind() : CanReset(); }

void CNewTrackDesigner::Rewind() {
  if (IsPlaying())
    CNewDataDesigner::Rewind();
  else
    Reset();
}

// ---- objects by class, edit tabs and views ----------------------------------------------

ooObj* CNewTrackDesigner::GetContentObject(int32_t classId, int32_t memberId) {
  if (!GetTrack()) return CNewDataDesigner::GetContentObject(classId, memberId);
  switch (classId) {
    case kooOrderedListClassId:
      // All lists share one class id, so the member id tells which one is wanted. An unknown
      // member gives null and does not go on to the base.
      switch (uint32_t(memberId)) {
        case kOTrackAudioStreamsId:
          return GetAudioStreamList();
        case kOTrackSubPicStreamsId:
          return GetSubPicStreamList();
        case kOVideoTrackAnglesId:
          return GetAlternativeVideoList();
        default:
          return nullptr;
      }
    case kOAudioPlayClassId:
      return mAudioPlay.Get();
    // One holder keeps the current play, be it video or still. Asking for the kind it does not
    // hold gives null, while kOTrackPlayClassId returns it whichever kind it is.
    case kOVideoPlayClassId:
    case kOStillPlayClassId:
      return OfClass(mVideoPlay.Get(), classId);
    case kOSubPicPlayClassId:
      return mSubPicPlay.Get();
    case kOHighlightPlayClassId:
      return GetHighlightPlay(false);
    case kOTrackPlayClassId:
      return mVideoPlay.Get();
    case kOAudioStreamClassId:
      return mAudioStream.Get();
    case kOSubPicStreamClassId:
      return mSubPicStream.Get();
    case kOImageStreamClassId:
      return mImageStream.Get();
    // The image stream follows the same rule: kOImageStreamClassId returns it as it is, and these
    // two ids only when its class fits.
    case kOVideoStreamClassId:
    case kOStillStreamClassId:
      return OfClass(mImageStream.Get(), classId);
    case kOHighlightStreamClassId:
      return GetHighlightStream();
    case kOSceneClassId:
      return mScene.Get();
    case kOTrackClassId:
      return mTrack.Get();
    default:
      return CNewDataDesigner::GetContentObject(classId, memberId);
  }
}

void CNewTrackDesigner::DescribeContent(MString& text) {
  if (OTrack* track = GetTrack())
    DescribeObject(track, text);
  else
    CNewDataDesigner::DescribeContent(text);
}

// CreateEditView finds its view by the text of the tab, so the names here and in its table must
// stay equal letter for letter.
void CNewTrackDesigner::AddEditTabs(CNewObjectEditPage* page) {
  if (!GetTrack()) return CNewDataDesigner::AddEditTabs(page);
  AddEditTab(page, MString(u"Track"));
  AddEditTab(page, MString(u"Scene"));
  // Without an image asset there is neither a Still nor a Video tab; with one there is exactly one
  // of them.
  if (ooObj* image = GetImageAsset())
    AddEditTab(page, MString(image->IsInstanceOf(kOStillClassId) ? u"Still" : u"Video"));
  AddEditTab(page, MString(u"Audio"));
  AddEditTab(page, MString(u"Subpicture and Highlight"));
}

CNewObjectEditView* CNewTrackDesigner::CreateEditView(CNewObjectEditPage* page, const MString& tabName) {
  if (!GetTrack()) return CNewDataDesigner::CreateEditView(page, tabName);
  // Each tab's objects in the order its view is given them; the
  // sub-picture tab's view learns the button group after them.
  struct Tab {
    const char16_t* name;
    std::vector<int32_t> classIds;
    bool tellsButtonGroup;
  };
  // Built once, on the first call that reaches it. The first class of a row makes the view and the
  // later ones are added to it, so the order within a row matters.
  static const Tab kTabs[] = {
      {u"Track", {kOTrackClassId}, false},
      {u"Scene", {kOSceneClassId}, false},
      {u"Video", {kOVideoStreamClassId, kOVideoPlayClassId}, false},
      {u"Still", {kOStillStreamClassId, kOStillPlayClassId}, false},
      {u"Audio", {kOAudioStreamClassId, kOAudioPlayClassId}, false},
      {u"Subpicture and Highlight",
       {kOSubPicStreamClassId, kOSubPicPlayClassId, kOSubPicClassId, kOHighlightPlayClassId},
       true},
  };
  for (const Tab& tab : kTabs) {
    if (tabName != tab.name) continue;
    CNewObjectEditView* view = nullptr;
    // An object may be null, as when the track has no audio play; it is still passed with its
    // class id, so the view is told of the class as well.
    for (int32_t classId : tab.classIds) {
      // The sub-picture asset shown, whatever the asset designer answers.
      ooObj* object = classId == kOSubPicClassId ? GetSubPicAsset() : GetContentObject(classId, 0);
      if (!view)
        view = MakeEditView(tabName, page, this, object, classId);
      else
        GiveEditObject(view, object, classId);
      // When no view could be made from the first class, the loop must end here, or the next class
      // would be taken as the first and make a view of its own.
      if (!view) return nullptr;
    }
    if (tab.tellsButtonGroup) BroadcastMessage(kMessageTrackDesignerButtonGroupChanged, this);
    return view;
  }
  return CNewDataDesigner::CreateEditView(page, tabName);
}

// ---- display shapes ---------------------------------------------------------------------

int32_t CNewTrackDesigner::GetContentDisplayModes() {
  OTrack* track = GetTrack();
  if (!track) return CNewDataDesigner::GetContentDisplayModes();
  // For aspect ratio 2 the track's display mode narrows the choice: 0 allows letterbox, pan-scan
  // and wide, 2 leaves out pan-scan, 3 adds normal, and other values leave out letterbox. An
  // aspect ratio other than 0, 1 or 2 is left to the base.
  switch (track->GetAspectRatio()) {
    case 0:
      return kTvShapeNormal;
    case 1:
      return kTvShapeLetterbox | kTvShapeWide;
    case 2:
      switch (track->GetDisplayMode()) {
        case 0:
          return kTvShapeLetterbox | kTvShapePanScan | kTvShapeWide;
        case 2:
          return kTvShapeLetterbox | kTvShapeWide;
        case 3:
          return kTvShapeLetterbox | kTvShapePanScan | kTvShapeWide | kTvShapeNormal;
        default:
          return kTvShapePanScan | kTvShapeWide;
      }
    default:
      return CNewDataDesigner::GetContentDisplayModes();
  }
}

void CNewTrackDesigner::SetDisplayMode(decoder_tv_shape_t mode) {
  CNewDataDesigner::SetDisplayMode(mode);
  OTrack* track = GetTrack();
  if (!track) return;
  // The search starts at the current stream and uses the new mode. The button group and its colour
  // are updated after it, so that they follow the stream now chosen.
  SetSubPicStreamNumber(uint32_t(NextSubPicStream(track, mode, int32_t(mSubPicNumber))));
  UpdateButtonGroup();
  UpdateButtonColor();
}

// ---- the palette ------------------------------------------------------------------------

bool CNewTrackDesigner::CanChoosePalette() { return !IsPlaying(); }

void CNewTrackDesigner::ChoosePalette(QWidget* parent) {
  OTrack* track = GetTrack();
  if (!track) return CNewDataDesigner::ChoosePalette(parent);
  OColorPalette* palette = track->GetColorPalette();
  IDesignPaletteChooser* chooser = *SimulationServices().choosePalette;
  // The palette is tested last, after the chooser has run, so a track without a palette can still
  // open the chooser. A missing chooser, a refused choice or a null palette leaves the track as it
  // was.
  if (!chooser || !chooser->ChoosePalette(parent, track->GetDatabase(), palette) || !palette) return;
  track->SetColorPaletteOfScenes(palette);
  UpdateColorPalette();
  // The palette may be the one held, its colours edited in the chooser.
  GivePaletteToGrabber();
  Invalidate(0);
}
