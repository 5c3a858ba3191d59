// The Line 21 captions judged by ffmpeg: a video made by ffmpeg is packed
// with a caption request (a caption text file, or a C-Cube Line 21 file,
// on field 1 or on both fields), and ffmpeg's MPEG-2 decoder must export
// the captions from the packed video (the subcc output of its movie
// source) with the text of the file, shown from the GOP that holds the
// frame the timecodes give. A caption that runs across a cell boundary is
// reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxScheduler.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"
#include "VideoStream.h"
#include "VobuNode.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

using muxtest::kFfmpeg;

class WholeVideo : public MuxSchedulerJob {
 public:
  VobuNode* GetCurrentVobu() override { return &node; }
  double GetVobVideoEndPtm() override { return 0; }
  VobuNode node{nullptr, 1, 1, 1};
};

// 45 interlaced frames, top field first, at 30000/1001 in GOPs of 15, the
// first GOP at 01:00:00:00.
std::string MakeVideo(TempFolder& folder) {
  const std::string video = folder.File("clip.m2v");
  int status = -1;
  const std::vector<std::string> args = {kFfmpeg,       "-nostdin", "-v",
                                         "error",       "-y",       "-f",
                                         "lavfi",       "-i",       "testsrc=size=720x480:rate=30000/1001",
                                         "-frames:v",   "45",       "-c:v",
                                         "mpeg2video",  "-b:v",     "6M",
                                         "-g",          "15",       "-bf",
                                         "2",           "-flags",   "+ilme+ildct",
                                         "-top",        "1",        "-gop_timecode",
                                         "01:00:00:00", "-f",       "mpeg2video",
                                         video};
  filetest::RunAndCapture(args, &status);
  if (status != 0) return std::string();
  // The stream as the disc carries it: ending with a sequence end code.
  filetest::WriteAll(video, filetest::ReadAll(video) + std::string("\0\0\x01\xB7", 4));
  return video;
}

// The captions: "HELLO" loaded from 01:00:01:00 on (frame 30) and shown
// by the end-of-caption code.
const char kCaptionText[] =
    "Quillmark_TXL V1.0 the-caption-judge\n"
    "01:00:01:00 9420 9420 4845 4c4c 4f00 942f 942f\n";
const char kCubeText[] =
    "VBR Closed Captioning Parser\n"
    "Copyright none\n"
    "01:00:01:00 0x9420\n01:00:01:01 0x9420\n01:00:01:02 0x4845\n01:00:01:03 0x4c4c\n"
    "01:00:01:04 0x4f00\n01:00:01:05 0x942f\n01:00:01:06 0x942f\n";

// Packs the whole video as the scheduler would (PTS and DTS at the start
// and after each GOP); empty on a failure.
std::string PackAll(VideoStream& stream) {
  std::string packs;
  double scr = 0;
  int result = 0;
  bool ptsWanted = true;
  for (int n = 0; n < 5000 && result != 101; ++n) {
    result = stream.MakePack(scr, ptsWanted);
    if (result != 0 && result != 101 && result != 102 && result != 103) {
      ADD_FAILURE() << "pack " << n << ": " << result;
      return std::string();
    }
    packs.append(reinterpret_cast<const char*>(stream.GetPack()), 2048);
    ptsWanted = result != 0;
    scr += MuxScheduler::kNominalPackDuration;
  }
  return packs + std::string("\0\0\x01\xB9", 4);
}

struct Caption {
  double start = -1;
  std::string text;
};

// The first caption ffmpeg exports from the file's video, through SubRip.
Caption ExportedCaption(TempFolder& folder, const std::string& vob) {
  const std::string srt = folder.File("captions.srt");
  // The movie source's file name is a filter argument: the folder holds
  // no characters that it would need escaped.
  const int status = muxtest::RunToFiles({kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                          "movie=" + vob + "[out0+subcc]", "-map", "0:1", "-c:s", "srt", srt},
                                         folder.File("srt.out"), folder.File("srt.err"));
  Caption caption;
  if (status != 0) return caption;
  const std::string text = filetest::ReadAll(srt);
  int h = 0, m = 0, s = 0, ms = 0;
  const size_t arrow = text.find(" --> ");
  if (arrow == std::string::npos || arrow < 12 ||
      std::sscanf(text.c_str() + arrow - 12, "%d:%d:%d,%d", &h, &m, &s, &ms) != 4)
    return caption;
  caption.start = ((h * 60 + m) * 60 + s) + ms / 1000.0;
  const size_t body = text.find('\n', arrow);
  if (body != std::string::npos) {
    const size_t end = text.find('\n', body + 1);
    // The text without SubRip's font and position marks.
    bool inMark = false;
    for (size_t i = body + 1; i < text.size() && i != end; ++i) {
      const char c = text[i];
      if (c == '<' || c == '{') {
        inMark = true;
      } else if (c == '>' || c == '}') {
        inMark = false;
      } else if (!inMark && c != '\r') {
        caption.text.push_back(c);
      }
    }
  }
  return caption;
}

