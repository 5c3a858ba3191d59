// The navigation object base: its diagram members, the defaults of the
// navigation interface, the layout of subtrees, drops and the property and
// selection overrides.
#include "OAction.h"

#include "OScene.h"
#include "OTrack.h"
#include "OVideoTrack.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmSetters.h"

#include "ooEngineThread.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "AskUser.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <any>
#include <memory>

namespace {

// Gives navigation objects their place in the diagram (visible, left, top) and the default answers
// of a leaf without children. Containers override the child list, iterator, index and creation
// hooks. Layout, menu counting and menu search walk through NewChildIterator, while sibling and
// reordering calls use GetChildCount, GetChildAt, IndexOfChild and MoveChild, so a container's
// overrides of the two groups must agree. A drop picks a creation hook by the class of the dropped
// object, then lays out the new child and the siblings after it. The position setters mark the
// object dirty and notify only when a value changes.
constexpr int32_t kVideoSpaceClassIdOfActions = 232;
constexpr int32_t kDomainClassIdOfActions = 235;
constexpr int32_t kPGCAbstractClassIdOfActions = 240;
constexpr int32_t kProgramClassIdOfActions = 250;
constexpr int32_t kCellAbstractClassIdOfActions = 251;

// AddCommands offers this text and DoCommand compares against it, so both must use this one
// constant.
constexpr char16_t kAlignCommand[] = u"Align";

bool IsDiagramMember(uint32_t id) {
  return id == kOActionIsVisibleId || id == kOActionLeftPointId || id == kOActionTopPointId;
}

// Visits the navigation children in the order of NewChildIterator (null,
// forward, -1), each held for the visit, until the visit answers false.
template <class Visit>
void ForEachChildAction(OAction* parent, Visit visit) {
  // The walk owns the iterator. The base NewChildIterator answers null, which makes an object
  // without an override count as childless.
  std::unique_ptr<ooIterator> walk(parent->NewChildIterator(nullptr, true, -1));
  if (!walk) return;
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    TZuzSwizzler<ooObj> held(object);
    // A child that is not an OAction is skipped and does not end the walk; only a visit that
    // answers false does.
    if (auto* child = dynamic_cast<OAction*>(object); child && !visit(child)) return;
  }
}

}  // namespace

ooClassRegistration OAction::sClass(kOActionClassId, kOElementClassId, "OAction", "Action", OAction::New);

DM_DEFINE_PERSISTENT(OAction, OElement, kOActionClassId)

CZuzRecordMember* OAction::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each entry ties a field's offset and stored type to its member id, so a field that changes its
  // C++ type needs its data type changed here as well.
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OAction, mIsVisible), kOActionIsVisibleId, "Is Visible")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAction, mLeft), kOActionLeftPointId, "Left Point")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OAction, mTop), kOActionTopPointId, "Top Point");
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
      // An unlisted kind gives an empty string, unlike kDomainNone, which has a text of its own.
      return MString();
  }
}

namespace {

OAction* NearestActionOfClass(ooObj* object, int32_t classId) {
  // The result is null both when no such parent exists and when the one found is not an OAction.
  return dynamic_cast<OAction*>(object->FindParentOfClass(classId));
}

}  // namespace

bool OAction::AcceptsClass(int32_t) { return false; }

bool OAction::DropObject(ooObj* object) {
  if (!object) return false;
  ooCheckEngineThread("DropObject");
  // Read before the child is created, because the new child would otherwise count as an existing
  // one and push the free column further right.
  int32_t left = GetNextFreeLeft();
  TZuzSwizzler<OAction> child(CreateDroppedChild(object));
  if (child.IsNull()) return false;
  // The new child and every sibling after it, each subtree laid out in the
  // columns right of the one before.
  while (!child.IsNull()) {
    SetVisible(true);
    child->SetPosition(left, mTop + kDiagramRowHeight);
    // ArrangeChildren counts the extra columns the subtree needs. A child with three leaf children
    // returns 2, so the next sibling starts 2 + 1 = 3 columns further right; a leaf returns 0 and
    // takes one column.
    int32_t columns = 0;
    child->ArrangeChildren(columns);
    left += (columns + 1) * kDiagramColumnWidth;
    child = TZuzSwizzler<OAction>(child->GetNextSibling());
  }
  return true;
}

