// ooObj: registration, construction, the property interface and the base
// behaviour of the object layer's virtual operations.
#include "ooObj.h"

#include "OTrashCan.h"
#include "ooObjectSelect.h"

#include "ooIterator.h"

#include "ooClassRegistration.h"
#include "ooList.h"
#include "ooEngineThread.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "ScopeLocks.h"
#include "ThreadErrorCount.h"
#include "VersionControl.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"

#include <string>

namespace {

// The stored kinds whose values CopyAttributes copies as they are.
bool IsPlainKind(uint16_t kind) {
  // CopyAttributes skips any kind that is neither listed here nor an owned sub-object ('hd',
  // 'mb'), without a message. A new value kind must be added to this list or its members stay
  // uncopied. 0x20C0 and 'rf' are absent, so a copy does not take over the source's parent or its
  // references.
  switch (kind) {
    case 0x50C0:
    case 0x52C0:
    case 0x54C0:
    case 0x56C0:
    case 0x58C0:
    case 0x5AC0:
    case 0x5EC0:
    case 0x64C0:
    case 0x68C0:
    case 0x6CC0:
    case 0x94C0:
    case 0x95C0:
    case 0x9CC0:
    case 0xB4C0:
    case 0xB5C0:
    case 0xE2C0:
    case kooTimecodeKind:
      return true;
    default:
      return false;
  }
}

// Valid only for a member of a reference kind that has a field; ForEachReferenceMember checks both
// first. The owner comes in as CZuzPersistBase because ooObj has two bases, and once the pointer
// is void nothing can adjust it. The qualified call bypasses any override of GetAddress.
CZuzIDSwizzlerBase& ReferenceField(CZuzMember* member, CZuzPersistBase* owner) {
  return *static_cast<CZuzIDSwizzlerBase*>(member->CZuzMember::GetAddress(static_cast<void*>(owner)));
}

}  // namespace

bool ooIsReferenceKind(uint16_t kind) {
  return kind == 0x20C0 || kind == kooMaybeKind || kind == kooHandleKind || kind == kooReferenceKind;
}

// ---- registration ----------------------------------------------------------------------

ooClassRegistration ooObj::sClass(kooObjClassId, kZuzPersistClassID, "ooObj", "Object", ooObj::New);

// The order of registration matters: CopyAttributes starts at Paste and ForEachReferenceMember at
// Parent, so each passes over whatever stands before its starting member.
CZuzRecordMember* ooObj::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  CZuzMember* own = CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(ooObj, mPaste), kooPasteId, "Paste");
  ooAppendMember(own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(ooObj, mObjectVersion), kooObjectVersionId,
                                         "Object Version"));
  ooAppendMember(own, CZuzMember::Create(0x56C0, ZUZ_FIELD_OFFSET(ooObj, mValid), kooValidId, "Valid"));
  CZuzMember* parent = CZuzMember::Create(0x20C0, ZUZ_FIELD_OFFSET(ooObj, mParent), kooParentId, "Parent");
  // The by-ID kind comes from the generic factory, which is given no class, so the class is set
  // separately; ooMaybeMember takes its class in the constructor.
  parent->SetClassID(kooObjClassId);
  ooAppendMember(own, parent);
  ooAppendMember(own, new ooMaybeMember(ZUZ_FIELD_OFFSET(ooObj, mDependents), kooDependentsId, "Dependents",
                                        kooFlatListClassId));
  CZuzRecordMember* table = CZuzPersistBase::InitClass(ooChainMembers(own, members), classId);
  return sClass.Finish(table, classId);
}

void ooObj::Register() { sClass.table = InitMetaClass(nullptr, kooObjClassId); }

void ooObj::Withdraw() { sClass.Withdraw(); }

void ooObj::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooObj()); }

uint32_t ooObj::GetClassID() const { return kooObjClassId; }

CZuzRecordMember* ooObj::GetMetaClass() const { return sClass.table; }

