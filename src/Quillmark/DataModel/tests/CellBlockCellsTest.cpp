// A cell block's cells: a cell never leaves through the block, and the
// block carries its cells in script text while showing none of the cell
// attributes.
#include "PgcBuilders.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"

#include "OCell.h"
#include "OProgram.h"
#include "dmListReads.h"

#include "OElement.h"
#include "ooList.h"

#include "MessageAction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class CellBlockCells : public dmProgramChainTest {
 protected:
  OCellBlock* Block() {
    OPGC* chain = dmBuildPGC(title, u"Main", {{1, 2}});
    return dynamic_cast<OCellBlock*>(chain->GetProgramByNumber(1)->GetChildAt(1));
  }
};

TEST_F(CellBlockCells, ACellIsNeverRemovedThroughItsBlock) {
  OCellBlock* block = Block();
  ASSERT_NE(block, nullptr);
  OAction* first = block->GetChildAt(0);
  for (const bool deleteIt : {false, true}) {
    dmMessageCapture messages;
    EXPECT_FALSE(block->RemoveChild(first, deleteIt));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Cannot delete a cell in the cellblock.");
    EXPECT_EQ(messages.messages[0].sender, static_cast<const void*>(block));
    EXPECT_EQ(block->GetChildCount(), 2);
    EXPECT_EQ(block->GetChildAt(0), first);
    EXPECT_EQ(first->GetParentAction(), block);
  }
}

// The Cell List row comes last and is hidden; so is every cell attribute
// row the block might be given; the script text lists the cells under
// the Cell List.
TEST_F(CellBlockCells, TheBlockScriptsItsCellsAndShowsNoCellAttribute) {
  OCellBlock* block = Block();
  ASSERT_NE(block, nullptr);
  dmRowRecorder rows;
  block->AddPropertyEntry(&rows);
  ASSERT_FALSE(rows.rows.empty());
  EXPECT_EQ(rows.rows.back(),
            (dmRowRecorder::Row{block->GetCellList(), kOCellBlockCellListId, PropertyKind("list")}));
  for (const uint32_t id :
       {kOCellBlockCellListId, kOCellLinkedSceneId, kOCellMenuListId, kOCellSeamlessFlagId,
        kOCellAccessRestrictionFlagId, kOCellTypeId, kOCellStillTimeId, kOCellCommandId})
    EXPECT_FALSE(block->CanShow(&rows, id)) << std::hex << id;
  EXPECT_TRUE(block->CanShow(&rows, kOElementNameId));

  const std::string text = MString(dmScriptOf(block)).ToUtf8();
  const size_t list = text.find("Cell List=List");
  ASSERT_NE(list, std::string::npos) << text;
  const size_t first = text.find("Item=Cell", list);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("Item=Cell", first + 1), std::string::npos) << text;
}

}  // namespace
