// Colour values: clamped setters, luma and chroma, the change reaction of
// indexes and contrasts, and their rows with the short names of import.
#include "ORGBColor.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"

#include "Color.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <cstdlib>

namespace {

// Holds colour values as objects that property rows can read and edit. A new value, from a caller
// or from SetPropertyValue, is validated first and then given to SetMember, which drops it if
// nothing changes and otherwise stores it, runs the changed hook, notifies listeners and marks the
// object dirty. OSubPictureLevels supplies the setters, rows and id lookup for OContrast and
// OColor, which add their own ids, defaults and choice labels. CopyRGB and the default values
// bypass this path and announce nothing. Register stores the class table that GetMetaClass hands
// out.
constexpr double kChannelScale = 0.00392156862745098;

// Stores a validated value as every colour setter does; true when changed.
template <class T, class Changed>
bool SetMember(ooObj& object, T& field, T value, uint32_t id, Changed changed) {
  // The value arrives already validated, so a request that clamps to the present value counts as
  // no change: setting red to 300 when it is 255 returns false and nobody is told.
  if (value == field) return false;
  field = value;
  // The hook runs after the store, so it can read the new value, and before Notify, so listeners
  // find its effects already in place.
  changed();
  object.Notify(int32_t(id), 0, 0);
  object.MakeDirty(id);
  return true;
}

// The unsigned cast lets one comparison catch both ends: 300 exceeds 255, and -1 reads as 65535,
// so both give 255 and not 0.
int16_t ClampChannel(int16_t value) { return uint16_t(value) > 255 ? int16_t(255) : value; }

// Scales 0 to 255 onto 0.0 to about 1.0, since the factor is 1/255.
double Channel(int16_t value) { return double(uint16_t(value)) * kChannelScale; }

}  // namespace

// ---- ORGBColor -----------------------------------------------------------------------------------

ooClassRegistration ORGBColor::sClass(kORGBColorClassId, kooObjClassId, "ORGBColor", "RGB", ORGBColor::New);

// LBroadcaster and LNotifier are virtual bases, so this constructor must initialise them itself.
// They and ooObj start as new instead of being copied from the other colour.
ORGBColor::ORGBColor(const ORGBColor& other) : LBroadcaster(), LNotifier(), ooObj() {
  CopyAttributes(const_cast<ORGBColor*>(&other));
  CopyRGB(other);
}

// Builds the table from the derived class down to the base: a subclass passes its members in, this
// class chains its own with them, and ooObj's InitMetaClass receives the whole chain. Begin has to
// come before and Finish after. Each id must stay paired with the offset of its field.
CZuzRecordMember* ORGBColor::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(ORGBColor, mRed), kORGBColorRedId, "Red");
  ooAppendMember(own,
                 CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(ORGBColor, mGreen), kORGBColorGreenId, "Green"));
  ooAppendMember(own,
                 CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(ORGBColor, mBlue), kORGBColorBlueId, "Blue"));
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void ORGBColor::Register() { sClass.table = InitMetaClass(nullptr, kORGBColorClassId); }

void ORGBColor::Withdraw() { sClass.Withdraw(); }

void ORGBColor::New(CZuzSwizzlerBase& result) { result.AssignObject(new ORGBColor()); }

// The cast gives null when creation yields nothing or an object of another class, so callers
// should check the result.
ORGBColor* ORGBColor::New() { return dynamic_cast<ORGBColor*>(CreateHeld(kORGBColorClassId)); }

uint32_t ORGBColor::GetClassID() const { return kORGBColorClassId; }

CZuzRecordMember* ORGBColor::GetMetaClass() const { return sClass.table; }

bool ORGBColor::IsInstanceOf(int32_t classId) {
  return classId == kORGBColorClassId || ooObj::IsInstanceOf(classId);
}

int16_t ORGBColor::ValidateRed(int16_t value) { return ClampChannel(value); }
int16_t ORGBColor::ValidateGreen(int16_t value) { return ClampChannel(value); }
int16_t ORGBColor::ValidateBlue(int16_t value) { return ClampChannel(value); }