CZuzRecordMember* ooObj::GetMembers() {
  // GetMetaClass is virtual, so the walks over members see the table of the object's actual class.
  // The engine's table stands in while that class has none.
  if (CZuzRecordMember* table = GetMetaClass()) return table;
  return CZuzPersistBase::GetMembers();
}

// ---- construction -------------------------------------------------------------------------

ooObj::ooObj() : mObjectVersion(kDataFormatVersion) {}

ooObj::~ooObj() {
  mDependents.Empty();
  mParent.Empty();
}

// ---- engine operations -------------------------------------------------------------------

void ooObj::ReadObject(CZuzStream& stream) {
  // The engine fills the fields first, so the cache is told of an object that has already been
  // read.
  CZuzPersistBase::ReadObject(stream);
  ooObjectCache::ObjectRead(this);
}

bool ooObj::PurgeIfUnused(CZuzSwizzlerBase& holder, bool& continueFlag) {
  if (GetDatabase()) return CZuzPersistBase::PurgeIfUnused(holder, continueFlag);
  // Unlike ForEachReferenceMember, this walk covers the whole table, so Dependents, a maybe
  // member, is purged as well. Parent has kind 0x20C0, which the test below leaves out, so it
  // keeps its target.
  for (CZuzMember* member = GetMembers()->GetMembers(); member; member = member->GetNext()) {
    const uint16_t kind = member->GetKind();
    if (member->HasField() && (kind == kooMaybeKind || kind == kooHandleKind || kind == kooReferenceKind))
      member->Purge(static_cast<CZuzPersistBase*>(this), continueFlag);
  }
  return true;
}

// Visits the reference fields in table order, from Parent on, without Dependents and without
// members that have no field. For a plain ooObj the three number members are passed over, Parent
// is visited and Dependents is skipped, so the visitor runs once. No lock is held around the
// visitor; it takes its own.
template <typename Visit>
void ooObj::ForEachReferenceMember(Visit visit) {
  bool fromParent = false;
  for (CZuzMember* member = GetMembers()->GetMembers(); member; member = member->GetNext()) {
    // Set before the test below so that Parent itself is visited.
    if (member->GetTag() == kooParentId) fromParent = true;
    if (!fromParent || member->GetTag() == kooDependentsId || !member->HasField()) continue;
    if (ooIsReferenceKind(member->GetKind())) visit(ReferenceField(member, this));
  }
}

void ooObj::OwnReferenceFields() {
  ForEachReferenceMember([this](CZuzIDSwizzlerBase& field) { field.SetOwner(this); });
}

// ---- property interface --------------------------------------------------------------------

MString ooObj::GetObjectName() {
  MString name;
  // A class ID without a metaclass leaves the name empty.
  if (const CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(GetClassID()))
    name.ImportASCII(meta->GetName(), -1);
  return name;
}

// For both IDs the value must point to an int32_t. With any other ID the value is left unwritten
// and the answer is false, so an override can handle its own IDs and pass the rest on.
bool ooObj::GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) {
  if (id == kPropertyClassId) {
    *static_cast<int32_t*>(value) = int32_t(GetClassID());
    return true;
  }
  if (id == kPropertyObjectId) {
    *static_cast<int32_t*>(value) = GetObjectID();
    return true;
  }
  return false;
}

bool ooObj::GetPropertyName(uint32_t id, MString& name) const {
  // A name known to the property interface wins over the member's label. The cast below is needed
  // because GetMembers is not const.
  if (CPropertyObject::GetPropertyName(id, name)) return true;
  const CZuzRecordMember* table = const_cast<ooObj*>(this)->GetMembers();
  const char* label = table ? table->GetMemberLabel(id) : nullptr;
  if (!label) return false;
  name.ImportASCII(label, -1);
  return true;
}

bool ooObj::IsInstanceOf(int32_t classId) { return classId == kooObjClassId; }

CPropertyObject* ooObj::GetParentObject(int32_t classId) { return FindParentOfClass(classId); }

