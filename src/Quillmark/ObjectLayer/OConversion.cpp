// Colour conversions and conversion rules: operators, reference colours,
// the default rule and the rows of script text.
#include "OConversion.h"

#include "ooClassRegistration.h"
#include "ooDataModelFaces.h"
#include "ooMemberKinds.h"

#include "PropertyEntry.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

namespace {

// Shared by SetRed, SetGreen and SetBlue, which pass a code that has already been through their
// Validate method. A false result means that the code was already stored: nothing is announced and
// the sub-picture keeps its encoded state.
template <class Changed>
bool SetOperator(ooObj& object, int32_t& field, int32_t code, uint32_t id, Changed changed) {
  if (code == field) return false;
  // The field is stored before the hook and the notification, so that whoever reacts to them reads
  // the new operator.
  field = code;
  changed();
  object.Notify(int32_t(id), 0, 0);
  object.MakeDirty(id);
  return true;
}

// Indexed by slot, while the numbers in the labels run the other way: slot 0 is "Color 4(Bg)" and
// slot 3 is "Color 1(E2)", so the number is 4 minus the slot. Both arrays must keep the order of
// kOConversionRuleIds and kOConversionRuleShortIds.
const char* const kRuleLabels[4] = {"Color 4(Bg)", "Color 3(P)", "Color 2(E1)", "Color 1(E2)"};
const char16_t* const kRuleShortNames[4] = {u"Bg", u"P", u"E1", u"E2"};

}  // namespace

// ---- OConversion ---------------------------------------------------------------------------------

ooClassRegistration OConversion::sClass(kOConversionClassId, kooObjClassId, "OConversion", "Conversion",
                                        OConversion::New);

// The reference colour is not copied here, so code that needs it as well has to use CopyFrom,
// which copies the colour values. The const_cast is there because CopyAttributes takes a non-const
// pointer.
OConversion::OConversion(const OConversion& other) : LBroadcaster(), LNotifier(), ooObj() {
  CopyAttributes(const_cast<OConversion*>(&other));
  mRed = other.mRed;
  mGreen = other.mGreen;
  mBlue = other.mBlue;
}

// Describes the stored fields by offset and id, puts them in one chain with the members handed in
// by the caller and passes that chain on to the base. The ids are the same ones that the setters
// give to Notify and MakeDirty, so the two places must agree.
CZuzRecordMember* OConversion::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(OConversion, mRed), kOConversionRedId, "Red");
  ooAppendMember(
      own, CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(OConversion, mGreen), kOConversionGreenId, "Green"));
  ooAppendMember(
      own, CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(OConversion, mBlue), kOConversionBlueId, "Blue"));
  ooAppendMember(own, new ooHandleMember(ZUZ_FIELD_OFFSET(OConversion, mColor), kOConversionColorId,
                                         "RGB Color", kORGBColorClassId));
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OConversion::Register() { sClass.table = InitMetaClass(nullptr, kOConversionClassId); }

void OConversion::Withdraw() { sClass.Withdraw(); }

void OConversion::New(CZuzSwizzlerBase& result) { result.AssignObject(new OConversion()); }

OConversion* OConversion::New() { return dynamic_cast<OConversion*>(CreateHeld(kOConversionClassId)); }

uint32_t OConversion::GetClassID() const { return kOConversionClassId; }

CZuzRecordMember* OConversion::GetMetaClass() const { return sClass.table; }

bool OConversion::IsInstanceOf(int32_t classId) {
  return classId == kOConversionClassId || ooObj::IsInstanceOf(classId);
}

// Looks upwards for the nearest sub-picture asset and marks it as not encoded. A conversion
// without such a parent, such as one not yet attached, changes nothing here.
void OConversion::ConversionChanged() {
  if (auto* image = ooFaceOf<OImageFace>(FindParentOfClass(kOSubPicClassId), kOSubPicClassId))
    image->SetEncoded(false);
}

void OConversion::DeleteContents() {
  ooObj::DeleteContents();
  // The colour has to empty its own contents while the slot still leads to it; only then is the
  // slot let go under the global lock.
  if (ORGBColor* color = GetRGBColor()) color->DeleteContents();
  StGlobalLock lock;
  mColor.Unswizzle();
}

// A request for a colour child yields the one reference colour the conversion owns, not an
// additional object.
ooObj* OConversion::CreateChild(int32_t classId) {
  return classId == kORGBColorClassId ? GetRGBColor() : ooObj::CreateChild(classId);
}

// Validation comes first, so the comparison with the stored operator uses the validated code.
// False therefore means "no change" and not "refused".
bool OConversion::SetRed(int32_t code) {
  return SetOperator(*this, mRed, ValidateRed(code), kOConversionRedId, [this] { RedChanged(); });
}

