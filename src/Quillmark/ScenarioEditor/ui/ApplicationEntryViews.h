// The in-place editors of the application's property kinds, opened by
// their rows (ApplicationPropertyDisplays.h) over the value column: an
// object list with add and remove buttons ('ilst'), number fields for
// sizes, pixel areas and rectangles, four drop-down lists for the
// contrasts and palette colours of a sub-picture, and a read-only path
// with a browse button for folders, files to save and files to open. Each
// makes its controls in SetupInterface and deletes them in
// CleanupInterface (its destructor runs it too); its static New makes it a
// hidden child of the row's view at 0, 0, 100 x 200.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "PropertyEntryView.h"

class CDrawButton;
class CEntryField;
class CFolderBrowser;
class CObjectListControl;
class MFileDialogWin;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

class CInteractiveListPropertyEntryView : public CPropertyEntryView {
 public:
  // The add and remove buttons' bitmaps (a plus and a minus sign).
  static uint32_t sAddImage;
  static uint32_t sRemoveImage;

  explicit CInteractiveListPropertyEntryView(QWidget* parent = nullptr);
  ~CInteractiveListPropertyEntryView() override;
  static CPropertyEntryView* New(QWidget* parent);

  // The object list (320 x 240), the add button (id 1) and the remove
  // button (id 2), 16 pixels square at 2, 2.
  void SetupInterface() override;
  void CleanupInterface() override;
  // The entry's list becomes the object list's root.
  void SetPropertyDisplay(CPropertyDisplay* display) override;
  void SetControlFont(const QFont* font) override;
  // The list left of a 32-pixel strip; the add button in its upper half,
  // the remove button in its lower half.
  void SizeControls() override;
  MString GetString() override { return MString(u"Error"); }
  // The buttons' work; nothing here.
  virtual void AddItem() {}
  virtual void RemoveItems() {}

  CObjectListControl* GetList() const { return mList; }
  CDrawButton* GetAddButton() const { return mAdd; }
  CDrawButton* GetRemoveButton() const { return mRemove; }

 protected:
  // Makes the list control; the chapter-breaks editor makes its own kind.
  virtual CObjectListControl* NewListControl();

  CObjectListControl* mList = nullptr;
  CDrawButton* mAdd = nullptr;
  CDrawButton* mRemove = nullptr;
};

// Two or four number fields, each committed by 12040 (Enter released or
// focus lost) while accepting; the first two are read back.
class CNumberFieldsPropertyEntryView : public CPropertyEntryView {
 public:
  using CPropertyEntryView::CPropertyEntryView;
  ~CNumberFieldsPropertyEntryView() override;

  void CleanupInterface() override;
  void SetControlFont(const QFont* font) override;
  // A bordered field at left, 10 to left + 40, 30 with the control id,
  // listened to and shown.
  virtual CEntryField* CreateField(int32_t left, int32_t id);
  // The first and second fields' texts as decimal integers; 0 without
  // digits.
  virtual int32_t GetFirstValue();
  virtual int32_t GetSecondValue();
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The field with the control id, or null.
  CEntryField* GetField(int32_t id) const;

 protected:
  // The first field at left 20 (id 1), the second at 80 (id 2).
  void CreateTwoFields();
  // Shows the value as a signed 16-bit number.
  static void ShowNumber(CEntryField* field, int32_t value);
  // Draws the labels in white at the rectangles' places.
  void DrawLabels(QPainter* dc, const char16_t* const (&labels)[4]);

  CEntryField* mFields[4] = {};  // in order of creation
  CEntryField* mFirst = nullptr;
  CEntryField* mSecond = nullptr;
};

class CSizePropertyEntryView : public CNumberFieldsPropertyEntryView {
 public:
  using CNumberFieldsPropertyEntryView::CNumberFieldsPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  // The width field at left 20 (id 1), the height field at 80 (id 2).
  void SetupInterface() override;
  void Refresh() override;
};

class CPixelAreaPropertyEntryView : public CNumberFieldsPropertyEntryView {
 public:
  using CNumberFieldsPropertyEntryView::CNumberFieldsPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  // The top line at left 20 (id 1), the bottom line at 80 (id 2).
  void SetupInterface() override;
  void Refresh() override;
};

class CRectPropertyEntryView : public CNumberFieldsPropertyEntryView {
 public:
  using CNumberFieldsPropertyEntryView::CNumberFieldsPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  // X1 at left 20 (id 2), Y1 at 80 (id 1), X2 at 140 (id 4), Y2 at 200
  // (id 3); X1 and Y1 are read back, X2 and Y2 only shown.
  void SetupInterface() override;
  // Each field enabled when the object lets its property change; X2 and
  // Y2 the inclusive right and bottom edges.
  void Refresh() override;
  // "X1", "Y1", "X2", "Y2" in white left of their fields.
  void OnDraw(QPainter* dc) override;
};

