// The sub-picture's "Colors" and "Image" aspects and the highlight's
// "Colors" aspect. CNewSubPicColorEditView shows the colour table of its
// sub-picture (class 100) in a scroller filling the page, bound to the
// designer's project palette (its object of class 121); without a
// sub-picture the table is hidden, and without a designer it has no
// palette. 50427 (the designer's palette changed) binds it again.
// CNewHighlightColorEditView is the same page over a highlight play
// (class 136) whose table also shows the highlight's button colour sets.
// CNewSubPicDesignEditView is the sub-picture's image page: the property
// view of the sub-picture, "No Sub-picture Present" while it has none.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewObjectEditView.h"

class CScroller;
class CStyledEdit;
class CSubPicColorView;

class CNewSubPicColorEditView : public CNewDirectObjectEditView {
 public:
  static constexpr int32_t kSubPicClass = 100;
  static constexpr int32_t kPaletteClass = 121;

  explicit CNewSubPicColorEditView(QWidget* parent = nullptr);
  ~CNewSubPicColorEditView() override;
  static CNewSubPicColorEditView* Create(QWidget* parent) {
    return MakeHidden<CNewSubPicColorEditView>(parent);
  }

  // The scroller over the colour table, with a sunken edge, shown.
  int32_t OnCreate() override;
  // The table bound to the sub-picture and the designer's palette, shown
  // only with a sub-picture.
  void Rebuild() override;
  void RemoveChildWindows() override;
  // 50427 binds the table again; the rest (50404 too) to the base.
  bool ListenToMessage(int32_t message, void* parameter) override;

  CSubPicColorView* GetColorTable() const { return mTable; }
  CScroller* GetScroller() const { return mScroller; }

 protected:
  // The table the scroller shows, a hidden child of the page.
  virtual CSubPicColorView* CreateColorTable();
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceTable();

  CScroller* mScroller = nullptr;
  CSubPicColorView* mTable = nullptr;
};

class CNewHighlightColorEditView : public CNewSubPicColorEditView {
 public:
  static constexpr int32_t kHighlightPlayClass = 136;

  explicit CNewHighlightColorEditView(QWidget* parent = nullptr);
  ~CNewHighlightColorEditView() override;
  static CNewHighlightColorEditView* Create(QWidget* parent) {
    return MakeHidden<CNewHighlightColorEditView>(parent);
  }

  bool AcceptsClass(int32_t classId) override;
  void SetObject(ooObj* object, int32_t classId) override;
  ooObj* GetObject(int32_t classId) override;
  // The sub-picture, then the highlight play.
  void PullObjects(CNewObjectDesigner* designer) override;
  // The base's, then the table is given the highlight play.
  void Rebuild() override;
  // 50422 (the designer's highlight play changed) pulls again, then goes on.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  // A highlight colour table of 360 x 200.
  CSubPicColorView* CreateColorTable() override;

 private:
  TZuzSwizzler<ooObj> mHighlightPlay;
};

class CNewSubPicDesignEditView : public CNewPlainObjectEditView {
 public:
  explicit CNewSubPicDesignEditView(QWidget* parent = nullptr);
  ~CNewSubPicDesignEditView() override;
  static CNewSubPicDesignEditView* Create(QWidget* parent) {
    return MakeHidden<CNewSubPicDesignEditView>(parent);
  }

  // The base's, then a hidden multi-line styled field at 0, 0, 200, 100
  // that takes no part in editing.
  int32_t OnCreate() override;
  void RemoveChildWindows() override;

  CStyledEdit* GetStyledEdit() const { return mEdit; }

 private:
  CStyledEdit* mEdit = nullptr;
};
