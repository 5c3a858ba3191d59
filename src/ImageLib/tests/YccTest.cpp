// Raw YCbCr stills: every file length and subsampling hint, the format
// tables, the conversion values, and loading and resampling judged against
// ffmpeg's full-range (yuvj) conversion of the same smooth pictures.
#include "KitTestSupport.h"

#include "QimBufferImage.h"
#include "QimDib.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace {

using namespace kittest;

// Used by smoothPicture and the two comparison tests. The other tests need no outside program,
// because they check tables, single pixels or files filled with one value.
const std::string kFfmpeg = "/usr/bin/ffmpeg";

// Length of every detailed format 1 to 32, in order.
const uint32_t kLengths[32] = {126720, 253440, 506880, 518400, 126720, 253440, 506880,  518400,
                               168960, 337920, 675840, 691200, 253440, 506880, 1013760, 1036800,
                               152064, 304128, 608256, 622080, 152064, 304128, 608256,  622080,
                               202752, 405504, 811008, 829440, 304128, 608256, 1216512, 1244160};

// Walks each format number through the lookups and back: format to length and ratios, format to
// size and subsampling, then that pair to the format again. An entry changed in one table but not
// in the others breaks the round trip.
TEST(Ycc, EveryFormatHasItsLengthSizeAndSubsampling) {
  for (int32_t f = 1; f <= 32; ++f) {
    auto format = static_cast<tagEQIM_TV_FORMAT_RICH>(f);
    SCOPED_TRACE(f);
    uint32_t length = 0;
    ASSERT_TRUE(CQimBufferImage::yccGetFileSize(format, length));
    EXPECT_EQ(length, kLengths[f - 1]);
    tagEQIM_TV_FORMAT tv;
    int32_t w, h, hr, vr;
    ASSERT_TRUE(CQimBufferImage::yccGetInfo(format, tv, w, h, hr, vr));
    EXPECT_EQ(tv, f <= 16 ? ETF_NTSC : ETF_PAL);
    // One full luma plane plus two chroma planes, each divided by both ratios. For 720 x 480 in
    // 4:1:1 (ratios 4 and 1) that is 345600 + 2 * 180 * 480 = 518400.
    EXPECT_EQ(int64_t{w} * h + 2 * int64_t{w / hr} * (h / vr), length);
    tagEQIM_TV_DIMENSIONS dimensions;
    tagEQIM_SUBSAMPLEFORMAT subsample;
    ASSERT_TRUE(CQimBufferImage::yccGetInfo(format, dimensions, subsample));
    tagEQIM_TV_FORMAT_RICH back;
    ASSERT_TRUE(CQimBufferImage::yccGetRichFormat(dimensions, subsample, back));
    EXPECT_EQ(back, format);
    tagEQIM_SUBSAMPLEFORMAT fromRatios;
    ASSERT_TRUE(CQimBufferImage::yccGetSubSampleFormat(hr, vr, fromRatios));
    EXPECT_EQ(fromRatios, subsample);
  }
  // Starts as a valid format, so the check below proves that the failing call itself writes
  // ETR_UNKNOWN.
  tagEQIM_TV_FORMAT_RICH none = ETR_NTSC_352_240_411;
  EXPECT_FALSE(CQimBufferImage::yccGetRichFormat(ETD_OTHER, ESS_420, none));
  EXPECT_EQ(none, ETR_UNKNOWN);
}

