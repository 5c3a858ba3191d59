// Tests of the older script's parental pieces and action base on
// hand-written blocks: program-chain blocks with their country-level
// entries, country-level lists with or without their "{", and the
// "Visible" flag of actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MVolManager.h"
#include "SGIImporting.h"
#include "SGIListTesting.h"
#include "SGIParental.h"
#include "SGIScriptClasses.h"
#include "SGIScriptFile.h"
#include "SGIScriptImporter.h"

namespace {

using Lines = std::vector<std::string>;

// The result stays -1 when opening, the header or the keyword fails, which keeps that apart from
// the 0 of a refused block and the 1 of one that was read. The errors hold only the messages that
// begin with "E:".
struct SBlockRead {
  int32_t result = -1;
  Lines errors;
};

// Reads one block (its keyword first) behind a script header into object.
SBlockRead ReadOneBlock(const std::string& block, ISGIScriptObject& object) {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("block.scp"), "QuillmarkDVD.Script.3\n" + block);
  filetest::MessageLog messages;
  CSGIScriptFile file;
  SBlockRead read;
  int32_t version = 0;
  MString keyword;
  // The order is fixed: open, header, block keyword, and only then ReadBlock, which goes on from
  // behind the keyword. The first step that fails skips the later ones.
  if (file.OpenForParse(MString::FromUtf8(folder.File("block.scp")).c_str()) != 1 ||
      file.ReadHeader(version) < 0 || file.ReadBlockKeyword(keyword) != 1)
    return read;
  read.result = object.ReadBlock(file);
  for (const std::string& message : messages.messages)
    if (message.starts_with("E:")) read.errors.push_back(message);
  return read;
}

TEST(SGIPGCBlock, EntriesOfCountryLevels) {
  MPGCBlock block;
  const SBlockRead read = ReadOneBlock(
      "PGCBlock b : v.title {\n"
      "    interleave = True\n"
      "    blocktype = multistory\n"
      "    PGC p1 {\n        US = 3\n        JP = 2\n        US = 5\n    }\n"
      "    PGC p2 {\n    }\n"
      "    PGC p3\n        00 = 1\n    }\n"
      "}\n",
      block);
  ASSERT_EQ(read.result, 1) << testing::PrintToString(read.errors);
  EXPECT_EQ(block.GetElementKind(), 111);
  EXPECT_FALSE(block.IsAction());
  // The scope code comes from the ": v.title" behind the block's name.
  EXPECT_EQ(block.GetScopeCode(), 3);
  EXPECT_TRUE(block.IsInterleaved());
  EXPECT_EQ(block.GetBlockType(), 1);
  // No member of this block sets an interval, so 2 is the value it has without one.
  EXPECT_EQ(block.GetInterval(), 2);
  ASSERT_EQ(block.GetPGCCount(), 3);
  EXPECT_EQ(block.GetPGCName(0).ToUtf8(), "p1");
  // A country twice is kept twice, in order.
  EXPECT_EQ(sgilists::PairsOf(block.GetPGCLevels(0)),
            (Lines{"United States=3", "Japan=2", "United States=5"}));
  // An entry with empty braces still counts as one of the three and has an empty level list.
  EXPECT_EQ(sgilists::PairsOf(block.GetPGCLevels(1)), Lines{});
  // The "{" of an entry may be missing; "00" stands for no country.
  EXPECT_EQ(block.GetPGCName(2).ToUtf8(), "p3");
  EXPECT_EQ(sgilists::PairsOf(block.GetPGCLevels(2)), Lines{"None=1"});
}

