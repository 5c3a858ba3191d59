// The disc scenarios the traces play in libdvdnav and in the engine: each
// a plan of a disc made from a project (NavigationTraceProjectDisc.h), the
// key script, and the player's parental level. The engine's harness plays
// them under its own PGC runner, the simulation front end's under the
// program's navigation nodes; the shared list of differences names each
// harness's scenarios apart.
#pragma once

#include <string>
#include <vector>

#include "NavigationTracePlan.h"
#include "NavigationTraceStep.h"
#include "NavigationTracer.h"

namespace navtest {

// A scenario: the disc, the key script, and the players' parental level
// (15: none; from 1 to 8 with the country "US").
struct TraceScenario {
  const char* name;
  SDiscPlan disc;
  TraceKeys keys;
  int parentalLevel = 15;
};

// Every compare operator deciding a link, each once holding and once not,
// with an immediate or a register (GPRM1 = 5) as second operand: the
// title's pre-commands count its plays in GPRM0 and run the compare of
// that play, whose LinkPGN 2 skips the first program.
inline std::vector<std::string> CompareOperatorLines() {
  const char* const compares[] = {"GPRM0 & 1",      "GPRM0 & 1",  "GPRM0 == 3",     "GPRM0 == GPRM1",
                                  "GPRM0 != GPRM1", "GPRM0 != 5", "GPRM0 >= 7",     "GPRM0 >= 9",
                                  "GPRM0 > 8",      "GPRM0 > 10", "GPRM0 <= GPRM1", "GPRM0 <= 12",
                                  "GPRM0 < 13",     "GPRM0 < 15"};
  std::vector<std::string> lines = {"Add GPRM0, 1", "Mov GPRM1, 5"};
  for (const char* compare : compares) {
    const size_t play = lines.size() / 2;
    lines.push_back("if ( GPRM0 != " + std::to_string(play) + " ) GoTo " + std::to_string(lines.size() + 3));
    lines.push_back(std::string("if ( ") + compare + " ) LinkPGN 2, button=0");
  }
  lines.push_back("Break");
  return lines;
}

inline const TraceScenario kScenarios[] = {
    {"plain", {{"JumpTT 1"}, {{"movie", {{"movie", 3}}}}}, {}},
    // General-parameter arithmetic and a compare deciding the link.
    {"arithmetic",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie",
          3,
          {"Mov GPRM0, 7", "Add GPRM0, 3", "Mul GPRM0, 3", "Sub GPRM0, 2",
           "if ( GPRM0 == 28 ) LinkPGN 2, button=0", "LinkPGN 3, button=0"}}}}}},
     {}},
    {"program skips", {{"JumpTT 1"}, {{"movie", {{"movie", 3}}}}}, {{1, "next"}, {2, "prev"}}},
    // LinkCN, the next and previous PGC links, and a count in a general
    // parameter deciding how often the chains play.
    {"pgc links",
     {{"JumpTT 1"},
      {{"linked",
        {{"a", 2, {"Add GPRM0, 1"}, {"LinkNextPGC, button=0"}, "b"},
         {"b",
          2,
          {"if ( GPRM0 == 1 ) LinkCN 2, button=0"},
          {"if ( GPRM0 < 2 ) LinkPrevPGC, button=0", "Exit"},
          "",
          "a"}}}}},
     {}},
    // LinkTailPGC, LinkPGCN and the go-up PGC link.
    {"tail and go-up",
     {{"JumpTT 1"},
      {{"linked",
        {{"a", 2, {"LinkTailPGC, button=0"}, {"LinkPGCN 2"}},
         {"b", 1, {}, {"LinkGoUpPGC, button=0"}, "", "", "c"},
         {"c", 1, {}, {"Exit"}}}}}},
     {}},
    // LinkPTT into the third part, then the chain again from its top.
    {"parts",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie",
          3,
          {"Add GPRM0, 1", "if ( GPRM0 == 1 ) LinkPTT 3, button=0"},
          {"if ( GPRM0 == 1 ) LinkPGCN 1"}}}}}},
     {}},
    // JumpVTS_TT and JumpVTS_PTT between the title set's titles,
    // arithmetic in a general parameter deciding how often.
    {"title jumps",
     {{"JumpTT 1"},
      {{"one", {{"one", 1, {}, {"JumpVTS_TT 2"}}}},
       {"two",
        {{"two",
          2,
          {"Add GPRM1, 3", "Mul GPRM1, 2"},
          {"if ( GPRM1 != 6 ) GoTo 3", "JumpVTS_PTT ptt_2 @ vts_ttn_2", "Exit"}}}}}},
     {}},
    // JumpSS from the video manager's title menu to the title set's root
    // menu, the title from there, the Title key calling the title menu
    // back and RSM resuming the title.
    {"menus",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 2}}}},
      {{"vmgtitle",
        1,
        {"Add GPRM0, 1"},
        {"if ( GPRM0 != 1 ) GoTo 3", "JumpSS vts_1, vts_ttn_1 : RootMenu", "RSM, button=0"},
        "",
        "",
        "",
        2}},
      {{"root", 1, {}, {"JumpVTS_TT 1"}, "", "", "", 3}}},
     {{3, "title"}}},
    // The Menu key calls the title set's root menu, whose RSM resumes.
    {"menu key",
     {{"JumpTT 1"}, {{"movie", {{"movie", 2}}}}, {}, {{"root", 1, {}, {"RSM, button=0"}, "", "", "", 3}}},
     {{1, "menu"}}},
    // The Menu key calls the root menu from the title; its second button,
    // chosen by number, resumes the title with the button highlighted at
    // the call.
    {"resume from a button",
     {{"JumpTT 1"},
      {{"movie", {{"movie", 2}}}},
      {},
      {{.name = "root", .menuId = 3, .buttons = {{"RSM, button=0"}, {"RSM, button=0"}}}}},
     {{1, "menu"}, {2, "button 2"}}},
    // SetNVTMR with 0: the timer's PGC falls due at once.
    {"navigation timer",
     {{"JumpTT 1"}, {{"linked", {{"a", 2, {"SetNVTMR NV_TMR=0, TT_PGCN=2"}}, {"b", 1}}}}},
     {}},
    // SetSTN in a pre-command over a title of two audio streams and a
    // sub-picture: the streams each side then shows.
    {"streams",
     {{"JumpTT 1"},
      {{"movie",
        {{.name = "movie",
          .scenes = 2,
          .pre = {"SetSTN audio=2, subpicture=1:ON"},
          .audioStreams = 2,
          .subPicture = true}}}}},
     {}},
    // A menu with buttons: moves, activation, a numeric key, auto action,
    // forced select and forced activate. The video manager's title menu
    // counts its visits in GPRM0 and is left by a different key each time;
    // the Title key calls it back from the title.
    {"buttons",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{"vmgtitle",
        1,
        {"Add GPRM0, 1"},
        {"Exit"},
        "",
        "",
        "",
        2,
        {},
        {{"JumpTT 1", 0, 0, 3, 2}, {"Mov GPRM1, 2", 0, 0, 1, 3}, {"JumpTT 1", 0, 0, 2, 1, true}}}}},
     {{1, "right"},
      {1, "enter"},
      {1, "left"},
      {1, "enter"},
      {2, "title"},
      {3, "right"},
      {3, "right"},
      {4, "title"},
      {5, "button 1"},
      {6, "title"},
      {7, "button 2"}}},
    // Forced select and forced activate: button 2 is highlighted and
    // activated as the menu starts.
    {"forced buttons",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{"vmgtitle", 1, {}, {"Exit"}, "", "", "", 2, {}, {{"Mov GPRM1, 1"}, {"JumpTT 1"}}, 2, 2}}},
     {}},
    // GoTo 0 and a GoTo past the list's end.
    {"goto",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie", 3, {"GoTo 0", "Add GPRM0, 1", "if ( GPRM0 == 1 ) GoTo 200", "LinkPGN 3, button=0"}}}}}},
     {}},
    // A cell command: LinkCN 3 after the first cell skips the second.
    {"cell command",
     {{"JumpTT 1"}, {{"movie", {{"movie", 3, {}, {}, "", "", "", 0, {"LinkCN 3, button=0"}}}}}},
     {}},
    // CallSS from the title's cell commands into the title set's root menu
    // and the video manager's title menu, each resumed by RSM.
    {"calls",
     {{"JumpTT 1"},
      {{"movie",
        {{"movie", 3, {}, {}, "", "", "", 0, {"CallSS RSM=2, RootMenu", "CallSS RSM=3, TitleMenu"}}}}},
      {{"vmgtitle", 1, {}, {"RSM, button=0"}, "", "", "", 2}},
      {{"root", 1, {}, {"RSM, button=0"}, "", "", "", 3}}},
     {}},
    // The Go Up key plays the go-up PGC.
    {"go-up key", {{"JumpTT 1"}, {{"linked", {{"a", 2, {}, {}, "", "", "b"}, {"b", 1}}}}}, {{1, "goup"}}},
    // CallSS with resume cell 0 into the title set's root menu, whose RSM
    // resumes: first from the title's pre-commands, before any cell, which
    // resumes with the first cell; then from the second cell's command,
    // which resumes that cell, so it plays again before the third. The
    // root menu counts its visits in GPRM0, so each call is made once.
    {"call with resume cell 0",
     {{"JumpTT 1"},
      {{"movie",
        {{.name = "movie",
          .scenes = 3,
          .pre = {"Mov GPRM3, 1", "if ( GPRM0 == GPRM1 ) CallSS RSM=0, RootMenu"},
          .cell = {"", "if ( GPRM0 == GPRM3 ) CallSS RSM=0, RootMenu"}}}}},
      {},
      {{.name = "root", .pre = {"Add GPRM0, 1"}, .post = {"RSM, button=0"}, .menuId = 3}}},
     {}},
    // Set-and-link commands with LinkNoLink and a button number, one of
    // each kind that links, run as button commands in the video manager's
    // title menu, which plays again after each (GPRM0 counts its visits):
    // LinkNoLink highlights its button, or with button 0 leaves the button
    // the set made, so each menu entry shows the button the command before
    // it left. The sets show in the end: the title plays only when GPRM2
    // holds 7 and GPRM4 8. libdvdnav's evaluator reads the compare and the
    // set of the last two kinds elsewhere (the command judge's entry), so
    // the seventh command sets GPRM4, which holds 0 as GPRM1 does, where
    // libdvdnav's reading holds as well, and the skipped set of the last is
    // not looked at. Two links that do link follow: after SetHL_BTNN with
    // button 0 the menu starts again with the set's button, after a set
    // with button 1 with the link's. The commands run as button commands
    // because libdvdnav cannot be traced with LinkNoLink elsewhere: in a
    // pre-command it aborts on an assertion, in a cell command it spins on
    // the cell.
    {"links after a set",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{.name = "vmgtitle",
        .post = {"Add GPRM0, 1", "if ( GPRM0 < 9 ) LinkTopPGC, button=0", "Mov GPRM6, 8", "Mov GPRM7, 7",
                 "if ( GPRM2 != GPRM7 ) Exit", "if ( GPRM4 == GPRM6 ) JumpTT 1", "Exit"},
        .menuId = 2,
        .buttons = {{"Mov GPRM5, 1"}, {"Mov GPRM5, 2"}, {"Mov GPRM5, 3"}}}}},
     {{1, "cmd LinkNoLink, button=2"},
      {2, "cmd if ( GPRM1 == GPRM1 ) LinkNoLink, button=3"},
      {3, "cmd { SetHL_BTNN HL_BTNN=1 ; LinkNoLink, button=0 }"},
      {4, "cmd { SetHL_BTNN HL_BTNN=1 ; LinkNoLink, button=2 }"},
      {5, "cmd { Mov GPRM2, 7 ; LinkNoLink, button=3 }"},
      {6, "cmd { Mov GPRM2, 7 ; if ( GPRM2 == 7 ) LinkNoLink, button=1 }"},
      {7, "cmd if ( GPRM1 == GPRM1 ) { Mov GPRM4, 8 ; LinkNoLink, button=2 }"},
      {8, "cmd if ( GPRM1 != GPRM1 ) { Mov GPRM3, 9 ; }LinkNoLink, button=3"},
      {9, "cmd { SetHL_BTNN HL_BTNN=2 ; LinkTopPGC, button=0 }"},
      {10, "cmd { Mov GPRM8, 1 ; LinkTopPGC, button=1 }"}}},
    // Every compare operator deciding a link (CompareOperatorLines); the
    // post-commands play the title again fourteen times.
    {"compare operators",
     {{"JumpTT 1"},
      {{"movie",
        {{.name = "movie",
          .scenes = 2,
          .pre = CompareOperatorLines(),
          .post = {"if ( GPRM0 < 14 ) LinkTopPGC, button=0"}}}}}},
     {}},
    // Numeric keys on a menu with buttons: each key selects its button and
    // activates it. In the video manager's title menu (nothing selected by
    // force) buttons 2 and 3 play the menu again with the other one
    // highlighted, and button 1 jumps to the title; the keys go 3, 2, 1.
    {"numeric keys",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{.name = "vmgtitle",
        .menuId = 2,
        .buttons = {{"JumpTT 1"}, {"LinkTopPGC, button=3"}, {"LinkTopPGC, button=2"}}}}},
     {{1, "button 3"}, {2, "button 2"}, {3, "button 1"}}},
    // A player with parental level 4 in the country "US": the video
    // manager's title menu reads both, SetTmpPML lowers the level to 2 (the
    // question is answered "OK") and goes on at its line; the title's
    // pre-command skips to its second program under level 2.
    {"parental level and country",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 2, {"if ( SPRM13 == 2 ) LinkPGN 2, button=0"}}}}},
      {{.name = "vmgtitle",
        .pre = {"Mov GPRM1, SPRM13", "Mov GPRM2, SPRM12", "SetTmpPML parental:2, command:5", "Exit",
                "JumpTT 1"},
        .menuId = 2}}},
     {},
     4},
    // A navigation timer of two seconds set in the pre-commands of a chain
    // of four one-second cells: its PGC plays when it runs out.
    {"running timer",
     {{"JumpTT 1"}, {{"linked", {{"a", 4, {"SetNVTMR NV_TMR=2, TT_PGCN=2"}}, {"b", 1}}}}},
     {}},
    // A counter started by first play counts the seconds of a title of
    // three one-second cells that plays twice; its pre-commands copy the
    // count into GPRM4.
    {"counter",
     {{"SetGPRMMD CounterMode GPRM3=0", "JumpTT 1"},
      {{"movie",
        {{"movie",
          3,
          {"Mov GPRM4, GPRM3"},
          {"Add GPRM6, 1", "Mov GPRM7, 2", "if ( GPRM6 < GPRM7 ) LinkTopPGC, button=0"}}}}}},
     {}},
    // JumpSS back to first play from the video manager's title menu, which
    // counts its visits in GPRM0: the second first play jumps to the title.
    {"jump to first play",
     {{"Mov GPRM1, 1", "if ( GPRM0 == GPRM1 ) JumpTT 1", "JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{.name = "vmgtitle", .pre = {"Add GPRM0, 1"}, .post = {"JumpSS FP_DOM"}, .menuId = 2}}},
     {}},
    // JumpSS to a video manager chain by its number: the title menu's
    // post-command plays the manager's second chain, which jumps to the
    // title.
    {"manager chain by number",
     {{"JumpSS TitleMenu"},
      {{"movie", {{"movie", 1}}}},
      {{.name = "vmgtitle", .post = {"JumpSS pgc_2"}, .menuId = 2},
       {.name = "second", .post = {"JumpTT 1"}}}},
     {}},
};

// libdvdnav's trace of the scenario's disc. Its interface sets no
// parental level: with one, its registers are given the player's level and
// country ("US") before its first command.
inline std::vector<STraceStep> TraceScenarioInLibdvdnav(const std::string& dvd, const TraceScenario& s,
                                                        std::string* errors) {
  if (s.parentalLevel <= 8)
    SetJudgeStartParameters({{12, 0x5553}, {13, static_cast<uint16_t>(s.parentalLevel)}});
  std::vector<STraceStep> trace = TraceLibdvdnav(dvd, s.keys, errors);
  SetJudgeStartParameters({});
  return trace;
}

}  // namespace navtest
