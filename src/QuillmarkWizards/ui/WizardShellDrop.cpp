// Files dropped from the shell onto the wizard's windows.
#include "WizardShellDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <utility>

#include "ObjectQt.h"
#include "QuillmarkDragDrop.h"

// Turns a drag of files over one window into a list of local paths for a callback. As an event
// filter on the window it puts drag and drop events through DroppedFiles, takes those that yield
// at least one path, and lets the others go on to the window's own handling. The window is also
// its parent and so deletes it.
CWizardShellDrop::CWizardShellDrop(QWidget* window, Receiver receiver)
    : QObject(window), mWindow(window), mReceiver(std::move(receiver)) {
  if (!window) return;
  window->setAcceptDrops(true);
  // Installed last, so it is asked first.
  window->installEventFilter(this);
}

CWizardShellDrop::~CWizardShellDrop() {
  // The QPointer reads null once the window is gone, so no dead object is touched.
  if (mWindow) mWindow->removeEventFilter(this);
}

std::vector<MString> CWizardShellDrop::DroppedFiles(const QMimeData* data) {
  std::vector<MString> paths;
  if (!data || !data->hasUrls() || data->hasFormat(QString::fromLatin1(kQuillmarkDataMime))) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(FromQString(url.toLocalFile()));
  }
  return paths;
}

bool CWizardShellDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != mWindow) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* move = static_cast<QDragMoveEvent*>(event);
      if (DroppedFiles(move->mimeData()).empty()) return false;
      // A copy is reported whatever the source proposed, so the source has no reason to remove its
      // files.
      move->setDropAction(Qt::CopyAction);
      move->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<MString> paths = DroppedFiles(drop->mimeData());
      if (paths.empty()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (mReceiver) mReceiver(paths);
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}
