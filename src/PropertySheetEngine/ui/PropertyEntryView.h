// CPropertyEntryView: the in-place editor a property row places over its
// value column while the value may be edited. It holds one control, shows
// the entry's value in it (Refresh) and, on the control's commit event and
// only while accepting, has the row write the control's value back; a
// refused value is shown again from the entry. CBooleanPropertyEntryView
// (a check box, committed when clicked) and CStringPropertyEntryView (a
// text field, committed on Enter released or focus lost) are its kinds.
#pragma once

#include "Broadcaster.h"
#include "DragWindow.h"
#include "MString.h"

class CEntryField;
class CPropertyDisplay;
class QCheckBox;
class QFont;

class CPropertyEntryView : public CPlainWindow, public LListener {
 public:
  explicit CPropertyEntryView(QWidget* parent = nullptr);
  ~CPropertyEntryView() override;

  virtual void SetupInterface() {}
  virtual void CleanupInterface() {}
  // Stores the row and shows its entry's value.
  virtual void SetPropertyDisplay(CPropertyDisplay* display);
  // Shows the entry's current value in the control.
  virtual void Refresh() {}
  virtual CPropertyDisplay* GetPropertyDisplay() const { return mDisplay; }
  virtual void SetControlFont(const QFont*) {}
  virtual void SizeControls() {}
  // The control's value as text; "Error" without a control.
  virtual MString GetString() { return MString(u"Error"); }
  // Has the row write the value back; shows the entry's value again when
  // nothing was written.
  virtual void GetData();
  // Accepting and the row may modify its entry.
  virtual bool IsAccepting();
  bool ListenToMessage(int32_t, void*) override { return false; }

  void StartAccepting() { mAccepting = true; }
  void StopAccepting() { mAccepting = false; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The entry's value text; empty without a row or entry.
  MString EntryText() const;
  static MString FromQ(const QString& text);

  CPropertyDisplay* mDisplay = nullptr;
  bool mAccepting = true;
};

class CBooleanPropertyEntryView : public CPropertyEntryView {
 public:
  explicit CBooleanPropertyEntryView(QWidget* parent = nullptr) : CPropertyEntryView(parent) {}
  // A new editor, hidden, with its control, as a child of parent.
  static CPropertyEntryView* New(QWidget* parent);

  void SetupInterface() override;
  void CleanupInterface() override;
  // Ticked when the entry's value text is exactly "Yes".
  void Refresh() override;
  void SetControlFont(const QFont* font) override;
  void SizeControls() override;
  // "Yes" when ticked, "No" when not.
  MString GetString() override;
  QCheckBox* GetControl() const { return mControl; }

 private:
  QCheckBox* mControl = nullptr;
};

class CStringPropertyEntryView : public CPropertyEntryView {
 public:
  explicit CStringPropertyEntryView(QWidget* parent = nullptr) : CPropertyEntryView(parent) {}
  static CPropertyEntryView* New(QWidget* parent);

  void SetupInterface() override;
  void CleanupInterface() override;
  void Refresh() override;
  void SetControlFont(const QFont* font) override;
  void SizeControls() override;
  MString GetString() override;
  // 12040 from its field commits; every 12040 is taken as handled.
  bool ListenToMessage(int32_t message, void* parameter) override;
  CEntryField* GetControl() const { return mControl; }

 private:
  CEntryField* mControl = nullptr;
};
