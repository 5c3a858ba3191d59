// Value classes of the image library: colours and their conversions,
// enumerations and asset formats, rectangles, size rules, scale factors and
// the colour look-up table.
#include "Lut.h"
#include "QimColor.h"
#include "QimConstants.h"
#include "QimDib.h"
#include "QimFormats.h"
#include "QimGeometry.h"
#include "QimMediaInfo.h"
#include "QimStoreInfo.h"
#include "QimTransform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CS = CQimColorSpace;
using AF = CQimAssetFormat;
using CT = CQimCompressionInfo;

// A missing name becomes the text "<null>", because building a std::u16string from a null pointer
// is undefined. A lookup that finds nothing then shows up as a readable mismatch.
std::u16string name(const char16_t* text) { return text ? std::u16string(text) : u"<null>"; }

TEST(QimColor, ChannelOrderAndConversions) {
  CQimColor color(0x10, 0x20, 0x30, CS(CS::ECS_8_RGB));
  EXPECT_TRUE(color.isValid());
  // In a QimColorRef red sits in the lowest byte and blue in bits 16 to 23, so 0x10, 0x20, 0x30
  // packs to 0x00302010. The space given to the colour, RGB here, does not alter that layout.
  QimColorRef ref = color.getColorCOLORREF();
  EXPECT_EQ(ref & 0xFF, 0x10u);
  EXPECT_EQ((ref >> 16) & 0xFF, 0x30u);
  EXPECT_EQ(color.getAlpha(), 0);
  tagSQIM_PIX_BGR bgr = color;
  EXPECT_EQ(bgr.blue, 0x30);
  EXPECT_EQ(bgr.green, 0x20);
  EXPECT_EQ(bgr.red, 0x10);
  tagSQIM_PIX_ARGB argb = CQimColor(1, 2, 3, 4, CS(CS::ECS_8_ARGB));
  EXPECT_EQ(argb.alpha, 4);
  EXPECT_EQ(argb.red, 1);
  EXPECT_EQ(argb.blue, 3);

  // The same packed value read back: red comes from the low byte, and the colour is labelled
  // ECS_8_BGR, since a bare reference carries no space of its own.
  CQimColor fromRef(QimColorRef{0x00302010});
  EXPECT_EQ(fromRef.getColorSpace().getColorSpace(), CS::ECS_8_BGR);
  EXPECT_EQ(fromRef.getRed(), 0x10);
  EXPECT_EQ(fromRef.getBlue(), 0x30);
}

TEST(QimColor, OutOfRangeSpaceKeepsChannels) {
  CQimColor color(1, 2, 3, CS(CS::ECS_8_RGB));
  // 31 is one past the last named space, 30. The refusal has to come before any channel is stored,
  // or the colour would end up with the 9s under its old space.
  EXPECT_FALSE(color.setColor(9, 9, 9, 31));
  EXPECT_EQ(color.getRed(), 1);
  EXPECT_EQ(color.getGreen(), 2);
  EXPECT_EQ(color.getBlue(), 3);
  EXPECT_EQ(color.getColorSpace().getColorSpace(), CS::ECS_8_RGB);
}