class CaptionJudge : public ::testing::TestWithParam<std::pair<bool, int>> {};

TEST_P(CaptionJudge, FfmpegExportsTheCaptionsFromOurVideo) {
  QM_REQUIRE_JUDGE(::access(kFfmpeg, X_OK) == 0, "ffmpeg");
  const auto [cube, lineSwitch] = GetParam();
  TempFolder folder;
  const std::string video = MakeVideo(folder);
  ASSERT_FALSE(video.empty());
  const std::string captions = folder.File("captions.txt");
  filetest::WriteAll(captions, cube ? kCubeText : kCaptionText);
  const MString wide = MString::FromUtf8(captions);

  MuxScheduler scheduler;
  WholeVideo job;
  VideoStream stream(1);
  stream.SetVideoKind(1);
  stream.SetLine21(lineSwitch, 0, wide.c_str(), lineSwitch & 2 ? wide.c_str() : u"");
  ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 100000), 0);
  ASSERT_EQ(stream.Open(), 0);
  stream.SetMuxScheduler(&scheduler);
  stream.SetJob(&job);
  ASSERT_EQ(stream.Reset(), 0);
  job.node.SetFirstField(1);
  job.node.SetLastField(static_cast<uint32_t>(stream.GetLastRecord() - stream.GetFirstRecord() + 1));
  const std::string vob = folder.File("clip.vob");
  const std::string packs = PackAll(stream);
  ASSERT_FALSE(packs.empty());
  filetest::WriteAll(vob, packs);

  const Caption caption = ExportedCaption(folder, vob);
  EXPECT_EQ(caption.text, "HELLO");
  // Frame 30 lies in the third GOP (frames 28 to 42 in display order): the
  // captions of a GOP travel with it, so they show within that GOP.
  EXPECT_GE(caption.start, 28 * 1.001 / 30 - 0.002) << caption.start;
  EXPECT_LT(caption.start, 43 * 1.001 / 30) << caption.start;
}

INSTANTIATE_TEST_SUITE_P(Files, CaptionJudge,
                         ::testing::Values(std::pair<bool, int>{false, 1}, std::pair<bool, int>{false, 3},
                                           std::pair<bool, int>{true, 1}, std::pair<bool, int>{true, 3}),
                         [](const ::testing::TestParamInfo<std::pair<bool, int>>& info) {
                           return std::string(info.param.first ? "cube" : "text") +
                                  (info.param.second == 3 ? "_both_fields" : "_field1");
                         });

// A caption sent in the last GOP of cell 1 and the first GOP of cell 2 is
// reported with both caption times and both cells.
TEST(CaptionCells, ACaptionAcrossACellBoundaryIsReported) {
  QM_REQUIRE_JUDGE(::access(kFfmpeg, X_OK) == 0, "ffmpeg");
  TempFolder folder;
  const std::string video = MakeVideo(folder);
  ASSERT_FALSE(video.empty());
  const std::string captions = folder.File("captions.txt");
  // Words every frame from frame 10 to frame 20 span the first two GOPs.
  std::string text = "Quillmark_TXL V1.0 the-cell-boundary-test\n01:00:00:10";
  for (int i = 0; i < 11; ++i) text += " 4141";
  filetest::WriteAll(captions, text + "\n");
  MessageLog log;
  MuxScheduler scheduler;
  scheduler.SetCellNo(1);
  WholeVideo job;
  VideoStream stream(1);
  stream.SetVideoKind(1);
  stream.SetLine21(1, 0, MString::FromUtf8(captions).c_str(), u"");
  ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 100000), 0);
  ASSERT_EQ(stream.Open(), 0);
  stream.SetMuxScheduler(&scheduler);
  stream.SetJob(&job);
  ASSERT_EQ(stream.Reset(), 0);
  job.node.SetFirstField(1);
  job.node.SetLastField(static_cast<uint32_t>(stream.GetLastRecord() - stream.GetFirstRecord() + 1));
  // The first GOP's pack is the first; cell 2 starts with the second GOP.
  std::string packs;
  double scr = 0;
  int result = 0;
  for (int n = 0; n < 5000 && result != 102 && result != 101; ++n) {
    result = stream.MakePack(scr, n == 0);
    scr += MuxScheduler::kNominalPackDuration;
  }
  ASSERT_EQ(result, 102);
  scheduler.SetCellNo(2);
  ASSERT_EQ(stream.MakePack(scr, true), 0);
  const std::string warning =
      "Line21 at 01:00:00:10 or 00:00:00:00 is across the cell boundary(cell #1 and #2).";
  bool logged = false, reported = false;
  for (const std::string& m : log.messages) {
    if (m == "I:  Warning : " + warning + "\n") logged = true;
    if (m == "E:" + warning) reported = true;
  }
  EXPECT_TRUE(logged);
  EXPECT_TRUE(reported);
}

}  // namespace
