// Scenes of a track: member table, stored values and lists; the scene's
// place and times on its track, user operations, colour palette, the
// highlight plays over it, its size share and icon. The property rows and
// commands are in OSceneRows.cpp.
#include "OScene.h"

#include "OCell.h"
#include "OMenu.h"
#include "OStillTrack.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "dmLink.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OColorPalette.h"
#include "ODataStream.h"
#include "OPlayReference.h"
#include "OTimecode.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"

#include "Image.h"
#include "MString.h"
#include "MessageAction.h"
#include "ScopeLocks.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <memory>
#include <vector>

namespace {

// The labels of UOP0 to UOP24 as the file keeps them: the four fixed ones
// (0, 1, 2, 17) are never shown and carry what the table gives.
constexpr const char* kSceneUOPLabels[kOSceneUOPCount] = {
    "UOP1",
    "UOP1",
    "UOP2",
    "UOP3 Stop()",
    "UOP4  GoUp()",
    "UOP5  Time_Search(), PTT_Search()",
    "UOP6  PrevPG_Search(), TopPG_Search()",
    "UOP7  NextPG_Search()",
    "UOP8  Forward_Scan()",
    "UOP9  Backward_Search()",
    "UOP10  Menu_Call(Title)",
    "UOP11  Menu_Call(Root)",
    "UOP12  Menu_Call(Sub-picture)",
    "UOP13  Menu_Call(Audio)",
    "UOP14  Menu_Call(Angle)",
    "UOP15  Menu_Call(PTT)",
    "UOP16  Resume()",
    "UOP1",
    "UOP18  Still_Off()",
    "UOP19  Pause_On()",
    "UOP20  Audio_Sream_Change()",
    "UOP21  Sub-picture_Sream_Change()",
    "UOP22  Angle_Change()",
    "UOP23  Karaoke_Audio()",
    "UOP24  Video_Presentation()",
};

// The one drop type for which GetSceneTimeUI and SetSceneTimeUI convert between the stored
// non-drop time and the shown drop-frame time.
constexpr int32_t kSceneDropFrame = 1;
// What UOP0, UOP1, UOP2 and UOP17 (and numbers out of range) always read.
constexpr int32_t kSceneUOPFixed = 2;
constexpr uint32_t kSceneKeyBelow = 1;
// At three bytes a pixel, the icon buffer in DrawIconFromVideo takes 60 * 40 * 3 = 7200 bytes.
constexpr unsigned short kSceneIconWidth = 60;
constexpr unsigned short kSceneIconHeight = 40;
constexpr const char16_t* kSceneTooShortText = u"Scene duration shall be more than 0.4 second.";

// Besides the fixed numbers this catches negative ones and those above 24, so GetUOP can test it
// first and then index mUOP without a range check of its own.
bool SceneUOPIsFixed(int32_t n) { return n < 3 || n == 17 || n > 24; }

// The frames a length lasts (a timecode counts 00:00:00:00 as frame 1).
int32_t SceneFramesOf(const CTimecode& length) { return length.GetTotalFrame() - 1; }

// Asks through the virtual GetTrack, so a scene without a track gives false.
bool SceneTrackIs(OSceneAbstract* scene, int32_t classId) {
  ooObj* track = scene->GetTrack();
  return track && track->IsInstanceOf(classId);
}

// The end of the track's main stream: its last play's start in the video
// plus its length; false without a track, main stream or play.
bool SceneMainStreamEnd(OTrack* track, CTimecode& end) {
  ODataStream* stream = track ? track->GetMainStream() : nullptr;
  OPlayReference* last = stream ? stream->GetLastPlay() : nullptr;
  // On failure the caller's end stays as it was, so it may be used only after a true result.
  if (!last) return false;
  end = last->GetStartTimeToVideo() + last->GetDuration();
  return true;
}

}  // namespace

ooClassRegistration OSceneAbstract::sClass(kOSceneAbstractClassId, kOIconElementClassId, "OSceneAbstract",
                                           "Scene Abstract", OSceneAbstract::New);
ooClassRegistration OScene::sClass(kOSceneClassId, kOSceneAbstractClassId, "OScene", "Scene", OScene::New);

DM_DEFINE_PERSISTENT(OSceneAbstract, OIconElement, kOSceneAbstractClassId)
DM_DEFINE_PERSISTENT(OScene, OSceneAbstract, kOSceneClassId)

