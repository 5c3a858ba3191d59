// The object edit page. See NewObjectEditPage.h.
#include "NewObjectEditPage.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>

#include "NewObjectDesigner.h"
#include "NewObjectEditView.h"
#include "ObjectQt.h"
#include "ViewUtils.h"

namespace {

// Shows a tab bar and, below it, the single view of the current tab, which the designer makes and
// the page deletes. Rebuild empties the bar, lets the designer add edit or parameter tabs by its
// mode, and restores the remembered tab; BuildView then swaps the view through RemoveView. The
// page's own changes to the bar block its signals, so a view is built by an explicit call or a
// user's tab change. Mode and object messages only queue a rebuild.
constexpr int32_t kPageWidth = 300;
constexpr int32_t kPageHeight = 600;
constexpr int32_t kButtonTabWidth = 110;

// The tab images of button style, 10 x 7: a filled mark for the selected
// tab, an outlined one for the others.
QPixmap TabImage(bool selected) {
  // The mark spans x 2 to 7 and y 1 to 5, leaving two clear columns at each side and one clear row
  // above and below. Unselected, its inner 4 x 3 pixels stay transparent.
  QImage image(10, 7, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const QRgb ink = UViewUtils::PickPen(kColorBlack)->color().rgb();
  for (int y = 1; y < 6; ++y)
    for (int x = 2; x < 8; ++x)
      if (selected || y == 1 || y == 5 || x == 2 || x == 7) image.setPixel(x, y, ink);
  return QPixmap::fromImage(image);
}

}  // namespace

CNewObjectEditPage::CNewObjectEditPage(QWidget* parent, bool buttonStyle)
    : QWidget(parent), mTabs(new QTabBar(this)), mButtonStyle(buttonStyle) {
  mTabs->setFocusPolicy(Qt::NoFocus);
  mTabs->setExpanding(false);
  if (mButtonStyle) {
    mTabs->setDrawBase(false);
    mTabs->setIconSize(QSize(10, 7));
    mTabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(kButtonTabWidth));
  }
  QObject::connect(mTabs, &QTabBar::currentChanged, this, [this] { BuildView(); });
}

CNewObjectEditPage::~CNewObjectEditPage() {
  // The view goes first, so its BeforeDetach runs while the page still listens to the designer.
  RemoveView();
  if (mDesigner) mDesigner->RemoveListener(this);
}

CNewObjectEditPage* CNewObjectEditPage::Create(QWidget* parent, bool buttonStyle) {
  auto* page = new CNewObjectEditPage(parent, buttonStyle);
  page->setGeometry(0, 0, kPageWidth, kPageHeight);
  return page;
}

void CNewObjectEditPage::SetDesigner(CNewObjectDesigner* designer) {
  // The same designer again does not rebuild. Null is allowed and leaves an empty bar without a
  // view.
  if (designer == mDesigner) return;
  if (mDesigner) mDesigner->RemoveListener(this);
  mDesigner = designer;
  if (mDesigner) mDesigner->AddListener(this);
  Rebuild();
}

int32_t CNewObjectEditPage::AddTab(const MString& name) {
  // QTabBar makes the first added tab current and signals it, which would build a view while tabs
  // are still being added.
  const QSignalBlocker quiet(mTabs);
  const int32_t index = mTabs->addTab(ToQString(name));
  LayoutTabs();
  return index;
}

void CNewObjectEditPage::ShowTab(const MString& name, const MString& argument) {
  const QString text = ToQString(name);
  for (int i = 0; i < mTabs->count(); ++i) {
    if (mTabs->tabText(i) != text) continue;
    {
      const QSignalBlocker quiet(mTabs);
      mTabs->setCurrentIndex(i);
    }
    // Called directly because the signal is blocked, and would not come anyway if the tab were
    // already current. The view is thus made anew each time.
    BuildView();
    if (mView) mView->Select(argument);
    return;
  }
}

