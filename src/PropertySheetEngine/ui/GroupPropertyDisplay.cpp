// The group, object and reference rows (see GroupPropertyDisplay.h).
#include "GroupPropertyDisplay.h"

#include "PropertyDisplayMeta.h"
#include "PropertyEntry.h"

#include <QPainter>

#include "Image.h"
#include "LattimerUiServices.h"

// Builds, lays out, draws and hit-tests a row that owns child rows for the entries of a group.
// ExpandSelf asks the meta list for a row per child entry, sets its widths and starts its editor,
// and CollapsSelf stops the editors and deletes the rows. The expanded state lives in the entry
// and not in the row, so mChildren has to be kept in step with it. Heights, rectangles, clicks and
// drawing walk mChildren in order and step down by each child's height. Object rows add a show
// level and a depth that limit nested groups.
CPropertyDisplayMetaClass* CGroupPropertyDisplay::sMeta = nullptr;
CPropertyDisplayMetaClass* CObjectPropertyDisplay::sMeta = nullptr;
CPropertyDisplayMetaClass* CReferencePropertyDisplay::sMeta = nullptr;

namespace {
constexpr uint32_t kSelected = 10;
constexpr uint32_t kDeselected = 11;
}  // namespace

CPropertyDisplay* CGroupPropertyDisplay::New() { return new CGroupPropertyDisplay; }

CGroupPropertyDisplay::~CGroupPropertyDisplay() {
  // Comes before the child rows are deleted, so messages sent while they write back do not reach a
  // row that is being destroyed.
  LeaveAllBroadcasters();
  // Child rows close their editors (writing back) as they go.
  for (CPropertyDisplay* child : mChildren) delete child;
  mChildren.clear();
}

uint16_t CGroupPropertyDisplay::GetChildDisplayHeight() {
  uint32_t sum = 0;
  for (CPropertyDisplay* child : mChildren) sum += child->GetHeight();
  return static_cast<uint16_t>(sum);
}

uint16_t CGroupPropertyDisplay::GetHeight() {
  const uint16_t own = CPropertyDisplay::GetHeight();
  if (own == 0) return 0;
  // With an own line of 20 and two shown children of 20 each, an expanded row returns 60 and a
  // collapsed one 20.
  return static_cast<uint16_t>(own + (IsExpanded() ? GetChildDisplayHeight() : 0));
}

void CGroupPropertyDisplay::SetPropertyEntry(CPropertyEntry* entry) {
  CPropertyDisplay::SetPropertyEntry(entry);
  if (auto* notifier = dynamic_cast<LBroadcaster*>(entry)) notifier->AddListener(this);
  // Expand would return at once for an entry that is already expanded, so its rows are made here.
  // The empty test keeps a second call from adding them twice.
  if (entry && entry->IsExpanded() && mChildren.empty()) ExpandSelf(nullptr);
}

bool CGroupPropertyDisplay::IsExpanded() { return mEntry && mEntry->IsExpanded(); }

void CGroupPropertyDisplay::Expand(bool expand, CScrollWindow* view) {
  if (!mEntry || IsExpanded() == expand) return;
  // The order matters: the rows go while the entry is still expanded, and new ones are made only
  // after it has expanded, so ExpandSelf counts the entries as they stand then.
  if (!expand) CollapsSelf();
  mEntry->Expand(expand);
  if (expand) ExpandSelf(view);
  // Listeners receive the row as a void pointer. With several base classes the address can depend
  // on the type, so the cast settles it as CPropertyDisplay, and listeners must cast back to that
  // same type.
  BroadcastMessage(expand ? kRowExpanded : kRowCollapsed, static_cast<CPropertyDisplay*>(this));
}

void CGroupPropertyDisplay::CollapsSelf() {
  // Taken out first, so nothing reaches a row while it goes.
  std::vector<CPropertyDisplay*> rows;
  rows.swap(mChildren);
  for (CPropertyDisplay* child : rows) {
    // A nested group row first deletes its own rows and collapses its entry, so open groups inside
    // this one do not simply reappear when it is expanded again.
    child->Expand(false, nullptr);
    child->StopStaticEdit();
    delete child;
  }
}

void CGroupPropertyDisplay::ExpandSelf(CScrollWindow* view) {
  auto* group = dynamic_cast<CGroupPropertyEntry*>(mEntry);
  if (!group) return;
  const int32_t count = group->GetEntryCount();
  // Entries are numbered from 1. An entry for which no row is created is skipped, so mChildren can
  // be shorter than the entry list and its indexes need not match.
  for (int32_t i = 1; i <= count; ++i) {
    CPropertyEntry* child = group->GetEntry(i);
    if (CPropertyDisplay* row = child ? CreateChildPropertyDisplay(child) : nullptr)
      InitiateChildDisplay(row, view);
  }
}

