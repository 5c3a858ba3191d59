// A fade added the way the Advanced Effects row adds one (a drag's press
// and drop), encoded with the rest of the sub-picture and read by
// libavcodec's DVD sub-picture decoder: the unit must still decode as one
// picture shown from the display start to the display stop, whatever the
// fade's span (a drag, or a drop at the press that gives one second).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DcsTimeLine.h"
#include "SubPicEncode.h"
#include "SubPicScriptFixture.h"

#include "GlossenTestSupport.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OutsideJudge.h"
#ifdef DATA_EDITOR_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

namespace {

#ifdef DATA_EDITOR_HAVE_AVCODEC
constexpr bool kDrfJudgeAvcodec = true;
#else
constexpr bool kDrfJudgeAvcodec = false;
#endif

using DcsRowFadeJudged = SpsFixture;

TEST_F(DcsRowFadeJudged, ARowAddedFadeKeepsTheUnitsDisplaySpan) {
  QM_REQUIRE_JUDGE(kDrfJudgeAvcodec, "libavcodec");
  struct Case {
    const char* what;
    resolution_t resolution;
    int press, drop;  // frame offsets of the drag
    int fadeFrames;   // what the row makes of it
  };
  const Case cases[] = {
      {"NTSC, a drag of 30 frames", kResolutionNTSC, 30, 60, 30},
      {"PAL, a drop at the press: one second", kResolutionPAL, 20, 20, 25},
  };
  constexpr int kStopFrame = 120;
  const glossentest::Bitmap glyphs = glossentest::Glyphs(720, 60);
  const std::string picture = Picture("glyphs.bmp", 720, 60, glyphs.codes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const frame_type_t type = TypeOf(c.resolution);
    OSubPic* s = SubPicture(u"Faded", c.resolution, picture);
    s->GetDisplayStart()->SetForcedStart(false);
    ASSERT_TRUE(s->SetDisplayStopTime(SpsFrame(kStopFrame, type)));
    OSubPicDcs* fade =
        dcsrow::AddCommand(s, dcsrow::kModeFade, SpsFrame(c.press, type), SpsFrame(c.drop, type));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsInstanceOf(104));
    EXPECT_EQ(fade->GetStartTimeToVideo(), SpsFrame(c.press, type));

#ifdef DATA_EDITOR_HAVE_AVCODEC
    const std::string unitPath =
        folder.Path(std::string("faded-") + (type == kFrameType25 ? "pal" : "ntsc") + ".sp");
    CSubPicEncode encode;
    ASSERT_EQ(encode.Encode(s, MString::FromUtf8(unitPath).c_str()), 0);
    const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(glossentest::ReadFile(unitPath));
    ASSERT_TRUE(judged.ok);
    const double frameMs = type == kFrameType25 ? 40.0 : 1001.0 / 30.0;
    EXPECT_LE(int(judged.start), 40) << judged.start;
    EXPECT_LE(std::abs(int(judged.end) - int(kStopFrame * frameMs)), 40) << judged.end;
    EXPECT_FALSE(judged.codes.empty());
#endif
  }
}

}  // namespace
