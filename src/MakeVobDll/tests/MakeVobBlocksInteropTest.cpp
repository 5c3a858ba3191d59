// Whole VOBs of several blocks made by MakeVob with the real multiplexer
// and interleaver: a plain block, a block of two angles (seamless or not)
// or of two stories, and a plain block, from ffmpeg's videos. ffprobe reads
// the VOB, its out list covers the file exactly with VOB_IDs rising from
// block to block, libdvdread reads every navigation pack, whose times run
// on one timeline along every path through the block, and the VOB
// information file lists every cell of the out list with its sectors.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MakeVobBlocksInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <map>
#include <set>

#include "BlockJobSupport.h"
#include "MakeVob.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"

namespace {

using blockjob::Kind;

// The VOB's first sector in its VOB set: the navigation packs carry their
// sectors from it, the out list counts from the file's first pack.
constexpr int kLbnBase = 1000;

struct Case {
  const char* name;
  Kind kind;
  bool audio;
};

class MakeVobBlocks : public ::testing::TestWithParam<Case> {
 protected:
  ProfileGuard profile;
  filetest::TempFolder folder;
};

struct Row {
  int from, to, vobId, cellId;
  std::string scene;
  bool hli;
};

std::vector<Row> OutRows(const std::string& path) {
  std::vector<Row> rows;
  for (const auto& f : muxrun::Rows(filetest::ReadAll(path))) {
    if (f.size() < 12 || f[0] != "VOBU") continue;
    std::string scene = f[7];
    if (scene.size() >= 2) scene = scene.substr(1, scene.size() - 2);
    rows.push_back({std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[5]), std::stoi(f[6]), scene, f[11] == "1"});
  }
  return rows;
}

