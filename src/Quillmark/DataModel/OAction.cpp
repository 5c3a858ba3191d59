// The navigation object base: member table and domain names.
#include "OAction.h"

#include "dmMemberChain.h"
#include "dmSetters.h"

#include "ooList.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <algorithm>

namespace {

constexpr int32_t kVideoSpaceClassIdOfActions = 232;
constexpr int32_t kDomainClassIdOfActions = 235;
constexpr int32_t kPGCAbstractClassIdOfActions = 240;
constexpr int32_t kProgramClassIdOfActions = 250;
constexpr int32_t kCellAbstractClassIdOfActions = 251;

}  // namespace

ooClassRegistration OAction::sClass(kOActionClassId, kOElementClassId, "OAction", "Action", OAction::New);

DM_DEFINE_PERSISTENT(OAction, OElement, kOActionClassId)
DM_PROPERTY_PLACEHOLDERS(OAction, OElement)

CZuzRecordMember* OAction::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OAction, mIsVisible), 0x52C059D8, "Is Visible")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAction, mLeft), 0x5AC059D9, "Left Point")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAction, mTop), 0x5AC059DA, "Top Point");
  return dmFinishMetaClass<OElement>(sClass, own.Take(), members, classId);
}

MString OAction::GetDomainName(int32_t kind) {
  switch (kind) {
    case kDomainNone:
      return MString(u"Unknown Domain");
    case kDomainVMGMenu:
      return MString(u"VMG Domain");
    case kDomainVTSMenu:
      return MString(u"VTS Menu Domain");
    case kDomainTitle:
      return MString(u"VTS Title Domain");
    case kDomainFirstPlay:
      return MString(u"FPGC Domain");
    default:
      return MString();
  }
}

namespace {

OAction* NearestActionOfClass(ooObj* object, int32_t classId) {
  return dynamic_cast<OAction*>(object->FindParentOfClass(classId));
}

}  // namespace

bool OAction::AcceptsClass(int32_t) { return false; }
// PENDING: Navigation I.
bool OAction::DropObject(ooObj*) { return false; }
// PENDING: Navigation I.
bool OAction::DropObjectById(int32_t, int32_t) { return false; }
ooList* OAction::GetChildList() { return nullptr; }
OAction* OAction::CreateChildFromTrack(ooObj*, ooObj*) { return nullptr; }
OAction* OAction::CreateChildFromScene(ooObj*) { return nullptr; }
OAction* OAction::CreateNamedChild(const char*) { return nullptr; }
OAction* OAction::GetParentAction() { return NearestActionOfClass(this, kOActionClassId); }
OAction* OAction::GetVideoSpace() { return NearestActionOfClass(this, kVideoSpaceClassIdOfActions); }
OAction* OAction::GetDomain() { return NearestActionOfClass(this, kDomainClassIdOfActions); }
OAction* OAction::GetPGCAbstract() { return NearestActionOfClass(this, kPGCAbstractClassIdOfActions); }

OAction* OAction::GetPGC() {
  OAction* chain = GetPGCAbstract();
  return chain && chain != this ? chain->GetPGC() : nullptr;
}

OAction* OAction::GetProgram() { return NearestActionOfClass(this, kProgramClassIdOfActions); }
OAction* OAction::GetCellAbstract() { return NearestActionOfClass(this, kCellAbstractClassIdOfActions); }

OAction* OAction::GetCell() {
  OAction* cell = GetCellAbstract();
  return cell && cell != this ? cell->GetCell() : nullptr;
}

bool OAction::RemoveChild(ooObj*, bool) { return false; }

OAction* OAction::OwnsChild(ooObj* object) {
  return object && NearestActionOfClass(object, kOActionClassId) == this ? this : nullptr;
}

int32_t OAction::GetDomainKind() { return kDomainNone; }
int32_t OAction::GetChildCount() { return 0; }
OAction* OAction::GetChildAt(int32_t) { return nullptr; }
int32_t OAction::IndexOfChild(ooObj*) { return 0; }
OIcon* OAction::GetIcon() { return nullptr; }
// PENDING: Navigation I.
void OAction::ArrangeChildrenFrom(int32_t&, int32_t) {}
// PENDING: Navigation I.
void OAction::ArrangeChildren(int32_t&) {}

bool OAction::HasChildren() {
  ooList* children = GetChildList();
  return children && children->GetCount() != 0;
}

int32_t OAction::GetRightmostLeft() {
  int32_t rightmost = mLeft;
  for (int32_t i = 0, count = GetChildCount(); i < count; ++i)
    if (OAction* child = GetChildAt(i)) rightmost = std::max(rightmost, child->GetRightmostLeft());
  return rightmost;
}

int16_t OAction::CountMenus() {
  int32_t menus = 0;
  for (int32_t i = 0, count = GetChildCount(); i < count; ++i)
    if (OAction* child = GetChildAt(i)) menus += child->CountMenus();
  return int16_t(menus);
}

