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

// A highlight from `start` for `length` of the buttons (made unlinked)
// and the total of buttons, on the track's highlight stream.
inline OHighlightPlay* Highlight(OTrack* track, const CTimecode& start, const CTimecode& length,
                                 int32_t buttons, uint16_t total, const Keeper& keep) {
  auto* play =
      dynamic_cast<OHighlightPlay*>(dmAddPlay(dmReachHighlightStream(track), kOHighlightPlayClassId, start));
  if (!play) return nullptr;
  keep(play);
  dmPokeMember(play, kOPlayDurationId, length);
  for (int32_t n = 0; n < buttons; ++n) keep(play->CreateButton(nullptr));
  play->SetTotal(total, false);
  return play;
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