TEST(QimColor, CmykBothWays) {
  struct Case {
    tagSQIM_PIX_CMYK cmyk;
    uint8_t red, green, blue;
  };
  // Each expected channel is 255 minus the sum of its ink and black, with the sum capped at 255.
  // For {10, 20, 30, 40} the sums 50, 60 and 70 give 205, 195 and 185. In the cyan case 200 + 100
  // is capped, so red is 0 rather than a wrapped value.
  const Case cases[] = {
      {{0, 0, 0, 255}, 0, 0, 0},        // black
      {{200, 0, 0, 100}, 0, 155, 155},  // cyan saturates with black
      {{0, 0, 0, 0}, 255, 255, 255},
      {{10, 20, 30, 40}, 205, 195, 185},
  };
  for (const Case& c : cases) {
    CQimColor color(c.cmyk);
    EXPECT_EQ(color.getColorSpace().getColorSpace(), CS::ECS_8_CMYK);
    EXPECT_EQ(color.getRed(), c.red);
    EXPECT_EQ(color.getGreen(), c.green);
    EXPECT_EQ(color.getBlue(), c.blue);
    EXPECT_EQ(color.getAlpha(), 0);
  }
  // To CMYK: complements, black the minimum, subtracted when not 0.
  tagSQIM_PIX_CMYK k = CQimColor(205, 195, 185, CS(CS::ECS_8_RGB));
  // The complements of 205, 195 and 185 are 50, 60 and 70. The smallest, 50, becomes black and is
  // taken off all three, leaving 0, 10 and 20.
  EXPECT_EQ(k.cyan, 0);
  EXPECT_EQ(k.magenta, 10);
  EXPECT_EQ(k.yellow, 20);
  EXPECT_EQ(k.black, 50);
  tagSQIM_PIX_CMYK white = CQimColor(255, 255, 255, CS(CS::ECS_8_RGB));
  EXPECT_EQ(white.black, 0);
  EXPECT_EQ(white.cyan, 0);
  // CMY values survive the round trip through the colour, which holds complements: cyan 1 is red
  // 254.
  tagSQIM_PIX_CMY cmy = CQimColor(tagSQIM_PIX_CMY{1, 2, 3});
  EXPECT_EQ(cmy.cyan, 1);
  EXPECT_EQ(cmy.yellow, 3);
  EXPECT_EQ(CQimColor(tagSQIM_PIX_CMY{1, 2, 3}).getRed(), 254);
}

TEST(QimColor, EqualityIncludesSpaceAndAlpha) {
  EXPECT_NE(CQimColor(1, 2, 3, CS(CS::ECS_8_RGB)), CQimColor(1, 2, 3, CS(CS::ECS_8_BGR)));
  EXPECT_NE(CQimColor(1, 2, 3, 4, CS(CS::ECS_8_RGB)), CQimColor(1, 2, 3, 5, CS(CS::ECS_8_RGB)));
  EXPECT_EQ(CQimColor(1, 2, 3, CS(CS::ECS_8_RGB)), CQimColor(1, 2, 3, CS(CS::ECS_8_RGB)));
}

TEST(QimColorSpace, FromBitCountsAndHeaders) {
  struct Case {
    uint16_t bits;
    bool gray;
    CS::tagEQIM_COLORSPACE space;
  };
  // The gray flag chooses between a gray and a palette space at the same depth, as both 1-bit rows
  // show. At 24 bits it has no effect: gray or not, the space is ECS_8_BGR. Depths of 2 and 12
  // bits have no space and give ECS_UNKNOWN.
  const Case cases[] = {
      {1, true, CS::ECS_1_GRAY},     {1, false, CS::ECS_1_PALETTE}, {4, true, CS::ECS_4_GRAY},
      {8, false, CS::ECS_8_PALETTE}, {16, true, CS::ECS_16_GRAY},   {24, true, CS::ECS_8_BGR},
      {32, false, CS::ECS_8_BGRA},   {2, false, CS::ECS_UNKNOWN},   {12, true, CS::ECS_UNKNOWN}};
  for (const Case& c : cases) EXPECT_EQ(CS(c.bits, c.gray).getColorSpace(), c.space) << c.bits;
  EXPECT_EQ(CS(CS::ECS_8_CMYK).getNumChannels(), 4);
  // 16 bits of gray plus 16 bits of alpha; the count covers the whole pixel, not one channel.
  EXPECT_EQ(CS(CS::ECS_16_GRAY_A).getBitsPerPixel(), 32);
  EXPECT_EQ(CS(CS::ECS_8_RGB).getBytesPerPixel(), 3);
  EXPECT_TRUE(CS(CS::ECS_16_A_GRAY).isGray());
  EXPECT_FALSE(CS(CS::ECS_1_PALETTE).isGray());
  EXPECT_EQ(name(CS::getStateName(30)), u"ECS_8_CIELUV8");
  EXPECT_EQ(CS::getStateName(31), nullptr);
}

