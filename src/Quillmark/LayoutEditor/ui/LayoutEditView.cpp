// The layout page's window: its widgets built from the page's control
// table, and the rules' state shown in them.
#include "LayoutEditView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "BrowserField.h"
#include "InfoWindow.h"
#include "LayoutPageControls.h"
#include "MIDSettingsDlg.h"
#include "PVDEditor.h"
#include "SortEditorDlg.h"
#include "ViewUtils.h"

namespace {

// A drop-down list's own height; its rectangle's height is that of the
// list when it is open.
constexpr int kClosedListHeight = 21;

QString FromMString(const MString& text) { return QString::fromUtf16(text.c_str(), text.GetLength()); }

// A drop-down list whose open list reaches no lower than the bottom of the
// list's rectangle (its property "openListHeight").
class CLayoutDropDownList : public QComboBox {
 public:
  // openHeight is the full height from the control table, including the closed part of the list.
  CLayoutDropDownList(int openHeight, QWidget* parent) : QComboBox(parent), mOpenHeight(openHeight) {
    setProperty("openListHeight", openHeight);
  }
  // The base class opens and sizes the popup first; resizing before that would be overwritten. The
  // closed part is subtracted from the rectangle: a height of 121 with a closed list of 21 leaves
  // 100 for the popup. A rectangle of 30 would leave 9, so the popup gets the minimum of 21.
  void showPopup() override {
    QComboBox::showPopup();
    if (QWidget* popup = view() ? view()->window() : nullptr)
      popup->resize(popup->width(), std::max(kClosedListHeight, mOpenHeight - height()));
  }

 private:
  int mOpenHeight;
};

// Creates the widget for one row of the control table, owned by parent. Position, font, name and
// signals are left to Build. A kind without a case gives null, which Build skips.
QWidget* MakeWidget(const SLayoutControlSpec& spec, QWidget* parent) {
  const QString text = spec.text ? QString::fromUtf16(spec.text) : QString();
  switch (spec.kind) {
    case kLayoutGroupBox:
      return new QGroupBox(text, parent);
    case kLayoutLabel:
    case kLayoutRightLabel: {
      auto* label = new QLabel(text, parent);
      label->setAlignment((spec.kind == kLayoutRightLabel ? Qt::AlignRight : Qt::AlignLeft) |
                          Qt::AlignVCenter);
      return label;
    }
    case kLayoutReadOnlyEdit: {
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(true);
      edit->setTextMargins(1, 0, 1, 0);
      return edit;
    }
    case kLayoutBorderedLabel: {
      auto* value = new QLabel(parent);
      value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
      value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      return value;
    }
    case kLayoutButton:
      return new QPushButton(text, parent);
    case kLayoutCheckBox:
      return new QCheckBox(text, parent);
    case kLayoutDropDownList:
      return new CLayoutDropDownList(spec.height, parent);
  }
  return nullptr;
}

}  // namespace

// The host is set before anything else touches the page. Build has to precede Sync, which walks
// the widgets Build has put into mControls.
CLayoutEditView::CLayoutEditView(QWidget* parent)
    : CPlainWindow(parent), mBrowser(std::make_unique<CFolderBrowser>()) {
  SetBackground(kColorButtonFace, kDrawFill);
  resize(kPageWidth, kPageHeight);
  mPage.SetHost(this);
  Build();
  Sync();
}

CLayoutEditView::~CLayoutEditView() {
  // The page goes after the window's own part: it must not call back.
  mPage.SetHost(nullptr);
  // The timers are children of this window and are deleted by the base class, after mPage is gone.
  // Their handlers use mPage, so they are stopped while it still exists.
  for (auto& [id, timer] : mTimers) timer->stop();
}

// An unknown key gives an empty name. A name in the table goes before the number, which is used
// when the table has none.
QString CLayoutEditView::ControlName(int32_t key) {
  const SLayoutControlSpec* spec = FindLayoutControl(key);
  if (!spec) return QString();
  return spec->name ? QString::fromLatin1(spec->name) : QString::number(key);
}

// Uses find, because operator[] would add a null entry for an unknown key and Sync would then
// dereference it.
QWidget* CLayoutEditView::Control(int32_t key) const {
  auto it = mControls.find(key);
  return it == mControls.end() ? nullptr : it->second;
}

// Creates the widgets in table order and connects the ones the author can operate. Each handler
// goes through Handle, which runs the page's rule and then shows the resulting state, so rules
// never touch widgets themselves.
void CLayoutEditView::Build() {
  for (int32_t i = 0; i < kLayoutPageControlCount; ++i) {
    const SLayoutControlSpec& spec = kLayoutPageControls[i];
    QWidget* widget = MakeWidget(spec, this);
    if (!widget) continue;
    widget->setObjectName(ControlName(spec.key));
    if (const QFont* font = UViewUtils::GetFont()) widget->setFont(*font);
    // For a drop-down list the table's height is that of the open list. The widget gets the closed
    // height, and MakeWidget has already passed the full one to the list.
    const int height = spec.kind == kLayoutDropDownList ? kClosedListHeight : spec.height;
    widget->setGeometry(spec.x, spec.y, spec.width, height);
    // Copied so that the handlers capture the number by value; they run long after this loop has
    // ended.
    const int32_t key = spec.key;
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      // clicked reports the author's action and, unlike toggled, stays silent when Sync calls
      // setChecked.
      connect(box, &QCheckBox::clicked, this,
              [this, key](bool checked) { Handle([&] { mPage.OnClicked(key, checked); }); });
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      connect(button, &QPushButton::clicked, this, [this, key] { Handle([&] { mPage.OnClicked(key); }); });
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
      // activated is likewise emitted for the author's choice and not for setCurrentIndex. It also
      // comes when the entry already selected is chosen again.
      connect(list, &QComboBox::activated, this,
              [this, key](int index) { Handle([&] { mPage.OnSelectionChanged(key, index); }); });
    }
    mControls[key] = widget;
  }
}

