// CPropertyList: the model of a property sheet view (see PropertyList.h).
#include "PropertyList.h"

#include "PropertyDisplay.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "PropertyObject.h"

namespace {
constexpr int32_t kNotification = 99999;
constexpr int32_t kBroadcasterEnds = 202;
constexpr int16_t kDefaultTagWidth = 120;
}  // namespace

CPropertyList::~CPropertyList() {
  // The list stops listening first, so that nothing broadcast while the tree is taken down reaches
  // a list that is being destroyed.
  LeaveAllBroadcasters();
  DropTree();
}

// The clicked row is a borrowed pointer into the tree under mDisplay. It has to be cleared before
// that tree is deleted, or the next click would use a dead row.
void CPropertyList::StopClickedEdit() {
  if (mClickedDisplay) mClickedDisplay->StopDynamicEdit();
  mClickedDisplay = nullptr;
}

void CPropertyList::DropTree() {
  StopClickedEdit();
  // The rows go before the entries they show: closing a row's editor
  // writes its value into the entry.
  delete mDisplay;
  mDisplay = nullptr;
  delete mEntry;
  mEntry = nullptr;
}

void CPropertyList::SetObject(CPropertyObject* object, uint32_t id, bool force) {
  if (object == mObject && id == mStartId && !force) return;
  if (mObject) mObject->RemoveListener(this);
  // The width has to be read before DropTree deletes the row that holds it; the default serves
  // only when no row exists yet.
  const int16_t tagWidth = mDisplay ? mDisplay->GetTagWidth() : kDefaultTagWidth;
  DropTree();
  mObject = object;
  // With a null object the list stays empty, and mStartId keeps the id of the last object shown.
  if (!object) return;

  object->AddListener(this);
  mEntry = CPropertyEntryMetaList::GetMetaList().CreatePropertyEntry(PropertyKind("obj "));
  mStartId = id;
  if (!mEntry) return;
  mEntry->SetObject(object);
  mEntry->SetTag(PropertyKind("self"));
  // The root is expanded before the search so that its child entries exist for FindEntry to look
  // through.
  mEntry->Expand(true);

  CPropertyEntry* start = mEntry->FindEntry(id);
  if (!start || start == mEntry) {
    mEntry->Expand(false);
    start = mEntry;
  }
  mDisplay = CPropertyDisplayMetaList::GetMetaList().CreatePropertyDisplay(start, mShowLevel);
  if (!mDisplay) return;
  mDisplay->SetTagWidth(tagWidth);
  mDisplay->CalculateRect(0, 0);
  // Group rows broadcast their expanding and collapsing.
  if (auto* rows = dynamic_cast<LBroadcaster*>(mDisplay)) rows->AddListener(this);
}

void CPropertyList::SetProperty(CPropertyEntry* entry) {
  if (entry == mEntry) return;
  delete mEntry;
  mEntry = entry;
}

void CPropertyList::SetPropertyDisplay(CPropertyDisplay* display) {
  if (display == mDisplay) return;
  // The open editor may belong to a row of the tree about to be deleted, so it is closed while
  // that row still exists.
  if (mClickedDisplay) StopClickedEdit();
  delete mDisplay;
  mDisplay = display;
}

CPropertyDisplay* CPropertyList::ClickExpandBox(CScrollWindow*, int32_t x, int32_t y) {
  CPropertyDisplay* hit = mDisplay ? mDisplay->ClickExpandBoxChildDisplay(x, y) : nullptr;
  if (hit) StopClickedEdit();
  return hit;
}

// A click that hits no row leaves the open editor alone. A second click on the same row closes its
// editor and opens it anew.
CPropertyDisplay* CPropertyList::Click(CScrollWindow* view, int32_t x, int32_t y) {
  CPropertyDisplay* hit = mDisplay ? mDisplay->ClickChildDisplay(x, y) : nullptr;
  if (!hit) return nullptr;
  // This must come before the new row is stored, because StopClickedEdit sets mClickedDisplay to
  // null.
  StopClickedEdit();
  mClickedDisplay = hit;
  hit->StartDynamicEdit(view);
  return hit;
}

void CPropertyList::StartStaticEdit(CScrollWindow* view) {
  if (mDisplay) mDisplay->StartStaticEdit(view);
}

void CPropertyList::StopStaticEdit() {
  if (mDisplay) mDisplay->StopStaticEdit();
}

void CPropertyList::SetWidth(int16_t width) {
  if (!mDisplay) return;
  mDisplay->SetWidth(width);
  mDisplay->CalculateRect(0, 0);
}

uint16_t CPropertyList::GetHeight() { return mDisplay ? mDisplay->GetHeight() : 0; }

bool CPropertyList::ListenToMessage(int32_t message, void* parameter) {
  switch (message) {
    case kBroadcasterEnds:
      // The message carries an untyped address, so the object is cast to its LBroadcaster part
      // first; the two addresses may differ.
      if (mObject && parameter == static_cast<LBroadcaster*>(mObject)) {
        // The null object differs from the one held, so SetObject does not return early: it stops
        // listening and drops the whole tree. The id passed here is not stored.
        SetObject(nullptr, PropertyKind("self"), false);
        return true;
      }
      return false;
    case kRowExpanded:
    case kRowCollapsed:
      BroadcastMessage(message, parameter);
      return true;
    default:
      return LResponder::ListenToMessage(message, parameter);
  }
}

bool CPropertyList::Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t value2) {
  // The view hears the object's notifications with value1 left out.
  SNotification record{message, notifier, 0, value2};
  BroadcastMessage(kNotification, &record);
  return true;
}
