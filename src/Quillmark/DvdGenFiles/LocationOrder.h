// The location order file ("DVD_LOCODR"): the order in which the disc
// layout places the volume structures and the DVD-Video files, with the
// number of placed items and whether the video manager has menus.
#pragma once

#include <string>
#include <vector>

class C_VmgInfo;

// What the file lists of one title set.
struct SLocationOrderVts {
  int number = 1;
  bool hasMenuVobs = false;
  // The number of title VOB files written (VTS_nn_1.VOB ... VTS_nn_k.VOB).
  int titleFiles = 0;
};

// Writes the file at path (created fresh): 0, or -1 with an error when it
// cannot be created or written, or a title set number is outside 1 to 99
// (then nothing is written). An empty path writes nothing and gives 0.
int WriteLocationOrder(const std::string& path, const C_VmgInfo& vmg,
                       const std::vector<SLocationOrderVts>& sets);