void ooObj::MakeDirty(uint32_t id) {
  ooCheckEngineThread("MakeDirty");
  {
    // This hold ends with the block, before the parent and the dependents are told, so it does not
    // cover their handlers.
    StGlobalLock lock;
    // Only a clean record is marked; any other change state already set is kept.
    if (GetChangeState() == kZuzClean) SetDirty(kZuzChanged, nullptr);
  }
  if (ooObj* parent = GetParent()) parent->DescendantChanged(this, id);
  NotifyDependents(id, 0);
}

// The request climbs until some object makes the child. An object with Paste 0 is not asked, and
// one whose CreateChild answers null hands on to its parent, so a request made on a leaf can end
// as a new sibling of that leaf. The answer is null when the topmost object has been passed.
CPropertyObject* ooObj::AddChild(int32_t classId) {
  if (mPaste != 0)
    if (ooObj* child = CreateChild(classId)) return child;
  ooObj* parent = GetParent();
  return parent ? parent->AddChild(classId) : nullptr;
}

// Calls must be paired: each Lock(true) adds a reference that one Lock(false) gives back.
void ooObj::Lock(bool lock) {
  if (lock)
    CZuzRefCntBase::AddReference(this);
  else
    CZuzRefCntBase::RemoveReference(this);
}

bool ooObj::RemoveThisSelf() {
  ooObj* parent = GetParent();
  return parent && parent->RemoveChild(this);
}

// Except for the query, the answer is the state asked for and not a check: select and extend give
// true even when there is no selection object to act on.
bool ooObj::SelectAction(select_t action) {
  switch (action) {
    case kSelectExtend:
      ExtendSelection();
      return true;
    case kSelectSelect:
      Select();
      return true;
    case kSelectDeselect:
      Deselect();
      return false;
    case kSelectQuery:
      return IsSelected();
  }
  return false;
}

CPropertyObject* ooObj::GetNextSelection() {
  ooObjectSelect* selection = ooObjectSelect::Get();
  const int32_t index = selection ? selection->IndexOf(this) : -1;
  if (index < 0) return nullptr;
  // Wraps around: with three selected objects, index 2 gives (2 + 1) % 3 = 0, the first one. A
  // single selected object gets itself. The index test above also rules out a null selection and a
  // count of zero.
  return selection->GetObjectAt((index + 1) % selection->GetCount());
}

MString ooObj::GetQuickDescription(int32_t) { return GetObjectName(); }

// ---- the object layer's own virtual operations ------------------------------------------

void ooObj::OnRemove() {
  Deselect();
  // What this object refers to, and its parent, stay in memory while the
  // object is removed.
  ForEachReferenceMember([](CZuzIDSwizzlerBase& field) {
    ooObj* target;
    {
      // Reaching the target may load it by ID, so that is done under the lock; the hold ends
      // before the target is asked for its parent.
      StGlobalLock lock;
      target = dynamic_cast<ooObj*>(field.GetTarget());
    }
    // Called only for its effect of loading the target's parent; the answer is not used.
    if (target) target->GetParent();
  });
  // The dependents hear of the removal before the general notification, and the list is emptied
  // last, so handlers in both steps run before this object clears it.
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents())
    if (auto* object = dynamic_cast<ooObj*>(dependent.Get())) object->OnDependencyRemoved(this);
  Notify(kooMessageRemoving, 0, 0);
  if (ooFlatList* dependents = GetDependentsList()) dependents->RemoveAll();
}

void ooObj::AfterRemove() {}

void ooObj::BeforeInsert(CZuzDatabaseBase*) {}

void ooObj::AddDependent(ooObj* object) {
  if (!object) return;
  // A list known only by its ID counts as set, so a stored list that is not loaded yet is not
  // replaced by a new one.
  if (!mDependents.IsSet()) {
    ooFlatList* list = NewFlatList();
    if (!list) return;
    // Keeps the new list alive by a counted reference until the field holds it.
    TZuzSwizzler<CZuzPersistBase> keep(list);
    // An owned sub-object: this object becomes its parent, and it joins
    // this object's database.
    ooHandleMember::Assign(mDependents, list, nullptr, this, GetDatabase());
    {
      StGlobalLock lock;
      mDependents.Assign(kooFlatListClassId, list);
      SetDirty(kZuzChanged, nullptr);
    }
    list->SetUnique(false);
  }
  // Fetched again because a stored list may still have to be loaded; if that fails, nothing is
  // added.
  if (ooFlatList* list = GetDependentsList()) list->Add(object, false);
}