TEST(QimColorSpace, GrayPaletteTest) {
  // The colour table must follow the header directly, as in a DIB in memory, because isGray gets
  // only a SQimBitmapInfo reference and finds the entries behind the header. A member placed
  // between the two would be read as colours.
  struct {
    SQimBitmapInfoHeader header;
    SQimRgbQuad colors[2];
  } dib{};
  dib.header.biSize = 40;
  dib.header.biBitCount = 1;
  dib.colors[0] = {0, 0, 0, 0};
  // The 7 lands in the entry's reserved byte, which must not count: the table is still gray when
  // only red, green and blue agree.
  dib.colors[1] = {255, 255, 255, 7};
  const auto& info = reinterpret_cast<const SQimBitmapInfo&>(dib);
  EXPECT_TRUE(CS::isGray(info));
  EXPECT_EQ(CS(info).getColorSpace(), CS::ECS_1_GRAY);
  // One channel off by one in one entry is enough to make the table a colour palette.
  dib.colors[1].rgbRed = 254;
  EXPECT_FALSE(CS::isGray(info));
  dib.header.biBitCount = 24;
  EXPECT_FALSE(CS::isGray(info));  // no colour table
}

TEST(QimChannelSpace, PlanesDecide) {
  SQimBitmapInfoHeader h{};
  // A plane count of 2 leaves the channel space unknown yet valid, even at a depth that is known.
  // With one plane the depth decides: 24 bits are interleaved, 8 bits contiguous, and 3 bits
  // unknown again.
  h.biPlanes = 2;
  h.biBitCount = 24;
  CQimChannelSpace two(h);
  EXPECT_TRUE(two.isValid());
  EXPECT_EQ(two.getChannelSpace(), CQimChannelSpace::ECS_UNKNOWN);
  h.biPlanes = 1;
  EXPECT_EQ(CQimChannelSpace(h).getChannelSpace(), CQimChannelSpace::ECS_INTERLEAVED);
  h.biBitCount = 8;
  EXPECT_EQ(CQimChannelSpace(h).getChannelSpace(), CQimChannelSpace::ECS_CONTIGUOUS);
  h.biBitCount = 3;
  EXPECT_EQ(CQimChannelSpace(h).getChannelSpace(), CQimChannelSpace::ECS_UNKNOWN);

  // Contiguous channels take a plane each, so CMYK needs four, while the default BGR description
  // needs one.
  CQimColorInfo info{CS(CS::ECS_8_CMYK), CQimChannelSpace(CQimChannelSpace::ECS_CONTIGUOUS)};
  EXPECT_EQ(info.getNumPlanes(), 4);
  EXPECT_EQ(CQimColorInfo::getDefault().getNumPlanes(), 1);
  EXPECT_EQ(CQimColorInfo::getDefault().getColorSpace().getColorSpace(), CS::ECS_8_BGR);
  SQimBitmapInfoHeader out{};
  // Starting from 9 shows that getColorInfo clears the colour count itself and does not rely on a
  // zeroed header.
  out.biClrUsed = 9;
  CQimColorInfo::getDefault().getColorInfo(out);
  EXPECT_EQ(out.biBitCount, 24);
  EXPECT_EQ(out.biPlanes, 1);
  EXPECT_EQ(out.biClrUsed, 0u);
}

TEST(QimEnumerations, RangesAndNames) {
  CQimAccessMode mode(CQimAccessMode::AM_CREATE);
  EXPECT_TRUE(mode.isAccessModeWriteEnabled());
  // An access mode outside the range is refused with false and the old mode stays, unlike the
  // compression and interpolation setters further down, whose answer does not tell whether the
  // value was taken.
  EXPECT_FALSE(mode.setAccessMode(7));
  EXPECT_EQ(mode.getAccessMode(), CQimAccessMode::AM_CREATE);
  EXPECT_FALSE(CQimAccessMode(-1).isValid());
  EXPECT_EQ(name(CQimAccessMode::getStateName(6)), u"AM_EXISTS");
  EXPECT_EQ(name(CQimClipboardFormat::getStateName(13)), u"ECF_WAVE");
  EXPECT_EQ(CQimClipboardFormat::getStateName(14), nullptr);
  EXPECT_EQ(name(CQimResourceFormat(CQimResourceFormat::ERF_BITMAP).getStateName()), u"ERF_BITMAP");
  EXPECT_EQ(name(CQimStoreInfo::getStateName(2)), u"SIT_FILE");
  EXPECT_EQ(CQimStoreInfo::getStateName(6), nullptr);

  // Compression and interpolation keep their value outside the range and still answer true.
  CT compression(CT::ECT_LZW, 5);
  EXPECT_TRUE(compression.setCompressionType(26));
  EXPECT_EQ(compression.getCompressionType(), CT::ECT_LZW);
  CQimInterpolationInfo interpolation(CQimInterpolationInfo::EIT_BILINEAR);
  EXPECT_TRUE(interpolation.setInterpolationType(6));
  EXPECT_EQ(interpolation.getInterpolationType(), CQimInterpolationInfo::EIT_BILINEAR);
}

