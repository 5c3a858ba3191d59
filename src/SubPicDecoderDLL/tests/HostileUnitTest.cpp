// Units that point outside their bytes, whose chain of sequences does not
// move forward, or whose display area, pixel data addresses, colour-change
// sizes or end-of-line codes are wrong: refused, or drawn without reading
// outside the unit or writing outside the picture (run under
// AddressSanitizer in a QM_SANITIZE build; every picture here is exactly
// as large as its lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "AppSPUDecoder.h"
#include "Color.h"
#include "GlossenTestSupport.h"
#include "SubPictureUnit.h"

using namespace glossentest;

namespace {

// Two sequences at 12 and 18 over 8 bytes of pixel data.
Bytes Good() {
  return BuildUnit(Bytes(8, 0x55), {{0, Concat({StaDsp(), EndCmd()})}, {9, Concat({StpDsp(), EndCmd()})}});
}

void Set16(Bytes& b, size_t at, int value) {
  b[at] = static_cast<uint8_t>(value >> 8);
  b[at + 1] = static_cast<uint8_t>(value);
}

// What drawing a unit through every picture shape did: in how many of the
// shapes the picture changed, and in how many the last frame answered that
// the unit had ended.
struct Drawn {
  int shapes = 0;
  int changed = 0;
  int ended = 0;
};

// Draws a unit through every picture shape: PAL and NTSC, full and half
// size, 3 and 4 bytes a pixel.
Drawn DrawEverywhere(const Bytes& bytes, const CSP_AreaColor* button = nullptr) {
  Drawn drawn;
  for (bool ntsc : {false, true}) {
    for (bool half : {false, true}) {
      for (int bpp : {3, 4}) {
        CAppSPUDecoder player;
        player.SetSubPictureUnit(Owned(bytes), static_cast<int>(bytes.size()));
        const int offsets[4] = {bpp - 1, 1, 0, 3};
        player.SetPixelFormat(bpp, offsets);
        player.SetHalfSize(half);
        if (button) player.SetButtonColor(*button);
        player.InitDecode();
        const int lines = player.GetTargetLines(ntsc);
        std::vector<uint8_t> picture(static_cast<size_t>(half ? 360 : 720) * lines * bpp, 7);
        int answer = 0;
        for (int frame : {1, 100, 100000}) answer = player.DecodeAndOverlay(frame, picture.data(), ntsc);
        ++drawn.shapes;
        drawn.changed += std::any_of(picture.begin(), picture.end(), [](uint8_t b) { return b != 7; });
        drawn.ended += answer == 1;
      }
    }
  }
  return drawn;
}

TEST(HostileUnit, UnsoundUnitsAreRefused) {
  const int table = 12;
  const int second = 18;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"shorter than a header", {0x00, 0x03, 0x00}});
  {
    Bytes b = Good();
    Set16(b, 0, static_cast<int>(b.size()) + 1);
    cases.push_back({"unit size beyond the bytes", b});
  }
  {
    Bytes b = Good();
    Set16(b, 0, 3);
    cases.push_back({"unit size below the header", b});
  }
  {
    Bytes b = Good();
    Set16(b, 2, 2);
    cases.push_back({"table inside the header", b});
  }
  {
    Bytes b = Good();
    Set16(b, 2, static_cast<int>(b.size()) - 3);
    cases.push_back({"table head beyond the unit", b});
  }
  {
    Bytes b = Good();
    Set16(b, second + 2, table);
    cases.push_back({"chain going back", b});
  }
  {
    Bytes b = Good();
    Set16(b, table + 2, table + 2);
    cases.push_back({"next inside the sequence head", b});
  }
  {
    Bytes b = Good();
    Set16(b, table + 2, static_cast<int>(b.size()) - 2);
    cases.push_back({"next head beyond the unit", b});
  }
  {
    Bytes b = Good();
    Set16(b, table + 2, 0xFFFF);
    cases.push_back({"next far beyond", b});
  }
  TempFolder folder;
  ASSERT_EQ(Good()[3], table);
  for (const Case& c : cases) {
    CSubPictureUnit unit;
    EXPECT_EQ(unit.SetSubPictureUnit(Owned(c.bytes), static_cast<int>(c.bytes.size())), -1) << c.what;
    EXPECT_EQ(unit.GetFirstDcsq(), nullptr) << c.what;
    EXPECT_EQ(unit.GetSPUSize(), 0) << c.what;
    EXPECT_EQ(unit.WriteTo(folder.Wide("out.sup")), -1) << c.what;
    const Drawn drawn = DrawEverywhere(c.bytes);
    EXPECT_EQ(drawn.changed, 0) << c.what;
    EXPECT_EQ(drawn.ended, drawn.shapes) << c.what;
    WriteFile(folder.File("bad.sup"), c.bytes);
    CSubPictureUnit fromFile;
    EXPECT_EQ(fromFile.ReadFrom(folder.Wide("bad.sup")), -1) << c.what;
    EXPECT_EQ(fromFile.GetReadBuffer(), nullptr) << c.what;
  }
  // The good unit itself is read, and a file with bytes after the unit too.
  Bytes good = Good();
  good.push_back(0xEE);
  WriteFile(folder.File("good.sup"), good);
  CSubPictureUnit unit;
  EXPECT_EQ(unit.ReadFrom(folder.Wide("good.sup")), 0);
  EXPECT_NE(unit.GetFirstDcsq(), nullptr);
}