TEST_P(MakeVobBlocks, OneVobOverEveryBlock) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  const Case& c = GetParam();
  blockjob::Job job;
  ASSERT_EQ(blockjob::MakeJob(folder, c.kind, &job, c.audio), "");
  filetest::MessageLog log;
  MMakeVobArg arg;
  arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
  arg.m_outListFile = folder.Wide("VTS_01_1.lst");
  arg.m_vobInfoFile = folder.Wide("VTS_01_1.vof");
  arg.m_infoListFile = MString::FromUtf8(job.info);
  arg.m_lbnBase = kLbnBase;
  ASSERT_EQ(MakeVob(&arg), 0) << ::testing::PrintToString(log.messages);
  for (const std::string& m : log.messages) EXPECT_TRUE(m[0] != 'E' && m[0] != 'W') << m;

  // The out list covers the file exactly; the blocks' VOB_IDs rise.
  const std::string vob = folder.File("VTS_01_1.VOB");
  const int64_t packs = filetest::SizeOf(vob) / 2048;
  const std::vector<Row> rows = OutRows(folder.File("VTS_01_1.lst"));
  ASSERT_FALSE(rows.empty());
  int next = 0;
  std::map<std::string, std::set<int>> idsOfScene;
  for (const Row& r : rows) {
    EXPECT_EQ(r.from, next);
    next = r.to + 1;
    idsOfScene[r.scene].insert(r.vobId);
  }
  EXPECT_EQ(next, packs);
  ASSERT_EQ(idsOfScene["Opening"], std::set<int>{1});
  std::set<int> blockIds = idsOfScene["Main Angle"];
  for (const std::string& cell : job.blockCells) {
    ASSERT_EQ(idsOfScene[cell].size(), 1u) << cell;
    blockIds.insert(*idsOfScene[cell].begin());
  }
  std::set<int> expectedIds;
  for (int id = 2; id <= static_cast<int>(job.blockCells.size()) + 2; ++id) expectedIds.insert(id);
  EXPECT_EQ(blockIds, expectedIds);
  EXPECT_EQ(idsOfScene["Closing"], std::set<int>{static_cast<int>(job.blockCells.size()) + 3});

  // The VOB information file: every cell with its first and last sector.
  struct Cell {
    int first, last;
    std::vector<int> highlights;
  };
  std::map<std::pair<int, int>, Cell> cells;
  std::vector<std::pair<int, int>> order;
  for (const Row& r : rows) {
    const auto key = std::make_pair(r.vobId - rows.front().vobId + 1, r.cellId);
    auto found = cells.find(key);
    if (found == cells.end()) {
      found = cells.emplace(key, Cell{r.from, r.to, {}}).first;
      order.push_back(key);
    }
    found->second.last = std::max(found->second.last, r.to);
    if (r.hli) found->second.highlights.push_back(r.from);
  }
  std::string expected = "Quillmark VOB info file V1.0\n# type\tvob_no\tcell_no\tstart_lbn\tend_lbn\n";
  for (const auto& key : order) {
    const std::string ids = std::to_string(key.first) + "\t" + std::to_string(key.second) + "\t";
    expected +=
        "CEL\t" + ids + std::to_string(cells[key].first) + "\t" + std::to_string(cells[key].last) + "\n";
    for (int sector : cells[key].highlights) expected += "HLI\t" + ids + std::to_string(sector) + "\n";
  }
  EXPECT_EQ(order.size(), job.blockCells.size() + 3);
  EXPECT_EQ(filetest::ReadAll(folder.File("VTS_01_1.vof")), expected);

  // libdvdread reads every navigation pack at its place: each starts a
  // row of the out list and carries its own sector in the VOB set and the
  // row's VOB_ID, so the counters carried from block to block reached
  // every run.
  const navjudge::Judgement judged = navjudge::Judge(vob, kLbnBase);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  std::map<int, int> vobIdAt;  // first pack of each row -> its VOB_ID
  for (const Row& r : rows) vobIdAt[r.from] = r.vobId;
  EXPECT_EQ(judged.packs.size(), rows.size());
  for (const navjudge::NavPack& p : judged.packs) {
    const int pack = static_cast<int>(p.pack);
    ASSERT_EQ(vobIdAt.count(pack), 1u) << pack;
    EXPECT_EQ(p.dsi.dsi_gi.nv_pck_lbn, static_cast<uint32_t>(pack + kLbnBase));
    EXPECT_EQ(p.dsi.dsi_gi.vobu_vob_idn, vobIdAt[pack]) << pack;
  }

  // One timeline along every path through the block: the VOBUs before
  // it, those of one of its VOBs, and those after it follow each other
  // without a gap or a jump back, every path from the same start.
  std::map<int, std::vector<const navjudge::NavPack*>> unitsOf;  // by VOB_ID
  for (const navjudge::NavPack& p : judged.packs) unitsOf[p.dsi.dsi_gi.vobu_vob_idn].push_back(&p);
  for (int block : blockIds) {
    SCOPED_TRACE(block);
    std::vector<const navjudge::NavPack*> path = unitsOf[1];
    path.insert(path.end(), unitsOf[block].begin(), unitsOf[block].end());
    const std::vector<const navjudge::NavPack*>& closing = unitsOf[*idsOfScene["Closing"].begin()];
    path.insert(path.end(), closing.begin(), closing.end());
    for (size_t i = 1; i < path.size(); ++i) {
      EXPECT_EQ(path[i]->pci.pci_gi.vobu_s_ptm, path[i - 1]->pci.pci_gi.vobu_e_ptm) << path[i]->pack;
      EXPECT_GT(path[i]->dsi.dsi_gi.nv_pck_scr, path[i - 1]->dsi.dsi_gi.nv_pck_scr) << path[i]->pack;
    }
  }

  // ffprobe reads the VOB without a word.
  const std::string probeOut = folder.File("probe.out");
  const std::string probeErr = folder.File("probe.err");
  EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                 "csv=p=0", vob},
                                probeOut, probeErr),
            0);
  EXPECT_EQ(filetest::ReadAll(probeErr), "");
  const std::string probed = filetest::ReadAll(probeOut);
  EXPECT_NE(probed.find("mpeg2video"), std::string::npos) << probed;
  EXPECT_EQ(probed.find("ac3") != std::string::npos, c.audio) << probed;

  // Of the job's files only the VOB, its out list and the VOF file are
  // left beside the sources: every list, template, copy, parameter file
  // and block stream is gone.
  std::vector<std::string> left;
  for (const std::string& name : muxtest::FilesIn(folder.Path())) {
    if (name.find(".m2v") == std::string::npos && name != "track.ac3" && name.rfind("probe.", 0) != 0)
      left.push_back(name);
  }
  EXPECT_EQ(left, (std::vector<std::string>{"VTS_01_1.VOB", "VTS_01_1.lst", "VTS_01_1.vof"}));
}

const Case kCases[] = {{"SeamlessAngles", Kind::kSeamlessAngles, false},
                       {"SeamlessAnglesWithAudio", Kind::kSeamlessAngles, true},
                       {"NonSeamlessAngles", Kind::kNonSeamlessAngles, false},
                       {"Stories", Kind::kStories, false}};

INSTANTIATE_TEST_SUITE_P(Blocks, MakeVobBlocks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

#endif
