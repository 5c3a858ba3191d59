// The sort and dual-layer editors' display and move rules.
#include "SortEditorRules.h"

#include <charconv>
#include <string>

namespace {

// The value with the decimals and the unit, as "%1.<decimals>f" prints it
// in the C locale.
MString Fixed(double value, int decimals, const char* unit) {
  char digits[64];
  // to_chars ignores the locale, so the decimal point stays a point. It writes no terminating
  // null, which is why the text is built up to made.ptr.
  const auto made = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  return MString::FromUtf8(std::string(digits, made.ptr) + unit);
}

}  // namespace

MString FormatLayerSize(double kilobytes) {
  const double megabytes = kilobytes * 0.001;
  // The unit is chosen before rounding: 1500000 gives "1.50 GB", but 999960 is 999.96 MB and shows
  // as "1000.0 MB".
  return megabytes >= 1000 ? Fixed(megabytes * 0.001, 2, " GB") : Fixed(megabytes, 1, " MB");
}

MString SizedLabel(const MString& name, double kilobytes) {
  return name + MString(u" (") + Fixed(kilobytes * 0.001, 1, " MB)");
}

int32_t LayerBarPosition(double kilobytes) { return int32_t(kilobytes * 0.001); }

namespace {
// Compares the untruncated value, so 4096500 (4096.5) is over although its bar position is 4096.
bool OverBar(double kilobytes) { return kilobytes * 0.001 > kLayerBarMaximum; }
}  // namespace

SLayerDisplay ScenarioLayerDisplay(double layer0, double layer1, bool sceneChosen, bool opposite) {
  SLayerDisplay shown{layer0, layer1, OverBar(layer0), OverBar(layer1)};
  if (sceneChosen && opposite && layer1 > layer0) shown.layer1Over = true;
  return shown;
}

SLayerDisplay LayoutLayerDisplay(double video0, double video1, double pcTotal, double pc0, double pc1,
                                 bool opposite) {
  SLayerDisplay shown;
  // With video on layer 1 the split pc0 and pc1 is ignored: video 3000000 and 1000000 with 500000
  // of PC files shows 3000000 and 1500000. Otherwise pcTotal is ignored.
  if (video1 != 0) {
    shown.layer0 = video0;
    shown.layer1 = video1 + pcTotal;
  } else {
    shown.layer0 = video0 + pc0;
    shown.layer1 = pc1;
  }
  shown.layer0Over = OverBar(shown.layer0);
  shown.layer1Over = OverBar(shown.layer1) || (shown.layer1 > 0 && opposite && shown.layer1 > shown.layer0);
  return shown;
}

double RemainingCapacity(bool sceneChosen, double total) {
  // Negative once the total exceeds the capacity.
  return (sceneChosen ? kSortDualLayerCapacity : kSortSingleLayerCapacity) - total;
}

int32_t TrackMoveIndex(int32_t draggedIndex, int32_t targetIndex, bool lowerHalf) {
  int32_t index = targetIndex + (lowerHalf ? 1 : 0);
  // Dragging track 1 to the lower half of track 3 gives 4, then 3, because removing track 1 shifts
  // the later ones down. Dragging track 3 to the upper half of track 1 stays 1.
  if (draggedIndex < index) --index;  // the dragged track leaves its place first
  return index;
}

// The halving rounds down: for rows 10 to 21, 11 / 2 is 5, so the lower half starts at 15.
bool IsLowerHalf(int32_t top, int32_t bottom, int32_t cursorY) { return cursorY - top >= (bottom - top) / 2; }

int32_t InsertionLineY(int32_t top, int32_t bottom, int32_t cursorY) {
  return IsLowerHalf(top, bottom, cursorY) ? bottom - 1 : top - 1;
}