bool ORGBColor::SetRed(int16_t value) {
  return SetMember(*this, mRed, ValidateRed(value), kORGBColorRedId, [this] { RedChanged(); });
}

bool ORGBColor::SetGreen(int16_t value) {
  return SetMember(*this, mGreen, ValidateGreen(value), kORGBColorGreenId, [this] { GreenChanged(); });
}

bool ORGBColor::SetBlue(int16_t value) {
  return SetMember(*this, mBlue, ValidateBlue(value), kORGBColorBlueId, [this] { BlueChanged(); });
}

// Each channel is stored and announced separately, so a listener that hears of the red change
// still reads the old green and blue. The result is true even when no channel changed.
bool ORGBColor::SetRGB(const CColor& color) {
  SetRed(int16_t(color.GetRed()));
  SetGreen(int16_t(color.GetGreen()));
  SetBlue(int16_t(color.GetBlue()));
  return true;
}

void ORGBColor::CopyRGB(const ORGBColor& other) {
  mRed = other.mRed;
  mGreen = other.mGreen;
  mBlue = other.mBlue;
}

bool ORGBColor::Equals(const ORGBColor& other) const {
  return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue;
}

// Weights the scaled channels to a sum between 0 and about 1, then maps it to a 219-step range
// starting at 16. Black gives 16; pure red gives 0.299 * 219 + 16 = 81.48, stored as 81.
int16_t ORGBColor::GetY() const {
  // Looked up on each call; the variable only has to exist, whatever its value, for the messages
  // to appear.
  const bool debug = std::getenv("DEBUG_COLORPALETTE") != nullptr;
  if (debug) CMessageAction::Inform(nullptr, u"ORGBColor::GetY()");
  const double r = Channel(mRed), g = Channel(mGreen), b = Channel(mBlue);
  double s = g * 0.587 + r * 0.299;
  s = s + b * 0.114;
  const int16_t y = int16_t(s * 219 + 16);
  if (debug) {
    MString text;
    text.Format(u"GetRed():<%d>, GetGreen():<%d>, GetBlue():<%d>", int32_t(mRed), int32_t(mGreen),
                int32_t(mBlue));
    CMessageAction::Inform(nullptr, text.c_str());
    text.Format(u"res:<%d>", int32_t(y));
    CMessageAction::Inform(nullptr, text.c_str());
  }
  return y;
}

// The weights cancel out for greys, which land around the midpoint 128. Pure green gives -0.419 *
// 224 + 128 = 34.14, so 34.
int16_t ORGBColor::GetCr() const {
  const double r = Channel(mRed), g = Channel(mGreen), b = Channel(mBlue);
  double t = r * 0.5 - g * 0.419;
  t = t - b * 0.081;
  return int16_t(t * 224 + 128);
}

// Built like GetCr with blue as the positive part: pure red gives -0.169 * 224 + 128 = 90.14, so
// 90.
int16_t ORGBColor::GetCb() const {
  const double r = Channel(mRed), g = Channel(mGreen), b = Channel(mBlue);
  const double s = r * 0.169 + g * 0.331;
  const double t = b * 0.5 - s;
  return int16_t(t * 224 + 128);
}

bool ORGBColor::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kORGBColorRedId:
      *static_cast<int16_t*>(value) = mRed;
      return true;
    case kORGBColorGreenId:
      *static_cast<int16_t*>(value) = mGreen;
      return true;
    case kORGBColorBlueId:
      *static_cast<int16_t*>(value) = mBlue;
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

// For the channel ids, value must point to an int16_t. False from a setter means the value was
// unchanged, not that the id was unknown.
bool ORGBColor::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kORGBColorRedId:
      return SetRed(*static_cast<int16_t*>(value));
    case kORGBColorGreenId:
      return SetGreen(*static_cast<int16_t*>(value));
    case kORGBColorBlueId:
      return SetBlue(*static_cast<int16_t*>(value));
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

void ORGBColor::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  for (uint32_t id : {kORGBColorRedId, kORGBColorGreenId, kORGBColorBlueId})
    group->AddEntry(this, id, PropertyKind("ssht"), false);
}

