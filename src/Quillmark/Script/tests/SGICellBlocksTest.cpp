// Tests of the older script's "Program", "Cell" and "CellBlock" blocks:
// what they read and refuse, their check against a domain's tracks, and
// pass 2 onto the cells of a project from the data model's builder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MProgram.h"
#include "MVolManager.h"
#include "OCell.h"
#include "ODomain.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OVTS.h"
#include "PgcBuilders.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmEngineThreadTest.h"
#include "dmListReads.h"

namespace {

using CellLines = std::vector<std::string>;

// Keeps the text of each error up to its first line end; with no line end, find gives npos and
// substr keeps the whole message. The order of the reports is kept, so tests can compare the full
// sequence.
CellLines CellErrorHeads(const sgiimport::Imported& imported) {
  CellLines heads;
  for (const std::string& error : sgiimport::Errors(imported))
    heads.push_back(error.substr(0, error.find('\n')));
  return heads;
}

// The first program of the script's first title's first chain.
MProgram* FirstProgramOf(CSGIScriptImporter& importer) {
  // Needs a script that was read with at least one title and a chain in it, since index 0 is taken
  // without a check. Only a first title of another class gives null here, so callers assert the
  // result before using it.
  auto* title = dynamic_cast<MVideoTitle*>(importer.GetRoot().GetTitles().GetObjects()[0]);
  return title ? title->GetChains().GetPGC(0)->GetProgram(0) : nullptr;
}

// A program of a cell with every keyword (words in any case) and a cell
// block of two members.
const char* const kCellProgram = R"(Title T : v.title {
    PGC P {
        Program p {
            Cell c1 {
                LinkedScene = "s1"
                CellType = songclimax1
                StillTime = 300
                CellCommand = 258
                AccessRestriction = Prohibited
                SeamlessType = NonSeamless
            }
            CellBlock b {
                LinkedScene = "s2"
                CellType = Ending2
                Cell m1 {
                    LinkedScene = "s3"
                    StillTime = 7
                }
                Cell m2 {
                    LinkedScene = "s4"
                }
            }
        }
    }
}
)";

// Reads one script and checks the values held in memory, before any check or link pass has run.
// The later tests reuse the same script, so a change to its text moves their expected values too.
TEST(SGICellBlockReading, KeepsCellsBlocksAndTheirAttributes) {
  CSGIScriptImporter importer;
  const sgiimport::Imported imported = sgiimport::ReadBody(importer, kCellProgram);
  ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
  MProgram* program = FirstProgramOf(importer);
  ASSERT_NE(program, nullptr);
  // The block counts as one entry beside c1. Its members m1 and m2 are reached only through the
  // block's own list.
  ASSERT_EQ(program->GetCellCount(), 2);
  MCell* cell = program->GetCell(0);
  EXPECT_EQ(cell->GetElementKind(), 103);
  // The script gives the cell no scope of its own: scope 4 and the parent name v are those of the
  // title's "v.title". The members of the block carry the same two values.
  EXPECT_EQ(cell->GetScopeCode(), 4);
  EXPECT_EQ(cell->GetParentName().ToUtf8(), "v");
  EXPECT_EQ(cell->GetLinkedSceneName().ToUtf8(), "s1");
  const CCellAttr& attributes = cell->GetAttributes();
  EXPECT_EQ(attributes.GetCellType(), 4);
  // The script's 300 reads back as 44, which is 300 - 256. The cell command below goes the same
  // way: 258 becomes 2.
  EXPECT_EQ(attributes.GetStillTime(), 44);
  EXPECT_EQ(attributes.GetCommandNumber(), 2);
  EXPECT_EQ(attributes.GetAccessRestriction(), 1);
  // Kept as read until the check pass.
  EXPECT_EQ(attributes.GetSeamlessPlaybackFlag(), 2);

  // The program hands out cells and blocks alike as MCell, so a block has to be told apart by its
  // class before its members can be read.
  auto* block = dynamic_cast<MCellBlock*>(program->GetCell(1));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetElementKind(), 112);
  EXPECT_EQ(block->GetAttributes().GetCellType(), 13);
  ASSERT_EQ(block->GetCellCount(), 2);
  EXPECT_EQ(block->GetCell(0)->GetElementKind(), 103);
  EXPECT_EQ(block->GetCell(0)->GetLinkedSceneName().ToUtf8(), "s3");
  EXPECT_EQ(block->GetCell(0)->GetAttributes().GetStillTime(), 7);
  EXPECT_EQ(block->GetCell(1)->GetScopeCode(), 4);
  EXPECT_EQ(block->GetCell(1)->GetParentName().ToUtf8(), "v");
}

