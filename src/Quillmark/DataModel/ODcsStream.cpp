// The display-control stream and the command areas: member tables, the
// stream's commands and format, and the rules that keep the areas on the
// screen.
#include "ODcsStream.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "dmDcsPlace.h"
#include "dmMemberChain.h"

#include "ooIterator.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <memory>

// ---- the place of a command ------------------------------------------------------------------

dmDcsPlace dmFindDcsPlace(ooObj* object) {
  // A null object gives back the place as constructed, so callers can pass whatever they have and
  // test the result.
  dmDcsPlace place;
  if (!object) return place;
  // An object that is itself a command counts as its own command; anything else takes the one
  // above it. Where no such parent is found the cast keeps the pointer null.
  place.command = dynamic_cast<OSubPicDcs*>(
      object->IsInstanceOf(kOSubPicDcsClassId) ? object : object->FindParentOfClass(kOSubPicDcsClassId));
  place.subPicture = dynamic_cast<OSubPic*>(object->FindParentOfClass(kOSubPicClassId));
  // The picture is the sub-picture when there is one, else the owner of the other class. So
  // picture can be set while subPicture is null, and code needing sub-picture data must test
  // subPicture itself.
  place.picture = place.subPicture;
  if (!place.picture)
    place.picture = dynamic_cast<OImage*>(object->FindParentOfClass(kDcsSubTitleOwnerClassId));
  return place;
}

int32_t dmDcsPlace::Resolution() const { return command ? command->GetResolution() : kResolutionNone; }

// Not simply the height less one: 480 lines end at 479, but 576 lines end at 574. Without a
// command the resolution is kResolutionNone, which takes the second value.
int32_t dmDcsPlace::ScreenLastLine() const { return Resolution() == kResolutionNTSC ? 479 : 574; }

int32_t dmDcsPlace::ScreenHeight() const { return Resolution() == kResolutionNTSC ? 480 : 576; }

// An unknown resolution gives 0, unlike the height, which falls back to 576.
int32_t dmDcsPlace::ScreenWidth() const {
  const int32_t resolution = Resolution();
  return resolution == kResolutionNTSC || resolution == kResolutionPAL ? 720 : 0;
}

// The stored size, not what a sub-picture answers for its screen.
int16_t dmDcsPlace::PictureWidth() const { return picture ? picture->OImage::GetWidth() : int16_t(0); }

int16_t dmDcsPlace::PictureHeight() const { return picture ? picture->OImage::GetHeight() : int16_t(0); }

int32_t dmDcsPlace::ImageTop() const {
  ORect* area = command ? command->GetImageArea() : nullptr;
  return area ? area->GetTop() : 0;
}

// Each class names its base three times: here by id, in DM_DEFINE_PERSISTENT and in InitMetaClass
// through dmFinishMetaClass. Change them together.
ooClassRegistration ODcsStream::sClass(kODcsStreamClassId, kODataStreamClassId, "ODcsStream", "DCS Stream",
                                       ODcsStream::New);
ooClassRegistration OPixelArea::sClass(kOPixelAreaClassId, kooObjClassId, "OPixelArea", "Pixel Area",
                                       OPixelArea::New);
ooClassRegistration ODisplayArea::sClass(kODisplayAreaClassId, kORectClassId, "ODisplayArea", "Display Area",
                                         ODisplayArea::New);
ooClassRegistration OImageArea::sClass(kOImageAreaClassId, kORectClassId, "OImageArea", "Image Area",
                                       OImageArea::New);

DM_DEFINE_PERSISTENT(ODcsStream, ODataStream, kODcsStreamClassId)
DM_DEFINE_PERSISTENT(OPixelArea, ooObj, kOPixelAreaClassId)
DM_DEFINE_PERSISTENT(ODisplayArea, ORect, kODisplayAreaClassId)
DM_DEFINE_PERSISTENT(OImageArea, ORect, kOImageAreaClassId)

