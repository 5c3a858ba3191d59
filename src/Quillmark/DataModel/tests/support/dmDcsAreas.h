// The three areas of a display-control command read as one value (the
// display area, the pixel lines and the image area), so that tests can
// compare a command's placement at once and print it when it differs.
#pragma once

#include "ODcsStream.h"
#include "OSubPicDcs.h"

#include <cstdint>
#include <string>

struct dmDcsAreas {
  int16_t displayLeft, displayTop, displayWidth, displayHeight;
  int16_t firstLine, lastLine;
  int16_t imageLeft, imageTop, imageWidth, imageHeight;
  bool operator==(const dmDcsAreas&) const = default;
};

// The command's areas (each made when missing).
inline dmDcsAreas dmDcsAreasOf(OSubPicDcs& command) {
  ODisplayArea* d = command.GetDisplayArea();
  OPixelArea* p = command.GetPixelArea();
  OImageArea* i = command.GetImageArea();
  return {d->GetLeft(),   d->GetTop(),  d->GetWidth(), d->GetHeight(), p->GetTop(),
          p->GetBottom(), i->GetLeft(), i->GetTop(),   i->GetWidth(),  i->GetHeight()};
}

inline std::string dmDescribeDcsAreas(const dmDcsAreas& a) {
  return "display " + std::to_string(a.displayLeft) + "," + std::to_string(a.displayTop) + " " +
         std::to_string(a.displayWidth) + "x" + std::to_string(a.displayHeight) + " lines " +
         std::to_string(a.firstLine) + "-" + std::to_string(a.lastLine) + " image " +
         std::to_string(a.imageLeft) + "," + std::to_string(a.imageTop) + " " + std::to_string(a.imageWidth) +
         "x" + std::to_string(a.imageHeight);
}
