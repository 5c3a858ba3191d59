// Units encoded here from pictures in the four rule colours (odd widths
// and heights, one and several sequences, a colour change) are judged by
// libavcodec's DVD sub-picture decoder (the pixel code of every pixel of
// the rectangle it reports, and the start and stop times) and read back by
// our decoder, which must find the commands written and draw the same
// pixels in the colours they select.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "GlossenTestSupport.h"
#include "MStringList.h"
#include "OutsideJudge.h"
#include "OverlexTestSupport.h"
#include "SPUAreaColor.h"
#include "SPUDecode.h"
#include "SpuEncoder.h"
#include "SubPictureUnit.h"

#ifdef OVERLEX_HAVE_AVCODEC
#include "AvcodecJudge.h"
#else
namespace glossentest {
// Needed only so that the test below compiles without libavcodec; the test hands kHaveAvcodec to
// QM_REQUIRE_JUDGE before it gets here.
inline Judged DecodeWithLibavcodec(const Bytes&) { return {}; }
}  // namespace glossentest
#endif

namespace {

#ifdef OVERLEX_HAVE_AVCODEC
// A constant instead of more conditional blocks keeps the test body identical, and compiled, in
// both builds.
constexpr bool kHaveAvcodec = true;
#else
constexpr bool kHaveAvcodec = false;
#endif

using overlextest::Bytes;

// Shapes in the four codes: a frame of emphasis 2, a pattern box with an
// emphasis 1 diagonal, background elsewhere.
std::vector<int> Shapes(int width, int height) {
  std::vector<int> codes(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int code = 0;
      // The frame is tested first so that it wins on every edge. It also makes each line start and
      // end with code 3, whatever the width.
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
        code = 3;
      } else if (x > width / 4 && x < 3 * width / 4 && y > height / 4 && y < 3 * height / 4) {
        // Every fifth diagonal is emphasis 1, which breaks the box into short runs that shift by
        // one pixel from line to line.
        code = (x + y) % 5 == 0 ? 2 : 1;
      }
      codes[static_cast<size_t>(y) * width + x] = code;
    }
  }
  return codes;
}

const CSP_AreaColor& Governing(CSPUDecode& decoder, int x, int y) {
  // The first area in list order that holds the point decides; a point in no area takes the base
  // colours. The result refers into the decoder and must not outlive it.
  for (const CSP_AreaColor* a = decoder.GetFirstColorArea(); a; a = a->GetNext()) {
    if (a->Holds(x, y)) return *a;
  }
  return decoder.GetBaseColors();
}

// x and y are the top left corner of the picture on the screen. The first entry of sequences must
// be the display start, because the test places the colour change directly after it.
struct JudgeCase {
  const char* what;
  int width, height, x, y;
  std::vector<std::string> sequences;  // after the area lines
  bool colcon;
};