ODcsStream::ODcsStream() { SetObjectClassId(kOSubPicDcsTimedClassId); }

CZuzRecordMember* ODcsStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<ODataStream>(sClass, nullptr, members, classId);
}

// Finds before it makes: a display start is looked up and answered as it is, and a new stop is
// built only when the stream does not already end with one.
ooObj* ODcsStream::CreateChild(int32_t classId) {
  auto* subPicture = dynamic_cast<OSubPic*>(FindParentOfClass(kOSubPicClassId));
  if (classId == kOSubPicDcsDisplayStartClassId)
    return subPicture ? static_cast<ooObj*>(subPicture->GetDisplayStart()) : GetFirstPlay();
  if (classId != kOSubPicDcsDisplayStopClassId) return ODataStream::CreateChild(classId);
  // Only the last play is looked at, so a stop standing earlier in the stream does not count as
  // the existing one.
  OPlayReference* last = GetLastPlay();
  if (last && last->IsInstanceOf(kOSubPicDcsDisplayStopClassId)) return last;
  TZuzSwizzler<OSubPicDcsDisplayStop> keep(OSubPicDcsDisplayStop::Create());
  OSubPicDcsDisplayStop* stop = keep.Get();
  if (!stop) return nullptr;
  // The frame type must fit the stream's resolution, which comes from the sub-picture when there
  // is one. Anything but NTSC counts at 25 frames.
  const frame_type_t type = GetResolution() == kResolutionNTSC ? kFrameType30 : kFrameType25;
  // The stop gets its whole span before it joins the stream: it starts at frame 1 and lasts one
  // second, 30 frames for NTSC and 25 otherwise.
  stop->SetStartTimeToVideo(CTimecode(0, 0, 0, 1, type), false);
  stop->SetDuration(CTimecode(0, 0, 1, 0, type), false);
  if (subPicture)
    subPicture->AddCommand(stop, true);
  else
    AddPlay(stop, true, true);
  // Hold runs before keep is destroyed at the return, so the new stop is not left without a holder
  // in between.
  return ooObjectHolder::Hold(stop);
}

drop_nondrop_t ODcsStream::GetDropType() {
  if (auto* subPicture = dynamic_cast<OSubPic*>(FindParentOfClass(kOSubPicClassId)))
    return subPicture->GetDropType();
  return ODataStream::GetDropType();
}

// Inside a sub-picture the stream's own stored resolution is passed over; it counts only for a
// stream that has no sub-picture above it.
resolution_t ODcsStream::GetResolution() {
  if (auto* subPicture = dynamic_cast<OSubPic*>(FindParentOfClass(kOSubPicClassId)))
    return subPicture->GetResolution();
  return ODataStream::GetResolution();
}

// A stream outside a sub-picture has no duration to bring up to date here, so the call does
// nothing.
void ODcsStream::CommandTimingChanged() {
  if (auto* subPicture = dynamic_cast<OSubPic*>(FindParentOfClass(kOSubPicClassId)))
    subPicture->UpdateDurationFromCommands();
}

// Stops at the first command that is neither a display start nor a display stop; an empty stream
// answers false.
bool ODcsStream::HasEffectCommands() {
  std::unique_ptr<ooIterator> walk(NewPlayIterator(nullptr, true, -1));
  for (ooObj* command = ooIterator::SafeCurrent(walk.get()); command;
       command = ooIterator::SafeNext(walk.get()))
    if (!command->IsInstanceOf(kOSubPicDcsDisplayStartClassId) &&
        !command->IsInstanceOf(kOSubPicDcsDisplayStopClassId))
      return true;
  return false;
}

CZuzRecordMember* OPixelArea::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Both lines are stored as 16-bit values. The property methods read and write them as int16_t
  // under the same ids, so type and id must stay in step.
  own.Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPixelArea, mTop), kOPixelAreaTopId, "Top")
      .Value(kZuzShortDataType, ZUZ_FIELD_OFFSET(OPixelArea, mBottom), kOPixelAreaBottomId, "Bottom");
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

