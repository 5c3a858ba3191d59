// A subtitle text the track designer adds while a track is previewed,
// judged from outside: its sub-picture, encoded through the control script
// as the data module encodes it, is read by libavcodec's DVD sub-picture
// decoder as the rendered text picture at its display area, shown from the
// unit's start until the subtitle length of its own standard (the default
// of an empty profile, or the one stored).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DesignerTestRig.h"
#include "NewObjectDesignView.h"
#include "NewTrackDesigner.h"
#include "SimTrackTest.h"
#include "SubPicEncode.h"
#include "dmTaskScope.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoTrack.h"

#include "GlossenTestSupport.h"
#include "Image.h"
#include "OutsideJudge.h"
#include "QuillmarkProfile.h"
#include "ScriptedAnswerer.h"
#ifdef DATA_EDITOR_UI_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

namespace {

#ifdef DATA_EDITOR_UI_HAVE_AVCODEC
constexpr bool kTsdJudgeAvcodec = true;
#else
constexpr bool kTsdJudgeAvcodec = false;
#endif

// The design view's text editor, answering one line in the subtitle style.
class CTsdTextEditor : public IDesignTextEditor {
 public:
  bool IsVisible() override { return visible; }
  void MoveTo(const SViewRect&) override {}
  void SetRichText(const std::string&) override {}
  std::string GetRichText() override {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}  "
           "\\uc1\\pard\\qj\\plain\\f0\\fs20 Hello\\par}\r\n";
  }
  void SetDefaultStyle(const MString&, int32_t, int32_t, int32_t) override {}
  void ShowForEditing() override { visible = true; }
  void Hide() override { visible = false; }
  bool visible = false;
};

// The rendered picture's pixels as the codes of the text's colours; -1
// for a pixel of none of them.
struct STsdPicture {
  int width = 0, height = 0;
  std::vector<int> codes;
};

STsdPicture TsdTextCodes(const MString& path) {
  STsdPicture picture;
  std::unique_ptr<CImage> image(CImage::newImage(path.c_str()));
  if (!image) return picture;
  picture.width = int(image->GetImageWidth());
  picture.height = int(image->GetImageHeight());
  std::vector<uint8_t> rgb(size_t(picture.width) * size_t(picture.height) * 3);
  if (!image->GetRGBData(uint32_t(picture.width), uint32_t(picture.height), rgb.data(), 3,
                         ePixelColorOrderRGB))
    return {};
  for (size_t i = 0; i < rgb.size(); i += 3) {
    int code = -1;
    for (int k = 0; k < 4 && code < 0; ++k) {
      uint8_t r = 0, g = 0, b = 0;
      OSubPic::GetTextPixelColor(k).getColor(r, g, b);
      if (rgb[i] == r && rgb[i + 1] == g && rgb[i + 2] == b) code = k;
    }
    picture.codes.push_back(code);
  }
  return picture;
}

class TrackSubtitleDecoded : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    mNtsc = gNtscSubtitleDuration;
    mPal = gPalSubtitleDuration;
  }
  void TearDown() override {
    gNtscSubtitleDuration = mNtsc;
    gPalSubtitleDuration = mPal;
    CSimTrackTest::TearDown();
  }
  simtest::CNoPlayers noPlayers;

 private:
  CTimecode mNtsc, mPal;
};

TEST_F(TrackSubtitleDecoded, ShowsTheTextAtItsAreaUntilTheStandardsLength) {
  QM_REQUIRE_JUDGE(kTsdJudgeAvcodec, "libavcodec");
  // NTSC from the empty profile; PAL from a stored length.
  CQuillmarkProfile::WriteProfileStringW(u"Preference", u"PAL Subtitle Duration", u"00:00:04;12");
  std::filesystem::create_directories(
      CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str()).ToUtf8());
  ScriptedAnswerer answers;
  dmTaskMessages log;

  struct Row {
    const char16_t* name;
    resolution_t resolution;
    int screenHeight;
    uint32_t lengthMs;
  };
  for (const Row& row : {Row{u"Ntsc", kResolutionNTSC, 480, 2000}, Row{u"Pal", kResolutionPAL, 576, 4480}}) {
    SCOPED_TRACE(row.screenHeight);
    OVideoTrack* track = SceneTrack(row.name, 300, 300, 0, row.resolution);
    CNewTrackDesigner designer;
    std::unique_ptr<CNewObjectDesignView> view(CNewObjectDesignView::Create(&designer, nullptr));
    CTsdTextEditor editor;
    designer.SetDesignTextEditor(&editor);
    designer.SetContent(track);
    designer.SetTime(At(45, row.resolution), false);
    designer.AddSubtitleText();
    designer.StopTextEditing();
    ASSERT_EQ(track->GetSubPicStreamCount(), 1);
    OPlayReference* play = track->GetSubPicStream(1)->GetFirstPlay();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetStartTimeToVideo(), At(45, row.resolution));
    auto* subPic = dynamic_cast<OSubPic*>(play->GetData());
    ASSERT_NE(subPic, nullptr);

    const STsdPicture text = TsdTextCodes(subPic->GetTextImagePath());
    ASSERT_EQ(text.width, 720);
    ASSERT_EQ(text.height, row.screenHeight);
    EXPECT_EQ(std::count(text.codes.begin(), text.codes.end(), -1), 0) << "a pixel of no text colour";
    ASSERT_GT(std::count(text.codes.begin(), text.codes.end(), 1), 0) << "no text drawn";

    CSubPicEncode encode;
    // Into its own unit, the one the preview and the multiplexer take.
    ASSERT_EQ(encode.Encode(subPic, nullptr), 0);
    ASSERT_TRUE(subPic->IsEncoded()) << testing::PrintToString(log.Lines());
#ifdef DATA_EDITOR_UI_HAVE_AVCODEC
    const glossentest::Judged judged =
        glossentest::DecodeWithLibavcodec(glossentest::ReadFile(subPic->GetFilePath().ToUtf8()));
    ASSERT_TRUE(judged.ok);
    // The whole screen is the picture: what libavcodec shows lies on it
    // where the picture has it ...
    EXPECT_EQ(glossentest::MismatchedCodes(judged, text.codes, 720, row.screenHeight, 0, 0), 0)
        << judged.x << "," << judged.y << " " << judged.w << "x" << judged.h;
    // ... and all of it: as many text pixels as the picture has.
    const auto drawn = [](const auto& codes) {
      return std::count_if(codes.begin(), codes.end(), [](int code) { return code > 0; });
    };
    EXPECT_EQ(drawn(judged.codes), drawn(text.codes));
    EXPECT_EQ(judged.start, 0u);
    // A unit's times step by 1024 ticks of 90 kHz (about 11.4 ms).
    EXPECT_LE(std::abs(int(judged.end) - int(row.lengthMs)), 12) << judged.end;
#endif
  }
  EXPECT_TRUE(answers.asked.empty());
}

}  // namespace
