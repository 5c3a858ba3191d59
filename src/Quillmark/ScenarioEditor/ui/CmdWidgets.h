// The command editor's widget layer: controls that create themselves at a
// point as children of a parent, take the interface font and size
// themselves to their text, so that views and forms are built in code.
// Labels, push buttons, check boxes and radio buttons, numeric text fields,
// the message window and radio groups are here; lists are in ScrollList.h,
// option menus in OptionMenu.h.
//
// Every Create places the control, gives it its control id (the widget's
// "controlId" property), sets the interface font (none when the kit has
// none) and shows it; it answers false without a parent. The controls'
// own setters never notify; user actions arrive through Qt's signals
// (clicked, editingFinished ...).
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <vector>

#include "MString.h"

class QButtonGroup;

// The control id a Create gave a widget; 0 for none.
int32_t ControlIdOf(const QWidget* widget);

class MLabel : public QLabel {
 public:
  static constexpr int32_t kLabelId = 65535;

  explicit MLabel(QWidget* parent = nullptr);

  // Static text at (x, y), sized to its text.
  bool Create(QWidget* parent, int32_t x, int32_t y, const MString& text);
  // Takes the text and resizes to it, keeping the position.
  void SetText(const MString& text);
};

class MPushButton : public QPushButton {
 public:
  explicit MPushButton(QWidget* parent = nullptr);

  // At (x + 5, y + 5), the text's width plus 10 by its height plus 10.
  bool Create(QWidget* parent, int32_t x, int32_t y, const MString& text, int32_t id);
};

// The styles of a toggle button.
enum EToggleStyle : int32_t {
  kToggleCheckBox = 0,  // an automatic check box
  kToggleRadio = 1,     // an automatic radio button
};

class MToggleButton : public QAbstractButton {
 public:
  explicit MToggleButton(QWidget* parent = nullptr);

  // At (x + 5, y + 5), the text's width plus 18 by its height plus 10.
  bool Create(QWidget* parent, int32_t x, int32_t y, const MString& text, int32_t id, EToggleStyle style);
  EToggleStyle GetStyle() const { return mStyle; }
  bool GetCheck() const { return isChecked(); }
  // Also clears a radio button that is the checked one of its group.
  void SetCheck(bool checked);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  EToggleStyle mStyle = kToggleCheckBox;
};

class MTextField : public QLineEdit {
 public:
  static constexpr int32_t kDefaultMinimum = -10000;
  static constexpr int32_t kDefaultMaximum = 1000000;

  explicit MTextField(QWidget* parent = nullptr);

  // A bordered field from (x, y - 5) to (x + 60, y + 20) holding the text.
  bool Create(QWidget* parent, int32_t x, int32_t y, const MString& text, int32_t id);
  void SetText(const MString& text);
  MString GetText() const;
  void SetRange(int32_t minimum, int32_t maximum);
  int32_t GetMinimum() const { return mMinimum; }
  int32_t GetMaximum() const { return mMaximum; }
  // Shows the value raised to the minimum, then lowered to the maximum.
  void SetValue(int32_t value);
  // The text as a decimal integer (0 for text that is no number); a value
  // outside the range is written back as the bound and the bound answered.
  int32_t GetValue();

 private:
  int32_t mMinimum = kDefaultMinimum;
  int32_t mMaximum = kDefaultMaximum;
};

class MMessageWnd : public QPlainTextEdit {
 public:
  explicit MMessageWnd(QWidget* parent = nullptr);

  void Clear() { clear(); }
};

// One radio button of a group: its text and control id.
struct SRadioItem {
  const char16_t* text;
  int32_t id;
};

// A group of up to 32 automatic radio buttons, children of one parent. The
// buttons belong to the parent's window; the group deletes those still
// alive when it goes first.
class MRadioButton {
 public:
  static constexpr int32_t kMaxButtons = 32;

  MRadioButton() = default;
  MRadioButton(const MRadioButton&) = delete;
  MRadioButton& operator=(const MRadioButton&) = delete;
  ~MRadioButton();

  // One button per item. Vertical: all at x, the first at y, each next one
  // directly below the previous; horizontal: all at y - 7, the first at x,
  // each next one 10 pixels right of the previous one's right edge (the
  // points given to MToggleButton::Create). False, holding no buttons, for
  // more than 32 items or without a parent.
  bool Create(QWidget* parent, int32_t x, int32_t y, const std::vector<SRadioItem>& items, bool vertical);

  int32_t GetCount() const { return mCount; }
  MToggleButton* GetButton(int32_t index) const;
  bool IsChecked(int32_t index) const;
  // The first checked button, -1 when none.
  int32_t GetChecked() const;
  // Checks that button and clears the others; nothing outside the buttons.
  void SetChecked(int32_t index);
  void EnableAll(bool enabled);
  void EnableButton(int32_t index, bool enabled);

 private:
  void Destroy();

  int32_t mCount = 0;
  std::array<QPointer<MToggleButton>, kMaxButtons> mButtons{};
  QPointer<QButtonGroup> mGroup;
};
