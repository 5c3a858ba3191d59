// Builders of program chains for tests: program chains in a domain or a
// block, programs, cells and cell blocks, menus and commands, set up
// through the classes' lists and links only (as a stored project holds
// them), so that tests of later operations start from a known tree.
#pragma once

#include "dmTestProject.h"

#include "OCell.h"
#include "OCommand.h"
#include "ODomain.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"

#include "ooList.h"

#include "NVCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

// A new program chain named `name` (made unique) appended to the list of a
// domain's or a block's program chains.
inline OPGC* dmAppendPGC(ooOrderedList* chains, const std::u16string& name) {
  return dynamic_cast<OPGC*>(dmAppendNamed(chains, kOPGCClassId, name));
}

inline OPGCBlock* dmAppendPGCBlock(ODomain* domain, const std::u16string& name) {
  return dynamic_cast<OPGCBlock*>(dmAppendNamed(domain->GetPGCList(), kOPGCBlockClassId, name));
}

inline OProgram* dmAppendProgram(OPGC* chain, const std::u16string& name) {
  return dynamic_cast<OProgram*>(dmAppendNamed(chain->GetProgramList(), kOProgramClassId, name));
}

// A cell appended to a program's or a block's cell list, playing the scene
// when one is given.
inline OCell* dmAppendCell(ooOrderedList* cells, const std::u16string& name, ooObj* scene = nullptr) {
  auto* cell = dynamic_cast<OCell*>(dmAppendNamed(cells, kOCellClassId, name));
  if (cell && scene) cell->LinkObject(scene, kOCellLinkedSceneId, 0);
  return cell;
}

// A cell block of `cells` cells appended to the program.
inline OCellBlock* dmAppendCellBlock(OProgram* program, const std::u16string& name, int32_t cells) {
  auto* block = dynamic_cast<OCellBlock*>(dmAppendNamed(program->GetCellList(), kOCellBlockClassId, name));
  for (int32_t i = 0; block && i < cells; ++i) dmAppendCell(block->GetCellList(), name + u"-angle");
  return block;
}

// A program chain in the domain with one program per row of `programs`;
// each number of a row is one entry: 1 a cell, n > 1 a cell block of n
// cells. Names follow the chain's: "<name>-pg", "<name>-cell",
// "<name>_cellB" (made unique).
inline OPGC* dmBuildPGC(ODomain* domain, const std::u16string& name,
                        std::initializer_list<std::initializer_list<int32_t>> programs) {
  OPGC* chain = dmAppendPGC(domain->GetPGCList(), name);
  for (const auto& entries : programs) {
    OProgram* program = dmAppendProgram(chain, name + u"-pg");
    for (const int32_t cells : entries) {
      if (cells > 1)
        dmAppendCellBlock(program, name + u"_cellB", cells);
      else
        dmAppendCell(program->GetCellList(), name + u"-cell");
    }
  }
  return chain;
}

// A menu in the cell's Menu List (made when missing), linked to the
// highlight play when one is given.
inline OMenu* dmAppendMenu(OCellAbstract* cell, const std::u16string& name, ooObj* highlight = nullptr) {
  auto* menu = dynamic_cast<OMenu*>(dmAppendNamed(cell->GetOrCreateMenuList(), kOMenuClassId, name));
  if (menu && highlight) menu->SetLinkedHighlight(highlight, false);
  return menu;
}

// A command appended to a command list (a program chain's or a menu's),
// leading to the target when one is given.
inline OCommand* dmAppendCommand(ooOrderedList* commands, const std::u16string& name,
                                 OAction* target = nullptr) {
  auto* command = dynamic_cast<OCommand*>(dmAppendNamed(commands, kOCommandClassId, name));
  if (command && target) command->SetToAction(target);
  return command;
}

// A jump command (JumpTT, JumpVTS_TT, JumpSS, CallSS ...) and a link
// command (LinkPGCN, LinkPTTN, by sub-instruction ...) without a button.
inline C_NVCommand dmJumpCommand(nv_jump_op_t op, int first, int second, nv_jumpss_domain_t domain = FP_DOM,
                                 pgc_menuid_t menu = MENUID_NONE) {
  C_NVCommand command;
  command.Set_CMD_JUMP(op, first, second, domain, menu);
  return command;
}

inline C_NVCommand dmLinkCommand(nv_link_op_t op, int value) {
  C_NVCommand command;
  command.Set_CMD_LINK(op, value, 0);
  return command;
}

// A fixture with a project of one title set of two titles: the video
// manager's and the title set's menu languages and both titles at hand.
class dmProgramChainTest : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    built = dmBuildProject(*database, 1, 2);
    managerMenus = dynamic_cast<ODomain*>(built.languages[0].Get());
    setMenus = dynamic_cast<ODomain*>(built.languages[1].Get());
    title = dynamic_cast<ODomain*>(built.titles[0].Get());
    secondTitle = dynamic_cast<ODomain*>(built.titles[1].Get());
  }
  void TearDown() override {
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
  ODomain* managerMenus = nullptr;
  ODomain* setMenus = nullptr;
  ODomain* title = nullptr;
  ODomain* secondTitle = nullptr;
};
