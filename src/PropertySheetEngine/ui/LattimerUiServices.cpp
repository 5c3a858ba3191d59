// The property sheet engine's window part's services record and the
// working defaults of its members.
#include "LattimerUiServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

// A QDrag over a copy of the data (the drag owns its data, the caller
// keeps its own); nothing without a GUI application.
void RunQtDrag(QMimeData* data) {
  if (!data || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  auto* carried = new QMimeData;
  for (const QString& format : data->formats()) carried->setData(format, data->data(format));
  QObject source;
  auto* drag = new QDrag(&source);
  drag->setMimeData(carried);
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
  delete drag;
}

uint32_t RunMenu(QMenu& menu, const QPoint& screenPoint) {
  QAction* chosen = menu.exec(screenPoint);
  return chosen ? chosen->data().toUInt() : 0;
}

}  // namespace

SLattimerUiServices::SLattimerUiServices()
    : CServiceRecord("lattimerUi"),
      runDrag(this, "runDrag", RunQtDrag),
      chooseObjectMenu(this, "chooseObjectMenu", RunMenu) {}

SLattimerUiServices& LattimerUiServices() {
  static SLattimerUiServices services;
  return services;
}
