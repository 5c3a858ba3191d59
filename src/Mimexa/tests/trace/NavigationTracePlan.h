// The plan of a trace disc: first-play commands, the titles of one title
// set, each of one or more program chains with their commands and links,
// and the menus of the video manager and of the title set with their menu
// ids and buttons. NavigationTraceProjectDisc.h makes a project of it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace navtest {

// A button of a menu chain's highlight: its command, its neighbours
// (0: none) and its auto action.
struct SDiscButton {
  std::string command;
  int up = 0, down = 0, left = 0, right = 0;
  bool autoAction = false;
};

// A program chain: its own track of `scenes` one-second scenes (a program
// and cell each), its commands and its links (by chain name), and for a
// menu its menu id.
struct SDiscChain {
  std::string name;
  int scenes = 1;
  std::vector<std::string> pre = {};
  std::vector<std::string> post = {};
  std::string next = {}, prev = {}, goUp = {};
  int menuId = 0;
  // The cells' commands, text n for cell n: an empty text leaves its cell
  // without one, the others fill the chain's cell command table in order.
  std::vector<std::string> cell = {};
  // A menu's buttons over its whole first cell, and its forced-select and
  // forced-activate buttons.
  std::vector<SDiscButton> buttons = {};
  int forcedSelect = 0, forcedActivate = 0;
  // The track's audio streams, and whether it has a sub-picture stream.
  int audioStreams = 1;
  bool subPicture = false;
};

struct SDiscTitle {
  std::string name;
  std::vector<SDiscChain> chains;
};

// A disc of one title set: first-play commands, the titles, the menus of
// the video manager and of the title set (one English menu language each
// when there are any), and the title set's parental level per country
// (the country's name; every other video space keeps level 1 there).
struct SDiscPlan {
  std::vector<std::string> firstPlay;
  std::vector<SDiscTitle> titles;
  std::vector<SDiscChain> vmgMenus = {};
  std::vector<SDiscChain> vtsMenus = {};
  std::vector<std::pair<std::string, int>> parental = {};
};

// The plan as one text, equal for equal plans: discs are shared by it.
inline std::string PlanKey(const SDiscPlan& plan) {
  std::string key;
  const auto list = [&](const std::vector<std::string>& texts) {
    key += "[";
    for (const std::string& t : texts) key += t + ";";
    key += "]";
  };
  const auto chain = [&](const SDiscChain& c) {
    key += "{" + c.name + "," + std::to_string(c.scenes);
    list(c.pre);
    list(c.post);
    list(c.cell);
    key += c.next + "," + c.prev + "," + c.goUp + "," + std::to_string(c.menuId);
    for (const SDiscButton& b : c.buttons)
      key += "<" + b.command + "," + std::to_string(b.up) + "," + std::to_string(b.down) + "," +
             std::to_string(b.left) + "," + std::to_string(b.right) + "," + (b.autoAction ? "A" : "-") + ">";
    key += std::to_string(c.forcedSelect) + "," + std::to_string(c.forcedActivate) + "," +
           std::to_string(c.audioStreams) + (c.subPicture ? "S" : "-") + "}";
  };
  list(plan.firstPlay);
  for (const SDiscTitle& t : plan.titles) {
    key += "T" + t.name;
    for (const SDiscChain& c : t.chains) chain(c);
  }
  key += "M";
  for (const SDiscChain& c : plan.vmgMenus) chain(c);
  key += "S";
  for (const SDiscChain& c : plan.vtsMenus) chain(c);
  key += "P";
  for (const auto& [country, level] : plan.parental) key += country + "=" + std::to_string(level) + ";";
  return key;
}

}  // namespace navtest
