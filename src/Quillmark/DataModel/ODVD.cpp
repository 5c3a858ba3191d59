// The project root: its member table, the root of a database and its
// parts, reached through the one creating getter.
#include "ODVD.h"

#include "ODefaultInfo.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "dmMemberChain.h"
#include "dmReach.h"

#include "OColorPalette.h"
#include "OElement.h"
#include "OVersion.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"

#include <memory>

namespace {

// Class ids of parts that later pieces register (the data and track
// folders); until they are registered their getters answer null.
constexpr int32_t kRootDataGroupClassId = 81;
constexpr int32_t kRootTrackGroupClassId = 181;

TZuzSwizzler<ODVD>& ProcessRoot() {
  static TZuzSwizzler<ODVD> root;
  return root;
}

// Names a new element part, then records the change and commits.
std::function<void(ooObj*)> NameAndRecord(ODVD* root, uint32_t memberId, const char16_t* name) {
  return [root, memberId, name](ooObj* part) {
    if (auto* element = dynamic_cast<OElement*>(part); element && name) element->SetName(name, true, true);
    root->MakeDirty(memberId);
    if (CZuzDatabaseBase* database = root->GetDatabase()) ooObj::CommitDatabase(database);
  };
}

}  // namespace

ooClassRegistration ODVD::sClass(kODVDClassId, kooObjClassId, "ODVD", "DVD", ODVD::New);

DM_DEFINE_PERSISTENT(ODVD, ooObj, kODVDClassId)

CZuzRecordMember* ODVD::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Maybe(ZUZ_FIELD_OFFSET(ODVD, mCreatorVersion), kODVDCreatorVersionId, "Creator Version",
            kOVersionClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mModifierVersion), kODVDModifierVersionId, "Modifier Version",
             kOVersionClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mData), kODVDDataId, "Data", kRootDataGroupClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mTracks), kODVDTracksId, "Tracks", kRootTrackGroupClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mScenario), kODVDScenarioId, "Scenario", kOScenarioClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mProjectInfo), kODVDProjectInfoId, "Project Info", kOProjectInfoClassId)
      .Maybe(ZUZ_FIELD_OFFSET(ODVD, mSettings), kODVDSettingsId, "Settings", kODefaultInfoClassId)
      .Handle(ZUZ_FIELD_OFFSET(ODVD, mColorPaletteList), kODVDColorPaletteListId, "Color Palette List",
              kooOrderedListClassId);
  return dmFinishMetaClass<ooObj>(sClass, own.Take(), members, classId);
}

ODVD* ODVD::GetDVD(CZuzDatabaseBase* database) {
  if (!database) {
    TZuzSwizzler<ODVD>& root = ProcessRoot();
    if (root.IsNull()) root = TZuzSwizzler<ODVD>(Create());
    return static_cast<ODVD*>(ooObjectHolder::Hold(root.Get()));
  }
  std::unique_ptr<ooIterator> walk(NewClassIterator(database, kODVDClassId, nullptr, true));
  if (auto* found = dynamic_cast<ODVD*>(ooIterator::SafeCurrent(walk.get()))) return found;
  ODVD* made = nullptr;
  dmRunOnEngineThread([&] {
    made = Create();
    if (!made) return;
    InsertIntoDatabase(database, made);
    CommitDatabase(database);
  });
  return made ? static_cast<ODVD*>(ooObjectHolder::Hold(made)) : nullptr;
}

void ODVD::ReleaseProcessRoot() { ProcessRoot().Clear(); }

OVersion* ODVD::GetCreatorVersion() {
  return dynamic_cast<OVersion*>(
      dmReachOwned(this, mCreatorVersion, kOVersionClassId,
                   NameAndRecord(this, kODVDCreatorVersionId, u"CREATOR VERSION")));
}

OVersion* ODVD::GetModifierVersion() {
  return dynamic_cast<OVersion*>(
      dmReachOwned(this, mModifierVersion, kOVersionClassId,
                   NameAndRecord(this, kODVDModifierVersionId, u"MODIFIER VERSION")));
}

ooObj* ODVD::GetData() {
  return dmReachOwned(this, mData, kRootDataGroupClassId, NameAndRecord(this, kODVDDataId, u"Data"));
}

ooObj* ODVD::GetTracks() {
  return dmReachOwned(this, mTracks, kRootTrackGroupClassId, NameAndRecord(this, kODVDTracksId, u"Tracks"));
}

// PENDING: Project I (the scenario is named before it is attached; fill
// gives it the default contents).
OScenario* ODVD::GetScenario(bool) {
  return dynamic_cast<OScenario*>(
      dmReachOwned(this, mScenario, kOScenarioClassId, NameAndRecord(this, kODVDScenarioId, u"Scenario")));
}

OProjectInfo* ODVD::GetProjectInfo() {
  return dynamic_cast<OProjectInfo*>(dmReachOwned(this, mProjectInfo, kOProjectInfoClassId,
                                                  NameAndRecord(this, kODVDProjectInfoId, nullptr)));
}

ODefaultInfo* ODVD::GetSettings() {
  return dynamic_cast<ODefaultInfo*>(
      dmReachOwned(this, mSettings, kODefaultInfoClassId, NameAndRecord(this, kODVDSettingsId, nullptr)));
}

ooOrderedList* ODVD::GetColorPaletteList() {
  return dynamic_cast<ooOrderedList*>(dmReachOwned(this, mColorPaletteList, kooOrderedListClassId));
}

ooObj* ODVD::LoadPart(uint32_t memberId) {
  switch (memberId) {
    case kODVDCreatorVersionId:
      return dmLoadOwned(mCreatorVersion);
    case kODVDModifierVersionId:
      return dmLoadOwned(mModifierVersion);
    case kODVDDataId:
      return dmLoadOwned(mData);
    case kODVDTracksId:
      return dmLoadOwned(mTracks);
    case kODVDScenarioId:
      return dmLoadOwned(mScenario);
    case kODVDProjectInfoId:
      return dmLoadOwned(mProjectInfo);
    case kODVDSettingsId:
      return dmLoadOwned(mSettings);
    case kODVDColorPaletteListId:
      return dmLoadOwned(mColorPaletteList);
    default:
      return nullptr;
  }
}

// PENDING: Project I (palettes of the root).
OColorPalette* ODVD::CreateColorPalette(std::u16string_view) { return nullptr; }
// PENDING: Project I.
void ODVD::DeleteColorPalette(OColorPalette*) {}
// PENDING: Project I.
ooIterator* ODVD::NewColorPaletteIterator(ooKey*, bool, int32_t) { return nullptr; }
// PENDING: Project I.
OColorPalette* ODVD::FindColorPalette(std::u16string_view) { return nullptr; }
// PENDING: Project I.
OColorPalette* ODVD::GetDefaultPalette() { return nullptr; }
// PENDING: Project I.
ooObj* ODVD::GetViewChild(int32_t index, int32_t view) { return ooObj::GetViewChild(index, view); }
// PENDING: Project I.
ooObj* ODVD::CreateChild(int32_t classId) { return ooObj::CreateChild(classId); }
// PENDING: Project I.
void ODVD::DeleteEncodedFiles() {}
// PENDING: Project I.
bool ODVD::CheckValidity(message_action_t target) { return ooObj::CheckValidity(target); }
// PENDING: Project I.
bool ODVD::CheckTree(message_action_t target) { return ooObj::CheckTree(target); }
// PENDING: Project I.
void ODVD::AddPropertyEntry(CPropertyEntry* group) { ooObj::AddPropertyEntry(group); }
