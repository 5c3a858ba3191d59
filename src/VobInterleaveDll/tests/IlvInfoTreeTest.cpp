// The interleaver's content trees: reading VOBU lists, probing VOBUs,
// assembling the output tree from the time nodes and renumbering it.
#include <gtest/gtest.h>

#include "DvdIlv.h"
#include "IlvStream.h"
#include "IlvTestSupport.h"
#include "IlvTimeNode.h"
#include "MuxProfileGuard.h"

namespace {

using namespace weftwise;

// Checks the trees of blocks, VOBs, cells, ILVUs and VOBUs that the interleaver builds from VOB
// files and their lists. Some tests open a single IlvStream and inspect its input tree. The others
// write an ilv list with Row, load it through ReadList, call GenerateNewInfoTree and inspect the
// output stream's tree. The order matters: the list is read before the tree is generated, and the
// output VOBUs must be chained before RewriteInfoTree can number them. Each test works on small
// files in the fixture's own folder.
class IlvInfoTreeTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs without a usable
  // folder.
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }

  // Writes a stream and opens it as an input stream.
  int OpenStream(IlvStream& stream, const std::string& name, const std::vector<ilvtest::Vobu>& vobus,
                 int streamNo, uint32_t start, uint32_t end, int type) {
    ilvtest::WriteStream(folder.File(name + ".vob"), folder.File(name + ".lst"), vobus);
    // The 5 and the last 0 are the same for every caller, so results differ only by the VOBUs,
    // stream number, range and type.
    return stream.SetUpStream(folder.Wide(name + ".vob").c_str(), folder.Wide(name + ".lst").c_str(),
                              streamNo, start, end, 5, type, 0);
  }
  // The tail holds the numbers after the file names and must begin with its own space, as in " 0 5
  // 5".
  std::string Row(const char* type, int number, uint32_t start, uint32_t end, const std::string& name,
                  const std::string& tail = "") {
    // The files hold four VOBUs, sectors 0 to 11, whatever range the row names. They are written
    // while the row text is built, so they exist before ReadList opens them.
    ilvtest::WriteStream(folder.File(name + ".vob"), folder.File(name + ".lst"), ilvtest::Vobus(4));
    return std::string(type) + " " + std::to_string(number) + " " + std::to_string(start) + " " +
           std::to_string(end) + " \"" + folder.File(name + ".vob") + "\" \"" + folder.File(name + ".lst") +
           "\"" + tail + "\n";
  }
  int ReadList(DvdIlv& ilv, const std::string& rows) {
    filetest::WriteAll(folder.File("ilv.lst"), rows);
    return ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str());
  }

  ProfileGuard profile;
  filetest::TempFolder folder;
};

// A VOBU counts only when it lies wholly inside the range. With range 4 to 11 the VOBU of sectors
// 3 to 5 starts too early, so two remain and the first begins at 6. With range 0 to 7 the VOBU of
// 6 to 8 ends too late. Type 5 ignores the range, so 4 to 7 still gives all four.
TEST_F(IlvInfoTreeTest, RowsInsideTheRangeOrAllForMultiStory) {
  struct Case {
    int type;
    uint32_t start, end;
    int vobus;
    uint32_t firstFrom;
  };
  // Four VOBUs of sectors 0-2, 3-5, 6-8 and 9-11.
  const std::vector<Case> cases = {
      {1, 0, 11, 4, 0}, {1, 4, 11, 2, 6}, {2, 0, 7, 2, 0}, {2, 3, 8, 2, 3}, {5, 4, 7, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " range " << c.start << ".." << c.end);
    IlvStream stream;
    ASSERT_EQ(OpenStream(stream, "s", ilvtest::Vobus(4), 1, c.start, c.end, c.type), 0);
    EXPECT_EQ(stream.GetVobSet()->vobuCount, c.vobus);
    ASSERT_NE(stream.GetVobSet()->FirstVobu(), nullptr);
    EXPECT_EQ(stream.GetVobSet()->FirstVobu()->from, c.firstFrom);
  }
}

