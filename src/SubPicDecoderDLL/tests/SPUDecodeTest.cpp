// Decoding and drawing of sub-picture units: the run codes, the decode
// status, half size, colour-change areas and the button area (both edges
// inside), blending, the frame time, loading units for playing, and the
// decoder's defaults and settings.
#include <gtest/gtest.h>

#include "AppSPUDecoder.h"
#include "Color.h"
#include "GlossenTestSupport.h"
#include "SubPictureUnit.h"
#include "Timecode.h"

using namespace glossentest;

namespace {

// The expected colour comes from TestPalette and not from the unit, so this check holds only for
// units that were given that palette, as Load does.
bool HasPaletteColor(const Picture& picture, int x, int y, int index) {
  const CColorArray palette = TestPalette();
  const CColor& c = palette.GetAtConst(index);
  return picture.Is(x, y, c.GetRed(), c.GetGreen(), c.GetBlue());
}

// A unit that shows the bitmap at (x, y); pixel code c takes palette entry
// c, all opaque.
Bytes BitmapUnit(const Bitmap& bitmap, int x, int y, Bytes extra = {}, bool fillLast = false) {
  // EncodeFields sets bottom to the offset of the bottom field within the pixel data. The call
  // must come before BuildUnit, which uses that offset.
  size_t bottom = 0;
  Bytes pixels = EncodeFields(bitmap, bottom, fillLast);
  // Pixel data addresses count from the start of the unit, so the 4 header bytes are added: the
  // top field is at 4 and the bottom field at 4 + bottom. The colour and contrast arguments run
  // from pixel code 3 down to code 0, hence 3, 2, 1, 0 to map each code to its own entry. Both
  // edges of the display area are inside it, so a bitmap 8 wide at x = 10 ends at column 17.
  return BuildUnit(
      pixels,
      {{0,
        Concat({SetDspxa(4, 4 + static_cast<int>(bottom)), SetColor(3, 2, 1, 0), SetContr(15, 15, 15, 15),
                SetDArea(x, x + bitmap.width - 1, y, y + bitmap.height - 1), extra, StaDsp(), EndCmd()})}});
}

Bitmap Filled(int width, int height, int code) {
  return Bitmap{width, height, std::vector<int>(static_cast<size_t>(width) * height, code)};
}

// Makes a unit ready to draw with the test palette in place of the decoder's default one. The
// result of SetSubPictureUnit is not checked, so a refused unit shows up only in the later
// expectations of the test.
void Load(CSubPictureUnit& unit, const Bytes& bytes) {
  unit.SetSubPictureUnit(Owned(bytes), static_cast<int>(bytes.size()));
  unit.SetPGCColorPalette(TestPalette());
  unit.InitDecode();
}

// Tests look for 1, 2, 3 where a pixel must be untouched, so kSentinel has to keep those values.
// The default of 576 lines is for PAL; tests that draw NTSC frames ask for 480.
Picture Blank(int lines = 576) { return Picture(720, lines, kSentinel[0], kSentinel[1], kSentinel[2]); }

// The time is in milliseconds, unlike the frame number that CAppSPUDecoder's own DecodeAndOverlay
// takes. The default of 1 is enough to run a sequence with start time 0, but not one with start
// time 1, which is due after about 11 ms.
int Draw(CSubPictureUnit& unit, Picture& picture, int time = 1) {
  return unit.DecodeAndOverlay(time, picture.bytes.data(), picture.lines);
}

// Each case is a one-line picture as wide as its list of codes. A run code holds the length above
// its two lowest bits, which are the pixel code: 0x051 is 20 x 4 + 1, so run 20 in code 1, and
// 0x192 is 100 x 4 + 2. A length of 0 in the 16-bit form fills the line to its end: in "500020"
// the 5 draws one pixel and 0002 fills the other five in code 2.
TEST(SPUDecode, RunCodesAndTheEndOfLineFill) {
  struct Case {
    const char* nibbles;  // one line of pixel data, in hex
    std::vector<int> codes;
  } cases[] = {
      {"50", {1}},                                   // 4-bit: run 1, code 1
      {"500020", {1, 2, 2, 2, 2, 2}},                // then the end-of-line fill in code 2
      {"17", {3, 3, 3, 3, 3}},                       // 8-bit: run 5, code 3
      {"0510", std::vector<int>(20, 1)},             // 12-bit: run 20, code 1
      {"0192", std::vector<int>(100, 2)},            // 16-bit: run 100, code 2
      {"9170", {1, 1, 3, 3, 3, 3, 3}},               // runs end at the area's last column
      {"91700000", {1, 1, 3, 3, 3, 3, 3, 0, 0, 0}},  // fill in code 0
  };
  for (const Case& c : cases) {
    Bytes pixels;
    // Two hex digits make one byte, so a case needs an even number of them; a last odd digit would
    // be dropped. That is why "0510" carries a padding 0 after its 12-bit code.
    for (const char* p = c.nibbles; p[0] && p[1]; p += 2) {
      pixels.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    }
    const int width = static_cast<int>(c.codes.size());
    // Both fields can share address 4 because an area one line high takes its only line from the
    // top field.
    Bytes bytes =
        BuildUnit(pixels, {{0, Concat({SetDspxa(4, 4), SetColor(3, 2, 1, 0), SetContr(15, 15, 15, 15),
                                       SetDArea(10, 10 + width - 1, 5, 5), StaDsp()})}});
    CSubPictureUnit unit;
    Load(unit, bytes);
    Picture picture = Blank();
    Draw(unit, picture);
    for (int x = 0; x < width; ++x) {
      EXPECT_TRUE(HasPaletteColor(picture, 10 + x, 5, c.codes[x])) << c.nibbles << " column " << x;
    }
    // The columns on either side of the area keep the sentinel, so neither a run nor an
    // end-of-line fill spills over an edge.
    EXPECT_TRUE(picture.Is(9, 5, 1, 2, 3)) << c.nibbles;
    EXPECT_TRUE(picture.Is(10 + width, 5, 1, 2, 3)) << c.nibbles;
  }
}

// The expected status is 1 for an odd height and 0 for an even one. With an odd height the top
// field has one line more than the bottom field: 11 lines split into 6 and 5, and a height of 1
// leaves the bottom field empty.
TEST(SPUDecode, DecodeStatusFollowsTheHeight) {
  struct Case {
    int height;
    int status;
  } cases[] = {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {11, 1}, {576, 0}};
  for (const Case& c : cases) {
    Bitmap bitmap = Filled(8, c.height, 1);
    // Marks column 0 of each bottom-field line with code 2, so that a line taken from the wrong
    // field or drawn in the wrong order shows up in that column.
    for (int y = 1; y < c.height; y += 2) bitmap.codes[static_cast<size_t>(y) * 8] = 2;
    CSubPictureUnit unit;
    Load(unit, BitmapUnit(bitmap, 0, 0));
    Picture picture = Blank();
    Draw(unit, picture);
    EXPECT_EQ(unit.GetDecodeStatus(), c.status) << c.height;
    for (int y = 0; y < c.height; ++y) {
      EXPECT_TRUE(HasPaletteColor(picture, 0, y, y % 2 ? 2 : 1)) << c.height << " line " << y;
    }
    unit.ResetDecodeStatus();
    EXPECT_EQ(unit.GetDecodeStatus(), 0);
  }
}

TEST(SPUDecode, HalfSizeDrawsTheTopFieldAtHalfWidth) {
  // Top-field lines: columns 0 to 99 in code 1, the rest in code 3;
  // bottom-field lines all code 2, which never shows.
  Bitmap bitmap = Filled(720, 480, 2);
  for (int y = 0; y < 480; y += 2) {
    for (int x = 0; x < 720; ++x) bitmap.codes[static_cast<size_t>(y) * 720 + x] = x < 100 ? 1 : 3;
  }
  CAppSPUDecoder player;
  Load(player, BitmapUnit(bitmap, 0, 0));
  // Half size has to be set before GetTargetLines is asked, since the 240 lines expected for NTSC
  // are half of the full 480.
  player.SetHalfSize(true);
  ASSERT_EQ(player.GetTargetLines(true), 240);
  Picture picture(360, 240, 1, 2, 3);  // exactly the half-size picture
  player.DecodeAndOverlay(1, picture.bytes.data(), true);
  int wrong = 0;
  for (int y = 0; y < 240; ++y) {
    // Column 100 of the unit lands on column 50 of the half-size picture. Counting wrong pixels
    // gives one failure message instead of up to 86400.
    for (int x = 0; x < 360; ++x) wrong += !HasPaletteColor(picture, x, y, x < 50 ? 1 : 3);
  }
  EXPECT_EQ(wrong, 0);
}

// A colour-change entry names only its start column, so its area runs to the column before the
// next entry, here 100 to 299. The last entry runs on to the right edge of the display area, here
// 300 to 719.
TEST(SPUDecode, TwoColourChangeEntriesMeetAtTheStartColumn) {
  Bitmap bitmap = Filled(720, 60, 1);
  // The four values of an entry go from code 3 down to code 0, like those of SetColor. The bitmap
  // is all code 1, so only the third value, 5 or 6, can be seen.
  Bytes colcon =
      ChgColcon({{20, 40, {{100, {0, 0, 5, 0}, {15, 15, 15, 15}}, {300, {0, 0, 6, 0}, {15, 15, 15, 15}}}}});
  CSubPictureUnit unit;
  Load(unit, BitmapUnit(bitmap, 0, 0, colcon));
  Picture picture = Blank();
  Draw(unit, picture);
  const CSP_AreaColor* first = unit.GetDecoderPtr()->GetFirstColorArea();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->GetNext(), nullptr);
  EXPECT_EQ(first->GetLeft(), 100);
  EXPECT_EQ(first->GetRight(), 299);
  EXPECT_EQ(first->GetTop(), 20);
  EXPECT_EQ(first->GetBottom(), 40);
  EXPECT_EQ(first->GetNext()->GetLeft(), 300);
  EXPECT_EQ(first->GetNext()->GetNext(), nullptr);
  struct Case {
    int x, y, index;
  } cases[] = {{99, 30, 1},  {100, 30, 5}, {299, 30, 5}, {300, 30, 6}, {719, 30, 6},
               {150, 19, 1}, {150, 20, 5}, {150, 40, 5}, {150, 41, 1}, {350, 40, 6}};
  for (const Case& c : cases) {
    EXPECT_TRUE(HasPaletteColor(picture, c.x, c.y, c.index)) << c.x << "," << c.y;
  }
}

