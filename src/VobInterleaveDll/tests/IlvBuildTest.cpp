// ILVU building on trees built in memory: the angle and path procedures,
// the minimum ILVU size, the jump distance and the regrouping and linking
// of ILVUs.
#include <gtest/gtest.h>

#include <random>

#include "IlvTestSupport.h"
#include "MuxProfileGuard.h"

namespace {

using namespace weftwise;
using ilvtest::VobuRun;
using ilvtest::TreeVobu;

// Checks how blocks are cut into ILVUs, using VOBU trees made in memory instead of VOB files. A
// table of cases runs DoIlvBlock and compares its code, ILVU shapes, messages and jump limit;
// further tests go on to LinkIlvus and to address translation, which need the results of the step
// before. MaxJumpDistance is compared with a second calculation on random tables. Tests that build
// a block hold a ProfileGuard, and stderr is captured around DoIlvBlock because it logs there.
bool HasMessage(const std::vector<std::string>& messages, const std::string& text) {
  for (const auto& m : messages)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

// One row of the BlockCases table: a block to build and what DoIlvBlock must make of it.
struct BuildCase {
  const char* name;
  // Block type: the cases use 2 for seamless angles, 3 for non-seamless angles, 4 for a parental
  // block and 5 for stories.
  int type;
  // Nested as VOB, then cell, then VOBU, so {{VobuRun(4)}, {VobuRun(4)}} is two VOBs of one cell
  // with four VOBUs each.
  std::vector<std::vector<std::vector<TreeVobu>>> vobs;
  int code;
  // One row for each cell of each VOB, giving the VOBUs in its ILVUs: {2, 3} is an ILVU of two
  // followed by one of three. Two VOBs of two cells give four rows.
  std::vector<std::vector<int>> shapes;  // checked on success
  std::vector<std::string> messages;     // each found among the messages
  int limit;                             // the jump limit afterwards (0: not checked)
};

// Adds by to the first SCR of the VOBUs from from up to, but not including, to. The run is taken
// by value, so the caller's copy stays as it was; a to beyond the end is cut off.
std::vector<TreeVobu> Shifted(std::vector<TreeVobu> run, size_t from, size_t to, uint32_t by) {
  for (size_t i = from; i < to && i < run.size(); ++i) run[i].firstScr += by;
  return run;
}

// Changes one VOBU's PTM and leaves its SCR alone, to tell a PTS mismatch from an SCR mismatch; at
// must lie inside the run.
std::vector<TreeVobu> WithPtm(std::vector<TreeVobu> run, size_t at, uint32_t ptm) {
  run[at].ptm = ptm;
  return run;
}

TEST(IlvBuildTest, BlockCases) {
  ProfileGuard profile;
  // Several cases sit around a limit. Two VOBUs of 3000 sectors make an ILVU of 6000, over 5000
  // but within 10000; two of 6000 make 12000 and fail. Two angles of 2 * 20 sectors make a block
  // of 80, under the 96 (0x60) that brings the warning. Five VOBUs become {2, 3} because the
  // single one left over joins the ILVU before it.
  const std::vector<BuildCase> cases = {
      {"two seamless angles of two-VOBU ILVUs",
       2,
       {{VobuRun(4)}, {VobuRun(4)}},
       0,
       {{2, 2}, {2, 2}},
       {},
       5000},
      {"non-seamless angles close on equal PTSs",
       3,
       {{VobuRun(4)}, {Shifted(VobuRun(4), 1, 4, 7)}},
       0,
       {{2, 2}, {2, 2}},
       {},
       5000},
      {"first SCRs differ at a cell start",
       2,
       {{VobuRun(4)}, {Shifted(VobuRun(4), 0, 1, 9)}},
       33,
       {},
       {"E:ERROR in Interleaving.",
        "Can not put same SCRs at the first ILVU in CELL#1 between angles.\r\n                    Please "
        "reduce "
        "bitrate or move CELL boundary."},
       0},
      {"equal SCRs, different VOBU_S_PTM at a cell start",
       2,
       {{VobuRun(4)}, {WithPtm(VobuRun(4), 0, 1)}},
       34,
       {},
       {"The first PTSs in CELL#1 are different at ILVU#1."},
       0},
      {"SCRs matching only after five VOBUs",
       2,
       {{VobuRun(8)}, {Shifted(VobuRun(8), 1, 5, 5)}},
       33,
       {},
       {"Can not put same SCRs at ILVU#1 in CELL#1 between angles.",
        "    Tried to extend to put 4 VOBUs in the ILVU, but it could not be helped.",
        "    Please reduce bitrate."},
       0},
      {"a too-small last ILVU merges into the one before",
       2,
       {{VobuRun(5)}, {VobuRun(5)}},
       0,
       {{2, 3}, {2, 3}},
       {},
       5000},
      {"a too-small first ILVU",
       2,
       {{VobuRun(1)}, {VobuRun(1)}},
       45,
       {},
       {"E:ERROR in making ILVU. ILVU#1 in CELL#1 is smaller than Minimum ILVU size."},
       0},
      {"rate of 11 Mbit/s or more in an angle block",
       2,
       {{VobuRun(2, 400)}, {VobuRun(2, 400)}},
       45,
       {},
       {"E:ERROR in making ILVU."},
       0},
      {"rate of 11 Mbit/s or more in a story block",
       5,
       {{VobuRun(2, 400)}, {VobuRun(2, 400)}},
       45,
       {},
       {"E:ERROR in Checking Minimum ILVU size."},
       0},
      {"block of 96 sectors or less",
       2,
       {{VobuRun(2, 20)}, {VobuRun(2, 20)}},
       0,
       {{2}, {2}},
       {"W:This Interleaved block is smaller than 0x60 sector. One player can not play."},
       5000},
      {"jump over 5000 sectors rebuilt with the 10000 limit",
       2,
       {{VobuRun(2, 3000, 450000)}, {VobuRun(2, 3000, 450000)}},
       0,
       {{2}, {2}},
       {},
       10000},
      {"jump over 10000 sectors",
       2,
       {{VobuRun(2, 6000, 900000)}, {VobuRun(2, 6000, 900000)}},
       -1,
       {},
       {"E:ERROR in making ILVU. Maximum jump distance is over 10,000 sector. value = 12000"},
       0},
      {"two stories", 5, {{VobuRun(4)}, {VobuRun(4)}}, 0, {{2, 2}, {2, 2}}, {}, 5000},
      {"two cells of a parental block",
       4,
       {{VobuRun(2), VobuRun(2)}, {VobuRun(2), VobuRun(2)}},
       0,
       {{2}, {2}, {2}, {2}},
       {},
       5000},
      {"story of a too-small single ILVU",
       5,
       {{VobuRun(1)}, {VobuRun(1)}},
       45,
       {},
       {"E:ERROR in making ILVU. The ILVU is smaller than Minimum ILVU size."},
       0},
  };
  for (const BuildCase& c : cases) {
    // Adds the case name to a failure, since the cases share the same assertions.
    SCOPED_TRACE(c.name);
    // Made anew for each case, so messages of an earlier case cannot satisfy this one.
    filetest::MessageLog messages;
    auto set = ilvtest::BuildBlock(c.type, c.vobs);
    // Points into the tree owned by set, which must stay alive while the block is used.
    IlvBlockInfo* block = set->FirstBlock();
    testing::internal::CaptureStderr();
    const int code = block->DoIlvBlock();
    // Ends the capture and drops the text; this test looks at the messages, not at the log.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code);
    for (const std::string& m : c.messages)
      EXPECT_TRUE(HasMessage(messages.messages, m)) << m << "\n" << testing::PrintToString(messages.messages);
    if (c.code == 0) {
      EXPECT_EQ(ilvtest::IlvuShapes(*block), c.shapes);
      // The first letter of a message is its kind. A success may still warn with W, as the small
      // block does, but must not give an E.
      for (const auto& m : messages.messages) EXPECT_NE(m[0], 'E') << m;
    }
    if (c.limit) {
      EXPECT_EQ(block->jumpLimit, c.limit);
    }
  }
}

TEST(IlvBuildTest, MaxNumVobuInIlvuComesFromTheProfile) {
  ProfileGuard profile;
  // Must be written before the block is built: the block already holds the 6 before DoIlvBlock
  // runs.
  CQuillmarkProfile::WriteProfileInt(u"Interleave", u"MaxNumVobuInIlvu", 6);
  filetest::MessageLog messages;
  // The SCRs match again at the sixth VOBU: with six allowed, the first
  // ILVU grows to six VOBUs.
  auto set = ilvtest::BuildBlock(2, {{VobuRun(8)}, {Shifted(VobuRun(8), 1, 5, 5)}});
  EXPECT_EQ(set->FirstBlock()->maxNumVobuInIlvu, 6);
  testing::internal::CaptureStderr();
  EXPECT_EQ(set->FirstBlock()->DoIlvBlock(), 0);
  testing::internal::GetCapturedStderr();
  // Shifting indexes 1 to 4 leaves the SCRs equal at index 0 and again from index 5, so the first
  // ILVU takes five VOBUs and the other three form the second. The same run fails with 33 in
  // BlockCases, where the limit is not raised.
  EXPECT_EQ(ilvtest::IlvuShapes(*set->FirstBlock()), (std::vector<std::vector<int>>{{5, 3}, {5, 3}}));
}

TEST(IlvBuildTest, LinkedIlvusAlternateBetweenAngles) {
  ProfileGuard profile;
  auto set = ilvtest::BuildBlock(2, {{VobuRun(4), VobuRun(4)}, {VobuRun(4), VobuRun(4)}});
  testing::internal::CaptureStderr();
  ASSERT_EQ(set->FirstBlock()->DoIlvBlock(), 0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("    Block #1 :    Seamless multi-angle\n"), std::string::npos) << log;
  EXPECT_NE(log.find("        CELL#2 :  2 2\n"), std::string::npos) << log;
  // Has to exist before LinkIlvus runs, or the link line is lost.
  ilvtest::TraceCapture trace("do_ilv");
  ASSERT_EQ(set->LinkIlvus(), 0);
  std::vector<std::pair<int, int>> order;  // (stream, cell) of each VOBU in chain order
  int count = 0;
  uint32_t previousStream = 0;
  for (IlvVobuInfo* v = set->FirstVobu(); v; v = v->SetNext(), ++count) {
    order.emplace_back(v->streamNo, v->cellId);
    // A VOBU numbered 1 must come from the other angle than the VOBU before it. previousStream
    // starts at 0, which is no angle, so the head of the chain passes.
    if (v->number == 1) {
      EXPECT_NE(static_cast<uint32_t>(v->streamNo), previousStream);
    }
    previousStream = static_cast<uint32_t>(v->streamNo);
  }
  // Two angles, two cells and four VOBUs make 16.
  EXPECT_EQ(count, 16);
  EXPECT_EQ(set->vobuCount, 16);
  // Both angles finish cell 1 before cell 2 begins, two VOBUs at a time.
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 1}, {2, 1}, {2, 1}, {1, 1}, {1, 1},
                                                     {2, 1}, {2, 1}, {1, 2}, {1, 2}, {2, 2}, {2, 2},
                                                     {1, 2}, {1, 2}, {2, 2}, {2, 2}};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(trace.Has("link to ILVU=1  and  ILVU=1\n"));
  // Cell neighbours skip the other angle's ILVUs.
  IlvVobuInfo* second = set->FirstVobu()->SetNext();
  ASSERT_NE(second->cellNext, nullptr);
  EXPECT_EQ(static_cast<IlvVobuInfo*>(second->cellNext)->streamNo, 1);
  // The second VOBU ends angle 1's first ILVU. The two VOBUs of angle 2 follow it in the chain, so
  // its neighbour in the cell is the fifth VOBU.
  EXPECT_EQ(second->cellNext, set->FirstVobu()->SetNext()->SetNext()->SetNext()->SetNext());
}