void ooObj::RemoveDependent(ooObj* object) {
  if (ooFlatList* list = GetDependentsList()) list->Remove(object, false);
}

std::vector<TZuzSwizzler<CZuzPersistBase>> ooObj::TakeDependents() {
  std::vector<TZuzSwizzler<CZuzPersistBase>> dependents;
  ooFlatList* list = GetDependentsList();
  // An empty vector stands for no list, so callers can loop without a test. Entries for which the
  // list gives no object are left out, and the result can be shorter than the list's count.
  if (!list) return dependents;
  for (int32_t i = 0, count = list->GetCount(); i < count; ++i)
    if (ooObj* dependent = list->GetObjectAt(i)) dependents.emplace_back(dependent);
  return dependents;
}

MString ooObj::GetDatabaseName() {
  CZuzDatabaseBase* database = GetDatabase();
  if (!database) return MString(u"Unknown");
  std::u16string path = database->GetPathName();
  const size_t slash = path.find_last_of(u"/\\");
  // Either separator ends the folder part. In "work/film.db" the slash is at index 4, so five
  // characters go and "film.db" is left. A path without a separator is kept whole.
  if (slash != std::u16string::npos) path.erase(0, slash + 1);
  // Counted in UTF-16 units and cut at the end, so a very long name loses its extension first.
  if (path.size() > 255) path.resize(255);
  return MString(path.c_str());
}

// Separate from the constructor because OwnReferenceFields walks the table given by the virtual
// GetMetaClass; inside ooObj's constructor that would be ooObj's own table, and the reference
// fields of derived classes would get no owner. An override must still call this one.
void ooObj::InitNew() {
  mPaste = 1;
  mValid = 1;
  mObjectVersion = kDataFormatVersion;
  OwnReferenceFields();
}

void ooObj::DeleteContents() {}

ooObj* ooObj::GetViewChild(int32_t, int32_t) { return nullptr; }

void ooObj::DescendantChanged(ooObj* changed, uint32_t id) {
  // The changed object and the ID go up unaltered to the topmost parent. An override that does not
  // call the base ends the climb at its level.
  if (ooObj* parent = GetParent()) parent->DescendantChanged(changed, id);
}

MString ooObj::GetCopySpecialText() { return MString(); }

void ooObj::SetParent(ooObj* parent) {
  ooCheckEngineThread("SetParent");
  StGlobalLock lock;
  // Writes only the child's side of the link; neither the parent nor the dependents are told.
  mParent.Assign(kooObjClassId, parent);
  SetDirty(kZuzChanged, nullptr);
}

bool ooObj::Remove() {
  // The veto comes first, while nothing has been changed. DropReferences has already run when the
  // parent is asked, and so also when the answer is false because there is no parent.
  if (!CanRemove()) return false;
  DropReferences();
  return RemoveThisSelf();
}

bool ooObj::CanRemove() { return true; }

// The base refuses, so RemoveThisSelf succeeds only under a parent whose class overrides this.
bool ooObj::RemoveChild(ooObj*) { return false; }

void ooObj::DropReferences() {}

void ooObj::LinkObject(ooObj*, uint32_t, int32_t) {}

// The key argument names no key object here: the walk is unfiltered.
ooIterator* ooObj::NewDependentsIterator(int32_t, bool forward, int32_t start) {
  ooFlatList* list = GetDependentsList();
  // Without a list the answer is null and not an empty iterator, so callers must test it.
  if (!list) return nullptr;
  return list->NewIterator(nullptr, forward, start);
}

void ooObj::LinkedObjectChanged(ooObj*, uint32_t, int32_t) {}

void ooObj::OnDependencyRemoved(ooObj*) {}

void ooObj::OnDependencyTrashed(ooObj*) {}

