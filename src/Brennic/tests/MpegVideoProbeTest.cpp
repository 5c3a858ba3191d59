// The analyser judged by ffprobe on streams that ffmpeg and mjpegtools'
// mpeg2enc make at test time: NTSC and PAL, interlaced and progressive,
// MPEG-1, and 3:2 pulled-down film. Sizes, rates, aspect ratios, bit rates,
// the first GOP's time code, and each picture's type, displayed fields,
// position and size agree with ffprobe's frames, taken in coded order (by
// packet position); what ffprobe does not print (codes, VBV sizes of
// MPEG-1, GOP flags, end codes) is checked against the file's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "MpegProbeSupport.h"
#include "OutsideJudge.h"
#include "MpegVideoTestSupport.h"

namespace {

using filetest::TempFolder;
using mpegprobe::Fixture;
using mpegprobe::FixturePath;
using mpegprobe::Number;
using mpegprobe::Probe;
using mpegprobe::Record;
using mpegtest::Analyser;

double Ratio(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return 0;
  return std::stod(text.substr(0, colon)) / std::stod(text.substr(colon + 1));
}

// The frame_rate_code of a rate.
int RateCode(double rate) {
  const double rates[] = {0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60};
  for (int code = 1; code <= 8; ++code) {
    if (std::fabs(rate - rates[code]) < 0.01) return code;
  }
  return 0;
}

uint32_t Big32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

size_t CountOf(const std::string& bytes, const std::string& pattern) {
  size_t count = 0;
  for (size_t at = bytes.find(pattern); at != std::string::npos; at = bytes.find(pattern, at + 1)) {
    ++count;
  }
  return count;
}

class MpegVideoProbeTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    path = FixturePath(fixture);
    QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc (missing or failing)");
  }
  const Fixture& fixture = mpegprobe::kStandardFixtures[GetParam()];
  std::string path;
};

// MPEG-1 aspect_ratio_information: the pel height/width ratio of each code.
const double kMpeg1PelRatio[] = {0,      1.0,    0.6735, 0.7031, 0.7615, 0.8055, 0.8437, 0.8935,
                                 0.9157, 0.9815, 1.0255, 1.0695, 1.0950, 1.1575, 1.2015};

TEST_P(MpegVideoProbeTest, AttributesAgreeWithFfprobe) {
  SCOPED_TRACE(fixture.name);
  const std::string bytes = filetest::ReadAll(path);
  const std::vector<Record> streams =
      Probe(path,
            "stream=width,height,display_aspect_ratio,sample_aspect_ratio,bit_rate:"
            "stream_side_data=max_bitrate,buffer_size",
            "stream");
  const std::vector<Record> frames =
      Probe(path, "frame=pkt_pos,pkt_duration_time,repeat_pict:frame_tags=timecode", "frame");
  ASSERT_EQ(1u, streams.size());
  ASSERT_FALSE(frames.empty());
  const Record& stream = streams[0];

  Analyser video;
  MFileSpecWin spec(MString::FromUtf8(path));
  ASSERT_EQ(0, video.SetFile(spec));
  EXPECT_EQ(fixture.encoding, video.GetEncodingType());
  EXPECT_EQ(Number(stream, "width"), video.GetHorizontalSize());
  EXPECT_EQ(Number(stream, "height"), video.GetVerticalSize());
  EXPECT_EQ(fixture.tvSystem, video.GetTVSystem());

  // The frame rate from a frame that repeats nothing.
  const auto plain = std::find_if(frames.begin(), frames.end(),
                                  [](const Record& f) { return Number(f, "repeat_pict") == 0; });
  ASSERT_NE(frames.end(), plain);
  EXPECT_EQ(RateCode(1.0 / std::stod(plain->at("pkt_duration_time"))), video.GetFrameRate());

  if (fixture.encoding == 2) {
    const double display = Ratio(stream.at("display_aspect_ratio"));
    const int code = std::fabs(display - 4.0 / 3) < 0.01 ? 2 : std::fabs(display - 16.0 / 9) < 0.01 ? 3 : 1;
    EXPECT_EQ(code, video.GetAspectRatio());
    EXPECT_EQ(code == 3 ? kAspect16x9 : kAspect4x3, video.GetAspectRatioType());
    EXPECT_EQ(Number(stream, "max_bitrate"), video.GetBitrate());
    EXPECT_EQ(Number(stream, "buffer_size"), video.GetVbvBufferSize());
  } else {
    const int code = video.GetAspectRatio();
    ASSERT_TRUE(code >= 1 && code <= 14);
    EXPECT_NEAR(1.0 / kMpeg1PelRatio[code], Ratio(stream.at("sample_aspect_ratio")), 0.002);
    if (stream.count("bit_rate") && stream.at("bit_rate") != "N/A") {
      EXPECT_EQ(Number(stream, "bit_rate"), video.GetBitrate());
    }
    // vbv_buffer_size_value from the bytes of the sequence header.
    const int vbv = (static_cast<uint8_t>(bytes[10]) & 0x1F) << 5 | static_cast<uint8_t>(bytes[11]) >> 3;
    EXPECT_EQ(vbv * 16384, video.GetVbvBufferSize());
  }

  // The first GOP's time code; ";" marks drop-frame counting.
  const std::string timecode = frames[0].count("tag:timecode") ? frames[0].at("tag:timecode") : "";
  ASSERT_EQ(11u, timecode.size());
  uint16_t h = 0, m = 0, s = 0, p = 0;
  EXPECT_EQ(0, video.GetStartTimecode(h, m, s, p));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", h, m, s, video.GetDropFrameFlag() ? ';' : ':', p);
  EXPECT_EQ(timecode, text);

  // The first GOP's flags from its bytes.
  const size_t gop = bytes.find(std::string("\x00\x00\x01\xB8", 4));
  ASSERT_NE(std::string::npos, gop);
  EXPECT_EQ((static_cast<uint8_t>(bytes[gop + 7]) >> 6) & 1, video.GetClosedGOP());
  EXPECT_EQ((static_cast<uint8_t>(bytes[gop + 7]) >> 5) & 1, video.GetBrokenLink());
}