// The sums written out once more, independently of the library.
int ReferenceJump(int type, const std::vector<std::vector<uint32_t>>& m) {
  const size_t v = m.size();
  const size_t n = m[0].size();
  for (const auto& row : m)
    if (row.size() != n) return -1;
  long long best = 0;
  // Adds ILVU j over the VOBs from from up to, but not including, to.
  auto sum = [&](size_t from, size_t to, size_t j) {
    long long s = 0;
    for (size_t t = from; t < to; ++t) s += m[t][j];
    return s;
  };
  if (type == 2 || type == 3) {
    if (v == 2) {
      for (size_t j = 0; j < n; ++j) best = std::max<long long>(best, std::max(m[0][j], m[1][j]));
    } else {
      // With more than two angles, a jump may change angle. The worst one goes from the end of the
      // first angle's ILVU j to the start of the last angle's ILVU j + 1: (3 + 5) + (2 + 4) = 14
      // in the example. The lines around the loop cover the start and end of the block.
      best = sum(0, v - 1, 0);
      for (size_t j = 0; j + 1 < n; ++j) best = std::max(best, sum(1, v, j) + sum(0, v - 1, j + 1));
      best = std::max(best, sum(1, v, n - 1));
    }
  } else {
    // Here a path stays in its own VOB and jumps over the other VOBs' ILVUs between its ILVU j and
    // j + 1. In the example, VOB 0 skips 4 + 6 = 10 at its last ILVU, the largest sum.
    for (size_t p = 0; p < v; ++p)
      for (size_t j = 0; j < n; ++j) {
        long long s = 0;
        if (p == 0)
          s = sum(1, v, j);
        else if (p == v - 1)
          s = sum(0, p, j);
        else
          s = sum(p + 1, v, j) + (j + 1 < n ? sum(0, p, j + 1) : 0);
        best = std::max(best, s);
      }
  }
  return static_cast<int>(best);
}

