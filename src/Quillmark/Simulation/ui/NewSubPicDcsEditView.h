// CNewSubPicDcsEditView: the "Advanced Effects" aspect of the sub-picture
// pages: the display-control time line (DcsRowUi's CNewSubPicDcsView) with
// the five check-box tool buttons "Select", "Fade", "Scroll", "Wipe" and
// "Stop" (ids 110 to 114, modes 0, 2, 3, 4 and 1) beside it, mirrored
// from the row's mode, over the plain view's property list of the row's
// selected command (class 101, show level 1). It edits a sub-picture
// (class 100); without one it shows "No Sub-picture Present" alone.
//
// Threads: the user-interface thread.
#pragma once

#include "NewObjectEditView.h"

#include <array>
#include <cstdint>

class CNewSubPicDcsView;
class OSubPic;
class QToolButton;

inline constexpr int32_t kDcsPageSubPictureClassId = 100;
inline constexpr int32_t kDcsPageCommandClassId = 101;

class CNewSubPicDcsEditView : public CNewPlainObjectEditView {
 public:
  explicit CNewSubPicDcsEditView(QWidget* parent = nullptr);
  ~CNewSubPicDcsEditView() override;

  // Made hidden at the factory's rectangle, as the sub-picture pages make
  // their aspects.
  static CNewSubPicDcsEditView* Create(QWidget* parent) { return MakeHidden<CNewSubPicDcsEditView>(parent); }

  // True while no sub-picture is set.
  bool ShowsMessage() override;
  // Class 100; the rest as the base (the command, 101).
  bool AcceptsClass(int32_t classId) override;
  // Class 100: kept, the view rebuilt, handed to the panel, and the row's
  // selected command shown as the class-101 object; the rest to the base.
  void SetObject(ooObj* object, int32_t classId) override;
  ooObj* GetObject(int32_t classId) override;
  // The base's, then the row's (which resets the tool mode).
  void SetDesigner(CNewObjectDesigner* designer) override;
  // The base's, then the panel and the buttons shown only with a
  // sub-picture.
  void Rebuild() override;
  void GetTitle(MString& text) override;
  // The ids a hosting page maps (100; an id less 100).
  static int32_t GetEditClassId() { return kDcsPageSubPictureClassId; }
  static int32_t MapId(int32_t id) { return id - 100; }

  // The panel (hidden, 770 x 117, heard), the buttons, the list's show
  // level 1, the buttons' checks.
  int32_t OnCreate() override;
  void RemoveChildWindows() override;
  // The property list below the panel.
  int32_t LayoutTop(int32_t y) override;
  int32_t LayoutHeight(int32_t h) override;

  // Each button checked when the row's mode is its own.
  void UpdateToolButtons();
  // A button's command (110 to 114) sets the row's mode.
  void OnCommand(int32_t id);

  CNewSubPicDcsView* GetPanel() const { return mPanel; }
  QToolButton* GetButton(int32_t id) const;

  // 35223 checks the buttons, 35224 shows the row's selection, 50404 to
  // the base.
  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceTools();
  void ShowSelectedCommand();

  CNewSubPicDcsView* mPanel = nullptr;
  std::array<QToolButton*, 5> mButtons{};
  TZuzSwizzler<OSubPic> mSubPicture;
};