TEST_P(MpegVideoProbeTest, PicturesAgreeWithFfprobe) {
  SCOPED_TRACE(fixture.name);
  const std::string bytes = filetest::ReadAll(path);
  std::vector<Record> frames =
      Probe(path, "frame=pkt_pos,pkt_size,pict_type,repeat_pict,interlaced_frame,top_field_first", "frame");
  // Coded order.
  std::sort(frames.begin(), frames.end(),
            [](const Record& a, const Record& b) { return Number(a, "pkt_pos") < Number(b, "pkt_pos"); });

  // A copy of its own, so its information file is this test's.
  TempFolder folder;
  filetest::WriteAll(folder.File(fixture.name), bytes);
  Analyser video;
  const std::vector<mpegVideoInfo> records = mpegtest::CountRecords(video, folder.Wide(fixture.name));
  const std::vector<mpegVideoInfo> pictures = mpegtest::PictureRecords(records);
  ASSERT_EQ(frames.size(), pictures.size());
  EXPECT_EQ(static_cast<int>(frames.size()), video.GetPictureCount());

  // Decoding fields as the video buffering verifier counts them, worked out
  // from ffprobe's pictures; displayed fields from its repeat counts.
  int expectedFields = 0;
  int anchorRepeat = -1;
  std::vector<int> expectedDecoding;
  // Units start at packets that begin with a sequence header.
  int unitFields = 0, longestFields = 0, longestUnit = 0, unit = 0;
  bool pulledDown = false;
  const std::string types = "?IPB";
  for (size_t k = 0; k < frames.size(); ++k) {
    SCOPED_TRACE(k);
    const Record& frame = frames[k];
    const mpegVideoInfo& picture = pictures[k];
    const int repeat = static_cast<int>(Number(frame, "repeat_pict"));
    pulledDown = pulledDown || repeat != 0;
    const char type = frame.at("pict_type")[0];
    EXPECT_EQ(type, types[picture.pictureType]);
    const int displayed = 2 + repeat;
    int decoding = displayed;
    if (fixture.encoding == 2 && type != 'B') {
      decoding = anchorRepeat < 0 ? 2 : 2 + anchorRepeat;
      anchorRepeat = repeat;
    }
    expectedFields += decoding;
    expectedDecoding.push_back(decoding);

    if (bytes.compare(static_cast<size_t>(Number(frame, "pkt_pos")), 4, std::string("\x00\x00\x01\xB3", 4)) ==
        0) {
      if (unitFields > longestFields) {
        longestFields = unitFields;
        longestUnit = unit;
      }
      ++unit;
      unitFields = 0;
    }
    unitFields += displayed;
    EXPECT_EQ(static_cast<uint32_t>(unit), picture.unitNumber);

    // The record's flags give the same displayed fields.
    if (fixture.encoding == 2) {
      EXPECT_EQ(3, picture.pictureStructure);
      EXPECT_EQ(picture.progressiveFrame ? 2 + picture.repeatFirstField : 2, displayed);
      EXPECT_EQ(Number(frame, "interlaced_frame"), picture.progressiveFrame ? 0 : 1);
      EXPECT_EQ(Number(frame, "top_field_first"), picture.topFieldFirst);
    }

    // The packet starts at the headers before the picture; the picture's
    // size reaches the next picture or sequence header, which is where the
    // packet ends or, after a GOP header of its own, beyond it.
    int64_t start = picture.PictureOffset();
    const int64_t previous = k == 0 ? -1 : pictures[k - 1].PictureOffset();
    if (picture.gopHeaderOffset > previous) start = std::min(start, picture.gopHeaderOffset);
    if (picture.sequenceHeaderOffset > previous) start = std::min(start, picture.sequenceHeaderOffset);
    EXPECT_EQ(Number(frame, "pkt_pos"), start);
    const int64_t end = picture.PictureOffset() + picture.pictureSize;
    const int64_t packetEnd = Number(frame, "pkt_pos") + Number(frame, "pkt_size");
    EXPECT_GE(end, packetEnd);
    if (k + 1 < frames.size()) {
      const mpegVideoInfo& next = pictures[k + 1];
      const int64_t nextStart = next.sequenceHeaderOffset > picture.PictureOffset()
                                    ? next.sequenceHeaderOffset
                                    : next.PictureOffset();
      EXPECT_EQ(nextStart, end);
    } else {
      EXPECT_EQ(static_cast<int64_t>(bytes.size()), end);
      EXPECT_EQ(packetEnd, end);
    }

    // The closed flag of the picture's own GOP, from its bytes.
    ASSERT_GE(picture.gopHeaderOffset, 0);
    EXPECT_EQ(Big32(bytes, static_cast<size_t>(picture.gopHeaderOffset)), 0x1B8u);
    EXPECT_EQ((static_cast<uint8_t>(bytes[picture.gopHeaderOffset + 7]) >> 6) & 1, picture.closedGop);
  }
  if (unitFields > longestFields) {
    longestFields = unitFields;
    longestUnit = unit;
  }
  EXPECT_EQ(fixture.pulledDown, pulledDown);
  EXPECT_EQ(expectedFields, video.GetFieldCount());
  EXPECT_EQ(static_cast<int>(records.size()), expectedFields);
  EXPECT_EQ((expectedFields + 1) / 2, video.GetTotalFrame());
  for (size_t k = 0; k < pictures.size(); ++k) {
    const auto count = std::count_if(records.begin(), records.end(),
                                     [&](const mpegVideoInfo& r) { return r.pictureNumber == k + 1; });
    EXPECT_EQ(expectedDecoding[k], count) << k;
  }
  int fields = 0, longest = 0;
  ASSERT_EQ(0, video.GetMaxPictureInGop(fields, longest));
  EXPECT_EQ(longestFields, fields);
  EXPECT_EQ(longestUnit, longest);
  EXPECT_EQ(static_cast<int>(CountOf(bytes, std::string("\x00\x00\x01\xB7", 4))), video.GetNumOfEndCode());
}

