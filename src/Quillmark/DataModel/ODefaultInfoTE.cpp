// The track editor's defaults: member table and owned parts.
#include "ODefaultInfoTE.h"

#include "ODefaultInfo.h"
#include "OTrackLanguage.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "ZuzPersist.h"

namespace {

constexpr int32_t kButtonColorClassId = 141;
const char* const kLanguageLabels[kODefaultInfoTELanguageCount] = {
    "4 By 3 Language Settings", "16 By 9 Language Settings", "4 By 3 Panscan Language Settings"};

}  // namespace

ooClassRegistration ODefaultInfoTE::sClass(kODefaultInfoTEClassId, kooObjClassId, "ODefaultInfoTE",
                                           "Default Setting of Track Editor", ODefaultInfoTE::New);

DM_DEFINE_PERSISTENT(ODefaultInfoTE, ooObj, kODefaultInfoTEClassId)
DM_PROPERTY_PLACEHOLDERS(ODefaultInfoTE, ooObj)

CZuzRecordMember* ODefaultInfoTE::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  constexpr int32_t kStride = int32_t(sizeof(TZuzIDSwizzler<ooObj>));
  dmMemberChain own;
  own.HandleFamily(ZUZ_FIELD_OFFSET(ODefaultInfoTE, mButtonColors), kStride, 0x20C05334, "Button Color ", 1,
                   kODefaultInfoTEButtonColorCount, kButtonColorClassId);
  for (int32_t i = 0; i < kODefaultInfoTELanguageCount; ++i)
    own.Handle(ZUZ_FIELD_OFFSET(ODefaultInfoTE, mLanguages) + i * kStride, 0x20C05337 + uint32_t(i),
               kLanguageLabels[i], kOTrackLanguageClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODefaultInfoTE* ODefaultInfoTE::GetDefaultInfoTE(CZuzDatabaseBase* database) {
  ODefaultInfo* settings = ODefaultInfo::GetRoot(database);
  return settings ? settings->GetDefaultInfoTE() : nullptr;
}

ooObj* ODefaultInfoTE::GetButtonColor(int32_t index) {
  if (index < 0 || index >= kODefaultInfoTEButtonColorCount) return nullptr;
  return dmReachOwned(this, mButtonColors[index], kButtonColorClassId);
}

OTrackLanguage* ODefaultInfoTE::GetLanguageSettings(int32_t shape) {
  if (shape < 0 || shape >= kODefaultInfoTELanguageCount) return nullptr;
  return dynamic_cast<OTrackLanguage*>(dmReachOwned(this, mLanguages[shape], kOTrackLanguageClassId));
}

// PENDING: Project VI (the default colours).
ooObj* ODefaultInfoTE::CreateButtonColor(uint16_t) { return nullptr; }
// PENDING: Project VI.
void ODefaultInfoTE::CopyButtonColorTo(uint16_t, ooObj*) {}
// PENDING: Project VI.
void ODefaultInfoTE::CopyFrom(ODefaultInfoTE*) {}
