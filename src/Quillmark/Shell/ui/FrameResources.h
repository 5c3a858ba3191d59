// The main frame's menus and tool bars as data: the tool-bar resources
// 438, 441, 443 and 475 (button ids in order, 0 a separator, 16 x 15 pixel
// buttons) and the menu resources 128, 441, 443, 475 and 476 (pop-ups of
// items, id 0 a separator), with the names of the commands the buttons'
// tips show and the pictures of the buttons, drawn when asked. The editor
// pages choose their tool bar and menu from the page table.
#pragma once

#include <QPixmap>
#include <QSize>

#include <cstdint>
#include <vector>

#include "MString.h"

inline constexpr uint32_t kToolBarTools = 438;
inline constexpr uint32_t kToolBarDataEditor = 475;
inline constexpr uint32_t kToolBarTrackEditor = 441;
inline constexpr uint32_t kToolBarScenarioEditor = 443;
inline constexpr uint32_t kMenuMain = 128;
inline constexpr uint32_t kMenuDataEditor = 475;
inline constexpr uint32_t kMenuTrackEditor = 441;
inline constexpr uint32_t kMenuScenarioEditor = 443;
inline constexpr uint32_t kMenuLayoutEditor = 476;
// The size of a tool-bar button's picture.
inline constexpr QSize kToolBarButtonSize(16, 15);

// The button ids of a tool-bar resource; empty for an unknown one.
const std::vector<uint32_t>& GetToolBarResource(uint32_t resource);

struct SMenuItem {
  uint32_t id;  // 0: a separator
  const char16_t* text;
};
struct SMenuPopup {
  const char16_t* title;
  std::vector<SMenuItem> items;
};
// The pop-ups of a menu resource, in order; empty for an unknown one.
const std::vector<SMenuPopup>& GetMenuResource(uint32_t resource);
// The menu resources the frame holds, the first shown at first.
const std::vector<uint32_t>& GetFrameMenus();

// The editor page's tool-bar and menu resources (index 0 to 4).
struct SPageBars {
  uint32_t toolBar;
  uint32_t menu;
};
SPageBars GetPageBars(int32_t page);

// The name a tool-bar button's tip shows; empty for an unknown id.
MString GetToolBarButtonName(uint32_t id);
// The button's picture, 16 x 15 pixels, transparent where nothing is drawn.
QPixmap DrawToolBarButton(uint32_t id);
