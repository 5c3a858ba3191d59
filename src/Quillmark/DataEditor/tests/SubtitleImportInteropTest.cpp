// A three-record subtitle list imported by the encoding task, judged from
// outside: each sub-picture it made, encoded through the control script,
// is read by libavcodec's DVD sub-picture decoder (the picture's codes at
// the list's display area, the list's colours, the record's length as the
// display time) and drawn by our decoder (Glossen) in the list's colours
// until its stop and not after; the plays lie at the list's start times.
#include "SubtitleTaskFixture.h"

#include "SubPicEncode.h"

#include "OSubPic.h"

#include "GlossenTestSupport.h"
#include "OutsideJudge.h"
#include "SubPictureUnit.h"
#ifdef DATA_EDITOR_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

#ifdef DATA_EDITOR_HAVE_AVCODEC
constexpr bool kImportJudgeAvcodec = true;
#else
constexpr bool kImportJudgeAvcodec = false;
#endif

// "Color (2 3 4 1)": emphasis 2, emphasis 1, pattern and background are
// palette entries 1, 2, 3 and 0; by pixel code (background, pattern,
// emphasis 1, emphasis 2) that is 0, 3, 2, 1.
const int kImportColourOfCode[4] = {0, 3, 2, 1};

// Screen pixels of our decoder's picture of the unit at the time (ms) that
// differ from the codes drawn at (left, top) in the list's colours, the
// background left black; -1 when the unit cannot be read.
int GlossenWrongPixels(const std::string& unitPath, int timeMs, const glossentest::Bitmap& shown, int left,
                       int top) {
  CSubPictureUnit unit;
  if (unit.ReadFrom(MString::FromUtf8(unitPath).c_str()) != 0) return -1;
  const CColorArray palette = glossentest::TestPalette();
  unit.SetPGCColorPalette(palette);
  std::vector<uint8_t> screen(size_t(720) * 480 * 3, 0);
  unit.InitDecode();
  unit.DecodeAndOverlay(timeMs, screen.data(), 480);
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 720; ++x) {
      const bool inside = x >= left && x < left + shown.width && y >= top && y < top + shown.height;
      const int code = inside ? shown.codes[size_t(y - top) * size_t(shown.width) + size_t(x - left)] : 0;
      int rgb[3] = {0, 0, 0};
      if (code != 0) {
        const auto& entry = palette.GetAtConst(kImportColourOfCode[code]);
        rgb[0] = entry.GetRed(), rgb[1] = entry.GetGreen(), rgb[2] = entry.GetBlue();
      }
      const uint8_t* p = &screen[(size_t(y) * 720 + size_t(x)) * 3];
      wrong += p[0] != rgb[0] || p[1] != rgb[1] || p[2] != rgb[2];
    }
  return wrong;
}

// Whether our decoder has stopped showing the unit at the time (ms).
bool GlossenStopped(const std::string& unitPath, int timeMs) {
  CSubPictureUnit unit;
  if (unit.ReadFrom(MString::FromUtf8(unitPath).c_str()) != 0) return false;
  unit.SetPGCColorPalette(glossentest::TestPalette());
  std::vector<uint8_t> screen(size_t(720) * 480 * 3, 0);
  unit.InitDecode();
  return unit.DecodeAndOverlay(timeMs, screen.data(), 480) == 1;
}

}  // namespace

class SubtitleImportJudged : public SubtitleTaskFixture {};

TEST_F(SubtitleImportJudged, ThreeRecordsDecodeAsTheListSays) {
  QM_REQUIRE_JUDGE(kImportJudgeAvcodec, "libavcodec");
  // The glyphs, the same with their three colours turned round, a frame,
  // 1.5 s, 1 s and 3 s long; the rule lines name their colours.
  const JudgedPictures three = ThreeJudgedPictures();
  const std::vector<std::string>& names = three.names;
  const std::vector<glossentest::Bitmap>& pictures = three.bitmaps;
  const std::string list = List("three.sst", three.records, kJudgedColorRules);
  auto* task = new CEncodeSubTitleThread(nullptr, true);
  SetUpStream(*task, 1, list);
  Run(task);
  ASSERT_TRUE(log.Has("I:Finished.")) << testing::PrintToString(log.Lines());
  OSubPicStream* stream = Stream(1);
  EXPECT_EQ(PlayTimes(stream), (std::vector<std::string>{"00:00:01:00", "00:00:04:00", "00:00:07:00"}));
  ASSERT_EQ(stream->GetPlayCount(), 3);

  const CColorArray palette = glossentest::TestPalette();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    auto* play = dynamic_cast<OPlayReference*>(stream->GetObjectAt(i));
    auto* subPic = play ? dynamic_cast<OSubPic*>(play->GetData()) : nullptr;
    ASSERT_NE(subPic, nullptr);
    const std::string unitPath = folder.Path("unit" + std::to_string(i) + ".sp");
    CSubPicEncode encode;
    ASSERT_EQ(encode.Encode(subPic, MString::FromUtf8(unitPath).c_str()), 0)
        << testing::PrintToString(log.Lines());
    ASSERT_TRUE(subPic->IsEncoded()) << testing::PrintToString(log.Lines());
    // The record's length in milliseconds at 30 frames a second.
    const int lengthMs = (three.records[size_t(i)].end - three.records[size_t(i)].start) * 1000 / 30;

#ifdef DATA_EDITOR_HAVE_AVCODEC
    const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(glossentest::ReadFile(unitPath));
    ASSERT_TRUE(judged.ok);
    // Inside the display area (columns 60 to 659, lines 380 to 479).
    EXPECT_EQ(glossentest::MismatchedCodes(judged, pictures[i].codes, 600, 100, 60, 380), 0);
    for (int code = 1; code < 4; ++code) {
      const auto& entry = palette.GetAtConst(kImportColourOfCode[code]);
      const uint32_t rgb =
          (uint32_t(entry.GetRed()) << 16) | (uint32_t(entry.GetGreen()) << 8) | entry.GetBlue();
      EXPECT_EQ(judged.argb[code] & 0xFFFFFF, rgb) << code;
      EXPECT_EQ(judged.argb[code] >> 24, 0xFFu) << code;
    }
    EXPECT_EQ(judged.argb[0] >> 24, 0u);
    EXPECT_LE(std::abs(int(judged.end) - lengthMs), 40) << judged.end;
#endif

    EXPECT_EQ(GlossenWrongPixels(unitPath, 100, pictures[i], 60, 380), 0);
    EXPECT_FALSE(GlossenStopped(unitPath, lengthMs - 100));
    EXPECT_TRUE(GlossenStopped(unitPath, lengthMs + 100));
  }
}
