// The property window's explorer: the object combo over the rows of the
// shown object (a property list view in a scroller), an up button and a
// pin button. A new object waits as the pending object until the next idle
// moment, when one update process shows it, so a burst of selections
// rebuilds the rows once, for the last one; while pinned the rows stay.
#pragma once

#include <cstdint>

#include "CommandIds.h"
#include "Broadcaster.h"
#include "DragWindow.h"
#include "IdleProcess.h"
#include "PropertyObject.h"

class CDrawButton;
class CPropertyListView;
class CPropertyObjectCombo;
class QScrollArea;

class CPropertyExplorerView : public CPlainWindow, public LListener {
 public:
  // The bitmaps of the up button (kCmdExplorerUp) and the pin button
  // (kCmdExplorerPin, a check box).
  static uint32_t sUpImage;
  static uint32_t sPinImage;
  // Posted to itself: show the pending object now.
  static constexpr int32_t kUpdateMessage = 0x521;

  explicit CPropertyExplorerView(QWidget* parent = nullptr);
  ~CPropertyExplorerView() override;

  // The combo (drop-down list at 4, 4, 200 wide), the up and pin buttons,
  // the scroller (vertical step 10) holding the list view; the combo
  // drives the view.
  void CreateControls();
  // The combo W - 56 wide; the buttons 24 x 23 at W - 52 and W - 28; the
  // scroller from 0, 29 down to the bottom.
  void SizeControls();
  // "No object selected", centred in black on the button face.
  void OnDraw(QPainter* dc) override;

  // Ignored while pinned: the object waits for the next idle moment, when
  // one update process shows it.
  void SetObject(CPropertyObject* object);
  bool IsPinned() const { return mPinned; }
  void SetPinned(bool pinned);
  // The controls shown for an object, hidden without; the combo's root
  // cleared, then set to the pending object.
  void UpdateView();
  // UpdateView, the waiting update forgotten.
  void UpdateNow();

  // The up button: the combo's object one step up; enabled while the
  // combo shows another object than its root.
  void OnUp();
  void EnableUp();
  // 92342 of the view (a row opened): a sub-object row shows that object
  // whole, a value row its object at that property.
  bool ListenToMessage(int32_t message, void* parameter) override;

  CPropertyObject* GetPendingObject() const { return mPending; }
  CPropertyObjectCombo* GetCombo() const { return mCombo; }
  CPropertyListView* GetListView() const { return mListView; }
  CDrawButton* GetUpButton() const { return mUp; }
  CDrawButton* GetPinButton() const { return mPin; }
  QScrollArea* GetScroller() const { return mScroller; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class CUpdatePropertyViewProcess;

  CPropertyObjectCombo* mCombo = nullptr;
  CDrawButton* mUp = nullptr;
  CDrawButton* mPin = nullptr;
  QScrollArea* mScroller = nullptr;
  CPropertyListView* mListView = nullptr;
  CPropertyObjectHolder mPending;
  bool mPinned = false;
  bool mUpdateWaiting = false;
};

// Shows the explorer's pending object at the next idle moment, unless the
// explorer went away first (it broadcasts 202 as it goes).
class CUpdatePropertyViewProcess : public CIdleProcess, public LListener {
 public:
  explicit CUpdatePropertyViewProcess(CPropertyExplorerView* view);
  ~CUpdatePropertyViewProcess() override;
  void ExecuteSelf() override;
  bool ListenToMessage(int32_t message, void* parameter) override;

 private:
  CPropertyExplorerView* mView;
};