TEST(OverlexJudge, LibavcodecAndOurDecoderReadBackEveryPixelAndTime) {
  // Must come before any use of the libavcodec result, which is empty in a build without it.
  QM_REQUIRE_JUDGE(kHaveAvcodec, "libavcodec");
  filetest::TempFolder folder;
  const std::vector<JudgeCase> cases = {
      {"odd 37 x 23, one sequence", 37, 23, 101, 40, {"sta_dsp", "cmd_end"}, false},
      {"64 x 31, start and stop",
       64,
       31,
       0,
       2,
       {"sta_dsp", "cmd_end", "cmd_exe_time = 00:00:02:00", "stp_dsp", "cmd_end"},
       false},
      {"301 x 9, forced, three sequences",
       301,
       9,
       9,
       100,
       {"fsta_dsp", "cmd_end", "cmd_exe_time = 00:00:01:15", "set_color = 9,6,2,12", "cmd_end",
        "cmd_exe_time = 00:00:03:00", "stp_dsp", "cmd_end"},
       false},
      {"50 x 40 with a colour change",
       50,
       40,
       20,
       30,
       {"sta_dsp", "cmd_end", "cmd_exe_time = 00:00:01:00", "stp_dsp", "cmd_end"},
       true},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // These codes are the reference for both decoders; neither is compared with the other.
    const std::vector<int> codes = Shapes(c.width, c.height);
    const std::string input = folder.File("in.bmp"), output = folder.File("out.sp");
    ASSERT_TRUE(overlextest::WriteBmp(input, overlextest::FromCodes(c.width, c.height, codes)));
    // The standard comes first because it decides how the times below become delays, and the
    // picture must be loaded before the first cmd_exe_time.
    std::vector<std::string> lines = {"TV_standard = NTSC",
                                      "input_file = \"" + input + "\"",
                                      "output_file = \"" + output + "\"",
                                      "cmd_exe_time = 00:00:00:10",
                                      "set_color = 9,6,2,12",
                                      "set_contr = 15,15,15,15",
                                      "set_darea = " + std::to_string(c.x) + "," + std::to_string(c.y) + "," +
                                          std::to_string(c.x + c.width - 1) + "," +
                                          std::to_string(c.y + c.height - 1),
                                      "set_dspxa = 0"};
    // Added apart from the rest so that the colour change falls inside the first sequence, between
    // the display start and its cmd_end.
    lines.push_back(c.sequences[0]);  // the display start
    if (c.colcon) {
      // Covers ten lines from the top of the picture and begins ten columns in from its left edge.
      // The new contrasts are all 15, as before, so only the colours change.
      lines.insert(lines.end(),
                   {"chg_colcon", "ln_ctli = " + std::to_string(c.y) + ",1," + std::to_string(c.y + 9),
                    "px_ctli = " + std::to_string(c.x + 10) + ",1,3,5,7,15,15,15,15", "end_chg_colcon"});
    }
    lines.insert(lines.end(), c.sequences.begin() + 1, c.sequences.end());
    MStringList script;
    overlextest::FillScript(script, lines);
    ASSERT_EQ(subpic_cmp(&script), 0);
    const Bytes unit = overlextest::ReadBytes(output);

    // libavcodec: every pixel of its rectangle, which lies inside ours.
    const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(unit);
    ASSERT_TRUE(judged.ok);
    EXPECT_GE(judged.x, c.x);
    EXPECT_GE(judged.y, c.y);
    EXPECT_LE(judged.x + judged.w, c.x + c.width);
    EXPECT_LE(judged.y + judged.h, c.y + c.height);
    // Wrong pixels are counted and checked once, so that a shifted picture gives one failure and
    // not thousands.
    int mismatches = 0;
    for (int j = 0; j < judged.h; ++j) {
      for (int i = 0; i < judged.w; ++i) {
        // Turns a position in libavcodec's rectangle into one in our picture. With our corner at
        // 101 and its rectangle starting at 103, its column 0 is our column 2.
        const int ours = codes[static_cast<size_t>(judged.y - c.y + j) * c.width + (judged.x - c.x + i)];
        mismatches += (judged.codes[static_cast<size_t>(j) * judged.w + i] & 3) != ours;
      }
    }
    EXPECT_EQ(mismatches, 0);
    uint16_t startDelay = 0, stopDelay = 0;
    // The flag false stands for NTSC and must agree with the script's TV_standard line.
    ASSERT_TRUE(CSpuEncoder::DelayOf(u"00:00:00:10", false, startDelay));
    // libavcodec gives a start time only for a plain display start.
    if (c.sequences[0] == "sta_dsp") {
      // Delays count units of 1024/90000 s and libavcodec gives milliseconds, hence times 1024 /
      // 90, rounded down. One second is delay 87 and comes back as 89088 / 90 = 989.
      EXPECT_EQ(judged.start, static_cast<uint32_t>(startDelay) * 1024 / 90);
    }
    for (size_t k = 0; k + 1 < c.sequences.size(); ++k) {
      // The time that belongs to a stop is the line directly before it; other time lines, such as
      // the one ahead of a colour command, are passed over.
      if (c.sequences[k + 1] == "stp_dsp") {
        // 15 is the length of "cmd_exe_time = ", so the time code alone remains.
        ASSERT_TRUE(CSpuEncoder::DelayOf(MString::FromUtf8(c.sequences[k].substr(15)), false, stopDelay));
        EXPECT_EQ(judged.end, static_cast<uint32_t>(stopDelay) * 1024 / 90);
      }
    }
    EXPECT_EQ(judged.forced, c.sequences[0] == "fsta_dsp");

    // Our decoder: the sequences with their commands, then the pixels.
    CSubPictureUnit decoded(glossentest::Owned(unit), static_cast<int>(unit.size()));
    // The steps below use the first sequence without asking again, so the test stops here if there
    // is none.
    ASSERT_NE(decoded.GetFirstDcsq(), nullptr);
    decoded.SetPGCColorPalette(glossentest::TestPalette());
    CSPUDecode& decoder = *decoded.GetDecoderPtr();
    int sequences = 0;
    bool sawColcon = false;
    for (CSP_Dcsq* s = decoded.GetFirstDcsq(); s; s = s->GetNext()) {
      ++sequences;
      sawColcon = sawColcon || s->HasCommand(0x07);
      if (sequences == 1) {
        // In the order of the bytes: colours, contrasts, display area and the addresses of the two
        // fields, all set by the common script lines.
        EXPECT_TRUE(s->HasCommand(0x03) && s->HasCommand(0x04) && s->HasCommand(0x05) && s->HasCommand(0x06));
      }
    }
    // Starts at 1 for the cmd_exe_time among the common lines; each further one adds a sequence,
    // so the forced case expects 1 + 2 = 3.
    int expectedSequences = 1;
    for (const std::string& line : c.sequences) expectedSequences += line.rfind("cmd_exe_time", 0) == 0;
    EXPECT_EQ(sequences, expectedSequences);
    EXPECT_EQ(sawColcon, c.colcon);
    // The decoder is given the first sequence before decoding is set up, and its time is then used
    // to draw just after that sequence takes effect.
    decoder.SetDCCCMD(decoded.GetFirstDcsq());
    decoded.InitDecode();
    glossentest::Picture picture(720, 576, glossentest::kSentinel[0], glossentest::kSentinel[1],
                                 glossentest::kSentinel[2]);
    decoded.DecodeAndOverlay(decoder.GetTime() + 1, picture.bytes.data(), picture.lines);
    int left = 0, top = 0, width = 0, height = 0;
    decoded.GetDisplayArea(&left, &top, &width, &height);
    EXPECT_EQ(std::vector<int>({left, top, width, height}), std::vector<int>({c.x, c.y, c.width, c.height}));
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // The expected colour is looked up in the decoder's own areas, using the code that was
        // encoded for this pixel. This tests the drawing and the pixel data, but would not notice
        // a colour change that the decoder dropped; the check after the loop does that.
        const _S_SPUPalette& entry =
            Governing(decoder, c.x + x, c.y + y).GetEntry(codes[static_cast<size_t>(y) * c.width + x]);
        wrong += !picture.Is(c.x + x, c.y + y, entry.red, entry.green, entry.blue);
      }
    }
    EXPECT_EQ(wrong, 0);
    if (c.colcon) {
      // The changed colours apply right of the column within the lines.
      EXPECT_NE(&Governing(decoder, c.x + 12, c.y + 2), &decoder.GetBaseColors());
    }
  }
}

}  // namespace