bool OConversion::SetGreen(int32_t code) {
  return SetOperator(*this, mGreen, ValidateGreen(code), kOConversionGreenId, [this] { GreenChanged(); });
}

bool OConversion::SetBlue(int32_t code) {
  return SetOperator(*this, mBlue, ValidateBlue(code), kOConversionBlueId, [this] { BlueChanged(); });
}

ORGBColor* OConversion::GetRGBColor() {
  return dynamic_cast<ORGBColor*>(ooReachOwned(this, mColor, kORGBColorClassId));
}

// Unlike the operator setters this makes no comparison: setting the same colour again still clears
// the encoded state, notifies and marks the conversion as changed. The values are copied into the
// owned colour, so the caller keeps its own object.
bool OConversion::SetRGBColor(const ORGBColor& color) {
  const ORGBColor valid = ValidateRGBColor(color);
  if (ORGBColor* own = GetRGBColor()) {
    own->CopyAttributes(const_cast<ORGBColor*>(&valid));
    own->CopyRGB(valid);
  }
  RGBColorChanged();
  Notify(int32_t(kOConversionColorId), 0, 0);
  MakeDirty(kOConversionColorId);
  return true;
}

bool OConversion::IsAllEqual() const {
  return mRed == kOConversionEqual && mGreen == kOConversionEqual && mBlue == kOConversionEqual;
}

// The fields are written directly, which also bypasses ConversionChanged: the sub-picture's
// encoded state stays as it was, and a caller that needs a new encoding must clear it itself.
void OConversion::CopyFrom(OConversion& other) {
  mRed = other.mRed;
  mGreen = other.mGreen;
  mBlue = other.mBlue;
  ORGBColor* own = GetRGBColor();
  ORGBColor* theirs = other.GetRGBColor();
  if (own && theirs) own->CopyRGB(*theirs);
}

// The caller's buffer must hold an int32_t for the three operators. The colour id goes to the
// base, because AddPropertyEntry offers the colour as an object of its own.
bool OConversion::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOConversionRedId:
      *static_cast<int32_t*>(value) = mRed;
      return true;
    case kOConversionGreenId:
      *static_cast<int32_t*>(value) = mGreen;
      return true;
    case kOConversionBlueId:
      *static_cast<int32_t*>(value) = mBlue;
      return true;
    default:
      return ooObj::GetPropertyValue(entry, id, value);
  }
}

// Goes through the setters, so an edited property has the same effects as a direct call, and false
// comes back when the operator is already set.
bool OConversion::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOConversionRedId:
      return SetRed(*static_cast<int32_t*>(value));
    case kOConversionGreenId:
      return SetGreen(*static_cast<int32_t*>(value));
    case kOConversionBlueId:
      return SetBlue(*static_cast<int32_t*>(value));
    default:
      return ooObj::SetPropertyValue(entry, id, value);
  }
}

void OConversion::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  // The base is called even without a group; only the entries made here need one.
  if (!group) return;
  for (uint32_t id : {kOConversionRedId, kOConversionGreenId, kOConversionBlueId})
    group->AddEntry(this, id, PropertyKind("enum"), false);
  // The entry is bound to the colour object and not to this conversion, so its values are read and
  // written on the colour itself.
  if (ORGBColor* color = GetRGBColor())
    group->AddEntry(color, kOConversionColorId, PropertyKind("obj "), false);
}

void OConversion::AddEnum(CPropertyEntry* entry) {
  // A missing entry gives id 0, which matches none of the operators and so ends in the base.
  const uint32_t id = entry ? entry->GetTag() : 0;
  if (id != kOConversionRedId && id != kOConversionGreenId && id != kOConversionBlueId)
    return ooObj::AddEnum(entry);
  entry->AddEnum(kOConversionAnd, u"and");
  entry->AddEnum(kOConversionEqual, u"=");
  entry->AddEnum(kOConversionLess, u"<");
  entry->AddEnum(kOConversionGreater, u">");
  entry->AddEnum(kOConversionNone, u"n/a");
}

bool OConversion::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOConversionRedId || id == kOConversionGreenId || id == kOConversionBlueId ||
         id == kOConversionColorId || ooObj::CanModify(entry, id);
}

// ---- OConversionRule -----------------------------------------------------------------------------

ooClassRegistration OConversionRule::sClass(kOConversionRuleClassId, kooObjClassId, "OConversionRule",
                                            "Conversion Rule", OConversionRule::New);

