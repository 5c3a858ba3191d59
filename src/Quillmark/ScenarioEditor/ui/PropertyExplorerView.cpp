// The property window's explorer (see PropertyExplorerView.h).
#include "PropertyExplorerView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "CommandIds.h"
#include "DrawButton.h"
#include "PropertyEntry.h"
#include "PropertyListView.h"
#include "PropertyDisplay.h"
#include "ViewUtils.h"

// Takes a chosen object to the property rows in two stages. SetObject only stores it and creates
// an update process; the process later calls UpdateNow, which makes the object the combo's root,
// and the combo drives the list view. In the other direction a row opened in the list view arrives
// in ListenToMessage and becomes the combo's selection, from which OnUp steps back. CreateControls
// makes the controls; the methods that use them test the pointers, so a resize or an update may
// come earlier.
uint32_t CPropertyExplorerView::sUpImage = 294;
uint32_t CPropertyExplorerView::sPinImage = 289;

namespace {
constexpr int32_t kBarHeight = 29;
constexpr int32_t kScrollStep = 10;
// QEvent::User is 1000 and 0x521 is 1313, so the type is 2313, within the range Qt leaves to
// applications.
constexpr QEvent::Type kUpdateEvent =
    static_cast<QEvent::Type>(QEvent::User + CPropertyExplorerView::kUpdateMessage);
}  // namespace

CPropertyExplorerView::CPropertyExplorerView(QWidget* parent) : CPlainWindow(parent) {}

CPropertyExplorerView::~CPropertyExplorerView() = default;

void CPropertyExplorerView::CreateControls() {
  mCombo = new CPropertyObjectCombo(this);
  mCombo->setGeometry(4, 4, 200, 23);
  if (const QFont* font = UViewUtils::GetFont(false)) mCombo->setFont(*font);
  const struct {
    CDrawButton** button;
    int32_t id;
    uint32_t image;
  } buttons[] = {{&mUp, kCmdExplorerUp, sUpImage}, {&mPin, kCmdExplorerPin, sPinImage}};
  for (const auto& b : buttons) {
    auto* button = new CDrawButton(this);
    button->setProperty("controlId", b.id);
    button->LoadBitmaps(b.image);
    *b.button = button;
  }
  QObject::connect(mUp, &QPushButton::clicked, mUp, [this] { OnUp(); });
  mPin->setCheckable(true);
  // toggled also fires for setChecked, so a pin set from code passes through SetPinned a second
  // time.
  QObject::connect(mPin, &QPushButton::toggled, mPin, [this](bool down) { SetPinned(down); });
  mScroller = new QScrollArea(this);
  mScroller->setFrameShape(QFrame::StyledPanel);
  mScroller->setWidgetResizable(true);
  mScroller->verticalScrollBar()->setSingleStep(kScrollStep);
  mListView = CPropertyListView::Create(mScroller);
  mScroller->setWidget(mListView);
  mCombo->SetView(mListView);
  mListView->AddListener(this);
  // The window may already have its final size, in which case no resize event would follow to
  // place the new controls.
  SizeControls();
  // With nothing pending this hides the controls just made, so the text of OnDraw is seen.
  UpdateView();
}

void CPropertyExplorerView::SizeControls() {
  const int32_t w = width();
  const int32_t h = height();
  // At a width of 300 the combo runs from 4 to 248, where the up button starts; below 56 its width
  // stays 0 instead of going negative.
  if (mCombo) mCombo->setGeometry(4, 4, std::max(0, w - 56), mCombo->height());
  if (mUp) mUp->setGeometry(w - 52, 4, 24, 23);
  if (mPin) mPin->setGeometry(w - 28, 4, 24, 23);
  if (mScroller) mScroller->setGeometry(0, kBarHeight, w, std::max(0, h - kBarHeight));
}

void CPropertyExplorerView::resizeEvent(QResizeEvent* event) {
  CPlainWindow::resizeEvent(event);
  SizeControls();
}