TEST(QimCompressionInfo, DibCodes) {
  SQimBitmapInfoHeader h{};
  // Four DIB codes have a compression type of their own; another code, such as 4, ends as
  // ECT_UNKNOWN instead of being passed through.
  const std::pair<uint32_t, CT::tagEQIM_COMPRESSIONTYPE> fromDib[] = {
      {QIM_BI_RGB, CT::ECT_NONE},
      {QIM_BI_RLE8, CT::ECT_DIB_RLE8},
      {QIM_BI_RLE4, CT::ECT_DIB_RLE4},
      {QIM_BI_BITFIELDS, CT::ECT_DIB_BITFIELDS},
      {4, CT::ECT_UNKNOWN}};
  for (auto [code, type] : fromDib) {
    h.biCompression = code;
    EXPECT_EQ(CT(h).getCompressionType(), type);
  }
  // 99 is no result the calls below can give, so it proves that the code is written. JPEG has no
  // DIB code in this mapping: it answers true with QIM_BI_RGB.
  uint32_t code = 99;
  EXPECT_TRUE(CT(CT::ECT_DIB_RLE8).getCompressionDibType(code));
  EXPECT_EQ(code, QIM_BI_RLE8);
  EXPECT_TRUE(CT(CT::ECT_JPEG).getCompressionDibType(code));
  EXPECT_EQ(code, QIM_BI_RGB);
  // Set again because the JPEG call left QIM_BI_RGB behind, which would hide a missing write. Even
  // the refused type stores QIM_BI_RGB, so the return value is the only sign of failure.
  code = 99;
  EXPECT_FALSE(CT(CT::ECT_UNKNOWN).getCompressionDibType(code));
  EXPECT_EQ(code, QIM_BI_RGB);
  EXPECT_FALSE(CT(CT::ECT_NONE).isCompressed());
  EXPECT_TRUE(CT(CT::ECT_RLE).isCompressed());
}