TEST(SPUDecode, ColourChangeAreasHoldUntilTheNextSequence) {
  Bitmap bitmap = Filled(200, 4, 1);
  size_t bottom = 0;
  Bytes pixels = EncodeFields(bitmap, bottom);
  Bytes colcon = ChgColcon({{0, 3, {{50, {0, 0, 7, 0}, {15, 15, 15, 15}}}}});
  Bytes bytes =
      BuildUnit(pixels, {{0, Concat({SetDspxa(4, 4 + static_cast<int>(bottom)), SetColor(3, 2, 1, 0),
                                     SetContr(15, 15, 15, 15), SetDArea(0, 199, 0, 3), colcon, StaDsp()})},
                         {10, Concat({StpDsp()})}});
  CSubPictureUnit unit;
  Load(unit, bytes);
  Picture picture = Blank();
  EXPECT_EQ(Draw(unit, picture, 1), 0);
  EXPECT_TRUE(HasPaletteColor(picture, 60, 1, 7));
  // The stop has start time 10, about 113 ms, so it is well past due at 1000. The picture is not
  // cleared between the two draws: the pixel going from entry 7 to entry 1 shows that this call
  // still drew the unit, now without the area, although it answers 1.
  EXPECT_EQ(Draw(unit, picture, 1000), 1);  // stopped, no sequence left
  EXPECT_EQ(unit.GetDecoderPtr()->GetFirstColorArea(), nullptr);
  EXPECT_TRUE(HasPaletteColor(picture, 60, 1, 1));
}

