// A two-minute track with one audio stream and a seamless two-angle block
// in its middle: every list of the job, line for line.
#include "MuxListFixture.h"

namespace {

// Builds a track, makes its lists once and checks them twice: the raw lines against literal text,
// then the same files through the multiplexer's reader. Number 1 is the list of the main video, 2
// and 3 those of the two angles. The info list ties the three files of each number together.
class MuxListExample : public MuxListFixture {};

TEST_F(MuxListExample, WritesEveryListOfTheJob) {
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, NewClip(u"/media/clip.m2v", 3600), 0, 3600);
  auto* audio = NewAsset<OAudio>(kOAC3AudioClassId, u"/media/clip.ac3", u"clip audio", 3600);
  Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), audio, At(0), At(3600));
  dmAddScene(track, At(0), u"Opening");
  // At 30 frames a second the block runs from frame 900 to the next scene at 1800, that is
  // 00:00:30:00 to 00:00:59:29, and each angle's 900 frames fill it exactly.
  OScene* angles = dmAddScene(track, At(900), u"Angles");
  dmAddScene(track, At(1800), u"Close");
  for (int16_t number : {1, 2}) {
    OAngle* angle = Keep(dmAddAngle(track, number));
    OAngleScene* scene = Keep(dmAddAngleScene(angles, angle, u"Angle"));
    auto* play = dynamic_cast<OPlayReference*>(scene->GetVideoPlay());
    dmPokeMember(play, kOPlayDurationId, At(900));
    play->SetData(NewClip(u"/media/angle.m2v", 900), false);
  }

  ASSERT_TRUE(Make(track));

  const std::string p = Base().ToUtf8();
  const auto names = [&](int n) {
    return "\"" + Path("mux", n) + "\" \"" + Path("cel", n) + "\" \"" + Path("nav", n) + "\"";
  };
  // An end time names the last frame, the time after it is a length: 3600 frames end at
  // 00:01:59:29 and last 00:02:00:00.
  EXPECT_EQ(Info(), (std::vector<std::string>{
                        "MAIN  0  1   00:00:00:00 00:01:59:29 00:02:00:00   " + names(1) + " 0",
                        "SM  1  2  00:00:30:00 00:00:59:29 00:00:30:00   " + names(2) + " 2",
                        "SM  1  3  00:00:30:00 00:00:59:29 00:00:30:00   " + names(3) + " 2",
                    }));
  EXPECT_EQ(List("mux", 1), (std::vector<std::string>{
                                "V  1  00:00:00:00 \"/media/clip.m2v\" 00:00:00:00 00:01:59:29 00:00:00:00 "
                                "00:01:59:29 \"T1\" 0 \"-\" \"-\" ",
                                "A  1  00:00:00:00 \"/media/clip.ac3\" 00:00:00:00 00:01:59:29 00:00:00:00 "
                                "00:01:59:29 \"clip audio\" ",
                            }));
  EXPECT_EQ(List("cel", 1),
            (std::vector<std::string>{"CEL 1 00:00:00:00 \"Opening\"", "CEL 2 00:00:30:00 \"Angles\"",
                                      "CEL 3 00:01:00:00 \"Close\""}));
  const std::vector<std::string> nav = List("nav", 1);
  // Three scene starts without highlights give three points, each a PCI and a DSI line. The
  // assertion stops the test before the indexing below could pass the end of a shorter list.
  ASSERT_EQ(nav.size(), 6u);
  EXPECT_EQ(nav[0], "PCI 1 00:00:00:00 \"" + Path("nav", 1) + ".1.pci\"");
  EXPECT_EQ(nav[1], "DSI 1 00:00:00:00 \"" + Path("nav", 1) + ".1.dsi\"");

  // The multiplexer's own reader takes every list of the job.
  EXPECT_EQ(Read(Path("mux", 1)), (std::vector<std::string>{"V 1", "A 1"}));
  EXPECT_EQ(Read(Path("cel", 1)), (std::vector<std::string>{"CEL 1", "CEL 2", "CEL 3"}));
  EXPECT_EQ(Read(Path("nav", 1)),
            (std::vector<std::string>{"PCI 1", "DSI 1", "PCI 2", "DSI 2", "PCI 3", "DSI 3"}));
  // The video line carries the list's own number, while the audio stays stream 1. The block is a
  // single scene, hence one cell and one navigation point.
  for (int n : {2, 3}) {
    EXPECT_EQ(Read(Path("mux", n)), (std::vector<std::string>{"V " + std::to_string(n), "A 1"}));
    EXPECT_EQ(Read(Path("cel", n)), (std::vector<std::string>{"CEL 1"}));
    EXPECT_EQ(Read(Path("nav", n)), (std::vector<std::string>{"PCI 1", "DSI 1"}));
    EXPECT_TRUE(filetest::Exists(Path("nav", n) + ".1.pci"));
  }
}

}  // namespace
