// Tests of the colour seeker: the first four distinct colours of an image
// in reading order (rows whose padding must be skipped, colours met again,
// colours past the fourth), images that are missing or not loaded, and a
// palette image read from a file that gm made.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "Image.h"
#include "MString.h"
#include "SubPicColor.h"

namespace {

using Rgb = std::vector<uint8_t>;  // red, green, blue

// An image of width x height 3-byte pixels given row by row.
CImage MakeImage(int width, int height, const std::vector<Rgb>& pixels) {
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> rows(stride * size_t(height), 0xEE);  // padding that is no pixel
  for (size_t i = 0; i < pixels.size(); ++i) {
    const size_t at = (i / size_t(width)) * stride + (i % size_t(width)) * 3;
    std::copy(pixels[i].begin(), pixels[i].end(), rows.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return CImage(width, height, rows.data(), ePixelColorOrderRGB, 3);
}

std::vector<Rgb> Found(CSubPicColorSeeker& seeker) {
  std::vector<Rgb> colours;
  for (int16_t i = 0; i < seeker.GetColorUsed(); ++i) {
    const SColorUse* use = seeker.GetColorUse(i);
    EXPECT_EQ(1, use->used);
    colours.push_back({use->red, use->green, use->blue});
  }
  return colours;
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
const Rgb kGray{128, 128, 128};

TEST(SubPicColorTest, FirstFourColoursInReadingOrder) {
  const struct {
    const char* name;
    int width, height;
    std::vector<Rgb> pixels;
    std::vector<Rgb> expected;
  } kCases[] = {
      {"five in a row", 5, 1, {kBlack, kWhite, kRed, kGreen, kBlue}, {kBlack, kWhite, kRed, kGreen}},
      {"one colour", 3, 2, std::vector<Rgb>(6, kGray), {kGray}},
      // Rows of 9 bytes padded to 12: the padding is never a colour.
      {"rows with padding",
       3,
       3,
       {kRed, kRed, kBlue, kRed, kRed, kRed, kBlue, kWhite, kBlue},
       {kRed, kBlue, kWhite}},
      {"met again, then past the fourth",
       2,
       4,
       {kBlue, kBlue, kGray, kBlue, kGray, kRed, kBlack, kWhite},
       {kBlue, kGray, kRed, kBlack}},
      // Colours that differ in one component only are distinct.
      {"near colours",
       4,
       1,
       {{10, 20, 30}, {10, 20, 31}, {10, 21, 30}, {10, 20, 30}},
       {{10, 20, 30}, {10, 20, 31}, {10, 21, 30}}},
  };
  for (const auto& c : kCases) {
    CImage image = MakeImage(c.width, c.height, c.pixels);
    ASSERT_TRUE(image.IsLoaded()) << c.name;
    CSubPicColorSeeker seeker;
    ASSERT_TRUE(seeker.Seek(&image)) << c.name;
    EXPECT_EQ(c.expected, Found(seeker)) << c.name;
    EXPECT_FALSE(seeker.SeekColor(0xEE, 0xEE, 0xEE)) << c.name;
  }
}

TEST(SubPicColorTest, EntriesCountAndCopies) {
  CSubPicColorSeeker seeker;
  EXPECT_EQ(0, seeker.GetColorUsed());
  EXPECT_FALSE(seeker.SeekColor(0, 0, 0));  // nothing is recorded yet

  CImage gray = MakeImage(3, 2, std::vector<Rgb>(6, kGray));
  ASSERT_TRUE(seeker.Seek(&gray));
  EXPECT_EQ(1, seeker.GetColorUsed());
  // Indexes at or above the count, or below 0, give entry 0.
  EXPECT_EQ(seeker.GetColorUse(0), seeker.GetColorUse(3));
  EXPECT_EQ(seeker.GetColorUse(0), seeker.GetColorUse(1));
  EXPECT_EQ(seeker.GetColorUse(0), seeker.GetColorUse(-1));
  EXPECT_EQ(seeker.GetColorUse(0), seeker.GetColorUse(32767));

  CSubPicColorSeeker copy(seeker);
  CSubPicColorSeeker assigned;
  assigned = seeker;
  EXPECT_EQ(Found(seeker), Found(copy));
  EXPECT_EQ(Found(seeker), Found(assigned));

  // A seek without a usable image clears what was recorded.
  EXPECT_FALSE(seeker.Seek(nullptr));
  EXPECT_EQ(0, seeker.GetColorUsed());
  EXPECT_FALSE(seeker.SeekColor(128, 128, 128));
  CImage empty;
  ASSERT_FALSE(empty.IsLoaded());
  ASSERT_TRUE(copy.Seek(&gray));
  EXPECT_FALSE(copy.Seek(&empty));
  EXPECT_EQ(0, copy.GetColorUsed());

  // Recording by hand stops at four.
  CSubPicColorSeeker manual;
  uint8_t pixels[] = {1, 2, 3, 1, 2, 3, 4, 5, 6};
  uint8_t* p = pixels;
  manual.CheckOnePixel(p);
  manual.CheckOnePixel(p);
  manual.CheckOnePixel(p);
  EXPECT_EQ(pixels + 9, p);
  EXPECT_EQ(2, manual.GetColorUsed());
  for (uint8_t v = 10; v < 15; ++v) manual.AddColorUse(v, v, v);
  EXPECT_EQ(4, manual.GetColorUsed());
  EXPECT_TRUE(manual.SeekColor(11, 11, 11));
  EXPECT_FALSE(manual.SeekColor(12, 12, 12));
}

// A palette image read from a GIF file: its colours come out as RGB, in
// the reading order of gm's own pixel listing.
TEST(SubPicColorTest, PaletteImageFromFile) {
  const std::string gif = audiotest::Made(
      {"/usr/bin/gm", "convert", "-size",   "7x3",   "xc:#102030",   "-fill",    "#FF8000", "-draw",
       "point 4,0",   "-fill",   "#00FF00", "-draw", "line 0,1 6,1", "-fill",    "#0000FF", "-draw",
       "point 6,2",   "-fill",   "#FFFFFF", "-draw", "point 0,2",    "GIF:{out}"},
      ".gif");
  ASSERT_FALSE(gif.empty());
  // Lines "x,y: ( r, g, b) #RRGGBB", rows from the top, left to right.
  std::vector<Rgb> expected;
  std::istringstream listing(audiotest::Run({"/usr/bin/gm", "convert", gif, "txt:-"}));
  for (std::string line; std::getline(listing, line) && expected.size() < 4;) {
    const size_t hash = line.find('#');
    ASSERT_NE(std::string::npos, hash) << line;
    const unsigned long value = std::stoul(line.substr(hash + 1, 6), nullptr, 16);
    const Rgb colour{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    if (std::find(expected.begin(), expected.end(), colour) == expected.end()) expected.push_back(colour);
  }
  ASSERT_EQ(4u, expected.size());

  CImage image(MString::FromUtf8(gif).c_str());
  ASSERT_TRUE(image.IsLoaded());
  CSubPicColorSeeker seeker;
  ASSERT_TRUE(seeker.Seek(&image));
  EXPECT_EQ(expected, Found(seeker));
  EXPECT_EQ((Rgb{0x00, 0xFF, 0x00}), expected[2]);  // the line of row 1 before row 2's colours
}

}  // namespace
