// The lists of a track with an angle or a story block, written from a
// project and handed to the VOB maker with the real multiplexer and
// interleaver: ffprobe reads the VOB without a word, the out list holds
// every cell of every angle and story with its own VOB_ID, and libdvdread
// finds at every navigation pack VOBU addresses that point at navigation
// packs.
#include <gtest/gtest.h>
#include <unistd.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MuxListVobInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "MakeVob.h"
#include "MuxListEncoder.h"
#include "MuxListFixture.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"

#include <map>
#include <set>

namespace {

constexpr uint32_t kLbnBase = 1000;

class MuxListVob : public MuxListFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // A closed-GOP NTSC video of the frames made by ffmpeg in the folder.
  OVideo* Encoded(const std::string& name, const char* source, int32_t frames) {
    const std::string path = folder.File(name);
    EXPECT_FALSE(muxrun::MakeVideo(path, muxrun::kNtsc, frames, "4M", true, source).empty()) << name;
    return NewClip(MString::FromUtf8(path).c_str(), frames);
  }
  ProfileGuard profile;
};

TEST_P(MuxListVob, OneVobOverTheBlock) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
  const bool stories = GetParam();
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, Encoded("main.m2v", "testsrc", 180), 0, 180);
  dmAddScene(track, At(0), u"Opening");
  OScene* block = dmAddScene(track, At(60), u"Block");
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

  // The VOB maker removes the lists it ran: kept for a failure's report.
  std::string lists;
  for (const std::string& path : {Base().ToUtf8(), Path("mux", 1), Path("mux", 2), Path("mux", 3)})
    lists += filetest::ReadAll(path);
  filetest::MessageLog log;
  MMakeVobArg arg;
  arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
  arg.m_outListFile = folder.Wide("VTS_01_1.lst");
  arg.m_vobInfoFile = folder.Wide("VTS_01_1.vof");
  arg.m_infoListFile = Base();
  arg.m_lbnBase = kLbnBase;
  ASSERT_EQ(MakeVob(&arg), 0) << ::testing::PrintToString(log.messages) << lists;

  // Every cell of every angle or story with a VOB_ID of its own.
  std::map<std::string, std::set<int>> idsOfScene;
  for (const auto& f : muxrun::Rows(filetest::ReadAll(folder.File("VTS_01_1.lst")))) {
    if (f.size() < 12 || f[0] != "VOBU") continue;
    idsOfScene[f[7]].insert(std::stoi(f[5]));
  }
  EXPECT_EQ(idsOfScene["\"Opening\""], std::set<int>{1});
  EXPECT_EQ(idsOfScene["\"Block\""], (std::set<int>{2, 3, 4}));
  EXPECT_EQ(idsOfScene["\"Closing\""], std::set<int>{5});

  // Each navigation pack's VOBU addresses lead to navigation packs.
  const std::string vob = folder.File("VTS_01_1.VOB");
  const navjudge::Judgement judged = navjudge::Judge(vob, kLbnBase);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  ASSERT_FALSE(judged.packs.empty());
  std::set<uint32_t> navPacks;
  for (const navjudge::NavPack& p : judged.packs) navPacks.insert(p.pack);
  for (const navjudge::NavPack& p : judged.packs) {
    const uint32_t next = p.dsi.vobu_sri.next_vobu & 0x3fffffff;
    if (next != 0x3fffffff && next != 0) {
      EXPECT_EQ(navPacks.count(p.pack + next), 1u) << p.pack;
    }
    const uint32_t end = p.dsi.dsi_gi.vobu_ea;
    EXPECT_EQ(navPacks.count(p.pack + end + 1) + (p.pack + end + 1 >= filetest::SizeOf(vob) / 2048), 1u)
        << p.pack;
  }

  const std::string probeOut = folder.File("probe.out"), probeErr = folder.File("probe.err");
  EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                 "csv=p=0", vob},
                                probeOut, probeErr),
            0);
  EXPECT_EQ(filetest::ReadAll(probeErr), "");
  EXPECT_NE(filetest::ReadAll(probeOut).find("mpeg2video"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Blocks, MuxListVob, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Stories" : "SeamlessAngles");
                         });

}  // namespace

#endif
