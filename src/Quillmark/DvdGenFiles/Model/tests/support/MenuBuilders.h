// Menus with buttons for test projects: a highlight of buttons on a
// track's highlight stream, and the menu of a program chain's first cell
// that plays a scene under that highlight and holds the buttons' commands.
// Every object made is handed to `keep`, which holds it for the test.
#pragma once

#include "PgcBuilders.h"
#include "dmTrackBuilders.h"

#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OScene.h"
#include "OTrack.h"

#include "NVCommandList.h"
#include "Timecode.h"

#include <cstdint>
#include <functional>
#include <string>

namespace menubuild {

using Keeper = std::function<void(ooObj*)>;

// A highlight from `start` for `length` of the buttons (made unlinked,
// at most 36) in `total` button groups (1 to 3), on the track's highlight
// stream. The groups are set after the buttons, as an import sets them
// from the button modes, so a group may hold fewer buttons than the play
// has. Null when the play refuses a button or the groups.
inline OHighlightPlay* Highlight(OTrack* track, const CTimecode& start, const CTimecode& length,
                                 int32_t buttons, uint16_t total, const Keeper& keep) {
  auto* play =
      dynamic_cast<OHighlightPlay*>(dmAddPlay(dmReachHighlightStream(track), kOHighlightPlayClassId, start));
  if (!play) return nullptr;
  keep(play);
  dmPokeMember(play, kOPlayDurationId, length);
  for (int32_t n = 0; n < buttons; ++n) {
    OButton* button = play->CreateButton(nullptr);
    if (!button) return nullptr;
    keep(button);
  }
  play->SetTotal(total, false);
  return play->GetTotal() == total ? play : nullptr;
}

// Cell 1 of the chain plays the scene; the menu of the cell's Menu List
// that uses the highlight (the one the cell made, else a new one named
// `name`) holds the commands, command k for button k + 1.
inline OMenu* MenuOf(OPGC* chain, OScene* scene, OHighlightPlay* highlight, C_NVCommandList& commands,
                     const std::u16string& name = u"Menu") {
  OCellAbstract* cell = chain ? chain->GetCellByNumber(1) : nullptr;
  if (!cell) return nullptr;
  cell->LinkObject(scene, kOCellLinkedSceneId, 0);
  OMenu* menu = FindMenuOfHighlight(highlight, cell->GetDomainKind(), cell->GetVideoSpace());
  if (!menu) menu = dmAppendMenu(cell, name, highlight);
  if (menu) menu->SetCommands(commands, true);
  return menu;
}

}  // namespace menubuild
