// The control id of a widget of the wizards' dialogs: its "controlId"
// property and its object name "ctl_<id>", by which a page finds it.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

inline void SetWizardControlId(QWidget* widget, int32_t id) {
  widget->setProperty("controlId", id);
  widget->setObjectName(QStringLiteral("ctl_%1").arg(id));
}

inline QString WizardControlName(int32_t id) { return QStringLiteral("ctl_%1").arg(id); }
