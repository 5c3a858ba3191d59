// A block of program chains: its first program chain answers for programs
// and cells, its program chains leave into the trash, and its Interleave and
// VOBU Interleave rows (the PGC List scripted but hidden).
#include "OPGC.h"
#include "dmListReads.h"
#include "dmSetters.h"

#include "ooList.h"

#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

OAction* OPGCBlock::GetPGC() { return dmAt<OAction>(GetPGCList(), 0); }

OAction* OPGCBlock::GetProgram() {
  OAction* first = GetPGC();
  return first ? first->GetProgram() : nullptr;
}

OAction* OPGCBlock::GetCellAbstract() {
  OAction* first = GetPGC();
  return first ? first->GetCellAbstract() : nullptr;
}

bool OPGCBlock::RemoveChild(ooObj* child, bool) {
  ooOrderedList* chains = GetPGCList();
  return child && chains && chains->Remove(child, true);
}

// The program chains go last to first; the domain is not told of them.
void OPGCBlock::DropReferences() {
  if (ReferencesDropped()) return;
  OPGCAbstract::DropReferences();
  ooOrderedList* chains = GetPGCList();
  for (int32_t i = dmCount(chains) - 1; i >= 0; --i)
    if (ooObj* chain = chains->GetObjectAt(i)) chains->Remove(chain, true);
}

// ---- settings and rows -----------------------------------------------------------------------------------

bool OPGCBlock::SetInterleave(bool interleave) {
  return dmSetNumber(this, mInterleave, int8_t(interleave ? 1 : 0), kOPGCBlockInterleaveId);
}

bool OPGCBlock::SetVOBUInterleave(int32_t value) {
  return dmSetNumber(this, mVOBUInterleave, value, kOPGCBlockVOBUInterleaveId);
}

bool OPGCBlock::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOPGCBlockInterleaveId:
      *static_cast<uint8_t*>(value) = uint8_t(mInterleave);
      return true;
    case kOPGCBlockVOBUInterleaveId:
      *static_cast<int32_t*>(value) = mVOBUInterleave;
      return true;
    default:
      return OPGCAbstract::GetPropertyValue(entry, id, value);
  }
}

// An edit marks the block changed and is told, so that it is saved.
bool OPGCBlock::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOPGCBlockInterleaveId:
      SetInterleave(*static_cast<const uint8_t*>(value) != 0);
      return true;
    case kOPGCBlockVOBUInterleaveId:
      SetVOBUInterleave(*static_cast<const int32_t*>(value));
      return true;
    default:
      return OPGCAbstract::SetPropertyValue(entry, id, value);
  }
}

bool OPGCBlock::CanModify(CPropertyEntry* entry, uint32_t id) {
  return id == kOPGCBlockInterleaveId || id == kOPGCBlockVOBUInterleaveId ||
         OPGCAbstract::CanModify(entry, id);
}

bool OPGCBlock::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOPGCBlockPGCListId && OPGCAbstract::CanShow(entry, id);
}

void OPGCBlock::AddPropertyEntry(CPropertyEntry* group) {
  OPGCAbstract::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(GetPGCList(), kOPGCBlockPGCListId, PropertyKind("list"), false);
  group->AddEntry(this, kOPGCBlockInterleaveId, PropertyKind("bool"), false);
  group->AddEntry(this, kOPGCBlockVOBUInterleaveId, PropertyKind("slng"), false);
}

void OPGCBlock::AddEnum(CPropertyEntry* entry) { OPGCAbstract::AddEnum(entry); }
