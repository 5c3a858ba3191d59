// CColorPalEditDlg: the modal "Color Palette Editor". It lists the
// project's colour palettes in palette-list order, adds a palette (a copy
// of the colours of the palette it was opened for) and deletes one (never
// the first, the default palette), each committed at once, and shows the
// selected palette in a 4 x 4 colour grid whose cells a double click edits
// in the colour dialog. OK makes the selected palette the dialog's answer;
// Cancel keeps the palette it was opened for (committed additions and
// deletions stay).
//
// CColorListWnd: the colour grid, white, with cell k (0 to 15) in row k / 4
// and column k mod 4 filled with the palette's colour k and labelled with
// k and the colour's red, green and blue.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "MString.h"
#include "MessagerWin.h"
#include "ObjectReference.h"
#include "ZuzSwizzler.h"
#include "ooObj.h"

class CZuzDatabaseBase;
class OColorPalette;
class QGroupBox;
class QListWidget;
class QPushButton;

class CColorListWnd : public QFrame {
 public:
  static constexpr int32_t kId = 200;

  explicit CColorListWnd(QWidget* parent = nullptr);
  ~CColorListWnd() override;

  // The palette shown (null: none, the grid stays white).
  void SetPalette(OColorPalette* palette);
  OColorPalette* GetPalette() const;
  // The cell's rectangle in the widget.
  QRect CellRect(int32_t cell) const;
  // What a double click at the point does: the cell under it (0 to 15)
  // edited in the colour dialog.
  void EditCellAt(QPoint point);
  // Asks for a colour starting from the given one; true with the chosen
  // colour on OK (tests answer in place; without one, the platform's
  // colour dialog).
  void SetColorChooser(ColorChooser chooser) { mChooser = std::move(chooser); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  CObjectReference mPalette;
  ColorChooser mChooser;
};

class CColorPalEditDlg : public QDialog {
 public:
  static constexpr int32_t kGroupId = 1009;
  static constexpr int32_t kListId = 1003;
  static constexpr int32_t kAddId = 1000;
  static constexpr int32_t kDeleteId = 1001;

  // The palette the dialog is opened for; without one, the project's
  // "DefaultPalette".
  CColorPalEditDlg(CZuzDatabaseBase* database, QWidget* parent, OColorPalette* palette = nullptr);
  ~CColorPalEditDlg() override;

  // The palette selected at OK; the one the dialog was opened for before
  // that or after Cancel.
  OColorPalette* GetColorPalette() const;

  QListWidget* GetList() const { return mList; }
  QPushButton* GetAddButton() const { return mAdd; }
  QPushButton* GetDeleteButton() const { return mDelete; }
  QPushButton* GetOkButton() const { return mOk; }
  QGroupBox* GetGroup() const { return mGroup; }
  CColorListWnd* GetGrid() const { return mGrid; }
  // The palette of the list entry; null outside the list.
  OColorPalette* GetEntryPalette(int32_t row) const;

  void Add();
  void Delete();
  void accept() override;

 protected:
  // The first showing: the grid made beside the group box, the default
  // palette made when missing, the list filled, the held palette selected.
  void showEvent(QShowEvent* event) override;
  // Asks for the new palette's name with the prompt "Name:", starting from
  // the proposal; false when cancelled.
  virtual bool AskName(MString& name);

 private:
  void InitDialog();
  void AppendEntry(OColorPalette* palette);
  void ShowSelected();

  CZuzDatabaseBase* mDatabase;
  TZuzSwizzler<ooObj> mHeld;
  bool mInitialised = false;
  QGroupBox* mGroup;
  QListWidget* mList;
  QPushButton* mAdd;
  QPushButton* mDelete;
  QPushButton* mOk;
  CColorListWnd* mGrid = nullptr;
  // One reference per list entry, in list order.
  std::vector<std::unique_ptr<CObjectReference>> mEntries;
};
