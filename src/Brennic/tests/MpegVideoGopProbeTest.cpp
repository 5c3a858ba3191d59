// GOP alignment, the unit and picture tables and I-picture extraction
// judged by ffprobe and ffmpeg on streams that ffmpeg and mpeg2enc make at
// test time: the GOP units start at the key packets ffprobe lists in coded
// order, the tables are its packet sizes, and an extracted I picture
// decodes with ffmpeg to exactly the frame that the whole stream shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "MpegProbeSupport.h"
#include "OutsideJudge.h"
#include "MpegVideoTestSupport.h"
#include "Timecode.h"

namespace {

using filetest::TempFolder;
using mpegprobe::Fixture;
using mpegprobe::Number;
using mpegprobe::Record;
using mpegtest::Analyser;

// PAL with key frames forced at uneven distances, open GOPs and
// interlaced coding; and a single picture.
const Fixture kIrregular = {"pal-irregular.m2v",
                            2,
                            1,
                            false,
                            {"testsrc=size=720x576:rate=25",
                             "-frames:v",
                             "40",
                             "-c:v",
                             "mpeg2video",
                             "-b:v",
                             "3M",
                             "-maxrate",
                             "6M",
                             "-bufsize",
                             "1835k",
                             "-g",
                             "100",
                             "-bf",
                             "2",
                             "-force_key_frames",
                             "expr:eq(n,0)+eq(n,7)+eq(n,19)+eq(n,30)",
                             "-flags",
                             "+ildct+ilme",
                             "-top",
                             "0",
                             "-aspect",
                             "16:9"},
                            {}};
const Fixture kOneFrame = {
    "one-frame.m2v",
    2,
    0,
    false,
    {"testsrc=size=720x480:rate=30000/1001", "-frames:v", "1", "-c:v", "mpeg2video", "-b:v", "4M"},
    {}};

const Fixture& FixtureOf(int index) { return index < 5 ? mpegprobe::kStandardFixtures[index] : kIrregular; }

// Decodes streams with one ffmpeg into planar 4:2:0 frames, one per
// picture, a string of frames per stream (all empty when ffmpeg failed).
std::vector<std::string> DecodeFrames(const std::vector<std::string>& paths) {
  std::vector<std::string> args = {mpegprobe::kFfmpeg, "-v", "error", "-y"};
  for (const std::string& path : paths) args.insert(args.end(), {"-i", path});
  for (size_t i = 0; i < paths.size(); ++i) {
    args.insert(args.end(), {"-map", std::to_string(i) + ":v", "-f", "rawvideo", "-pix_fmt", "yuv420p",
                             "-fps_mode", "passthrough", paths[i] + ".yuv"});
  }
  const bool ok = mpegprobe::RunPipeline(args, {});
  std::vector<std::string> frames;
  for (const std::string& path : paths)
    frames.push_back(ok ? filetest::ReadAll(path + ".yuv") : std::string());
  return frames;
}

// ffprobe's packets (coded order) and frames (display order) of a kept
// fixture, asked in one call once per test program: every test of a
// stream reads the same ones.
struct ProbedFixture {
  std::vector<Record> packets;
  std::vector<Record> frames;
};

const ProbedFixture& ProbeFixture(const std::string& made) {
  static std::map<std::string, ProbedFixture> probed;
  auto it = probed.find(made);
  if (it == probed.end()) {
    const std::string output =
        filetest::RunAndCapture({mpegprobe::kFfprobe, "-v", "error", "-show_entries",
                                 "packet=pos,size,flags:frame=pkt_pos", "-of", "compact", made});
    it = probed
             .emplace(made, ProbedFixture{mpegprobe::CompactRecords(output, "packet"),
                                          mpegprobe::CompactRecords(output, "frame")})
             .first;
  }
  return it->second;
}

class MpegVideoGopProbeTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const std::string made = mpegprobe::FixturePath(fixture);
    QM_REQUIRE_JUDGE(!made.empty(), "ffmpeg, ffprobe or mpeg2enc (missing or failing)");
    // A copy of its own, so its information file is this test's.
    path = folder.File(fixture.name);
    filetest::WriteAll(path, filetest::ReadAll(made));
    records = mpegtest::CountRecords(video, folder.Wide(fixture.name));
    pictures = mpegtest::PictureRecords(records);
    packets = ProbeFixture(made).packets;
    shown = ProbeFixture(made).frames;
    ASSERT_FALSE(packets.empty());
    ASSERT_EQ(packets.size(), pictures.size());
    for (size_t k = 0; k < packets.size(); ++k) {
      if (packets[k].at("flags").find('K') != std::string::npos) keys.push_back(k);
    }
    ASSERT_FALSE(keys.empty());
    ASSERT_EQ(0u, keys[0]);
  }

  const Fixture& fixture = FixtureOf(GetParam());
  TempFolder folder;
  std::string path;
  Analyser video;
  std::vector<mpegVideoInfo> records;
  std::vector<mpegVideoInfo> pictures;  // coded order
  std::vector<Record> packets;          // coded order
  std::vector<Record> shown;            // frames in display order, with their packets' positions
  std::vector<size_t> keys;             // indexes of the key packets
};

