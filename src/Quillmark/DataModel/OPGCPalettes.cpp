// The colour palette of a program chain: given to the scenes of every
// track its cells play (each track once), or, for a block, to each of its
// program chains.
#include "OCell.h"
#include "OPGC.h"
#include "OTrack.h"
#include "dmListReads.h"

#include "ooList.h"

#include <algorithm>
#include <vector>

bool OPGC::SetColorPalette(OColorPalette* palette) {
  std::vector<OTrack*> given;
  for (int32_t n = 1, count = GetCellCount(); n <= count; ++n) {
    OCellAbstract* cell = GetCellByNumber(n);
    auto* track = cell ? dynamic_cast<OTrack*>(cell->GetTrack()) : nullptr;
    if (!track || std::find(given.begin(), given.end(), track) != given.end()) continue;
    given.push_back(track);
    track->SetColorPaletteOfScenes(palette);
  }
  return true;
}

bool OPGCBlock::SetColorPalette(OColorPalette* palette) {
  ooOrderedList* chains = GetPGCList();
  for (int32_t i = 0, count = dmCount(chains); i < count; ++i)
    if (auto* chain = dmAt<OPGC>(chains, i)) chain->SetColorPalette(palette);
  return true;
}