CZuzRecordMember* OSceneAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OIconElement>(sClass, nullptr, members, classId);
}

// The base class answers as a scene that stands on no track: null objects, empty times, number -1
// and stream 0xFFFF. OScene overrides these with answers taken from its track and its own fields.
ooObj* OSceneAbstract::GetTrack() { return nullptr; }
bool OSceneAbstract::IsOnStillMenuTrack() { return false; }
bool OSceneAbstract::IsOnStillShowTrack() { return false; }
bool OSceneAbstract::IsOnSlideShowTrack() { return false; }
bool OSceneAbstract::IsFirstScene() { return false; }
bool OSceneAbstract::IsLastScene() { return false; }
CDuration OSceneAbstract::GetDuration() { return CDuration(); }
OColorPalette* OSceneAbstract::GetColorPalette() { return nullptr; }
int32_t OSceneAbstract::GetSceneNumber() { return -1; }
CTimecode OSceneAbstract::GetSceneTime() { return CTimecode(); }
CTimecode OSceneAbstract::GetEndTime() { return CTimecode(); }
int32_t OSceneAbstract::GetAngleType() { return 0; }
uint16_t OSceneAbstract::GetStreamNumber() { return 0xFFFF; }
// Leaves both bound pointers untouched, so a caller must set them beforehand if it reads them
// after a null result.
ooKey* OSceneAbstract::MakeHighlightRangeKey(ooKey*&, ooKey*&) { return nullptr; }
ooIterator* OSceneAbstract::NewHighlightPlayIterator(ooKey*) { return nullptr; }

OTrack* OSceneAbstract::FindTrack() { return dynamic_cast<OTrack*>(GetTrack()); }

// Gives each dependent cell a menu for the highlight play. A matching menu is reused if there is
// one, otherwise the cell creates it; dependents that are not cells are passed over.
void OSceneAbstract::LinkCellsToHighlightPlay(ooObj* highlightPlay) {
  if (!highlightPlay) return;
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents()) {
    auto* cell = dynamic_cast<OCellAbstract*>(dependent.Get());
    if (!cell || !cell->IsInstanceOf(kOCellAbstractClassId)) continue;
    // The search goes by play, domain kind and video space together, so a menu made for one domain
    // or space is not taken for a cell in another.
    OMenu* entry = FindMenuOfHighlight(highlightPlay, cell->GetDomainKind(), cell->GetVideoSpace());
    if (!entry)
      entry = cell->CreateMenu(highlightPlay);
    else if (!cell->GetMenuList())
      cell->SetMenuList(entry->GetOwnerList());
    if (!entry) continue;
    // Starts at 0 again for each cell, so the layout of one cell does not shift the next.
    int32_t column = 0;
    cell->ArrangeChildren(column);
  }
}

void OSceneAbstract::NameChanged(const char16_t* oldName) {
  OIconElement::NameChanged(oldName);
  // A new name also makes the track count as no longer multiplexed, as a changed user operation or
  // scene time does.
  if (OTrack* track = FindTrack()) track->SetMultiplexed(false);
}

void OSceneAbstract::DescendantChanged(ooObj* changed, uint32_t id) {
  // A change in the dependents list itself stops here and is not passed to the base class; other
  // changes below the scene go on as usual.
  if (changed && changed == static_cast<ooObj*>(GetDependentsList())) return;
  OIconElement::DescendantChanged(changed, id);
}

CZuzRecordMember* OScene::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each record ties a field's offset to its id and type, so a field whose type changes needs its
  // record changed with it.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OScene, mAngleType), kOSceneAngleTypeId, "Angle Type")
      .Handle(ZUZ_FIELD_OFFSET(OScene, mStoryScenes), kOSceneStoryScenesId, "Story Scenes",
              kooOrderedListClassId)
      .Handle(ZUZ_FIELD_OFFSET(OScene, mAngleScenes), kOSceneAngleScenesId, "Angle Scenes",
              kooOrderedListClassId)
      .Timecode(ZUZ_FIELD_OFFSET(OScene, mSceneTime), kOTimecodeTimeId, "Scene Time");
  // Each element of mUOP becomes a member of its own. UOP5, for example, lies 5 * 4 = 20 bytes
  // into the array and has the id kOSceneUOPFirstId + 5, the same id SetUOP reports when the value
  // changes.
  for (int32_t n = 0; n < kOSceneUOPCount; ++n)
    own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OScene, mUOP) + n * int32_t(sizeof(int32_t)),
              kOSceneUOPFirstId + uint32_t(n), kSceneUOPLabels[n]);
  // The palette is a reference set through dmLink, unlike the two scene lists, which are owned
  // handles that DeleteContents empties.
  own.Reference(ZUZ_FIELD_OFFSET(OScene, mColorPalette), kOSceneColorPaletteId, "Color Palette",
                kOColorPaletteClassId);
  return dmFinishMetaClass<OSceneAbstract>(sClass, own.Take(), members, classId);
}

