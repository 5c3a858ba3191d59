// Display-control commands: member tables, the time rules every command
// keeps on its stream, the display start's parts and how its areas follow
// the picture and one another, and the display stop's one second.
#include "OSubPicDcs.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "dmDcsPlace.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ORGBColor.h"
#include "ooIterator.h"
#include "ooKey.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <memory>
#include <utility>

namespace {

// The largest frame number (1-based) a command may execute at: the delay
// field of a display-control sequence holds 65535 units of 1024/90000 s.
constexpr int32_t kDcsLastFrame30 = 22346;
// Both limits come from 65535 x 1024 / 90000, about 745.6 seconds: 22346 whole frames at 29.97 a
// second, 18641 at 25.
constexpr int32_t kDcsLastFrameOther = 18641;

// Key relations of a walk over the stream by start time.
constexpr uint32_t kDcsAtOrBefore = 3;
constexpr uint32_t kDcsAtOrAfter = 6;

// The command nearest the time on the stream, the given one left out:
// the last starting at or before it, or the first starting at or after it.
OPlayReference* DcsNeighbour(ODataStream* stream, OPlayReference* self, const CTimecode& time, bool before) {
  // A command that is on no stream has no neighbours, so its time is limited by the frame limits
  // alone.
  if (!stream) return nullptr;
  ooDoubleKey key(kOPlayStartTimeToVideoId, double(time));
  // Relation and walking direction have to agree: "at or before" is walked backwards, so the first
  // hit is the latest such command; "at or after" is walked forwards, so it is the earliest.
  key.SetRelation(before ? kDcsAtOrBefore : kDcsAtOrAfter);
  std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(&key, !before, -1));
  // Both relations include the time itself, so a command already starting there would find itself;
  // it is skipped, while another command with the same start counts as a neighbour in either
  // direction.
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (found != self) return dynamic_cast<OPlayReference*>(found);
  return nullptr;
}

// The last frame of a stretch from start lasting duration.
CTimecode DcsLastFrame(const CTimecode& start, const CTimecode& duration) { return (start + duration) - 1; }

bool DcsUnderPicture(ooObj* object) { return dmFindDcsPlace(object).Governed(); }

}  // namespace

// Each registration names the class id of its direct base, and the DM_DEFINE_PERSISTENT lines
// below repeat the same pairs; a change of base has to be made in both places and in the
// InitMetaClass template argument.
ooClassRegistration OSubPicDcs::sClass(kOSubPicDcsClassId, kOPlayReferenceClassId, "OSubPicDcs",
                                       "Sub-Picture DCS", OSubPicDcs::New);
ooClassRegistration OSubPicDcsTimed::sClass(kOSubPicDcsTimedClassId, kOSubPicDcsClassId, "OSubPicDcsTimed",
                                            "Timed DCS", OSubPicDcsTimed::New);
ooClassRegistration OSubPicDcsDisplayStart::sClass(kOSubPicDcsDisplayStartClassId, kOSubPicDcsTimedClassId,
                                                   "OSubPicDcsDisplayStart", "Display Start",
                                                   OSubPicDcsDisplayStart::New);
ooClassRegistration OSubPicDcsDisplayStop::sClass(kOSubPicDcsDisplayStopClassId, kOSubPicDcsTimedClassId,
                                                  "OSubPicDcsDisplayStop", "Display Stop",
                                                  OSubPicDcsDisplayStop::New);

DM_DEFINE_PERSISTENT(OSubPicDcs, OPlayReference, kOSubPicDcsClassId)
DM_DEFINE_PERSISTENT(OSubPicDcsTimed, OSubPicDcs, kOSubPicDcsTimedClassId)
DM_DEFINE_PERSISTENT(OSubPicDcsDisplayStart, OSubPicDcsTimed, kOSubPicDcsDisplayStartClassId)
DM_DEFINE_PERSISTENT(OSubPicDcsDisplayStop, OSubPicDcsTimed, kOSubPicDcsDisplayStopClassId)

CZuzRecordMember* OSubPicDcs::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  // Only the members this class adds go into the chain; the base class is handed over as the
  // template argument of dmFinishMetaClass.
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubPicDcs, mDcsType), kOSubPicDcsTypeId, "DCS type");
  return dmFinishMetaClass<OPlayReference>(sClass, own.Take(), members, classId);
}

