// What every control of the command editor's widget layer does at its
// creation, and the text measure the controls size themselves by.
#pragma once

#include <QSize>

#include <cstdint>

class QString;
class QWidget;

// The widget property that holds a control's id.
inline constexpr char kControlIdProperty[] = "controlId";

// Makes the control a child of the parent with the id and the interface
// font (the widget's own when the kit has none).
void PrepareControl(QWidget* control, QWidget* parent, int32_t id);
// The text's width and height in the control's font.
QSize TextExtent(const QWidget* control, const QString& text);