// Reads the raw array element, so for a fixed number it can differ from GetUOP, which answers 2.
// Numbers outside the array give 0.
int32_t OScene::GetStoredUOP(int32_t n) const { return n >= 0 && n < kOSceneUOPCount ? mUOP[n] : 0; }

ooOrderedList* OScene::GetStorySceneList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mStoryScenes, kooOrderedListClassId));
}

ooOrderedList* OScene::GetAngleSceneList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mAngleScenes, kooOrderedListClassId));
}

// Returns just what is linked now, possibly null. Unlike GetColorPalette it attaches no default,
// so it can be used to look without changing the scene.
OColorPalette* OScene::GetStoredColorPalette() {
  return dynamic_cast<OColorPalette*>(dmLinkedObject(mColorPalette, kOColorPaletteClassId));
}

void OScene::LinkObject(ooObj* object, uint32_t id, int32_t value) {
  // A null object with the palette id clears the link; an object of another class falls through to
  // the base.
  if (id == kOSceneColorPaletteId && (!object || object->IsInstanceOf(kOColorPaletteClassId))) {
    dmLink(this, mColorPalette, kOColorPaletteClassId, object, kOSceneColorPaletteId);
    return;
  }
  OSceneAbstract::LinkObject(object, id, value);
}

void OScene::DropReferences() {
  OSceneAbstract::DropReferences();
  dmLink(this, mColorPalette, kOColorPaletteClassId, nullptr, kOSceneColorPaletteId);
}

// ---- the scene on its track -------------------------------------------------------------------

ooObj* OScene::GetTrack() { return FindParentOfClass(kOTrackClassId); }
bool OScene::IsOnStillMenuTrack() { return SceneTrackIs(this, kOStillMenuTrackClassId); }
bool OScene::IsOnStillShowTrack() { return SceneTrackIs(this, kOStillShowTrackClassId); }
bool OScene::IsOnSlideShowTrack() { return SceneTrackIs(this, kOSlideShowTrackClassId); }

bool OScene::IsFirstScene() {
  // No previous scene is not proof enough on a track: the track must also find this very scene at
  // its time. A scene without a track counts as first.
  if (GetPreviousScene()) return false;
  OTrack* track = FindTrack();
  return !track || track->GetSceneAt(mSceneTime) == this;
}

// Also true without a track, since GetNextScene then gives null.
bool OScene::IsLastScene() { return GetNextScene() == nullptr; }

OScene* OScene::GetPreviousScene() {
  OTrack* track = FindTrack();
  return track ? track->GetPreviousScene(this) : nullptr;
}

OScene* OScene::GetNextScene() {
  OTrack* track = FindTrack();
  return track ? track->GetNextScene(this) : nullptr;
}

int32_t OScene::GetSceneNumber() {
  OTrack* track = FindTrack();
  const int32_t index = track ? track->GetSceneIndex(this) : -1;
  // Scene numbers start at 1, so index 0 becomes 1. The test keeps "not found" at -1, which would
  // otherwise turn into 0.
  return index < 0 ? -1 : index + 1;
}

CTimecode OScene::GetSceneTime() { return mSceneTime; }
int32_t OScene::GetAngleType() { return mAngleType; }
uint16_t OScene::GetStreamNumber() { return 0; }

// A scene lasts until the next one starts, and the last scene until the main stream ends. With
// scenes at 00:01:00:00 and 00:01:30:00 the first lasts 30 seconds.
CDuration OScene::GetDuration() {
  CDuration span;
  span.SetFrameType(mSceneTime.GetFrameType());
  span.SetStartTime(mSceneTime);
  // This zero length remains the answer when there is neither a next scene nor a play in the main
  // stream.
  span.SetDuration(CTimecode(0, 0, 0, 0, mSceneTime.GetFrameType()));
  if (OScene* next = GetNextScene()) {
    span.SetDuration(next->GetSceneTime() - mSceneTime);
    return span;
  }
  CTimecode end;
  if (SceneMainStreamEnd(FindTrack(), end)) span.SetDuration(end - mSceneTime);
  return span;
}