// An error inside a cell is followed by one syntax error for each enclosing block, from the
// innermost out to the PGC; the title adds none. The whole list is compared, so an extra report
// fails the case as well.
TEST(SGICellBlockRefusals, ReportedWithTheBlocksAround) {
  struct Case {
    const char* cell;
    CellLines errors;
  };
  const std::string around = "Title T : v.title {\n    PGC P {\n        Program p {\n";
  const Case cases[] = {
      {"            Cell c {\n                StillTime = 3\n            }\n",
       {"E:Cell(c) has no linked scene.", "E:syntax error: syntax error at keyword(Cell) near line 6",
        "E:syntax error: syntax error at keyword(Program) near line 6",
        "E:syntax error: syntax error at keyword(PGC) near line 6"}},
      {"            Cell c {\n                CellType = Climax\n            }\n",
       {"E:syntax error: syntax error at keyword(CellType) near line 5",
        "E:syntax error: syntax error at keyword(Cell) near line 5",
        "E:syntax error: syntax error at keyword(Program) near line 5",
        "E:syntax error: syntax error at keyword(PGC) near line 5"}},
      {"            CellBlock b {\n                LinkedScene = \"s\"\n                CellBlock i {\n",
       {"E:syntax error: illegal keyword(CellBlock) near line 6",
        "E:syntax error: syntax error at keyword(CellBlock) near line 6",
        "E:syntax error: syntax error at keyword(Program) near line 6",
        "E:syntax error: syntax error at keyword(PGC) near line 6"}},
      {"            CellBlock b {\n                Cell m {\n                }\n",
       {"E:Cell(m) has no linked scene.", "E:syntax error: syntax error at keyword(Cell) near line 6",
        "E:syntax error: syntax error at keyword(CellBlock) near line 6",
        "E:syntax error: syntax error at keyword(Program) near line 6",
        "E:syntax error: syntax error at keyword(PGC) near line 6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    CSGIScriptImporter importer;
    // Five closing braces are enough for the deepest case, where the title, PGC, program and both
    // cell blocks are still open. The other cases have braces to spare, and these add no reports.
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, around + c.cell + "}\n}\n}\n}\n}\n");
    EXPECT_FALSE(imported.result);
    EXPECT_EQ(CellErrorHeads(imported), c.errors);
  }
}

// The check against tracks that hold no such scene: the report names the
// scene and the cell, and a script older than format version 14 loses its
// seamless type first.
TEST(SGICellBlockCheck, MissingSceneReportedAfterTheSeamlessRule) {
  struct Case {
    int32_t version;
    int32_t seamless;
  };
  for (const Case c : {Case{13, 0}, Case{14, 2}}) {
    SCOPED_TRACE(c.version);
    CSGIScriptImporter importer;
    ASSERT_TRUE(sgiimport::ReadBody(importer, kCellProgram).result);
    // Set after the read and before the check, so both cases start from the same script text and
    // differ only in the version the check sees.
    importer.GetRoot().SetVersion(c.version);
    // No tracks are adopted into this container, so every scene lookup in it comes up empty.
    MData tracks(&importer.GetRoot(), nullptr, 1);
    MProgram* program = FirstProgramOf(importer);
    filetest::MessageLog log;
    EXPECT_FALSE(program->CheckCells(&tracks));
    // Scenes s2, s3 and s4 are absent too, yet c1's is the only report: the block adds none once
    // the first cell has failed.
    EXPECT_EQ(log.messages, (CellLines{"E:Linked Scene(s1) did not found (c1)"}));
    // Read after the failed check on purpose: version 13 has already turned the 2 into 0, which
    // shows that the rule runs before the scene is looked up.
    EXPECT_EQ(program->GetCell(0)->GetAttributes().GetSeamlessPlaybackFlag(), c.seamless);
  }
}

// Pass 2 onto a built chain of one cell and one block of three cells in a
// karaoke title set (the only one whose cells take a cell type): the
// script's entries are entered with the project's cells as pass 1 would.
class SGICellLinking : public dmEngineThreadTest {
 protected:
  void SetUp() override {
    dmEngineThreadTest::SetUp();
    database = NewFile();
    built = dmBuildProject(*database, 1, 1);
    dynamic_cast<OVTS*>(built.titleSets[0].Get())->SetApplicationType(1);
  }
  void TearDown() override {
    // The references to project objects are let go before the file that holds them is closed, and
    // the base class is torn down last.
    built = dmBuiltProject();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmEngineThreadTest::TearDown();
  }
  TZuzSwizzler<CZuzDatabaseBase> database;
  dmBuiltProject built;
};

TEST_F(SGICellLinking, GivesCellsAndBlockMembersTheirAttributes) {
  CSGIScriptImporter importer;
  ASSERT_TRUE(sgiimport::ReadBody(importer, kCellProgram).result);
  importer.GetRoot().SetVersion(14);
  MProgram* program = FirstProgramOf(importer);
  // Has to exist before the names are entered and until linking is done: the entries are kept in
  // it, and converted objects are found only while a conversion is running.
  CSGIConversionContext context(importer.GetRoot());

  // The pair stands for the two entries of a single program: one plain cell, then a block of three
  // cells.
  OPGC* chain = dmBuildPGC(dynamic_cast<ODomain*>(built.titles[0].Get()), u"P", {{1, 3}});
  auto* projectProgram = dmAt<OProgram>(chain->GetProgramList(), 0);
  ASSERT_NE(projectProgram, nullptr);
  auto* cell = dmAt<OCell>(projectProgram->GetCellList(), 0);
  auto* block = dmAt<OCellBlock>(projectProgram->GetCellList(), 1);
  ASSERT_TRUE(cell && block);
  auto* blockCells = dynamic_cast<MCellBlock*>(program->GetCell(1));
  program->EnterNameMap(projectProgram);
  program->GetCell(0)->EnterNameMap(cell);
  // The block itself is entered with the first cell of the project's block, so its members start
  // one further on: m1 goes to index 1 and m2 to index 2. Without the shift, m1 would share the
  // cell that stands for b.
  blockCells->EnterNameMap(dmAt<OCell>(block->GetCellList(), 0));
  for (int32_t k = 0; k < blockCells->GetCellCount(); ++k)
    blockCells->GetCell(k)->EnterNameMap(dmAt<OCell>(block->GetCellList(), k + 1));

  filetest::MessageLog log;
  ASSERT_TRUE(program->Link(projectProgram));
  // The block is announced once under its own name; its members are linked without a message of
  // their own.
  EXPECT_EQ(log.messages, (CellLines{"I:Linking Cell c1", "I:Linking Cell b"}));
  // These five values are the ones the reading test finds on c1, now on the project's cell:
  // linking copies them without further conversion.
  EXPECT_EQ(cell->GetSeamlessFlag(), 2);
  EXPECT_EQ(cell->GetAccessRestrictionFlag(), 1);
  EXPECT_EQ(cell->GetCellType(), 4);
  EXPECT_EQ(cell->GetCellStillTime(), 44);
  EXPECT_EQ(cell->GetCellCommand(), 2);
  // The type Ending2 was written on the block, so it lands on the block's first cell, while m1's
  // still time of 7 lands on the second.
  EXPECT_EQ(dmAt<OCell>(block->GetCellList(), 0)->GetCellType(), 13);
  EXPECT_EQ(dmAt<OCell>(block->GetCellList(), 1)->GetCellStillTime(), 7);
  // The third cell has no script member: it keeps what it had.
  EXPECT_EQ(dmAt<OCell>(block->GetCellList(), 2)->GetCellStillTime(), 0);
}

}  // namespace
