// The still encoder judged by ffprobe: the headers follow the arguments
// (codec, coded size, display shape, rate, video format) and the still
// keeps within its budget; a request that cannot be met answers below 0
// and leaves no file behind.
#include "StillEncoder.h"

#include "StillJudge.h"

#include "MString.h"
#include "OutsideJudge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

// "16:9" as 16 / 9; 0 for anything else.
double StillDisplayShapeOf(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return 0;
  const double height = std::strtod(text.c_str() + colon + 1, nullptr);
  return height > 0 ? std::strtod(text.c_str(), nullptr) / height : 0;
}

std::set<std::string> StillFolderNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class StillEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(stilljudge::JudgesPresent(), "ffmpeg and ffprobe");
    ASSERT_TRUE(stilljudge::MakeTestPicture(picture, 320, 240));
    ASSERT_TRUE(stilljudge::MakeTestPicture(noise, 320, 240, true));
  }
  filetest::TempFolder folder;
  std::string picture = folder.File("pattern.bmp");
  std::string noise = folder.File("noise.png");
};

TEST_F(StillEncoderTest, HeadersFollowTheArguments) {
  const struct {
    const char* what;
    bool noisy;
    int32_t encodeType, aspect, rate, videoFormat, width, height;
    double bitRate;
    const char* codec;
    double shape;  // width over height on the display
    const char* frameRate;
    int expectedFormat;
    int64_t largest;  // bytes: the rate's share of one picture, or the buffer
  } rows[] = {
      {"PAL 16:9", false, 0, 3, 3, 1, 720, 576, 8e6, "mpeg2video", 16.0 / 9, "25/1", 1, 40000},
      {"NTSC half width", false, 0, 2, 4, 2, 352, 480, 4e6, "mpeg2video", 4.0 / 3, "30000/1001", 2, 16683},
      {"MPEG-1 noise at a rate beyond its buffer", true, 1, 2, 4, 2, 352, 240, 20e6, "mpeg1video", 4.0 / 3,
       "30000/1001", -1, 47104},
      {"MPEG-2 noise at a rate beyond its buffer", true, 0, 2, 4, 2, 720, 480, 100e6, "mpeg2video", 4.0 / 3,
       "30000/1001", 2, 237568},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string still = folder.File("still.mps");
    const std::string& input = row.noisy ? noise : picture;
    ASSERT_EQ(StillEncode(MString::FromUtf8(input).c_str(), MString::FromUtf8(still).c_str(),
                          kStillInputImage, row.encodeType, 320, 240, row.aspect, row.rate, row.bitRate,
                          row.videoFormat, row.width, row.height, nullptr, nullptr, nullptr),
              kStillEncodeOk);
    auto seen = stilljudge::ProbeStill(still);
    EXPECT_EQ(seen["codec_name"], row.codec);
    EXPECT_EQ(seen["width"], std::to_string(row.width));
    EXPECT_EQ(seen["height"], std::to_string(row.height));
    // MPEG-1 states the pixels' shape from a table: near enough.
    EXPECT_NEAR(StillDisplayShapeOf(seen["display_aspect_ratio"]), row.shape, 0.02 * row.shape);
    EXPECT_EQ(seen["r_frame_rate"], row.frameRate);
    EXPECT_EQ(seen["nb_read_frames"], "1");
    const std::string bytes = filetest::ReadAll(still);
    EXPECT_EQ(stilljudge::VideoFormatOf(bytes), row.expectedFormat);
    EXPECT_LE(int64_t(bytes.size()), row.largest);
    EXPECT_TRUE(stilljudge::EndsWithSequenceEnd(still));
  }
}

TEST_F(StillEncoderTest, AFailedRequestLeavesNoFile) {
  filetest::WriteAll(folder.File("notes.bmp"), "not a picture at all\n");
  const std::string missing = folder.File("missing.bmp");
  const struct {
    const char* what;
    std::string input;
    int32_t kind, pictureWidth, codedWidth, aspect;
    double bitRate;
    int32_t expected;
  } rows[] = {
      {"missing picture", missing, kStillInputImage, 320, 720, 2, 8e6, kStillEncodeUnreadable},
      {"unreadable picture", folder.File("notes.bmp"), kStillInputImage, 320, 720, 2, 8e6,
       kStillEncodeUnreadable},
      {"zero coded size", picture, kStillInputImage, 320, 0, 2, 8e6, kStillEncodeBadArgument},
      {"zero picture size", picture, kStillInputImage, 0, 720, 2, 8e6, kStillEncodeBadArgument},
      {"a picture given as a raw YUV still", picture, kStillInputYuv, 320, 720, 2, 8e6,
       kStillEncodeUnreadable},
      {"unknown input kind", picture, 2, 320, 720, 2, 8e6, kStillEncodeBadArgument},
      {"unknown aspect code", picture, kStillInputImage, 320, 720, 9, 8e6, kStillEncodeBadArgument},
      {"no quantiser fits the rate", picture, kStillInputImage, 320, 720, 2, 8000, kStillEncodeFailed},
  };
  const std::set<std::string> before = StillFolderNames(folder.Path());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string still = folder.File("still.mps");
    EXPECT_EQ(StillEncode(MString::FromUtf8(row.input).c_str(), MString::FromUtf8(still).c_str(), row.kind, 0,
                          row.pictureWidth, 240, row.aspect, 4, row.bitRate, 2, row.codedWidth, 480, nullptr,
                          nullptr, nullptr),
              row.expected);
    EXPECT_EQ(StillFolderNames(folder.Path()), before);
  }
  // An older still stays as it was.
  filetest::WriteAll(folder.File("still.mps"), "older");
  EXPECT_LT(StillEncode(MString::FromUtf8(missing).c_str(), folder.Wide("still.mps").c_str(),
                        kStillInputImage, 0, 320, 240, 2, 4, 8e6, 2, 720, 480, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(filetest::ReadAll(folder.File("still.mps")), "older");
}

TEST_F(StillEncoderTest, ARawYuvStillIsReadByItsLength) {
  // ffmpeg's pattern as planar 4:2:0 at 720 x 480, the layout a YUV still
  // asset keeps; the encoded still decodes close to the same pattern.
  const std::string bmp = folder.File("pattern720.bmp");
  const std::string yuv = folder.File("pattern720.yuv");
  ASSERT_TRUE(stilljudge::MakeTestPicture(bmp, 720, 480));
  int status = -1;
  filetest::RunAndCapture(
      {stilljudge::kFfmpeg, "-v", "error", "-y", "-i", bmp, "-f", "rawvideo", "-pix_fmt", "yuv420p", yuv},
      &status);
  ASSERT_EQ(status, 0);
  const std::string still = folder.File("yuv.mps");
  ASSERT_EQ(StillEncode(MString::FromUtf8(yuv).c_str(), MString::FromUtf8(still).c_str(), kStillInputYuv,
                        kStillEncodeMpeg2, 720, 480, kStillAspect4x3, 4, 8e6, 2, 720, 480, nullptr, nullptr,
                        nullptr),
            kStillEncodeOk);
  auto seen = stilljudge::ProbeStill(still);
  EXPECT_EQ(seen["codec_name"], "mpeg2video");
  EXPECT_EQ(seen["nb_read_frames"], "1");
  EXPECT_GE(stilljudge::StillPsnr(still, bmp, 720, 480), 30.0);
}

}  // namespace