bool ORGBColor::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kORGBColorRedId || id == kORGBColorGreenId || id == kORGBColorBlueId ||
         ooObj::CanModify(entry, id);
}

// ---- OSubPictureLevels ---------------------------------------------------------------------------

namespace {

// Both arrays run in the order of mValues, background first, although the captions count down from
// 4 to 1.
const char* const kLevelLabels[4] = {"Color 4(Bg)", "Color 3(P)", "Color 2(E1)", "Color 1(E2)"};
const char16_t* const kShortNames[4] = {u"Bg", u"P", u"E1", u"E2"};

}  // namespace

// The list starts empty, so the head has to be taken from ooAppendMember's return value. The
// values lie side by side as 32-bit integers: index 2 sits at offset + 8.
CZuzMember* OSubPictureLevels::LevelMembers(int32_t offset, const uint32_t (&ids)[4]) {
  CZuzMember* own = nullptr;
  for (int32_t i = 0; i < 4; ++i)
    own = ooAppendMember(
        own, CZuzMember::Create(0x5AC0, offset + i * int32_t(sizeof(int32_t)), ids[i], kLevelLabels[i]));
  return own;
}

// Both id sets lead to the same slot, so an imported short name reads and writes the same value as
// the full member. For OContrast, 0x5AC03071 and 0x5AC0307B both give 1.
int32_t OSubPictureLevels::IndexOf(uint32_t id) const {
  for (int32_t i = 0; i < 4; ++i)
    if (id == mIds[i] || id == mShortIds[i]) return i;
  return -1;
}

int32_t OSubPictureLevels::GetLevel(int32_t index) const {
  return index >= 0 && index < 4 ? mValues[index] : 0;
}

// Each index goes through its own virtual validator and hook, so a subclass can treat one colour
// differently without touching the others.
bool OSubPictureLevels::SetLevel(int32_t index, int32_t value) {
  switch (index) {
    case 0:
      return SetMember(*this, mValues[0], ValidateBackground(value), mIds[0],
                       [this] { BackgroundChanged(); });
    case 1:
      return SetMember(*this, mValues[1], ValidatePattern(value), mIds[1], [this] { PatternChanged(); });
    case 2:
      return SetMember(*this, mValues[2], ValidateEmphasis1(value), mIds[2], [this] { Emphasis1Changed(); });
    case 3:
      return SetMember(*this, mValues[3], ValidateEmphasis2(value), mIds[3], [this] { Emphasis2Changed(); });
    default:
      return false;
  }
}

// Values that differ are announced one by one, and the changed hook runs for each of them.
void OSubPictureLevels::AssignLevels(const OSubPictureLevels& other) {
  for (int32_t i = 0; i < 4; ++i) SetLevel(i, other.mValues[i]);
}

// The two lookups are independent: a missing sub-picture does not keep the track from being reset,
// and without either parent nothing happens.
void OSubPictureLevels::LevelChanged() {
  if (auto* image = ooFaceOf<OImageFace>(FindParentOfClass(kOSubPicClassId), kOSubPicClassId))
    image->SetEncoded(false);
  if (auto* track = ooFaceOf<OTrackFace>(FindParentOfClass(kOTrackClassId), kOTrackClassId))
    track->SetMultiplexed(false);
}

bool OSubPictureLevels::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  const int32_t index = IndexOf(id);
  if (index < 0) return ooObj::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = mValues[index];
  return true;
}

bool OSubPictureLevels::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  const int32_t index = IndexOf(id);
  if (index < 0) return ooObj::SetPropertyValue(entry, id, value);
  return SetLevel(index, *static_cast<int32_t*>(value));
}

void OSubPictureLevels::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  // Added from index 3 down, so the rows run from Color 1(E2) to Color 4(Bg).
  for (int32_t i = 3; i >= 0; --i) group->AddEntry(this, mIds[i], PropertyKind("enum"), false);
  // Short-name rows exist only during import; otherwise each value would appear twice.
  if (group->GetImporting())
    for (int32_t i = 3; i >= 0; --i) group->AddEntry(this, mShortIds[i], PropertyKind("enum"), false);
}