// A shown image line lies on screen line image top + line.
int16_t OPixelArea::ValidateTop(int16_t value) {
  const dmDcsPlace place = dmFindDcsPlace(this);
  if (!place.Governed()) return value;
  const int32_t imageTop = place.ImageTop();
  int32_t v = std::max<int32_t>(value, 0);
  if (imageTop + v < 2) v = 2 - imageTop;
  if (imageTop + v > place.ScreenLastLine()) v = place.ScreenLastLine() - imageTop;
  return int16_t(v);
}

int16_t OPixelArea::ValidateBottom(int16_t value) {
  const dmDcsPlace place = dmFindDcsPlace(this);
  if (!place.Governed()) return value;
  const int32_t imageTop = place.ImageTop();
  int32_t v = value;
  if (imageTop + v < 2) v = 2 - imageTop;
  if (imageTop + v > place.ScreenLastLine()) v = place.ScreenLastLine() - imageTop;
  // Applied last, so the picture's height wins over both screen limits: in a picture 50 lines
  // high, 60 becomes 49.
  if (v + 1 > place.PictureHeight()) v = place.PictureHeight() - 1;
  return int16_t(v);
}

// Pushes the bottom down when the top passes it: from 10 and 20, a top of 30 in a tall enough
// picture makes both 30. The two hooks call each other's setter, and the chain ends at a setter
// that finds its value unchanged.
void OPixelArea::TopChanged(int16_t) { SetBottom(std::max(mBottom, mTop), true); }

void OPixelArea::BottomChanged(int16_t) { SetTop(std::min(mTop, mBottom), true); }

namespace {

// The pixel lines' common setter.
template <class Validate, class Changed>
bool SetPixelLine(OPixelArea& area, int16_t& field, int16_t value, bool notify, uint32_t id,
                  Validate validate, Changed changed) {
  // Without notify the value is stored as given: no validation, no hook, no message and no dirty
  // mark.
  if (notify) value = validate(value);
  // Compared after validation, so a request limited back to the current line answers false and
  // tells nobody.
  if (value == field) return false;
  const int16_t old = field;
  // Stored before the hook runs, because TopChanged and BottomChanged compare the two members. The
  // hook runs before Notify, so a listener sees the other line already adjusted.
  field = value;
  if (notify) {
    changed(old);
    area.Notify(int32_t(id), 0, 0);
    area.MakeDirty(id);
  }
  return true;
}

}  // namespace

bool OPixelArea::SetTop(int16_t value, bool notify) {
  return SetPixelLine(
      *this, mTop, value, notify, kOPixelAreaTopId, [this](int16_t v) { return ValidateTop(v); },
      [this](int16_t old) { TopChanged(old); });
}

bool OPixelArea::SetBottom(int16_t value, bool notify) {
  return SetPixelLine(
      *this, mBottom, value, notify, kOPixelAreaBottomId, [this](int16_t v) { return ValidateBottom(v); },
      [this](int16_t old) { BottomChanged(old); });
}

// Sets both lines at once, past the validation and the hooks that would move one line after the
// other. Notifying and marking dirty are left to the caller, who learns from the result whether
// anything changed.
bool OPixelArea::SetLines(int16_t top, int16_t bottom) {
  const bool changed = top != mTop || bottom != mBottom;
  mTop = top;
  mBottom = bottom;
  return changed;
}

void OPixelArea::CopyLines(const OPixelArea& other) {
  mTop = other.mTop;
  mBottom = other.mBottom;
}

bool OPixelArea::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOPixelAreaTopId && id != kOPixelAreaBottomId) return ooObj::GetPropertyValue(entry, id, value);
  *static_cast<int16_t*>(value) = id == kOPixelAreaTopId ? mTop : mBottom;
  return true;
}