OAction* OAction::CreateDroppedChild(ooObj* object) {
  // Tested before the general track class below, whose branch creates the child without asking for
  // stories.
  if (object->IsInstanceOf(kOVideoTrackClassId)) {
    // With stories, the author picks the story of each scene first.
    auto* track = dynamic_cast<OTrack*>(object);
    if (!track || track->GetStoryCount() == 0) return CreateChildFromTrack(object, nullptr);
    dmStorySelection stories;
    // The answerer gets the track itself (as an OTrack*) to show its scenes.
    if (!CAskUser::ChooseStories(dmNameOf(track), track->GetSceneCount(), stories, std::any(track)))
      return nullptr;
    // The selection lives on this stack frame, so an override must copy what it wants to keep
    // beyond the call.
    return CreateChildFromTrack(object, &stories);
  }
  if (object->IsInstanceOf(kOTrackClassId)) return CreateChildFromTrack(object, nullptr);
  if (object->IsInstanceOf(kOSceneClassId)) return CreateChildFromScene(object);
  return nullptr;
}

bool OAction::DropObjectById(int32_t classId, int32_t objectId) {
  ooCheckEngineThread("DropObjectById");
  TZuzSwizzler<ooObj> found(ooObj::FindObject(GetDatabase(), classId, objectId, true));
  return !found.IsNull() && DropObject(found.Get());
}

ooList* OAction::GetChildList() { return nullptr; }
OAction* OAction::CreateChildFromTrack(ooObj*, const dmStorySelection*) { return nullptr; }
OAction* OAction::CreateChildFromScene(ooObj*) { return nullptr; }
OAction* OAction::CreateNamedChild(const char*) { return nullptr; }
OAction* OAction::GetParentAction() { return NearestActionOfClass(this, kOActionClassId); }
OAction* OAction::GetVideoSpace() { return NearestActionOfClass(this, kVideoSpaceClassIdOfActions); }
OAction* OAction::GetDomain() { return NearestActionOfClass(this, kDomainClassIdOfActions); }
OAction* OAction::GetPGCAbstract() { return NearestActionOfClass(this, kPGCAbstractClassIdOfActions); }

OAction* OAction::GetPGC() {
  OAction* chain = GetPGCAbstract();
  // Passes the question up to the enclosing chain, where an override gives the real answer. The
  // test against `this` stops an object that is its own PGC abstract from calling itself without
  // end.
  return chain && chain != this ? chain->GetPGC() : nullptr;
}

OAction* OAction::GetProgram() { return NearestActionOfClass(this, kProgramClassIdOfActions); }
OAction* OAction::GetCellAbstract() { return NearestActionOfClass(this, kCellAbstractClassIdOfActions); }

OAction* OAction::GetCell() {
  OAction* cell = GetCellAbstract();
  // The same guard against endless recursion as in GetPGC.
  return cell && cell != this ? cell->GetCell() : nullptr;
}

bool OAction::RemoveChild(ooObj*, bool) { return false; }

OAction* OAction::OwnsChild(ooObj* object) {
  // Only a direct child counts: for a grandchild the nearest action above is the child in between,
  // so the answer is null.
  return object && NearestActionOfClass(object, kOActionClassId) == this ? this : nullptr;
}

int32_t OAction::GetDomainKind() { return kDomainNone; }
int32_t OAction::GetChildCount() { return 0; }
OAction* OAction::GetChildAt(int32_t) { return nullptr; }
int32_t OAction::IndexOfChild(ooObj*) { return 0; }
OIcon* OAction::GetIcon() { return nullptr; }

// Lays the subtree out depth first with one column counter shared by all levels. The first child
// stays in its parent's column and each later sibling opens a new one. With children A (holding A1
// and A2) and B, starting at column 0, A and A1 land in column 0, A2 in 1 and B in 2.
void OAction::ArrangeChildrenFrom(int32_t& column, int32_t left) {
  ooCheckEngineThread("ArrangeChildren");
  bool first = true;
  ForEachChildAction(this, [&](OAction* child) {
    if (!first) ++column;
    first = false;
    // Set before the recursion, because the child derives the row of its own children from its
    // top.
    child->SetTopPoint(mTop + kDiagramRowHeight);
    child->SetLeftPoint(left + column * kDiagramColumnWidth);
    child->ArrangeChildrenFrom(column, left);
    return true;
  });
}

// The object's own left is the base for every level below it. On return the counter holds the last
// column used.
void OAction::ArrangeChildren(int32_t& column) { ArrangeChildrenFrom(column, mLeft); }

bool OAction::HasChildren() {
  ooList* children = GetChildList();
  return children && children->GetCount() != 0;
}

