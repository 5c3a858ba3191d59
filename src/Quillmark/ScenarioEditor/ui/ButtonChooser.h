// The button chooser: the small modal dialog in which the author picks the
// menu button that is to get a new button command. A designer shows the
// menu's picture with its buttons at half size; the first click on a
// button closes the dialog with that button's "Button Number". The menu
// designer of the simulation windows serves through CButtonChooserDesigner
// (the makeButtonChooserDesigner service); without it CMenuPictureDesigner,
// which draws the menu's highlight picture with the button areas, stands
// in.
#pragma once

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "Broadcaster.h"
#include "ZuzSwizzler.h"

class OHighlightPlay;
class OMenu;
class ooObj;

// Broadcast by a designer in the choose-button tool when a button is
// clicked; the parameter is the button's "Button Number" itself (cast to
// a pointer), 0 for the first button.
inline constexpr int32_t kMessageButtonChosen = 50425;
// The designer's tool mode for choosing a button.
inline constexpr int32_t kToolModeChooseButton = 512;

// What the chooser asks of a designer.
class CButtonChooserDesigner : public LBroadcaster {
 public:
  ~CButtonChooserDesigner() override;
  // Shows the menu's picture and buttons.
  virtual void ShowObject(OMenu* menu) = 0;
  // The full-size frame the menu is designed in.
  virtual int32_t GetFrameWidth() = 0;
  virtual int32_t GetFrameHeight() = 0;
  // A new view of the shown menu, a child of the parent.
  virtual QWidget* CreateDesignView(QWidget* parent) = 0;
  virtual void SetHalfSize(bool half) = 0;
  virtual void SetToolMode(int32_t mode) = 0;
};

// Each chooser shows the menu in the designer the makeButtonChooserDesigner
// service makes (ScenarioEditorUiServices.h); without one, in a
// CMenuPictureDesigner.

// The stand-in designer: the menu's highlight picture scaled into the view
// with each button's area (group 0, inclusive bounds) framed; in the
// choose-button tool a click inside an area broadcasts kMessageButtonChosen
// with that button's number.
class CMenuPictureDesigner : public CButtonChooserDesigner {
 public:
  CMenuPictureDesigner();
  ~CMenuPictureDesigner() override;
  void ShowObject(OMenu* menu) override;
  // The highlight's screen size; 720 x 480 without one.
  int32_t GetFrameWidth() override;
  int32_t GetFrameHeight() override;
  QWidget* CreateDesignView(QWidget* parent) override;
  void SetHalfSize(bool half) override { mHalfSize = half; }
  void SetToolMode(int32_t mode) override { mToolMode = mode; }
  bool IsHalfSize() const { return mHalfSize; }
  int32_t GetToolMode() const { return mToolMode; }
  OHighlightPlay* GetHighlight();

  // The number of the button whose area holds the frame point; -1 when
  // none does.
  int32_t ButtonAt(int32_t x, int32_t y);
  // A click at the view point (scaled to the frame): the button's message
  // in the choose-button tool.
  void ClickAt(const QPoint& point, const QSize& viewSize);

 private:
  TZuzSwizzler<ooObj> mHighlight;
  bool mHalfSize = false;
  int32_t mToolMode = 0;
};

class CChooseButtonDialog : public QDialog, public LListener {
 public:
  static constexpr int kDialogId = 526;

  // Holds the menu and makes the designer, which shows it; the dialog is
  // sized to the half-size frame with a margin and centred on the parent.
  CChooseButtonDialog(OMenu* menu, QWidget* parent);
  // Deletes the design view and the designer and lets go of the menu.
  ~CChooseButtonDialog() override;

  // Runs the dialog: 1 (OK) once a button was chosen.
  int DoModal() { return exec(); }
  // The chosen button's "Button Number" (0 for the first).
  uint16_t GetChosenButton() const { return mChosen; }
  QWidget* GetDesignView() const { return mView; }
  CButtonChooserDesigner* GetDesigner() const { return mDesigner.get(); }

  // A chosen button is stored and ends the dialog with OK; any other
  // message is not handled.
  bool ListenToMessage(int32_t message, void* parameter) override;

 private:
  TZuzSwizzler<ooObj> mMenu;
  std::unique_ptr<CButtonChooserDesigner> mDesigner;
  QWidget* mView = nullptr;  // owned
  uint16_t mChosen = 0;
};

// Runs the chooser over the menu with the active window as parent: true
// with the chosen button's number, false when cancelled. The function the
// scenario graph's menu and program-chain nodes use to choose a button.
bool ChooseMenuButton(OMenu* menu, int32_t& buttonNumber);
