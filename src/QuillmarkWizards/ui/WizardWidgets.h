// Small helpers of the wizards' windows: a widget's control id (its
// "controlId" property and its object name "ctl_<id>", by which a page
// finds it) and the interface font.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

#include "ViewUtils.h"

inline void SetWizardControlId(QWidget* widget, int32_t id) {
  widget->setProperty("controlId", id);
  widget->setObjectName(QStringLiteral("ctl_%1").arg(id));
}

inline QString WizardControlName(int32_t id) { return QStringLiteral("ctl_%1").arg(id); }

// The interface font, when the drawing kit has one.
inline void UseWizardFont(QWidget* widget) {
  if (const QFont* font = UViewUtils::GetFont()) widget->setFont(*font);
}