TEST_F(IlvInfoTreeTest, CellsOfTwoVobusAndTheDump) {
  std::vector<ilvtest::Vobu> vobus = ilvtest::Vobus(4);
  // Two VOBUs of three sectors go into each cell, so the cells span sectors 0 to 5 and 6 to 11.
  vobus[0].cellId = vobus[1].cellId = 1;
  vobus[2].cellId = vobus[3].cellId = 2;
  IlvStream stream;
  ASSERT_EQ(OpenStream(stream, "s", vobus, 1, 0, 11, 1), 0);
  IlvVobSetInfo* set = stream.GetVobSet();
  ASSERT_EQ(set->blocks.count, 1);
  IlvVobInfo* vob = set->FirstBlock()->FirstVob();
  ASSERT_EQ(vob->cells.count, 2);
  IlvCellInfo* first = vob->FirstCell();
  // The chain links cells by their base type, hence the cast; the count of 2 asserted above
  // ensures that there is a second cell.
  auto* second = static_cast<IlvCellInfo*>(first->next);
  EXPECT_EQ(first->numOfVobu, 2);
  EXPECT_EQ(second->numOfVobu, 2);
  EXPECT_EQ(first->firstSector, 0u);
  EXPECT_EQ(first->lastSector, 5u);
  EXPECT_EQ(second->firstSector, 6u);
  EXPECT_EQ(second->lastSector, 11u);
  EXPECT_EQ(vob->dataName, "track");
  EXPECT_EQ(first->sceneName, "scene");
  // Read order runs across the cells; the cell chains stop at their ends.
  EXPECT_EQ(first->LastVobu()->readNext, second->FirstVobu());
  EXPECT_EQ(second->FirstVobu()->readPrev, first->LastVobu());
  EXPECT_EQ(first->LastVobu()->cellNext, nullptr);
  EXPECT_EQ(first->FirstVobu()->cellNext, first->LastVobu());
  // The probe: SCRs of the first and last packs and the PCI's VOBU_S_PTM.
  IlvVobuInfo* third = second->FirstVobu();
  EXPECT_EQ(third->firstScr, ilvtest::ScrOfPack(6));
  EXPECT_EQ(third->lastScr, ilvtest::ScrOfPack(8));
  // One VOBU step is 3003 * 15 = 45045, and the third VOBU is expected at three steps, 135135, not
  // at the two steps that counting from zero would give.
  EXPECT_EQ(third->vobuSPtm, static_cast<uint32_t>(3003 * 15 * 3));

  // The capture has to be in place before Dump runs, or the lines would not be collected.
  ilvtest::TraceCapture trace("info_tree");
  set->Dump();
  const std::vector<std::string> expected = {
      "    ---  BLOCK START  ---\n",
      "    block_id=1  num_of_vob=1  m_block_type=1\n",
      "        cell_id=1  num_of_ilvu=1  num_of_vobu=2  cell_type=1  ilv_type=1\n",
      "        scene_name=scene  first_sector_no=0  last_sector_no=5\n",
      "          ---  ILVU START  ---\n",
      "         ilvu_id=1  num_of_vobu=2  first_sector_no=0  last_sector_no=5\n",
      "          ---  ILVU END  ---\n",
      "        cell_id=2  num_of_ilvu=1  num_of_vobu=2  cell_type=1  ilv_type=1\n",
      "        scene_name=scene  first_sector_no=6  last_sector_no=11\n",
      "         ilvu_id=1  num_of_vobu=2  first_sector_no=6  last_sector_no=11\n",
      "        ---  CELL END  ---\n",
      "    ---  BLOCK END  ---\n",
  };
  // This checks presence only, not order or number, so a line printed once per ILVU needs to be
  // found just once.
  for (const std::string& line : expected) EXPECT_TRUE(trace.Has(line)) << line;
  // The cell start line carries an address that changes between runs, so it is matched by its
  // prefix. Calling rfind with position 0 matches only at the start of the line, and each match
  // adds 1.
  int cellStarts = 0;
  for (const std::string& line : trace.lines)
    cellStarts += line.rfind("        ---  CELL START  --- (0x", 0) == 0;
  EXPECT_EQ(cellStarts, 2);
  for (const std::string& line : trace.lines) EXPECT_EQ(line.find("XXX"), std::string::npos) << line;
}

