// The simulation window's asset designer with the data module's encoders
// installed, judged from outside: its picture of an MPEG-2 video at three
// times against ffmpeg's picture at the same place; a sub-picture it
// encodes on demand, shown over the video, against libavcodec's DVD
// sub-picture decoding of the same unit laid over ffmpeg's frame in the
// designer's palette; and a picture saved with "Save Image As" as ffprobe
// reads it.
#include "EncodeRunFixture.h"

#include "DataDesignerEncoder.h"
#include "DesignerEncoder.h"
#include "SimulationServices.h"
#include "NewDataDesigner.h"

#include "OVideo.h"

#include "DecoderTestSupport.h"
#include "FileTestSupport.h"
#include "GlossenTestSupport.h"
#include "Image.h"
#include "MpegProbeSupport.h"
#include "OutsideJudge.h"
#ifdef DATA_EDITOR_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

#ifdef DATA_EDITOR_HAVE_AVCODEC
constexpr bool kDesignerJudgeAvcodec = true;
#else
constexpr bool kDesignerJudgeAvcodec = false;
#endif

// The picture's pixels as RGB rows, top row first.
decodertest::Picture DesignerPixels(const CImage* image, int width, int height) {
  decodertest::Picture pixels(size_t(width) * size_t(height) * 3);
  if (!image || !image->GetRGBData(uint32_t(width), uint32_t(height), pixels.data(), 3, ePixelColorOrderRGB))
    return {};
  return pixels;
}

