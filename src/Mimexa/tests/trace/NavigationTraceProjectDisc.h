// The trace discs made from projects: a plan (NavigationTracePlan.h) built
// as a project with the data model's test builders over one-second clips
// that ffmpeg makes (sub-pictures encoded by the track module's test
// encoder), then written by "Create DVD Video" as a VIDEO_TS folder. Equal plans share one disc for the whole test program.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CreateDvdMenus.h"
#include "MenuBuilders.h"
#include "MRect.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "NavigationTraceModel.h"
#include "NavigationTracePlan.h"
#include "OCell.h"
#include "OHighlightPlay.h"
#include "OLanguage.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "Pci.h"

namespace navtest {

// The commands of the texts appended to the list (an empty text adds
// none).
inline void CommandsOf(const std::vector<std::string>& texts, C_NVCommandList& list) {
  for (const std::string& text : texts) {
    if (text.empty()) continue;
    C_NVCommand command;
    EXPECT_EQ(command.ConvertFromStr(MString::FromUtf8(text)), 0) << text;
    list.AddList(command);
  }
}

class CTraceProjectTest : public CreateDvdMenuTest {
 protected:
  // The disc of the plan, made at its first use in the process; "" with a
  // failure added when the project could not be built or written.
  std::string PlanDisc(const SDiscPlan& plan) {
    static std::unique_ptr<filetest::TempFolder> sFolder = std::make_unique<filetest::TempFolder>();
    static std::map<std::string, std::string> sDiscs;
    const std::string key = PlanKey(plan);
    const auto found = sDiscs.find(key);
    if (found != sDiscs.end()) return found->second;
    if (!Build(plan)) return "";
    const createdvd::Run run = Create(false);
    if (run.status != 0) {
      ADD_FAILURE() << "\"Create DVD Video\" refused the disc: " << ::testing::PrintToString(run.messages);
      return "";
    }
    // The folder outlives the test's own.
    const std::string kept = sFolder->File("dvd" + std::to_string(sDiscs.size() + 1));
    std::error_code failed;
    std::filesystem::rename(Dvd(), kept, failed);
    if (failed) {
      ADD_FAILURE() << "could not keep " << Dvd() << ": " << failed.message();
      return "";
    }
    sDiscs[key] = kept;
    return kept;
  }

  // The project of the plan in the test's database and its disc, made
  // anew (the test's own folder holds it); "" with a failure added when
  // the project could not be built or written. The project stays open, as
  // "Create DVD Video" opened it again.
  std::string PlanProjectAndDisc(const SDiscPlan& plan) {
    if (!Build(plan)) return "";
    const createdvd::Run run = Create(false);
    if (run.status != 0) {
      ADD_FAILURE() << "\"Create DVD Video\" refused the disc: " << ::testing::PrintToString(run.messages);
      return "";
    }
    return Dvd();
  }

 private:
  // The plan as the project: the first-play chain, a chain per title chain
  // over its own track, the menus, the title set's parental levels, then
  // every chain's commands and links.
  bool Build(const SDiscPlan& plan) {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* firstPlay = scenario ? dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC()) : nullptr;
    if (!firstPlay) {
      ADD_FAILURE() << "no first-play chain";
      return false;
    }
    C_NVCommandList start;
    CommandsOf(plan.firstPlay, start);
    EXPECT_TRUE(firstPlay->SetPreCommands(start, true));
    OVTS* set = TitleSet(1);
    std::map<std::string, std::pair<const SDiscChain*, OPGCAbstract*>> chains;
    for (size_t t = 0; t < plan.titles.size(); ++t) {
      const int32_t number = static_cast<int32_t>(t) + 1;
      if (!set->GetTitle(number) && !set->AddTitle(MString::FromUtf8(plan.titles[t].name))) {
        ADD_FAILURE() << "no title " << plan.titles[t].name;
        return false;
      }
      for (const SDiscChain& c : plan.titles[t].chains) {
        auto* chain = dynamic_cast<OPGCAbstract*>(TitleFromTrack(set, number, Track(c)));
        if (!chain) return false;
        chains[c.name] = {&c, chain};
      }
    }
    if (!Menus(OVideoMgr::GetVideoManagerOf(database.Get()), plan.vmgMenus, chains)) return false;
    if (!Menus(set, plan.vtsMenus, chains)) return false;
    for (const auto& [name, level] : plan.parental) {
      const MString country = MString::FromUtf8(name);
      OParentalCountry* made = scenario->FindParentalCountry(country);
      if (!made) made = scenario->AddParentalCountry(country);
      OParentalLevel* given = made ? made->GetLevel(static_cast<uint16_t>(level)) : nullptr;
      if (!given) {
        ADD_FAILURE() << "no level " << level << " in " << name;
        return false;
      }
      set->SetParentalLevel(given);
    }
    for (const auto& [name, made] : chains) Commands(*made.first, made.second, chains);
    return !::testing::Test::HasFailure();
  }