int32_t OAction::GetRightmostLeft() {
  // Starts from the object's own left, so a childless object answers with its own position.
  int32_t rightmost = mLeft;
  ForEachChildAction(this, [&](OAction* child) {
    rightmost = std::max(rightmost, child->GetRightmostLeft());
    return true;
  });
  return rightmost;
}

// Adds up the children only and gives 0 for a leaf, so a class that is itself a menu has to count
// itself in an override.
int16_t OAction::CountMenus() {
  int16_t menus = 0;
  ForEachChildAction(this, [&](OAction* child) {
    menus = int16_t(menus + child->CountMenus());
    return true;
  });
  return menus;
}

ooObj* OAction::GetFirstMenu() {
  ooObj* first = nullptr;
  ForEachChildAction(this, [&](OAction* child) {
    first = child->GetFirstMenu();
    // Ends the walk at the first menu found, so the result is the first in depth-first order.
    return first == nullptr;
  });
  // The walk's hold on the child has ended by now, so the menu is held again before it is handed
  // out.
  return first ? ooObjectHolder::Hold(first) : nullptr;
}

ooIterator* OAction::NewChildIterator(ooKey*, bool, int32_t) { return nullptr; }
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

// Without a list the answer is -1, whereas the base IndexOfChild answers 0.
int32_t OAction::IndexIn(ooList* list, ooObj* child) { return list ? list->IndexOf(child) : -1; }

// ---- position, order and relations -------------------------------------------------

bool OAction::SetVisible(bool visible) {
  ooCheckEngineThread("SetVisible");
  return dmSetNumber(this, mIsVisible, decltype(mIsVisible)(visible ? 1 : 0), kOActionIsVisibleId);
}

namespace {

// The position setters mark the member before they notify.
bool SetDiagramPoint(ooObj* owner, int32_t& field, int32_t value, uint32_t memberId) {
  ooCheckEngineThread(memberId == kOActionLeftPointId ? "SetLeftPoint" : "SetTopPoint");
  // False means that the value was already there, not that the call failed; nothing is marked and
  // nobody is notified.
  if (field == value) return false;
  field = value;
  owner->MakeDirty(memberId);
  owner->Notify(int32_t(memberId), 0, 0);
  return true;
}

}  // namespace

bool OAction::SetLeftPoint(int32_t left) { return SetDiagramPoint(this, mLeft, left, kOActionLeftPointId); }
bool OAction::SetTopPoint(int32_t top) { return SetDiagramPoint(this, mTop, top, kOActionTopPointId); }

void OAction::SetPosition(int32_t x, int32_t y) {
  SetLeftPoint(x);
  SetTopPoint(y);
}

// Marks the changed members for saving but sends no notification, so views that depend on one do
// not hear of the move.
void OAction::SetPositionQuietly(int32_t x, int32_t y) {
  ooCheckEngineThread("SetPositionQuietly");
  if (mLeft != x) {
    MakeDirty(kOActionLeftPointId);
    mLeft = x;
  }
  if (mTop != y) {
    MakeDirty(kOActionTopPointId);
    mTop = y;
  }
}

int32_t OAction::GetIndexInParent() {
  OAction* parent = GetParentAction();
  return parent ? parent->IndexOfChild(this) : 0;
}

bool OAction::MoveToIndex(int32_t index) {
  ooCheckEngineThread("MoveToIndex");
  OAction* parent = GetParentAction();
  return parent && parent->MoveChildToIndex(this, index);
}

bool OAction::MoveChildToIndex(OAction* child, int32_t index) {
  index = ClampChildIndex(child, index);
  // An index that was refused comes back as the child's present one, so it ends here as no move.
  if (index == child->GetIndexInParent()) return false;
  MoveChild(child, index);
  return true;
}

int32_t OAction::ClampChildIndex(OAction* child, int32_t index) {
  // The unsigned comparison also refuses negative values: -1 becomes 4294967295. With three
  // children, 0 to 3 pass, the count itself included, and anything else is replaced by the child's
  // present index.
  return uint32_t(index) <= uint32_t(GetChildCount()) ? index : child->GetIndexInParent();
}

// Through MoveChild, so that the container's own rules apply: a sorted
// list is made unsorted first (a sorted list refuses a move), and a
// scenario moves a title set's key and CMI with it.
void OAction::MoveChildToPlaceOf(OAction* reference, OAction* moved) {
  ooList* children = GetChildList();
  if (!children || !reference || !moved) return;
  const int32_t place = children->IndexOf(reference);
  // A reference that is not in this list has a negative place, and the move is dropped.
  if (place >= 0) MoveChild(moved, place);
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
    // Recursing first shows the outermost ancestor before the inner ones. The object itself is not
    // made visible, only those above it.
    parent->ExpandAncestors();
    parent->SetVisible(true);
  }
}

