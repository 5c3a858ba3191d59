// libavcodec's DVD sub-picture encoder and decoder judge the units: units
// its encoder makes from bitmaps drawn here, and units built here for what
// it never writes (forced display, colour-change areas, several sequences,
// odd heights), are decoded by libavcodec and by us; the display area, the
// start and stop times and the pixel code of every pixel it reports must
// agree, and our overlay at contrast 15 must equal its bitmap coloured with
// the same palette. Units written back with their stop moved or removed are
// judged the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "Color.h"
#include "GlossenTestSupport.h"
#include "OutsideJudge.h"
#include "SubPictureUnit.h"

#ifdef GLOSSEN_HAVE_AVCODEC
#include "AvcodecJudge.h"
#else
namespace glossentest {
inline Judged DecodeWithLibavcodec(const Bytes&) { return {}; }
inline Bytes EncodeWithLibavcodec(const Bitmap&, int, int, const uint32_t*, uint32_t, uint32_t) { return {}; }
}  // namespace glossentest
#endif

using namespace glossentest;

namespace {

#ifdef GLOSSEN_HAVE_AVCODEC
constexpr bool kHaveAvcodec = true;
#else
constexpr bool kHaveAvcodec = false;
#endif

uint32_t Argb(int paletteIndex, uint32_t alpha = 0xFF) {
  const CColorArray palette = TestPalette();
  const CColor& c = palette.GetAtConst(paletteIndex);
  return alpha << 24 | static_cast<uint32_t>(c.GetRed()) << 16 | static_cast<uint32_t>(c.GetGreen()) << 8 |
         static_cast<uint32_t>(c.GetBlue());
}

// The colours that govern (x, y) after the sequences ran: the first
// colour-change area holding it, else the base colours.
const CSP_AreaColor& Governing(CSPUDecode& decoder, int x, int y) {
  for (const CSP_AreaColor* a = decoder.GetFirstColorArea(); a; a = a->GetNext()) {
    if (a->Holds(x, y)) return *a;
  }
  return decoder.GetBaseColors();
}

// Times, area, pixel codes and colours of our decoding against libavcodec's.
// exactArea: every pixel code is visible, so libavcodec reports the whole
// area (it trims transparent borders).
void ExpectAgreement(const Bytes& unitBytes, bool exactArea, const std::string& what) {
  SCOPED_TRACE(what);
  const Judged judged = DecodeWithLibavcodec(unitBytes);
  ASSERT_TRUE(judged.ok);
  CSubPictureUnit unit(Owned(unitBytes), static_cast<int>(unitBytes.size()));
  ASSERT_NE(unit.GetFirstDcsq(), nullptr);
  unit.SetPGCColorPalette(TestPalette());
  CSPUDecode& decoder = *unit.GetDecoderPtr();

  int start = -1, stop = -1;
  bool forced = false;
  for (CSP_Dcsq* s = unit.GetFirstDcsq(); s; s = s->GetNext()) {
    decoder.SetDCCCMD(s);
    if (start < 0 && (s->HasCommand(0x00) || s->HasCommand(0x01))) {
      start = decoder.GetTime();
      forced = s->HasCommand(0x00);
    }
    if (stop < 0 && s->HasCommand(0x02)) stop = decoder.GetTime();
  }
  ASSERT_GE(start, 0);
  EXPECT_EQ(judged.start, static_cast<uint32_t>(start));
  if (stop >= 0) {
    EXPECT_EQ(judged.end, static_cast<uint32_t>(stop));
  }
  EXPECT_EQ(judged.forced, forced);

  unit.InitDecode();
  Picture picture(720, 576, kSentinel[0], kSentinel[1], kSentinel[2]);
  unit.DecodeAndOverlay(start + 1, picture.bytes.data(), picture.lines);
  int left = 0, top = 0, width = 0, height = 0;
  unit.GetDisplayArea(&left, &top, &width, &height);
  if (exactArea) {
    EXPECT_EQ(std::vector<int>({judged.x, judged.y, judged.w, judged.h}),
              std::vector<int>({left, top, width, height}));
  } else {
    EXPECT_GE(judged.x, left);
    EXPECT_GE(judged.y, top);
    EXPECT_LE(judged.x + judged.w, left + width);
    EXPECT_LE(judged.y + judged.h, top + height);
  }

  int codeMismatches = 0, colourMismatches = 0, compared = 0;
  for (int j = 0; j < judged.h; ++j) {
    for (int i = 0; i < judged.w; ++i) {
      const int x = judged.x + i, y = judged.y + j;
      if (x >= 720 || y >= 576) continue;
      const int code = judged.codes[static_cast<size_t>(j) * judged.w + i] & 3;
      const CSP_AreaColor& colours = Governing(decoder, x, y);
      const _S_SPUPalette& entry = colours.GetEntry(code);
      const uint8_t* p = picture.At(x, y);
      ++compared;
      if (entry.contrast == 15) {
        codeMismatches += !(p[0] == entry.red && p[1] == entry.green && p[2] == entry.blue);
      } else if (entry.contrast == 0) {
        codeMismatches += !picture.Is(x, y, kSentinel[0], kSentinel[1], kSentinel[2]);
      }
      // Where libavcodec's colours apply (no colour-change area), an opaque
      // pixel of ours is its bitmap coloured with the palette.
      const uint32_t argb = judged.argb[code];
      if (&colours == &decoder.GetBaseColors() && entry.contrast == 15) {
        colourMismatches += (argb >> 24) != 0xFF || p[0] != ((argb >> 16) & 0xFF) ||
                            p[1] != ((argb >> 8) & 0xFF) || p[2] != (argb & 0xFF);
      }
    }
  }
  EXPECT_GT(compared, 0);
  EXPECT_EQ(codeMismatches, 0);
  EXPECT_EQ(colourMismatches, 0);
}

// A unit built here from a bitmap, all codes opaque. Every sequence ends
// with the end command, as libavcodec's decoder walks commands up to it.
Bytes HandBuilt(const Bitmap& bitmap, int x, int y, std::vector<Sequence> sequences, bool fillLast = false) {
  size_t bottom = 0;
  Bytes pixels = EncodeFields(bitmap, bottom, fillLast);
  Bytes setup =
      Concat({SetDspxa(4, 4 + static_cast<int>(bottom)), SetColor(9, 6, 2, 12), SetContr(15, 15, 15, 15),
              SetDArea(x, x + bitmap.width - 1, y, y + bitmap.height - 1)});
  sequences.front().commands.insert(sequences.front().commands.begin(), setup.begin(), setup.end());
  for (Sequence& sequence : sequences) {
    if (sequence.commands.empty() || sequence.commands.back() != 0xFF) Append(sequence.commands, EndCmd());
  }
  return BuildUnit(pixels, sequences);
}

TEST(DvdSubJudge, UnitsOfLibavcodecsEncoder) {
  QM_REQUIRE_JUDGE(kHaveAvcodec, "libavcodec");
  const uint32_t opaque[4] = {Argb(12), Argb(2), Argb(6), Argb(9)};
  struct Case {
    const char* what;
    Bitmap bitmap;
    int x, y;
    uint32_t start, end;  // libavcodec's encoder starts every unit at 0
  } cases[] = {
      {"glyphs", Glyphs(240, 60), 240, 480, 0, 2000},
      {"odd height", Glyphs(97, 11), 13, 7, 0, 1500},
      {"two lines", Noise(50, 2, 4), 0, 0, 0, 100},
      {"subtitle band", Noise(720, 120, 1), 0, 440, 0, 4000},
      {"full screen", Frame(720, 576), 0, 0, 0, 60000},
      {"bottom right corner", Noise(20, 16, 2), 700, 560, 0, 1000},
  };
  for (const Case& c : cases) {
    Bytes unit = EncodeWithLibavcodec(c.bitmap, c.x, c.y, opaque, c.start, c.end);
    ASSERT_FALSE(unit.empty()) << c.what;
    ExpectAgreement(unit, true, c.what);
  }
  // A transparent background: libavcodec trims the rows and columns that
  // show nothing, and the codes within what it reports agree.
  const uint32_t clear[4] = {Argb(12, 0), Argb(2), Argb(6), Argb(9)};
  Bytes unit = EncodeWithLibavcodec(Glyphs(240, 60), 100, 100, clear, 0, 1000);
  ASSERT_FALSE(unit.empty());
  ExpectAgreement(unit, false, "transparent background");
}

TEST(DvdSubJudge, UnitsBuiltHere) {
  QM_REQUIRE_JUDGE(kHaveAvcodec, "libavcodec");
  struct Case {
    const char* what;
    Bytes unit;
  };
  const Bitmap glyphs = Glyphs(120, 30);
  std::vector<Case> cases = {
      {"forced start", HandBuilt(glyphs, 300, 200, {{0, Concat({FstaDsp(), EndCmd()})}, {300, StpDsp()}})},
      {"start later", HandBuilt(glyphs, 10, 10, {{7, Concat({StaDsp(), EndCmd()})}, {90, StpDsp()}})},
      {"several sequences", HandBuilt(glyphs, 64, 300,
                                      {{0, StaDsp()},
                                       {20, EndCmd()},
                                       {40, Concat({EndCmd(), EndCmd()})},
                                       {88, Concat({StpDsp(), EndCmd()})}})},
      {"end-of-line fills", HandBuilt(Stripes(333, 41), 387, 535, {{0, StaDsp()}, {1, StpDsp()}}, true)},
      {"height 3", HandBuilt(Noise(64, 3, 3), 0, 0, {{0, StaDsp()}, {10, StpDsp()}})},
      {"height 575", HandBuilt(Stripes(16, 575), 704, 1, {{0, StaDsp()}, {10, StpDsp()}})},
      {"no stop", HandBuilt(glyphs, 0, 100, {{0, StaDsp()}})},
      {"colour change areas", HandBuilt(glyphs, 100, 20,
                                        {{0, Concat({ChgColcon({{25,
                                                                 40,
                                                                 {{130, {1, 3, 5, 7}, {15, 15, 15, 15}},
                                                                  {170, {4, 4, 4, 4}, {15, 15, 15, 15}}}}}),
                                                     StaDsp()})},
                                         {50, StpDsp()}})},
  };
  for (const Case& c : cases) ExpectAgreement(c.unit, true, c.what);
}

TEST(DvdSubJudge, WrittenUnitsWithTheStopMovedOrRemoved) {
  QM_REQUIRE_JUDGE(kHaveAvcodec, "libavcodec");
  TempFolder folder;
  const uint32_t opaque[4] = {Argb(12), Argb(2), Argb(6), Argb(9)};
  Bytes source = EncodeWithLibavcodec(Glyphs(150, 33), 200, 400, opaque, 0, 3000);
  ASSERT_FALSE(source.empty());
  WriteFile(folder.File("source.sup"), source);

  struct Case {
    const char* what;
    bool remove;
    unsigned long ticks;
  } cases[] = {{"moved to 5 s", false, 450000},
               {"moved to 0", false, 0},
               {"moved to the last tick", false, 0x3FFFBFFul},
               {"removed", true, 0}};
  for (const Case& c : cases) {
    CSubPictureUnit unit;
    ASSERT_EQ(unit.ReadFrom(folder.Wide("source.sup")), 0) << c.what;
    if (c.remove) {
      EXPECT_EQ(unit.RemoveDisplayStopDcsq(), 0);
    } else {
      EXPECT_EQ(unit.ModifyTimeOfDisplayStopDcsq(c.ticks), 0);
    }
    ASSERT_EQ(unit.WriteTo(folder.Wide("edited.sup")), 0) << c.what;
    Bytes edited = ReadFile(folder.File("edited.sup"));
    EXPECT_EQ(edited.size() % 4, 0u) << c.what;
    ExpectAgreement(edited, true, c.what);
    const Judged judged = DecodeWithLibavcodec(edited);
    if (!c.remove) {
      EXPECT_EQ(judged.end, static_cast<uint32_t>((c.ticks >> 10) * 1024 / 90)) << c.what;
    } else {
      CSubPictureUnit reread;
      ASSERT_EQ(reread.ReadFrom(folder.Wide("edited.sup")), 0);
      EXPECT_EQ(reread.GetFirstDcsq()->GetNext(), nullptr);
      EXPECT_EQ(reread.GetFirstDcsq()->HasCommand(0x02), 0);
      EXPECT_EQ(judged.end, 0u);  // libavcodec's "no stop time"
    }
  }
}

}  // namespace