  using Chains = std::map<std::string, std::pair<const SDiscChain*, OPGCAbstract*>>;

  // The chain's track: its one-second scenes, an AC-3 stream of its own
  // pitch per audio stream and the sub-picture when it has one.
  OVideoTrack* Track(const SDiscChain& c) {
    std::vector<int> pitches;
    for (int n = 0; n < c.audioStreams; ++n) pitches.push_back(440 + 220 * n);
    OVideoTrack* track = MovieTrack(c.name, 30 * c.scenes, 30, pitches);
    if (c.subPicture) SubPicture(c.name, track, 30 * c.scenes);
    return track;
  }

  // One English menu language of the space with a chain per menu chain,
  // each over its own menu track, with its menu id and buttons.
  bool Menus(OVideoSpace* space, const std::vector<SDiscChain>& menus, Chains& chains) {
    if (menus.empty()) return true;
    OLanguage* language = space->CreateLanguage(MString(u"English"));
    if (!language) {
      ADD_FAILURE() << "no menu language";
      return false;
    }
    language->SetLanguageName(MString(u"English"), false, false);
    for (const SDiscChain& c : menus) {
      OVideoTrack* track = Track(c);
      EXPECT_TRUE(space->AddMenuTrack(track, false)) << c.name;
      auto* chain = dynamic_cast<OPGC*>(language->CreatePGCFromTrack(track, nullptr));
      if (!chain) {
        ADD_FAILURE() << "no menu chain " << c.name;
        return false;
      }
      chain->SetMenuID(c.menuId, true);
      EXPECT_EQ(chain->GetMenuID(), c.menuId) << c.name;
      if (!c.buttons.empty() && !Buttons(chain, track, c)) return false;
      chains[c.name] = {&c, chain};
    }
    return true;
  }

  // The buttons on a highlight over the chain's first scene: one group,
  // each button a 100 by 50 area in a row, its neighbours (itself where the
  // plan names none), its auto action; the forced buttons; the menu of the
  // first cell holding the commands.
  bool Buttons(OPGC* chain, OVideoTrack* track, const SDiscChain& c) {
    const int32_t count = static_cast<int32_t>(c.buttons.size());
    OHighlightPlay* highlight =
        menubuild::Highlight(track, At(0), At(30), count, 1, [this](ooObj* made) { Keep(made); });
    if (!highlight) {
      ADD_FAILURE() << "no highlight on " << c.name;
      return false;
    }
    for (int32_t k = 0; k < count; ++k) {
      const SDiscButton& b = c.buttons[static_cast<size_t>(k)];
      OButton* button = highlight->GetButton(k);
      if (!button) return false;
      EXPECT_TRUE(button->SetHighlightAreaRect(0, MRect(100 + 120 * k, 200, 100, 50), true));
      const auto neighbour = [&](int n) { return highlight->GetButton(n > 0 ? n - 1 : k); };
      button->SetUpButton(neighbour(b.up));
      button->SetDownButton(neighbour(b.down));
      button->SetLeftButton(neighbour(b.left));
      button->SetRightButton(neighbour(b.right));
      button->SetAutoActionMode(b.autoAction ? 1 : 0);
    }
    highlight->SetForcedSelectedButton(static_cast<uint16_t>(c.forcedSelect), false);
    highlight->SetForcedActivatedButton(static_cast<uint16_t>(c.forcedActivate), false);
    std::vector<std::string> texts;
    for (const SDiscButton& b : c.buttons) texts.push_back(b.command);
    C_NVCommandList commands;
    CommandsOf(texts, commands);
    if (!menubuild::MenuOf(chain, track->GetScene(1), highlight, commands, u"Buttons")) {
      ADD_FAILURE() << "no menu on " << c.name;
      return false;
    }
    return true;
  }