CTimecode OScene::GetEndTime() { return GetDuration().GetEndTime(); }

int32_t OScene::GetDropType() {
  OTrack* track = FindTrack();
  // The 2 given without a track differs from kSceneDropFrame, so such a scene shows its stored
  // time unconverted.
  return track ? track->GetDropType() : 2;
}

CTimecode OScene::GetDataStartTime() {
  OTrack* track = FindTrack();
  return track ? track->GetDataStartTime() : CTimecode(0, 0, 0, 0, mSceneTime.GetFrameType());
}

// ---- scene time -----------------------------------------------------------------------------------

bool OScene::SetSceneTime(const CTimecode& time, int32_t mode, bool check) {
  // kOSceneTimeAsGiven skips both the snapping and the check whether the track allows the move.
  const CTimecode wanted = mode == kOSceneTimeAsGiven ? time : CorrectSceneTime(time, mode, check);
  // True is returned for a real change only; CheckValidity relies on this to tell whether the time
  // was corrected.
  if (wanted == mSceneTime) return false;
  mSceneTime = wanted;
  // The track's Scenes list hears this too and puts the scene in order.
  Notify(int32_t(kOTimecodeTimeId), 0, 0);
  // Runs after the new time is stored and notified, so the track updates its streams from the new
  // position.
  OnSceneTimeChanged();
  MakeDirty(kOTimecodeTimeId);
  return true;
}

CTimecode OScene::CorrectSceneTime(const CTimecode& time, int32_t, bool check) {
  OTrack* track = FindTrack();
  if (!track) return time;
  const CTimecode aligned = track->SnapSceneTime(time);
  // A refused move answers with the present time, which SetSceneTime then sees as no change and
  // returns false.
  if (check && !track->CanMoveScene(this, aligned)) return mSceneTime;
  return aligned;
}

void OScene::OnSceneTimeChanged() { Refresh(); }

void OScene::Refresh() {
  // The icon is a video frame taken at the scene time, so a moved scene needs a new one.
  ClearIcon();
  if (OTrack* track = FindTrack()) {
    track->UpdateStreamsForScene(this);
    track->SetMultiplexed(false);
  }
}

CTimecode OScene::GetSceneTimeInData() {
  OTrack* track = FindTrack();
  return track ? track->GetSceneTime(this) : mSceneTime;
}

CTimecode OScene::GetSceneTimeUI() {
  if (GetDropType() != kSceneDropFrame) return mSceneTime;
  CTimecode shown;
  mSceneTime.Nondrop2Drop(GetDataStartTime(), shown);
  return shown;
}

bool OScene::SetSceneTimeUI(const CTimecode& time, int32_t mode) {
  CTimecode stored = time;
  // stored starts as a copy of the given time, so tracks of other drop types pass it on unchanged.
  if (GetDropType() == kSceneDropFrame) time.Drop2Nondrop(GetDataStartTime(), stored);
  return SetSceneTime(stored, mode, true);
}

bool OScene::LastsMinimumLength(const CTimecode& length) {
  // Both limits are 0.4 second: 12 frames at 30 a second, 10 at 25. A length of exactly the limit
  // passes; 11 frames at 30 bring the error message.
  const int32_t least = length.GetFrameType() == kFrameType30 ? 12 : 10;
  if (SceneFramesOf(length) >= least) return true;
  CMessageAction::Error(nullptr, kSceneTooShortText);
  return false;
}

bool OScene::CheckMinimumLength(OScene* previousScene) {
  if (!previousScene) return true;
  // Measures the previous scene, which ends where this one starts, not this scene's own length.
  const CTimecode length = mSceneTime - previousScene->GetSceneTime();
  return LastsMinimumLength(length);
}

// ---- user operations ---------------------------------------------------------------------------------

int32_t OScene::ValidateUOP(int32_t n, int32_t value) { return SceneUOPIsFixed(n) ? kSceneUOPFixed : value; }

