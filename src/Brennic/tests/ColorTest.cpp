// Tests of the colour values: CColor's packed form and studio-range Y, Cr,
// Cb (see also ColorSwscaleTest.cpp), palettes and their bounds, named
// palettes, button colours and the sub-picture mixing tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Color.h"
#include "SubPicColor.h"

namespace {

// Members stand in the order of GetYC's arguments, so the expected values below list Cr before Cb:
// pure red is {81, 240, 90}.
struct Yc {
  int y, cr, cb;
};

// GetYC writes straight into the members. They start at zero, so a component it left unset would
// compare as 0 and not as an indeterminate value.
Yc YcOf(int r, int g, int b) {
  Yc v{};
  CColor(r, g, b).GetYC(v.y, v.cr, v.cb);
  return v;
}

TEST(ColorTest, ValuesPackingAndStudioRange) {
  CColor c;
  EXPECT_EQ(0, c.GetRed());
  EXPECT_EQ(0, c.GetGreen());
  EXPECT_EQ(0, c.GetBlue());
  c.SetMixedRGB(0x112233);
  EXPECT_EQ(0x11, c.GetRed());
  EXPECT_EQ(0x22, c.GetGreen());
  EXPECT_EQ(0x33, c.GetBlue());
  EXPECT_EQ(0x112233u, c.GetMixedRGB());
  c.SetMixedRGB(0xFF445566);  // bits above 23 are not a colour
  EXPECT_EQ(0x445566u, c.GetMixedRGB());

  const int rgb[3] = {7, 8, 9};
  const CColor fromArray(rgb);
  const int* p = fromArray;
  EXPECT_EQ(7, p[0]);
  EXPECT_EQ(8, p[1]);
  EXPECT_EQ(9, p[2]);
  // The cast gives the null a pointer type, which selects the array constructor; a null array
  // yields black.
  EXPECT_EQ(0u, CColor(static_cast<const int*>(nullptr)).GetMixedRGB());

  // Greys keep both chroma values at 128, while pure red takes Cr and pure blue takes Cb to 240,
  // the top of the studio range.
  const struct {
    int r, g, b;
    Yc expected;
  } kCases[] = {
      {0, 0, 0, {16, 128, 128}},  {255, 255, 255, {234, 128, 128}},  // the luma sum lands just below 235
      {255, 0, 0, {81, 240, 90}}, {0, 0, 255, {40, 109, 240}},      {0, 255, 0, {144, 34, 53}},
  };
  for (const auto& k : kCases) {
    const Yc v = YcOf(k.r, k.g, k.b);
    EXPECT_EQ(k.expected.y, v.y) << k.r << "," << k.g << "," << k.b;
    EXPECT_EQ(k.expected.cr, v.cr) << k.r << "," << k.g << "," << k.b;
    EXPECT_EQ(k.expected.cb, v.cb) << k.r << "," << k.g << "," << k.b;
  }
}

TEST(ColorTest, ArrayBoundsAndCopies) {
  const int rgb[] = {1, 2, 3, 4, 5, 6, 255, 0, 0};
  CColorArray a(3, rgb);
  ASSERT_EQ(3, a.GetSize());
  EXPECT_EQ(0x040506u, a.GetAtMixedRGB(1));

  // Starting at 9 shows that an out-of-range GetAtRGB writes zeros; it does not leave its outputs
  // alone.
  int r = 9, g = 9, b = 9;
  a.GetAtRGB(3, r, g, b);  // the size itself is out of range
  EXPECT_EQ(0, r + g + b);
  // None of these three writes has a valid index, so the loop below must find every entry as it
  // was built. Entry i comes from the triple at rgb + 3 * i.
  a.SetAtRGB(-1, 9, 9, 9);
  a.SetAtMixedRGB(3, 0x999999);
  a.SetAt(-5, CColor(9, 9, 9));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CColor(rgb + 3 * i).GetMixedRGB(), a.GetAtMixedRGB(i));
  EXPECT_EQ(nullptr, a.GetAt(3));
  EXPECT_EQ(nullptr, a.GetAt(-1));
  EXPECT_EQ(0u, a.GetAtMixedRGB(-1));
  EXPECT_EQ(0u, a.GetAtConst(7).GetMixedRGB());