  // A chain's pre-, post- and cell commands (each cell with a text using
  // the next command of the table) and its next, previous and go-up links.
  static void Commands(const SDiscChain& c, OPGCAbstract* chain, const Chains& chains) {
    C_NVCommandList pre, post, cell;
    CommandsOf(c.pre, pre);
    CommandsOf(c.post, post);
    CommandsOf(c.cell, cell);
    EXPECT_TRUE(c.pre.empty() || chain->SetPreCommands(pre, true)) << c.name;
    EXPECT_TRUE(c.post.empty() || chain->SetPostCommands(post, true)) << c.name;
    EXPECT_TRUE(c.cell.empty() || chain->SetCellCommands(cell, true)) << c.name;
    uint16_t number = 0;
    for (size_t n = 0; n < c.cell.size(); ++n) {
      if (c.cell[n].empty()) continue;
      OCellAbstract* made = chain->GetCellByNumber(static_cast<int32_t>(n) + 1);
      EXPECT_TRUE(made && made->SetCellCommand(++number, true)) << c.name << " cell " << n + 1;
    }
    const auto link = [&](const std::string& name) -> OPGCAbstract* {
      const auto found = chains.find(name);
      return found == chains.end() ? nullptr : found->second.second;
    };
    EXPECT_TRUE(c.next.empty() || chain->SetNextPGC(link(c.next))) << c.name << " next " << c.next;
    EXPECT_TRUE(c.prev.empty() || chain->SetPrevPGC(link(c.prev))) << c.name << " previous " << c.prev;
    EXPECT_TRUE(c.goUp.empty() || chain->SetGoUpPGC(link(c.goUp))) << c.name << " go-up " << c.goUp;
  }
};

// What of the chain's buttons the highlight lost: their count, forced
// buttons, neighbours (the button itself where the plan names none), auto
// action and commands.
inline std::string ButtonFaults(const SDiscChain& c, const std::vector<uint8_t>& highlight) {
  if (highlight.empty()) return c.buttons.empty() ? "" : " no buttons";
  Hli hli;
  hli.BufToInfo(highlight.data());
  const HlGi& gi = *hli.GetHlGi();
  if (gi.GetBtnNs() != c.buttons.size()) return " button count " + std::to_string(gi.GetBtnNs());
  std::string faults;
  if (gi.GetFoslBtnn() != static_cast<uint32_t>(c.forcedSelect)) faults += " forced select";
  if (gi.GetFoacBtnn() != static_cast<uint32_t>(c.forcedActivate)) faults += " forced activate";
  for (size_t k = 0; k < c.buttons.size(); ++k) {
    const SDiscButton& b = c.buttons[k];
    const Btnit& it = *hli.GetBtnit(static_cast<int>(k));
    const uint32_t self = static_cast<uint32_t>(k) + 1;
    const auto to = [&](int n) { return n > 0 ? static_cast<uint32_t>(n) : self; };
    const uint32_t neighbours = to(b.up) << 24 | to(b.down) << 16 | to(b.left) << 8 | to(b.right);
    if ((it.GetAjbtnPosi() & 0x3F3F3F3F) != neighbours)
      faults += " button " + std::to_string(self) + " neighbours";
    if (it.GetBtnPosi()->GetAutoActionMode() != (b.autoAction ? 1u : 0u))
      faults += " button " + std::to_string(self) + " auto action";
    C_NVCommand command;
    command.ConvertFromStr(MString::FromUtf8(b.command));
    for (int i = 0; i < 8; ++i)
      if (it.GetBtnCmd(i) != command.ConvertToDVD()[i]) {
        faults += " button " + std::to_string(self) + " command";
        break;
      }
  }
  return faults;
}

