// The simulation window's resources as data: the button sets of its tool
// bars (492 "Mode", 501 "Player Settings", 452 "Clock", 524 "Alignment",
// and the "Design Tools" bar's 505, 497 and 507; 0 a separator; 16 x 15
// pixel buttons, each command's picture drawn when loaded), its menu 461, its icon 454, the
// status bar's indicators and the accelerator table 461.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <vector>

class CQuillmarkToolBar;

// The picture of a bar's command button, 16 x 15; null for a command
// whose button is a control or a text.
QPixmap DrawSimButton(uint32_t id);
// The button ids of a tool-bar resource; empty for an unknown one.
const std::vector<uint32_t>& GetSimToolBarResource(uint32_t resource);
// The bar's buttons from the resource, each with its picture; false for
// an unknown resource or buttons the bar refused.
bool LoadSimToolBar(CQuillmarkToolBar* bar, uint32_t resource);

struct SSimMenuItem {
  uint32_t id;  // 0: a separator
  // The item's own text (the Edit items' with their keys after a tab);
  // null: the command table's menu text.
  const char16_t* text;
};
struct SSimMenuPopup {
  const char16_t* title;
  std::vector<SSimMenuItem> items;
};
// Menu 461: the pop-ups in order.
const std::vector<SSimMenuPopup>& GetSimWindowMenu();

// Icon 454.
QIcon GetSimWindowIcon();
// The status bar's indicators kCmdAnglePane, kCmdAudioPane, kCmdSubPicPane and kCmdVolumePane.
const std::vector<uint32_t>& GetSimStatusIndicators();

struct SSimAccelerator {
  int key;  // a Qt::Key
  uint32_t command;
};
// Accelerator table 461: Down, Left, Enter, Right and Up.
const std::vector<SSimAccelerator>& GetSimAccelerators();