// Four drop-down lists of 16 items for Bg (left 200, id 1), P (140, id 2),
// E1 (80, id 3) and E2 (20, id 4), committed when the user picks an item
// while accepting; labelled "E2", "E1", "P", "Bg" in white.
class CContrastPropertyEntryView : public CPropertyEntryView {
 public:
  using CPropertyEntryView::CPropertyEntryView;
  ~CContrastPropertyEntryView() override;
  static CPropertyEntryView* New(QWidget* parent);

  void SetupInterface() override;
  void CleanupInterface() override;
  void SetControlFont(const QFont* font) override;
  // Selects in each list the item numbered by the object's value.
  void Refresh() override;
  void OnDraw(QPainter* dc) override;
  MString GetString() override { return MString(u"Error"); }
  // A list at left, 10 to left + 40, 410 with the control id, filled and
  // shown.
  virtual QComboBox* CreateList(int32_t left, int32_t id);

  // The selected item of the Bg, P, E1 and E2 lists.
  int32_t GetBackground() const { return Selected(0); }
  int32_t GetPattern() const { return Selected(1); }
  int32_t GetEmphasis1() const { return Selected(2); }
  int32_t GetEmphasis2() const { return Selected(3); }
  // Bg, P, E1, E2.
  QComboBox* GetList(int32_t index) const { return mLists[index]; }

 protected:
  // The 16 items: "%d %%" of the contrast in percent.
  virtual void FillList(QComboBox* list);
  virtual QComboBox* NewList();
  int32_t Selected(int32_t index) const;

  QComboBox* mLists[4] = {};
};

class CColorPropertyEntryView : public CContrastPropertyEntryView {
 public:
  using CContrastPropertyEntryView::CContrastPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);
  // The database's default palette, its 16 colours made, goes to the four
  // lists; then Refresh.
  void SetPropertyDisplay(CPropertyDisplay* display) override;

 protected:
  // "1" to "16", each drawn in its palette colour.
  void FillList(QComboBox* list) override;
  QComboBox* NewList() override;
};

// A read-only path and a "..." button that browses while accepting.
class CPathPropertyEntryView : public CPropertyEntryView {
 public:
  using CPropertyEntryView::CPropertyEntryView;
  ~CPathPropertyEntryView() override;

  // The multi-line edit (id 1), read-only, and the button (id 1).
  void SetupInterface() override;
  void CleanupInterface() override;
  void SetControlFont(const QFont* font) override;
  // The edit left of a 32-pixel strip that the button fills.
  void SizeControls() override;
  // The entry's value text.
  void Refresh() override;
  MString GetString() override;
  // The button: browses while accepting; a confirmed path is shown and
  // handed to the row.
  void OnBrowse();

  QPlainTextEdit* GetEdit() const { return mEdit; }
  QPushButton* GetButton() const { return mButton; }

 protected:
  // Asks for the path; false when the user cancels.
  virtual bool Browse(QString& path) = 0;

  QPlainTextEdit* mEdit = nullptr;
  QPushButton* mButton = nullptr;
};

class CDirectoryPathPropertyEntryView : public CPathPropertyEntryView {
 public:
  explicit CDirectoryPathPropertyEntryView(QWidget* parent = nullptr);
  ~CDirectoryPathPropertyEntryView() override;
  static CPropertyEntryView* New(QWidget* parent);
  // The folder browser the button uses (tests give one that answers).
  void SetFolderBrowser(std::unique_ptr<CFolderBrowser> browser);

 protected:
  // The folder browser with the prompt "explanation text".
  bool Browse(QString& path) override;

 private:
  std::unique_ptr<CFolderBrowser> mBrowser;
};

// The file editors: a dialog with the one filter "File" "*.*".
class CFileDialogPropertyEntryView : public CPathPropertyEntryView {
 public:
  explicit CFileDialogPropertyEntryView(QWidget* parent = nullptr);
  ~CFileDialogPropertyEntryView() override;
  // The dialog the next browse runs (tests give one whose modal run
  // answers); without one a new dialog of the editor's kind.
  void SetFileDialog(std::unique_ptr<MFileDialogWin> dialog);

 protected:
  bool Browse(QString& path) override;
  virtual std::unique_ptr<MFileDialogWin> NewDialog() = 0;

 private:
  std::unique_ptr<MFileDialogWin> mDialog;
};

class CFileSavePropertyEntryView : public CFileDialogPropertyEntryView {
 public:
  using CFileDialogPropertyEntryView::CFileDialogPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);

 protected:
  std::unique_ptr<MFileDialogWin> NewDialog() override;
};

class CFilePathPropertyEntryView : public CFileDialogPropertyEntryView {
 public:
  using CFileDialogPropertyEntryView::CFileDialogPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);

 protected:
  std::unique_ptr<MFileDialogWin> NewDialog() override;
};