TEST(SPUDecode, TheButtonAreaHoldsItsLastColumnAndLine) {
  Bitmap bitmap = Filled(300, 100, 1);
  CSubPictureUnit unit;
  Load(unit, BitmapUnit(bitmap, 0, 0));
  CSP_AreaColor button;
  button.SetArea(100, 50, 20, 10);
  const _S_SPUPalette* palette = unit.GetPGCColorPalette();
  // All four codes get entry 9, so the highlight looks the same whatever pixel code lies under it.
  button.SetColor(palette[9], palette[9], palette[9], palette[9]);
  button.SetContrast(15, 15, 15, 15);
  unit.SetButtonColor(button);
  Picture picture = Blank();
  Draw(unit, picture);
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{100, 55, true}, {118, 55, true}, {119, 55, true},  {120, 55, false}, {99, 55, false},
               {110, 50, true}, {110, 59, true}, {110, 60, false}, {110, 49, false}};
  for (const Case& c : cases) {
    EXPECT_TRUE(HasPaletteColor(picture, c.x, c.y, c.inside ? 9 : 1)) << c.x << "," << c.y;
  }
  EXPECT_TRUE(button.IsPointed(120, 60));  // the rectangle's own test, for callers

  // The simulator takes the highlight away with a 1 x 1 area at the origin.
  CSP_AreaColor clear;
  clear.SetArea(0, 0, 1, 1);
  clear.SetColor(palette[9], palette[9], palette[9], palette[9]);
  clear.SetContrast(15, 15, 15, 15);
  unit.SetButtonColor(clear);
  // SetButtonColor drops the button for such an area instead of storing it, so pixel (0, 0) is not
  // highlighted either.
  EXPECT_EQ(unit.GetDecoderPtr()->GetButtonArea(), nullptr);
  unit.InitDecode();
  Picture again = Blank();
  Draw(unit, again);
  EXPECT_TRUE(HasPaletteColor(again, 0, 0, 1));
  EXPECT_TRUE(HasPaletteColor(again, 110, 55, 1));
}

