// The "Edit Object" bar. See NewObjectEditWindow.h.
#include "NewObjectEditWindow.h"

#include <QEvent>
#include <QMainWindow>

#include "NewObjectEditPage.h"
#include "ViewUtils.h"

namespace {
constexpr uint32_t kEditBarStyle = 0x8034;
}  // namespace

CNewObjectEditWindow::CNewObjectEditWindow(QWidget* parent) : CDockFrame(parent) { SetBarId(kBarId); }

CNewObjectEditWindow::~CNewObjectEditWindow() { RemoveChildWindows(); }

CNewObjectEditWindow* CNewObjectEditWindow::CreateObjectEditWindow(QMainWindow* parent, bool buttonStyle) {
  auto* bar = new CNewObjectEditWindow(parent);
  // The style has to be set before Create, which builds the page and hands it mButtonStyle at that
  // moment.
  bar->SetButtonStyle(buttonStyle);
  bar->Create(parent, QStringLiteral("Edit Object"), kEditBarStyle, 0, QRect(0, 0, 600, 120));
  bar->setAllowedAreas(Qt::AllDockWidgetAreas);
  if (parent) parent->addDockWidget(Qt::BottomDockWidgetArea, bar);
  bar->show();
  return bar;
}

// The frame comes first because its inside is the page's parent. When it fails there is no page,
// and the methods that use mEditPage test for that.
bool CNewObjectEditWindow::Create(QWidget* parent, const QString& title, uint32_t style, uint32_t exStyle,
                                  const QRect& rect) {
  if (!CDockFrame::Create(parent, title, style, exStyle, rect)) return false;
  mEditPage = CNewObjectEditPage::Create(GetInside(), mButtonStyle);
  if (const QFont* font = UViewUtils::GetFont(false)) mEditPage->setFont(*font);
  mEditPage->show();
  SizeWindow(mEditPage);
  FitInsideToPage();
  // A designer given before the page existed is the page's from the start.
  if (mDesigner) mEditPage->SetDesigner(mDesigner);
  return true;
}

// The page rebuilds itself for a new designer and may then need another minimum size, so the
// inside is fitted again afterwards.
void CNewObjectEditWindow::SetDesigner(CNewObjectDesigner* designer) {
  mDesigner = designer;
  if (mEditPage) mEditPage->SetDesigner(designer);
  FitInsideToPage();
}

// With a page minimum of 500 x 150, a docked bar gets an inside of at least 500 x 150 and a
// floating one 508 x 158.
void CNewObjectEditWindow::FitInsideToPage() {
  if (!mEditPage) return;
  // A floating bar has the page 4 pixels in from each side.
  const int32_t margin = isFloating() ? 8 : 0;
  GetInside()->setMinimumSize(mEditPage->minimumSize() + QSize(margin, margin));
}

// The event is only observed here; the frame's own filter still receives it and decides whether it
// is consumed.
bool CNewObjectEditWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GetInside() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
    FitInsideToPage();
  return CDockFrame::eventFilter(watched, event);
}

void CNewObjectEditWindow::SetEditText(const MString& pageName, const MString& subPageName) {
  if (mEditPage) mEditPage->ShowTab(pageName, subPageName);
}

// Clearing the pointer makes later calls of SetDesigner, SetEditText and FitInsideToPage pass the
// missing page by, and lets the destructor repeat the clean-up.
void CNewObjectEditWindow::RemoveChildWindows() {
  CDockFrame::RemoveChildWindows();
  delete mEditPage;
  mEditPage = nullptr;
}
