// How program chains, programs and cells are numbered and where they
// stand: cells numbered over the programs with a cell block counting its
// cells, the first and last cell of a program, program chains numbered
// across the titles of a title set, a block counting its chains, the
// domain kinds a program chain's objects report.
#include "PgcBuilders.h"
#include "dmTestProject.h"

#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MStringList.h"
#include "NVCommand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using ProgramChainNumbers = dmProgramChainTest;

// The cell the PGC reaches by a number: program p's entry e, and for a
// block its cell c (all 0-based; -1 when the number finds no cell).
struct CellPlace {
  int32_t number;
  int32_t program;
  int32_t entry;
  int32_t cell;
};

OCellAbstract* EntryAt(OPGC* chain, const CellPlace& place) {
  OProgram* program = chain->GetProgramByNumber(place.program + 1);
  auto* entry = program ? dmAt<OCellAbstract>(program->GetCellList(), place.entry) : nullptr;
  if (auto* block = dynamic_cast<OCellBlock*>(entry); block && place.cell >= 0)
    return dmAt<OCellAbstract>(block->GetCellList(), place.cell);
  return entry;
}

TEST_F(ProgramChainNumbers, CellsAreNumberedOverProgramsAndBlocks) {
  const struct {
    const char* what;
    std::initializer_list<std::initializer_list<int32_t>> programs;
    int32_t cells;
    std::initializer_list<CellPlace> places;
  } cases[] = {
      {"programs of 1, 2 and 1 cells",
       {{1}, {2}, {1}},
       4,
       {{1, 0, 0, -1}, {2, 1, 0, 0}, {3, 1, 0, 1}, {4, 2, 0, -1}, {0, -1, 0, -1}, {5, -1, 0, -1}}},
      {"a cell, a block of three and a cell",
       {{1, 3, 1}},
       5,
       {{1, 0, 0, -1}, {2, 0, 1, 0}, {4, 0, 1, 2}, {5, 0, 2, -1}, {6, -1, 0, -1}}},
  };
  for (const auto& c : cases) {
    OPGC* chain = dmBuildPGC(title, u"Main", c.programs);
    EXPECT_EQ(chain->GetCellCount(), c.cells) << c.what;
    for (const CellPlace& place : c.places) {
      OCellAbstract* expected = place.program < 0 ? nullptr : EntryAt(chain, place);
      EXPECT_EQ(chain->GetCellByNumber(place.number), expected) << c.what << ", cell " << place.number;
      if (expected) {
        EXPECT_EQ(expected->GetCellNumber(), place.number) << c.what << ", cell " << place.number;
      }
    }
  }
}

// A block answers its first cell's number; a cell outside any program chain
// has none.
TEST_F(ProgramChainNumbers, ABlockAnswersItsFirstCellAndALooseCellNone) {
  OPGC* chain = dmBuildPGC(title, u"Main", {{1}, {1, 3, 1}});
  OProgram* second = chain->GetProgramByNumber(2);
  auto* block = dmAt<OCellBlock>(second->GetCellList(), 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetCellNumber(), 3);
  EXPECT_EQ(block->GetCellCount(), 3);
  EXPECT_EQ(second->GetFirstCellNumber(), 2);
  EXPECT_EQ(dmAt<OCellAbstract>(second->GetCellList(), 2)->GetCellNumber(), 6);
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kOCellClassId));
  EXPECT_EQ(dynamic_cast<OCellAbstract*>(loose.Get())->GetCellNumber(), -1);
}

// A program's first and last cell stand in for a block by its first cell.
TEST_F(ProgramChainNumbers, ABlockStandsForAProgramsFirstOrLastCellByItsFirst) {
  OPGC* chain = dmBuildPGC(title, u"Main", {{1, 3, 1}, {3}, {}});
  OProgram* mixed = chain->GetProgramByNumber(1);
  OProgram* blockOnly = chain->GetProgramByNumber(2);
  OProgram* empty = chain->GetProgramByNumber(3);
  auto* block = dmAt<OCellBlock>(blockOnly->GetCellList(), 0);
  EXPECT_EQ(mixed->GetCellCount(), 5);
  EXPECT_EQ(mixed->GetCellByNumber(4), chain->GetCellByNumber(4));
  EXPECT_EQ(mixed->GetLastCell(), dmAt<OCell>(mixed->GetCellList(), 2));
  EXPECT_EQ(mixed->GetFirstCell(), dmAt<OCell>(mixed->GetCellList(), 0));
  EXPECT_EQ(blockOnly->GetLastCell(), block->GetFirstCell());
  EXPECT_EQ(blockOnly->GetFirstCell(), block->GetFirstCell());
  EXPECT_EQ(empty->GetFirstCell(), nullptr);
  EXPECT_EQ(empty->GetLastCell(), nullptr);
  EXPECT_EQ(chain->GetFirstCell(), mixed->GetFirstCell());
  // Neighbours: the cell a new cell would follow and precede.
  EXPECT_EQ(blockOnly->GetPrevProgram(), mixed);
  EXPECT_EQ(blockOnly->GetNextProgram(), empty);
  EXPECT_EQ(mixed->GetPrevProgram(), nullptr);
  EXPECT_EQ(empty->GetNextProgram(), nullptr);
  EXPECT_EQ(empty->GetCellBefore(), block->GetFirstCell());
  EXPECT_EQ(mixed->GetCellAfter(), block->GetFirstCell());
  EXPECT_EQ(empty->GetCellAfter(), nullptr);
}

