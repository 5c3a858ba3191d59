// The video packs judged by ffmpeg: a video made by ffmpeg is packed by a
// scripted scheduler into a program stream file, which ffprobe must read
// without a word as one MPEG-2 video stream carrying the PTS and DTS we
// wrote, and from which ffmpeg must copy back the elementary stream with
// the same decoded frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"
#include "PullDownSupport.h"
#include "VideoStream.h"
#include "VobuNode.h"

namespace {

using filetest::TempFolder;

using muxtest::kFfmpeg;
using muxtest::kFfprobe;

class VideoAllFieldsJob : public MuxSchedulerJob {
 public:
  VobuNode* GetCurrentVobu() override { return &node; }
  double GetVobVideoEndPtm() override { return 0; }
  VobuNode node{nullptr, 1, 1, 1};
};

int64_t PackTimeField(const uint8_t* p) {
  return (static_cast<int64_t>(p[0] & 0x0E) << 29) | (static_cast<int64_t>(p[1]) << 22) |
         (static_cast<int64_t>(p[2] & 0xFE) << 14) | (static_cast<int64_t>(p[3]) << 7) | (p[4] >> 1);
}

// Made by ffmpeg (IBBP, no end code), or by mpeg2enc with 3:2 pull-down
// (ending with its own end code).
class VideoPackJudge : public ::testing::TestWithParam<bool> {};

TEST_P(VideoPackJudge, FfprobeReadsOurPacksAndFfmpegCopiesTheStreamBack) {
  QM_REQUIRE_JUDGE(::access(kFfmpeg, X_OK) == 0 && ::access(kFfprobe, X_OK) == 0, "ffprobe");
  const bool pullDown = GetParam();
  TempFolder folder;
  const std::string video = folder.File("clip.m2v");
  int status = -1;
  std::string elementary;
  if (pullDown) {
    const std::string made = muxtest::PulledDownClip();
    QM_REQUIRE_JUDGE(!made.empty(), "mpeg2enc");
    elementary = filetest::ReadAll(made);
    filetest::WriteAll(video, elementary);
  } else {
    const std::vector<std::string> args = {kFfmpeg,      "-nostdin", "-v",
                                           "error",      "-y",       "-f",
                                           "lavfi",      "-i",       "testsrc=size=720x480:rate=30000/1001",
                                           "-frames:v",  "45",       "-c:v",
                                           "mpeg2video", "-b:v",     "6M",
                                           "-g",         "15",       "-bf",
                                           "2",          "-f",       "mpeg2video",
                                           video};
    filetest::RunAndCapture(args, &status);
    ASSERT_EQ(status, 0);
    // The stream as the disc carries it: ending with a sequence end code.
    elementary = filetest::ReadAll(video) + std::string("\0\0\x01\xB7", 4);
    filetest::WriteAll(video, elementary);
  }
  ASSERT_GT(elementary.size(), 4u);

  MuxScheduler scheduler;
  VideoAllFieldsJob job;
  VideoStream stream(1);
  stream.SetVideoKind(1);
  ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 100000), 0);
  ASSERT_EQ(stream.Open(), 0);
  stream.SetMuxScheduler(&scheduler);
  stream.SetJob(&job);
  ASSERT_EQ(stream.Reset(), 0);
  job.node.SetFirstField(1);
  job.node.SetLastField(static_cast<uint32_t>(stream.GetLastRecord() - stream.GetFirstRecord() + 1));

  // The scripted scheduler: a pack every nominal pack duration, PTS and
  // DTS at the start and after each GOP end.
  std::string packs;
  std::set<std::pair<int64_t, int64_t>> written;
  double scr = 0;
  int result = 0;
  bool ptsWanted = true;
  for (int n = 0; n < 5000 && result != 101; ++n) {
    result = stream.MakePack(scr, ptsWanted);
    ASSERT_TRUE(result == 0 || result == 101 || result == 102 || result == 103) << result;
    const uint8_t* pack = stream.GetPack();
    if (ptsWanted) written.insert({PackTimeField(pack + 23), PackTimeField(pack + 28)});
    packs.append(reinterpret_cast<const char*>(pack), 2048);
    ptsWanted = result != 0;
    scr += MuxScheduler::kNominalPackDuration;
  }
  ASSERT_EQ(result, 101);
  EXPECT_GE(written.size(), 3u);
  const std::string vob = folder.File("clip.vob");
  filetest::WriteAll(vob, packs + std::string("\0\0\x01\xB9", 4));

  const std::string out = folder.File("probe.txt");
  const std::string err = folder.File("probe.err");
  ASSERT_EQ(
      muxtest::RunToFiles({kFfprobe, "-v", "error", "-show_entries",
                           "stream=codec_name,codec_type:packet=pts,dts", "-of", "compact=p=0:nk=1", vob},
                          out, err),
      0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  const std::string probe = filetest::ReadAll(out);
  std::istringstream lines(probe);
  std::set<std::pair<int64_t, int64_t>> probed;
  int streams = 0;
  for (std::string line; std::getline(lines, line);) {
    long long pts = 0, dts = 0;
    if (std::sscanf(line.c_str(), "%lld|%lld", &pts, &dts) == 2) probed.insert({pts, dts});
    if (line.rfind("mpeg2video|video", 0) == 0) ++streams;
  }
  EXPECT_EQ(streams, 1) << probe;
  for (const auto& [pts, dts] : written) {
    EXPECT_TRUE(probed.count({pts, dts})) << pts << " " << dts;
  }

  const std::string copy = folder.File("copy.m2v");
  ASSERT_EQ(muxtest::RunToFiles(
                {kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", vob, "-c", "copy", "-f", "mpeg2video", copy},
                folder.File("copy.out"), folder.File("copy.err")),
            0);
  // Compared by size first: the bytes of a differing stream say little.
  const std::string copied = filetest::ReadAll(copy);
  EXPECT_EQ(copied.size(), elementary.size());
  EXPECT_TRUE(copied == elementary);
  // Both streams decoded by one ffmpeg, each to a list of its own.
  const std::string md5Files[2] = {folder.File("frames0.md5"), folder.File("frames1.md5")};
  ASSERT_EQ(
      muxtest::RunToFiles({kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", video, "-i", copy, "-map", "0:v",
                           "-f", "framemd5", md5Files[0], "-map", "1:v", "-f", "framemd5", md5Files[1]},
                          folder.File("md5.out"), folder.File("md5.err")),
      0);
  const std::string md5[2] = {filetest::ReadAll(md5Files[0]), filetest::ReadAll(md5Files[1])};
  EXPECT_FALSE(md5[0].empty());
  EXPECT_EQ(md5[0], md5[1]);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VideoPackJudge, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "mpeg2enc_pulldown" : "ffmpeg";
                         });

}  // namespace