// Copies the page's state into the widgets, never the other way. Where the state differs from what
// the author just did, for instance a refused check mark, the widget is set back. Push buttons get
// just their enabled and visible states; their text stays the one from the table.
void CLayoutEditView::Sync() {
  // Makes Handle ignore events that arise while the widgets are being set, so that showing the
  // state cannot trigger a rule.
  mSyncing = true;
  for (const auto& [key, widget] : mControls) {
    const SControlState& state = mPage.Controls().At(key);
    widget->setEnabled(state.enabled);
    widget->setHidden(!state.visible);
    const QString text = FromMString(state.text);
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      box->setChecked(state.check != 0);
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
      QStringList items;
      for (const MString& item : state.items) items << FromMString(item);
      QStringList shown;
      for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
      // The list is rebuilt if its texts differ, and otherwise left alone, as Sync runs after
      // every event.
      if (items != shown) {
        list->clear();
        list->addItems(items);
      }
      // Set even if the items are unchanged, and after a rebuild, since clear() loses the
      // selection. An index of -1 shows no selection.
      list->setCurrentIndex(state.selection);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      // Setting equal text again would move the cursor and drop a selection the author has made
      // for copying.
      if (edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(0);  // a long path shows from its start
      }
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(text);
    }
  }
  mSyncing = false;
}

// The page changes its state first; Sync then shows it. This call does not pass through Handle, so
// it needs its own Sync.
void CLayoutEditView::SetDatabase(CZuzDatabaseBase* database, bool force) {
  mPage.SetDatabase(database, force);
  Sync();
}

void CLayoutEditView::RefreshModule() {
  mPage.RefreshModule();
  Sync();
}

// Creates the timer on first use of an id and reuses it later. Starting one that already runs
// restarts it with the new interval.
bool CLayoutEditView::StartTimer(int32_t id, int32_t milliseconds) {
  // A reference to the map's slot: a new id gets a null pointer there, which the assignment below
  // fills in place.
  QTimer*& timer = mTimers[id];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, id] { Handle([&] { mPage.OnTimer(id); }); });
  }
  // The timer repeats, calling the page's OnTimer each time, until StopTimer is called for its id.
  timer->start(milliseconds);
  return true;
}

// Stops but does not delete, so the page may call this from inside OnTimer while that very timer
// is emitting. An unknown id is ignored.
void CLayoutEditView::StopTimer(int32_t id) {
  auto it = mTimers.find(id);
  if (it != mTimers.end()) it->second->stop();
}

// The interval is written just when the timer runs; otherwise the caller's variable keeps its
// value.
bool CLayoutEditView::IsTimerRunning(int32_t id, int32_t* milliseconds) const {
  auto it = mTimers.find(id);
  if (it == mTimers.end() || !it->second->isActive()) return false;
  if (milliseconds) *milliseconds = it->second->interval();
  return true;
}

// Qt tells no left from right: either Ctrl key defers the generation.
bool CLayoutEditView::IsLeftControlDown() {
  // Asks for the state of the keys at this moment, where keyboardModifiers() would give the state
  // as of the last event received.
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

// Qt keeps override cursors on a stack, so each call with true needs one with false, on error
// paths too, or the wait cursor remains.
void CLayoutEditView::ShowWaitCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void CLayoutEditView::ShowMessages() {
  CInfoWindow::ForceShow(window());
  // The window is looked up again after the call above, and a null result is tolerated.
  if (CInfoWindow* messages = CInfoWindow::GetWindow(window())) messages->raise();
}

void CLayoutEditView::SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser) {
  mBrowser = std::move(browser);
}

// On cancel, or without a browser, the result is false and folder keeps its former value.
bool CLayoutEditView::BrowseFolder(const MString& title, MString& folder) {
  QString chosen;
  if (!mBrowser || !mBrowser->Browse(this, FromMString(title), chosen)) return false;
  folder = MString(chosen.toStdU16String());
  return true;
}

// The header is passed by reference and the editor writes to it on OK, so after false it is as it
// was.
bool CLayoutEditView::EditVolumeDescriptor(ODiscInfo* disc, VolHead& header) {
  CPVDEditor editor(disc, header, this);
  return editor.DoModal() == QDialog::Accepted;
}

bool CLayoutEditView::EditDualLayer(int32_t formatKind, const MString& listPath) {
  CDualLayerLayoutDlg editor(formatKind, listPath, mPage.GetDatabase(), &mPage, this);
  return editor.exec() == QDialog::Accepted;
}

// The array's order is date, author, customer, number, and both halves must keep to it. The result
// of DoModal is not needed: after a cancel the dialog's fields still hold what was put in, so
// copying them back changes nothing.
void CLayoutEditView::EditMidSettings(MString (&texts)[4]) {
  CMIDSettingsDlg dialog(this);
  dialog.authoringDate = texts[0];
  dialog.authorName = texts[1];
  dialog.customerName = texts[2];
  dialog.discNumber = texts[3];
  dialog.DoModal();
  texts[0] = dialog.authoringDate;
  texts[1] = dialog.authorName;
  texts[2] = dialog.customerName;
  texts[3] = dialog.discNumber;
}