TEST(HostileUnit, DisplayAreasBeyondThePictureAreClipped) {
  // Columns and lines up to 1023, pixel data of long runs and fills.
  Bitmap bitmap{1024, 8, std::vector<int>(1024 * 8, 1)};
  size_t bottom = 0;
  Bytes pixels = EncodeFields(bitmap, bottom, true);
  for (int y1 : {0, 570, 1016}) {
    Bytes bytes =
        BuildUnit(pixels, {{0, Concat({SetDspxa(4, 4 + static_cast<int>(bottom)), SetContr(15, 15, 15, 15),
                                       SetDArea(0, 1023, y1, 1023), StaDsp()})}});
    CSP_AreaColor button;
    button.SetArea(700, 470, 400, 400);
    button.SetContrast(15, 15, 15, 15);
    DrawEverywhere(bytes, &button);
  }
  // A picture line drawn right up to its last byte, not beyond.
  Bytes bytes =
      BuildUnit(pixels, {{0, Concat({SetDspxa(4, 4 + static_cast<int>(bottom)), SetContr(15, 15, 15, 15),
                                     SetDArea(700, 1023, 575, 575), StaDsp()})}});
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  unit.InitDecode();
  std::vector<uint8_t> picture(720 * 576 * 3, 7);
  unit.DecodeAndOverlay(1, picture.data(), 576);
  EXPECT_EQ(picture[picture.size() - 3], 0);  // pattern colour: black
  EXPECT_EQ(picture[picture.size() - 3 * 21], 7);
}

TEST(HostileUnit, PixelDataAddressesOutsideReadNothing) {
  for (int address : {0, 2, 12, 30, 0x7FFF, 0xFFFF}) {
    Bytes bytes = BuildUnit(Bytes(8, 0x00), {{0, Concat({SetDspxa(address, address), SetContr(15, 15, 15, 15),
                                                         SetDArea(0, 719, 0, 575), StaDsp()})}});
    // Nothing to draw from: every picture stays as it was, and the unit
    // (which has no stop) plays on.
    const Drawn drawn = DrawEverywhere(bytes);
    EXPECT_EQ(drawn.changed, 0) << address;
    EXPECT_EQ(drawn.ended, 0) << address;
  }
}

TEST(HostileUnit, CommandsCutByTheirSequenceEnd) {
  // Each sequence ends inside a command's argument bytes.
  std::vector<Bytes> tails = {{0x03, 0x12},
                              {0x04},
                              {0x05, 0x00, 0x00},
                              {0x06, 0xFF, 0xFF},
                              {0x07},
                              {0x07, 0x00},
                              {0x07, 0xFF, 0xFF},
                              {0x07, 0x00, 0x10, 0x00, 0x14, 0x10, 0x18},
                              {0x07, 0x00, 0x00},
                              {0x07, 0x00, 0x01, 0x01}};
  for (const Bytes& tail : tails) {
    Bytes bytes =
        BuildUnit(Bytes(8, 0x11), {{0, Concat({SetDArea(0, 15, 0, 3), StaDsp(), tail})}, {1, tail}});
    CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
    ASSERT_NE(unit.GetFirstDcsq(), nullptr);
    EXPECT_EQ(unit.GetFirstDcsq()->GetNext()->HasCommand(0x02), 0);
    DrawEverywhere(bytes);
  }
}