CPropertyDisplay* CGroupPropertyDisplay::CreateChildPropertyDisplay(CPropertyEntry* entry) {
  CPropertyDisplay* row = CPropertyDisplayMetaList::GetMetaList().CreatePropertyDisplay(entry, 1);
  if (!row) return nullptr;
  // From here on the row is owned by mChildren, before its layout is set up.
  mChildren.push_back(row);
  row->SetValueWidth(mValueWidth);
  return row;
}

void CGroupPropertyDisplay::InitiateChildDisplay(CPropertyDisplay* row, CScrollWindow* view) {
  row->SetTagWidth(mTagWidth);
  row->SetWidth(GetWidth());
  row->SetWidthValues(mTagWidth, GetWidth());
  // The place at 0, 0 is provisional, and the parent's next CalculateRect moves the row to its
  // real one. The editor starts last, when the widths and the rectangle are known.
  row->CalculateRect(0, 0);
  row->StartStaticEdit(view);
}

CPropertyDisplay* CGroupPropertyDisplay::ClickExpandBox(int32_t x, int32_t y) {
  // Here y is compared with the stored mTop, so the children get the point unchanged, unlike in
  // Click. The x plays no part, and both edges of the line count as hits.
  if (mEntry && CanShow() && y >= mTop && y <= mTop + mHeight) return this;
  return IsExpanded() ? ClickExpandBoxChildDisplay(x, y) : nullptr;
}

CPropertyDisplay* CGroupPropertyDisplay::ClickExpandBoxChildDisplay(int32_t x, int32_t y) {
  for (CPropertyDisplay* child : mChildren) {
    if (CPropertyDisplay* hit = child->ClickExpandBox(x, y)) return hit;
  }
  return nullptr;
}

CPropertyDisplay* CGroupPropertyDisplay::Click(int32_t x, int32_t y) {
  if (GetHeight() == 0) return nullptr;
  if (y <= mHeight) return this;
  return IsExpanded() ? ClickChildDisplay(x, y - mHeight) : nullptr;
}

CPropertyDisplay* CGroupPropertyDisplay::ClickChildDisplay(int32_t x, int32_t y) {
  for (CPropertyDisplay* child : mChildren) {
    if (CPropertyDisplay* hit = child->Click(x, y)) return hit;
    y -= child->GetHeight();
  }
  return nullptr;
}

// Here y counts from the top of the first child. The result is a direct child even when the point
// lies on a row nested in it, because an expanded child's height includes its own children.
CPropertyDisplay* CGroupPropertyDisplay::GetHitDisplay(int32_t, int32_t y) {
  for (CPropertyDisplay* child : mChildren) {
    const uint16_t height = child->GetHeight();
    if (height > 0 && height >= y) return child;  // a hidden row is never hit
    y -= height;
  }
  return nullptr;
}

void CGroupPropertyDisplay::StartStaticEdit(CScrollWindow* view) {
  if (CanShow() && mStaticEditing) ActivateEdit(view);
  for (CPropertyDisplay* child : mChildren) child->StartStaticEdit(view);
}

void CGroupPropertyDisplay::StopStaticEdit() {
  if (CanShow() && mStaticEditing) DeactivateEdit();
  for (CPropertyDisplay* child : mChildren) child->StopStaticEdit();
}

void CGroupPropertyDisplay::CalculateChildDisplayRect(int32_t left, int32_t top) {
  for (CPropertyDisplay* child : mChildren) {
    child->CalculateRect(left, top);
    top += child->GetHeight();
  }
}

void CGroupPropertyDisplay::CalculateRect(int32_t left, int32_t top) {
  CPropertyDisplay::CalculateRect(left, top);
  // The row's own rectangle covers its own line only.
  mBottom = static_cast<int16_t>(top + CPropertyDisplay::GetHeight());
  // The qualified call gives the height of the row's own line. The overriding GetHeight would add
  // the children and push them down by their own total.
  if (IsExpanded()) CalculateChildDisplayRect(left, top + CPropertyDisplay::GetHeight());
}

void CGroupPropertyDisplay::RefreshDisplay(CScrollWindow* view, uint32_t id) {
  if (id == kSelected || id == kDeselected) return;
  for (CPropertyDisplay* child : mChildren) {
    CPropertyEntry* entry = child->GetPropertyEntry();
    if (entry && entry->GetTag() == id) {
      child->RefreshDisplay(view, id);
      return;
    }
  }
}