// What of the plan the disc lost, as libdvdread reads it ("" when it holds
// everything): the first-play commands, and per chain (numbered in plan
// order within its space) its commands, cell commands, links, menu id,
// streams and buttons. Both sides of a trace read the same disc, so an
// item lost on the way would leave its scenario testing nothing.
inline std::string PlanFaults(const SDiscPlan& plan, const SModelDisc& disc) {
  std::string faults;
  if (disc.firstPlay.pre.size() != plan.firstPlay.size()) faults += "first-play commands\n";
  const auto space = [&](const std::vector<const SDiscChain*>& chains, const SModelSpace& made,
                         const std::string& where) {
    if (made.pgcs.size() != chains.size())
      faults += where + ": " + std::to_string(made.pgcs.size()) + " chains\n";
    std::map<std::string, int> number;
    for (size_t n = 0; n < chains.size(); ++n) number[chains[n]->name] = static_cast<int>(n) + 1;
    const auto linked = [&](const std::string& name) {
      return name.empty() ? 0 : number.count(name) ? number[name] : -1;
    };
    for (size_t n = 0; n < chains.size() && n < made.pgcs.size(); ++n) {
      const SDiscChain& c = *chains[n];
      const SModelPgc& p = made.pgcs[n];
      std::string lost;
      if (p.pre.size() != c.pre.size()) lost += " pre-commands";
      if (p.post.size() != c.post.size()) lost += " post-commands";
      int commands = 0;
      for (size_t k = 0; k < std::max(c.cell.size(), p.cellCommand.size()); ++k) {
        const int number = k < c.cell.size() && !c.cell[k].empty() ? ++commands : 0;
        if (k >= p.cellCommand.size() || p.cellCommand[k] != number)
          lost += " cell " + std::to_string(k + 1) + "'s command";
      }
      if (p.cellCommands.size() != static_cast<size_t>(commands)) lost += " cell commands";
      if (p.next != linked(c.next)) lost += " next";
      if (p.prev != linked(c.prev)) lost += " previous";
      if (p.goUp != linked(c.goUp)) lost += " go-up";
      const auto entry = made.entries.find(c.menuId);
      if (c.menuId && (entry == made.entries.end() || entry->second != static_cast<int>(n) + 1))
        lost += " menu id";
      if (std::popcount(p.audioAvailable) != c.audioStreams) lost += " audio streams";
      if ((p.subPictureAvailable != 0) != c.subPicture) lost += " sub-picture";
      lost += ButtonFaults(c, p.cellHighlight.empty() ? std::vector<uint8_t>{} : p.cellHighlight[0]);
      if (!lost.empty()) faults += where + " " + c.name + ":" + lost + "\n";
    }
  };
  std::vector<const SDiscChain*> titles, vmg, vts;
  for (const SDiscTitle& t : plan.titles)
    for (const SDiscChain& c : t.chains) titles.push_back(&c);
  for (const SDiscChain& c : plan.vmgMenus) vmg.push_back(&c);
  for (const SDiscChain& c : plan.vtsMenus) vts.push_back(&c);
  space(vmg, disc.vmgMenus, "video manager menus");
  if (disc.sets.size() != 1) return faults + std::to_string(disc.sets.size()) + " title sets\n";
  space(vts, disc.sets[0].menus, "title set menus");
  space(titles, disc.sets[0].titles, "titles");
  return faults;
}

}  // namespace navtest