ooObj* OAction::GetFirstMenu() {
  for (int32_t i = 0, count = GetChildCount(); i < count; ++i)
    if (OAction* child = GetChildAt(i))
      if (ooObj* menu = child->GetFirstMenu()) return menu;
  return nullptr;
}

ooIterator* OAction::NewChildIterator(ooKey*, bool, int32_t) { return nullptr; }
// PENDING: Navigation I.
void OAction::ConnectTo(OAction*, int32_t) {}
bool OAction::MoveBefore(OAction*) { return false; }

void OAction::MoveChild(OAction* child, int32_t index) {
  ooList* children = GetChildList();
  if (!children || !child) return;
  children->SetListClassId(0);
  children->MoveTo(child, index);
}

int32_t OAction::CountIn(ooList* list) { return list ? list->GetCount() : 0; }

OAction* OAction::ChildIn(ooList* list, int32_t index) {
  return list ? dynamic_cast<OAction*>(list->GetObjectAt(index)) : nullptr;
}

int32_t OAction::IndexIn(ooList* list, ooObj* child) { return list ? list->IndexOf(child) : -1; }

// ---- position, order and relations -------------------------------------------------

bool OAction::SetVisible(bool visible) {
  return dmSetNumber(this, mIsVisible, decltype(mIsVisible)(visible ? 1 : 0), 0x52C059D8);
}

bool OAction::SetLeftPoint(int32_t left) { return dmSetNumber(this, mLeft, left, 0x5AC059D9); }
bool OAction::SetTopPoint(int32_t top) { return dmSetNumber(this, mTop, top, 0x5AC059DA); }

void OAction::SetPosition(int32_t x, int32_t y) {
  SetLeftPoint(x);
  SetTopPoint(y);
}

void OAction::SetPositionQuietly(int32_t x, int32_t y) {
  if (mLeft != x) {
    MakeDirty(0x5AC059D9);
    mLeft = x;
  }
  if (mTop != y) {
    MakeDirty(0x5AC059DA);
    mTop = y;
  }
}

int32_t OAction::GetIndexInParent() {
  OAction* parent = GetParentAction();
  return parent ? parent->IndexOfChild(this) : 0;
}

bool OAction::MoveToIndex(int32_t index) {
  OAction* parent = GetParentAction();
  return parent && parent->MoveChildToIndex(this, index);
}

bool OAction::MoveChildToIndex(OAction* child, int32_t index) {
  index = ClampChildIndex(child, index);
  if (index == child->GetIndexInParent()) return false;
  MoveChild(child, index);
  return true;
}

int32_t OAction::ClampChildIndex(OAction* child, int32_t index) {
  return uint32_t(index) <= uint32_t(GetChildCount()) ? index : child->GetIndexInParent();
}

void OAction::MoveChildToPlaceOf(OAction* reference, OAction* moved) {
  ooList* children = GetChildList();
  if (!children || !reference || !moved) return;
  children->MoveTo(moved, children->IndexOf(reference));
}

OAction* OAction::GetNextSibling() {
  OAction* parent = GetParentAction();
  if (!parent) return nullptr;
  const int32_t next = parent->IndexOfChild(this) + 1;
  return next < parent->GetChildCount() ? parent->GetChildAt(next) : nullptr;
}

int32_t OAction::GetNextFreeLeft() {
  return HasChildren() ? GetRightmostLeft() + kDiagramColumnWidth : mLeft;
}

void OAction::ExpandAncestors() {
  if (OAction* parent = GetParentAction()) {
    parent->ExpandAncestors();
    parent->SetVisible(true);
  }
}

// PENDING: Navigation I (the navigation-command builder).
bool OAction::MakeCommandTo(OAction*, C_NVCommand&) { return false; }

bool OAction::IsInSameDomain(OAction* other) { return other && other->GetDomain() == GetDomain(); }
bool OAction::IsInSameVideoSpace(OAction* other) {
  return other && other->GetVideoSpace() == GetVideoSpace();
}

bool OAction::IsInSameDomainKind(OAction* other) {
  return IsInSameVideoSpace(other) && other->GetDomainKind() == GetDomainKind();
}

bool OAction::IsInSamePGC(OAction* other) {
  if (!other) return false;
  if (IsInstanceOf(kPGCAbstractClassIdOfActions)) return other->GetPGCAbstract() == this;
  return other->GetPGCAbstract() == GetPGCAbstract();
}

bool OAction::DeleteChild(ooObj* child) {
  RemoveChild(child, true);
  return true;
}

// ---- object layer and property overrides ------------------------------------------------

void OAction::OnSelect() {
  ExpandAncestors();
  OElement::OnSelect();
}

bool OAction::RemoveThisSelf() {
  OAction* parent = GetParentAction();
  return parent && parent->DeleteChild(this);
}

// PENDING: Navigation I (a pasted subtree placed right of the others).
bool OAction::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OElement::CleanUp(entry, where);
}
// PENDING: Navigation I ("Align").
void OAction::AddCommands(ooObjectCommands* commands) { OElement::AddCommands(commands); }
// PENDING: Navigation I.
bool OAction::DoCommand(MString& text, int32_t number) { return OElement::DoCommand(text, number); }