TEST(IlvBuildTest, JumpDistanceMatchesTheSumsOnRandomTables) {
  // A fixed seed gives the same tables in each run, so a failing round number can be reproduced.
  std::mt19937 random(20261214);
  for (int round = 0; round < 400; ++round) {
    // Types run from 2 to 5, VOBs from 2 to 9 and ILVUs from 1 to 20, which reaches both the
    // two-angle case and the general sums.
    const int type = 2 + static_cast<int>(random() % 4);
    const size_t vobs = 2 + random() % 8;
    const size_t ilvus = 1 + random() % 20;
    std::vector<std::vector<uint32_t>> m(vobs, std::vector<uint32_t>(ilvus));
    for (auto& row : m)
      for (auto& size : row) size = 1 + random() % 3000;
    // Each tenth round makes one row longer than the others, which must give -1.
    if (round % 10 == 9) m[random() % vobs].push_back(5);
    const int expected = ReferenceJump(type, m);
    EXPECT_EQ(IlvBlockInfo::MaxJumpDistance(type, m), expected) << "round " << round;
    if (round % 10 == 9) {
      EXPECT_EQ(expected, -1);
    }
  }
  // Two angles: the largest single ILVU.
  EXPECT_EQ(IlvBlockInfo::MaxJumpDistance(2, {{10, 700, 30}, {40, 50, 60}}), 700);
}

}  // namespace

