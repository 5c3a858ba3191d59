// Tool-bar buttons that embed a control.
#include "ToolBarButtons.h"

#include <QAction>
#include <QPalette>
#include <QToolButton>

#include "FacetteUiServices.h"
#include "ViewUtils.h"

CToolBarWindowButton::CToolBarWindowButton(const SToolBarMapEntry& entry, QWidget* control)
    : CToolBarButton(entry.commandId, entry.style), mControl(control), mControlId(entry.data[0]) {}

CToolBarButton* CToolBarWindowButton::Install(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry,
                                              QWidget* control) {
  control->setProperty(CQuillmarkToolBar::kControlIdProperty, entry.data[0]);
  const int width = static_cast<int>(entry.data[2] & 0xFFFF);
  if (width > 0) control->setFixedWidth(width);
  auto* button = new CToolBarWindowButton(entry, control);
  button->SetAction(bar.addWidget(control));
  return button;
}

CToolBarButton* CToolBarEdit::CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry) {
  return CToolBarWindowButton::Install(bar, entry, new QLineEdit(&bar));
}

CToolBarButton* CToolBarSlider::CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry) {
  auto* slider = new QSlider(Qt::Horizontal, &bar);
  QObject::connect(slider, &QAbstractSlider::actionTriggered, &bar, [&bar, slider](int action) {
    bar.VScrollByCommandHandler(action, slider->sliderPosition(), slider);
  });
  return CToolBarWindowButton::Install(bar, entry, slider);
}

CToolBarButton* CToolBarUpDown::CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry) {
  auto* spin = new QSpinBox(&bar);
  QObject::connect(spin, &QSpinBox::valueChanged, &bar,
                   [&bar, spin](int value) { bar.VScrollByCommandHandler(0, value, spin); });
  return CToolBarWindowButton::Install(bar, entry, spin);
}

CToolBarButton* CToolBarTimecodeEdit::CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry) {
  return CToolBarWindowButton::Install(bar, entry, new CTimeField(&bar));
}

namespace {
// A change of a box's selection is offered to the handlers under the
// control's id.
CToolBarButton* InstallComboBox(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry, QComboBox* combo) {
  const uint32_t controlId = entry.data[0];
  QObject::connect(combo, &QComboBox::activated, &bar,
                   [&bar, controlId](int) { bar.HandledByCommandHandler(controlId); });
  return CToolBarWindowButton::Install(bar, entry, combo);
}
}  // namespace

CToolBarButton* CToolBarFontComboBox::CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry) {
  return InstallComboBox(bar, entry, new CFontDisplayComboBox(&bar));
}

CToolBarButton* CToolBarComboBox::CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry) {
  return InstallComboBox(bar, entry, new QComboBox(&bar));
}

CToolBarButton* CToolBarPopupButton::CreateButton(CQuillmarkToolBar&, const SToolBarMapEntry& entry) {
  return new CToolBarPopupButton(entry.commandId, entry.style);
}

CToolBarTextButton::CToolBarTextButton(const SToolBarMapEntry& entry)
    : CToolBarButton(entry.commandId, entry.style),
      mStringId(entry.data[0] ? entry.data[0] : entry.commandId) {}

CToolBarButton* CToolBarTextButton::CreateButton(CQuillmarkToolBar&, const SToolBarMapEntry& entry) {
  return new CToolBarTextButton(entry);
}

void CToolBarTextButton::Init(CQuillmarkToolBar& bar) {
  const SFacetteUiServices::StringSource source = *FacetteUiServices().toolBarText;
  const QString text = source ? source(mStringId) : QString();
  const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
  mLabel = lineFeed >= 0 ? text.mid(lineFeed + 1) : text;
  if (QAction* action = GetAction()) action->setText(mLabel);
  AdjustSize(bar);
}

void CToolBarTextButton::AdjustSize(CQuillmarkToolBar& bar) {
  auto* face = GetAction() ? qobject_cast<QToolButton*>(bar.widgetForAction(GetAction())) : nullptr;
  if (!face) return;
  face->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (const QFont* font = UViewUtils::GetFont(false)) face->setFont(*font);
  QPalette palette = face->palette();
  palette.setColor(QPalette::ButtonText, UViewUtils::PickPen(Color_Brush(24))->color());
  face->setPalette(palette);
  face->setFixedSize(37, bar.iconSize().height() + 7);
}
