// The property window (see PropertyWindow.h).
#include "PropertyWindow.h"

#include <QMainWindow>

#include <algorithm>
#include <vector>

#include "PropertyExplorerView.h"
#include "PropertyObject.h"
#include "PropertyWindowSelection.h"
#include "QuillmarkMultiSelect.h"
#include "ooObjectSelect.h"

namespace {
// Keeps property windows in a process-wide list, in order of construction, and feeds selection
// changes to the explorer each one holds. The constructor enters the window in the list and
// registers it with the global selection; CreateForFrame then adds the frame, the explorer, the
// dock area and the stored position before showing it. After that, selection messages arrive in
// Respond, which gives the explorer a newly worked out object, and visibility changes arrive in
// DelayShow, which pins or unpins that explorer.
std::vector<CPropertyWindow*>& Windows() {
  static std::vector<CPropertyWindow*> windows;
  return windows;
}
}  // namespace

CPropertyWindow::CPropertyWindow(QWidget* parent)
    : CDockFrame(parent), mMultiSelect(new CQuillmarkMultiSelect()) {
  SetProfileSection(QString::fromLatin1(kProfileSection));
  SetBarId(kBarId);
  Windows().push_back(this);
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->AddListener(this);
}

CPropertyWindow::~CPropertyWindow() {
  auto& windows = Windows();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  // The explorer goes while mMultiSelect is still alive, since members are destroyed only after
  // this body ends.
  CPropertyWindow::RemoveChildWindows();
}

CPropertyWindow* CPropertyWindow::GetNewest() { return Windows().empty() ? nullptr : Windows().back(); }

CPropertyWindow* CPropertyWindow::CreateForFrame(QMainWindow* frame) {
  auto* window = new CPropertyWindow(frame);
  window->CDockFrame::Create(frame, QString::fromLatin1(kTitle), kBarStyle, 0, QRect(0, 0, 400, 300));
  window->PreCreateWindow();
  window->CreateChildWindows();
  window->setAllowedAreas(Qt::AllDockWidgetAreas);
  if (frame) frame->addDockWidget(Qt::RightDockWidgetArea, window);
  window->LoadWindowPosition();
  // Connected after docking and position loading, so visibility changes during those steps do not
  // reach DelayShow.
  QObject::connect(window, &QDockWidget::visibilityChanged, window,
                   [window](bool shown) { window->DelayShow(shown); });
  window->show();
  return window;
}

void CPropertyWindow::PreCreateWindow() { resize(140, 300); }

void CPropertyWindow::CreateChildWindows() {
  // A repeated call keeps the present explorer; RemoveChildWindows resets the pointer, after which
  // a new one can be made.
  if (mExplorer) return;
  mExplorer = new CPropertyExplorerView(GetInside());
  mExplorer->setGeometry(0, 0, 300, 600);
  mExplorer->CreateControls();
  SizeWindow(mExplorer);
  mExplorer->show();
}

void CPropertyWindow::RemoveChildWindows() {
  delete mExplorer;
  mExplorer = nullptr;
}

bool CPropertyWindow::IsExplorerPinned() const { return mExplorer && mExplorer->IsPinned(); }

void CPropertyWindow::PinExplorer(bool pinned) {
  if (mExplorer) mExplorer->SetPinned(pinned);
}

void CPropertyWindow::DelayShow(bool show) {
  if (!show) {
    if (!IsExplorerPinned()) {
      PinExplorer(true);
      // Records that the pin was set here. An explorer that was already pinned leaves the flag
      // alone and so stays pinned when the window is shown again.
      mPinnedWhileHidden = true;
    }
  } else if (mPinnedWhileHidden) {
    mPinnedWhileHidden = false;
    PinExplorer(false);
  }
}

void CPropertyWindow::ShowObject(ooObj* object) {
  if (ooObjectSelect* selection = ooObjectSelect::Get()) {
    // With a null object the selection is left empty, and the newest window is still raised.
    selection->DeselectAll();
    if (object) selection->Select(object);
  }
  if (CPropertyWindow* window = GetNewest()) window->Show();
}

void CPropertyWindow::Show() {
  show();
  raise();
}

bool CPropertyWindow::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  if (message != kMessageListItemAdded && message != kMessageListItemRemoved)
    return LResponder::Respond(message, notifier, value1, value2);
  // The message's values are not read: what to show is worked out from mMultiSelect.
  if (mExplorer) mExplorer->SetObject(PropertyWindowObjectForSelection(mMultiSelect.Get()));
  return true;
}