void CNewObjectEditPage::Rebuild() {
  // Must precede clearing the bar and changing mEditTabs: it stores the current tab's name under
  // the old kind.
  RemoveView();
  {
    const QSignalBlocker quiet(mTabs);
    while (mTabs->count() > 0) mTabs->removeTab(mTabs->count() - 1);
  }
  if (!mDesigner) return;
  mEditTabs = mDesigner->GetMode() == kDesignerModeDesign;
  if (mEditTabs)
    mDesigner->AddEditTabs(this);
  else
    mDesigner->AddParameterTabs(this);
  LayoutTabs();
  // Read before BuildView, whose RemoveView stores whichever tab is then current. If no tab has
  // the remembered name, the current one stays.
  const QString remembered = ToQString(RecallEditPageTab(mEditTabs));
  const QSignalBlocker quiet(mTabs);
  if (!remembered.isEmpty())
    for (int i = 0; i < mTabs->count(); ++i)
      if (mTabs->tabText(i) == remembered) mTabs->setCurrentIndex(i);
  BuildView();
}

bool CNewObjectEditPage::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageBroadcasterDied && mDesigner && parameter == static_cast<LBroadcaster*>(mDesigner)) {
    // Forgotten at once, so that neither SetDesigner nor the destructor calls RemoveListener on a
    // dead designer.
    mDesigner = nullptr;
    return false;
  }
  if (message != kMessageDesignerModeChanged && message != kMessageDesignerObjectShown) return false;
  // Never rebuilt inside the designer's own broadcast: once, later.
  if (mRebuild.Request())
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Taken before the rebuild, so that a message arriving while it runs can queue another.
          mRebuild.Take();
          Rebuild();
        },
        Qt::QueuedConnection);
  return false;
}

QRect CNewObjectEditPage::GetViewArea() const {
  // With a 300 x 600 page and a bar 24 high this is (0, 24, 300, 576), before the inset is taken
  // off each side.
  const QRect area(0, mTabs->height(), width(), height() - mTabs->height());
  return area.adjusted(kViewInset, kViewInset, -kViewInset, -kViewInset);
}

QSize CNewObjectEditPage::GetNeededSize() const {
  // The tabs scroll when they do not fit across: only their height counts.
  const int32_t tabsHeight = mTabs->sizeHint().height();
  const QSize controls = mView ? mView->GetNeededSize() : QSize();
  if (!controls.isValid()) return QSize(0, tabsHeight);
  return QSize(controls.width() + 2 * kViewInset, tabsHeight + controls.height() + 2 * kViewInset);
}

void CNewObjectEditPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The bar is laid out first because the view's area starts at the bar's height.
  LayoutTabs();
  PlaceView();
}

void CNewObjectEditPage::LayoutTabs() { mTabs->setGeometry(0, 0, width(), mTabs->sizeHint().height()); }

void CNewObjectEditPage::RemoveView() {
  // Focus anywhere in this window moves to the page first, so a field's focus-out handling runs
  // while its view still exists.
  if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window()) setFocus();
  if (mView) {
    mView->BeforeDetach();
    delete mView;
    mView = nullptr;
  }
  if (mTabs->currentIndex() >= 0)
    RememberEditPageTab(mEditTabs, FromQString(mTabs->tabText(mTabs->currentIndex())));
}

void CNewObjectEditPage::BuildView() {
  RemoveView();
  const int index = mTabs->currentIndex();
  if (!mDesigner || index < 0) return;
  if (mButtonStyle) SetTabImages();
  const MString text = LimitEditTabText(FromQString(mTabs->tabText(index)));
  // The kind comes from mEditTabs, not the designer's present mode, so it matches the tabs in the
  // bar even while a rebuild is still queued.
  mView = mEditTabs ? mDesigner->CreateEditView(this, text) : mDesigner->CreateParameterView(this, text);
  if (!mView) return;
  // The view has its designer before AfterAttach runs, and its place before it is shown.
  mView->SetDesigner(mDesigner);
  mView->AfterAttach();
  setMinimumSize(GetNeededSize());
  PlaceView();
  mView->show();
}

void CNewObjectEditPage::PlaceView() {
  if (mView) mView->setGeometry(GetViewArea());
}

void CNewObjectEditPage::SetTabImages() {
  for (int i = 0; i < mTabs->count(); ++i) mTabs->setTabIcon(i, TabImage(i == mTabs->currentIndex()));
}
