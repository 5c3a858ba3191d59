// Tool-bar buttons of their own kind: the button that opens a popup (a
// plain button face), the text button (a short label instead of an
// image), and the buttons that embed a control: an edit field, a slider,
// an up-down control, a timecode field, a font box and a plain combo box.
// Each kind has a factory for button maps (CreateButton); a window button
// makes its control on the bar with the entry's control id (first data
// word) and width (low half of the third data word; the bar's layout
// gives the height).
#pragma once

#include <QAbstractSlider>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QString>

#include "CustomComboBox.h"
#include "QuillmarkToolBar.h"
#include "TimeField.h"

// The button a popup command handler puts on its bar; Qt's face.
class CToolBarPopupButton : public CToolBarButton {
 public:
  using CToolBarButton::CToolBarButton;
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
};

// A button showing a label: the program's string (the toolBarText service,
// FacetteUiServices.h) with the id of the first
// data word (the command id when that word is 0), the part after its first
// line feed when it has one. 37 pixels wide, the bar's image height + 7
// high, the label centred on one line in the interface font, colour 24.
class CToolBarTextButton : public CToolBarButton {
 public:
  CToolBarTextButton(const SToolBarMapEntry& entry);
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
  const QString& GetLabel() const { return mLabel; }
  void Init(CQuillmarkToolBar& bar) override;
  void AdjustSize(CQuillmarkToolBar& bar);

 private:
  uint32_t mStringId;
  QString mLabel;
};

// A button whose face is a control of the bar.
class CToolBarWindowButton : public CToolBarButton {
 public:
  CToolBarWindowButton(const SToolBarMapEntry& entry, QWidget* control);
  QWidget* GetWnd() const { return mControl; }
  uint32_t GetControlId() const { return mControlId; }

  // Adds `control` to `bar` with the entry's id and size.
  static CToolBarButton* Install(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry, QWidget* control);

 private:
  QWidget* mControl;
  uint32_t mControlId;
};

class CToolBarEdit {
 public:
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
};

class CToolBarSlider {
 public:
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
};

class CToolBarUpDown {
 public:
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
};

class CToolBarTimecodeEdit {
 public:
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
};

class CToolBarFontComboBox {
 public:
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
};

// A drop-down list whose choices are offered to the handlers under the
// control's id.
class CToolBarComboBox {
 public:
  static CToolBarButton* CreateButton(CQuillmarkToolBar& bar, const SToolBarMapEntry& entry);
};