// A plain command has no parts. Null from these getters is how ImageChanged, DescendantChanged and
// CleanUp learn that there is nothing to place, so a subclass takes part in area handling just by
// overriding them.
OColor* OSubPicDcs::GetColor() { return nullptr; }
OContrast* OSubPicDcs::GetContrast() { return nullptr; }
OImageArea* OSubPicDcs::GetImageArea() { return nullptr; }
ODisplayArea* OSubPicDcs::GetDisplayArea() { return nullptr; }
OPixelArea* OSubPicDcs::GetPixelArea() { return nullptr; }
OPixelArea* OSubPicDcs::GetWipePixelArea() { return nullptr; }

// ---- timing ------------------------------------------------------------------------------------

bool OSubPicDcs::CheckDcsTime(const CTimecode& time) {
  // A refusal is reported here, so callers only fall back on their old value. Any frame type other
  // than 30 is held to the second limit.
  if (time.GetFrameType() == kFrameType30) {
    if (time.GetTotalFrame() <= kDcsLastFrame30) return true;
    CMessageAction::Error(nullptr,
                          u"Can't add DCS in this timecode. The DCS time should be smaller than 22346 frames "
                          u"[00:12:24:26].");
    return false;
  }
  if (time.GetTotalFrame() <= kDcsLastFrameOther) return true;
  CMessageAction::Error(nullptr,
                        u"Can't add DCS in this timecode. The DCS time should be smaller than 18641 frames "
                        u"[00:12:25:16].");
  return false;
}

// Each step looks once: a command squeezed between two ends before the
// one after even when it then starts inside the one before.
CTimecode OSubPicDcs::ValidateStartTimeToVideo(const CTimecode& time) {
  // A refused time answers the present start, which leaves the command where it is.
  if (!CheckDcsTime(time)) return mStartTimeToVideo;
  // The end has to fit as well: 10 frames starting at 22340 would end on 22349, past 22346, and
  // are refused although the start alone would pass.
  if (!CheckDcsTime(DcsLastFrame(time, mDuration))) return mStartTimeToVideo;
  ODataStream* stream = GetDataStream();
  CTimecode t(time);
  // The end time is the last frame still occupied, hence the + 1: asked for frame 15 while the
  // previous command ends on 20, this one moves to 21.
  if (OPlayReference* previous = DcsNeighbour(stream, this, t, true)) {
    const CTimecode end = previous->GetEndTimeToVideo();
    if (end >= t) t = end + 1;
  }
  // The duration record takes the new start's frame type before the next command is looked for.
  // Validating therefore writes to this command, even when the start comes out unchanged.
  CDuration record = GetDurationRecord();
  record.SetFrameType(t.GetFrameType());
  StoreRecord(record);
  // The search begins at the time already pushed back, not at the one asked for. With t at 25, a
  // duration of 10 and the next command at 30, the last frame would be 34, so t becomes 20 and the
  // command ends on 29.
  if (OPlayReference* next = DcsNeighbour(stream, this, t, false)) {
    const CTimecode nextStart = next->GetStartTimeToVideo();
    if (nextStart <= DcsLastFrame(t, mDuration)) t = nextStart - mDuration;
  }
  return t;
}

CDuration OSubPicDcs::ValidateDuration(const CDuration& record) {
  // Start and duration stand in swapped places, but the sum is the same: start + duration - 1 is
  // the last frame. When that lies past the limit the present record is kept, and the base never
  // sees the new one.
  if (!CheckDcsTime(DcsLastFrame(record.GetDuration(), mStartTimeToVideo))) return GetDurationRecord();
  return OPlayReference::ValidateDuration(record);
}

void OSubPicDcs::SyncFrameType() {
  // The base goes first, so that the stream hears of the change once this command's own timing is
  // settled. A command whose parent is no DCS stream has nobody to tell.
  OPlayReference::SyncFrameType();
  if (auto* stream = dynamic_cast<ODcsStream*>(GetParent())) stream->CommandTimingChanged();
}

void OSubPicDcs::UpdateDuration() {
  // Same order as in SyncFrameType: base first, then the stream.
  OPlayReference::UpdateDuration();
  if (auto* stream = dynamic_cast<ODcsStream*>(GetParent())) stream->CommandTimingChanged();
}

// ---- areas ---------------------------------------------------------------------------------------

