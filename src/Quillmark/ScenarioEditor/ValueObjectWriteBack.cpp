// The value-object rows' write-back (see ValueObjectWriteBack.h).
#include "ValueObjectWriteBack.h"

#include "OConversion.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"

namespace {
// Sets an editor's values on a value object one setter at a time and tells whether any of them
// changed it; a null object answers false. Each later setter call stands left of the `||`, so it
// runs even when an earlier one has reported a change. Short passes on only the low 16 bits of a
// size, position or line: 70000 becomes 4464.
int16_t Short(int32_t value) { return static_cast<int16_t>(value); }
}  // namespace

bool WriteConversionValues(OConversion* conversion, int32_t red, int32_t green, int32_t blue) {
  if (!conversion) return false;
  bool changed = conversion->SetRed(red);
  changed = conversion->SetGreen(green) || changed;
  changed = conversion->SetBlue(blue) || changed;
  return changed;
}

bool WriteSizeValues(OSize* size, int32_t width, int32_t height) {
  if (!size) return false;
  bool changed = size->SetX(Short(width), true);
  changed = size->SetY(Short(height), true) || changed;
  return changed;
}

bool WriteRectValues(ORect* rect, int32_t left, int32_t top) {
  if (!rect) return false;
  bool changed = rect->SetY(Short(top), true);
  changed = rect->SetX(Short(left), true) || changed;
  return changed;
}

bool WritePixelAreaValues(OPixelArea* area, int32_t top, int32_t bottom) {
  if (!area) return false;
  bool changed = area->SetTop(Short(top), true);
  changed = area->SetBottom(Short(bottom), true) || changed;
  return changed;
}

bool WriteLevelValues(OSubPictureLevels* levels, const int32_t (&values)[4]) {
  if (!levels) return false;
  bool changed = false;
  // If only level 1 differs, `changed` runs false, true, true, true, and levels 2 and 3 are still
  // set.
  for (int32_t i = 0; i < 4; ++i) changed = levels->SetLevel(i, values[i]) || changed;
  return changed;
}
