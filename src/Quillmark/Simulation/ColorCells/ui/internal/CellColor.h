// The Qt colour of a colour word (red in the low byte, then green, then
// blue), as the colour cells draw it.
#pragma once

#include <QColor>

#include <cstdint>

#include "ViewColors.h"

inline QColor CellColor(uint32_t word) {
  return QColor(int(UViewColors::Red(word)), int(UViewColors::Green(word)), int(UViewColors::Blue(word)));
}
