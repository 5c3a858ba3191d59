// The sub-picture pages of the object edit page: multi views whose list
// names the aspects of a sub-picture, each aspect's view made by the
// maker registered for the page's tab and the aspect (EditViewMakers.h)
// and given the page's designer and the objects the aspect edits.
// CNewSubPicEditView is the data designer's "Subpicture" tab over a
// sub-picture asset (class 100): "Image", "Colors", "Advanced Effects".
// CNewSubPicHighlightEditView is the track designer's "Subpicture and
// Highlight" tab: it also holds the current sub-picture stream (154) and
// play (134) and the highlight stream (159) and play (136), and adds the
// aspects "Highlight" and "Buttons". Every object a page is given also
// reaches the aspect's view. Both remember the aspect chosen last under
// section "Untitled", key "Selection".
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "NewObjectMultiEditView.h"

class CNewSubPicEditView : public CNewObjectMultiEditView {
 public:
  explicit CNewSubPicEditView(QWidget* parent = nullptr);
  ~CNewSubPicEditView() override;
  static CNewSubPicEditView* Create(QWidget* parent) { return MakeHidden<CNewSubPicEditView>(parent); }

  // The asset's class; else the aspect's view's answer.
  bool AcceptsClass(int32_t classId) override;
  // The asset is held; every object goes on to the aspect's view.
  void SetObject(ooObj* object, int32_t classId) override;
  ooObj* GetObject(int32_t classId) override;
  void PullObjects(CNewObjectDesigner* designer) override;
  // 50404 (the designer's sub-picture changed) pulls again, then goes on.
  bool ListenToMessage(int32_t message, void* parameter) override;

  void FillSelections() override;
  // The aspect's registered view, given the designer and its objects.
  CNewObjectEditView* CreateSubView(const MString& name) override;

 protected:
  // An object an aspect's view is given: its class and option.
  struct AspectObject {
    int32_t classId;
    int32_t option;
  };
  // The tab whose aspects' makers the page uses.
  virtual const char16_t* GetTabName() const { return u"Subpicture"; }
  // What the aspect's view is given, in order.
  virtual std::vector<AspectObject> GetAspectObjects(const MString& aspect);

 private:
  TZuzSwizzler<ooObj> mSubPic;
};

class CNewSubPicHighlightEditView : public CNewSubPicEditView {
 public:
  explicit CNewSubPicHighlightEditView(QWidget* parent = nullptr);
  ~CNewSubPicHighlightEditView() override;
  static CNewSubPicHighlightEditView* Create(QWidget* parent) {
    return MakeHidden<CNewSubPicHighlightEditView>(parent);
  }

  bool AcceptsClass(int32_t classId) override;
  void SetObject(ooObj* object, int32_t classId) override;
  ooObj* GetObject(int32_t classId) override;
  // The four streams and plays, then the asset.
  void PullObjects(CNewObjectDesigner* designer) override;
  // 50419 to 50422 (sub-picture stream and play, highlight stream and
  // play changed) pull again.
  bool ListenToMessage(int32_t message, void* parameter) override;

  void FillSelections() override;

 protected:
  const char16_t* GetTabName() const override { return u"Subpicture and Highlight"; }
  std::vector<AspectObject> GetAspectObjects(const MString& aspect) override;

 private:
  // The handle of one of the four classes; null for any other.
  TZuzSwizzler<ooObj>* HeldSlot(int32_t classId);

  TZuzSwizzler<ooObj> mSubPicStream;
  TZuzSwizzler<ooObj> mSubPicPlay;
  TZuzSwizzler<ooObj> mHighlightStream;
  TZuzSwizzler<ooObj> mHighlightPlay;
};
