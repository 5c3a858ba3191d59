// The object views' access to the data model.
#include "ZuzObjectAccess.h"

#include <algorithm>

#include "OElement.h"
#include "ObjectInterface.h"
#include "ScenarioEditorServices.h"
#include "ScopeLocks.h"
#include "ShortName.h"
#include "ZuzTypes.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObj.h"

namespace {

// Answers the views' questions by casting their CPropertyObject to the stored ooObj. The cast
// gives null both for a null object and for one that is not stored, so one test covers both. The
// list questions build on GetParent and IsList and ask the view which list it shows for an owner.
// Text passes through fixed buffers of kMaxTextLength units plus a terminator.
ooObj* AsStored(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

}  // namespace

void CZuzObjectAccess::CommitChanges(CPropertyObject* object) {
  ooObj* stored = AsStored(object);
  // A stored object that belongs to no database has nothing to commit and is passed over.
  if (stored && stored->GetDatabase()) ooObj::CommitDatabase(stored->GetDatabase());
}

int32_t CZuzObjectAccess::GetClassID(CPropertyObject* object) {
  ooObj* stored = AsStored(object);
  return stored ? int32_t(stored->GetClassID()) : 0;
}

CPropertyObject* CZuzObjectAccess::GetParent(CPropertyObject* object, int32_t classId) {
  ooObj* stored = AsStored(object);
  return stored ? stored->FindParentOfClass(classId) : nullptr;
}

CPropertyObject* CZuzObjectAccess::GetParent(CPropertyObject* object) {
  ooObj* stored = AsStored(object);
  return stored ? stored->GetParent() : nullptr;
}

bool CZuzObjectAccess::IsParent(CPropertyObject* object, CPropertyObject* ancestor) {
  ooObj* stored = AsStored(object);
  ooObj* above = AsStored(ancestor);
  return stored && above && stored->IsDescendantOf(above);
}

bool CZuzObjectAccess::IsList(CPropertyObject* object) {
  return object && object->IsInstanceOf(kooListClassId);
}

CPropertyObject* CZuzObjectAccess::GetInterfaceParent(CObjectInterface* view, CPropertyObject* object) {
  if (!view || !object) return nullptr;
  CPropertyObject* list = GetParent(object);
  if (!list || !IsList(list)) return nullptr;
  CPropertyObject* owner = GetParent(list);
  // The object sits two levels below the owner, with the list between. If the view shows a
  // different list for that owner, or the list has no parent, the list itself is the answer.
  if (owner && view->GetDataList(owner) == list) return owner;
  return list;
}

void CZuzObjectAccess::DeSelectAll() { ooObj::DeselectAll(); }

bool CZuzObjectAccess::SelectAction(CPropertyObject* object, select_t action) {
  return object ? object->SelectAction(action) : false;
}

CPropertyObject* CZuzObjectAccess::GetListParent(CObjectInterface* view, CPropertyObject* object) {
  if (!view || !object) return nullptr;
  CPropertyObject* owner = GetParent(object);
  // Here the object is itself the possible data list, so its direct parent is the owner, one level
  // up instead of two.
  if (owner && view->GetDataList(owner) == object) return owner;
  return object;
}

CObjectIterator* CZuzObjectAccess::GetListIterator(CPropertyObject* list) {
  auto* items = dynamic_cast<ooList*>(list);
  if (!items || !IsList(list)) return nullptr;
  return items->NewIterator(nullptr, true, -1);
}

MString CZuzObjectAccess::GetObjectText(CPropertyObject* object, uint32_t id) {
  ooObj* stored = AsStored(object);
  // A Unicode member holds at most 255 units: the buffer takes any of them.
  char16_t text[kMaxTextLength + 1] = {};
  if (!stored || !stored->GetValue(id, kZuzUnicodeType, text)) return MString();
  // Ends the text inside the array even if the last unit was written, so the MString constructor
  // cannot read past it.
  text[kMaxTextLength] = u'\0';
  return MString(text);
}

void CZuzObjectAccess::SetObjectText(CPropertyObject* object, uint32_t id, const char16_t* text) {
  ooObj* stored = AsStored(object);
  if (!stored || !text) return;
  std::u16string_view whole(text);
  const std::u16string_view cut = whole.substr(0, std::min(whole.size(), kMaxTextLength));
  if (id == kPropertyElementName && stored->IsInstanceOf(kOElementClassId)) {
    // The return below stands outside the cast test, so an object of the element class never falls
    // through to the plain member write, which would bypass SetName.
    if (auto* element = dynamic_cast<OElement*>(stored)) element->SetName(CShortName(cut).view(), true, true);
    return;
  }
  // Zero-filled and one unit longer than the longest cut: a 300-unit text leaves 255 units and a
  // terminator.
  char16_t value[kMaxTextLength + 1] = {};
  std::copy(cut.begin(), cut.end(), value);
  // Held until the method returns, so it covers the SetValue call; the rename above returns before
  // this lock is taken.
  StGlobalLock lock;
  stored->SetValue(id, kZuzUnicodeType, value);
}

void CZuzObjectAccess::BeginDragDrop(CPropertyObject* object) {
  // With no drag service set, the request does nothing.
  if (const auto& start = ScenarioEditorServices().startObjectDrag) start(object);
}
