// The property list view and the property object combo (see
// PropertyListView.h).
#include "PropertyListView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

#include <string_view>

#include "GroupPropertyDisplay.h"
#include "PropertyDisplay.h"
#include "PropertyEntry.h"
#include "PropertyList.h"
#include "PropertyObject.h"
#include "StReferenceBuffer.h"
#include "ViewColors.h"
#include "ViewUtils.h"
#include "ZuzSwizzler.h"
#include "ooObj.h"

namespace {
// Turns an object into placed rows and keeps the scroll height in step with them. SetObject and
// ShowAgain rebuild the rows through mList, expand the root, then lay out and repaint; the list's
// messages return through ListenToMessage and Respond. A drop or a paste finds a reference entry,
// links through its owner, rebuilds the rows and looks the entry up again by tag, since tags
// outlast a rebuild and row pointers need not. The combo at the end calls SetObject with the
// object and tag of its selected entry.
constexpr int32_t kListNotification = 99999;
constexpr int32_t kShowAgain = 1;
constexpr int32_t kObjectRemoved = 1250;
constexpr int32_t kRowsChanged = 1401;
constexpr Color_Brush kTableBackground = Color_Brush(21);

// The row's entry when it is a link to another object that its owner, a
// persistent object, holds.
CPropertyEntry* ReferenceEntryOf(CPropertyDisplay* row) {
  CPropertyEntry* entry = row ? row->GetPropertyEntry() : nullptr;
  // The link is made by the entry's parent as an ooObj, so a row with any other parent cannot take
  // one.
  if (!entry || !dynamic_cast<ooObj*>(entry->GetParent())) return nullptr;
  const uint32_t kind = entry->GetType();
  return kind == PropertyKind("ref ") || kind == PropertyKind("bref") ? entry : nullptr;
}

// The name a pasted text gives: the Name line of a copied object's script,
// else the text's first line; trimmed.
std::u16string NameInPastedText(const QString& text) {
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  if (lines.isEmpty()) return {};
  QString name = lines.front().trimmed();
  // A text of "Object Scene" and then "Name = Intro" gives "Intro", while "Intro" followed by
  // other lines gives "Intro" from its first line. A script without a Name line gives an empty
  // name, which PasteIntoReference refuses.
  if (name.startsWith(QStringLiteral("Object"))) {
    name.clear();
    for (const QString& line : lines) {
      const qsizetype sign = line.indexOf(u'=');
      // The whole left side must equal "Name", so "FileName = x" does not match; a line that
      // begins with the sign is passed over.
      if (sign > 0 && line.left(sign).trimmed() == QStringLiteral("Name")) {
        name = line.mid(sign + 1).trimmed();
        break;
      }
    }
  }
  return name.toStdU16String();
}

}  // namespace

CPropertyListView::CPropertyListView(QWidget* parent) : CPlainWindow(parent), mList(new CPropertyList) {
  SetBackground(kTableBackground, kDrawFill);
  setFocusPolicy(Qt::ClickFocus);
  mList->AddListener(this);
  Register(this);
  if (const QFont* font = UViewUtils::GetFont(false)) setFont(*font);
}

CPropertyListView::~CPropertyListView() {
  // The member is null before the delete, so calls that come back while the rows close their
  // editors find no list: GetRoot, Respond and resizeEvent all test it.
  CPropertyList* list = mList;
  mList = nullptr;
  delete list;  // its rows close their editors first
  LeaveAllBroadcasters();
}

CPropertyListView* CPropertyListView::Create(QWidget* parent) {
  auto* view = new CPropertyListView(parent);
  // Qualified because the static Create of this class hides the inherited one.
  view->CScrollWindow::Create(QRect(0, 0, 300, 600), parent, 0);
  view->AfterCreate();
  return view;
}

CPropertyDisplay* CPropertyListView::GetRoot() const { return mList ? mList->GetPropertyDisplay() : nullptr; }

void CPropertyListView::SetObject(CPropertyObject* object, uint32_t id) {
  if (!mList) return;
  // The rows are about to be rebuilt, and a kept row pointer could dangle.
  mCurrentRow = nullptr;
  // Showing the same object again keeps the paste target; for another object the same tag could
  // stand for a different property.
  if (object != mList->GetObjectW()) mPasteTag = 0;
  mList->SetShowLevel(mShowLevel);
  mList->SetObject(object, id, false);
  mList->SetWidth(static_cast<int16_t>(GetViewRect().width()));
  if (CPropertyDisplay* root = GetRoot()) root->Expand(true, this);
  // The height is taken from the root's child rows, so it is measured only after the root is
  // expanded.
  Relayout();
  RePaintAll();
}