void OSubPicDcs::UpdateImageArea(ODisplayArea* displayArea, OPixelArea* pixelArea, OImageArea* imageArea,
                                 int16_t width, int16_t height) {
  if (!displayArea || !pixelArea || !imageArea) return;
  // Read first: each step below re-derives the display area.
  const int16_t top = int16_t(displayArea->GetTop() - pixelArea->GetTop());
  const int16_t left = displayArea->GetLeft();
  // Top and left come from the values saved above. Reading the display area again between these
  // calls could pick up a place derived from a half-updated image area.
  imageArea->SetTop(top, true);
  imageArea->SetHeight(height, true);
  imageArea->SetLeft(left, true);
  imageArea->SetWidth(width, true);
}

void OSubPicDcs::UpdateDisplayArea(OImageArea* imageArea, OPixelArea* pixelArea, ODisplayArea* displayArea) {
  if (!imageArea || !pixelArea || !displayArea) return;
  // The pixel area counts lines within the picture, so the picture's top is added to get a screen
  // line.
  displayArea->SetTop(int16_t(imageArea->GetTop() + pixelArea->GetTop()), true);
  displayArea->SetHeight(int16_t(pixelArea->GetBottom() - pixelArea->GetTop() + 1), true);
  // Pixel areas cut lines only, so left and width are those of the whole picture.
  displayArea->SetLeft(imageArea->GetLeft(), true);
  displayArea->SetWidth(imageArea->GetWidth(), true);
  // A wipe may not show lines outside the pixel area, so it is pulled in whenever the display area
  // is derived.
  if (OPixelArea* wipe = GetWipePixelArea()) ClampPixelArea(pixelArea, wipe);
}

void OSubPicDcs::ClampPixelArea(OPixelArea* outer, OPixelArea* inner) {
  if (!outer || !inner) return;
  // Each edge is set only when it sticks out. The change this announces can lead through
  // DescendantChanged back here, and the test then finds nothing left to do, which ends the round.
  if (inner->GetTop() < outer->GetTop()) inner->SetTop(outer->GetTop(), true);
  if (inner->GetBottom() > outer->GetBottom()) inner->SetBottom(outer->GetBottom(), true);
}

void OSubPicDcs::ImageChanged(bool sizeChanged) {
  const dmDcsPlace place = dmFindDcsPlace(this);
  const int16_t pictureHeight = place.PictureHeight();
  // A new size puts the picture on the bottom of the screen: 100 lines on a screen of 480 start at
  // 380. Otherwise each edge is given its own value, which looks idle but sends it through its
  // setter again under the new picture.
  if (OImageArea* image = GetImageArea()) {
    image->SetTop(sizeChanged ? int16_t(place.ScreenHeight() - pictureHeight) : image->GetTop(), true);
    image->SetHeight(sizeChanged ? pictureHeight : image->GetHeight(), true);
    image->SetLeft(image->GetLeft(), true);
    image->SetWidth(image->GetWidth(), true);
  }
  // The lines follow after the image area. A command may have both, one or neither of these pixel
  // areas.
  for (OPixelArea* lines : {GetPixelArea(), GetWipePixelArea()}) {
    if (!lines) continue;
    lines->SetTop(sizeChanged ? int16_t(0) : lines->GetTop(), true);
    lines->SetBottom(sizeChanged ? pictureHeight : lines->GetBottom(), true);
  }
}

void OSubPicDcs::DescendantChanged(ooObj* changed, uint32_t id) {
  // Display areas are not in this test: moving one does not move the picture here. CleanUp is
  // where the picture follows the display area.
  const bool area =
      changed && (changed->IsInstanceOf(kOImageAreaClassId) || changed->IsInstanceOf(kOPixelAreaClassId));
  if (id != 0 && area && DcsUnderPicture(this)) {
    OImageArea* image = GetImageArea();
    OPixelArea* pixels = GetPixelArea();
    OPixelArea* wipe = GetWipePixelArea();
    if (image && changed == static_cast<ooObj*>(image)) {
      for (OPixelArea* lines : {pixels, wipe}) {
        if (!lines) continue;
        const bool collapsed = lines->GetBottom() <= lines->GetTop();
        lines->SetTop(lines->GetTop(), true);
        lines->SetBottom(collapsed ? int16_t(image->GetHeight() - 1) : lines->GetBottom(), true);
      }
      // Setting the lines may already have derived the display area through a nested call; this
      // one runs after both pixel areas have their final values.
      UpdateDisplayArea(image, pixels, GetDisplayArea());
    } else if ((pixels && changed == static_cast<ooObj*>(pixels)) ||
               (wipe && changed == static_cast<ooObj*>(wipe))) {
      UpdateDisplayArea(image, pixels, GetDisplayArea());
    }
  }
  // The base hears of every change, whether or not it was handled above, and only after the areas
  // agree.
  OPlayReference::DescendantChanged(changed, id);
}