bool OPixelArea::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOPixelAreaTopId && id != kOPixelAreaBottomId) return ooObj::SetPropertyValue(entry, id, value);
  // A value moving in is stored raw; without an entry it is treated as an ordinary edit. The
  // answer is the setter's, so false can also mean the line was already there.
  const bool notify = !(entry && entry->GetMovingIn());
  const int16_t v = *static_cast<const int16_t*>(value);
  return id == kOPixelAreaTopId ? SetTop(v, notify) : SetBottom(v, notify);
}

bool OPixelArea::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOPixelAreaTopId || id == kOPixelAreaBottomId || ooObj::CanModify(entry, id);
}

bool OPixelArea::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

void OPixelArea::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOPixelAreaTopId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOPixelAreaBottomId, PropertyKind("ssht"), false);
}

void OPixelArea::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }

CZuzRecordMember* ODisplayArea::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<ORect>(sClass, nullptr, members, classId);
}

// Refuses edits of the four coordinates as properties; code that calls the rectangle's setters
// does not pass through here.
bool ODisplayArea::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOPointXId:
    case kOPointYId:
    case kORectX2Id:
    case kORectY2Id:
      return false;
    default:
      return ORect::CanModify(entry, id);
  }
}

CZuzRecordMember* OImageArea::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<ORect>(sClass, nullptr, members, classId);
}

namespace {

// A text sub-picture's picture lies where its text is: on its text
// rectangle, or at 0, 0 when it fills the screen.
constexpr int32_t kTextImageType = 1;
constexpr int32_t kFullScreenImageSizeType = 2;

// True for a text sub-picture's picture, whose place is then given.
bool TextPlace(const dmDcsPlace& place, int16_t& left, int16_t& top) {
  // On false, left and top are left untouched, so the callers start them at 0.
  if (!place.subPicture || place.subPicture->GetImageType() != kTextImageType) return false;
  left = 0;
  top = 0;
  if (place.subPicture->GetImageSizeType() != kFullScreenImageSizeType)
    if (ORect* text = place.subPicture->GetTextRect()) {
      left = text->GetLeft();
      top = text->GetTop();
    }
  return true;
}

}  // namespace

int16_t OImageArea::ValidateX(int16_t x) {
  const dmDcsPlace place = dmFindDcsPlace(this);
  if (!place.Governed()) return ORect::ValidateX(x);
  int16_t left = 0;
  int16_t top = 0;
  // For a text picture the requested x is dropped altogether: the text decides the place.
  if (TextPlace(place, left, top)) return left;
  const int32_t width = place.PictureWidth();
  const int32_t screen = place.ScreenWidth();
  int32_t v = x;
  // Keeps the right edge on the screen: a picture 200 wide asked to 600 on a 720 screen goes to
  // 520. One wider than the screen starts at 0.
  if (width + v > screen) v = width > screen ? 0 : screen - width;
  return int16_t(std::max(v, 0));
}

int16_t OImageArea::ValidateY(int16_t y) {
  const dmDcsPlace place = dmFindDcsPlace(this);
  if (!place.Governed()) return ORect::ValidateY(y);
  int16_t left = 0;
  int16_t top = 0;
  if (TextPlace(place, left, top)) return top;
  const int32_t height = place.PictureHeight();
  int32_t v = y;
  // Unlike x, y may run off the screen: a picture 100 high can go up to -100, and down until its
  // first line is on the last screen line.
  if (v + height < 0) v = -height;
  if (v > place.ScreenLastLine()) v = place.ScreenLastLine();
  return int16_t(v);
}

// The requested width is ignored for a governed area, which takes the picture's stored width.
int16_t OImageArea::ValidateWidth(int16_t width) {
  const dmDcsPlace place = dmFindDcsPlace(this);
  return place.Governed() ? place.PictureWidth() : ORect::ValidateWidth(width);
}

int16_t OImageArea::ValidateHeight(int16_t height) {
  const dmDcsPlace place = dmFindDcsPlace(this);
  return place.Governed() ? place.PictureHeight() : ORect::ValidateHeight(height);
}
void OImageArea::Assign(ORect& other) { ORect::Assign(other); }
