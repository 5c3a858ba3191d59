// The discs of the trace comparison, made at test time: the generator's
// own run over a scripted scenario (FakeScenarioView) on one-second NTSC
// clips that ffmpeg makes, written as a VIDEO_TS folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include <string>
#include <vector>

#include "FakeScenarioView.h"
#include "GenFilesDriver.h"
#include "MuxProfileGuard.h"
#include "NVCommand.h"
#include "OneTitleUpload.h"
#include "Pci.h"

namespace navtest {

// A command's 8 bytes from its text, as the scenario holds them.
inline ScenarioView::SNavCommandBytes CommandBytes(const char* text) {
  C_NVCommand command;
  EXPECT_EQ(command.ConvertFromStr(MString::FromUtf8(text)), 0) << text;
  ScenarioView::SNavCommandBytes bytes;
  bytes.kind = 1;
  std::memcpy(bytes.bytes, command.ConvertToDVD(), 8);
  return bytes;
}

inline std::vector<ScenarioView::SNavCommandBytes> CommandList(const std::vector<const char*>& texts) {
  std::vector<ScenarioView::SNavCommandBytes> out;
  for (const char* t : texts) out.push_back(CommandBytes(t));
  return out;
}

// One title set with one title over a track of `scenes` one-second scenes
// (a program and chapter each), a first-play chain that jumps to title 1,
// and the title chain's pre- and post-commands; the folder's "dvd" path,
// or "" with a failure added.
inline std::string OneTitleDisc(filetest::TempFolder& folder, int scenes, const std::vector<const char*>& pre,
                                const std::vector<const char*>& post) {
  ProfileGuard profile;
  const std::string target = folder.File("target");
  if (::mkdir(target.c_str(), 0700) != 0) {
    ADD_FAILURE() << "no folder " << target;
    return "";
  }
  gentest::FakeScenario::Track track;
  track.name = "clip";
  for (int n = 1; n <= scenes; ++n) track.scenes.push_back("s" + std::to_string(n));
  track.frames = 30 * scenes;
  gentest::FakeScenario scenario = gentest::OneTrackScenario(folder.Path(), track);
  gentest::DescribeOneTitle(scenario, "movie");
  scenario.titleAnswers["movie"].frames = track.frames;
  scenario.pgcInfo["movie"].commands[ScenarioView::kPreCommands] = CommandList(pre);
  scenario.pgcInfo["movie"].commands[ScenarioView::kPostCommands] = CommandList(post);
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  gentest::ScopedFakeView installed(view);
  std::vector<std::string> messages;
  const int status = gentest::RunWithoutDiscInfo(folder.Path(), &messages);
  if (status != 0) {
    ADD_FAILURE() << "the generator refused the disc: " << ::testing::PrintToString(messages);
    return "";
  }
  return folder.File("dvd");
}

// A button of a menu chain's highlight: its command, its neighbours
// (0: none) and its auto action.
struct SDiscButton {
  const char* command;
  int up = 0, down = 0, left = 0, right = 0;
  bool autoAction = false;
};

// A program chain of a described disc: its own track of `scenes`
// one-second scenes (a program and cell each), its commands and its links
// (by chain name), and for a menu its menu id.
struct SDiscChain {
  std::string name;
  int scenes = 1;
  std::vector<const char*> pre = {};
  std::vector<const char*> post = {};
  std::string next = {}, prev = {}, goUp = {};
  int menuId = 0;
  std::vector<const char*> cell = {};  // cell commands, cell n using command n
  // A menu's buttons, in every navigation pack of its cells, and its
  // forced-select and forced-activate buttons.
  std::vector<SDiscButton> buttons = {};
  int forcedSelect = 0, forcedActivate = 0;
};

// Fills a highlight with the buttons: one group, each button a 100 by 50
// rectangle in a row, shown until the cell ends.
inline void FillHighlight(Hli& hli, const SDiscChain& c) {
  HlGi& gi = *hli.GetHlGi();
  gi.SetHliSs(1);
  gi.SetHliSPtm(0);
  gi.SetHliEPtm(0xFFFFFFFF);
  gi.SetBtnSlEPtm(0xFFFFFFFF);
  gi.SetBtnMd(1, 0, 0, 0);
  gi.SetBtnOfn(0);
  gi.SetBtnNs(static_cast<uint32_t>(c.buttons.size()));
  gi.SetNslBtnNs(static_cast<uint32_t>(c.buttons.size()));
  gi.SetFoslBtnn(static_cast<uint32_t>(c.forcedSelect));
  gi.SetFoacBtnn(static_cast<uint32_t>(c.forcedActivate));
  for (size_t n = 0; n < c.buttons.size(); ++n) {
    const SDiscButton& b = c.buttons[n];
    Btnit& it = *hli.GetBtnit(static_cast<int>(n));
    BtnPosi& at = *it.GetBtnPosi();
    at.SetBtnColn(1);
    at.SetStartX(100 + 120 * static_cast<uint32_t>(n));
    at.SetEndX(199 + 120 * static_cast<uint32_t>(n));
    at.SetStartY(200);
    at.SetEndY(249);
    at.SetAutoActionMode(b.autoAction ? 1 : 0);
    const int self = static_cast<int>(n) + 1;
    it.SetAjbtnPosi(b.up ? b.up : self, b.down ? b.down : self, b.left ? b.left : self,
                    b.right ? b.right : self);
    C_NVCommand command;
    EXPECT_EQ(command.ConvertFromStr(MString::FromUtf8(b.command)), 0) << b.command;
    for (int i = 0; i < 8; ++i) it.SetBtnCmd(command.ConvertToDVD()[i], i);
  }
}

struct SDiscTitle {
  std::string name;
  std::vector<SDiscChain> chains;
};

// A disc of one title set: first-play commands, the titles, and the menus
// of the video manager and of the title set (one English menu language
// each when there are any).
struct SDiscPlan {
  std::vector<const char*> firstPlay;
  std::vector<SDiscTitle> titles;
  std::vector<SDiscChain> vmgMenus = {};
  std::vector<SDiscChain> vtsMenus = {};
};

inline std::string DescribedDisc(filetest::TempFolder& folder, const SDiscPlan& plan) {
  ProfileGuard profile;
  const std::string target = folder.File("target");
  if (::mkdir(target.c_str(), 0700) != 0) {
    ADD_FAILURE() << "no folder " << target;
    return "";
  }
  gentest::FakeScenario s;
  s.muxDir = folder.Path() + "/mux";
  s.mediaDir = folder.Path();
  s.disc.side = 1;
  // Each chain's track, its media and its commands.
  const auto track = [&](const SDiscChain& c, int domain, int space) {
    gentest::FakeScenario::Track t;
    t.name = c.name;
    for (int n = 1; n <= c.scenes; ++n) t.scenes.push_back(c.name + "_" + std::to_string(n));
    t.frames = 30 * c.scenes;
    t.domain = domain;
    t.space = space;
    s.tracks.push_back(t);
    gentest::DescribeSceneCells(s, t);
    s.trackVideo[c.name].path = gentest::TrackMedia(s, t) + ".m2v";
    gentest::FakeScenario::PgcInfo& info = s.pgcInfo[c.name];
    info.commands[ScenarioView::kPreCommands] = CommandList(c.pre);
    info.commands[ScenarioView::kPostCommands] = CommandList(c.post);
    info.commands[ScenarioView::kCellCommands] = CommandList(c.cell);
    for (size_t n = 0; n < c.cell.size() && n < t.scenes.size(); ++n)
      s.cellInfo[t.scenes[n]].commandNumber = static_cast<int>(n) + 1;
    info.next = c.next;
    info.previous = c.prev;
    info.goUp = c.goUp;
    info.attributes.menuId = c.menuId;
    if (!c.buttons.empty()) s.tracks.back().highlight = [c](Hli& hli) { FillHighlight(hli, c); };
    gentest::FakeScenario::Pgc pgc{c.name, {}};
    for (const std::string& scene : t.scenes) pgc.programs.push_back({scene});
    return std::make_pair(pgc, t);
  };
  gentest::FakeScenario::TitleSet set{"VTS A", {}};
  for (const SDiscTitle& title : plan.titles) {
    gentest::FakeScenario::Title made{title.name, {}};
    for (const SDiscChain& c : title.chains) made.pgcs.push_back(track(c, kDomainVtsTitle, 1).first);
    set.titles.push_back(made);
    s.titleAnswers[title.name].oneSequentialPgc = title.chains.size() == 1;
    s.titleAnswers[title.name].ptts = title.chains.front().scenes;
    s.titleAnswers[title.name].frames = 30 * title.chains.front().scenes;
    if (title.chains.size() > 1) s.titleInfo[title.name].oneSequential = 0;
  }
  s.titleSets = {set};
  const std::string firstMedia = gentest::TrackMedia(s, s.tracks.front());
  gentest::FakeScenario::AudioStream audio;
  audio.data.path = firstMedia + ".ac3";
  audio.languageType = 1;
  audio.languageCode = "en";
  s.setAttributes[1].audio = {audio};
  const auto menus = [&](const std::vector<SDiscChain>& chains, int domain, int space) {
    if (chains.empty()) return;
    gentest::FakeScenario::Language language;
    language.info = {"English", space == 0 ? "Lang_en" : "VTS_en", "en"};
    language.space = space;
    std::string media;
    for (const SDiscChain& c : chains) {
      const auto [pgc, t] = track(c, domain, space);
      language.pgcs.push_back(pgc);
      if (c.menuId) language.entryPgcs[c.menuId] = c.name;
      if (media.empty()) media = gentest::TrackMedia(s, t) + ".ac3";
    }
    s.languages.push_back(language);
    if (space == 0) {
      s.hasVmgMenuAudio = true;
      s.vmgMenuAudio.path = media;
    } else {
      s.setAttributes[space].hasMenuAudio = true;
      s.setAttributes[space].menuAudio.path = media;
      s.setAttributes[space].menuLanguages = 1;
    }
  };
  menus(plan.vmgMenus, kDomainVmgMenu, 0);
  menus(plan.vtsMenus, kDomainVtsMenu, 1);
  s.hasFirstPlay = true;
  s.pgcInfo[gentest::FakeScenario::kFirstPlayName].commands[ScenarioView::kPreCommands] =
      CommandList(plan.firstPlay);
  auto view = std::make_shared<gentest::FakeScenarioView>(s);
  gentest::ScopedFakeView installed(view);
  std::vector<std::string> messages;
  const int status = gentest::RunWithoutDiscInfo(folder.Path(), &messages);
  if (status != 0) {
    ADD_FAILURE() << "the generator refused the disc: " << ::testing::PrintToString(messages);
    return "";
  }
  return folder.File("dvd");
}

}  // namespace navtest