// The results are a weighted mean in sixteenths, rounded down, where contrast 15 counts as 16 so
// that it covers the picture fully. Contrast 4 over 0 with colour 255 gives 255 x 4 / 16 = 63;
// contrast 14 over 16 gives (255 x 14 + 16 x 2) / 16 = 225.
TEST(SPUDecode, BlendingWeighsByContrast) {
  struct Case {
    int contrast, picture, colour, result;
  } cases[] = {{8, 200, 100, 150}, {0, 200, 100, 200}, {15, 200, 100, 100},
               {4, 0, 255, 63},    {1, 255, 0, 239},   {14, 16, 255, 225}};
  for (const Case& c : cases) {
    CColorArray palette(16);
    palette.SetAtRGB(1, c.colour, c.colour, c.colour);
    // The first nibble, 5, is one pixel in code 1, which takes palette entry 1. The area is one
    // column wide, so the second nibble is not drawn.
    Bytes bytes = BuildUnit(Bytes{0x54},
                            {{0, Concat({SetDspxa(4, 4), SetColor(0, 0, 1, 0), SetContr(0, 0, c.contrast, 0),
                                         SetDArea(0, 0, 0, 0), StaDsp()})}});
    CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
    unit.SetPGCColorPalette(palette);
    unit.InitDecode();
    const uint8_t v = static_cast<uint8_t>(c.picture);
    Picture picture(720, 1, v, v, v);
    Draw(unit, picture);
    EXPECT_TRUE(picture.Is(0, 0, c.result, c.result, c.result))
        << c.contrast << " " << int(picture.At(0, 0)[0]);
    EXPECT_TRUE(picture.Is(1, 0, c.picture, c.picture, c.picture));
  }
}

// An NTSC frame lasts 1001 / 30 ms and a PAL frame 40 ms, with fractions dropped: 107892 x 1001 /
// 30 = 3599996.4 becomes 3599996.
TEST(SPUDecode, FrameTime) {
  struct Case {
    int frame;
    bool ntsc;
    int ms;
  } cases[] = {{0, true, 0},   {1, true, 33},     {30, true, 1001},     {1800, true, 60060},
               {1, false, 40}, {25, false, 1000}, {1800, false, 72000}, {107892, true, 3599996}};
  for (const Case& c : cases) EXPECT_EQ(CAppSPUDecoder::FrameTime(c.frame, c.ntsc), c.ms) << c.frame;
}

