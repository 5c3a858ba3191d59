// Shows an object view's context menu (the menu model the views build) as
// a QMenu at a screen point and sends the chosen command id to the
// command target of the window's top-level frame. Tests install a chooser
// instead of the interactive menu.
#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>

class CObjectMenu;
class QMenu;
class QWidget;

// Picks an entry of the shown menu; answers the chosen command id, 0 for
// none. The default runs the menu interactively.
using ObjectMenuChooser = std::function<uint32_t(QMenu& menu, const QPoint& screenPoint)>;

// Installs a chooser (null: the interactive menu); returns the one before.
ObjectMenuChooser SetObjectMenuChooser(ObjectMenuChooser chooser);

// Shows the menu over the window; the chosen id goes to the frame's command
// target (the top-level window when it is an ICommandTarget). Answers the
// chosen id, 0 when nothing was chosen.
uint32_t ShowObjectMenu(const CObjectMenu& menu, QWidget* window, const QPoint& screenPoint);
