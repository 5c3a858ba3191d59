// Tests of reading motion video GOP by GOP: MPEG-2 videos made at test
// time by ffmpeg (NTSC and PAL, open and closed GOPs, intra-only) are
// analysed by the video analyser, and the bytes FillPayload hands out over
// the whole stream, VOBU by VOBU, must equal the elementary stream; the
// records' GOP starts and pictures agree with ffprobe's frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "FileSpec.h"
#include "MpegVideoData.h"
#include "MuxTestSupport.h"
#include "MuxSegmentHooks.h"
#include "OutsideJudge.h"
#include "PullDownSupport.h"
#include "VideoStream.h"
#include "VobuNode.h"

namespace {

using filetest::TempFolder;

using muxtest::kFfmpeg;
using muxtest::kFfprobe;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// VOBU nodes over given field ranges, handed out one after another.
class NodeJob : public MuxSchedulerJob {
 public:
  void Add(uint32_t first, uint32_t last) {
    nodes.push_back(std::make_unique<VobuNode>(nullptr, static_cast<uint32_t>(nodes.size() + 1), 1, 1));
    nodes.back()->SetFirstField(first);
    nodes.back()->SetLastField(last);
  }
  VobuNode* GetCurrentVobu() override { return current < nodes.size() ? nodes[current].get() : &end; }
  double GetVobVideoEndPtm() override { return 0; }
  std::vector<std::unique_ptr<VobuNode>> nodes;
  VobuNode end{nullptr, 0, 1, 1};
  size_t current = 0;
};

struct Fixture {
  const char* name;
  const char* size;
  const char* rate;
  int frames;
  std::vector<std::string> options;
  int vobuGops;    // GOPs per VOBU
  int copies = 1;  // the stream this many times over
  bool strip = false;
  bool pullDown = false;  // muxtest::PulledDownClip (size, rate and frames as it makes them)
};

class VideoStreamGop : public ::testing::TestWithParam<Fixture> {};

TEST_P(VideoStreamGop, PayloadEqualsTheElementaryStream) {
  QM_REQUIRE_JUDGE(::access(kFfmpeg, X_OK) == 0 && ::access(kFfprobe, X_OK) == 0, "ffmpeg");
  const Fixture& f = GetParam();
  TempFolder folder;
  const std::string video = folder.File(std::string(f.name) + ".m2v");
  int status = -1;
  if (f.pullDown) {
    const std::string made = muxtest::PulledDownClip();
    QM_REQUIRE_JUDGE(!made.empty(), "mpeg2enc");
    // mpeg2enc ends its stream with a sequence end code of its own.
    const std::string bytes = ReadBytes(made);
    ASSERT_GT(bytes.size(), 4u);
    std::ofstream(video, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 4);
    status = 0;
  } else {
    std::vector<std::string> args = muxtest::LavfiMpeg2Arguments(
        std::string("testsrc=size=") + f.size + ":rate=" + f.rate, f.frames, "4M");
    args.insert(args.end(), f.options.begin(), f.options.end());
    args.insert(args.end(), {"-f", "mpeg2video", video});
    filetest::RunAndCapture(args, &status);
  }
  ASSERT_EQ(status, 0);
  // Each copy of the stream ends with a sequence end code; the inner ones
  // are zeroed on the way, the final one kept or stripped.
  const std::string once = ReadBytes(video) + std::string("\0\0\x01\xB7", 4);
  std::string whole;
  for (int copy = 0; copy < f.copies; ++copy) whole += once;
  std::ofstream(video, std::ios::binary | std::ios::trunc) << whole;
  std::string expected = whole;
  for (int copy = 1; copy <= f.copies; ++copy) {
    if (copy < f.copies || f.strip) expected.replace(copy * once.size() - 4, 4, std::string(4, '\0'));
  }

  // The analyser writes the information file.
  int totalFields = 0;
  {
    MpegVideoData analyser;
    MFileSpecWin spec(MString::FromUtf8(video));
    ASSERT_EQ(analyser.SetFile(spec), 0);
    analyser.CheckCreateInfoFile(MpegVideoData::kAlwaysWrite);
    ASSERT_EQ(analyser.CalculateDuration(), 0);
    totalFields = analyser.GetMpegTotalNumOfFields();
    analyser.Close();
  }
  ASSERT_GT(totalFields, 0);

  VideoStream stream(1);
  if (f.strip) stream.StripFinalSequenceEnd();
  // A source range past the video's end takes the whole stream.
  ASSERT_EQ(stream.SetFile(MString::FromUtf8(video).c_str(), 0, 100000), 0);
  ASSERT_EQ(stream.Open(), 0);
  ASSERT_EQ(stream.OpenVideoInfo(), 0);
  EXPECT_EQ(stream.GetTotalFields(), totalFields);
  EXPECT_EQ(stream.GetFirstRecord(), 1);
  EXPECT_EQ(stream.GetLastRecord(), totalFields);

  // GOP starts and picture types of the records against ffprobe.
  std::vector<int32_t> gopStarts;
  std::string types;
  mpegVideoInfo record;
  for (int32_t n = 1; n <= totalFields; ++n) {
    ASSERT_EQ(stream.ReadPictureRecord(n, record), 0);
    if (record.fieldNumberInUnit == 1) gopStarts.push_back(n);
    if (record.fieldIndexInPicture == 1) types += "?IPB"[record.pictureType & 3];
  }
  const std::string probe =
      filetest::RunAndCapture({kFfprobe, "-v", "error", "-select_streams", "v", "-show_entries",
                               "frame=key_frame,pict_type,repeat_pict", "-of", "csv=p=0", video});
  int keyFrames = 0;
  int probeFields = 0;
  std::string probeTypes;
  std::istringstream lines(probe);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("1,", 0) == 0) keyFrames += 1;
    const size_t comma = line.find(',');
    if (comma != std::string::npos && comma + 1 < line.size()) probeTypes += line[comma + 1];
    // A repeated field makes a picture of 3 fields.
    const size_t third = line.find(',', comma + 1);
    if (third != std::string::npos) probeFields += 2 + std::atoi(line.c_str() + third + 1);
  }
  EXPECT_EQ(probeFields, totalFields);
  EXPECT_EQ(static_cast<int>(gopStarts.size()), keyFrames);
  EXPECT_EQ(types.size(), probeTypes.size());
  std::string sortedTypes = types, sortedProbe = probeTypes;
  std::sort(sortedTypes.begin(), sortedTypes.end());
  std::sort(sortedProbe.begin(), sortedProbe.end());
  EXPECT_EQ(sortedTypes, sortedProbe);  // the same pictures, in coded and in display order

  // VOBUs of vobuGops GOPs each, in fields counted from the first record.
  NodeJob job;
  gopStarts.push_back(totalFields + 1);
  for (size_t g = 0; g + 1 < gopStarts.size(); g += f.vobuGops) {
    const size_t next = std::min(g + f.vobuGops, gopStarts.size() - 1);
    job.Add(static_cast<uint32_t>(gopStarts[g]), static_cast<uint32_t>(gopStarts[next] - 1));
  }
  stream.SetJob(&job);
  ASSERT_EQ(stream.StartReading(), 0);
  std::string out;
  int result = 0;
  std::vector<int> gopsPerVobu;
  for (int pack = 0; pack < 1000000 && result == 0 && !stream.IsStreamDone(); ++pack) {
    result = stream.FillPayload(2025);
    ASSERT_GE(result, -1);
    out.append(reinterpret_cast<const char*>(stream.GetPayload()),
               static_cast<size_t>(stream.GetPayloadBytes()));
    if (stream.IsVobuDone()) {
      gopsPerVobu.push_back(stream.GetGopTable()->GetGopCount());
      stream.ClearVobuDone();
      job.current += 1;
    }
  }
  EXPECT_EQ(result, -1);
  if (out.size() == expected.size() + 1) {
    // A zero byte went in front of the final sequence end code.
    EXPECT_EQ(out.substr(0, out.size() - 5), expected.substr(0, expected.size() - 4));
    EXPECT_EQ(out.substr(out.size() - 5), std::string("\0\0\0\x01\xB7", 5));
  } else {
    EXPECT_EQ(out, expected);
  }
  EXPECT_EQ(stream.EndsWithSequenceEnd(), !f.strip);
  ASSERT_EQ(gopsPerVobu.size(), job.nodes.size());
  for (size_t v = 0; v + 1 < gopsPerVobu.size(); ++v) EXPECT_EQ(gopsPerVobu[v], f.vobuGops) << v;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VideoStreamGop,
    ::testing::Values(Fixture{"ntsc_open", "720x480", "30000/1001", 45, {"-g", "15", "-bf", "2"}, 2, 2},
                      Fixture{"ntsc_closed",
                              "720x480",
                              "30000/1001",
                              30,
                              {"-g", "15", "-bf", "2", "-flags", "+cgop", "-sc_threshold", "1000000000"},
                              1},
                      Fixture{"pal", "720x576", "25", 36, {"-g", "12", "-bf", "2"}, 1, 1, true},
                      Fixture{"pulldown", "720x480", "24000/1001", 36, {}, 1, 1, false, true},
                      Fixture{"intra", "720x480", "30000/1001", 70, {"-g", "1"}, 35}),
    [](const ::testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

}  // namespace