CTimecode ooObj::ConvertTime(const CTimecode& time) { return time; }

int32_t ooObj::GetKind() { return kooObjClassId; }

void ooObj::OnSelect() { Notify(kooMessageSelected, 0, 0); }

void ooObj::OnDeselect() { Notify(kooMessageDeselected, 0, 0); }

// Null makes AddChild go on to the parent.
ooObj* ooObj::CreateChild(int32_t) { return nullptr; }

bool ooObj::CanAddChild(ooObj*, int32_t) { return true; }

void ooObj::DeleteGeneratedFiles() {}

void ooObj::CollectFiles(CExportFilePathList*) {}

bool ooObj::CheckValidity(message_action_t) { return true; }

bool ooObj::CheckTree(message_action_t target) { return CheckChildren(target); }

// An object whose own rules sent an error fails the tree check; one that
// only warned (CheckSelf answers false for a warning too) passes it, so a
// warning never stops a build.
bool ooObj::CheckChildren(message_action_t target) {
  // Must be made before CheckSelf runs, so that the errors sent by that check are the ones
  // counted. If CheckSelf answers false, one error fails the tree and none passes it.
  const CThreadErrorCount errors;
  const bool own = CheckSelf(target);
  return own || errors.Errors() == 0;
}

bool ooObj::CheckSelf(message_action_t) { return true; }

// ---- non-virtual operations -------------------------------------------------------------------

ooObj* ooObj::GetParent() {
  StGlobalLock lock;
  // A target that is not an ooObj gives null. The pointer is not put in the thread's holder here,
  // unlike the answer of FindParentOfClass.
  return dynamic_cast<ooObj*>(mParent.GetTarget());
}

bool ooObj::HasParent() const { return mParent.IsSet(); }

ooObj* ooObj::FindParentOfClass(int32_t classId) {
  // Starts at the parent, so the object itself is not a match, and the nearest match wins. Each
  // step may load an ancestor. The walk ends only at an object without a parent, so parents must
  // not form a loop.
  for (ooObj* parent = GetParent(); parent; parent = parent->GetParent())
    if (parent->IsInstanceOf(classId)) return ooObjectHolder::Hold(parent);
  return nullptr;
}

bool ooObj::IsDescendantOf(ooObj* object) {
  if (!object) return false;
  // Compares addresses from the parent upwards; an object is not its own descendant.
  for (ooObj* parent = GetParent(); parent; parent = parent->GetParent())
    if (parent == object) return true;
  return false;
}

bool ooObj::HasDependents() { return GetDependentCount() > 0; }

int32_t ooObj::GetDependentCount() {
  ooFlatList* list = GetDependentsList();
  return list ? list->GetCount() : 0;
}

bool ooObj::HasDependentOfClass(int32_t classId) {
  ooFlatList* list = GetDependentsList();
  if (!list) return false;
  // Walks the list itself and not held copies, since the loop only asks for the class and runs no
  // change handlers.
  for (int32_t i = 0, count = list->GetCount(); i < count; ++i)
    if (ooObj* dependent = list->GetObjectAt(i); dependent && dependent->IsInstanceOf(classId)) return true;
  return false;
}

void ooObj::NotifyDependents(uint32_t id, int32_t value) {
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents())
    if (auto* object = dynamic_cast<ooObj*>(dependent.Get())) object->LinkedObjectChanged(this, id, value);
}

void ooObj::NotifyTrashed() {
  // The dependents are told first, then the listeners. The list is left as it is, whereas OnRemove
  // empties it.
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents())
    if (auto* object = dynamic_cast<ooObj*>(dependent.Get())) object->OnDependencyTrashed(this);
  Notify(kooMessageTrashed, 0, 0);
}

void ooObj::MoveToTrash() {
  // Without a trash can for the database the object stays where it is.
  if (OTrashCan* trash = OTrashCan::GetTrashCan(GetDatabase())) trash->AddObject(this);
}

bool ooObj::Validate(message_action_t target) {
  const bool valid = CheckValidity(target);
  mValid = valid ? 1 : 0;
  return valid;
}

