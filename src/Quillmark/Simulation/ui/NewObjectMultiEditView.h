// CNewObjectMultiEditView: an edit view that switches between sub-pages
// chosen from a drop-down list (control 120) or stepped through with the
// "Prev" (110) and "Next" (111) buttons, wrapping around at both ends. The
// list's choice is remembered under the view's profile section, key
// "Selection". The current sub-view is itself an edit view: the designer,
// the accepted classes and the objects go to it.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewObjectEditView.h"

class CDrawButton;
class QComboBox;

class CNewObjectMultiEditView : public CNewObjectEditView {
 public:
  static constexpr int32_t kSelectionListId = 120;
  static constexpr int32_t kPrevButtonId = 110;
  static constexpr int32_t kNextButtonId = 111;

  explicit CNewObjectMultiEditView(QWidget* parent = nullptr);
  ~CNewObjectMultiEditView() override;

  // Adds the sub-pages' names to the list; none here.
  virtual void FillSelections() {}
  // The sub-view of a name (a hidden child of this view); none here.
  virtual CNewObjectEditView* CreateSubView(const MString& /*name*/) { return nullptr; }

  // To the current sub-view as well.
  void SetDesigner(CNewObjectDesigner* designer) override;
  // The current sub-view's answer; false without one.
  bool AcceptsClass(int32_t classId) override;
  // To the current sub-view through SetEditObject with rebuild.
  void SetObject(ooObj* object, int32_t classId) override;

  // The list, its choice from the profile, the buttons and the chosen
  // sub-page.
  int32_t OnCreate() override;
  // Remembers the chosen item, then deletes the buttons, list and sub-view.
  void RemoveChildWindows() override;

  // The chosen item's sub-view replaces the current one.
  void ShowSelectedSubPage();
  // Wrap-around steps ("Prev", "Next").
  void SelectPrevious();
  void SelectNext();

  void SetProfileSection(const MString& section) { mProfileSection = section; }
  const MString& GetProfileSection() const { return mProfileSection; }
  QComboBox* GetSelectionList() const { return mList; }
  CNewObjectEditView* GetSubView() const { return mSubView; }
  CDrawButton* GetPrevButton() const { return mPrev; }
  CDrawButton* GetNextButton() const { return mNext; }

 protected:
  // Appends a sub-page's name to the list (for FillSelections).
  void AddSelection(const MString& name);
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void DeleteSubView();

  MString mProfileSection{u"Untitled"};
  QComboBox* mList = nullptr;
  CNewObjectEditView* mSubView = nullptr;
  CDrawButton* mPrev = nullptr;
  CDrawButton* mNext = nullptr;
};
