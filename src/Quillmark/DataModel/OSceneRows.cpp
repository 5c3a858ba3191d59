// The property rows of a scene and the commands every scene offers for
// the cells that play it.
#include "OScene.h"

#include "OCell.h"
#include "dmAudioKinds.h"
#include "dmDataFormat.h"

#include "OColorPalette.h"
#include "OTimecode.h"
#include "ooIterator.h"
#include "ooList.h"

#include "MString.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"

#include <string>

namespace {

// The user operations a property list shows, in row order.
bool SceneUOPIsShown(int32_t n) { return n >= 3 && n <= 24 && n != 17; }

// UOP n of a member id; -1 for any other id.
int32_t SceneUOPOfId(uint32_t id) {
  // The lower bound is tested first, so the unsigned subtraction cannot wrap. With the first id
  // 0x5AC0427C the accepted ids end at 0x5AC04294: 0x5AC0427F gives 3 and 0x5AC04294 gives 24,
  // while the group row's 0x5AC042A4 falls outside and gives -1.
  if (id < kOSceneUOPFirstId || id >= kOSceneUOPFirstId + uint32_t(kOSceneUOPCount)) return -1;
  return int32_t(id - kOSceneUOPFirstId);
}

// From this data format on the user operations stand in a group row.
constexpr int16_t kSceneUOPGroupFormat = 3;

// AddCommands and DoCommand both build the text here, because a chosen command is matched by its
// text alone. A change of wording must stay in this one place.
MString SceneEditCommand(OCellAbstract* cell) {
  char16_t name[256] = {};
  cell->GetName(name);
  return MString(u"Edit ") + MString(name);
}

}  // namespace

// ---- commands for the cells that play the scene ---------------------------------------------------

void OSceneAbstract::AddCommands(ooObjectCommands* commands) {
  OIconElement::AddCommands(commands);
  if (!commands) return;
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents())
    if (auto* cell = dynamic_cast<OCellAbstract*>(dependent.Get()))
      commands->AddCommand(SceneEditCommand(cell).c_str(), true);
}

// The number plays no part for the cells: a command is theirs when its text equals one built now
// from a cell's present name. The cells are asked before the base, which gets only what none of
// them matched.
bool OSceneAbstract::DoCommand(MString& text, int32_t number) {
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents())
    if (auto* cell = dynamic_cast<OCellAbstract*>(dependent.Get()))
      if (SceneEditCommand(cell).view() == text.view()) return true;
  return OIconElement::DoCommand(text, number);
}

// ---- property rows ---------------------------------------------------------------------------------------------

void OScene::AddPropertyEntry(CPropertyEntry* group) {
  OSceneAbstract::AddPropertyEntry(group);
  if (!group) return;
  // This row hangs on the palette object itself and the two list rows on the lists; the remaining
  // rows hang on the scene. Asking for the lists makes them when missing, so building the rows can
  // change a scene that had none.
  group->AddEntry(GetColorPalette(), kOSceneColorPaletteId, PropertyKind("ref "), false);
  group->AddEntry(this, kOSceneAngleTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOTimecodeTimeId, PropertyKind("time"), false);
  group->AddEntry(GetStorySceneList(), kOSceneStoryScenesId, PropertyKind("list"), false);
  group->AddEntry(GetAngleSceneList(), kOSceneAngleScenesId, PropertyKind("list"), false);
  // The rows go straight into the scene's own group when the project's format is below 3, or when
  // the inner group could not be added.
  CPropertyEntry* uops = group;
  if (dmProjectDataFormat(GetDatabase()) >= kSceneUOPGroupFormat)
    if (CPropertyEntry* inner = group->AddEntry(this, kOSceneUOPGroupId, PropertyKind("grp "), false))
      uops = inner;
  // Of the 25 stored values 21 get a row: 3 to 24 without 17.
  for (int32_t n = 0; n < kOSceneUOPCount; ++n)
    if (SceneUOPIsShown(n))
      uops->AddEntry(this, kOSceneUOPFirstId + uint32_t(n), PropertyKind("enum"), false);
}

void OScene::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  if (SceneUOPOfId(entry->GetTag()) >= 0) {
    static constexpr dmEnumText kPermissions[] = {{0, u"Permitted"}, {1, u"Prohibited"}};
    dmAddEnumTexts(entry, kPermissions);
    return;
  }
  if (entry->GetTag() == kOSceneAngleTypeId) {
    // The values must stay those of kBlockSeamless (0) and kBlockNonSeamless (1), which
    // ValidateAngleType compares against.
    static constexpr dmEnumText kAngleTypes[] = {{0, u"Seamless"}, {1, u"Non-seamless"}};
    dmAddEnumTexts(entry, kAngleTypes);
    return;
  }
  OSceneAbstract::AddEnum(entry);
}

// The caller's buffer must fit the id: an int32_t for a user operation or the angle type, a
// CTimecode for either time. Nothing here checks it.
bool OScene::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (const int32_t n = SceneUOPOfId(id); n >= 0) {
    *static_cast<int32_t*>(value) = GetUOP(n);
    return true;
  }
  switch (id) {
    case kOSceneAngleTypeId:
      *static_cast<int32_t*>(value) = mAngleType;
      return true;
    // The ordinary row shows the display form of the time, the debug row below the plain scene
    // time; SetPropertyValue keeps the same pairing.
    case kOTimecodeTimeId:
      *static_cast<CTimecode*>(value) = GetSceneTimeUI();
      return true;
    case kOSceneDebugSceneTimeId:
      *static_cast<CTimecode*>(value) = GetSceneTime();
      return true;
    default:
      return OSceneAbstract::GetPropertyValue(entry, id, value);
  }
}

bool OScene::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (const int32_t n = SceneUOPOfId(id); n >= 0) return SetUOP(n, *static_cast<const int32_t*>(value));
  // Pasted and imported times are stored as they come.
  const int32_t mode = entry && entry->GetMovingIn() ? kOSceneTimeAsGiven : 0;
  switch (id) {
    case kOSceneAngleTypeId:
      // Validation is on, so a change from non-seamless to seamless can be refused, and an
      // accepted value spreads to the neighbouring scenes of the block.
      return SetAngleType(*static_cast<const int32_t*>(value), true);
    case kOTimecodeTimeId:
      return SetSceneTimeUI(*static_cast<const CTimecode*>(value), mode);
    case kOSceneDebugSceneTimeId:
      return SetSceneTime(*static_cast<const CTimecode*>(value), mode, true);
    default:
      return OSceneAbstract::SetPropertyValue(entry, id, value);
  }
}

bool OScene::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (SceneUOPOfId(id) >= 0 || id == kOSceneAngleTypeId) return true;
  // The first scene follows the main play and cannot be moved.
  if (id == kOTimecodeTimeId) return GetPreviousScene() != nullptr;
  return OSceneAbstract::CanModify(entry, id);
}

bool OScene::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The palette row shows whatever the base would say of it.
  return id == kOSceneColorPaletteId || OSceneAbstract::CanShow(entry, id);
}

bool OScene::GetPropertyName(uint32_t id, MString& name) const {
  if (id == kOSceneUOPGroupId) {
    name = MString(u"UOP");
    return true;
  }
  if (id == kOSceneDebugSceneTimeId) {
    name = MString(u"Debug - Scene Time");
    return true;
  }
  return OSceneAbstract::GetPropertyName(id, name);
}