namespace {

TEST(IlvBuildTest, SearchAndSyncAddressesFollowTheInterleaving) {
  ProfileGuard profile;
  auto set = ilvtest::BuildBlock(2, {{VobuRun(4)}, {VobuRun(4)}});
  testing::internal::CaptureStderr();
  ASSERT_EQ(set->FirstBlock()->DoIlvBlock(), 0);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(set->LinkIlvus(), 0);
  // New sectors along the chain: ILVUs of 400 sectors, alternating.
  uint32_t next = 0;
  for (IlvVobuInfo* v = set->FirstVobu(); v; v = v->SetNext()) {
    v->newFirst = next;
    // Keeps the VOBU's length: from and to are both included, so the next VOBU starts at newLast +
    // 1.
    v->newLast = next + (v->to - v->from);
    next = v->newLast + 1;
  }
  IlvVobuInfo* first = set->FirstVobu();  // angle 1, own sectors 0-199, output 0
  IlvVobuInfo* third = first->SetNext()->SetNext()->SetNext()->SetNext();  // angle 1, own 400, output 800
  ASSERT_EQ(third->streamNo, 1);
  ASSERT_EQ(third->from, 400u);
  ASSERT_EQ(third->newFirst, 800u);
  struct Case {
    IlvVobuInfo* v;
    uint32_t address;
    int direction;
    uint32_t expected;
  };
  // Addresses are distances from the VOBU's own start, with direction 0 forward and 1 backward.
  // From first, 200 stays in the same ILVU and is unchanged, while 400 reaches own sector 400, now
  // at 800. An address outside the stream gives 0, and 0x3FFFFFFF passes through.
  const std::vector<Case> search = {
      {first, 0x3FFFFFFF, 0, 0x3FFFFFFF},
      {first, 200, 0, 200},
      {first, 400, 0, 800},
      {first, 10000, 0, 0},
      {third, 400, 1, 800},
      {third, 10000, 1, 0},
  };
  for (const Case& c : search)
    EXPECT_EQ(c.v->TranslateSearchAddress(1, c.address, c.direction), c.expected) << c.address;
  EXPECT_EQ(first->TranslateAudioSync(1, 0x3FFF, false), 0x3FFFu);
  EXPECT_EQ(first->TranslateAudioSync(1, 10, false), 10u);
  // Own sector 450 lies 50 into the VOBU that moved from 400 to 800, hence 850.
  EXPECT_EQ(first->TranslateAudioSync(1, 450, false), 850u);
  // Backward from own sector 400, 350 leads to sector 50, which did not move: 800 - 50 = 750.
  EXPECT_EQ(third->TranslateAudioSync(1, 350, true), 750u);
  // Angle 2's next ILVU in the cell, and none after the cell's last.
  EXPECT_EQ(first->FindNextIlvu(2, 1)->GetCell()->GetVob()->id, 2);
  EXPECT_EQ(first->FindNextIlvu(2, 1)->id, 2);
  EXPECT_EQ(third->FindNextIlvu(2, 1), nullptr);
  EXPECT_EQ(third->FindNextIlvu(1, 0), nullptr);
}

}  // namespace