int32_t OScene::GetUOP(int32_t n) { return SceneUOPIsFixed(n) ? kSceneUOPFixed : mUOP[n]; }

bool OScene::SetUOP(int32_t n, int32_t value) {
  if (n < 0 || n >= kOSceneUOPCount) return false;
  // A fixed number is stored as 2 whatever was asked, so setting UOP17 to 0 changes nothing once
  // it holds 2.
  const int32_t validated = ValidateUOP(n, value);
  if (validated == mUOP[n]) return false;
  mUOP[n] = validated;
  Notify(int32_t(kOSceneUOPFirstId + uint32_t(n)), 0, 0);
  if (OTrack* track = FindTrack()) track->SetMultiplexed(false);
  MakeDirty(kOSceneUOPFirstId + uint32_t(n));
  return true;
}

// Puts each value at the bit of its number: UOP5 at 1 gives 1 << 5 = 32. The values must be 0 or 1
// to stay in their own bit. The fixed ones are left out because they read 2: UOP17 would give 2 <<
// 17, which is the bit of UOP18.
uint32_t OScene::GetUOPMask() {
  uint32_t mask = 0;
  for (int32_t n = 3; n <= 24; ++n)
    if (n != 17) mask |= uint32_t(GetUOP(n)) << n;
  return mask;
}

// ---- colour palette ------------------------------------------------------------------------------------

OColorPalette* OScene::GetColorPalette() {
  // This getter can change the scene: if no palette is linked, it links the database's default one
  // on the engine thread.
  if (OColorPalette* present = GetStoredColorPalette()) return present;
  dmRunOnEngineThread([&] {
    // Another caller may have attached one while this one waited.
    if (GetStoredColorPalette()) return;
    if (OColorPalette* palette = OColorPalette::GetDefaultPalette(GetDatabase()))
      dmLink(this, mColorPalette, kOColorPaletteClassId, palette, kOSceneColorPaletteId);
  });
  // Read again, since the link may come from this call or from another caller. It is still null if
  // there was no default palette.
  return GetStoredColorPalette();
}

bool OScene::SetColorPalette(OColorPalette* palette, bool applyToTrack) {
  // With the palette already linked nothing happens, not even applyToTrack. A null palette clears
  // the link, and the next GetColorPalette attaches the default again.
  if (palette == GetStoredColorPalette()) return false;
  dmLink(this, mColorPalette, kOColorPaletteClassId, palette, kOSceneColorPaletteId);
  if (applyToTrack)
    if (OTrack* track = FindTrack()) track->SetColorPaletteFromScene(this);
  return true;
}

// ---- highlight plays over the scene -------------------------------------------------------------------

ooKey* OScene::MakeHighlightRangeKey(ooKey*& lowKey, ooKey*& highKey) {
  OScene* next = GetNextScene();
  // The last scene has no next start to bound it, so 23:59:00:00 stands in as the end.
  const CTimecode end = next ? next->GetSceneTime() : CTimecode(23, 59, 0, 0, mSceneTime.GetFrameType());
  // The low bound tests a play's start and the high bound its end, so a play must lie wholly
  // within the scene. For a scene from 10 to 20 seconds a play from 12 to 19 matches, but one from
  // 15 to 25 does not.
  lowKey = new ooDoubleKey(kOPlayStartInTrackKeyId, double(mSceneTime));
  highKey = new ooDoubleKey(kOPlayEndInTrackKeyId, double(end));
  auto* range = new ooRangeKey(lowKey, highKey);
  // The range sets its bounds inclusive: a play must end before the next
  // scene starts.
  highKey->SetRelation(kSceneKeyBelow);
  return range;
}

ooIterator* OScene::NewHighlightPlayIterator(ooKey* key) {
  OTrack* track = FindTrack();
  OHighlightStream* stream = track ? track->GetHighlightStream() : nullptr;
  // Null without a track or highlight stream, so callers must test the iterator.
  return stream ? stream->NewPlayIterator(key, true, -1) : nullptr;
}

// ---- size and icon ------------------------------------------------------------------------------------------