TEST(SGIPGCBlock, RefusedEntries) {
  struct Case {
    const char* members;
    const char* error;
  };
  // Country codes count case, so "jp" is refused where "JP" is read above. A bad value, as in
  // "BlockType = Story", is reported at the member's keyword, whereas an unknown member gives
  // "illegal keyword".
  const Case cases[] = {
      {"    PGC p1 {\n        jp = 2\n    }\n", "syntax error at keyword(jp)"},
      {"    PGC p1 {\n        XX = 2\n    }\n", "syntax error at keyword(XX)"},
      {"    BlockType = Story\n", "syntax error at keyword(BlockType)"},
      {"    Shuffle = True\n", "illegal keyword(Shuffle)"},
  };
  for (const Case& c : cases) {
    MPGCBlock block;
    const SBlockRead read = ReadOneBlock(std::string("PGCBlock b {\n") + c.members + "}\n", block);
    // A 0 shows that ReadBlock itself refused the block; a failure before it would leave -1.
    EXPECT_EQ(read.result, 0) << c.members;
    ASSERT_FALSE(read.errors.empty()) << c.members;
    // Only the start of the first error is compared, so the line number and the quoted text that
    // follow are left open.
    EXPECT_TRUE(read.errors.front().starts_with(std::string("E:syntax error: ") + c.error))
        << read.errors.front();
  }
}

TEST(SGICountryLevelList, WalkAndOptionalBrace) {
  CCountryLevelList empty;
  int32_t level = 0;
  // The level is written even when there is nothing to return: it goes from 0 to -1 together with
  // the null.
  EXPECT_EQ(empty.GetFirst(level), nullptr);
  EXPECT_EQ(level, -1);
  CCountryLevelList list;
  list.Add(u"Japan", 4);
  EXPECT_EQ(list.GetFirst(level)->ToUtf8(), "Japan");
  EXPECT_EQ(level, 4);
  // Running past the end is repeatable: another GetNext still answers null.
  EXPECT_EQ(list.GetNext(level), nullptr);
  EXPECT_EQ(level, -1);
  EXPECT_EQ(list.GetNext(level), nullptr);

  // A title set's "VTSParental" with and without its "{" reads the same.
  for (const char* body : {"VTS v {\n    VTSParental {\n        CA = 5\n        FR = 1\n    }\n}\n",
                           "VTS v {\n    VTSParental\n        CA = 5\n        FR = 1\n    }\n}\n"}) {
    // A new importer for each body keeps the first body's title set "v" out of the second reading.
    CSGIScriptImporter importer;
    ASSERT_TRUE(sgiimport::ReadBody(importer, body).result) << body;
    EXPECT_EQ(sgilists::PairsOf(importer.GetRoot().FindTitleSet(u"v")->GetVTSParental()),
              (Lines{"Canada=5", "France=1"}));
  }
}

TEST(SGIActionBase, VisibleFlag) {
  struct Case {
    const char* member;
    int32_t result;
    bool visible;
  };
  // The keyword is read in any of the three spellings shown, and its value may stand in brackets.
  // The value itself counts case: "false" is refused, and the flag then keeps its initial true.
  const Case cases[] = {
      {"", 1, true},
      {"    Visible = False\n", 1, false},
      {"    visible = [False]\n", 1, false},
      {"    VISIBLE = [True]\n", 1, true},
      {"    Visible = false\n", 0, true},
  };
  for (const Case& c : cases) {
    // A new overlay for each case lets the empty member show the default, visible.
    MImpose overlay;
    const SBlockRead read = ReadOneBlock(std::string("Impose o : VM {\n") + c.member + "}\n", overlay);
    EXPECT_EQ(read.result, c.result) << c.member;
    EXPECT_EQ(overlay.IsVisible(), c.visible) << c.member;
    EXPECT_TRUE(overlay.IsAction());
    if (c.result == 0) {
      EXPECT_EQ(read.errors,
                (Lines{"E:syntax error: Illegal boolean keyword near line 2\n              >>>      "
                       "Visible = false\n",
                       "E:syntax error: syntax error at keyword(Visible) near line 2\n              "
                       ">>>      Visible = false\n"}));
    }
  }
  // The base itself is no action: a title set's element kind 0 is no action
  // either, and the program-chain block answers false too.
  struct SBareAction : MAction {
    SBareAction() : MAction(104) {}
  } bare;
  // IsAction answers true for the MImpose above but false here, so a class derived from MAction
  // does not become an action merely by deriving.
  EXPECT_FALSE(bare.IsAction());
  EXPECT_TRUE(bare.IsVisible());
}

}  // namespace