// Both texts keep at most 127 characters: the scene of 200 loses 73, and the data text of 128, one
// over the limit, loses 1. The cell's scene name must show the same cut.
TEST_F(IlvInfoTreeTest, LongSceneAndDataTextsAreCut) {
  const std::string scene(200, 's');
  const std::string data(128, 'd');
  ilvtest::WriteStream(folder.File("s.vob"), folder.File("s.lst"), ilvtest::Vobus(2), scene, data);
  IlvStream stream;
  ASSERT_EQ(
      stream.SetUpStream(folder.Wide("s.vob").c_str(), folder.Wide("s.lst").c_str(), 1, 0, 100, 5, 1, 0), 0);
  EXPECT_EQ(stream.GetSceneText(), scene.substr(0, 127));
  EXPECT_EQ(stream.GetDataText(), data.substr(0, 127));
  EXPECT_EQ(stream.GetVobSet()->FirstBlock()->FirstVob()->FirstCell()->sceneName, scene.substr(0, 127));
}

TEST_F(IlvInfoTreeTest, ReadingFailures) {
  struct Case {
    const char* name;
    // One VOBU is written per entry, with the entry as its cell id.
    std::vector<int> cellIds;
    bool breakFirstNav;
    std::string listText;  // replaces the written list when not empty
    int code;
  };
  // Codes 4 and 14 each cover two cases, so only the error output tells the broken first pack from
  // the unknown cell id.
  const std::vector<Case> cases = {
      {"cell id with no cell", {1, 3, 2, 2}, false, "", 4},
      {"first pack no navigation pack", {1, 1, 2, 2}, true, "", 4},
      {"short first row", {1}, false, "#header\nVOBU 1 0 2 CEL 1\n", 14},
      {"empty list", {1}, false, "#header\n", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ilvtest::Vobu> vobus = ilvtest::Vobus(static_cast<int>(c.cellIds.size()));
    for (size_t i = 0; i < vobus.size(); ++i) vobus[i].cellId = c.cellIds[i];
    ilvtest::WriteStream(folder.File("s.vob"), folder.File("s.lst"), vobus);
    if (c.breakFirstNav) {
      std::string bytes = filetest::ReadAll(folder.File("s.vob"));
      // Only the VOB changes; the list still names sector 0 as the start of a VOBU, which now
      // lacks its navigation pack.
      bytes.replace(0, ilvtest::kPack, ilvtest::MakePack('V', 5));
      filetest::WriteAll(folder.File("s.vob"), bytes);
    }
    // This must follow WriteStream, which writes its own s.lst. The VOB stays intact, so code 14
    // comes from the list alone.
    if (!c.listText.empty()) filetest::WriteAll(folder.File("s.lst"), c.listText);
    IlvStream stream;
    testing::internal::CaptureStderr();
    const int code =
        stream.SetUpStream(folder.Wide("s.vob").c_str(), folder.Wide("s.lst").c_str(), 1, 0, 100, 5, 1, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    if (c.breakFirstNav) {
      EXPECT_NE(err.find("First pack in a VOBU is not NavPack at LBN# 0\n"), std::string::npos);
    }
  }
}

// Range 0 to 5 keeps two VOBUs, each in a cell of its own. Without an angle row there is no time
// node, which is reported on the error output but still returns 0.
TEST_F(IlvInfoTreeTest, MainStreamAloneMakesOneContiguousBlock) {
  DvdIlv ilv;
  // The main range ends inside the file: the later cells stay out.
  ASSERT_EQ(ReadList(ilv, Row("MAIN", 1, 0, 5, "main")), 0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(ilv.GenerateNewInfoTree(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no time_node in m_ilv_stream\n"), std::string::npos);
  IlvVobSetInfo* out = ilv.GetOutStream()->GetVobSet();
  ASSERT_EQ(out->blocks.count, 1);
  EXPECT_EQ(out->FirstBlock()->m_block_type, 1);
  ASSERT_EQ(out->FirstBlock()->vobs.count, 1);
  EXPECT_EQ(out->FirstBlock()->FirstVob()->cells.count, 2);
  EXPECT_EQ(ilv.GetMainStream()->GetFirstCell(), nullptr);
}

// The SM range ends at sector 5 and the NSM range begins at 6, so no main cell is left between
// them to form a contiguous block. The second VOB collects the cells of both angle streams, and
// the block ends with type 3, that of NSM, rather than 2.
TEST_F(IlvInfoTreeTest, AdjacentNodesOfDifferentTypesShareABlock) {
  DvdIlv ilv;
  ASSERT_EQ(ReadList(ilv, Row("MAIN", 1, 0, 11, "main") + Row("SM", 2, 0, 5, "a2", " 0 5 5") +
                              Row("NSM", 2, 6, 11, "b2", " 6 11 5")),
            0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(ilv.GenerateNewInfoTree(), 0);
  testing::internal::GetCapturedStderr();
  IlvVobSetInfo* out = ilv.GetOutStream()->GetVobSet();
  ASSERT_EQ(out->blocks.count, 1);
  IlvBlockInfo* block = out->FirstBlock();
  ASSERT_EQ(block->vobs.count, 2);
  EXPECT_EQ(block->m_block_type, 3);
  // Main cells 1 and 2 with angle cells 1 and 2, then main 3 and 4 with
  // the second node's cells 3 and 4.
  EXPECT_EQ(block->FirstVob()->cells.count, 4);
  EXPECT_EQ(static_cast<IlvVobInfo*>(block->FirstVob()->next)->cells.count, 4);
  for (CellInfo* cell = block->FirstVob()->cells.first; cell; cell = cell->next)
    EXPECT_EQ(static_cast<IlvCellInfo*>(cell)->cellType, 2);
}

// Both SM rows name range 0 to 5, so the first block holds the main VOB and two angle VOBs. Main
// cells 3 and 4 are left over and form a contiguous block of one VOB, which makes four VOBs added.
TEST_F(IlvInfoTreeTest, AngleBlockThenContiguousBlockRenumberedFromFive) {
  DvdIlv ilv;
  ASSERT_EQ(ReadList(ilv, Row("MAIN", 1, 0, 11, "main") + Row("SM", 2, 0, 5, "a2", " 0 5 5") +
                              Row("SM", 3, 0, 5, "a3", " 0 5 5")),
            0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(ilv.GenerateNewInfoTree(), 0);
  testing::internal::GetCapturedStderr();
  IlvStream* outStream = ilv.GetOutStream();
  IlvVobSetInfo* out = outStream->GetVobSet();
  ASSERT_EQ(out->blocks.count, 2);
  EXPECT_EQ(out->FirstBlock()->m_block_type, 2);
  EXPECT_EQ(out->FirstBlock()->vobs.count, 3);
  EXPECT_EQ(static_cast<IlvBlockInfo*>(out->FirstBlock()->next)->m_block_type, 1);
  EXPECT_EQ(out->numVobAdded, 4);

  EXPECT_EQ(outStream->RewriteInfoTree(5, 0), 4);  // no VOBU chained yet
  // The tree that was just refused is used again here, so the failed call must leave it fit for
  // renumbering.
  ilvtest::ChainInTreeOrder(*out);
  ASSERT_EQ(outStream->RewriteInfoTree(5, 100), 0);
  std::vector<int> vobIds;
  for (BlockInfo* block = out->blocks.first; block; block = block->next)
    for (VobInfo* vob = block->vobs.first; vob; vob = vob->next) vobIds.push_back(vob->id);
  // The ids run on from the first argument across blocks: 5, 6 and 7 in the angle block, then 8 in
  // the contiguous one.
  EXPECT_EQ(vobIds, (std::vector<int>{5, 6, 7, 8}));
  // New sectors follow the chain without gaps; ILVUs take their VOBUs'.
  uint32_t expectFirst = 0;
  // The base is stored beside the new sectors and not added to them: numbering starts at 0
  // although the base is 100. Six VOBUs of three sectors fill the angle block, 18 in all, and two
  // more bring the total to 24.
  for (IlvVobuInfo* v = out->FirstVobu(); v; v = v->SetNext()) {
    EXPECT_EQ(v->newFirst, expectFirst);
    EXPECT_EQ(v->newLast, expectFirst + 2);
    EXPECT_EQ(v->base, 100u);
    expectFirst = v->newLast + 1;
  }
  EXPECT_EQ(expectFirst, 24u);
  // The second block starts after those 18 sectors, so its first ILVU spans 18 to 20. The cell
  // came from the third main VOBU but gets id 1, as numbering starts anew in this VOB.
  IlvCellInfo* lastCell = static_cast<IlvVobInfo*>(out->FirstBlock()->next->vobs.first)->FirstCell();
  EXPECT_EQ(lastCell->id, 1);
  EXPECT_EQ(lastCell->FirstIlvu()->firstSector, 18u);
  EXPECT_EQ(lastCell->FirstIlvu()->lastSector, 20u);
}

}  // namespace