int32_t OScene::GetEstimatedSize() {
  OTrack* track = FindTrack();
  ODataStream* stream = track ? track->GetMainStream() : nullptr;
  OPlayReference* first = stream ? stream->GetFirstPlay() : nullptr;
  CTimecode end;
  if (!first || !SceneMainStreamEnd(track, end)) return 0;
  // The scene gets the share of the track's data size that its frames have in the main stream.
  // With a size of 6000, 300 scene frames of 3000 give 600.
  const int64_t frames = (end - first->GetStartTimeToVideo()).GetTotalFrame();
  const int64_t sceneFrames = GetDuration().GetDuration().GetTotalFrame();
  // Multiplied before dividing: a track under a kilobyte a frame would
  // otherwise give every scene nothing.
  return frames > 0 ? int32_t(int64_t(track->GetDataSize()) * sceneFrames / frames) : 0;
}

void OScene::UpdateIcon() { MakeIcon(); }

bool OScene::DrawIcon(SIconPicture& picture) {
  OTrack* track = FindTrack();
  ODataStream* stream = track ? track->GetMainStream() : nullptr;
  OPlayReference* play = stream ? stream->GetFirstPlay() : nullptr;
  auto* video = play ? dynamic_cast<OVideo*>(play->GetData()) : nullptr;
  if (!video) return false;
  CTimecode time;
  {
    // The lock covers just the copy of the time and is released before the video frame is fetched.
    StGlobalLock lock;
    time = mSceneTime;
  }
  // The scene time counts on the track, so the video's offset comes off: a scene at 10 seconds
  // with an offset of 2 shows the frame at 8.
  return DrawIconFromVideo(video, time - track->GetVideoOffset(), picture);
}

bool OSceneAbstract::DrawIconFromVideo(OVideo* video, const CTimecode& time, SIconPicture& picture) {
  std::unique_ptr<CImage> image(video->GetFrameImage(time));
  std::vector<uint8_t> pixels(kSceneIconWidth * kSceneIconHeight * 3);
  if (!image || !image->GetRGBData(kSceneIconWidth, kSceneIconHeight, pixels.data(), ePixelColorOrderRGB))
    return false;
  // The picture is filled only after the image was read and scaled, so a failure leaves the
  // caller's picture as it was.
  picture.width = kSceneIconWidth;
  picture.height = kSceneIconHeight;
  picture.rgb = std::move(pixels);
  return true;
}

// ---- object base ------------------------------------------------------------------------------------------------

void OScene::DeleteContents() {
  OSceneAbstract::DeleteContents();
  for (CZuzIDSwizzlerBase* field :
       {static_cast<CZuzIDSwizzlerBase*>(&mStoryScenes), static_cast<CZuzIDSwizzlerBase*>(&mAngleScenes)}) {
    // The list is emptied before its own contents are deleted, and its handle is released last,
    // under the global lock.
    if (auto* list = dynamic_cast<ooList*>(dmLoadOwned(*field))) {
      list->RemoveAll();
      list->DeleteContents();
    }
    StGlobalLock lock;
    field->Unswizzle();
  }
}

ooObj* OScene::CreateChild(int32_t classId) {
  // Hands back the linked palette, or null, and does not attach a default.
  if (classId == kOColorPaletteClassId) return GetStoredColorPalette();
  return OSceneAbstract::CreateChild(classId);
}

bool OScene::CheckValidity(message_action_t target) {
  const bool valid = OSceneAbstract::CheckValidity(target);
  // A copy is needed because SetSceneTime overwrites mSceneTime, and the warning names both the
  // old and the new time.
  const CTimecode current = mSceneTime;
  // Setting the scene's own time again with the check on snaps it to where the track allows a cut.
  // A correction brings two warnings but leaves the result as the base class gave it.
  if (SetSceneTime(current, 0, true)) {
    // On the page of the step that checks (a build's check moves the cut
    // its chapter starts at, most often to the nearest GOP start), with
    // the time asked and the time taken.
    char16_t name[256] = {};
    GetName(name);
    MString text;
    text.Format(u"The scene time of scene '%s' has been corrected.", name);
    CMessageAction::Warning(nullptr, text.c_str(), target);
    MString asked, taken;
    current.GetTime(asked);
    mSceneTime.GetTime(taken);
    text.Format(u"The scene \"%s\" moved from %s to %s.", name, asked, taken);
    CMessageAction::Warning(nullptr, text.c_str(), target);
  }
  return valid;
}

bool OScene::RemoveThisSelf() {
  OTrack* track = FindTrack();
  // The track does the removal, so a scene without one returns false.
  return track && track->RemoveChild(this);
}
