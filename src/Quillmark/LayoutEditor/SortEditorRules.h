// The rules of the sort editor and the two dual-layer editors that need no
// window: how a size is shown, what the two layer bars show and when they
// turn red, the capacity left, and where a dragged track lands in its
// domain's track list. Sizes are kilobytes.
#pragma once

#include <cstdint>

#include "MString.h"

// Capacities the editors show the remaining room against.
inline constexpr double kSortSingleLayerCapacity = 4699136;
inline constexpr double kSortDualLayerCapacity = 8538112;
// The layer bars run from 0 to this many (size × 0.001).
inline constexpr int32_t kLayerBarMaximum = 4096;

// "%1.2f GB" of size × 0.000001 from 1000 MB up, else "%1.1f MB" of size × 0.001.
MString FormatLayerSize(double kilobytes);
// A tree label: the name and " (%1.1f MB)".
MString SizedLabel(const MString& name, double kilobytes);
// The bar's position: size × 0.001, truncated.
int32_t LayerBarPosition(double kilobytes);

// What the two size statics and bars show.
struct SLayerDisplay {
  double layer0 = 0;
  double layer1 = 0;
  bool layer0Over = false;  // drawn red
  bool layer1Over = false;
};

// The scenario side: the estimate at the chosen scene. Layer 1 is also
// over when a scene is chosen, the path is opposite and layer 1 is the
// larger.
SLayerDisplay ScenarioLayerDisplay(double layer0, double layer1, bool sceneChosen, bool opposite);
// The layout side: the DVD-Video part (zero for DVD-ROM) and the PC files.
// With video on layer 1 every PC file follows it there; otherwise the PC
// files split at their own break. Layer 1 is also over when it holds
// anything, the path is opposite and it is the larger.
SLayerDisplay LayoutLayerDisplay(double video0, double video1, double pcTotal, double pc0, double pc1,
                                 bool opposite);

// The room left on the disc: dual capacity with a scene chosen, else single.
double RemainingCapacity(bool sceneChosen, double total);

// The index to move a dragged track to, in a list that takes the track out
// before it puts it back (ooList::MoveTo): before the target, or after it
// when the cursor is on the target's lower half.
int32_t TrackMoveIndex(int32_t draggedIndex, int32_t targetIndex, bool lowerHalf);
// The insertion line's height for a cursor over an item's rows [top,
// bottom): the top edge − 1 on the upper half, else the bottom edge − 1.
int32_t InsertionLineY(int32_t top, int32_t bottom, int32_t cursorY);
// Whether the cursor is on the lower half of the item's rows.
bool IsLowerHalf(int32_t top, int32_t bottom, int32_t cursorY);
