// CDvdGenFiles: the navigation file generator's driver. It writes the
// files of the disc's video manager and title sets under the DVD root
// (the folder holding VIDEO_TS) and records them in the run's
// file-system list.
#pragma once

#include <string>

#include "DvdGenFilesCommon.h"

class C_VmgInfo;
class C_VtsInfo;

class CDvdGenFiles : public CDvdGenFilesCommon {
 public:
  // VTS_nn_0.IFO, the title set's VOB files and VTS_nn_0.BUP, each with
  // its list entry: twice the IFO write's result plus the VOB sectors, or
  // a negative status.
  int WriteVTS(C_VtsInfo* vts, int n);
  // VIDEO_TS.IFO, VIDEO_TS.BUP and the menu VOBs VIDEO_TS.VOB, each with
  // its list entry (the backup's with "@+16"): twice the IFO write's
  // result plus the menu sectors, or a negative status (-1 without a
  // video manager).
  int WriteVMG(C_VmgInfo* vmg);

  std::string dvdRoot;
};