// Whether another object lies in the same domain, video space or kind
// of domain.
bool OAction::IsInSameDomain(OAction* other) { return other && other->GetDomain() == GetDomain(); }
bool OAction::IsInSameVideoSpace(OAction* other) {
  // Two objects that both lie outside any video space compare null with null and count as being in
  // the same one.
  return other && other->GetVideoSpace() == GetVideoSpace();
}

bool OAction::IsInSameDomainKind(OAction* other) {
  return IsInSameVideoSpace(other) && other->GetDomainKind() == GetDomainKind();
}

bool OAction::IsInSamePGC(OAction* other) {
  if (!other) return false;
  // When this object is itself the chain, the other's chain is compared with it directly instead
  // of with whatever encloses it.
  if (IsInstanceOf(kPGCAbstractClassIdOfActions)) return other->GetPGCAbstract() == this;
  return other->GetPGCAbstract() == GetPGCAbstract();
}

bool OAction::DeleteChild(ooObj* child) { return RemoveChild(child, true); }

// ---- object layer and property overrides ------------------------------------------------

void OAction::OnSelect() {
  // The ancestors are shown before the base handles the selection, so the object's branch is open
  // by then.
  ExpandAncestors();
  OElement::OnSelect();
}

bool OAction::RemoveThisSelf() {
  OAction* parent = GetParentAction();
  // The parent does the removal, so an object without a parent action cannot remove itself and
  // answers false.
  return parent && parent->DeleteChild(this);
}

bool OAction::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OElement::CleanUp(entry, where)) return false;
  // Only an object moved in is placed anew; one being imported keeps the position it has.
  if (entry && entry->GetMovingIn() && !entry->GetImporting()) {
    // The left must change before the children are arranged, since ArrangeChildren takes it as the
    // base of their columns.
    SetLeftPoint(GetRightmostLeft() + kDiagramColumnWidth);
    int32_t column = 0;
    ArrangeChildren(column);
  }
  return true;
}

void OAction::AddCommands(ooObjectCommands* commands) {
  OElement::AddCommands(commands);
  if (commands) commands->AddCommand(kAlignCommand, true);
}

bool OAction::DoCommand(MString& text, int32_t number) {
  if (text.view() != std::u16string_view(kAlignCommand)) return OElement::DoCommand(text, number);
  int32_t column = 0;
  ArrangeChildren(column);
  return true;
}

// ---- property rows --------------------------------------------------------------------------

bool OAction::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The caller's buffer has to match the row kinds given in AddPropertyEntry: one byte for the
  // visible flag, a 32-bit integer for the two positions.
  switch (id) {
    case kOActionIsVisibleId:
      *static_cast<uint8_t*>(value) = mIsVisible != 0 ? 1 : 0;
      return true;
    case kOActionLeftPointId:
      *static_cast<int32_t*>(value) = mLeft;
      return true;
    case kOActionTopPointId:
      *static_cast<int32_t*>(value) = mTop;
      return true;
    default:
      return OElement::GetPropertyValue(entry, id, value);
  }
}

bool OAction::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOActionIsVisibleId:
      SetVisible(*static_cast<uint8_t*>(value) != 0);
      // True says that the id was handled here, even if the value was the same and nothing
      // changed.
      return true;
    case kOActionLeftPointId:
      SetLeftPoint(*static_cast<int32_t*>(value));
      return true;
    case kOActionTopPointId:
      SetTopPoint(*static_cast<int32_t*>(value));
      return true;
    default:
      return OElement::SetPropertyValue(entry, id, value);
  }
}

bool OAction::CanModify(CPropertyEntry* entry, uint32_t id) { return OElement::CanModify(entry, id); }

// The diagram members are kept and scripted but never shown.
bool OAction::CanShow(CPropertyEntry* entry, uint32_t id) {
  return !IsDiagramMember(id) && OElement::CanShow(entry, id);
}

void OAction::AddPropertyEntry(CPropertyEntry* group) {
  OElement::AddPropertyEntry(group);
  if (!group) return;
  // These rows are added although CanShow answers false for all three ids.
  group->AddEntry(this, kOActionIsVisibleId, PropertyKind("bool"), false);
  group->AddEntry(this, kOActionLeftPointId, PropertyKind("slng"), false);
  group->AddEntry(this, kOActionTopPointId, PropertyKind("slng"), false);
}

void OAction::AddEnum(CPropertyEntry* entry) { OElement::AddEnum(entry); }