bool OSubPicDcs::CleanUp(CPropertyEntry* entry, message_action_t where) {
  // A failed base clean-up ends it here, with the areas untouched.
  if (!OPlayReference::CleanUp(entry, where)) return false;
  if (OImageArea* image = GetImageArea()) {
    const dmDcsPlace place = dmFindDcsPlace(this);
    // Here the display and pixel areas lead and the image area is rebuilt from them with the
    // picture's actual size, the opposite direction to an edit in DescendantChanged.
    UpdateImageArea(GetDisplayArea(), GetPixelArea(), image, place.PictureWidth(), place.PictureHeight());
  }
  return true;
}

// ---- property interface ----------------------------------------------------------------------------

bool OSubPicDcs::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOSubPicDcsTypeId) return OPlayReference::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = mDcsType;
  return true;
}

bool OSubPicDcs::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOSubPicDcsTypeId) return OPlayReference::SetPropertyValue(entry, id, value);
  mDcsType = *static_cast<const int32_t*>(value);
  return true;
}

bool OSubPicDcs::CanModify(CPropertyEntry* entry, uint32_t id) {
  return OPlayReference::CanModify(entry, id);
}

bool OSubPicDcs::CanShow(CPropertyEntry* entry, uint32_t id) {
  // These rows are hidden before the base is asked; the start relative to the video is left to the
  // base.
  if (id == kOPlayStartTimeId || id == kOPlayDataId || id == kOSubPicDcsTypeId) return false;
  return OPlayReference::CanShow(entry, id);
}

void OSubPicDcs::AddPropertyEntry(CPropertyEntry* group) { OPlayReference::AddPropertyEntry(group); }

void OSubPicDcs::AddEnum(CPropertyEntry* entry) { OPlayReference::AddEnum(entry); }

CZuzRecordMember* OSubPicDcsTimed::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // No members of its own, hence the null chain; the class still needs its own record description.
  return dmFinishMetaClass<OSubPicDcs>(sClass, nullptr, members, classId);
}

bool OSubPicDcsTimed::RemoveThisSelf() {
  // Inside a sub-picture the removal goes through the sub-picture's RemoveChild, so that it can
  // react to losing the command; elsewhere the base removes it.
  if (ooObj* subPicture = FindParentOfClass(kOSubPicClassId)) return subPicture->RemoveChild(this);
  return OSubPicDcs::RemoveThisSelf();
}

CTimecode OSubPicDcsTimed::NotAtTheVeryStart(const CTimecode& time) {
  // 00:00:00:00 becomes 00:00:00:01 in the same frame type; any other time passes unchanged.
  return time.IsZero() ? CTimecode(0, 0, 0, 1, time.GetFrameType()) : time;
}

CZuzRecordMember* OSubPicDcsDisplayStart::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The flag lies in the command's own record, while the five parts are separate objects held by
  // handle. The ids are the ones the property methods below switch on.
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mForcedStart),
            kOSubPicDcsForcedStartId, "Forced Start")
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mImageArea), kOSubPicDcsImageAreaId, "Image Area",
              kOImageAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mDisplayArea), kOSubPicDcsDisplayAreaId,
              "Display Area", kODisplayAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mPixelArea), kOSubPicDcsPixelAreaId, "Pixel Area",
              kOPixelAreaClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mColor), kOSubPicDcsColorId, "Color", kOColorClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubPicDcsDisplayStart, mContrast), kOSubPicDcsContrastId, "Contrast",
              kOContrastClassId);
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, own.Take(), members, classId);
}