// Program chains are numbered as the chain tables list them: title chains
// across the title set's titles, others among their domain's chains, a
// block's chains one by one; a number names the same chain back.
TEST_F(ProgramChainNumbers, ProgramChainsAreNumberedAcrossTitlesOrByPlace) {
  for (const char16_t* name : {u"A", u"B", u"C"}) dmBuildPGC(title, name, {{1}});
  OPGC* later = dmBuildPGC(secondTitle, u"D", {{1}});
  OPGC* latest = dmBuildPGC(secondTitle, u"E", {{1}});
  dmBuildPGC(setMenus, u"Root", {{1}});
  OPGC* menu = dmBuildPGC(setMenus, u"Audio", {{1}});
  OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
  OPGC* first = dmAppendPGC(block->GetPGCList(), u"In");
  OPGC* second = dmAppendPGC(block->GetPGCList(), u"In");
  OPGCBlock* menuBlock = dmAppendPGCBlock(setMenus, u"Menus");
  OPGC* inMenuBlock = dmAppendPGC(menuBlock->GetPGCList(), u"Inner");
  OPGC* afterMenuBlock = dmBuildPGC(setMenus, u"After", {{1}});
  const struct {
    OPGC* chain;
    ODomain* domain;
    int32_t number;
  } rows[] = {
      {first, title, 4},
      {second, title, 5},
      {later, secondTitle, 6},
      {latest, secondTitle, 7},
      {menu, setMenus, 2},
      {inMenuBlock, setMenus, 3},
      {afterMenuBlock, setMenus, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(row.chain->GetPGCNumber(), row.number);
    EXPECT_EQ(row.domain->GetPGCByNumber(row.number), row.chain);
  }
  EXPECT_EQ(title->GetPGCByNumber(8), nullptr);
  EXPECT_EQ(setMenus->GetPGCByNumber(5), nullptr);
  EXPECT_EQ(block->GetPGCNumber(), -1);
  EXPECT_TRUE(first->IsInPGCBlock());
  EXPECT_TRUE(first->IsFirstInBlock());
  EXPECT_FALSE(first->IsLastInBlock());
  EXPECT_TRUE(second->IsLastInBlock());
  EXPECT_FALSE(later->IsInPGCBlock());
  EXPECT_FALSE(later->IsFirstInBlock());
}

// Commands name the chains the table numbers: a block's chains are found
// by name and offered as targets, the block is not; a command given by
// name writes the chain's table number.
TEST_F(ProgramChainNumbers, CommandsNameTheChainsOfABlock) {
  dmBuildPGC(title, u"A", {{1}});
  OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
  OPGC* first = dmAppendPGC(block->GetPGCList(), u"B1");
  OPGC* second = dmAppendPGC(block->GetPGCList(), u"B2");
  OPGC* after = dmBuildPGC(title, u"C", {{1}});
  MStringList names;
  title->GetPGCNames(names);
  std::vector<std::string> offered;
  for (int i = 0; i < names.GetSize(); ++i) offered.push_back(names.GetAt(i)->ToUtf8());
  EXPECT_EQ(offered, (std::vector<std::string>{"A", "B1", "B2", "C"}));
  EXPECT_EQ(title->FindPGC(MString(u"Block")), nullptr);

  const struct {
    const char16_t* name;
    OPGC* chain;
    int number;
  } rows[] = {{u"B1", first, 2}, {u"B2", second, 3}, {u"C", after, 4}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    EXPECT_EQ(title->FindPGC(MString(row.name)), row.chain);
    C_NVCommand link;
    link.Set_CMD_LINK(LinkPGCN, 1, 0);
    link.SetObjName(row.name);
    OCommand* command = dmAppendCommand(after->GetPostCommandList(), u"link");
    ASSERT_TRUE(command->SetCommand(after, link, false));
    EXPECT_EQ(command->GetToAction(), row.chain);
    C_NVCommand written;
    command->GetCommand(written);
    int number = 0;
    written.Get_PGC_Number(&number, 0);
    EXPECT_EQ(number, row.number);
  }
}

// Every object of a program chain reports its domain's kind.
TEST_F(ProgramChainNumbers, ObjectsReportTheirDomainsKind) {
  const struct {
    ODomain* domain;
    int32_t kind;
  } cases[] = {{managerMenus, kDomainVMGMenu}, {setMenus, kDomainVTSMenu}, {title, kDomainTitle}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.domain->GetDomainKind(), c.kind);
    OPGC* chain = dmBuildPGC(c.domain, u"Main", {{1, 2}});
    OProgram* program = chain->GetProgramByNumber(1);
    OCellAbstract* angle = chain->GetCellByNumber(3);
    for (OAction* object : std::initializer_list<OAction*>{chain, program, chain->GetCellByNumber(1), angle})
      EXPECT_EQ(object->GetDomainKind(), c.kind) << c.kind;
    EXPECT_EQ(angle->GetProgram(), program);
    EXPECT_EQ(angle->GetPGC(), chain);
    EXPECT_EQ(angle->GetDomain(), c.domain);
    EXPECT_EQ(angle->GetVideoSpace(), c.domain->GetParentAction());
    EXPECT_EQ(program->GetDomain(), c.domain);
    EXPECT_EQ(program->GetPTTNumber(), c.kind == kDomainTitle ? 0 : -1);
  }
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kOLanguageClassId));
  EXPECT_EQ(dynamic_cast<OAction*>(loose.Get())->GetDomainKind(), kDomainNone);
}

}  // namespace
