// The television-system record (see LayoutVideoAttr.h) and the aspect
// ratio names of the attribute messages.
#include "LayoutVideoAttr.h"

const char* AspectRatioName(int code) {
  switch (code) {
    case 0:
      return "4:3";
    case 1:
      return "16:9";
    case 2:
      return "4:3(Pan Scan)";
    default:
      return "Unknown Aspect Ratio";
  }
}