// The part getters resolve the stored handle; SetupForImage, Assign and DeleteContents all allow
// for a null answer.
OColor* OSubPicDcsDisplayStart::GetColor() { return dmReachPart<OColor>(this, mColor, kOColorClassId); }
OContrast* OSubPicDcsDisplayStart::GetContrast() {
  return dmReachPart<OContrast>(this, mContrast, kOContrastClassId);
}
OImageArea* OSubPicDcsDisplayStart::GetImageArea() {
  return dmReachPart<OImageArea>(this, mImageArea, kOImageAreaClassId);
}
ODisplayArea* OSubPicDcsDisplayStart::GetDisplayArea() {
  return dmReachPart<ODisplayArea>(this, mDisplayArea, kODisplayAreaClassId);
}
OPixelArea* OSubPicDcsDisplayStart::GetPixelArea() {
  return dmReachPart<OPixelArea>(this, mPixelArea, kOPixelAreaClassId);
}
bool OSubPicDcsDisplayStart::SetForcedStart(bool forced) {
  // Compared after validation, so a request the validator turns back into the stored value counts
  // as no change: no hook, no notification, not dirty.
  const uint8_t value = ValidateForcedStart(forced ? 1 : 0);
  if (value == mForcedStart) return false;
  mForcedStart = value;
  // The hook and the listeners run after the new value is stored, so they read the new flag.
  ForcedStartChanged();
  Notify(int32_t(kOSubPicDcsForcedStartId), 0, 0);
  MakeDirty(kOSubPicDcsForcedStartId);
  return true;
}

namespace {

// Where a new picture's lines go: the display area's top and height and
// the first and last line shown.
struct DcsPlacement {
  int16_t displayTop;
  int16_t displayHeight;
  // First and last line count from 0 within the picture and both are shown, unlike displayTop,
  // which is a screen line.
  int16_t firstLine;
  int16_t lastLine;
};

// A short picture sits on the bottom of the screen (its last line on
// screen line 479 or 574); a tall one is cut to the lines a sub-picture
// shows, 2 to 479 or 2 to 574.
DcsPlacement DcsPlaceLines(int16_t height, bool ntsc) {
  const int16_t last = ntsc ? 479 : 574;
  const int16_t shown = int16_t(last - 1);
  if (height >= last + 1) return {2, shown, 2, last};
  if (height == last) return {2, shown, 1, int16_t(last - 1)};
  return {int16_t(last + 1 - height), height, 0, int16_t(height - 1)};
}

}  // namespace

void OSubPicDcsDisplayStart::SetupForImage(int16_t width, int16_t height, int32_t resolution) {
  SetResolution(resolution);
  ODisplayArea* display = GetDisplayArea();
  OPixelArea* pixels = GetPixelArea();
  // Without these two parts only the resolution has been taken.
  if (!display || !pixels) return;
  const DcsPlacement lines = DcsPlaceLines(height, resolution == kResolutionNTSC);
  display->SetTop(lines.displayTop, false);
  pixels->SetLines(lines.firstLine, lines.lastLine);
  display->SetHeight(lines.displayHeight, true);
  // Centred on a screen 720 wide: a width of 720 gives left 0, a width of 352 gives 184.
  display->SetLeft(int16_t(360 - width / 2), true);
  display->SetWidth(width, true);
  // Comes last because the picture's place is worked out from the finished display and pixel
  // areas; for a cut picture of 480 lines that is 2 - 2 = 0.
  UpdateImageArea(display, pixels, GetImageArea(), width, height);
}

void OSubPicDcsDisplayStart::Assign(OSubPicDcsDisplayStart& other) {
  // Values are copied part by part into the parts this command already has, and a part missing on
  // either side is passed over. Start time and duration are not copied here.
  CopyDcsType(other);
  SetForcedStart(other.IsForcedStart());
  if (OImageArea* image = GetImageArea())
    if (OImageArea* from = other.GetImageArea()) image->Assign(*from);
  if (ODisplayArea* display = GetDisplayArea())
    if (ODisplayArea* from = other.GetDisplayArea()) display->Assign(*from);
  if (OPixelArea* pixels = GetPixelArea())
    if (OPixelArea* from = other.GetPixelArea()) pixels->CopyLines(*from);
  if (OColor* color = GetColor())
    if (OColor* from = other.GetColor()) color->Assign(*from);
  if (OContrast* contrast = GetContrast())
    if (OContrast* from = other.GetContrast()) contrast->Assign(*from);
}

void OSubPicDcsDisplayStart::InitNew() {
  OSubPicDcsTimed::InitNew();
  CDuration record = GetDurationRecord();
  // The display start lasts one frame. Record and timecode are given the same frame type, and
  // CanModify refuses edits of this duration.
  record.SetFrameType(kFrameType30);
  record.SetDuration(CTimecode(0, 0, 0, 1, kFrameType30));
  SetDurationRecord(record, false);
}

