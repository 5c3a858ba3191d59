// The object views' context menu on Qt.
#include "ObjectMenuWindow.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "CommandIds.h"
#include "CommandHandler.h"
#include "DummyCmdUI.h"
#include "LattimerUiServices.h"
#include "ObjectInterface.h"
#include "ObjectMenu.h"
#include "ObjectQt.h"

namespace {

bool IsEditCommand(uint32_t id) {
  return id == kCmdCut || id == kCmdCopy || id == kCmdPaste || id == kCmdClear;
}

}  // namespace

uint32_t ShowObjectMenu(const CObjectMenu& model, QWidget* window, const QPoint& screenPoint) {
  if (!window) return 0;
  auto* target = dynamic_cast<ICommandTarget*>(window->window());
  QMenu menu(window);
  for (const CObjectMenu::Item& item : model.GetItems()) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(ToQString(item.text));
    action->setData(item.id);
    // The view's Cut, Copy, Paste and Clear run as the frame's Edit
    // commands, so they are enabled as the Edit menu enables those: Paste
    // with nothing on the clipboard could do nothing.
    CDummyCmdUI state;
    if (item.viewItem && IsEditCommand(item.id) && target && target->UpdateCommand(item.id, state) &&
        state.IsEnableChanged())
      action->setEnabled(state.Enabled() != 0);
  }
  const auto& choose = LattimerUiServices().chooseObjectMenu;
  const uint32_t id = choose ? choose(menu, screenPoint) : 0;
  if (id == 0) return 0;
  if (target) target->OnCommand(id);
  return id;
}
