// CNewButtonsDesignEditView: the "Buttons" aspect of the track designer's
// "Subpicture and Highlight" tab: the buttons of the designer's highlight
// play in a button list (320 x 240 when made) at the left and a button
// editor (770 x 137 when made) 240 pixels wide at the right. The list's
// selection goes to the editor, and so does the designer's button group.
// Without a highlight play both are hidden and "No Highlight Present" is
// drawn. Class 136.
//
// The list and the editor are made by the makeButtonList and
// makeButtonEditor services (IButtonListControl, IButtonEditView); tests
// put in fakes. The view is made only while both are there.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewObjectEditView.h"

class LBroadcaster;
class OButton;
class OHighlightPlay;

// A highlight play's buttons in a list; broadcasts 23342 with its
// broadcaster as parameter when its selection changes. Deleting it
// deletes its window.
class IButtonListControl {
 public:
  virtual ~IButtonListControl();
  virtual QWidget* GetWindow() = 0;
  virtual LBroadcaster* GetBroadcaster() = 0;
  // Shows the play's buttons; null shows none.
  virtual void SetHighlightPlay(OHighlightPlay* play) = 0;
  // The selected object when it is a button; else null.
  virtual OButton* GetSelectedButton() = 0;
};

// The editor of one button. Deleting it deletes its window.
class IButtonEditView {
 public:
  virtual ~IButtonEditView();
  virtual QWidget* GetWindow() = 0;
  virtual void SetButton(OButton* button) = 0;
  virtual void SetButtonGroup(int32_t group) = 0;
};

inline constexpr int32_t kMessageButtonListSelectionChanged = 23342;

class CNewButtonsDesignEditView : public CNewObjectEditView {
 public:
  explicit CNewButtonsDesignEditView(QWidget* parent = nullptr);
  ~CNewButtonsDesignEditView() override;
  // The view as a hidden child of the parent; null while either of the
  // makeButtonList and makeButtonEditor services (SimulationUiServices.h)
  // is empty.
  static CNewButtonsDesignEditView* Create(QWidget* parent);
  static bool HasPartFactories();

  bool ShowsMessage() override { return mPlay.Get() == nullptr; }
  bool AcceptsClass(int32_t classId) override;
  void SetObject(ooObj* object, int32_t classId) override;
  ooObj* GetObject(int32_t classId) override;
  void PullObjects(CNewObjectDesigner* designer) override;
  // With a play the list shows it and both are shown; without one both
  // are hidden, the list emptied and the editor's button cleared.
  void Rebuild() override;
  // 23342 from the list, 50422 (highlight play) and 50424 (button group)
  // from the designer.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // The list and the editor, listened to, and laid out.
  int32_t OnCreate() override;
  void RemoveChildWindows() override;

  IButtonListControl* GetButtonList() const { return mList; }
  IButtonEditView* GetButtonEditor() const { return mEditor; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();

  TZuzSwizzler<ooObj> mPlay;
  IButtonListControl* mList = nullptr;
  IButtonEditView* mEditor = nullptr;
};