TEST_P(MpegVideoGopProbeTest, UnitsStartAtTheKeyPackets) {
  SCOPED_TRACE(fixture.name);
  std::vector<int64_t> starts;  // fields
  for (size_t k = 0; k < packets.size(); ++k) {
    const bool key = std::find(keys.begin(), keys.end(), k) != keys.end();
    EXPECT_EQ(key, pictures[k].fieldNumberInUnit == 1) << k;
    if (!key) continue;
    // The key packet starts with the unit's sequence header.
    EXPECT_EQ(Number(packets[k], "pos"), pictures[k].sequenceHeaderOffset);
    starts.push_back(pictures[k].fieldNumber);
  }

  // Every frame, and one beyond the stream, against the starts: the unit
  // start at or before the frame's first field, the one after it, the
  // nearer (a tie to the earlier); the frame of field s is (s + 2) / 2.
  const int fields = video.GetFieldCount();
  const int frames = video.GetTotalFrame();
  ASSERT_GT(frames, 0);
  const frame_type_t type = fixture.tvSystem == 1 ? kFrameType25 : kFrameType30;
  for (int frame = 1; frame <= frames + 1; ++frame) {
    SCOPED_TRACE(frame);
    const int64_t f = 2 * int64_t{frame} - 1;
    CTimecode time, before, after, nearest;
    time.SetTotalFrame(frame, type);
    const int result = video.GetGopAlign(&time, &before, &after, &nearest);
    const int check = video.CheckGopAlign(&time);
    if (f > fields) {
      EXPECT_EQ(-1, result);
      EXPECT_EQ(0, check);
      continue;
    }
    const auto next = std::upper_bound(starts.begin(), starts.end(), f);
    const int64_t s = *(next - 1);
    int expectedAfter = static_cast<int>((s + 2) / 2);
    int expectedNearest = expectedAfter;
    if (f != s && next == starts.end()) {
      EXPECT_EQ(-1, result);
      expectedAfter = 1;
    } else {
      EXPECT_EQ(0, result);
      if (f != s) {
        expectedAfter = static_cast<int>((*next + 2) / 2);
        if (f - s > *next - f) expectedNearest = expectedAfter;
      }
    }
    EXPECT_EQ((s + 2) / 2, before.GetTotalFrame());
    EXPECT_EQ(expectedAfter, after.GetTotalFrame());
    EXPECT_EQ(expectedNearest, nearest.GetTotalFrame());
    EXPECT_EQ(frame == expectedNearest ? 1 : 0, check);
  }
}

TEST_P(MpegVideoGopProbeTest, TablesAreThePacketSizes) {
  SCOPED_TRACE(fixture.name);
  std::vector<int32_t> sizes, unitSizes, unitPictures;
  for (size_t k = 0; k < packets.size(); ++k) {
    sizes.push_back(static_cast<int32_t>(Number(packets[k], "size")));
    if (std::find(keys.begin(), keys.end(), k) != keys.end()) {
      unitSizes.push_back(0);
      unitPictures.push_back(0);
    }
    unitSizes.back() += sizes.back();
    unitPictures.back() += 1;
  }
  const int32_t count = static_cast<int32_t>(sizes.size());
  std::vector<int32_t> table(sizes.size());
  int32_t entries = 0;
  ASSERT_EQ(0, video.CalcMpegPicSizes(table.data(), count, &entries));
  EXPECT_EQ(sizes, table);
  EXPECT_EQ(*std::max_element(sizes.begin(), sizes.end()), video.GetMaxPictureByteSize());

  const int32_t units = static_cast<int32_t>(unitSizes.size());
  table.assign(unitSizes.size(), 0);
  ASSERT_EQ(0, video.CalcMpegGopSizes(table.data(), units, &entries));
  EXPECT_EQ(unitSizes, table);
  EXPECT_EQ(*std::max_element(unitSizes.begin(), unitSizes.end()), video.GetMaxGopByteSize());
  ASSERT_EQ(0, video.CalcMpegNumOfGopPics(table.data(), units, &entries));
  EXPECT_EQ(unitPictures, table);
}

