// The button list. See ButtonListControl.h.
#include "ButtonListControl.h"

#include <QEvent>
#include <QHeaderView>
#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>

#include <utility>
#include <vector>

#include "ButtonEditRules.h"

#include "OHighlightPlay.h"
#include "ooList.h"
#include "ooObj.h"

namespace {

// Shows the buttons of one highlight as rows of a report and keeps them in button-number order.
// SetHighlight makes the highlight the root object; the overrides then tell the base control which
// list holds its rows and what each row says. A selection change goes out as a broadcast that
// carries only this control's broadcaster, so the receiver asks GetSelectedButton for the new
// button.
constexpr int32_t kButtonListColumnWidth = 160;

ooObj* ButtonListObject(CPropertyObject* object) { return dynamic_cast<ooObj*>(object); }

}  // namespace

CButtonListControl::CButtonListControl(QWidget* parent) : CObjectListControl(parent) {
  setObjectName(QStringLiteral("Buttons"));
}

CButtonListControl::~CButtonListControl() = default;

CButtonListControl* CButtonListControl::Create(QWidget* parent) {
  auto* list = new CButtonListControl(parent);
  list->setGeometry(0, 0, 320, 240);
  list->View(kViewReport);
  return list;
}

void CButtonListControl::SetHighlight(OHighlightPlay* highlight) {
  ClearBitmapList();
  SetRootObject(highlight);
}

// A negative index means nothing is selected, and a selected object of another class fails the
// cast; both give null.
OButton* CButtonListControl::GetSelectedButton() {
  const int32_t index = GetCurSel();
  return index < 0 ? nullptr : dynamic_cast<OButton*>(ButtonListObject(GetObjectW(index)));
}

void CButtonListControl::CreateColumns(CPropertyObject*) {
  SetColumns({QStringLiteral("Buttons")});
  QTreeView* report = GetReportView();
  report->header()->setStretchLastSection(false);
  report->setColumnWidth(0, kButtonListColumnWidth);
  GetModel()->setHeaderData(0, Qt::Horizontal, int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
}

// Image 0 stands for a button and 1 for anything else, null included, because a cast of null gives
// null.
int32_t CButtonListControl::GetObjectImage(CPropertyObject* object) {
  return dynamic_cast<OButton*>(ButtonListObject(object)) ? 0 : 1;
}

CPropertyObject* CButtonListControl::GetDataList(CPropertyObject* object) {
  if (auto* highlight = dynamic_cast<OHighlightPlay*>(ButtonListObject(object)))
    return highlight->GetButtonList();
  return CObjectListControl::GetDataList(object);
}

MString CButtonListControl::GetObjectName(CPropertyObject* object) {
  return ButtonListName(ButtonListObject(object));
}

MString CButtonListControl::GetObjectText(CPropertyObject* object, uint32_t) { return GetObjectName(object); }

void CButtonListControl::ChangeSelection() {
  // The cast fixes which base address is sent: listeners compare the parameter with
  // GetBroadcaster(), and that address can differ from the control's own.
  BroadcastMessage(kMessageButtonListSelectionChanged, static_cast<LBroadcaster*>(this));
}

void CButtonListControl::SortItemSelf(CPropertyObject*) {
  QStandardItemModel* model = GetModel();
  std::vector<ooObj*> objects;
  std::vector<std::pair<ooObj*, QList<QStandardItem*>>> rows;
  // Row 0 is read and then taken on each pass, since the rows below move up; the counter only says
  // how many are left.
  for (int32_t row = GetItemCount(); row > 0; --row) {
    ooObj* object = ButtonListObject(GetObjectW(0));
    objects.push_back(object);
    rows.emplace_back(object, model->takeRow(0));
  }
  // Only the objects are sorted; the rows wait in their old order. For buttons 3, 1, 2 the objects
  // become 1, 2, 3 and the rows go back in that order.
  SortButtonsByNumber(objects);
  // Each object takes the first of its rows not yet put back, so equal
  // objects keep their order too.
  for (ooObj* object : objects)
    for (auto& [owner, items] : rows)
      if (owner == object && !items.isEmpty()) {
        model->appendRow(items);
        items.clear();
        break;
      }
}

bool CButtonListControl::eventFilter(QObject* watched, QEvent* event) {
  // Focus events of the two inner views skip the base control's filter; the QWidget filter returns
  // false, so the view still receives the event.
  if (event->type() == QEvent::FocusIn &&
      (watched == static_cast<QObject*>(GetListView()) || watched == static_cast<QObject*>(GetReportView())))
    return QWidget::eventFilter(watched, event);
  return CObjectListControl::eventFilter(watched, event);
}