// AddChild tests Paste only for being nonzero, so 255 set here and 1 set by InitNew both let the
// object make children.
void ooObj::SetPasted(bool paste) { mPaste = paste ? 255 : 0; }

ooObj* ooObj::CopyAttributes(ooObj* source) {
  ooCheckEngineThread("CopyAttributes");
  // Without a source nothing is copied and the record is not marked changed.
  if (!source) return this;
  CZuzRecordMember* sourceTable = source->GetMembers();
  bool fromPaste = false;
  for (CZuzMember* member = GetMembers()->GetMembers(); member; member = member->GetNext()) {
    // What stands before Paste belongs to the engine and is not copied. Paste itself is, since the
    // flag is set before the test below. Dependents is left out because its entries are the
    // objects that refer to the source.
    if (member->GetTag() == kooPasteId) fromPaste = true;
    if (!fromPaste || member->GetTag() == kooDependentsId) continue;
    const CZuzMember* sourceMember = sourceTable->FindMember(member->GetTag());
    // Members are paired by tag, so the source may be of another class; where it lacks the tag,
    // this object keeps its own value. Equal kinds also make the casts below valid for both sides.
    if (!sourceMember || sourceMember->GetKind() != member->GetKind()) continue;
    const uint16_t kind = member->GetKind();
    // CopySubObject is not virtual, so the kind must choose the cast: the handle version creates a
    // missing sub-object here, the maybe version copies only when both sides have one.
    if (IsPlainKind(kind))
      member->CopyValue(static_cast<CZuzPersistBase*>(this), this, static_cast<CZuzPersistBase*>(source));
    else if (kind == kooHandleKind)
      static_cast<ooHandleMember*>(member)->CopySubObject(sourceMember, this, source);
    else if (kind == kooMaybeKind)
      static_cast<ooMaybeMember*>(member)->CopySubObject(sourceMember, this, source);
  }
  StGlobalLock lock;
  SetDirty(kZuzChanged, nullptr);
  return this;
}

ooIterator* ooObj::NewDirectIterator() { return new ooDirectIterator(this); }

ooObj* ooObj::CreateHeld(int32_t classId) {
  // Counts as the owner until the thread's holder has taken the object on return.
  TZuzSwizzler<CZuzPersistBase> made;
  {
    // Class look-ups share the engine's caches with workers' searches.
    StGlobalLock lock;
    ZuzCreateObject(made, uint32_t(classId), nullptr);
  }
  // A registered class that is not an ooObj also gives null.
  auto* object = dynamic_cast<ooObj*>(made.Get());
  if (!object) return nullptr;
  object->InitNew();
  return ooObjectHolder::Hold(object);
}

void ooObj::MarkRecordChanged() {
  StGlobalLock lock;
  if (GetChangeState() == kZuzClean) SetDirty(kZuzChanged, nullptr);
}

ooFlatList* ooObj::NewFlatList() { return dynamic_cast<ooFlatList*>(CreateHeld(kooFlatListClassId)); }

// Does not create a list; AddDependent does that. The quick test without the lock spares objects
// without dependents the wait, and the load by ID runs under it.
ooFlatList* ooObj::GetDependentsList() {
  if (!mDependents.IsSet()) return nullptr;
  StGlobalLock lock;
  return dynamic_cast<ooFlatList*>(mDependents.GetTarget());
}

// The selection is looked up at every call and may be missing; selecting, extending, deselecting
// and removing then do nothing, and IsSelected answers false.
void ooObj::Select() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->Select(this);
}

void ooObj::ExtendSelection() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->ExtendSelection(this);
}

void ooObj::Deselect() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->Deselect(this);
}

bool ooObj::IsSelected() {
  ooObjectSelect* selection = ooObjectSelect::Get();
  return selection && selection->IsSelected(this);
}

void ooObj::DeselectAll() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->DeselectAll();
}

// Static, like DeselectAll, because it acts on the whole selection and not on one object.
void ooObj::RemoveSelected() {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->RemoveSelected();
}
