// The frame of a tab control built from a tab bar along the top of a
// widget (the editor page view, the asset manager's page): drawn around
// the display area the pages are fitted into.
#pragma once

#include <QRect>

class QPainter;
class QTabBar;
class QWidget;

// Draws the style's tab-widget frame one pixel outside the display area,
// joined to the tab bar.
void DrawTabFrame(QWidget& control, QPainter& dc, const QRect& display, const QTabBar& tabs);