// Start times count in steps of 1024 / 90 ms, about 11.4 ms. Frame 1 is at 33 ms, so the sequences
// at 0, 11.4 and 22.8 ms are due and the one at 34.1 ms is not. The last one run decides the
// colour, and GetDCCCMD then gives the sequence that waits next.
TEST(SPUDecode, FrameOneAtNtscRunsStartTimesZeroToTwo) {
  Bytes bytes = BuildUnit(Bytes{0x00, 0x00}, {{0, SetColor(1, 1, 1, 1)},
                                              {1, SetColor(2, 2, 2, 2)},
                                              {2, SetColor(3, 3, 3, 3)},
                                              {3, SetColor(4, 4, 4, 4)}});
  CAppSPUDecoder player;
  player.SetSubPictureUnit(Owned(bytes), static_cast<int>(bytes.size()));
  player.InitDecode();
  Picture picture = Blank(480);
  EXPECT_EQ(player.DecodeAndOverlay(1, picture.bytes.data(), true), 0);
  int e2 = 0;
  player.GetDecoderPtr()->GetColor(&e2, nullptr, nullptr, nullptr);
  EXPECT_EQ(e2, 3);
  ASSERT_NE(player.GetDecoderPtr()->GetDCCCMD(), nullptr);
  EXPECT_EQ(player.GetDecoderPtr()->GetDCCCMD()->GetStartTime(), 3);
}

TEST(SPUDecode, LongUnitsStopOnTimeAtNtsc) {
  // A stop at 5276 x 1024 / 90 = 60028 ms is due by frame 1800 at 29.97
  // frames a second (60060 ms), not yet at 30 (60000 ms).
  Bytes bytes = BuildUnit(Bytes{0x00, 0x00}, {{0, StaDsp()}, {5276, StpDsp()}});
  CAppSPUDecoder player;
  player.SetSubPictureUnit(Owned(bytes), static_cast<int>(bytes.size()));
  player.InitDecode();
  Picture picture = Blank(480);
  // Frame 1799 is at 1799 x 1001 / 30 = 60026 ms, just short of the stop, so the two calls pin it
  // to a single frame.
  EXPECT_EQ(player.DecodeAndOverlay(1799, picture.bytes.data(), true), 0);
  EXPECT_EQ(player.DecodeAndOverlay(1800, picture.bytes.data(), true), 1);
  EXPECT_EQ(player.GetDisplayStatus(), 0);
  EXPECT_EQ(player.GetDisplaySW(), 0);
}

// Both sequences start at 0, yet a call with time 0 runs just one of them, so a caller can step
// through a unit. The second call runs the stop and still answers 0, unlike a call with a later
// time, which answers 1 once the unit has stopped and has no sequence left. After that, -1 means
// that no sequence remains.
TEST(SPUDecode, TimeZeroOrLessRunsOneSequence) {
  Bytes bytes = BuildUnit(Bytes{0x00, 0x00}, {{0, StaDsp()}, {0, StpDsp()}});
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  unit.InitDecode();
  Picture picture = Blank();
  EXPECT_EQ(Draw(unit, picture, 0), 0);
  EXPECT_EQ(unit.GetDisplayStatus(), 1);
  EXPECT_EQ(Draw(unit, picture, 0), 0);
  EXPECT_EQ(unit.GetDisplayStatus(), 0);
  EXPECT_EQ(unit.GetDecoderPtr()->DoDecodeDCCCMD(), -1);
  EXPECT_EQ(unit.GetDecoderPtr()->GetTime(), -1);
}

