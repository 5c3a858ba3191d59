// MScrollList and MDragScrollList.
#include "ScrollList.h"

#include <QDropEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include "CmdControls.h"
#include "MStringList.h"
#include "ObjectQt.h"
#include "UStringUtils.h"

// ---- MScrollList ------------------------------------------------------------------------------

MScrollList::MScrollList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::Box);
}

bool MScrollList::Create(QWidget* parent, int32_t x, int32_t y, int32_t id) {
  if (!parent) return false;
  PrepareControl(this, parent, id);
  setGeometry(x, y, 100, 100);
  show();
  return true;
}

void MScrollList::SetStrings(MStringList& strings, bool keepSelection) {
  const int32_t selected = GetSelection();
  Clear();
  for (int32_t i = 0, count = strings.GetSize(); i < count; ++i) AddString(*strings.GetAt(i));
  if (keepSelection) SetSelection(selected >= 0 ? selected : 0);
}

void MScrollList::Clear() {
  // The blocker mutes only the signals of the list widget itself. Its model and selection model
  // are separate objects and still signal, so the view keeps repainting correctly.
  const QSignalBlocker quiet(this);
  clear();
}

void MScrollList::AddString(const MString& text) {
  const QSignalBlocker quiet(this);
  addItem(ToQString(text));
}

int32_t MScrollList::GetSelection() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

bool MScrollList::SetSelection(int32_t index) {
  const QSignalBlocker quiet(this);
  if (index < 0 || index >= count()) {
    clearSelection();
    return false;
  }
  setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  return true;
}

void MScrollList::GetSelectedText(MString& text) const {
  const int32_t selected = GetSelection();
  text = selected >= 0 ? FromQString(item(selected)->text()) : MString();
}

// In an empty list the final SetSelection(0) is out of range and simply clears the selection.
void MScrollList::SelectString(const MString& text) {
  for (int32_t i = 0; i < count(); ++i) {
    if (strcasecmp(FromQString(item(i)->text()).c_str(), text.c_str()) == 0) {
      SetSelection(i);
      return;
    }
  }
  SetSelection(0);
}

void MScrollList::ReplaceString(int32_t index, const MString& text) {
  if (index < 0 || index >= count()) return;
  // Selecting the line again can scroll it into view, so the scroll position is saved first and
  // restored as the last step.
  const int32_t top = verticalScrollBar()->value();
  const bool selected = GetSelection() == index;
  {
    const QSignalBlocker quiet(this);
    item(index)->setText(ToQString(text));
  }
  if (selected) SetSelection(index);
  verticalScrollBar()->setValue(top);
}

// indexAt takes viewport coordinates, so (1, 1) hits the line at the top edge whatever the scroll
// position.
int32_t MScrollList::GetTopIndex() const { return count() == 0 ? -1 : indexAt(QPoint(1, 1)).row(); }

// ---- MDragScrollList --------------------------------------------------------------------------

MDragScrollList::MDragScrollList(QWidget* parent) : MScrollList(parent) {
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
}

bool MDragScrollList::Create(QWidget* parent, int32_t x, int32_t y, int32_t id) {
  return MScrollList::Create(parent, x, y, id);
}

void MDragScrollList::Dropped(int32_t source, QPoint point) {
  if (source < 0 || source >= count()) return;
  const QModelIndex under = indexAt(point);
  const int32_t before = under.isValid() ? under.row() : count();
  if (before == source || before == source + 1) return;
  const QSignalBlocker quiet(this);
  QListWidgetItem* moved = takeItem(source);
  const int32_t at = before > source ? before - 1 : before;
  insertItem(at, moved);
  SetSelection(at);
}

void MDragScrollList::startDrag(Qt::DropActions actions) {
  // The base call runs the whole drag and returns when it ends, so the source index is set while
  // the move and drop events arrive and is reset afterwards.
  mDragSource = GetSelection();
  QListWidget::startDrag(actions);
  mDragSource = -1;
}

void MDragScrollList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this && mDragSource >= 0)
    event->acceptProposedAction();
  else
    event->ignore();
}

void MDragScrollList::dropEvent(QDropEvent* event) {
  if (event->source() != this || mDragSource < 0) {
    event->ignore();
    return;
  }
  Dropped(mDragSource, event->position().toPoint());
  // The line has moved already: Qt must not take the source line away.
  event->setDropAction(Qt::CopyAction);
  // Plain accept keeps the copy action set above; acceptProposedAction would put the proposed
  // action back.
  event->accept();
}
