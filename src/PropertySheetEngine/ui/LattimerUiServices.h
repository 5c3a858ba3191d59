// The property sheet engine's window part's services record: how its views
// run a drag and a context menu, and the pictures of its group rows. The
// program's composition root fills it; each member's comment says who
// fills it there. The drag and the menu have working defaults, which tests
// replace.
#pragma once

#include <cstdint>
#include <functional>

#include "Services.h"

class QMenu;
class QMimeData;
class QPoint;

struct SLattimerUiServices : CServiceRecord {
  SLattimerUiServices();

  // Runs the system drag over the data, which stays the caller's (a
  // working default here: a QDrag allowing copy, move and link).
  TService<std::function<void(QMimeData* data)>> runDrag;
  // Picks an entry of a shown object menu at a screen point; the chosen
  // command id, 0 for none (a working default here: the menu run
  // interactively).
  TService<std::function<uint32_t(QMenu& menu, const QPoint& screenPoint)>> chooseObjectMenu;

  // The bitmap ids drawn in the expand box of an object row and of a
  // reference row, among the program's bitmaps (the program's composition
  // root).
  TService<uint32_t> objectRowImage{this, "objectRowImage"};
  TService<uint32_t> referenceRowImage{this, "referenceRowImage"};
};

// The process's record.
SLattimerUiServices& LattimerUiServices();