// The second argument of PrepareSPU is the display switch wanted for the new unit. A load that
// fails answers -1 and leaves the switch as it was.
TEST(SPUDecode, PrepareSPU) {
  TempFolder folder;
  Bytes bytes = BitmapUnit(Filled(4, 2, 1), 0, 0);
  WriteFile(folder.File("unit.sup"), bytes);
  Bytes forced = BuildUnit(Bytes{0x00, 0x00}, {{0, FstaDsp()}});
  WriteFile(folder.File("forced.sup"), forced);
  CAppSPUDecoder player;
  EXPECT_EQ(player.GetDisplaySW(), 0);
  EXPECT_EQ(player.PrepareSPU(u"", 1), -1);
  EXPECT_EQ(player.GetDisplaySW(), 0);
  EXPECT_EQ(player.PrepareSPU(nullptr, 1), -1);
  EXPECT_EQ(player.PrepareSPU(folder.Wide("missing.sup"), 1), -1);
  EXPECT_EQ(player.GetDisplaySW(), 0);

  const MString path = folder.Wide("unit.sup");
  EXPECT_EQ(player.PrepareSPU(path, 0), 0);
  EXPECT_EQ(player.GetDisplaySW(), 0);
  EXPECT_EQ(player.GetSubpicName(), path);
  EXPECT_EQ(player.PrepareSPU(path, 1), 0);
  EXPECT_EQ(player.GetDisplaySW(), 1);
  ASSERT_NE(player.GetDecoderPtr()->GetDCCCMD(), nullptr);

  // A forced start shown by the unit before keeps the display on.
  const MString forcedPath = folder.Wide("forced.sup");
  ASSERT_EQ(player.PrepareSPU(forcedPath, 0), 0);
  Picture picture = Blank(480);
  // The forced start counts only once its sequence has run, which takes this draw. The status of 2
  // it leaves behind is what makes the next PrepareSPU turn the switch on although it is passed 0.
  player.DecodeAndOverlay(1, picture.bytes.data(), true);
  EXPECT_EQ(player.GetDisplayStatus(), 2);
  EXPECT_EQ(player.PrepareSPU(path, 0), 0);
  EXPECT_EQ(player.GetDisplaySW(), 1);

  // Seeking loads the file again from its start, shown.
  player.DecodeAndOverlay(100, picture.bytes.data(), true);
  // The only sequence has run by frame 100, so none waits. This makes the non-null pointer after
  // SeekTo proof that the unit was loaded again; the file must still exist at that point.
  EXPECT_EQ(player.GetDecoderPtr()->GetDCCCMD(), nullptr);
  CTimecode anyTime;
  EXPECT_TRUE(player.SeekTo(anyTime));
  EXPECT_EQ(player.GetDisplaySW(), 1);
  EXPECT_NE(player.GetDecoderPtr()->GetDCCCMD(), nullptr);
}

// Colours, contrasts, display area and addresses live in the decoder and outlast the unit that set
// them, so a unit that leaves out a command is drawn with the values of the one before.
TEST(SPUDecode, ANewUnitKeepsTheColoursOfTheUnitBefore) {
  TempFolder folder;
  Bytes first = BuildUnit(
      Bytes{0x00, 0x00},
      {{0, Concat({SetColor(5, 6, 7, 8), SetContr(9, 10, 11, 12), SetDArea(1, 2, 3, 4), SetDspxa(4, 5)})}});
  Bytes second = BuildUnit(Bytes{0x00, 0x00}, {{0, StaDsp()}, {50, SetColor(1, 1, 1, 1)}});
  WriteFile(folder.File("first.sup"), first);
  WriteFile(folder.File("second.sup"), second);
  CAppSPUDecoder player;
  Picture picture = Blank(480);
  ASSERT_EQ(player.PrepareSPU(folder.Wide("first.sup"), 1), 0);
  player.DecodeAndOverlay(1, picture.bytes.data(), true);
  ASSERT_EQ(player.PrepareSPU(folder.Wide("second.sup"), 1), 0);
  player.DecodeAndOverlay(1, picture.bytes.data(), true);
  CSPUDecode* decoder = player.GetDecoderPtr();
  int c[4], k[4], area[4], address[2];
  decoder->GetColor(&c[0], &c[1], &c[2], &c[3]);
  decoder->GetContrast(&k[0], &k[1], &k[2], &k[3]);
  decoder->GetDisplayArea(&area[0], &area[1], &area[2], &area[3]);
  decoder->GetPXDAddress(&address[0], &address[1]);
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(std::vector<int>(k, k + 4), (std::vector<int>{9, 10, 11, 12}));
  // SetDArea takes left, right, top and bottom, while GetDisplayArea answers left, top, width and
  // height: 1 to 2 and 3 to 4 become 1, 3, 2, 2.
  EXPECT_EQ(std::vector<int>(area, area + 4), (std::vector<int>{1, 3, 2, 2}));
  EXPECT_EQ(std::vector<int>(address, address + 2), (std::vector<int>{4, 5}));
  EXPECT_EQ(decoder->GetDisplayStatus(), 1);
  // Until the new unit's own sequence sets them.
  player.DecodeAndOverlay(30, picture.bytes.data(), true);
  decoder->GetColor(&c[0], &c[1], &c[2], &c[3]);
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{1, 1, 1, 1}));
}

