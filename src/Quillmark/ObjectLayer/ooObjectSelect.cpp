// The application-wide selection and the selection scope.
#include "ooObjectSelect.h"

#include "ooClassRegistration.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"
#include "ZuzRecordMember.h"

#include <vector>

namespace {
// The application-wide selection, held once between start-up and shut-down.
// The holder itself is never destroyed, so that a program that ends
// without shutting the layer down releases nothing during exit.
TZuzSwizzler<ooObjectSelect>& sSelection = *new TZuzSwizzler<ooObjectSelect>();
}  // namespace

ooClassRegistration ooObjectSelect::sClass(kooObjectSelectClassId, kooFlatListClassId, "ooObjectSelect",
                                           "Select", ooObjectSelect::New);

CZuzRecordMember* ooObjectSelect::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooFlatList::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooObjectSelect::Register() { sClass.table = InitMetaClass(nullptr, kooObjectSelectClassId); }

void ooObjectSelect::Withdraw() { sClass.Withdraw(); }

void ooObjectSelect::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooObjectSelect()); }

uint32_t ooObjectSelect::GetClassID() const { return kooObjectSelectClassId; }

CZuzRecordMember* ooObjectSelect::GetMetaClass() const { return sClass.table; }

bool ooObjectSelect::IsInstanceOf(int32_t classId) {
  return classId == kooObjectSelectClassId || ooFlatList::IsInstanceOf(classId);
}

ooObjectSelect* ooObjectSelect::Get() { return sSelection.Get(); }

void ooObjectSelect::Start() {
  if (sSelection) return;
  sSelection = static_cast<ooObjectSelect*>(ooObj::CreateHeld(kooObjectSelectClassId));
  if (!sSelection) sSelection = new ooObjectSelect();
  // In selection order: a flat list sorts by object ID unless told not to.
  sSelection->SetListClassId(kListUnsorted);
}

void ooObjectSelect::End() {
  if (!sSelection) return;
  sSelection->DeselectAll();
  StGlobalLock lock;
  sSelection.Clear();
}

ooObj* ooObjectSelect::GetObjectAt(int32_t index) { return LoadEntryFrom(mDatabase, index); }

bool ooObjectSelect::IsLastSelectedOfClass(int32_t classId) {
  const int32_t count = GetCount();
  ooObj* last = count > 0 ? GetObjectAt(count - 1) : nullptr;
  return last && last->IsInstanceOf(classId);
}

bool ooObjectSelect::IsLastSelectedOfEitherClass(int32_t classA, int32_t classB) {
  const int32_t count = GetCount();
  ooObj* last = count > 0 ? GetObjectAt(count - 1) : nullptr;
  return last && (last->IsInstanceOf(classA) || last->IsInstanceOf(classB));
}

void ooObjectSelect::Select(ooObj* object) {
  if (!object || IsSelected(object)) return;
  DeselectAll();
  Add(object);
}

void ooObjectSelect::ExtendSelection(ooObj* object) {
  if (!object) return;
  if (GetCount() > 0) {
    ooObj* first = GetObjectAt(0);
    if (!first || first->GetKind() != object->GetKind()) DeselectAll();
  }
  if (!object->IsInstanceOf(kOScenarioRootClassId)) Add(object);
}

void ooObjectSelect::Add(ooObj* object) {
  if (!object) return;
  mDatabase = object->GetDatabase();
  if (IsSelected(object)) return;
  ooFlatList::Add(object, true);
  object->OnSelect();
  BroadcastMessage(kooMessageSelectionAdded, static_cast<CPropertyObject*>(object));
}

void ooObjectSelect::Deselect(ooObj* object) {
  if (!object || !IsSelected(object)) return;
  TZuzSwizzler<CZuzPersistBase> keep(object);
  ooFlatList::Remove(object, false);
  object->OnDeselect();
}

void ooObjectSelect::DeselectAll() {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (ooObj* object = GetObjectAt(i))
      Deselect(object);
    else
      RemoveAt(i);
  }
}

bool ooObjectSelect::IsSelected(ooObj* object) { return IndexOf(object) >= 0; }

ooObj* ooObjectSelect::FindFirstOfClass(int32_t classId) {
  for (int32_t i = 0, count = GetCount(); i < count; ++i)
    if (ooObj* object = GetObjectAt(i); object && object->IsInstanceOf(classId)) return object;
  return nullptr;
}

void ooObjectSelect::RemoveSelected() {
  std::vector<TZuzSwizzler<ooObj>> chosen;
  const int32_t count = GetCount();
  if (count > 0) {
    ooObj* last = GetObjectAt(count - 1);
    ooObj::CommitDatabase(last ? last->GetDatabase() : nullptr);
    for (int32_t i = count - 1; i >= 0; --i)
      if (ooObj* object = GetObjectAt(i)) chosen.emplace_back(object);
  }
  for (auto at = chosen.rbegin(); at != chosen.rend(); ++at) {
    Deselect(at->Get());
    (*at)->Remove();
  }
  {
    StGlobalLock lock;
    chosen.clear();
  }
  if (mDatabase) ooObj::CommitDatabase(mDatabase);
}

// ---- StSelectCache ---------------------------------------------------------------------------------

StSelectCache::StSelectCache() : mKept(ooObj::NewFlatList()), mNew(ooObj::NewFlatList()) {
  for (ooFlatList* list : {mKept.Get(), mNew.Get()}) {
    list->SetListClassId(kListUnsorted);
    list->SetUnique(true);
  }
}

void StSelectCache::LoadSelection() {
  ooObjectSelect* selection = ooObjectSelect::Get();
  if (!selection) return;
  for (int32_t i = selection->GetCount() - 1; i >= 0; --i)
    if (ooObj* object = selection->GetObjectAt(i)) mKept->Add(object, false);
}

void StSelectCache::Choose(ooObj* object) {
  if (!object) return;
  if (mKept->Contains(object))
    mKept->Remove(object, false);
  else
    mNew->Add(object, false);
}

StSelectCache::~StSelectCache() {
  for (int32_t i = mKept->GetCount() - 1; i >= 0; --i)
    if (ooObj* object = mKept->GetObjectAt(i)) object->Deselect();
  for (int32_t i = mNew->GetCount() - 1; i >= 0; --i)
    if (ooObj* object = mNew->GetObjectAt(i)) object->ExtendSelection();
  mKept->RemoveAll();
  mNew->RemoveAll();
  StGlobalLock lock;
  mKept.Clear();
  mNew.Clear();
}
