// CLayoutVideoAttr: a domain's television-system record (0 NTSC, 1 PAL),
// which the attribute uploads store and the program chain uploads receive.
#pragma once

#include <cstdint>

#include "DvdGenFilesCommon.h"

// The name the messages give an aspect-ratio code (0 4:3, 1 16:9, 2 4:3
// pan-scan).
const char* AspectRatioName(int code);

class CLayoutVideoAttr : public CDvdGenFilesCommon {
 public:
  int32_t tvSystem = 0;
  int32_t value = 0;
};
