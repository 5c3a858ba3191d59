// The video manager's property rows: the menu video's letterbox flag and
// the dual-scene record that travels in scripts and copies.
#include "OVideoMgr.h"

#include "dmAudioKinds.h"

#include "PropertyEntry.h"

namespace {

// Offers the letterbox flag as an editable row and adds the dual-scene record as a hidden one. The
// display mode can be read by id and has its texts, but it is hidden too and gets no row of its
// own here. Ids not handled here go on to OVideoSpace.
constexpr uint32_t kDisplayModeId = 0x5AC05B04;
constexpr uint32_t kLetterboxedId = 0x5AC05B05;
constexpr uint32_t kDualSceneId = 0x20C05B08;

}  // namespace

void OVideoMgr::AddPropertyEntry(CPropertyEntry* group) {
  OVideoSpace::AddPropertyEntry(group);
  // Fetched before the group is tested, so a missing record is made even when the call brings no
  // group.
  ooObj* record = GetDualSceneRecord();
  if (!group) return;
  group->AddEntry(this, kLetterboxedId, PropertyKind("enum"), false);
  // This row is added for the record itself, while the letterbox row is added for the manager.
  group->AddEntry(record, kDualSceneId, PropertyKind("obj "), false);
}

bool OVideoMgr::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    // Answers with the mode taken from the menus, whereas the letterbox case reads the stored
    // member. Both write an int32_t into the caller's buffer.
    case kDisplayModeId:
      *static_cast<int32_t*>(value) = GetDisplayMode();
      return true;
    case kLetterboxedId:
      *static_cast<int32_t*>(value) = mLetterboxed;
      return true;
    default:
      return OVideoSpace::GetPropertyValue(entry, id, value);
  }
}

// The display mode follows the first menu track and is never set here.
bool OVideoMgr::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id == kLetterboxedId) return SetSourcePictureLetterboxed(*static_cast<const int32_t*>(value));
  return OVideoSpace::SetPropertyValue(entry, id, value);
}

bool OVideoMgr::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kLetterboxedId) return CanEditLetterbox();
  return OVideoSpace::CanModify(entry, id);
}

bool OVideoMgr::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kDualSceneId || id == kDisplayModeId) return false;
  return OVideoSpace::CanShow(entry, id);
}

void OVideoMgr::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  // A tag handled here returns at once, so the base adds no texts of its own to that entry.
  if (entry->GetTag() == kDisplayModeId) {
    static constexpr dmEnumText kModes[] = {
        {0, u"Both Pan-scan and Letterbox"}, {1, u"Only Pan-scan"}, {2, u"Only Letterbox"}};
    dmAddEnumTexts(entry, kModes);
    return;
  }
  if (entry->GetTag() == kLetterboxedId) {
    static constexpr dmEnumText kLetterbox[] = {{0, u"Not Letterboxed"}, {1, u"Letterboxed"}};
    dmAddEnumTexts(entry, kLetterbox);
    return;
  }
  OVideoSpace::AddEnum(entry);
}
