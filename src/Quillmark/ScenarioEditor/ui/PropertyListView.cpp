// The property list view and the property object combo (see
// PropertyListView.h).
#include "PropertyListView.h"

#include <QPainter>

#include "GroupPropertyDisplay.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "PropertyList.h"
#include "PropertyObject.h"
#include "ViewColors.h"
#include "ViewUtils.h"

namespace {
constexpr int32_t kListNotification = 99999;
constexpr int32_t kShowAgain = 1;
constexpr int32_t kObjectRemoved = 1250;
constexpr int32_t kRowsChanged = 1401;
constexpr Color_Brush kTableBackground = Color_Brush(21);
}  // namespace

CPropertyListView::CPropertyListView(QWidget* parent) : CPlainWindow(parent), mList(new CPropertyList) {
  SetBackground(kTableBackground, kDrawFill);
  mList->AddListener(this);
  if (const QFont* font = UViewUtils::GetFont(false)) setFont(*font);
}

CPropertyListView::~CPropertyListView() {
  CPropertyList* list = mList;
  mList = nullptr;
  delete list;  // its rows close their editors first
  LeaveAllBroadcasters();
}

CPropertyListView* CPropertyListView::Create(QWidget* parent) {
  auto* view = new CPropertyListView(parent);
  view->CScrollWindow::Create(QRect(0, 0, 300, 600), parent, 0);
  view->AfterCreate();
  return view;
}

CPropertyDisplay* CPropertyListView::GetRoot() const { return mList ? mList->GetPropertyDisplay() : nullptr; }

void CPropertyListView::SetObject(CPropertyObject* object, uint32_t id) {
  if (!mList) return;
  mCurrentRow = nullptr;
  mList->SetShowLevel(mShowLevel);
  mList->SetObject(object, id, false);
  mList->SetWidth(static_cast<int16_t>(GetViewRect().width()));
  if (CPropertyDisplay* root = GetRoot()) root->Expand(true, this);
  Relayout();
  RePaintAll();
}

void CPropertyListView::StartStaticEdit() {
  if (mList) mList->StartStaticEdit(this);
}

void CPropertyListView::StopStaticEdit() {
  if (mList) mList->StopStaticEdit();
}

void CPropertyListView::PrepareDC(QPainter* dc) { dc->setBackground(QColor(255, 255, 255)); }

void CPropertyListView::DrawList(QPainter* dc, CPropertyList* list) {
  CPropertyDisplay* root = list ? list->GetPropertyDisplay() : nullptr;
  if (root) root->DrawChildDisplay(dc, 0, 0, GetViewRect().width());
}

void CPropertyListView::OnDraw(QPainter* dc) {
  const Qt::BGMode mode = dc->backgroundMode();
  dc->setBackgroundMode(Qt::TransparentMode);
  PrepareDC(dc);
  if (mList) {
    const QFont previous = dc->font();
    if (const QFont* font = UViewUtils::GetFont(false)) dc->setFont(*font);
    DrawList(dc, mList);
    dc->setFont(previous);
  }
  dc->setBackgroundMode(mode);
}

int32_t CPropertyListView::MouseDownDragSelf(QPoint point, QRect& rect, bool) {
  CPropertyDisplay* root = GetRoot();
  if (!root) return 0;
  SViewRect edges = ToViewRect(GetLogicalClientRect());
  edges.right = root->GetTagWidth();
  rect = ToQRect(edges);
  return BeginDragging(point, rect, kDragRight);
}

void CPropertyListView::MouseUpDragSelf(QPoint, const QRect& rect) {
  if (CPropertyDisplay* root = GetRoot()) {
    root->SetTagWidth(static_cast<int16_t>(ToViewRect(rect).right));
    Relayout();
    RePaintAll();
  }
}

void CPropertyListView::MouseUpSelf(QPoint point) {
  CPlainWindow::MouseUpSelf(point);
  if (mList) mList->Click(this, point.x(), point.y());
}

