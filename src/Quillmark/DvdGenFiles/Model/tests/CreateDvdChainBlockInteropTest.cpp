// "Create DVD Video" on a title whose program chains hold a block: A, a
// block of B1 and B2, then C, each playing a one-second track. The title
// set's chain table lists the block's chains one by one (A 1, B1 2, B2 3,
// C 4), and the links the project holds must reach the chains they name:
// A's post command links to C (a chain after the block), C's to B2 (a
// chain inside it). The commands keep a stale number, as a project does
// after its chains moved; the number written is the linked chain's.
// libdvdread reads the disc without complaint and libdvdnav, playing the
// title, goes A, C, B2 and stops.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(CreateDvdChainBlockInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"

#include "OCommand.h"
#include "PgcBuilders.h"

#include <string>
#include <vector>

namespace {

class CreateDvdChainBlockInterop : public CreateDvdTest {
 protected:
  // A chain appended to the list playing a new one-second track of the
  // name, the track among the title set's title tracks.
  OPGC* ChainOfTrack(ooOrderedList* chains, const std::string& name) {
    OPGC* chain = dmAppendPGC(chains, Wide(name));
    EXPECT_NE(chain, nullptr);
    if (!chain) return nullptr;
    OVideoTrack* track = MovieTrack("track-" + name, 30, 30);
    EXPECT_NE(chain->CreateProgramsFromTrack(track, nullptr), nullptr) << name;
    if (TitleSet(1)->IsTitleTrackAbsent(track)) TitleSet(1)->AddTitleTrack(track, false);
    return chain;
  }

  // The chain's post command: LinkPGCN to the target, stored with a stale
  // number and linked to the target as the project keeps it.
  static void LinkAfter(OPGC* chain, OPGC* target) {
    C_NVCommand link;
    link.Set_CMD_LINK(LinkPGCN, 1, 0);
    OCommand* command = dmAppendCommand(chain->GetPostCommandList(), u"link", target);
    ASSERT_NE(command, nullptr);
    command->StoreCommand(link);
  }
};

// The program chains libdvdnav plays title 1 through, each once per
// stretch, until it stops.
std::vector<int> ChainsPlayed(const std::string& dvd, bool& stopped) {
  std::vector<int> chains;
  stopped = false;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return chains;
  if (dvdnav_title_play(nav, 1) == DVDNAV_STATUS_OK) {
    stopped = gentest::PlayUntilStop(nav, [&](int event, uint8_t*, int) {
      int32_t title = 0, chain = 0, program = 0;
      if (event == DVDNAV_CELL_CHANGE &&
          dvdnav_current_title_program(nav, &title, &chain, &program) == DVDNAV_STATUS_OK &&
          (chains.empty() || chains.back() != chain))
        chains.push_back(chain);
    });
  }
  dvdnav_close(nav);
  return chains;
}

TEST_F(CreateDvdChainBlockInterop, LinksReachTheChainsTheyNameAroundABlock) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OTitle* title = TitleSet(1)->GetTitle(1);
  ASSERT_NE(title, nullptr);
  OVideoTrack* first = MovieTrack("track-A", 30, 30);
  auto* a = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 1, first));
  ASSERT_NE(a, nullptr);
  OPGCBlock* block = dmAppendPGCBlock(title, u"Block");
  ASSERT_NE(block, nullptr);
  ASSERT_NE(ChainOfTrack(block->GetPGCList(), "B1"), nullptr);
  OPGC* b2 = ChainOfTrack(block->GetPGCList(), "B2");
  OPGC* c = ChainOfTrack(title->GetPGCList(), "C");
  ASSERT_NE(b2, nullptr);
  ASSERT_NE(c, nullptr);
  LinkAfter(a, c);
  LinkAfter(c, b2);
  FirstPlayJumpsTo(1);
  EXPECT_EQ(c->GetPGCNumber(), 4);
  EXPECT_EQ(b2->GetPGCNumber(), 3);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const discjudge::IfoReport ifos = discjudge::ReadIfos(Dvd());
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);

  bool stopped = false;
  EXPECT_EQ(ChainsPlayed(Dvd(), stopped), (std::vector<int>{1, 4, 3}));
  EXPECT_TRUE(stopped);
}

}  // namespace

#endif