TEST(QimAssetFormat, RangesAndFamilies) {
  // An explicit 0 is accepted and turned into EAFI_UNKNOWN, whereas the default constructor leaves
  // EAF_UNKNOWN.
  CQimAssetFormat zero(0);
  EXPECT_TRUE(zero.isValid());
  EXPECT_EQ(zero.getAssetFormat(), AF::EAFI_UNKNOWN);
  EXPECT_EQ(CQimAssetFormat().getAssetFormat(), AF::EAF_UNKNOWN);
  struct Case {
    int32_t value;
    bool accepted;
  };
  // The bits above the low 16 select the family, such as 0x2 for images and 0x4 for text. A
  // family's own UNKNOWN value is refused except for images. The bare numbers probe edges: 0x20041
  // is EAFI_YUV, so 0x20042 is just outside, and 0x40008 is refused although the higher 0x4000E
  // has a name.
  const Case cases[] = {{AF::EAFA_UNKNOWN, false}, {AF::EAFA_AC3, true},
                        {0x1000A, true},           {AF::EAFA_WAV, true},
                        {0x1000D, false},          {AF::EAFI_UNKNOWN, true},
                        {AF::EAFI_YUV, true},      {0x20042, false},
                        {AF::EAFM_UNKNOWN, false}, {AF::EAFM_MPG3, true},
                        {AF::EAFT_UNKNOWN, false}, {AF::EAFT_RTF, true},
                        {0x40008, false},          {AF::EAFT_SCD, true},
                        {0x40013, false},          {AF::EAFT_XLW, true},
                        {AF::EAFD_UNKNOWN, false}, {AF::EAFD_QUILLMARK_COLOR_PALETTE, true},
                        {0x50007, false},          {-1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(CQimAssetFormat(c.value).isValid(), c.accepted) << std::hex << c.value;

  CQimAssetFormat movie(0x30005);
  EXPECT_TRUE(movie.isAssetMediaMovie());
  EXPECT_FALSE(movie.isAssetMediaAudio());
  EXPECT_FALSE(movie.isAssetMediaImage());
  EXPECT_TRUE(CQimAssetFormat(AF::EAFD_QUILLMARK_MENU).isAssetMediaDvd());
  EXPECT_EQ(name(AF::getStateName(0x20041)), u"EAFI_YUV");
  EXPECT_EQ(name(AF::getStateName(0x4000E)), u"EAFT_QUILLMARK_LINE21");
  // The same value was accepted as valid above, so validity does not promise a name; callers of
  // getStateName must expect null.
  EXPECT_EQ(AF::getStateName(0x1000A), nullptr);
}

TEST(QimAssetFormat, Extensions) {
  // Only what follows the last dot counts, in either case: "archive.v2.Tif" is a TIF, and the dot
  // in the directory "/x.y" is ignored. Four-letter "jpeg" and one-letter "x" match nothing, while
  // two-letter "g3" does. "song.wav" stays unknown although a WAV format exists.
  const std::pair<const char16_t*, int32_t> cases[] = {
      {u"/a/b/photo.jpeg", AF::EAF_UNKNOWN},
      {u"noextension", AF::EAF_UNKNOWN},
      {u"/x.y/archive.v2.Tif", AF::EAFI_TIF},
      {u"pic.bmp", AF::EAFI_BMP},
      {u"fax.ic2", AF::EAFI_G32D},
      {u"fax.G32", AF::EAFI_G32D},
      {u"pic.pjp", AF::EAFI_PJPEG},
      {u"fax.g3", AF::EAFI_G3},
      {u"name.x", AF::EAF_UNKNOWN},
      {u"song.wav", AF::EAF_UNKNOWN},
      {u"pic.", AF::EAF_UNKNOWN},
      {u"pic.jbg", AF::EAFI_JBIG},
      {u"pic.b\u00e9p", AF::EAF_UNKNOWN},
  };
  // The failure label takes the first three characters of the path, so a new case needs a path of
  // at least two characters plus its terminator to stay inside the literal.
  for (auto [path, format] : cases)
    EXPECT_EQ(AF::getAssetFormat(path), format) << std::string(path, path + 3);
}

TEST(QimAssetFormat, ReadWriteLists) {
  // The lists carry no length: ECT_UNKNOWN ends them, and a null list counts as empty.
  auto count = [](const CT::tagEQIM_COMPRESSIONTYPE* list) {
    int n = 0;
    while (list && list[n] != CT::ECT_UNKNOWN) ++n;
    return n;
  };
  const CT::tagEQIM_COMPRESSIONTYPE* read = nullptr;
  const CT::tagEQIM_COMPRESSIONTYPE* write = nullptr;
  EXPECT_TRUE(AF::getStateReadWrite(AF::EAFI_TIF, read, write));
  EXPECT_EQ(count(read), 1);
  EXPECT_EQ(count(write), 8);
  EXPECT_EQ(write[5], CT::ECT_JPEG);
  // A format can be known and still have no lists. The call must overwrite both pointers with
  // null, or they would keep pointing at the TIF lists from the call before.
  EXPECT_TRUE(AF::getStateReadWrite(AF::EAFT_WSD, read, write));
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(write, nullptr);
  AF::getStateReadWrite(AF::EAFI_UNKNOWN, read, write);
  EXPECT_EQ(read, nullptr);
  AF::getStateReadWrite(AF::EAFA_WAV, read, write);
  EXPECT_EQ(count(read), 1);
  EXPECT_EQ(write, nullptr);
  AF::getStateReadWrite(AF::EAFI_PJPEG, read, write);
  EXPECT_EQ(write[0], CT::ECT_PROGRESSIVE);
  AF::getStateReadWrite(AF::EAFT_RTF, read, write);
  EXPECT_EQ(count(write), 1);
}

TEST(QimRect, IntersectionRule) {
  struct Case {
    tagSQIM_RECT a, b, result;
    bool allZero;
  };
  // Each axis is cut on its own by where the other rectangle's two edges fall relative to this
  // span. In the second case the left edge 5 lies inside 0 to 10 and the right edge 15 above it,
  // giving 5 to 10. Reversed edges are not normalised first, which is what the three commented
  // rows pin down.
  const Case cases[] = {
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, true},
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, false},
      {{0, 0, 10, 10}, {-5, -5, 5, 5}, {0, 0, 5, 5}, false},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, false},
      {{0, 0, 10, 10}, {-5, -5, 20, 20}, {0, 0, 10, 10}, false},
      {{2, 2, 10, 10}, {12, 0, -3, 10}, {2, 2, 10, 10}, false},  // above, below: this span kept
      {{0, 0, 10, 10}, {5, 0, -3, 10}, {0, 0, 5, 10}, false},    // inside, below: [a0, b0)
      {{0, 0, 10, 10}, {12, 0, 6, 10}, {6, 0, 10, 10}, false},   // above, inside: [b1, a1)
      {{0, 0, 10, 10}, {-9, 0, -4, 10}, {0, 0, 0, 10}, false},
  };
  for (const Case& c : cases) {
    CQimRect rect(c.a);
    // True means that the result is all zero, so it is not an answer to "do they meet". The last
    // case leaves {0, 0, 0, 10}, which has no width, and still returns false.
    EXPECT_EQ(rect.intersect(c.b), c.allZero);
    EXPECT_EQ(rect, c.result) << rect.getLeft() << "," << rect.getTop() << "," << rect.getRight() << ","
                              << rect.getBottom();
  }
  // Right and bottom edges are exclusive: a rectangle starting at 9 shares one unit with this one,
  // but one starting at 10 only touches it.
  EXPECT_TRUE(CQimRect(0, 0, 10, 10).isIntersect({9, 9, 20, 20}));
  EXPECT_FALSE(CQimRect(0, 0, 10, 10).isIntersect({10, 0, 20, 10}));
  EXPECT_TRUE(CQimRect(10, 10, 0, 0).isIntersect({5, 5, 6, 6}));  // normalised first
}

