// Shared by the wizard windows' tests: a wizard page over a record of its
// own on an offscreen host, synthetic drags and shell drops, and reading
// back what the windows show.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"
#include "FileSpec.h"
#include "LattimerUiServices.h"
#include "QuillmarkDragDrop.h"
#include "QuillmarkWizards.h"
#include "WizardView.h"

namespace wizardui {

// A rectangle as a vector (left, top, width, height) for readable failures.
inline std::vector<int> Box(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }
inline std::vector<int> Box(const QWidget* w) { return w ? Box(w->geometry()) : std::vector<int>{}; }

inline MString Wide(const std::string& path) { return MString::FromUtf8(path); }
inline MFileSpecWin Spec(const std::string& path) { return MFileSpecWin(Wide(path)); }

// A page of one wizard over a record prepared as CQuillmarkWizards
// prepares it, shown offscreen at the page view's size.
template <typename Page>
struct PageHost {
  explicit PageHost(wizard_type_t type, resolution_t standard = kResolutionNTSC) {
    tracks.wizardType = type;
    tracks.resolution = standard;
    tracks.firstRoot.SetAllowMenu(false);
    tracks.secondRoot.SetAllowMenu(type == kWizardBranch);
    tracks.firstRoot.SetResolution(standard);
    tracks.secondRoot.SetResolution(standard);
    page = std::make_unique<Page>();
    page->Create(QRect(0, 0, 726, 433), static_cast<QWidget*>(nullptr));
    page->SetWizardTracks(&tracks);
    page->show();
  }
  ~PageHost() { page.reset(); }

  SWizardTracks tracks;
  std::unique_ptr<Page> page;
};

// Sends a drag of the data over the window to the point and drops it
// there; true when the window took the drop.
inline bool DropOn(QWidget* window, QMimeData& data, QPoint point) {
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(point), move.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return drop.isAccepted();
}

// Files dragged from the shell, in order.
inline bool DropFilesOn(QWidget* window, const std::vector<std::string>& paths, QPoint point = QPoint(5, 5)) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
  data.setUrls(urls);
  return DropOn(window, data, point);
}

// Objects dragged from one of this program's views: the data block the
// shared drag source writes for them.
class ObjectDrag {
 public:
  ObjectDrag() {
    CQuillmarkDragSource::Startup();
    LattimerUiServices().runDrag = [this](QMimeData* data) { mBlock = data->data(kMime()); };
  }
  ~ObjectDrag() { CQuillmarkDragSource::Shutdown(); }
  ObjectDrag(const ObjectDrag&) = delete;
  ObjectDrag& operator=(const ObjectDrag&) = delete;

  // Drags the object and drops it on the window at the point.
  bool Drop(CPropertyObject* object, QWidget* window, QPoint point) {
    CQuillmarkDragSource::GetDragSource()->AddObject(object);
    CQuillmarkDragSource::GetDragSource()->BeginDragDrop();
    QMimeData data;
    data.setData(kMime(), mBlock);
    return DropOn(window, data, point);
  }

 private:
  static QString kMime() { return QString::fromLatin1(kQuillmarkDataMime); }
  StServices mServices;
  QByteArray mBlock;
};

}  // namespace wizardui