  // GetAtYC differs from GetAtRGB here: for an index out of range it leaves the outputs untouched,
  // so the -1 values survive.
  int y = -1, cr = -1, cb = -1;
  a.GetAtYC(3, y, cr, cb);
  EXPECT_EQ(-1, y);
  EXPECT_EQ(-1, cr);
  EXPECT_EQ(-1, cb);
  a.GetAtYC(2, y, cr, cb);
  EXPECT_EQ(81, y);
  EXPECT_EQ(240, cr);
  EXPECT_EQ(90, cb);

  CColorArray empty;
  // A raw array carries no length, so the palette's own size decides how many triples are read:
  // none here, and the first two of three for the palette of size 2 below.
  empty = rgb;  // sets existing entries only
  EXPECT_EQ(0, empty.GetSize());
  CColorArray two(2);
  two = rgb;
  EXPECT_EQ(2, two.GetSize());
  EXPECT_EQ(0x040506u, two.GetAtMixedRGB(1));
  // Assigning a null array keeps the entries already there.
  two = static_cast<const int*>(nullptr);
  EXPECT_EQ(0x040506u, two.GetAtMixedRGB(1));

  CColorArray copy;
  copy = a;
  // Changing the source after the assignment proves that the copy has entries of its own.
  a.SetAtRGB(0, 0, 0, 0);
  EXPECT_EQ(3, copy.GetSize());
  EXPECT_EQ(0x010203u, copy.GetAtMixedRGB(0));
  // Resizing drops the old contents even when shrinking: entry 0 was 0x010203 and reads 0
  // afterwards. Negative sizes count as 0.
  copy.SetSize(2);
  EXPECT_EQ(0u, copy.GetAtMixedRGB(0));  // new entries are black
  copy.SetSize(-4);
  EXPECT_EQ(0, copy.GetSize());
  EXPECT_EQ(0, CColorArray(-1).GetSize());
  a.RemoveAll();
  EXPECT_EQ(0, a.GetSize());
}

TEST(ColorTest, NamedPalettes) {
  CColorPaletteList list;
  // A bogus non-null pointer, never dereferenced, shows that GetHead on an empty list also resets
  // the palette output to null.
  CColorArray* palette = reinterpret_cast<CColorArray*>(1);
  EXPECT_EQ(nullptr, list.GetHead(&palette));
  EXPECT_EQ(nullptr, palette);

  CColorArray red(16);
  red.SetAtRGB(0, 255, 0, 0);
  list.Add(MString(u"Red"), &red);
  red.SetAtRGB(0, 0, 0, 0);  // the list holds its own copy
  CColorArray blue(2);
  blue.SetAtRGB(1, 0, 0, 255);
  list.Add(MString(u"Blue"), &blue);
  // A name added without a palette still gets an entry, and its look-up below returns an empty
  // array, not null. Null from GetColorArray therefore means the name is absent.
  list.Add(MString(u"None"), nullptr);
  ASSERT_EQ(3, list.GetSize());

  // A look-up inside a walk leaves the walk alone.
  std::vector<std::u16string> names;
  // GetHead restarts the walk and GetNext advances it, both returning the name and setting the
  // palette. A null name ends the walk, and a further GetNext stays at the end.
  for (MString* name = list.GetHead(&palette); name; name = list.GetNext(&palette)) {
    names.emplace_back(name->c_str());
    ASSERT_NE(nullptr, palette);
    CColorArray* found = nullptr;
    list.GetColorArray(u"Blue", &found);
    EXPECT_NE(nullptr, found);
  }
  EXPECT_EQ((std::vector<std::u16string>{u"Red", u"Blue", u"None"}), names);
  EXPECT_EQ(nullptr, list.GetNext(&palette));

  list.GetColorArray(u"Red", &palette);
  ASSERT_NE(nullptr, palette);
  EXPECT_EQ(0xFF0000u, palette->GetAtMixedRGB(0));
  list.GetColorArray(u"red", &palette);  // names match case for case
  EXPECT_EQ(nullptr, palette);
  list.GetColorArray(u"None", &palette);
  ASSERT_NE(nullptr, palette);
  EXPECT_EQ(0, palette->GetSize());

  CColorPaletteList copy;
  // The target starts with an entry of its own, so the checks below can tell replacing from
  // appending.
  copy.Add(MString(u"Old"), &red);
  copy = list;
  list.DeleteAt(3);  // the size as index changes nothing
  list.DeleteAt(-1);
  EXPECT_EQ(3, list.GetSize());
  list.DeleteAt(0);
  ASSERT_EQ(2, list.GetSize());
  EXPECT_EQ(u"Blue", std::u16string(list.GetHead(&palette)->c_str()));
  EXPECT_EQ(0x0000FFu, palette->GetAtMixedRGB(1));
  list.DeleteAll();
  EXPECT_EQ(0, list.GetSize());

  // The source list is empty by now, so these palettes can only come from the copy's own storage.
  ASSERT_EQ(3, copy.GetSize());
  copy.GetColorArray(u"Old", &palette);
  EXPECT_EQ(nullptr, palette);
  copy.GetColorArray(u"Red", &palette);
  ASSERT_NE(nullptr, palette);
  EXPECT_EQ(16, palette->GetSize());
}

