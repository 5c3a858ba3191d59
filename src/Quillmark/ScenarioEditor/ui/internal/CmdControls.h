// What every control of the command editor's widget layer does at its
// creation, and the text measure the controls size themselves by.
#pragma once

#include <QSize>

#include <cstdint>
#include <initializer_list>

#include "CmdFormRules.h"

class MLabel;
class MOptionMenu;
class MTextField;
class QString;
class QWidget;

// The widget property that holds a control's id.
inline constexpr char kControlIdProperty[] = "controlId";

// Makes the control a child of the parent with the id and the interface
// font (the widget's own when the kit has none).
void PrepareControl(QWidget* control, QWidget* parent, int32_t id);
// The text's width and height in the control's font.
QSize TextExtent(const QWidget* control, const QString& text);

// The forms' controls made in one step; null when creation failed. A label;
// a menu of the format's entries ("%d", "GPRM%d" ...) for first to last; a
// menu of the texts; an empty numeric text field.
MLabel* CreateLabel(QWidget* parent, int32_t x, int32_t y, const char16_t* text);
MOptionMenu* CreateNumberMenu(QWidget* parent, int32_t x, int32_t y, int32_t first, int32_t last, int32_t id,
                              const char16_t* format = u"%d");
MOptionMenu* CreateTextMenu(QWidget* parent, int32_t x, int32_t y,
                            std::initializer_list<const char16_t*> texts, int32_t id);
MTextField* CreateTextField(QWidget* parent, int32_t x, int32_t y, int32_t id);

// The register menus: "GPRM0" to "GPRM15", "SPRM0" to "SPRM20".
inline constexpr int32_t kGPRMCount = kCmdGPRMCount;
inline constexpr int32_t kSPRMCount = 21;
// A menu of the general registers at (x, y).
MOptionMenu* CreateGPRMMenu(QWidget* parent, int32_t x, int32_t y, int32_t id);
// Selects an entry that the menu has; leaves the menu otherwise.
void SelectIfPresent(MOptionMenu* menu, int32_t entry);