TEST(SPUDecode, DefaultsPaletteAndReset) {
  CSubPictureUnit unit;
  CSPUDecode* decoder = unit.GetDecoderPtr();
  int c[4], k[4], address[2];
  decoder->GetColor(&c[0], &c[1], &c[2], &c[3]);
  decoder->GetContrast(&k[0], &k[1], &k[2], &k[3]);
  decoder->GetPXDAddress(&address[0], &address[1]);
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<int>(k, k + 4), (std::vector<int>{15, 15, 15, 0}));
  EXPECT_EQ(address[0], 4);
  EXPECT_EQ(address[1], 4);
  EXPECT_FALSE(decoder->GetHalfSize());
  const _S_SPUPalette* palette = unit.GetPGCColorPalette();
  EXPECT_EQ(palette[3].red, 255);
  EXPECT_EQ(palette[3].contrast, 0);
  EXPECT_EQ(palette[14].red, 222);
  EXPECT_EQ(palette[14].green, 125);
  const _S_SPUPalette* base = decoder->GetBaseColors().GetSPUPalette();
  EXPECT_EQ(base[0].contrast, 0);
  EXPECT_EQ(base[2].red, 255);
  EXPECT_EQ(base[3].blue, 255);

  // A palette of three colours replaces the first three entries only.
  CColorArray three(3);
  three.SetAtRGB(0, 1, 2, 3);
  three.SetAtRGB(2, 7, 8, 9);
  unit.SetPGCColorPalette(three);
  EXPECT_EQ(palette[0].red, 1);
  EXPECT_EQ(palette[0].contrast, 15);
  EXPECT_EQ(palette[2].blue, 9);
  EXPECT_EQ(palette[3].red, 255);
  EXPECT_EQ(palette[3].contrast, 0);

  CSP_AreaColor button;
  button.SetArea(10, 10, 5, 5);
  unit.SetButtonColor(button);
  ASSERT_NE(decoder->GetButtonArea(), nullptr);
  unit.ResetAll();
  EXPECT_EQ(decoder->GetButtonArea(), nullptr);
  // A new decoder starts at full size, as checked above, so it is ResetAll that turns half size
  // on. Code that resets a unit must set the size again before it draws at full size.
  EXPECT_TRUE(decoder->GetHalfSize());  // reset leaves half size on
  EXPECT_EQ(unit.GetPGCColorPalette()[0].blue, 255);
}

TEST(SPUDecode, PixelFormats) {
  Bytes bytes = BitmapUnit(Filled(4, 1, 1), 0, 0);
  CSubPictureUnit unit;
  Load(unit, bytes);
  // The array gives the byte offsets of red, green and blue within a pixel, followed by the fourth
  // component.
  const int bgra[4] = {2, 1, 0, 3};
  unit.SetPixelFormat(4, bgra);
  std::vector<uint8_t> picture(720 * 576 * 4, 0);
  unit.DecodeAndOverlay(1, picture.data(), 576);
  const CColorArray palette = TestPalette();
  const CColor& c = palette.GetAtConst(1);
  EXPECT_EQ(picture[0], c.GetBlue());
  EXPECT_EQ(picture[1], c.GetGreen());
  EXPECT_EQ(picture[2], c.GetRed());
  EXPECT_EQ(picture[3], 0);
  EXPECT_EQ(picture[4 * 3 + 2], c.GetRed());
  EXPECT_EQ(picture[4 * 4 + 2], 0);
  // A component outside the pixel is refused.
  const int outside[4] = {0, 1, 4, 3};
  unit.SetPixelFormat(4, outside);
  unit.SetPixelFormat(0, bgra);
  EXPECT_EQ(unit.GetDecoderPtr()->GetBytesPerPixel(), 4);
}

// The arguments are buffer, start offset, value and count. Only the low byte of the value is
// stored, so 0x1AB writes 0xAB at offsets 1 to 3, and a count of zero or less writes nothing.
TEST(SPUDecode, FillPattern) {
  uint8_t buffer[6] = {0, 0, 0, 0, 0, 0};
  CSPUDecode::DoFillPattern(buffer, 1, 0x1AB, 3);
  CSPUDecode::DoFillPattern(buffer, 0, 0x55, 0);
  CSPUDecode::DoFillPattern(buffer, 0, 0x55, -2);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{0, 0xAB, 0xAB, 0xAB, 0, 0}));
}

}  // namespace