// Rebuilds from the list's own object and tag, so the view stays at the property it was opened
// from. Unlike SetObject it leaves the list's show level and mPasteTag alone.
void CPropertyListView::ShowAgain() {
  if (!mList) return;
  mCurrentRow = nullptr;
  mList->SetObject(mList->GetObjectW(), mList->GetTag(), true);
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
  // The dragged rectangle is the visible area cut off at the divider: with a tag width of 120 its
  // right edge starts at 120, and where that edge is released becomes the new width in
  // MouseUpDragSelf.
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
  if (!mList) return;
  CPropertyDisplay* root = GetRoot();
  CPropertyDisplay* row = root ? root->GetHitDisplay(point.x(), point.y()) : nullptr;
  CPropertyEntry* reference = row && row != root ? ReferenceEntryOf(row) : nullptr;
  // Set before the click reaches the list, which may then change the rows. A click on anything but
  // a reference row stores 0, so a later paste is no longer taken here.
  mPasteTag = reference ? reference->GetTag() : 0;
  mList->Click(this, point.x(), point.y());
}

void CPropertyListView::MouseDoubleClick(QPoint point) {
  if (!GetRoot()) return;
  // Stored before the broadcast because listeners fetch the row through GetCurrentRow. A double
  // click beside the expand boxes clears it and sends nothing.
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
  // QRect's two-point form includes its last point, hence the minus one: left 10 and right 110
  // give a width of 100.
  rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  return true;
}

void CPropertyListView::PlaceRows() {
  if (auto* root = dynamic_cast<CGroupPropertyDisplay*>(GetRoot())) root->CalculateChildDisplayRect(0, 0);
}

void CPropertyListView::Relayout() {
  auto* root = dynamic_cast<CGroupPropertyDisplay*>(GetRoot());
  // Without a root, or with one that is no group, the height is 0 and there is nothing to scroll.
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
  // LResponder handles the list's notifications, which are answered in Respond below.
  if (message == kListNotification) return LResponder::ListenToMessage(message, parameter);
  return false;
}

bool CPropertyListView::Respond(int32_t message, LNotifier* notifier, int32_t, intptr_t) {
  if (!mList) return true;
  switch (message) {
    case kShowAgain:
      // Goes through SetObject rather than ShowAgain, so the view's current show level is applied
      // too; the object is the same, so the paste target stays.
      SetObject(mList->GetObjectW(), mList->GetTag());
      break;
    case kObjectRemoved:
      // Empties the view so that no row goes on referring to the removed object.
      SetObject(nullptr, kPropertySelf);
      break;
    case kRowsChanged:
      Relayout();
      RePaintAll();
      break;
    default:
      // Any other number goes on unchanged to the group row that sent it; a notifier of another
      // type is ignored.
      if (auto* row = dynamic_cast<CGroupPropertyDisplay*>(notifier))
        row->RefreshDisplay(this, uint32_t(message));
      break;
  }
  return true;
}

// -- links dropped or pasted on reference rows ----------------------------------

CPropertyEntry* CPropertyListView::ReferenceEntryAt(QPoint point) {
  CPropertyDisplay* root = GetRoot();
  // Drag points are relative to the window, rows to the scrolled content: scrolled down by 100, a
  // drop at y 20 hits the row at 120.
  const QPoint at = PhysicalToLogicalPoint(point);
  CPropertyDisplay* row = root ? root->GetHitDisplay(at.x(), at.y()) : nullptr;
  return row && row != root ? ReferenceEntryOf(row) : nullptr;
}

CPropertyEntry* CPropertyListView::ReferenceEntryTagged(uint32_t tag) {
  // Tag 0 means no reference row was clicked. Nested groups are searched as well, and the tests of
  // ReferenceEntryOf are repeated because a tag alone does not prove a reference.
  auto* shown = dynamic_cast<CGroupPropertyEntry*>(mList && tag != 0 ? mList->GetPropertyEntry() : nullptr);
  CPropertyEntry* entry = shown ? shown->DeepFindEntry(tag) : nullptr;
  if (!entry || !dynamic_cast<ooObj*>(entry->GetParent())) return nullptr;
  const uint32_t kind = entry->GetType();
  return kind == PropertyKind("ref ") || kind == PropertyKind("bref") ? entry : nullptr;
}

bool CPropertyListView::LinkInto(CPropertyEntry* entry, ooObj* target) {
  auto* owner = dynamic_cast<ooObj*>(entry ? entry->GetParent() : nullptr);
  // Refuses a link from an object to itself and one between two databases.
  if (!owner || !target || target == owner || target->GetDatabase() != owner->GetDatabase()) return false;
  // Read now, because the rebuild below may replace the entry; from there on only the tag is used.
  const uint32_t tag = entry->GetTag();
  TZuzSwizzler<ooObj> held(owner);
  owner->LinkObject(target, tag, 1);
  // The link tells nothing back: the rows are made again and the row's
  // object is compared.
  ShowAgain();
  CPropertyEntry* shown = ReferenceEntryTagged(tag);
  return shown && shown->GetObjectW() == target;
}