void CGroupPropertyDisplay::SetTagWidth(int16_t width) {
  CPropertyDisplay::SetTagWidth(width);
  // The stored widths are passed on, not the argument, so the children get what the base call made
  // of it.
  for (CPropertyDisplay* child : mChildren) {
    child->SetTagWidth(mTagWidth);
    child->SetValueWidth(mValueWidth);
  }
}

void CGroupPropertyDisplay::SetValueWidth(int16_t width) {
  CPropertyDisplay::SetValueWidth(width);
  for (CPropertyDisplay* child : mChildren) child->SetValueWidth(width);
}

bool CGroupPropertyDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // A message from another group row keeps its original notifier on the way up. One from any other
  // source goes out as this row's own.
  if (dynamic_cast<CGroupPropertyDisplay*>(notifier)) {
    PassNotify(message, notifier, value1, value2);
  } else {
    Notify(message, value1, value2);
  }
  return true;
}

CPropertyDisplay* CObjectPropertyDisplay::New() { return new CObjectPropertyDisplay; }

CPropertyDisplay* CObjectPropertyDisplay::CreateChildPropertyDisplay(CPropertyEntry* entry) {
  // With show level 1, rows at depth 0 and 1 make rows for nested groups, while a row at depth 2
  // makes none. ExpandSelf skips the null.
  if (mShowLevel < mLevel && dynamic_cast<CGroupPropertyEntry*>(entry)) return nullptr;
  CPropertyDisplay* row = CGroupPropertyDisplay::CreateChildPropertyDisplay(entry);
  if (auto* object = dynamic_cast<CObjectPropertyDisplay*>(row)) {
    object->SetLevel(mLevel + 1);
    object->SetShowLevel(mShowLevel);
    object->AddListener(this);
  }
  return row;
}

void CObjectPropertyDisplay::InitiateChildDisplay(CPropertyDisplay* row, CScrollWindow* view) {
  // Expanded before the base call, so the nested rows exist when the widths are handed down. With
  // show level 2, a child of the depth 0 row starts open (1 is below 2), but that child's own
  // object rows stay closed.
  if (dynamic_cast<CObjectPropertyDisplay*>(row) && mLevel + 1 < mShowLevel) row->Expand(true, view);
  CGroupPropertyDisplay::InitiateChildDisplay(row, view);
}

bool CObjectPropertyDisplay::ListenToMessage(int32_t message, void* parameter) {
  if (message == kRowExpanded || message == kRowCollapsed) {
    // The parameter goes on unchanged, so listeners further up learn which nested row changed, not
    // this one.
    BroadcastMessage(message, parameter);
    return true;
  }
  return CGroupPropertyDisplay::ListenToMessage(message, parameter);
}

CPropertyDisplay* CReferencePropertyDisplay::New() { return new CReferencePropertyDisplay; }

void CGroupPropertyDisplay::DrawChildDisplay(QPainter* dc, int32_t x, int32_t y, int32_t right) {
  for (CPropertyDisplay* child : mChildren) {
    child->Draw(dc, x, y, right);
    y += child->GetHeight();
  }
}

void CGroupPropertyDisplay::Draw(QPainter* dc, int32_t x, int32_t y, int32_t right) {
  if (!dc || !mEntry || !CanShow()) return;
  CPropertyDisplay::Draw(dc, x, y, right);
  if (IsExpanded()) DrawChildDisplay(dc, x, y + CPropertyDisplay::GetHeight(), right);
}

void CGroupPropertyDisplay::DrawTagExpandBox(QPainter* dc, bool) {
  // The application's own bitmap resources (a null module).
  CImage image(GetBitmapImage(), nullptr);
  if (!image.IsLoaded()) return;
  constexpr int32_t kCell = 16;
  // Whole-number centring: an image 9 wide gives (16 - 9) / 2 = 3, so it starts 7 right of the
  // indent.
  const int32_t x = GetIndent() + 4 + (kCell - static_cast<int32_t>(image.GetImageWidth())) / 2;
  const int32_t y = mTop + 3 + (kCell - static_cast<int32_t>(image.GetImageHeight())) / 2;
  image.Draw(dc, x, y, 1.0);
}

uint32_t CGroupPropertyDisplay::GetBitmapImage() { return *LattimerUiServices().objectRowImage; }

uint32_t CReferencePropertyDisplay::GetBitmapImage() { return *LattimerUiServices().referenceRowImage; }