TEST(ColorTest, ButtonColors) {
  CButtonColor button;
  int c[4] = {}, k[4] = {};
  button.GetColor(&c[0], &c[1], &c[2], &c[3]);
  button.GetContrast(&k[0], &k[1], &k[2], &k[3]);
  EXPECT_EQ((std::vector<int>{5, 6, 7, 8}), std::vector<int>(c, c + 4));
  EXPECT_EQ((std::vector<int>{13, 13, 13, 7}), std::vector<int>(k, k + 4));

  // Both setters keep the low 8 bits: 256 to 259 become 0 to 3, contrast 271 becomes 15 and -1
  // becomes 255. A stored contrast can thus exceed 15.
  button.SetColor(256, 257, 258, 259);
  button.SetContrast(15, 0, 271, -1);
  CButtonColor copy(button);
  CButtonColor assigned;
  assigned = button;
  for (const CButtonColor* b : {&button, &copy, &assigned}) {
    b->GetColor(&c[0], &c[1], &c[2], &c[3]);
    b->GetContrast(&k[0], &k[1], &k[2], &k[3]);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), std::vector<int>(c, c + 4));
    EXPECT_EQ((std::vector<int>{15, 0, 15, 255}), std::vector<int>(k, k + 4));
  }
  button.GetColor(nullptr, &c[1], nullptr, nullptr);  // null outputs are skipped
  EXPECT_EQ(1, c[1]);
}

TEST(ColorTest, OverlayTables) {
  // This test has not called InitializeColorTable at this point, so the tables must already be
  // filled.
  EXPECT_TRUE(CFastSubPicDecoder::sColorTableInitialized);
  for (int v = 0; v < 256; ++v) {
    for (int k = 0; k < 16; ++k) {
      // The colour value is the first index and the contrast the second. For v = 200 and k = 3 the
      // sub-picture share is 600 >> 4 = 37 and the video share 2600 >> 4 = 162.
      ASSERT_EQ((k * v) >> 4, CFastSubPicDecoder::sSubPicTable[v][k]);
      ASSERT_EQ(((16 - k) * v) >> 4, CFastSubPicDecoder::sVideoTable[v][k]);
    }
  }
  for (int video : {0, 1, 77, 128, 255}) {
    for (int subpic : {0, 15, 200, 255}) {
      EXPECT_EQ(video, CFastSubPicDecoder::OverlayColor(uint8_t(video), uint8_t(subpic), 0));
      // Contrast 15 is the maximum, so a sixteenth of the video always remains. Each share is
      // truncated before the sum: video 77 and sub-picture 200 give 4 + 187 = 191.
      EXPECT_EQ(video / 16 + 15 * subpic / 16,
                CFastSubPicDecoder::OverlayColor(uint8_t(video), uint8_t(subpic), 15));
      // Half and half, never above 255.
      EXPECT_EQ(video / 2 + subpic / 2, CFastSubPicDecoder::OverlayColor(uint8_t(video), uint8_t(subpic), 8));
    }
  }
  EXPECT_EQ(15, CFastSubPicDecoder::OverlayColor(255, 0, 15));
  // A contrast counts by its low 4 bits.
  EXPECT_EQ(CFastSubPicDecoder::OverlayColor(200, 40, 3), CFastSubPicDecoder::OverlayColor(200, 40, 0x13));

  // The pixel is both the video input and the result: 255 / 16 = 15 remains under a black
  // sub-picture. A null pixel is accepted.
  uint8_t pixel = 255, subpic = 0, contrast = 15;
  CFastSubPicDecoder::DirectOverlayColor(&pixel, subpic, contrast);
  EXPECT_EQ(15, pixel);
  CFastSubPicDecoder::DirectOverlayColor(nullptr, subpic, contrast);
  EXPECT_TRUE(CFastSubPicDecoder::InitializeColorTable());
}

}  // namespace
