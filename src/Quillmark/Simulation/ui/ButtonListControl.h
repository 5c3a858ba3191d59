// CButtonListControl: the left-hand half of a highlight's buttons page: the
// highlight's buttons in a report list (one column "Buttons"), named
// "Button <number + 1>" and kept in button-number order. A change of its
// selection is broadcast with 23342.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

#include "NewButtonsDesignEditView.h"
#include "ObjectControls.h"

class CButtonListControl : public CObjectListControl, public IButtonListControl {
 public:
  // Titled "Buttons".
  explicit CButtonListControl(QWidget* parent = nullptr);
  ~CButtonListControl() override;

  // A new list as a child of the parent at 0, 0, 320 x 240 in report view.
  static CButtonListControl* Create(QWidget* parent);

  // Forgets the bitmap links and shows the highlight's buttons (none for
  // null).
  void SetHighlight(OHighlightPlay* highlight);

  // -- IButtonListControl --------------------------------------------------
  QWidget* GetWindow() override { return this; }
  // The broadcaster of 23342; its parameter is this broadcaster.
  LBroadcaster* GetBroadcaster() override { return this; }
  void SetHighlightPlay(OHighlightPlay* play) override { SetHighlight(play); }
  // The first selected object when it is a button; else null.
  OButton* GetSelectedButton() override;

  // -- the object view -----------------------------------------------------
  void CreateColumns(CPropertyObject* root) override;
  int32_t GetObjectImage(CPropertyObject* object) override;
  // A highlight's Buttons list; else the base's answer.
  CPropertyObject* GetDataList(CPropertyObject* object) override;
  using CObjectListControl::GetDataList;
  MString GetObjectName(CPropertyObject* object) override;
  MString GetObjectText(CPropertyObject* object, uint32_t id) override;
  void ChangeSelection() override;
  // The rows in button-number order, equal numbers as they were.
  void SortItemSelf(CPropertyObject* object) override;

 protected:
  // The focus gets only the default handling.
  bool eventFilter(QObject* watched, QEvent* event) override;
};
