// CControlTable: the state of a dialog's controls by control id (text,
// enable, visibility, check, list items and selection). The dialog rules
// write it; the windows only show it, so the rules run without a display.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "MString.h"

struct SControlState {
  MString text;
  bool enabled = true;
  bool visible = true;
  int32_t check = 0;
  int32_t selection = -1;
  std::vector<MString> items;
};

class CControlTable {
 public:
  SControlState& operator[](int32_t id) { return mControls[id]; }
  const SControlState& At(int32_t id) const;
  void Enable(int32_t id, bool on) { mControls[id].enabled = on; }
  void Show(int32_t id, bool on) { mControls[id].visible = on; }
  void SetText(int32_t id, const MString& text) { mControls[id].text = text; }
  void SetCheck(int32_t id, int32_t check) { mControls[id].check = check; }
  const std::map<int32_t, SControlState>& All() const { return mControls; }

 private:
  std::map<int32_t, SControlState> mControls;
};
