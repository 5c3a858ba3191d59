// CPropertyEntryView: the in-place editor a property row places over its
// value column while the value may be edited. It holds one control, shows
// the entry's value in it (Refresh) and, on the control's commit event and
// only while accepting, has the row write the control's value back; a
// refused value is shown again from the entry. CBooleanPropertyEntryView
// (a check box, committed when clicked), CEnumPropertyEntryView (a list of
// the entry's choices) and CFontPropertyEntryView (the installed font
// names), both committed when the user picks an item, and
// CStringPropertyEntryView and CTimecodePropertyEntryView (a text or
// timecode field, committed on Enter released or focus lost) are its kinds.
#pragma once

#include "Broadcaster.h"
#include "DragWindow.h"
#include "MString.h"
#include "Timecode.h"

class CEntryField;
class CFontDisplayComboBox;
class CPropertyDisplay;
class CTimeField;
class QCheckBox;
class QComboBox;
class QFont;
class QLineEdit;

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
  // Edged as the value cell: a mid grey line along the bottom, a lighter
  // one along the left.
  void OnDraw(QPainter* dc) override;

  // A new editor of the class, a hidden child of the parent at its first
  // place (0, 0, 100 x 200) with its controls; the row places and shows
  // it.
  template <class View>
  static View* NewHidden(QWidget* parent) {
    auto* view = new View(parent);
    view->setGeometry(0, 0, 100, 200);
    view->hide();
    view->SetupInterface();
    return view;
  }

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

// The field kinds: the whole editor, the kit's standard font, committed by
// 12040 from their own field (Enter released or focus lost); every 12040
// is taken as handled.
class CFieldPropertyEntryView : public CPropertyEntryView {
 public:
  using CPropertyEntryView::CPropertyEntryView;
  void CleanupInterface() override;
  void SetControlFont(const QFont* font) override;
  void SizeControls() override;
  // The field's text.
  MString GetString() override;
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // Takes the field and the address it announces itself with; listens.
  void Adopt(QLineEdit* field, LBroadcaster* broadcaster, const void* announced);

  QLineEdit* mField = nullptr;
  const void* mAnnounced = nullptr;
};

class CStringPropertyEntryView : public CFieldPropertyEntryView {
 public:
  using CFieldPropertyEntryView::CFieldPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  void SetupInterface() override;
  // The entry's value text.
  void Refresh() override;
  CEntryField* GetControl() const;
};

// The drop-down list kinds: the kit's standard font, committed when the
// user picks an item.
class CListPropertyEntryView : public CPropertyEntryView {
 public:
  using CPropertyEntryView::CPropertyEntryView;
  void CleanupInterface() override;
  void SetControlFont(const QFont* font) override;
  void SizeControls() override;
  // The selected item's text.
  MString GetString() override;
  QComboBox* GetControl() const { return mControl; }

 protected:
  // Takes the control, placed with the given drop-down height.
  void Adopt(QComboBox* control, int32_t dropHeight);

  QComboBox* mControl = nullptr;
  int32_t mDropHeight = 200;
};

class CEnumPropertyEntryView : public CListPropertyEntryView {
 public:
  using CListPropertyEntryView::CListPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  void SetupInterface() override;
  // Lists the entry's choices and selects the last whose text is the value
  // text; none when no choice has it.
  void Refresh() override;
};

class CFontPropertyEntryView : public CListPropertyEntryView {
 public:
  using CListPropertyEntryView::CListPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  void SetupInterface() override;
  // Selects the first name beginning with the value text (any case); the
  // selection stays when none does.
  void Refresh() override;
};

class CTimecodePropertyEntryView : public CFieldPropertyEntryView {
 public:
  using CFieldPropertyEntryView::CFieldPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  void SetupInterface() override;
  // Gives the entry's timecode (with its frame rate) to the field.
  void Refresh() override;
  CTimecode GetTimecode() const;
  CTimeField* GetControl() const;
};