// The accepting methods are given an object or ids but no position, so they rely on the point
// stored here last.
void CPropertyListView::ReflectDropOver(QPoint& point) { mDragPoint = point; }

ObjectOperation CPropertyListView::WillAcceptObject(CPropertyObject* object) {
  // Only the row and the object's type are tested during the drag; an object that is the owner
  // itself or comes from another database is turned down at the drop by LinkInto.
  return dynamic_cast<ooObj*>(object) && ReferenceEntryAt(mDragPoint) ? kObjectOperationLink
                                                                      : kObjectOperationNone;
}

ObjectOperation CPropertyListView::WillAcceptClass(int32_t) {
  return ReferenceEntryAt(mDragPoint) ? kObjectOperationLink : kObjectOperationNone;
}

bool CPropertyListView::AcceptObjectPtr(CPropertyObject* object) {
  return LinkInto(ReferenceEntryAt(mDragPoint), dynamic_cast<ooObj*>(object));
}

bool CPropertyListView::AcceptObject(int32_t classId, int32_t objectId) {
  CPropertyEntry* entry = ReferenceEntryAt(mDragPoint);
  auto* owner = dynamic_cast<ooObj*>(entry ? entry->GetParent() : nullptr);
  if (!owner) return false;
  // The ids are looked up in the owner's database, so the object found there already meets
  // LinkInto's database test.
  TZuzSwizzler<ooObj> found(ooObj::FindObject(owner->GetDatabase(), classId, objectId, true));
  return !found.IsNull() && LinkInto(entry, found.Get());
}

bool CPropertyListView::PasteIntoReference() {
  CPropertyEntry* entry = ReferenceEntryTagged(mPasteTag);
  auto* owner = dynamic_cast<ooObj*>(entry ? entry->GetParent() : nullptr);
  const std::u16string name = NameInPastedText(QApplication::clipboard()->text());
  if (!owner || name.empty()) return false;
  const uint32_t tag = mPasteTag;
  TZuzSwizzler<ooObj> held(owner);
  {
    // The name is resolved (or reported) as the scope ends.
    StReferenceBuffer links(false, message_action_t(0));
    links.AddLink(owner, tag, name);
  }
  ShowAgain();
  // Stored again in case a notification during the link cleared it, so that a second paste still
  // reaches the same row.
  mPasteTag = tag;
  CPropertyEntry* shown = ReferenceEntryTagged(tag);
  return shown && shown->GetObjectW();
}

bool CPropertyListView::event(QEvent* event) {
  // Accepting ShortcutOverride makes Qt deliver the keys as an ordinary key press instead of
  // firing a shortcut; keyPressEvent then does the paste. Without a clicked reference row the
  // shortcut stays with the window.
  if (event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && ReferenceEntryTagged(mPasteTag)) {
    event->accept();
    return true;
  }
  return CPlainWindow::event(event);
}

void CPropertyListView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste) && ReferenceEntryTagged(mPasteTag)) {
    PasteIntoReference();
    event->accept();
    return;
  }
  CPlainWindow::keyPressEvent(event);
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
    // Both object and property must match, so one object can have several entries, one for each
    // property it was opened at.
    if (entry && entry->GetObjectW() == object && entry->GetTag() == id) {
      SelectIndex(i, true);
      return i;
    }
  }
  // The cast relies on CreateObjectReference making a CPropertyReference; an override has to keep
  // to that type.
  auto* reference = static_cast<CPropertyReference*>(CreateObjectReference(object));
  reference->SetObject(object);
  MString name = GetItemText(object, id);
  const int32_t index = CreateObjectListItemSelf(reference, name, 0);
  // Must come before SelectIndex: ChangeSelection reads the tag, and a new reference still holds
  // kPropertySelf, which would show the object whole.
  reference->SetTag(id);
  SelectIndex(index, true);
  return index;
}

void CPropertyObjectCombo::ClearObjectListAfterSelectionSelf() {
  const int32_t selected = currentIndex();
  if (selected < 0) return;
  // Runs from the end so that a removal does not shift the entries still to come: with five
  // entries and index 1 selected it removes 4, 3 and 2. Without a selection the index is -1, and
  // the return above keeps the list from being emptied.
  for (int32_t i = count() - 1; i > selected; --i) ClearObjectListItem(i, true, false);
}

void CPropertyObjectCombo::ChangeSelection() {
  // With no current entry the cast gives null and the view keeps what it shows.
  auto* entry = dynamic_cast<CPropertyReference*>(GetObjectReference(currentIndex()));
  if (mView && entry) mView->SetObject(GetSelectedObject(), entry->GetTag());
}
