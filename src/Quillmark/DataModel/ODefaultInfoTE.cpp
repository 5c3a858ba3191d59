// The track editor's defaults: member table, the button defaults of the
// three colour sets, the copies and the rows.
#include "ODefaultInfoTE.h"

#include "OButtonColor.h"
#include "ODefaultInfo.h"
#include "OTrackLanguage.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ORGBColor.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"

namespace {

// Describes and hands out the stored object that owns six parts: three button colour sets and
// three language settings, kept in two arrays of ID handles. GetDefaultInfoTE finds it through the
// ODefaultInfo root. Callers reach a part by index through GetButtonColor or GetLanguageSettings,
// which refuse a wrong index and otherwise make a missing part. InitNew, the copies and the
// property rows go through these two getters, while DeleteContents works on the handles
// themselves. The object has no plain values of its own, so property reads and writes pass to the
// base.
const char* const kLanguageLabels[kODefaultInfoTELanguageCount] = {
    "4 By 3 Language Settings", "16 By 9 Language Settings", "4 By 3 Panscan Language Settings"};

}  // namespace

ooClassRegistration ODefaultInfoTE::sClass(kODefaultInfoTEClassId, kooObjClassId, "ODefaultInfoTE",
                                           "Default Setting of Track Editor", ODefaultInfoTE::New);

DM_DEFINE_PERSISTENT(ODefaultInfoTE, ooObj, kODefaultInfoTEClassId)

CZuzRecordMember* ODefaultInfoTE::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // Both arrays hold the same handle type, so one stride serves the button sets and the language
  // settings.
  constexpr int32_t kStride = int32_t(sizeof(TZuzIDSwizzler<ooObj>));
  dmMemberChain own;
  // The three sets take the IDs 0x20C05334 to 0x20C05336, and 0x20C05337 is already the first
  // language setting. A fourth set would therefore collide with it.
  own.HandleFamily(ZUZ_FIELD_OFFSET(ODefaultInfoTE, mButtonColors), kStride, kODefaultInfoTEButtonColorId,
                   "Button Color ", 1, kODefaultInfoTEButtonColorCount, kOButtonColorClassId);
  // The label, the ID and the array slot share the index i: i = 2 gives "4 By 3 Panscan Language
  // Settings" at 0x20C05339.
  for (int32_t i = 0; i < kODefaultInfoTELanguageCount; ++i)
    own.Handle(ZUZ_FIELD_OFFSET(ODefaultInfoTE, mLanguages) + i * kStride,
               kODefaultInfoTE4By3LanguageId + uint32_t(i), kLanguageLabels[i], kOTrackLanguageClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODefaultInfoTE* ODefaultInfoTE::GetDefaultInfoTE(CZuzDatabaseBase* database) {
  ODefaultInfo* settings = ODefaultInfo::GetRoot(database);
  return settings ? settings->GetDefaultInfoTE() : nullptr;
}

OButtonColor* ODefaultInfoTE::CreateButtonColor() {
  return dynamic_cast<OButtonColor*>(ooObj::CreateHeld(kOButtonColorClassId));
}

OButtonColor* ODefaultInfoTE::GetButtonColor(uint16_t index) {
  // The index is unsigned, so one bound is enough: a caller's -1 arrives as 65535 and is refused.
  if (index >= kODefaultInfoTEButtonColorCount) return nullptr;
  // A set a stored object lacks is made as CreateButtonColor makes one.
  return dmReachPart<OButtonColor>(this, mButtonColors[index], kOButtonColorClassId);
}

OTrackLanguage* ODefaultInfoTE::GetLanguageSettings(int32_t shape) {
  if (shape < 0 || shape >= kODefaultInfoTELanguageCount) return nullptr;
  return dmReachPart<OTrackLanguage>(this, mLanguages[shape], kOTrackLanguageClassId);
}

void ODefaultInfoTE::InitNew() {
  ooObj::InitNew();
  // The sets were made with the object; their InitNew writes the button
  // defaults, object by object, background first.
  for (uint16_t n = 0; n < kODefaultInfoTEButtonColorCount; ++n)
    if (OButtonColor* set = GetButtonColor(n)) set->InitNew();
}

void ODefaultInfoTE::DeleteContents() {
  ooObj::DeleteContents();
  // One loop empties both arrays, which works only while the two counts are equal (3 each). The
  // handles are passed directly because the getters would first make a missing part just to drop
  // it.
  for (int32_t n = 0; n < kODefaultInfoTEButtonColorCount; ++n) {
    dmLetPartGo(this, mButtonColors[n], kOButtonColorClassId);
    dmLetPartGo(this, mLanguages[n], kOTrackLanguageClassId);
  }
}

void ODefaultInfoTE::CopyButtonColorTo(uint16_t index, OButtonColor* target) {
  // With a null target the set is not even reached, so none is made for nothing.
  OButtonColor* set = target ? GetButtonColor(index) : nullptr;
  if (!set) return;
  if (OColor* color = set->GetSelectionColor()) target->SetSelectionColor(*color);
  if (OContrast* contrast = set->GetSelectionContrast()) target->SetSelectionContrast(*contrast);
  if (OColor* color = set->GetActionColor()) target->SetActionColor(*color);
  if (OContrast* contrast = set->GetActionContrast()) target->SetActionContrast(*contrast);
}

void ODefaultInfoTE::CopyFrom(ODefaultInfoTE* other) {
  if (!other || other == this) return;
  // Sets are paired by index. The getter runs on the other object too, so a set that it lacks is
  // made there during the copy.
  for (uint16_t n = 0; n < kODefaultInfoTEButtonColorCount; ++n) {
    OButtonColor* own = GetButtonColor(n);
    OButtonColor* theirs = other->GetButtonColor(n);
    if (own && theirs) own->CopyFrom(*theirs);
  }
}

bool ODefaultInfoTE::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::GetPropertyValue(entry, id, value);
}

bool ODefaultInfoTE::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ooObj::SetPropertyValue(entry, id, value);
}

bool ODefaultInfoTE::CanModify(CPropertyEntry* entry, uint32_t id) { return ooObj::CanModify(entry, id); }

bool ODefaultInfoTE::CanShow(CPropertyEntry* entry, uint32_t id) { return ooObj::CanShow(entry, id); }

// The three colour sets, then the 4:3, 16:9 and 4:3 pan-scan language
// settings, each made first when missing.
void ODefaultInfoTE::AddPropertyEntry(CPropertyEntry* group) {
  ooObj::AddPropertyEntry(group);
  if (!group) return;
  // The row's ID is the member's ID: n = 2 gives 0x20C05336, the third set.
  for (uint16_t n = 0; n < kODefaultInfoTEButtonColorCount; ++n)
    group->AddEntry(GetButtonColor(n), kODefaultInfoTEButtonColorId + n, PropertyKind("obj "), false);
  for (int32_t n = 0; n < kODefaultInfoTELanguageCount; ++n)
    group->AddEntry(GetLanguageSettings(n), kODefaultInfoTE4By3LanguageId + uint32_t(n), PropertyKind("obj "),
                    false);
}

void ODefaultInfoTE::AddEnum(CPropertyEntry* entry) { ooObj::AddEnum(entry); }