TEST(Ycc, EveryLengthAndHint) {
  // Hints 0, 4:1:1, 4:2:0, 4:2:2, 4:4:4: the format each length gives.
  struct Row {
    uint32_t length;
    int32_t formats[5];
  };
  // A hint matters only where formats share a length. 253440 is format 2, 6 or 13, so hints 4:1:1
  // and 4:4:4 change the answer; without a usable hint 4:2:0 wins. 168960 belongs to format 9
  // alone, and every hint gives 9. The exception is 126720: it fits formats 1 and 5, yet even the
  // 4:1:1 hint gives 5, while its PAL counterpart 152064 does honour that hint.
  const Row rows[] = {
      {126720, {5, 5, 5, 5, 5}},       {152064, {21, 17, 21, 21, 21}},  {253440, {6, 2, 6, 6, 13}},
      {304128, {22, 18, 22, 22, 29}},  {506880, {7, 3, 7, 7, 14}},      {518400, {8, 4, 8, 8, 8}},
      {608256, {23, 19, 23, 23, 30}},  {622080, {24, 20, 24, 24, 24}},  {168960, {9, 9, 9, 9, 9}},
      {202752, {25, 25, 25, 25, 25}},  {337920, {10, 10, 10, 10, 10}},  {405504, {26, 26, 26, 26, 26}},
      {675840, {11, 11, 11, 11, 11}},  {691200, {12, 12, 12, 12, 12}},  {811008, {27, 27, 27, 27, 27}},
      {829440, {28, 28, 28, 28, 28}},  {1013760, {15, 15, 15, 15, 15}}, {1036800, {16, 16, 16, 16, 16}},
      {1216512, {31, 31, 31, 31, 31}}, {1244160, {32, 32, 32, 32, 32}},
  };
  const int32_t hints[5] = {0, ESS_411, ESS_420, ESS_422, ESS_444};
  for (const Row& row : rows)
    for (int i = 0; i < 5; ++i) {
      tagEQIM_TV_FORMAT_RICH format;
      ASSERT_TRUE(CQimBufferImage::yccGetRichFormat(row.length, format, hints[i])) << row.length;
      EXPECT_EQ(format, row.formats[i]) << row.length << " hint " << hints[i];
    }
  // Lengths must match exactly: one byte either side of 518400 is refused, as is one byte past the
  // largest format. 84480 is the luma plane of 352 x 240 without its chroma.
  for (uint32_t bad : {0u, 518401u, 518399u, 84480u, 1244161u}) {
    tagEQIM_TV_FORMAT_RICH format = ETR_PAL_720_576_444;
    EXPECT_FALSE(CQimBufferImage::yccGetRichFormat(bad, format, 0)) << bad;
    EXPECT_EQ(format, ETR_UNKNOWN);
  }
}

TEST(Ycc, SizeQueries) {
  tagEQIM_TV_DIMENSIONS dimensions;
  // The sides need not match one by one: 480 x 176 has 84480 pixels, as many as 352 x 240, and is
  // accepted as that size.
  ASSERT_TRUE(CQimBufferImage::yccGetTvDimensions(480, 176, dimensions));
  EXPECT_EQ(dimensions, ETD_352_240);
  EXPECT_FALSE(CQimBufferImage::yccGetTvDimensions(720, 481, dimensions));
  uint32_t length = 0;
  ASSERT_TRUE(CQimBufferImage::yccGetFileSize(720, 480, 2, 2, length));
  EXPECT_EQ(length, 518400u);
  // The ratios divide the sides, so a zero must be refused before the division.
  EXPECT_FALSE(CQimBufferImage::yccGetFileSize(720, 480, 0, 2, length));
  int32_t w = 1, h = 1;
  // ETR_OTHER has no dimensions, so the call fails and overwrites the width with 0. The lookup of
  // its size class below still succeeds, with ETD_OTHER.
  EXPECT_FALSE(CQimBufferImage::yccGetDimensions(ETR_OTHER, w, h));
  EXPECT_EQ(w, 0);
  ASSERT_TRUE(CQimBufferImage::yccGetTvDimensions(ETR_OTHER, dimensions));
  EXPECT_EQ(dimensions, ETD_OTHER);
  tagEQIM_SUBSAMPLEFORMAT subsample;
  // 0x104 and 0x201 reduce to 4 and 1, the ratios of 4:1:1.
  ASSERT_TRUE(CQimBufferImage::yccGetSubSampleFormat(0x104, 0x201, subsample));  // low bytes only
  EXPECT_EQ(subsample, ESS_411);
  tagEQIM_TV_FORMAT tv;
  ASSERT_TRUE(CQimBufferImage::yccGetTvFormat(ETD_704_576, tv));
  EXPECT_EQ(tv, ETF_PAL);
}

TEST(Ycc, ConversionValues) {
  struct Row {
    uint8_t y, cb, cr;
    bool smooth;
    uint8_t r, g, b;
  };
  // Luma is full range: 235 stays near 235 and is not stretched to 255. Neutral chroma may still
  // leave red and blue one below green. The last two rows reach the clamps: with all inputs 0, red
  // and blue would be negative and become 0, while green gains about 0.344 * 128 + 0.714 * 128 =
  // 135.
  const Row rows[] = {
      {235, 128, 128, true, 234, 235, 234},
      {16, 128, 128, true, 15, 16, 15},
      {255, 255, 255, true, 255, 120, 255},
      {0, 0, 0, true, 0, 135, 0},
  };
  for (const Row& row : rows) {
    uint8_t r, g, b;
    CQimBufferImage::yccToRgb(row.y, row.cb, row.cr, row.smooth, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{row.r, row.g, row.b}))
        << int(row.y) << " " << int(row.cb) << " " << int(row.cr);
  }
  // The fast tables clear the low three bits of each input: 239 converts as 232.
  for (int cb : {0, 77, 128, 255})
    for (int cr : {3, 128, 250}) {
      uint8_t fast[3], exact[3];
      // The exact conversion of inputs masked by hand serves as the reference for the fast one. A
      // Cb of 77, for example, must act as 72, and a Cr of 250 as 248.
      CQimBufferImage::yccToRgb(239, uint8_t(cb), uint8_t(cr), false, fast[0], fast[1], fast[2]);
      CQimBufferImage::yccToRgb(232, uint8_t(cb & ~7), uint8_t(cr & ~7), true, exact[0], exact[1], exact[2]);
      EXPECT_EQ(std::vector<uint8_t>(fast, fast + 3), std::vector<uint8_t>(exact, exact + 3));
    }
}