TEST(QimRect, BuildingAndInflating) {
  CQimRect rect(tagSQIM_POINT{3, 4}, tagSQIM_SIZE{10, 20});
  EXPECT_EQ(rect, (tagSQIM_RECT{3, 4, 10, 20}));  // the size's values as they stand
  // Setting a size keeps the top left corner: 3 + 5 and 4 + 6 give the right and bottom edges 8
  // and 10. Inflating then moves all four edges outwards, and deflating moves them back in.
  rect.setRect(5, 6);
  EXPECT_EQ(rect, (tagSQIM_RECT{3, 4, 8, 10}));
  rect.inflate(1, 2);
  EXPECT_EQ(rect, (tagSQIM_RECT{2, 2, 9, 12}));
  rect.deflate(tagSQIM_RECT{1, 1, 1, 1});
  EXPECT_EQ(rect, (tagSQIM_RECT{3, 3, 8, 11}));
  EXPECT_TRUE(rect == (tagSQIM_SIZE{5, 8}));
  CQimRect flipped(10, 10, 0, 0);
  EXPECT_TRUE(flipped.isEmpty());
  flipped.normalize();
  EXPECT_EQ(flipped, (tagSQIM_RECT{0, 0, 10, 10}));
  EXPECT_TRUE(CQimRect().isNull());
  EXPECT_EQ(CQimSize(-3, 4).abs(), (tagSQIM_SIZE{3, 4}));
  EXPECT_TRUE(CQimSize(0, 5).isEmpty());
}

TEST(QimMediaInfoImage, RowAndImageSizes) {
  using MI = CQimMediaInfoImage;
  // 10 pixels of 24 bits are 30 bytes, rounded up to the next multiple of 4. A zero depth, plane
  // count or alignment gives 0 instead of a size.
  EXPECT_EQ(MI::getBytesPerRowPadded(10, 24, 1, 4), 32u);
  EXPECT_EQ(MI::getBytesPerRowNonPadded(10, 24, 1), 30u);
  EXPECT_EQ(MI::getBytesPerRowPadded(1, 1, 1, 4), 4u);
  EXPECT_EQ(MI::getBytesPerRowPadded(10, 0, 1, 4), 0u);
  EXPECT_EQ(MI::getBytesPerRowPadded(10, 24, 0, 4), 0u);
  EXPECT_EQ(MI::getBytesPerRowPadded(10, 24, 1, 0), 0u);
  EXPECT_EQ(MI::getBytesPerRowPadded(3, 32, 4, 2), 4u);  // 8 bits per plane
  SQimBitmapInfoHeader h{};
  h.biWidth = 10;
  // A negative height marks a DIB stored from the top down; the size uses its absolute value, 32 x
  // 5 = 160.
  h.biHeight = -5;
  h.biBitCount = 24;
  h.biPlanes = 1;
  EXPECT_EQ(MI::getImageSize(h), 160u);
  // Rows of 10 bytes are padded to 12, and the 8-bit colour table takes 256 entries of 4 bytes,
  // followed by the 40-byte header: 120 + 1024 + 40 = 1184.
  EXPECT_EQ(CQimDib::sizeDib(10, 10, 8), 10u * 12 + 1024 + 40);
}