// The same stream inside a hand-built AVI file: the records are those of
// the plain stream moved by where the stream starts.
TEST_P(MpegVideoProbeTest, InsideAviTheRecordsMoveWithTheData) {
  SCOPED_TRACE(fixture.name);
  const std::string stream = filetest::ReadAll(path);
  TempFolder folder;
  filetest::WriteAll(folder.File(fixture.name), stream);
  Analyser plain;
  const std::vector<mpegVideoInfo> plainRecords = mpegtest::CountRecords(plain, folder.Wide(fixture.name));
  ASSERT_FALSE(plainRecords.empty());

  avitest::AviLayout layout;
  layout.payload = stream;
  layout.junk = std::string(300, 'j');
  const std::string avi = avitest::BuildAvi(layout);
  filetest::WriteAll(folder.File("clip.avi"), avi);
  const int64_t start = static_cast<int64_t>(avi.find(stream));
  Analyser inside;
  EXPECT_TRUE(mpegtest::Moved(plainRecords, start) ==
              mpegtest::CountRecords(inside, folder.Wide("clip.avi")));
}

std::string ProbeStreamName(const testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"NtscInterlaced", "PalProgressive", "NtscMpeg1", "PalMpeg1",
                                       "PulledDown"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Streams, MpegVideoProbeTest, testing::Range(0, 5), ProbeStreamName);

}  // namespace