// A file that cannot be opened gives an empty vector, which the callers' length checks then catch.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces an existing file. The stream is a temporary, so it is flushed and closed before the
// function returns and the code under test sees the full length.
void writeFile(const std::string& path, size_t length, uint8_t value) {
  std::ofstream(path, std::ios::binary) << std::string(length, char(value));
}

// The loaded image as top-down RGB bytes.
std::vector<uint8_t> rgbOf(const CQimBufferImage& image) {
  const SQimBitmapInfoHeader* h = image.getDibPtrBih();
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < h->biHeight; ++y) {
    // DIB rows are stored bottom-up and padded, so row y is counted from the end in steps of
    // widthBytes, not 3 * biWidth. Pixels are read as three bytes in blue, green, red order, so
    // the image must be 24-bit.
    const uint8_t* row = image.getDibPtrBits() + size_t(h->biHeight - 1 - y) * CQimDib::widthBytes(*h);
    for (int32_t x = 0; x < h->biWidth; ++x)
      out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return out;
}

// Largest difference between two bytes at the same position. Unequal or empty inputs give 999,
// above the 255 that bytes can differ by, so a failed load or an empty ffmpeg result cannot pass a
// tolerance check.
int worst(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 999;
  int w = 0;
  for (size_t i = 0; i < a.size(); ++i) w = std::max(w, std::abs(int(a[i]) - int(b[i])));
  return w;
}

TEST(Ycc, FilesByLengthAndHint) {
  TempDir dir;
  std::string ntsc = dir.path("frame.yuv");
  writeFile(ntsc, 518400, 128);
  tagEQIM_TV_FORMAT_RICH format = ETR_UNKNOWN;
  ASSERT_TRUE(CQimBufferImage::yccGetInfo(wide(ntsc).c_str(), format, 0));
  EXPECT_EQ(format, ETR_NTSC_720_480_420);
  ASSERT_TRUE(CQimBufferImage::yccGetInfo(wide(ntsc).c_str(), format, ESS_411));
  EXPECT_EQ(format, ETR_NTSC_720_480_411);
  tagEQIM_TV_FORMAT tv;
  int32_t w, h, hr, vr;
  ASSERT_TRUE(CQimBufferImage::yccGetInfo(wide(ntsc).c_str(), tv, w, h, hr, vr, ESS_411));
  EXPECT_EQ((std::array<int32_t, 4>{w, h, hr, vr}), (std::array<int32_t, 4>{720, 480, 4, 1}));

  std::string small = dir.path("small.yuv");
  writeFile(small, 126720, 128);
  for (int32_t hint : {0, int32_t(ESS_411), int32_t(ESS_444)}) {
    CQimBufferImage image;
    ASSERT_TRUE(image.createFromFileYcc(wide(small).c_str(), hint, true));
    CQimSize size;
    ASSERT_TRUE(image.getDibDimensions(size));
    EXPECT_EQ(size, CQimSize(352, 240));
  }

  // A wrong length is refused and keeps the image; a missing file leaves
  // the format as it was.
  std::string odd = dir.path("odd.yuv");
  writeFile(odd, 518401, 128);
  CQimBufferImage kept(2, 2, 24);
  EXPECT_FALSE(kept.createFromFileYcc(wide(odd).c_str(), 0, true));
  EXPECT_NE(kept.getDibPtrBih(), nullptr);
  format = ETR_PAL_352_288_411;
  EXPECT_FALSE(CQimBufferImage::yccGetInfo(wide(odd).c_str(), format, 0));
  EXPECT_EQ(format, ETR_UNKNOWN);
  // Set again because the call before left ETR_UNKNOWN here; only a fresh value can show that a
  // missing file leaves it untouched.
  format = ETR_PAL_352_288_411;
  EXPECT_FALSE(CQimBufferImage::yccGetInfo(wide(dir.path("missing.yuv")).c_str(), format, 0));
  EXPECT_EQ(format, ETR_PAL_352_288_411);
}

