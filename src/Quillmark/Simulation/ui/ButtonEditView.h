// CButtonEditView: the right-hand half of a highlight's buttons page: one
// button's auto-action flag, colour index ("1", "2", "3" for the colour
// sets 0 to 2) and the four edges of its highlight area in the shown
// button group, the fields in a cross (Top above, Left and Right at the
// sides, Bottom below). Every change goes straight into the button; the
// view follows the button's notifications. A field applies its edge when
// it is confirmed (Return or the focus leaving it); edges typed and not
// confirmed are written before the button or the group changes.
//
// Threads: the user-interface thread.
#pragma once

#include <QWidget>

#include <cstdint>

#include "Broadcaster.h"
#include "ButtonEditRules.h"
#include "NewButtonsDesignEditView.h"
#include "ZuzSwizzler.h"

class CEntryField;
class QCheckBox;
class QComboBox;
class QLabel;
class ooObj;

class CButtonEditView : public QWidget, public LResponder, public IButtonEditView {
 public:
  explicit CButtonEditView(QWidget* parent = nullptr);
  ~CButtonEditView() override;

  // A new view as a child of the parent, 770 x 137.
  static CButtonEditView* Create(QWidget* parent);

  // -- IButtonEditView -----------------------------------------------------
  QWidget* GetWindow() override { return this; }
  // Pending edits go to the button shown before; then the new one (may be
  // null) is shown and listened to.
  void SetButton(OButton* button) override;
  // Pending edits go to the group shown before; groups outside 0 to 2 are
  // ignored.
  void SetButtonGroup(int32_t group) override;

  OButton* GetButton() const;
  int32_t GetButtonGroup() const { return mGroup; }
  void RefreshAll();
  // Writes every edge typed and not confirmed.
  void CommitPendingEdits();

  // 12040 from a field applies its edge.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // The button's areas refresh the fields.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // The controls (for tests and the page).
  QCheckBox* GetAutoActionBox() const { return mAutoAction; }
  QComboBox* GetColorIndexBox() const { return mColorIndex; }
  CEntryField* GetField(EButtonEdge edge) const { return mFields[int(edge)]; }

 private:
  void ApplyField(EButtonEdge edge);
  void RefreshAutoAction();
  void RefreshEdges();
  void RefreshColorIndex();
  void OnAutoActionClicked();
  void OnColorIndexChosen(int index);
  void Listen(bool on);

  TZuzSwizzler<ooObj> mButton;
  int32_t mGroup = 0;
  // While the view writes an area itself it refreshes only what it wrote.
  bool mWriting = false;
  QCheckBox* mAutoAction = nullptr;
  QLabel* mColorLabel = nullptr;
  QComboBox* mColorIndex = nullptr;
  QLabel* mLabels[4] = {};
  CEntryField* mFields[4] = {};
};