// ffmpeg's pictures at the places (display order, ascending) of the
// stream, from one run that keeps only those. An elementary stream carries
// no time stamps, and ffmpeg's -ss on it lands pictures away from the time
// asked (-ss 0 gave picture 15 of this clip): the judge takes ffmpeg's
// pictures by their place instead.
std::vector<decodertest::Picture> FfmpegPicturesAt(const std::string& path, const std::vector<int>& places) {
  std::string select = "select=";
  for (size_t i = 0; i < places.size(); ++i)
    select += (i ? "+eq(n\\," : "eq(n\\,") + std::to_string(places[i]) + ")";
  const std::string raw = filetest::RunAndCapture(
      {mpegprobe::kFfmpeg, "-v", "error", "-i", path, "-vf", select, "-vsync", "passthrough", "-s", "720x480",
       "-sws_flags", "bicubic", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
  const size_t bytes = size_t(720) * 480 * 3;
  std::vector<decodertest::Picture> pictures;
  for (size_t at = 0; at + bytes <= raw.size(); at += bytes) {
    pictures.emplace_back(bytes);
    std::memcpy(pictures.back().data(), raw.data() + at, bytes);
  }
  return pictures;
}

// ffmpeg's picture n of the stream; empty when it gave none.
decodertest::Picture FfmpegPictureAt(const std::string& path, int n) {
  std::vector<decodertest::Picture> pictures = FfmpegPicturesAt(path, {n});
  return pictures.size() == 1 ? std::move(pictures[0]) : decodertest::Picture();
}

class CDesignerSaveChooser : public IDesignFileChooser {
 public:
  explicit CDesignerSaveChooser(std::string target) : mTarget(std::move(target)) {
    SimulationServices().chooseFile = this;
  }
  bool ChooseFile(bool save, const std::vector<SFileFilter>& filters, MString& path) override {
    asked = save && filters.size() == 1 && filters[0].description == u"bitmap file" &&
            filters[0].pattern == u"*.bmp";
    path = MString::FromUtf8(mTarget);
    return true;
  }
  bool asked = false;

 private:
  StServices mServices;
  std::string mTarget;
};

class DesignerPictureJudged : public EncodeRunFixture {
 protected:
  void SetUp() override {
    EncodeRunFixture::SetUp();
    SimulationServices().designerEncoder = &GetDataDesignerEncoder();
  }

  // A video asset over the file, 45 NTSC frames from 00:00:00:00.
  OVideo* VideoOf(const std::string& path) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    CDuration span;
    span.SetResolution(kResolutionNTSC);
    span.SetDropType(kNonDrop);
    span.SetStartTime(CTimecode(0, 0, 0, 0, kFrameType30));
    span.SetDuration(CTimecode(0, 0, 0, 0, kFrameType30) + 45);
    video->SetDurationRecord(span);
    video->SetName(u"Clip", false, false);
    EXPECT_TRUE(video->SetFilePath(MString::FromUtf8(path), false));
    return video;
  }

  static CTimecode Frame(int n) { return CTimecode(0, 0, 0, 0, kFrameType30) + n; }

  StServices services;
  CNewDataDesigner designer;
};

TEST_F(DesignerPictureJudged, TheVideoAtThreeTimesIsFfmpegsFrame) {
  const std::string clip = mpegprobe::FixturePath(decodertest::FixtureNamed("ntsc-interlaced.m2v"));
  QM_REQUIRE_JUDGE(!clip.empty(), "ffmpeg, ffprobe or mpeg2enc");
  designer.SetContent(VideoOf(clip));
  // The grabber shows the picture that starts the time's group of
  // pictures: the times are the groups' first pictures.
  const std::vector<size_t> iPictures = decodertest::IPictureFrames(clip);
  ASSERT_GE(iPictures.size(), 3u);
  const std::vector<int> places = {int(iPictures[0]), int(iPictures[1]), int(iPictures[2])};
  const std::vector<decodertest::Picture> references = FfmpegPicturesAt(clip, places);
  ASSERT_EQ(references.size(), places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    const int n = places[i];
    SCOPED_TRACE(n);
    designer.SetCurrentTime(Frame(n), false);
    std::unique_ptr<CImage> image(designer.CreateImage());
    ASSERT_NE(image, nullptr);
    const decodertest::Picture& reference = references[i];
    EXPECT_GE(decodertest::Psnr(DesignerPixels(image.get(), 720, 480), reference), 35.0);
  }

  // Saved as a bitmap: ffprobe reads a 720 x 480 BMP.
  const std::string saved = folder.Path("shown.bmp");
  CDesignerSaveChooser chooser(saved);
  designer.Invalidate(1);
  designer.SaveImageAs();
  EXPECT_TRUE(chooser.asked);
  const std::string probe =
      filetest::RunAndCapture({mpegprobe::kFfprobe, "-v", "error", "-show_entries",
                               "stream=codec_name,width,height", "-of", "csv=p=0", saved});
  EXPECT_EQ(probe, "bmp,720,480\n");
}

TEST_F(DesignerPictureJudged, ASubPictureOverTheVideoIsLibavcodecsDecodingOverFfmpegsFrame) {
  const std::string clip = mpegprobe::FixturePath(decodertest::FixtureNamed("ntsc-interlaced.m2v"));
  QM_REQUIRE_JUDGE(!clip.empty() && kDesignerJudgeAvcodec, "ffmpeg, ffprobe, mpeg2enc or libavcodec");
  const glossentest::Bitmap letters = glossentest::Glyphs(720, 60);
  OSubPic* subPic = SubPicture(u"Letters", kResolutionNTSC, Picture("letters.bmp", 720, 60, letters.codes));
  OSubPicDcsDisplayStart* start = subPic->GetDisplayStart();
  SpsSetAreas(*start, {0, 400, 719, 459, 0, 59});
  SpsSetLevels(start->GetColor(), {1, 6, 9, 12});
  SpsSetLevels(start->GetContrast(), {0, 15, 15, 15});
  ASSERT_TRUE(subPic->SetDisplayStopTime(SpsFrame(40, kFrameType30)));
  std::filesystem::create_directories(std::filesystem::path(subPic->GetFilePath().ToUtf8()).parent_path());
  subPic->SetEncoded(false);

  designer.SetImageAsset(VideoOf(clip));
  designer.SetSubPicAsset(subPic);
  ASSERT_TRUE(subPic->IsEncoded()) << testing::PrintToString(page.Lines());
  const int n = int(decodertest::IPictureFrames(clip).at(1));
  designer.SetCurrentTime(Frame(n), false);
  std::unique_ptr<CImage> image(designer.CreateImage());
  ASSERT_NE(image, nullptr);
  const decodertest::Picture shown = DesignerPixels(image.get(), 720, 480);

#ifdef DATA_EDITOR_HAVE_AVCODEC
  glossentest::Judged judged =
      glossentest::DecodeWithLibavcodec(glossentest::ReadFile(subPic->GetFilePath().ToUtf8()));
  ASSERT_TRUE(judged.ok);
  decodertest::Picture expected = FfmpegPictureAt(clip, n);
  ASSERT_FALSE(expected.empty());
  const CColorArray& palette = designer.GetFrameGrabber().GetColorPalette();
  const int colours[4] = {1, 6, 9, 12};
  int drawn = 0;
  for (int y = 0; y < judged.h; ++y)
    for (int x = 0; x < judged.w; ++x) {
      const int code = judged.codes[size_t(y * judged.w + x)] & 3;
      if (code == 0) continue;
      const auto& entry = palette.GetAtConst(colours[code]);
      uint8_t* p = &expected[(size_t(judged.y + y) * 720 + size_t(judged.x + x)) * 3];
      p[0] = uint8_t(entry.GetRed());
      p[1] = uint8_t(entry.GetGreen());
      p[2] = uint8_t(entry.GetBlue());
      ++drawn;
    }
  EXPECT_GT(drawn, 1000);
  EXPECT_EQ(judged.y, 400);
  EXPECT_GE(decodertest::Psnr(shown, expected), 35.0);
  // The lines the sub-picture covers, alone.
  const size_t from = size_t(400) * 720 * 3, to = size_t(460) * 720 * 3;
  EXPECT_GE(decodertest::Psnr(shown.data() + from, expected.data() + from, to - from), 30.0);
#endif
}

}  // namespace