// A smooth picture made by ffmpeg in a full-range planar format.
std::string smoothPicture(const TempDir& dir, const std::string& pixFmt, const std::string& size) {
  std::string path = dir.path(pixFmt + "-" + size + ".yuv");
  run({kFfmpeg, "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
       "gradients=s=" + size + ":c0=0xd02010:c1=0x10c0f0:x0=0:y0=0:x1=700:y1=500:nb_colors=2:seed=1",
       "-frames:v", "1", "-pix_fmt", pixFmt, "-f", "rawvideo", "-y", path});
  return path;
}

TEST(Ycc, LoadingAgreesWithFfmpegFullRange) {
  TempDir dir;
  struct Case {
    const char* pixFmt;
    const char* size;
    int32_t hint;
    int32_t width, height;
  };
  // Hints appear where the length would otherwise select another format: 518400 defaults to 4:2:0,
  // and 304128 to a 4:2:0 format of another size. The 704 x 480 picture in 4:2:2 has 675840 bytes,
  // a length no other format shares.
  const Case cases[] = {{"yuvj420p", "720x576", 0, 720, 576},
                        {"yuvj411p", "720x480", ESS_411, 720, 480},
                        {"yuvj422p", "704x480", 0, 704, 480},
                        {"yuvj444p", "352x288", ESS_444, 352, 288}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixFmt);
    std::string path = smoothPicture(dir, c.pixFmt, c.size);
    // Smoothing upsamples the chroma bilinearly: the judge does the same.
    std::string raw =
        run({kFfmpeg, "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", c.pixFmt, "-s",
             c.size, "-i", path, "-sws_flags", "bilinear", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    std::vector<uint8_t> judged(raw.begin(), raw.end());
    ASSERT_EQ(judged.size(), size_t(c.width) * c.height * 3);
    CQimBufferImage image;
    ASSERT_TRUE(image.createFromFileYcc(wide(path).c_str(), c.hint, true));
    EXPECT_LE(worst(rgbOf(image), judged), 2);
    // The fast conversion drops the low three bits of each input.
    CQimBufferImage fast;
    ASSERT_TRUE(fast.createFromFileYcc(wide(path).c_str(), c.hint, false));
    // Dropping three bits loses up to 7 in luma and 7 in Cb, which blue weights by about 1.772:
    // roughly 19 in all. The limit of 24 leaves some room for rounding and chroma upsampling.
    EXPECT_LE(worst(rgbOf(fast), judged), 24);
  }
}

TEST(Ycc, ResamplingAgreesWithFfmpegScaling) {
  TempDir dir;
  std::string source = smoothPicture(dir, "yuvj420p", "720x576");
  std::string ours = dir.path("ours.yuv");
  ASSERT_TRUE(CQimBufferImage::convertYuvPalToYiqNtsc(wide(source).c_str(), wide(ours).c_str()));
  std::vector<uint8_t> converted = readAll(ours);
  // 704 x 576 in 4:2:0: 405504 luma bytes and half as many for chroma. Only the width changes,
  // from 720 to 704. Other formats share this length, so the byte comparison below is what
  // confirms the layout.
  ASSERT_EQ(converted.size(), 608256u);
  std::string raw = run({kFfmpeg, "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt",
                         "yuvj420p", "-s", "720x576", "-i", source, "-vf", "scale=704:576:flags=bilinear",
                         "-pix_fmt", "yuvj420p", "-f", "rawvideo", "-"});
  // Compares the stored planes directly, with no RGB conversion to hide or add error.
  EXPECT_LE(worst(converted, std::vector<uint8_t>(raw.begin(), raw.end())), 2);

  // To a format of another size and subsampling; the destination is replaced.
  std::string ntsc = dir.path("ntsc.yuv");
  // A short file already stands at the destination, so the exact length checked afterwards shows
  // that it was replaced, not appended to.
  writeFile(ntsc, 10, 0);
  ASSERT_TRUE(CQimBufferImage::convertYccImage(wide(source).c_str(), 0, wide(ntsc).c_str(),
                                               ETR_NTSC_352_240_444, false));
  EXPECT_EQ(readAll(ntsc).size(), 253440u);
  EXPECT_FALSE(
      CQimBufferImage::convertYccImage(wide(source).c_str(), 0, wide(ntsc).c_str(), ETR_OTHER, true));
  EXPECT_FALSE(CQimBufferImage::convertYccImage(wide(ntsc + "x").c_str(), 0, wide(ours).c_str(),
                                                ETR_NTSC_352_240_444, true));
  // Still the length from the first conversion: a missing source must fail before the destination
  // is truncated.
  EXPECT_EQ(readAll(ours).size(), 608256u);
}

}  // namespace