TEST(QimMediaInfoImage, DefaultsAndHeaderRoundTrip) {
  CQimMediaInfoImage fresh;
  EXPECT_TRUE(fresh.getSizeInfo().isNull());
  EXPECT_EQ(fresh.getColorInfo().getColorSpace().getColorSpace(), CS::ECS_UNKNOWN);
  EXPECT_EQ(fresh.getCompressionInfo().getCompressionType(), CT::ECT_UNKNOWN);
  EXPECT_TRUE(fresh.getTransformInfo().isEnabled());
  EXPECT_TRUE(fresh.getBufferRect().isNull());
  EXPECT_EQ(fresh.getStoreInfo(), nullptr);

  SQimBitmapInfoHeader h{};
  // The image size is passed as 0 on purpose: the header read back below must hold the computed
  // 24, from 7 bytes padded to 8 over three rows.
  CQimDib::init(h, 7, 3, 1, 8, QIM_BI_RGB, 0, 2835, 2835);
  CQimMediaInfoImage info(h, true, nullptr);
  EXPECT_TRUE(info.isValid());
  EXPECT_EQ(info.getColorInfo().getColorSpace().getColorSpace(), CS::ECS_8_GRAY);
  EXPECT_EQ(info.getColorInfo().getChannelSpace().getChannelSpace(), CQimChannelSpace::ECS_CONTIGUOUS);
  SQimBitmapInfoHeader back{};
  info.getMediaInfoImage(back);
  EXPECT_EQ(back.biSize, 40u);
  EXPECT_EQ(back.biWidth, 7);
  EXPECT_EQ(back.biBitCount, 8);
  EXPECT_EQ(back.biSizeImage, 8u * 3);
  EXPECT_EQ(back.biXPelsPerMeter, 2835);
  EXPECT_EQ(info.getDibSize(), 24u + 1024 + 40);

  // A new memory image reserves the whole DIB plus a BMP file header.
  CQimStoreInfoMemory memory(nullptr, 0, false);
  memory.setAccessMode(CQimAccessMode::AM_CREATE);
  CQimMediaInfoImage created(h, false, &memory);
  ASSERT_NE(created.getStoreInfoMemory(), nullptr);
  EXPECT_EQ(created.getStoreInfoMemory()->getMemorySize(), 24u + 1024 + 40 + 14);
  EXPECT_EQ(memory.getMemorySize(), 0u);  // the caller's description is untouched

  CQimMediaInfoImage copy(created);
  EXPECT_TRUE(copy == created);
  // The copy holds a store description of its own, so the two can be destroyed independently;
  // equality therefore compares contents, not pointers.
  EXPECT_NE(copy.getStoreInfo(), created.getStoreInfo());
  EXPECT_FALSE(copy == info);
  // A plain base description has no image form to create, so the result is null. An image
  // description yields a new object that the caller must delete.
  EXPECT_EQ(CQimMediaInfo::create(CQimMediaInfo()), nullptr);
  CQimMediaInfoImage* made = CQimMediaInfo::create(created);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(*made == created);
  delete made;
}

