// Shows an object view's context menu (the menu model the views build) as
// a QMenu at a screen point and sends the chosen command id to the
// command target of the window's top-level frame. The entry is picked by
// the chooseObjectMenu service (LattimerUiServices.h): the interactive
// menu, or a test's chooser.
#pragma once

#include <QPoint>

#include <cstdint>

class CObjectMenu;
class QWidget;

// Shows the menu over the window; the chosen id goes to the frame's command
// target (the top-level window when it is an ICommandTarget). Answers the
// chosen id, 0 when nothing was chosen.
uint32_t ShowObjectMenu(const CObjectMenu& menu, QWidget* window, const QPoint& screenPoint);
