// The object views' context menu on Qt.
#include "ObjectMenuWindow.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "CommandHandler.h"
#include "LattimerUiServices.h"
#include "ObjectMenu.h"
#include "ObjectQt.h"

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
  const auto& choose = LattimerUiServices().chooseObjectMenu;
  const uint32_t id = choose ? choose(menu, screenPoint) : 0;
  if (id == 0) return 0;
  if (auto* target = dynamic_cast<ICommandTarget*>(window->window())) target->OnCommand(id);
  return id;
}
