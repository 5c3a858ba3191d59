// The object views' context menu on Qt.
#include "ObjectMenuWindow.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "CommandHandler.h"
#include "ObjectMenu.h"
#include "ObjectQt.h"

namespace {

ObjectMenuChooser& Chooser() {
  static ObjectMenuChooser chooser;
  return chooser;
}

uint32_t RunMenu(QMenu& menu, const QPoint& screenPoint) {
  QAction* chosen = menu.exec(screenPoint);
  return chosen ? chosen->data().toUInt() : 0;
}

}  // namespace

ObjectMenuChooser SetObjectMenuChooser(ObjectMenuChooser chooser) {
  ObjectMenuChooser old = std::move(Chooser());
  Chooser() = std::move(chooser);
  return old;
}

uint32_t ShowObjectMenu(const CObjectMenu& model, QWidget* window, const QPoint& screenPoint) {
  if (!window) return 0;
  QMenu menu(window);
  for (const CObjectMenu::Item& item : model.GetItems()) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(ToQString(item.text));
    action->setData(item.id);
  }
  const uint32_t id = Chooser() ? Chooser()(menu, screenPoint) : RunMenu(menu, screenPoint);
  if (id == 0) return 0;
  if (auto* target = dynamic_cast<ICommandTarget*>(window->window())) target->OnCommand(id);
  return id;
}
