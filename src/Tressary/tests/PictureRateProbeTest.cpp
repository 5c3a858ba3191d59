// Tests of the picture-rate probes on MPEG-2 video that ffmpeg makes at
// test time (29.97 and 25 pictures a second, and 720-line video of
// neither system), alone and named in multiplexer lists.
#include <gtest/gtest.h>

#include "MuxTestSupport.h"
#include "OutsideJudge.h"
#include "PictureRateProbe.h"

namespace {

using filetest::TempFolder;
using filetest::WriteAll;

class PictureRateProbe : public testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
    ASSERT_TRUE(muxtest::MakeMpeg2(folder.File("ntsc.m2v"), "720x480", "30000/1001"));
    ASSERT_TRUE(muxtest::MakeMpeg2(folder.File("pal.m2v"), "720x576", "25"));
    ASSERT_TRUE(muxtest::MakeMpeg2(folder.File("hd.m2v"), "1280x720", "50"));
    WriteAll(folder.File("text.m2v"), "not a video stream\n");
  }

  int List(const std::string& text, int guess = 0) {
    WriteAll(folder.File("mux.lst"), text);
    return ProbeMuxListPictureRate(folder.Wide("mux.lst"), guess);
  }

  TempFolder folder;
};

TEST_F(PictureRateProbe, FilesAnswerTheirRate) {
  const std::vector<std::string> before = muxtest::FilesIn(folder.Path());
  for (int guess : {0, 1}) {
    SCOPED_TRACE(guess);
    EXPECT_EQ(ProbePictureRate(folder.Wide("ntsc.m2v"), guess), 30);
    EXPECT_EQ(ProbePictureRate(folder.Wide("pal.m2v"), guess), 25);
    EXPECT_EQ(ProbePictureRate(folder.Wide("hd.m2v"), guess), 0);
    EXPECT_EQ(ProbePictureRate(folder.Wide("text.m2v"), guess), 0);
    EXPECT_EQ(ProbePictureRate(folder.Wide("missing.m2v"), guess), -1);
    EXPECT_EQ(ProbePictureRate(nullptr, guess), -1);
  }
  // The probes read headers only: no information file is left behind.
  EXPECT_EQ(muxtest::FilesIn(folder.Path()), before);
}

TEST_F(PictureRateProbe, ListsAnswerTheRateOfTheirFirstVideo) {
  const std::string pal = "\"" + folder.File("pal.m2v") + "\"";
  const std::string ntsc = "\"" + folder.File("ntsc.m2v") + "\"";
  EXPECT_EQ(List("SP 1 00:00:00:00 \"subs.sup\"\nV 1 00:00:00:00 " + pal + "\n"), 25);
  EXPECT_EQ(List("# comment V 1 x " + pal +
                 "\nV 1\nA 1 00:00:00:00 \"a.ac3\"\n"
                 "ST 1 00:00:00:00 " +
                 ntsc + "\nV 1 00:00:00:00 " + pal + "\n"),
            30);
  EXPECT_EQ(List("V_SM 2 00:00:00:00 " + pal + " 0 0 0 0 \"t\" 0 \"-\" \"-\"\n"), 25);
  EXPECT_EQ(List("A 1 00:00:00:00 \"a.ac3\"\nSP 1 00:00:00:00 \"s.sup\"\n"), 0);
  EXPECT_EQ(List(""), 0);
  EXPECT_EQ(List("V 1 00:00:00:00 \"" + folder.File("hd.m2v") + "\"\n", 1), 0);
  EXPECT_EQ(List("V 1 00:00:00:00 \"" + folder.File("missing.m2v") + "\"\n"), -1);
  EXPECT_EQ(ProbeMuxListPictureRate(folder.Wide("missing.lst"), 0), -1);
  EXPECT_EQ(ProbeMuxListPictureRate(nullptr, 0), -1);
}

}  // namespace