TEST_P(MpegVideoGopProbeTest, ExtractedIPicturesDecodeToTheirSourceFrames) {
  SCOPED_TRACE(fixture.name);
  const size_t frameBytes = static_cast<size_t>(video.GetHorizontalSize()) * video.GetVerticalSize() * 3 / 2;
  ASSERT_EQ(pictures.size(), shown.size());

  const frame_type_t type = fixture.tvSystem == 1 ? kFrameType25 : kFrameType30;
  // The last two units (open GOPs among them), to keep ffmpeg's work small;
  // their stills are decoded with the whole stream by one ffmpeg.
  const size_t first = keys.size() > 2 ? keys.size() - 2 : 0;
  const std::vector<size_t> chosen(keys.begin() + first, keys.end());
  std::vector<std::string> streams = {path};
  for (size_t key : chosen) {
    SCOPED_TRACE(key);
    const std::string still = folder.File("still-" + std::to_string(key) + ".m2v");
    MFileSpecWin output(MString::FromUtf8(still));
    CTimecode time;
    time.SetTotalFrame(static_cast<int32_t>((pictures[key].fieldNumber + 2) / 2), type);
    ASSERT_TRUE(video.DumpIPicture(output, time, kIPictureNearest));
    streams.push_back(still);
  }
  const std::vector<std::string> decoded = DecodeFrames(streams);
  const std::string& source = decoded[0];
  ASSERT_EQ(pictures.size() * frameBytes, source.size());

  for (size_t n = 0; n < chosen.size(); ++n) {
    const size_t key = chosen[n];
    SCOPED_TRACE(key);
    const long position = Number(packets[key], "pos");
    const auto at = std::find_if(shown.begin(), shown.end(),
                                 [&](const Record& frame) { return Number(frame, "pkt_pos") == position; });
    ASSERT_NE(shown.end(), at);
    const size_t index = static_cast<size_t>(at - shown.begin());
    ASSERT_EQ(frameBytes, decoded[n + 1].size());
    EXPECT_TRUE(decoded[n + 1] == source.substr(index * frameBytes, frameBytes))
        << "the still differs from frame " << index;

    Analyser stillVideo;
    MFileSpecWin stillSpec(MString::FromUtf8(streams[n + 1]));
    ASSERT_EQ(0, stillVideo.SetFile(stillSpec));
    EXPECT_EQ(1, stillVideo.IsStillMpeg());
  }
}

std::string GopProbeStreamName(const testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"NtscInterlaced", "PalProgressive", "NtscMpeg1",
                                       "PalMpeg1",       "PulledDown",     "PalIrregular"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Streams, MpegVideoGopProbeTest, testing::Range(0, 6), GopProbeStreamName);

TEST(MpegVideoStillProbeTest, AnEncodersOneFrameStreamIsAStill) {
  const std::string made = mpegprobe::FixturePath(kOneFrame);
  QM_REQUIRE_JUDGE(!made.empty(), "ffmpeg (missing or failing)");
  Analyser video;
  MFileSpecWin spec(MString::FromUtf8(made));
  ASSERT_EQ(0, video.SetFile(spec));
  EXPECT_EQ(1, video.IsStillMpeg());
  const std::string longer = mpegprobe::FixturePath(mpegprobe::kStandardFixtures[0]);
  ASSERT_FALSE(longer.empty());
  Analyser clip;
  MFileSpecWin clipSpec(MString::FromUtf8(longer));
  ASSERT_EQ(0, clip.SetFile(clipSpec));
  EXPECT_EQ(0, clip.IsStillMpeg());
}

}  // namespace