TEST(QimScaleInfo, NearZeroFactorsRefused) {
  // A refused factor in the constructor falls back to 1, whereas the setters below keep the factor
  // already held.
  CQimScaleInfo scale(0.0, 2.0, nullptr, true);
  EXPECT_DOUBLE_EQ(scale.getScaleX(), 1.0);
  EXPECT_DOUBLE_EQ(scale.getScaleY(), 2.0);
  EXPECT_FALSE(scale.setScaleX(0.0));
  EXPECT_FALSE(scale.setScaleY(1e-17));
  EXPECT_DOUBLE_EQ(scale.getScaleY(), 2.0);
  // The pair is handled factor by factor: x is taken and y keeps 2.0, yet the answer is true. It
  // does not mean that both were stored.
  EXPECT_TRUE(scale.setScale(3.0, 0.0));
  EXPECT_DOUBLE_EQ(scale.getScaleX(), 3.0);
  EXPECT_DOUBLE_EQ(scale.getScaleY(), 2.0);
  // Only closeness to zero is refused; a negative factor is legal.
  EXPECT_TRUE(scale.setScaleX(-0.5));
  CQimMirrorInfo mirror(true, false, true);
  EXPECT_FALSE(mirror.exists());
  mirror.setMirrorY(true);
  EXPECT_TRUE(mirror.exists());
  EXPECT_EQ(CQimRotateInfo(10.0), CQimRotateInfo(20.0));  // only the enabled flag compares
  EXPECT_NE(CQimRotateInfo(10.0, false, false), CQimRotateInfo(10.0));
}

TEST(Lut, IdentityAndLowBytes) {
  CLut lut;
  for (const uint8_t* table : {lut.GetRedLut(), lut.GetGreenLut(), lut.GetBlueLut()}) {
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255], 255);
  }
  EXPECT_FALSE(lut.SetLut(256, 1, 1, 1));
  EXPECT_FALSE(lut.SetLut(-1, 1, 1, 1));
  // Entries are bytes, so only the low byte of 300 is kept: 300 - 256 = 44. The index, by
  // contrast, is checked and must lie within 0 to 255.
  EXPECT_TRUE(lut.SetLut(7, 300, 0, 0));
  EXPECT_EQ(lut.GetRedLut()[7], 44);
  EXPECT_EQ(lut.GetGreenLut()[7], 0);
  CLut copy = lut;
  EXPECT_EQ(copy.GetRedLut()[7], 44);
  lut.ResetLut();
  EXPECT_EQ(lut.GetRedLut()[7], 7);
}

TEST(QimConstants, OneSetWithTheFourteenColoursInSpace16) {
  const SQimConstants& k = QimConstants();
  // Equal addresses show that there is one shared set, which lets code hold pointers into it, as
  // the colour pointers at the end do.
  EXPECT_EQ(&k, &QimConstants());
  EXPECT_EQ(k.colorSpace8Bgr.getColorSpace(), 16);
  EXPECT_EQ(k.colorSpace8Bgra.getColorSpace(), 15);
  EXPECT_FALSE(k.colorSpace8Bgr.getCalibratedFlag());
  EXPECT_EQ(k.contiguous.getChannelSpace(), 1);
  EXPECT_EQ(k.interleaved.getChannelSpace(), 2);
  struct Case {
    const CQimColor* color;
    int r, g, b;
  };
  const Case cases[] = {{&k.black, 0, 0, 0},           {&k.white, 255, 255, 255},   {&k.red, 255, 0, 0},
                        {&k.green, 0, 255, 0},         {&k.blue, 0, 0, 255},        {&k.cyan, 0, 255, 255},
                        {&k.yellow, 255, 255, 0},      {&k.magenta, 255, 0, 255},   {&k.orange, 255, 127, 0},
                        {&k.rose, 255, 0, 127},        {&k.violet, 127, 0, 255},    {&k.azure, 0, 127, 255},
                        {&k.springGreen, 0, 255, 127}, {&k.chartreuse, 127, 255, 0}};
  for (const Case& c : cases) {
    // 1 occurs in none of the expected colours, whose channels are 0, 127 or 255, so a channel
    // that getColor leaves unwritten is caught.
    uint8_t r = 1, g = 1, b = 1;
    CQimColorSpace space;
    c.color->getColor(r, g, b, space);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(space.getColorSpace(), 16);
  }
  EXPECT_EQ(k.blueColor, &k.blue);
  EXPECT_EQ(k.whiteColor, &k.white);
  EXPECT_EQ(k.redColor, &k.red);
  EXPECT_EQ(k.blackColor, &k.black);
}

}  // namespace
