// CNewSubPicDcsEditView: the "Advanced Effects" page of a sub-picture: the
// time line (CNewSubPicDcsView) with the five check-box tool buttons
// "Select", "Fade", "Scroll", "Wipe" and "Stop" (ids 110 to 114, modes 0,
// 2, 3, 4 and 1) beside it, mirrored from the row's mode. It edits a
// sub-picture (class 100) and shows the row's selected command as its
// display-control object (class 101). Without a sub-picture only the
// title "No Sub-picture Present" shows.
//
// The page keeps the slots an edit page is hosted through (the object of
// a class, whether it is empty, the designer, a rebuild), so the edit
// pages' framework can take it in as it is.
#pragma once

#include <QWidget>

#include "Broadcaster.h"
#include "ZuzSwizzler.h"

#include <array>
#include <cstdint>

class CNewObjectDesigner;
class CNewSubPicDcsView;
class OSubPic;
class OSubPicDcs;
class QLabel;
class QToolButton;
class ooObj;

inline constexpr int32_t kDcsPageSubPictureClassId = 100;
inline constexpr int32_t kDcsPageCommandClassId = 101;

class CNewSubPicDcsEditView : public QWidget, public LListener {
 public:
  explicit CNewSubPicDcsEditView(QWidget* parent = nullptr);
  ~CNewSubPicDcsEditView() override;

  // True while no sub-picture is set.
  bool IsEmpty() const;
  bool AcceptsClass(int32_t classId) const;
  // Class 100: the sub-picture, handed to the panel, its selected command
  // then shown as the class-101 object; class 101: the shown command.
  void SetEditObject(ooObj* object, int32_t classId);
  ooObj* GetEditObject(int32_t classId) const;
  void SetDesigner(CNewObjectDesigner* designer);
  // The panel and the buttons show only with a sub-picture.
  void RefreshView();
  // The ids a hosting page maps (100; an id less 100).
  static int32_t GetEditClassId() { return kDcsPageSubPictureClassId; }
  static int32_t MapId(int32_t id) { return id - 100; }

  // Each button checked when the row's mode is its own.
  void UpdateToolButtons();
  // A button's command (110 to 114) sets the row's mode.
  void OnCommand(int32_t id);

  CNewSubPicDcsView* GetPanel() const { return mPanel; }
  QToolButton* GetButton(int32_t id) const;
  QLabel* GetTitle() const { return mTitle; }

  bool ListenToMessage(int32_t message, void* parameter) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();

  CNewSubPicDcsView* mPanel = nullptr;
  QLabel* mTitle = nullptr;
  std::array<QToolButton*, 5> mButtons{};
  TZuzSwizzler<OSubPic> mSubPicture;
  TZuzSwizzler<ooObj> mCommand;
};