void CPropertyExplorerView::OnDraw(QPainter* dc) {
  dc->fillRect(rect(), palette().color(QPalette::Button));
  dc->setPen(Qt::black);
  if (const QFont* font = UViewUtils::GetFont(false)) dc->setFont(*font);
  dc->drawText(rect(), Qt::AlignCenter, QStringLiteral("No object selected"));
}

void CPropertyExplorerView::SetObject(CPropertyObject* object) {
  // While pinned the object is dropped, not kept for later. An update already waiting when the pin
  // goes down still runs, because UpdateView does not test the flag.
  if (mPinned) return;
  mPending = object;
  if (mUpdateWaiting) return;
  mUpdateWaiting = true;
  new CUpdatePropertyViewProcess(this);
}

void CPropertyExplorerView::SetPinned(bool pinned) {
  // Ends the circle with the button: setChecked below emits toggled, which calls back with the
  // value already stored.
  if (mPinned == pinned) return;
  mPinned = pinned;
  if (mPin && mPin->isChecked() != pinned) mPin->setChecked(pinned);
  // Unpinned: the rows of the object shown are built again.
  if (!pinned && mCombo) {
    // Read before the combo is cleared, since afterwards it has no root to ask for.
    CPropertyObjectHolder root(mCombo->GetRootObject());
    mCombo->SetRootObject(nullptr);
    mCombo->SetRootObject(root);
  }
}

void CPropertyExplorerView::UpdateView() {
  const bool shown = mPending != nullptr;
  QWidget* controls[] = {mCombo, mUp, mPin, mScroller};
  for (QWidget* control : controls)
    if (control) control->setVisible(shown);
  if (mCombo) {
    // Going through null makes the next call a change of root even when the pending object is the
    // one already shown.
    mCombo->SetRootObject(nullptr);
    mCombo->SetRootObject(mPending);
  }
  // From here on SetObject creates a process again; without the reset later objects would stay
  // pending.
  mUpdateWaiting = false;
  EnableUp();
  update();
}

void CPropertyExplorerView::OnUp() {
  if (!mCombo) return;
  mCombo->UpSelection();
  EnableUp();
}

void CPropertyExplorerView::EnableUp() {
  if (mUp && mCombo) mUp->setEnabled(mCombo->GetSelectedObject() != mCombo->GetRootObject());
}

bool CPropertyExplorerView::ListenToMessage(int32_t message, void* parameter) {
  if (message != kMessagePropertyRowOpened || parameter != static_cast<void*>(mListView) || !mCombo)
    return false;
  // The list view stores the row just before it broadcasts, so this is the row that was
  // double-clicked.
  CPropertyDisplay* row = mListView->GetCurrentRow();
  CPropertyEntry* entry = row ? row->GetPropertyEntry() : nullptr;
  if (!entry) return false;
  if (dynamic_cast<CObjectPropertyEntry*>(entry))
    mCombo->ShowProperty(entry->GetObjectW(), kPropertySelf);
  else
    mCombo->ShowProperty(entry->GetObjectW(), entry->GetTag());
  EnableUp();
  return true;
}

void CPropertyExplorerView::UpdateNow() { UpdateView(); }

bool CPropertyExplorerView::event(QEvent* event) {
  if (event->type() == kUpdateEvent) {
    UpdateView();
    return true;
  }
  return CPlainWindow::event(event);
}

// -- the update process --------------------------------------------------------

CUpdatePropertyViewProcess::CUpdatePropertyViewProcess(CPropertyExplorerView* view) : mView(view) {
  if (mView) mView->AddListener(this);
}

CUpdatePropertyViewProcess::~CUpdatePropertyViewProcess() = default;

void CUpdatePropertyViewProcess::ExecuteSelf() {
  if (mView) mView->UpdateNow();
}

bool CUpdatePropertyViewProcess::ListenToMessage(int32_t message, void*) {
  if (message == 202) mView = nullptr;
  return false;
}