TEST(HostileUnit, ColourChangeEntriesOfAnyShape) {
  std::vector<std::vector<LineControl>> shapes = {
      {{40, 20, {{100, {1, 2, 3, 4}, {15, 15, 15, 15}}}}},  // lines reversed
      {{0,
        1023,
        {{300, {1, 2, 3, 4}, {15, 15, 15, 15}}, {100, {5, 6, 7, 8}, {8, 8, 8, 8}}}}},  // columns back
      {{0, 575, {{1023, {1, 1, 1, 1}, {15, 15, 15, 15}}}}},
      {{0, 9, std::vector<PixelControl>(8, PixelControl{719, {9, 9, 9, 9}, {15, 15, 15, 15}})}},
  };
  for (const auto& shape : shapes) {
    Bytes colcon = ChgColcon(shape);
    Bytes bytes =
        BuildUnit(Bytes(8, 0x00),
                  {{0, Concat({SetDArea(0, 1023, 0, 1023), SetContr(15, 15, 15, 15), colcon, StaDsp()})}});
    DrawEverywhere(bytes);
  }
  // A line entry whose count is outside 1 to 8 skips 6 bytes and goes on.
  Bytes odd = ChgColcon({{0, 3, {}}, {0, 3, {{2, {0, 0, 9, 0}, {15, 15, 15, 15}}}}});
  odd.insert(odd.begin() + 7, 6, 0xAA);
  odd[2] = static_cast<uint8_t>(odd[2] + 6);
  Bytes bytes =
      BuildUnit(Bytes{0x55, 0x55}, {{0, Concat({SetDArea(0, 3, 0, 0), SetDspxa(4, 4), SetColor(0, 0, 1, 0),
                                                SetContr(0, 0, 15, 0), odd})}});
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  unit.InitDecode();
  std::vector<uint8_t> picture(720 * 3, 7);
  unit.DecodeAndOverlay(1, picture.data(), 1);
  const CSP_AreaColor* area = unit.GetDecoderPtr()->GetFirstColorArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetLeft(), 2);
  EXPECT_EQ(area->GetNext(), nullptr);
  EXPECT_EQ(picture[1 * 3], unit.GetPGCColorPalette()[1].red);
  EXPECT_EQ(picture[2 * 3], unit.GetPGCColorPalette()[9].red);
}

TEST(HostileUnit, AMalformedEndOfLineStopsItsField) {
  // Top field: a malformed line, then a good one; bottom field: two good.
  Bytes pixels = {0x00, 0x10, 0x50, 0x50, 0x50};
  Bytes bytes = BuildUnit(pixels, {{0, Concat({SetDspxa(4, 7), SetColor(0, 0, 1, 0), SetContr(0, 0, 15, 0),
                                               SetDArea(0, 0, 0, 3), StaDsp()})}});
  CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
  unit.InitDecode();
  Picture picture(720, 4, 1, 2, 3);
  unit.DecodeAndOverlay(1, picture.bytes.data(), 4);
  const _S_SPUPalette& c = unit.GetPGCColorPalette()[1];
  EXPECT_TRUE(picture.Is(0, 0, 1, 2, 3));
  EXPECT_TRUE(picture.Is(0, 1, c.red, c.green, c.blue));
  EXPECT_TRUE(picture.Is(0, 2, 1, 2, 3));
  EXPECT_TRUE(picture.Is(0, 3, c.red, c.green, c.blue));
}

TEST(HostileUnit, BitFlipsOfGoodUnits) {
  Bitmap bitmap{40, 9, {}};
  for (int i = 0; i < 40 * 9; ++i) bitmap.codes.push_back((i / 7) % 4);
  size_t bottom = 0;
  Bytes pixels = EncodeFields(bitmap, bottom);
  Bytes seed = BuildUnit(
      pixels, {{0, Concat({SetDspxa(4, 4 + static_cast<int>(bottom)), SetColor(1, 2, 3, 4),
                           SetContr(15, 8, 4, 0), SetDArea(600, 639, 560, 568),
                           ChgColcon({{562, 566, {{610, {5, 6, 7, 8}, {15, 15, 15, 15}}}}}), StaDsp()})},
               {40, Concat({StpDsp(), EndCmd()})}});
  std::mt19937 random(38);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = seed;
    const int flips = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < flips; ++i)
      bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    if (round % 5 == 0) bytes.resize(random() % bytes.size());
    CSubPictureUnit unit(Owned(bytes), static_cast<int>(bytes.size()));
    if (CSubPictureUnit::IsSoundUnit(bytes.data(), static_cast<int>(bytes.size()))) {
      unit.RemoveDisplayStopDcsq();
      unit.ModifyTimeOfDisplayStopDcsq(90000);
    }
    // A refused unit has no sequences, draws nothing and has ended at
    // once; a sound one keeps its sequences.
    const Drawn drawn = DrawEverywhere(bytes);
    if (CSubPictureUnit::IsSoundUnit(bytes.data(), static_cast<int>(bytes.size()))) {
      EXPECT_NE(unit.GetFirstDcsq(), nullptr) << round;
    } else {
      EXPECT_EQ(unit.GetFirstDcsq(), nullptr) << round;
      EXPECT_EQ(drawn.changed, 0) << round;
      EXPECT_EQ(drawn.ended, drawn.shapes) << round;
    }
  }
}

}  // namespace
