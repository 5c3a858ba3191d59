// The context menu of the object views as a model: items with a text and a
// command id, and separators. The views build it; the window layer shows it
// and sends the chosen command id to the top-level frame.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

// A point in screen coordinates, where the menu is shown.
struct SMenuPoint {
  int32_t x = 0;
  int32_t y = 0;
};

class CObjectMenu {
 public:
  struct Item {
    MString text;     // empty for a separator
    uint32_t id = 0;  // 0 for a separator
    bool separator = false;
    // An entry of the view itself (Cut, Copy, Paste, Clear, the sorts),
    // run as the frame's command of its id; the object's own commands
    // follow.
    bool viewItem = false;
  };

  void AppendItem(const MString& text, uint32_t id) { mItems.push_back({text, id, false}); }
  void AppendSeparator() { mItems.push_back({MString(), 0, true}); }
  // Marks every entry so far as the view's own.
  void MarkViewItems() {
    for (Item& item : mItems) item.viewItem = true;
  }
  const std::vector<Item>& GetItems() const { return mItems; }
  int32_t GetItemCount() const { return static_cast<int32_t>(mItems.size()); }

 private:
  std::vector<Item> mItems;
};
