// Editing several selected objects at once.
#include "QuillmarkMultiSelect.h"

#include "ooIterator.h"
#include "ooReferenceLink.h"
#include "ooObjectSelect.h"

#include "PropertyEntry.h"
#include "ZuzSwizzler.h"

#include <memory>

namespace {

// Whether a row of the reference object is shared: never its name, file
// and folder rows, exclusive rows or the rows of its sub-objects.
bool MultiRowIsShared(CPropertyEntry* row, CGroupPropertyEntry* group) {
  const uint32_t kind = row->GetType();
  return row->GetTag() != kOElementNameId && row->GetObjectW() == group->GetObjectW() &&
         kind != PropertyKind("path") && kind != PropertyKind("save") && kind != PropertyKind("dir ") &&
         !row->GetExclusive();
}

}  // namespace

MString CQuillmarkMultiSelect::GetObjectName() { return MString(u"Selected Objects"); }

// If nothing is selected, visit never runs and each caller returns the value it started with:
// false from GetPropertyValue, true from SetPropertyValue, CanModify and CanShow.
void CQuillmarkMultiSelect::ForEachSelected(const std::function<bool(ooObj*)>& visit) {
  ooObjectSelect* selection = ooObjectSelect::Get();
  if (!selection) return;
  std::unique_ptr<ooIterator> walk(selection->NewIterator(nullptr, false));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    TZuzSwizzler<CZuzPersistBase> keep(object);
    if (!visit(object)) return;
  }
}

// Stopping at the first visit yields the last selected object. The walk's hold has ended when the
// pointer is returned, so AddEnum and BuildRows take their own.
ooObj* CQuillmarkMultiSelect::GetReference() {
  ooObj* reference = nullptr;
  ForEachSelected([&](ooObj* object) {
    reference = object;
    return false;
  });
  return reference;
}

// All objects read into the same buffer, and the texts that entry makes of it are compared. With
// "A", "A", "B" the walk stops at the third object, leaving its value in the buffer, so the buffer
// counts only when the answer is true.
bool CQuillmarkMultiSelect::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  bool answer = false;
  bool first = true;
  MString reference;
  ForEachSelected([&](ooObj* object) {
    if (!object->GetPropertyValue(entry, id, value)) {
      answer = false;
      return false;
    }
    // Without an entry every text is empty, so agreement then means only that each object could
    // read the value.
    const MString text = entry ? entry->GetStringFromValue(value) : MString();
    if (first) {
      reference = text;
      first = false;
      answer = true;
      return true;
    }
    answer = text == reference;
    return answer;
  });
  return answer;
}

bool CQuillmarkMultiSelect::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  bool all = true;
  ForEachSelected([&](ooObj* object) {
    // The call stands before && so that it still runs after an earlier object refused.
    all = object->SetPropertyValue(entry, id, value) && all;
    return true;
  });
  return all;
}

bool CQuillmarkMultiSelect::CanModify(CPropertyEntry* entry, uint32_t id) {
  bool answer = true;
  ForEachSelected([&](ooObj* object) {
    answer = object->CanModify(entry, id);
    return answer;
  });
  return answer;
}

bool CQuillmarkMultiSelect::CanShow(CPropertyEntry* entry, uint32_t id) {
  bool answer = true;
  bool remembered = false;
  uint32_t rememberedClass = 0;
  ForEachSelected([&](ooObj* object) {
    // Only the class last asked is remembered: for classes A, A, B, A the name is looked up three
    // times, while CanShow is asked of each object until one refuses.
    if (remembered && object->GetClassID() == rememberedClass) {
      answer = object->CanShow(entry, id) && answer;
      return answer;
    }
    MString name;
    if (!object->GetPropertyName(id, name)) {
      answer = false;
      return false;
    }
    answer = object->CanShow(entry, id) && answer;
    remembered = true;
    rememberedClass = object->GetClassID();
    return answer;
  });
  return answer;
}

void CQuillmarkMultiSelect::AddPropertyEntry(CPropertyEntry* group) {
  // The flag is set even if BuildRows found no object, so an empty list also stays until
  // ResetRows.
  if (!mBuilt) BuildRows();
  mBuilt = true;
  if (!group) return;
  for (const Row& row : mRows) {
    CPropertyEntry* holder = row.parentId == kPropertySelf ? group : group->FindEntry(row.parentId);
    if (holder) holder->AddEntry(this, row.id, row.kind, false);
  }
}

bool CQuillmarkMultiSelect::GetPropertyName(uint32_t id, MString& name) const {
  for (const Row& row : mRows) {
    if (row.id == id) {
      name = row.name;
      return true;
    }
  }
  return false;
}

void CQuillmarkMultiSelect::AddEnum(CPropertyEntry* entry) {
  ooObj* reference = GetReference();
  if (!reference) return;
  TZuzSwizzler<CZuzPersistBase> keep(reference);
  reference->AddEnum(entry);
}

// Without this call AddPropertyEntry goes on offering the rows of the object that was the
// reference when they were built.
void CQuillmarkMultiSelect::ResetRows() {
  mRows.clear();
  mBuilt = false;
}

void CQuillmarkMultiSelect::BuildRows() {
  ooObj* reference = GetReference();
  if (!reference) return;
  TZuzSwizzler<CZuzPersistBase> keep(reference);
  CObjectPropertyEntry tree;
  // This tag becomes the parentId of the top rows, which AddPropertyEntry maps back to the group
  // it is given.
  tree.SetTag(kPropertySelf);
  tree.SetObject(reference);
  tree.Expand(true);
  TakeRows(&tree);
}

void CQuillmarkMultiSelect::TakeRows(CGroupPropertyEntry* group) {
  // Entries are numbered from 1, so the loop includes count.
  for (int32_t i = 1, count = group->GetEntryCount(); i <= count; ++i) {
    CPropertyEntry* row = group->GetEntry(i);
    if (!row || !MultiRowIsShared(row, group)) continue;
    // A group row is stored before its inner rows, so AddPropertyEntry has added the holder by the
    // time it looks for it. A row that is not shared takes its whole subtree out with it.
    mRows.push_back({group->GetTag(), row->GetTag(), row->GetType(), row->GetName()});
    if (row->GetType() == PropertyKind("grp "))
      if (auto* inner = dynamic_cast<CGroupPropertyEntry*>(row)) TakeRows(inner);
  }
}