void OSubPicDcsDisplayStart::DeleteContents() {
  OSubPicDcsTimed::DeleteContents();
  // Each part is paired with the handle that refers to it, so the handle is still dealt with when
  // the part itself cannot be reached.
  const std::pair<ooObj*, CZuzIDSwizzlerBase*> parts[] = {{GetImageArea(), &mImageArea},
                                                          {GetDisplayArea(), &mDisplayArea},
                                                          {GetPixelArea(), &mPixelArea},
                                                          {GetColor(), &mColor},
                                                          {GetContrast(), &mContrast}};
  for (const auto& [part, field] : parts) {
    if (part) part->DeleteContents();
    // The global lock is taken afresh for each handle and only after the part's contents are
    // deleted, so that deletion does not run under a lock taken here.
    StGlobalLock lock;
    field->Unswizzle();
  }
}

bool OSubPicDcsDisplayStart::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOSubPicDcsForcedStartId) return OSubPicDcsTimed::GetPropertyValue(entry, id, value);
  *static_cast<uint8_t*>(value) = mForcedStart;
  return true;
}

bool OSubPicDcsDisplayStart::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOSubPicDcsForcedStartId) return OSubPicDcsTimed::SetPropertyValue(entry, id, value);
  // The answer tells whether the flag changed, so writing the present value gives false.
  return SetForcedStart(*static_cast<const uint8_t*>(value) != 0);
}

bool OSubPicDcsDisplayStart::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOSubPicDcsForcedStartId:
    case kOSubPicDcsImageAreaId:
    case kOSubPicDcsDisplayAreaId:
    case kOSubPicDcsPixelAreaId:
    case kOSubPicDcsColorId:
    case kOSubPicDcsContrastId:
      return true;
    // The display start's place in time is fixed: these are refused outright, without asking the
    // base.
    case kOPlayStartTimeToVideoId:
    case kOPlayStartTimeId:
    case kOPlayDurationId:
      return false;
    default:
      return OSubPicDcsTimed::CanModify(entry, id);
  }
}

bool OSubPicDcsDisplayStart::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOPlayDurationId && OSubPicDcsTimed::CanShow(entry, id);
}

void OSubPicDcsDisplayStart::AddPropertyEntry(CPropertyEntry* group) {
  OSubPicDcsTimed::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOSubPicDcsForcedStartId, PropertyKind("bool"), false);
  // The rows of the parts are entered with the part as their object but under the command's member
  // id; the forced-start row belongs to the command itself.
  group->AddEntry(GetImageArea(), kOSubPicDcsImageAreaId, PropertyKind("rect"), false);
  group->AddEntry(GetDisplayArea(), kOSubPicDcsDisplayAreaId, PropertyKind("rect"), false);
  group->AddEntry(GetPixelArea(), kOSubPicDcsPixelAreaId, PropertyKind("pxar"), false);
  group->AddEntry(GetColor(), kOSubPicDcsColorId, PropertyKind("colr"), false);
  group->AddEntry(GetContrast(), kOSubPicDcsContrastId, PropertyKind("ctst"), false);
}

void OSubPicDcsDisplayStart::AddEnum(CPropertyEntry* entry) { OSubPicDcsTimed::AddEnum(entry); }

CZuzRecordMember* OSubPicDcsDisplayStop::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // Adds no members to the timed command.
  return dmFinishMetaClass<OSubPicDcsTimed>(sClass, nullptr, members, classId);
}

// No length is set yet: the one second depends on the frame type, which arrives with the start
// time.
void OSubPicDcsDisplayStop::InitNew() { OSubPicDcsTimed::InitNew(); }

bool OSubPicDcsDisplayStop::SetStartTimeToVideo(const CTimecode& time, bool validate) {
  const CTimecode t = NotAtTheVeryStart(time);
  const frame_type_t type = t.GetFrameType();
  // The one-second length is stored before the start is set, because ValidateStartTimeToVideo uses
  // the duration to test the last frame against the limit and the next command.
  CDuration record = GetDurationRecord();
  record.SetFrameType(type);
  record.SetDuration(CTimecode(0, 0, 1, 0, type));
  SetDurationRecord(record, false);
  // The old start takes the same frame type first, since validation may answer it as the fallback
  // and it should match the new record.
  mStartTimeToVideo.SetFrameType(type);
  return OSubPicDcsTimed::SetStartTimeToVideo(t, validate);
}

bool OSubPicDcsDisplayStop::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The duration row is hidden: the length is not the user's to choose, as every new start time
  // resets it to one second.
  return id != kOPlayDurationId && OSubPicDcsTimed::CanShow(entry, id);
}