// Builds one handle member per array slot. The offset advances by the size of one swizzler, so
// slot 2 lies two swizzlers after the start of mConversions and gets id 0x20C0300E with the label
// "Color 2(E1)".
CZuzRecordMember* OConversionRule::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = nullptr;
  for (int32_t i = 0; i < 4; ++i)
    own =
        ooAppendMember(own, new ooHandleMember(ZUZ_FIELD_OFFSET(OConversionRule, mConversions) +
                                                   i * int32_t(sizeof(TZuzIDSwizzler<OConversion>)),
                                               kOConversionRuleIds[i], kRuleLabels[i], kOConversionClassId));
  return sClass.Finish(ooObj::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

void OConversionRule::Register() { sClass.table = InitMetaClass(nullptr, kOConversionRuleClassId); }

void OConversionRule::Withdraw() { sClass.Withdraw(); }

void OConversionRule::New(CZuzSwizzlerBase& result) { result.AssignObject(new OConversionRule()); }

uint32_t OConversionRule::GetClassID() const { return kOConversionRuleClassId; }

CZuzRecordMember* OConversionRule::GetMetaClass() const { return sClass.table; }

bool OConversionRule::IsInstanceOf(int32_t classId) {
  return classId == kOConversionRuleClassId || ooObj::IsInstanceOf(classId);
}

void OConversionRule::InitNew() {
  ooObj::InitNew();
  // One temporary colour serves all four slots; this works because SetRGBColor copies the values
  // before the next round overwrites them.
  TZuzSwizzler<ORGBColor> temporary(ORGBColor::New());
  if (!temporary.Get()) return;
  const int16_t colors[4][3] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
  for (int32_t i = 0; i < 4; ++i) {
    temporary->SetRed(colors[i][0]);
    temporary->SetGreen(colors[i][1]);
    temporary->SetBlue(colors[i][2]);
    OConversion* conversion = GetConversion(i);
    // A slot whose conversion cannot be reached is skipped and the others still get their
    // defaults.
    if (!conversion) continue;
    conversion->SetRed(kOConversionEqual);
    conversion->SetGreen(kOConversionEqual);
    conversion->SetBlue(kOConversionEqual);
    conversion->SetRGBColor(*temporary.Get());
  }
}

void OConversionRule::DeleteContents() {
  ooObj::DeleteContents();
  // Each conversion empties itself before its slot is let go. The lock lives for one round only
  // and is taken after that call, which takes the global lock itself.
  for (auto& slot : mConversions) {
    if (auto* conversion = dynamic_cast<OConversion*>(ooReachOwned(this, slot, kOConversionClassId)))
      conversion->DeleteContents();
    StGlobalLock lock;
    slot.Unswizzle();
  }
}

OConversion* OConversionRule::GetConversion(int32_t index) {
  // Keeps the array access in bounds: -1 and 7 both give slot 3.
  if (index < 0 || index > 3) index = 3;
  return dynamic_cast<OConversion*>(ooReachOwned(this, mConversions[index], kOConversionClassId));
}

// Slots are paired by index, and a pair with either side missing is left alone. As in
// OConversion::CopyFrom, the encoded state is not cleared.
void OConversionRule::CopyFrom(OConversionRule& other) {
  for (int32_t i = 0; i < 4; ++i) {
    OConversion* mine = GetConversion(i);
    OConversion* theirs = other.GetConversion(i);
    if (mine && theirs) mine->CopyFrom(*theirs);
  }
}

void OConversionRule::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  for (int32_t i = 0; i < 4; ++i)
    if (OConversion* conversion = GetConversion(i))
      group->AddEntry(conversion, kOConversionRuleIds[i], PropertyKind("conv"), false);
  // The short names are added for import only, as second entries for the same four conversions.
  // Outside import each conversion is listed once, under its long label.
  if (!group->GetImporting()) return;
  for (int32_t i = 0; i < 4; ++i)
    if (OConversion* conversion = GetConversion(i))
      group->AddEntry(conversion, kOConversionRuleShortIds[i], PropertyKind("conv"), false);
}

// Both id sets are accepted, since during import an entry may carry either of them.
bool OConversionRule::CanModify(CPropertyEntry* entry, uint32_t id) {
  for (int32_t i = 0; i < 4; ++i)
    if (id == kOConversionRuleIds[i] || id == kOConversionRuleShortIds[i]) return true;
  return ooObj::CanModify(entry, id);
}

// The short ids are not among the members built by InitMetaClass, so their names have to come from
// here: 0x20C03018 gives "E1". The long ids are left to the base.
bool OConversionRule::GetPropertyName(uint32_t id, MString& name) const {
  for (int32_t i = 0; i < 4; ++i)
    if (id == kOConversionRuleShortIds[i]) {
      name = MString(kRuleShortNames[i]);
      return true;
    }
  return ooObj::GetPropertyName(id, name);
}