bool OSubPictureLevels::CanModify(CPropertyEntry* entry, uint32_t id) {
  return IndexOf(id) >= 0 || ooObj::CanModify(entry, id);
}

// Answers for the short-name ids alone; the full member ids go on to ooObj.
bool OSubPictureLevels::GetPropertyName(uint32_t id, MString& name) const {
  for (int32_t i = 0; i < 4; ++i)
    if (id == mShortIds[i]) {
      name = MString(kShortNames[i]);
      return true;
    }
  return ooObj::GetPropertyName(id, name);
}

// Offers the 16 permitted values with labels from the subclass. A null entry or a foreign id is
// left to ooObj.
void OSubPictureLevels::AddEnum(CPropertyEntry* entry) {
  if (!entry || IndexOf(entry->GetTag()) < 0) return ooObj::AddEnum(entry);
  for (int32_t value = 0; value < 16; ++value) entry->AddEnum(value, LevelLabel(value).c_str());
}

// ---- OContrast -----------------------------------------------------------------------------------

ooClassRegistration OContrast::sClass(kOContrastClassId, kooObjClassId, "OContrast", "Contrast",
                                      OContrast::New);

// Background starts at 0 % and the other three at 100 %. Writing the array directly avoids the
// hooks and notifications.
OContrast::OContrast() : OSubPictureLevels(kOContrastIds, kOContrastShortIds) {
  mValues[0] = 0;
  mValues[1] = mValues[2] = mValues[3] = 15;
}

CZuzRecordMember* OContrast::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = LevelMembers(ZUZ_FIELD_OFFSET(OContrast, mValues), kOContrastIds);
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OContrast::Register() { sClass.table = InitMetaClass(nullptr, kOContrastClassId); }

void OContrast::Withdraw() { sClass.Withdraw(); }

void OContrast::New(CZuzSwizzlerBase& result) { result.AssignObject(new OContrast()); }

uint32_t OContrast::GetClassID() const { return kOContrastClassId; }

CZuzRecordMember* OContrast::GetMetaClass() const { return sClass.table; }

// OSubPictureLevels has no class id of its own, so the check goes straight on to ooObj, matching
// the parent id given to sClass.
bool OContrast::IsInstanceOf(int32_t classId) {
  return classId == kOContrastClassId || ooObj::IsInstanceOf(classId);
}

// Spreads 0 to 15 over 0 to 100, and adding 0.5 before the cut rounds to nearest: 7 gives 47.17,
// shown as 47, and 15 gives 100.5 less a trace, shown as 100.
MString OContrast::LevelLabel(int32_t value) const {
  MString text;
  text.Format(u"%d %%", int32_t(value * 6.66666666 + 0.5));
  return text;
}

// ---- OColor --------------------------------------------------------------------------------------

ooClassRegistration OColor::sClass(kOColorClassId, kooObjClassId, "OColor", "Color", OColor::New);

// With labels one above the stored index, these defaults agree with the captions: background holds
// 3, shown as 4, in the row Color 4(Bg).
OColor::OColor() : OSubPictureLevels(kOColorIds, kOColorShortIds) {
  mValues[0] = 3;
  mValues[1] = 2;
  mValues[2] = 1;
  mValues[3] = 0;
}

CZuzRecordMember* OColor::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = LevelMembers(ZUZ_FIELD_OFFSET(OColor, mValues), kOColorIds);
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OColor::Register() { sClass.table = InitMetaClass(nullptr, kOColorClassId); }

void OColor::Withdraw() { sClass.Withdraw(); }

void OColor::New(CZuzSwizzlerBase& result) { result.AssignObject(new OColor()); }

uint32_t OColor::GetClassID() const { return kOColorClassId; }

CZuzRecordMember* OColor::GetMetaClass() const { return sClass.table; }

bool OColor::IsInstanceOf(int32_t classId) {
  return classId == kOColorClassId || ooObj::IsInstanceOf(classId);
}

// Only the label counts from 1; the stored index stays 0 to 15.
MString OColor::LevelLabel(int32_t value) const {
  MString text;
  text.Format(u"%d", value + 1);
  return text;
}