void CPropertyListView::MouseDoubleClick(QPoint point) {
  if (!GetRoot()) return;
  mCurrentRow = mList->ClickExpandBox(this, point.x(), point.y());
  if (mCurrentRow) BroadcastMessage(kMessagePropertyRowOpened, this);
}

bool CPropertyListView::GetToolTipText(QPoint point, QString& text, QRect& rect) {
  CPropertyDisplay* root = GetRoot();
  CPropertyDisplay* row = root ? root->GetHitDisplay(point.x(), point.y()) : nullptr;
  CPropertyEntry* entry = row && row != root ? row->GetPropertyEntry() : nullptr;
  if (!entry) return false;
  text = QString::fromUtf16(entry->GetName().c_str());
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  row->GetPosition(left, top, right, bottom);
  rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  return true;
}

void CPropertyListView::PlaceRows() {
  if (auto* root = dynamic_cast<CGroupPropertyDisplay*>(GetRoot())) root->CalculateChildDisplayRect(0, 0);
}

void CPropertyListView::Relayout() {
  auto* root = dynamic_cast<CGroupPropertyDisplay*>(GetRoot());
  SetHeight(root ? root->GetChildDisplayHeight() : 0, true);
  PlaceRows();
}

void CPropertyListView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  if (!mList) return;
  // The list places the rows below the root's own line; the view shows
  // the root's rows from the top.
  mList->SetWidth(static_cast<int16_t>(width()));
  PlaceRows();
}

bool CPropertyListView::ListenToMessage(int32_t message, void* parameter) {
  if (message == CPropertyList::kRowExpanded || message == CPropertyList::kRowCollapsed) {
    Relayout();
    RePaintAll();
    return true;
  }
  if (message == kListNotification) return LResponder::ListenToMessage(message, parameter);
  return false;
}

bool CPropertyListView::Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t) {
  if (!mList) return true;
  switch (message) {
    case kShowAgain:
      SetObject(mList->GetObjectW(), mList->GetTag());
      break;
    case kObjectRemoved:
      SetObject(nullptr, kPropertySelf);
      break;
    case kRowsChanged:
      Relayout();
      RePaintAll();
      break;
    default:
      if (auto* row = dynamic_cast<CGroupPropertyDisplay*>(notifier))
        row->RefreshDisplay(this, uint32_t(message));
      break;
  }
  return true;
}

// -- the combo -------------------------------------------------------------------

CObjectReference* CPropertyObjectCombo::CreateObjectReference(CPropertyObject*) {
  return new CPropertyReference(this);
}

MString CPropertyObjectCombo::GetItemText(CPropertyObject* object, uint32_t id) {
  if (!object) return MString(u"Error");
  if (id == kPropertySelf) return object->GetObjectText();
  MString name;
  return object->GetPropertyName(id, name) ? name : object->GetObjectText();
}

int32_t CPropertyObjectCombo::ShowProperty(CPropertyObject* object, uint32_t id) {
  if (!object) return -1;
  for (int32_t i = 0; i < count(); ++i) {
    auto* entry = dynamic_cast<CPropertyReference*>(GetObjectReference(i));
    if (entry && entry->GetObjectW() == object && entry->GetTag() == id) {
      SelectIndex(i, true);
      return i;
    }
  }
  auto* reference = static_cast<CPropertyReference*>(CreateObjectReference(object));
  reference->SetObject(object);
  MString name = GetItemText(object, id);
  const int32_t index = CreateObjectListItemSelf(reference, name, 0);
  reference->SetTag(id);
  SelectIndex(index, true);
  return index;
}

void CPropertyObjectCombo::ClearObjectListAfterSelectionSelf() {
  const int32_t selected = currentIndex();
  if (selected < 0) return;
  for (int32_t i = count() - 1; i > selected; --i) ClearObjectListItem(i, true, false);
}

void CPropertyObjectCombo::ChangeSelection() {
  auto* entry = dynamic_cast<CPropertyReference*>(GetObjectReference(currentIndex()));
  if (mView && entry) mView->SetObject(GetSelectedObject(), entry->GetTag());
}
