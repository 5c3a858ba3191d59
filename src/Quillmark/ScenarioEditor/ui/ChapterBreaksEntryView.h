// The 'chap' row's in-place editor: the chapter breaks of a video asset as
// a list of their times, with an add button (a time code typed by the
// user) and a remove button (the selected breaks, after a question). The
// list control hands drops and removals to the video that owns the list
// and passes its answer on.
#pragma once

#include <cstdint>

#include "ApplicationEntryViews.h"
#include "ObjectControls.h"
#include "Broadcaster.h"

class OVideo;

class CChapterBreaksListControl : public CObjectListControl, public virtual LResponder {
 public:
  using CObjectListControl::CObjectListControl;
  // A new list as a child of the parent at 0, 0, 320 x 240 in the report
  // view.
  static CChapterBreaksListControl* New(QWidget* parent);

  // One column, "Time", 120 wide.
  void CreateColumns(CPropertyObject* root) override;
  // A break's time as time-code text for the time property; "Error"
  // otherwise.
  MString GetObjectText(CPropertyObject* object, uint32_t id) override;
  // Each line is named by its time.
  MString GetObjectName(CPropertyObject* object) override;
  int32_t GetSubItemIndex(uint32_t id) override;
  // The owning video adds or removes the break; the answer is the video's.
  bool AddChildToParent(CPropertyObject* parent, CPropertyObject* child) override;
  bool RemoveChildFromParent(CPropertyObject* parent, CPropertyObject* child) override;
};

class CChapterBreaksPropertyEntryView : public CInteractiveListPropertyEntryView {
 public:
  using CInteractiveListPropertyEntryView::CInteractiveListPropertyEntryView;
  static CPropertyEntryView* New(QWidget* parent);

  // Prompts "Add Chapter Break" for a time code read at the video's frame
  // type and adds a break there.
  void AddItem() override;
  // After a Yes, removes the selected breaks from the last to the first.
  void RemoveItems() override;

 protected:
  CObjectListControl* NewListControl() override;

 private:
  // The video of the shown entry's object (itself or its nearest video
  // ancestor), or null.
  OVideo* Video() const;
};
