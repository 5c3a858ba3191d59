// The lists of a track written from a project and handed to the VOB maker
// with the real multiplexer and interleaver: a video track with a seamless
// or non-seamless angle block or a story block, and a still-show track
// whose stills the still encoder makes while the lists are written.
// ffprobe reads the VOB without a word, the out list holds every cell of
// every angle and story with its own VOB_ID, and libdvdread finds at every
// navigation pack VOBU addresses that point at navigation packs.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MuxListVobInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "MuxListEncoder.h"
#include "MuxListVobRun.h"
#include "StillJudge.h"

namespace {

enum class BlockKind { SeamlessAngles, NonSeamlessAngles, Stories };

class MuxListVob : public MuxListVobRun, public ::testing::WithParamInterface<BlockKind> {};

TEST_P(MuxListVob, OneVobOverTheBlock) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  const bool stories = GetParam() == BlockKind::Stories;
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, Encoded("main.m2v", "testsrc", 180), 0, 180);
  dmAddScene(track, At(0), u"Opening");
  OScene* block = dmAddScene(track, At(60), u"Block");
  if (GetParam() == BlockKind::NonSeamlessAngles) dmPokeMember(block, kOSceneAngleTypeId, int32_t(1));
  dmAddScene(track, At(120), u"Closing");
  const char* sources[] = {"smptebars", "rgbtestsrc"};
  for (int16_t number : {0, 1}) {
    OVideoScene* scene = nullptr;
    if (stories) {
      auto* story = Keep(dmAddStoryScene(block, Keep(dmAddStory(track, int16_t(number + 1))), u"Story"));
      dmPokeMember(story, kOTimecodeTimeId, At(60));
      scene = story;
    } else {
      scene = Keep(dmAddAngleScene(block, Keep(dmAddAngle(track, int16_t(number + 1))), u"Angle"));
    }
    auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
    dmPokeMember(play, kOPlayDurationId, At(60));
    play->SetData(Encoded("block" + std::to_string(number) + ".m2v", sources[number], 60), false);
  }
  ASSERT_TRUE(Make(track));
  const char* kind = stories ? "MLT " : GetParam() == BlockKind::SeamlessAngles ? "SM " : "NSM ";
  const std::vector<std::string> info = Info();
  ASSERT_EQ(info.size(), 3u);
  for (size_t n : {1u, 2u}) EXPECT_EQ(info[n].rfind(kind, 0), 0u) << info[n];
  ASSERT_TRUE(RunMakeVob(3));

  // Every cell of every angle or story with a VOB_ID of its own.
  std::map<std::string, std::set<int>> idsOfScene = VobIdsOfCells();
  EXPECT_EQ(idsOfScene["\"Opening\""], std::set<int>{1});
  EXPECT_EQ(idsOfScene["\"Block\""], (std::set<int>{2, 3, 4}));
  EXPECT_EQ(idsOfScene["\"Closing\""], std::set<int>{5});
  JudgeNavPacks();
  // The main video's two stretches and each angle's or story's pictures.
  EXPECT_EQ(Probe(), "codec_name=mpeg2video\nnb_read_frames=300\n");
}

std::string BlockKindName(const ::testing::TestParamInfo<BlockKind>& info) {
  switch (info.param) {
    case BlockKind::SeamlessAngles:
      return "SeamlessAngles";
    case BlockKind::NonSeamlessAngles:
      return "NonSeamlessAngles";
    default:
      return "Stories";
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, MuxListVob,
                         ::testing::Values(BlockKind::SeamlessAngles, BlockKind::NonSeamlessAngles,
                                           BlockKind::Stories),
                         BlockKindName);

// Two stills of 150 frames each: each picture opens the first of its ten
// half-second VOBUs and stays on screen through the nine navigation-only
// VOBUs behind it, to the end of the track.
TEST_F(MuxListVobRun, AStillShowTrackMakesOneVobOfItsStills) {
  QM_REQUIRE_JUDGE(stilljudge::JudgesPresent(), "ffmpeg and ffprobe");
  MuxListEncoder encoder;
  MuxListEncoderScope installed(&encoder);
  auto* group = Keep(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), group);
  auto* track = Keep(dmAddTrack<OStillTrack>(group, kOStillShowTrackClassId, u"T1"));
  for (int i : {0, 1}) {
    const std::string picture = folder.File("picture" + std::to_string(i) + ".bmp");
    ASSERT_TRUE(stilljudge::MakeTestPicture(picture, 352 + 288 * i, 240 * (i + 1)));
    auto* still = NewAsset<OStill>(kOYuvStillClassId, std::u16string(MString::FromUtf8(picture).view()),
                                   i == 0 ? u"Small" : u"Large", 150);
    Play(track->GetStillStream(), kOStillShowPlayClassId, At(150 * i), still, At(0), At(150));
  }
  dmAddScene(track, At(0), u"Stills");
  ASSERT_TRUE(Make(track));
  EXPECT_EQ(encoder.stills.load(), 2);
  ASSERT_TRUE(RunMakeVob(1));

  EXPECT_EQ(VobIdsOfCells()["\"Stills\""], std::set<int>{1});
  JudgeNavPacks();
  // Each still once.
  EXPECT_EQ(Probe(), "codec_name=mpeg2video\nnb_read_frames=2\n");
  EXPECT_EQ(complaints, std::vector<std::string>{});

  // Each picture is presented at the start of its first VOBU, 150 frames
  // after the other; a VOBU without a picture ends its sequence with its
  // first frame.
  const navjudge::Judgement judged = navjudge::Judge(folder.File("VTS_01_1.VOB"), kMuxListLbnBase);
  ASSERT_EQ(judged.packs.size(), 20u);
  const uint32_t first = judged.packs[0].pci.pci_gi.vobu_s_ptm;
  EXPECT_EQ(PicturePts(), (std::vector<uint32_t>{first, judged.packs[10].pci.pci_gi.vobu_s_ptm}));
  for (size_t n = 0; n < judged.packs.size(); ++n) {
    const pci_gi_t& gi = judged.packs[n].pci.pci_gi;
    EXPECT_EQ(gi.vobu_s_ptm, first + n * 15 * 3003) << n;
    EXPECT_EQ(gi.vobu_e_ptm, gi.vobu_s_ptm + 15 * 3003) << n;
    if (n % 10 != 0) {
      EXPECT_EQ(gi.vobu_se_e_ptm, gi.vobu_s_ptm + 3003) << n;
    }
  }
}

}  // namespace

#endif
