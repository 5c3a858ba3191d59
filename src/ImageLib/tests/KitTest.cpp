// The kit adapter against outside judges: every image kind the asset-kind
// recognition names, plus PNG and PCX, is loaded, queried and saved, and
// what we save is read back by `gm identify`, `tiffinfo` and ImageMagick's
// `identify` (PSD); code tables, the memory DIB form, colour conversions,
// pixel conversions and damaged input.
#include "KitTestSupport.h"

#include "Lut.h"
#include "QimDib.h"
#include "QimKit.h"
#include "QimMediaInfo.h"
#include "QimStoreInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using namespace kittest;
using AF = CQimAssetFormat;
using CT = CQimCompressionInfo;
using CS = CQimColorSpace;

// The image as top-down RGB bytes, read from the kit's DIB.
std::vector<uint8_t> rgbOf(const CQfoId& handle) {
  // Stays empty when the handle has no DIB; maxDifference then reports 999 instead of a match.
  std::vector<uint8_t> out;
  const SQimBitmapInfo* info = CQimKit::kitImageDibInfo(handle);
  if (!info) return out;
  const SQimBitmapInfoHeader& h = info->bmiHeader;
  uint32_t colors = 0;
  const SQimRgbQuad* palette = CQimKit::kitImagePalette(handle, colors);
  const uint8_t* bits = CQimKit::kitImageBits(handle);
  uint32_t stride = CQimDib::widthBytes(h);
  for (int32_t y = 0; y < h.biHeight; ++y) {
    // The DIB stores its bottom row first, so the top row is the last one in memory: with 48 rows,
    // y = 0 reads stored row 47. The stride includes the padding to 32 bits.
    const uint8_t* row = bits + size_t(h.biHeight - 1 - y) * stride;
    for (int32_t x = 0; x < h.biWidth; ++x) {
      uint32_t v = 0;
      switch (h.biBitCount) {
        case 1:
          // The leftmost pixel sits in the highest bit: x = 0 shifts byte 0 by 7, and x = 9 shifts
          // byte 1 by 6.
          v = (row[x / 8] >> (7 - x % 8)) & 1;
          break;
        case 4:
          // Two pixels share a byte, the even column in the upper half and the odd one in the
          // lower.
          v = (x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4;
          break;
        case 8:
          v = row[x];
          break;
        default:
          break;
      }
      if (h.biBitCount <= 8) {
        // An index past the colour table falls back to entry 0, which keeps the read inside the
        // palette.
        const SQimRgbQuad& q = palette[v < colors ? v : 0];
        out.insert(out.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
      } else {
        // Holds for 24 and 32 bits, where a pixel takes 3 or 4 bytes with blue first. The order is
        // turned round to red first, and a fourth byte is ignored.
        const uint8_t* p = row + x * (h.biBitCount / 8);
        out.insert(out.end(), {p[2], p[1], p[0]});
      }
    }
  }
  return out;
}

// GraphicsMagick's own decoding of a file, as top-down RGB bytes.
std::vector<uint8_t> gmRgb(const std::string& path) {
  // The rgb: output is bare samples with no header and no row padding, so its length can be
  // compared directly with that of rgbOf.
  std::string raw = run({kGm, "convert", path, "-depth", "8", "rgb:-"});
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

// Compares sample by sample and returns the largest gap. Buffers of different size, or empty ones,
// give 999; real gaps end at 255, so two failed decodings cannot pass as equal under the
// tolerances used here.
int maxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 999;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

// The identify tools end their output with a line break, which would spoil an exact comparison.
// Only the end is trimmed.
std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// One row drives the whole round trip in EveryKindLoadsQueriesAndSaves: an outside tool writes the
// file, the kit loads and saves it, and an outside tool judges the result.
struct Kind {
  const char* name;    // file extension
  int32_t format;      // asset format the kit reports and saves
  const char* magick;  // what `gm identify` calls it
  int tolerance;       // largest channel difference after a round trip
};
// The order matters: BmpRleAndJpegQuality takes entry 1 as its GIF. The tolerance of 60 for Photo
// CD is not reached, because the test leaves that kind once its save has been refused.
const Kind kKinds[] = {
    {"bmp", AF::EAFI_BMP, "BMP", 0},  {"gif", AF::EAFI_GIF, "GIF", 0},  {"jpg", AF::EAFI_JPG, "JPEG", 40},
    {"pcd", AF::EAFI_PCD, "PCD", 60}, {"psd", AF::EAFI_PSD, "PSD", 0},  {"pct", AF::EAFI_PCT, "PICT", 0},
    {"tga", AF::EAFI_TGA, "TGA", 0},  {"tif", AF::EAFI_TIF, "TIFF", 0}, {"sgi", AF::EAFI_SGI, "SGI", 0},
    {"png", AF::EAFI_PNG, "PNG", 0},  {"pcx", AF::EAFI_PCX, "PCX", 0},
};

// The outside reader's decoding: ImageMagick for PSD, GraphicsMagick otherwise.
std::vector<uint8_t> outsideRgb(const std::string& path, const Kind& kind) {
  // With [0] ImageMagick decodes the first image only. Further images in a PSD would add their own
  // samples and the lengths would no longer agree.
  if (kind.format != AF::EAFI_PSD) return gmRgb(path);
  std::string raw = run({kImConvert, path + "[0]", "-depth", "8", "rgb:-"});
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

// Gives each test its own directory and a 64 x 48 source picture, from which the other files are
// made. The green rectangle lies off centre, so a mirrored or shifted decoding differs from the
// original.
class KitFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = dir_.path("source.png");
    run({kGm, "convert", "-size", "64x48", "gradient:red-blue", "-fill", "green", "-draw",
         "rectangle 10,10 20,20", source_});
    // A fatal failure here makes gtest skip the test body, so the tests can rely on the source.
    // TearDown still runs, which is why it looks for the file again.
    ASSERT_TRUE(fs::exists(source_));
  }
  // The kit's JPEG quality is process-wide and every JPEG-compressed save
  // sets it (two tests here make one): each test, however it ends, gives
  // the kit's default (75) back.
  void TearDown() override {
    CQfoId image;
    if (!fs::exists(source_) || !loadFile(source_, image)) return;
    // The file itself is of no interest. The save is made for its side effect, setting the
    // process-wide quality to 75 so that the next test does not inherit 40 or 60.
    EXPECT_TRUE(saveFile(image, dir_.path("default-quality.tif"), AF::EAFI_TIF, CT::ECT_JPEG, 75));
    CQimKit::kitImageFree(image);
  }
  // A file of the kind made by an outside writer.
  std::string fixture(const Kind& kind) {
    // PSD files come from ImageMagick. For the rest a prefix names gm's writer, which matters
    // where the extension is not the writer's name: made.pct is written as pict:.
    std::string path = dir_.path(std::string("made.") + kind.name);
    if (std::string(kind.name) == "psd")
      run({kImConvert, source_, path});
    else
      run({kGm, "convert", source_,
           std::string(kind.name == std::string("pct") ? "pict" : kind.name) + ":" + path});
    return path;
  }
  TempDir dir_;
  std::string source_;
};

TEST_F(KitFiles, EveryKindLoadsQueriesAndSaves) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::string made = fixture(kind);
    ASSERT_TRUE(fs::exists(made));
    int w = 0, h = 0;
    // The expected size is asked of the outside reader rather than taken as 64 x 48, because a
    // format may impose its own picture sizes, as Photo CD does.
    std::string judged = kind.format == AF::EAFI_PSD ? run({kImIdentify, "-format", "%w %h\n", made})
                                                     : run({kGm, "identify", "-format", "%w %h", made});
    std::istringstream(judged) >> w >> h;

    // Query.
    std::u16string name = wide(made);
    CQimStoreInfoFile info(name.c_str());
    // The caller sets the mode and opens the store. The query and the load below then share this
    // one open store.
    info.setAccessMode(CQimAccessMode::AM_READ);
    ASSERT_TRUE(info.open());
    SQimBitmapInfoHeader header{};
    CQimCompressionInfo compression;
    ASSERT_TRUE(CQimKit::kitReadMediaInfo(info, header, &compression));
    // The test never set a format on this store: the query itself writes the recognised format and
    // the page numbers back into it.
    EXPECT_EQ(info.getAssetFormat().getAssetFormat(), kind.format);
    EXPECT_EQ(header.biWidth, w);
    EXPECT_EQ(header.biHeight, h);
    EXPECT_EQ(info.getPageInfo().getPageNumber(), 1u);
    EXPECT_EQ(info.getPageInfo().getNumPages(), 1u);

    // Load: the pixels agree with the outside reader's.
    CQfoId handle;
    CQimRect loaded;
    // A rectangle of four zeros asks for the whole picture. The rectangle actually read comes back
    // through the last argument.
    ASSERT_TRUE(CQimKit::kitLoadSection(info, nullptr, CQimRect(0, 0, 0, 0), handle, &loaded));
    EXPECT_TRUE(info.close());
    EXPECT_EQ(loaded, (tagSQIM_RECT{0, 0, w, h}));
    std::vector<uint8_t> pixels = rgbOf(handle);
    // Photo CD is YCC-coded and ImageMagick writes PSD with 16-bit samples:
    // both readers scale to 8 bits with their own rounding.
    int readTolerance = kind.format == AF::EAFI_PCD ? 2 : kind.format == AF::EAFI_PSD ? 1 : 0;
    EXPECT_LE(maxDifference(pixels, outsideRgb(made, kind)), readTolerance);

    // Save: the outside reader names the format and size, and the pixels survive.
    std::string ours = dir_.path(std::string("ours.") + kind.name);
    if (kind.format == AF::EAFI_PCD) {
      // Photo CD has no save code: the save fails cleanly.
      EXPECT_FALSE(saveFile(handle, ours, kind.format, CT::ECT_NONE));
      CQimKit::kitImageFree(handle);
      continue;
    }
    ASSERT_TRUE(saveFile(handle, ours, kind.format, CT::ECT_NONE));
    if (kind.format == AF::EAFI_PSD) {
      EXPECT_EQ(trim(run({kImIdentify, "-format", "%m %w %h\n", ours})),
                "PSD " + std::to_string(w) + " " + std::to_string(h));
    } else {
      EXPECT_EQ(trim(run({kGm, "identify", "-format", "%m %w %h", ours})),
                std::string(kind.magick) + " " + std::to_string(w) + " " + std::to_string(h));
    }
    // The saved file is decoded twice, by the kit and by the outside reader. With the kit alone, a
    // mistake shared by its writer and reader would cancel out.
    CQfoId again;
    ASSERT_TRUE(loadFile(ours, again));
    EXPECT_LE(maxDifference(rgbOf(again), pixels), kind.tolerance);
    EXPECT_LE(maxDifference(outsideRgb(ours, kind), pixels), kind.tolerance);
    EXPECT_TRUE(CQimKit::kitImageFree(handle));
    EXPECT_TRUE(CQimKit::kitImageFree(again));
    // Freeing must also retire the handle, so that a stale one is recognised afterwards.
    EXPECT_FALSE(CQimKit::kitImageIsValid(handle));
  }
}

// A bilevel picture as a 1-bit kit image.
CQfoId bilevel(TempDir& dir) {
  std::string path = dir.path("bilevel.png");
  run({kGm, "convert", "-size", "40x30", "xc:white", "-fill", "black", "-draw", "rectangle 5,5 25,20",
       "-monochrome", path});
  CQfoId handle;
  // Checks with EXPECT because gtest's ASSERT needs a function that returns void. The caller owns
  // the handle and has to free it.
  EXPECT_TRUE(loadFile(path, handle));
  const SQimBitmapInfo* info = CQimKit::kitImageDibInfo(handle);
  EXPECT_TRUE(info && info->bmiHeader.biBitCount == 1);
  return handle;
}

TEST_F(KitFiles, TiffCompressionsAsTiffinfoSeesThem) {
  CQfoId bw = bilevel(dir_);
  CQfoId color;
  ASSERT_TRUE(loadFile(source_, color));
  // One compression to save with, which of the two test pictures it takes, and the scheme name
  // tiffinfo must print.
  struct Case {
    int32_t compression;
    bool oneBit;
    const char* scheme;
  };
  const Case cases[] = {
      {CT::ECT_NONE, false, "None"},
      {CT::ECT_LZW, false, "LZW"},
      {CT::ECT_PACKED_BITS, false, "PackBits"},
      {CT::ECT_JPEG, false, "JPEG"},
      {CT::ECT_CCITT_G3, true, "CCITT Group 3"},
      {CT::ECT_CCITT_G32D, true, "CCITT Group 3"},
      {CT::ECT_CCITT_G4, true, "CCITT Group 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    // The file name carries the compression code, not the scheme, since two of the cases print the
    // same scheme name.
    std::string path = dir_.path("c" + std::to_string(c.compression) + ".tif");
    ASSERT_TRUE(saveFile(c.oneBit ? bw : color, path, AF::EAFI_TIF, c.compression, 60));
    std::string report = run({kTiffinfo, path});
    EXPECT_NE(report.find(std::string("Compression Scheme: ") + c.scheme), std::string::npos) << report;
    // tiffinfo calls both Group 3 variants by one name; only this extra remark tells the
    // two-dimensional coding from the other.
    if (c.compression == CT::ECT_CCITT_G32D) {
      EXPECT_NE(report.find("2-d encoding"), std::string::npos) << report;
    }
    // Reading it back reports the same compression.
    SQimBitmapInfoHeader header{};
    CQimCompressionInfo read;
    EXPECT_TRUE(readInfo(path, header, &read));
    EXPECT_EQ(read.getCompressionType(), c.compression);
  }
  // CCITT coding needs a 1-bit image.
  EXPECT_FALSE(saveFile(color, dir_.path("bad.tif"), AF::EAFI_TIF, CT::ECT_CCITT_G4));
  CQimKit::kitImageFree(bw);
  CQimKit::kitImageFree(color);
}

TEST_F(KitFiles, BmpRleAndJpegQuality) {
  // An 8-bit image saved with RLE is an RLE8 bitmap to the outside reader.
  std::string gif = fixture(kKinds[1]);
  CQfoId indexed;
  ASSERT_TRUE(loadFile(gif, indexed));
  // RLE needs the 8-bit indexed form that a GIF loads as. The 24-bit picture further down is
  // refused for the same compression.
  ASSERT_EQ(CQimKit::kitImageDibInfo(indexed)->bmiHeader.biBitCount, 8);
  std::string rle = dir_.path("rle.bmp");
  ASSERT_TRUE(saveFile(indexed, rle, AF::EAFI_DIB, CT::ECT_RLE));
  EXPECT_EQ(trim(run({kImIdentify, "-format", "%m %C\n", rle})), "BMP3 RLE");
  // Checked through gm first and then by the kit's own reload, so neither the RLE writer nor the
  // RLE reader is judged only by its counterpart.
  EXPECT_EQ(maxDifference(gmRgb(rle), rgbOf(indexed)), 0);
  CQfoId back;
  ASSERT_TRUE(loadFile(rle, back));
  EXPECT_EQ(rgbOf(back), rgbOf(indexed));
  CQfoId truecolor;
  ASSERT_TRUE(loadFile(source_, truecolor));
  EXPECT_FALSE(saveFile(truecolor, dir_.path("rle24.bmp"), AF::EAFI_BMP, CT::ECT_RLE));

  // A JPEG-compressed save sets the kit's JPEG quality; a plain JPEG save then uses it.
  ASSERT_TRUE(saveFile(truecolor, dir_.path("q.tif"), AF::EAFI_TIF, CT::ECT_JPEG, 40));
  std::string jpg = dir_.path("q.jpg");
  ASSERT_TRUE(saveFile(truecolor, jpg, AF::EAFI_JPG, CT::ECT_NONE));
  EXPECT_EQ(trim(run({kGm, "identify", "-format", "%m %Q", jpg})), "JPEG 40");
  SQimBitmapInfoHeader header{};
  CQimCompressionInfo read;
  ASSERT_TRUE(readInfo(jpg, header, &read));
  EXPECT_EQ(read.getCompressionType(), CT::ECT_JPEG);
  EXPECT_EQ(read.getCompressionData(), 40u);
  // The value 101 lies just above the top of the JPEG quality scale, so the save is refused.
  EXPECT_FALSE(saveFile(truecolor, dir_.path("q2.tif"), AF::EAFI_TIF, CT::ECT_JPEG, 101));

  // Progressive JPEG.
  std::string progressive = dir_.path("p.jpg");
  ASSERT_TRUE(saveFile(truecolor, progressive, AF::EAFI_PJPEG, CT::ECT_NONE));
  EXPECT_EQ(trim(run({kGm, "identify", "-format", "%m %[JPEG-Process]", progressive})).substr(0, 4), "JPEG");
  for (CQfoId* h : {&indexed, &back, &truecolor}) CQimKit::kitImageFree(*h);
}

TEST_F(KitFiles, FormatsWithoutCoderFailBeforeAnyKitCall) {
  CQfoId handle;
  ASSERT_TRUE(loadFile(source_, handle));
  // Pairs of format and compression that must be refused. The reasons differ, but the caller sees
  // the same failed save.
  const std::pair<int32_t, int32_t> refused[] = {
      {AF::EAFI_PNG, CT::ECT_LZW},   // no save code
      {AF::EAFI_BRK, CT::ECT_NONE},  // a save code, no coder
      {AF::EAFI_FPX, CT::ECT_JPEG},    {AF::EAFI_ICA, CT::ECT_IBM_MMR}, {AF::EAFI_WMF, CT::ECT_NONE},
      {AF::EAFI_TIF, CT::ECT_HUFFMAN}, {AF::EAFI_RAW, CT::ECT_LZW},     {AF::EAFI_ICO, CT::ECT_NONE},
  };
  for (auto [format, compression] : refused) {
    // Taken anew for each pair. An unchanged count shows that the refusal was decided before the
    // kit was entered, not reported by it.
    uint64_t before = CQimKit::kitCallCount();
    EXPECT_FALSE(saveFile(handle, dir_.path("refused"), format, compression)) << format;
    EXPECT_EQ(CQimKit::kitCallCount(), before) << format;
  }
  uint32_t size = 0;
  EXPECT_FALSE(
      CQimKit::kitSaveSize(handle, CQimAssetFormat(AF::EAFI_PNG), CQimCompressionInfo(CT::ECT_LZW), size));
  EXPECT_TRUE(
      CQimKit::kitSaveSize(handle, CQimAssetFormat(AF::EAFI_BMP), CQimCompressionInfo(CT::ECT_NONE), size));
  // A file header of 14 bytes, an info header of 40, and 48 rows of 64 x 3 = 192 bytes, which need
  // no padding: 9270 bytes in all.
  EXPECT_EQ(size, 14u + 40 + 64 * 3 * 48);
  // XPM saves with the XBM writer, DIB like BMP.
  std::string xpm = dir_.path("x.xpm");
  ASSERT_TRUE(saveFile(handle, xpm, AF::EAFI_XPM, CT::ECT_NONE));
  EXPECT_EQ(trim(run({kGm, "identify", "-format", "%m", xpm})), "XBM");
  std::string dib = dir_.path("x.dib");
  ASSERT_TRUE(saveFile(handle, dib, AF::EAFI_DIB, CT::ECT_NONE));
  EXPECT_EQ(trim(run({kGm, "identify", "-format", "%m", dib})), "BMP");
  // The access mode must allow writing.
  std::u16string name = wide(dir_.path("ro.png"));
  CQimStoreInfoFile readOnly(name.c_str());
  readOnly.setAccessMode(CQimAccessMode::AM_READ);
  // PNG without compression is a pair that saves elsewhere in these tests, so the read-only mode
  // is the only thing left to refuse.
  readOnly.setAssetFormat(AF::EAFI_PNG);
  EXPECT_FALSE(CQimKit::kitSave(handle, readOnly, CQimCompressionInfo(CT::ECT_NONE)));
  CQimKit::kitImageFree(handle);
}

TEST_F(KitFiles, FormatCodesOutsideTheTableFailTheQuery) {
  std::string miff = dir_.path("image.miff");
  run({kGm, "convert", source_, miff});
  std::u16string name = wide(miff);
  CQimStoreInfoFile info(name.c_str());
  info.setAccessMode(CQimAccessMode::AM_READ);
  ASSERT_TRUE(info.open());
  SQimBitmapInfoHeader header{};
  // MIFF has no asset format to report, so the query fails. The load needs no such code and works
  // on the same open store.
  EXPECT_FALSE(CQimKit::kitReadMediaInfo(info, header, nullptr));
  CQfoId handle;
  EXPECT_TRUE(
      CQimKit::kitLoadSection(info, nullptr, CQimRect(0, 0, 0, 0), handle, nullptr));  // read all the same
  info.close();
  CQimKit::kitImageFree(handle);
  int32_t format = 0;
  // Code 51 is refused although the higher 60 is accepted, so a plain upper limit would not do:
  // the table has gaps.
  EXPECT_FALSE(CQimKit::assetFormatFromKit(51, format));
  EXPECT_FALSE(CQimKit::assetFormatFromKit(61, format));
  EXPECT_TRUE(CQimKit::assetFormatFromKit(60, format));
  EXPECT_EQ(format, AF::EAFI_STX);
  EXPECT_EQ(CQimKit::compressionFromKit(17), CT::ECT_PROGRESSIVE);
  // An unknown compression code is not an error here but maps to the unknown type, unlike the
  // format lookup above, which returns false.
  EXPECT_EQ(CQimKit::compressionFromKit(18), CT::ECT_UNKNOWN);
}

TEST_F(KitFiles, LoadRectangles) {
  std::u16string name = wide(source_);
  CQimStoreInfoFile info(name.c_str());
  info.setAccessMode(CQimAccessMode::AM_READ);
  ASSERT_TRUE(info.open());
  CQfoId whole, part;
  CQimRect loaded;
  ASSERT_TRUE(CQimKit::kitLoadSection(info, nullptr, CQimRect(0, 0, 0, 0), whole, &loaded));
  EXPECT_EQ(loaded, (tagSQIM_RECT{0, 0, 64, 48}));
  // Right and bottom are exclusive: columns 10 to 29 and rows 5 to 24 make a 20 x 20 part.
  ASSERT_TRUE(CQimKit::kitLoadSection(info, nullptr, CQimRect(10, 5, 30, 25), part, &loaded));
  EXPECT_EQ(loaded, (tagSQIM_RECT{10, 5, 30, 25}));
  std::vector<uint8_t> all = rgbOf(whole), cut = rgbOf(part);
  // Must hold before the comparison below, which reads 20 rows of 60 bytes out of this buffer.
  ASSERT_EQ(cut.size(), 20u * 20 * 3);
  // Each row of the part is looked up in the whole picture: y = 0 starts at (5 x 64 + 10) x 3 =
  // byte 990.
  for (int y = 0; y < 20; ++y)
    EXPECT_EQ(0, std::memcmp(cut.data() + y * 60, all.data() + ((y + 5) * 64 + 10) * 3, 60)) << y;
  CQfoId none;
  // A rectangle wholly outside the 64 x 48 picture fails; it is not clipped to an empty image.
  EXPECT_FALSE(CQimKit::kitLoadSection(info, nullptr, CQimRect(100, 100, 110, 110), none, nullptr));
  // An open description converts the loaded image to its colour info.
  CQimColorInfo bgra{CS(CS::ECS_8_BGRA), CQimChannelSpace(CQimChannelSpace::ECS_INTERLEAVED)};
  // Only the colour information is given; the null arguments leave the rest of the description
  // without a wish.
  CQimMediaInfoImage wanted(nullptr, &bgra, nullptr, nullptr, nullptr, nullptr, nullptr);
  CQfoId converted;
  ASSERT_TRUE(CQimKit::kitLoadSection(info, &wanted, CQimRect(0, 0, 0, 0), converted, nullptr));
  EXPECT_EQ(CQimKit::kitImageDibInfo(converted)->bmiHeader.biBitCount, 32);
  // The depth changed but the colours did not; rgbOf skips the added fourth byte.
  EXPECT_EQ(rgbOf(converted), all);
  CQimKit::kitImageFree(converted);
  info.close();
  CQimKit::kitImageFree(whole);
  CQimKit::kitImageFree(part);
}

TEST(KitMemory, PackedDibStoreAndTheMarker) {
  CQfoId image;
  ASSERT_TRUE(CQimKit::kitImageCreate(image, 5, 3, 32, false));
  ASSERT_TRUE(CQimKit::kitPixelWrite(image, CQimPoint(1, 0), CQimColor(10, 20, 30, 40, CS(CS::ECS_8_BGRA))));
  CQimStoreInfoMemory memory(nullptr, 0, false);
  memory.setAccessMode(CQimAccessMode::AM_CREATE);
  memory.setAssetFormat(AF::EAFI_DIB);
  // Deliberately too small: the save has to enlarge the block from 16 to 100 bytes.
  memory.setMemorySize(16);
  ASSERT_TRUE(memory.open());  // the caller holds it open to read the result
  ASSERT_TRUE(CQimKit::kitSave(image, memory, CQimCompressionInfo(CT::ECT_NONE)));
  ASSERT_EQ(memory.getMemorySize(), 40u + 5 * 4 * 3);  // a packed DIB: no BMP file header
  // Fetched after the save, because an address taken while the block was 16 bytes long might no
  // longer be valid. It points into the store's own memory, so the checks below see whatever the
  // query leaves there.
  const auto* header = reinterpret_cast<const SQimBitmapInfoHeader*>(memory.getData());
  EXPECT_EQ(header->biSize, 40u);
  EXPECT_EQ(header->biBitCount, 32);
  EXPECT_EQ(header->biCompression, QIM_BI_RGB);

  SQimBitmapInfoHeader read{};
  CQimCompressionInfo compression;
  ASSERT_TRUE(CQimKit::kitReadMediaInfo(memory, read, &compression));
  EXPECT_EQ(header->biCompression, QIM_BI_RGB);  // the caller's memory is restored
  EXPECT_EQ(read.biBitCount, 32);
  EXPECT_EQ(read.biCompression, QIM_BI_RGB);
  EXPECT_EQ(compression.getCompressionType(), CT::ECT_NONE);
  EXPECT_EQ(memory.getAssetFormat().getAssetFormat(), AF::EAFI_DIB);

  CQfoId loaded;
  ASSERT_TRUE(CQimKit::kitLoadSection(memory, nullptr, CQimRect(0, 0, 0, 0), loaded, nullptr));
  CQimColor pixel;
  ASSERT_TRUE(CQimKit::kitPixelRead(loaded, CQimPoint(1, 0), pixel));
  // The pixel was written with a fourth value of 40, but reading it back gives a three-channel
  // colour.
  EXPECT_EQ(pixel, CQimColor(10, 20, 30, CS(CS::ECS_8_BGR)));

  // A damaged header: the query fails and the memory is still restored.
  auto* writable = reinterpret_cast<SQimBitmapInfoHeader*>(memory.getData());
  writable->biWidth = -7;
  EXPECT_FALSE(CQimKit::kitReadMediaInfo(memory, read, nullptr));
  EXPECT_EQ(writable->biCompression, QIM_BI_RGB);
  EXPECT_TRUE(memory.close());

  CQimStoreInfoMemory nothing(nullptr, 0, false);
  nothing.setAccessMode(CQimAccessMode::AM_READ);
  // Counted only now, after the kit calls above, so that the difference belongs to the query on
  // the empty store alone.
  uint64_t before = CQimKit::kitCallCount();
  EXPECT_FALSE(CQimKit::kitReadMediaInfo(nothing, read, nullptr));  // no address: no kit call
  EXPECT_EQ(CQimKit::kitCallCount(), before);
  CQimKit::kitImageFree(image);
  CQimKit::kitImageFree(loaded);
}

TEST(KitConversion, ColourConvertRules) {
  const CQimChannelSpace interleaved(CQimChannelSpace::ECS_INTERLEAVED);
  CQfoId image;
  ASSERT_TRUE(CQimKit::kitImageCreate(image, 3, 2, 24, false));
  ASSERT_TRUE(CQimKit::kitPixelWrite(image, CQimPoint(0, 0), CQimColor(1, 2, 3, CS(CS::ECS_8_RGB))));
  uint8_t* bits = CQimKit::kitImageBits(image);
  // A row is 3 x 3 = 9 bytes padded to 12, so the second stored row, which is the top one, starts
  // at byte 12.
  const uint8_t* top = bits + 12;  // bottom-up: row 0 is stored last
  EXPECT_EQ(top[0], 3);            // blue first
  // The depth stays at 24 bits, so red and blue are swapped within the same buffer, and both bits
  // and top stay usable.
  ASSERT_TRUE(CQimKit::kitColorConvert(image, CQimColorInfo(CS(CS::ECS_8_RGB), interleaved)));
  EXPECT_EQ(CQimKit::kitImageBits(image), bits);  // in place
  EXPECT_EQ(top[0], 1);
  EXPECT_EQ(top[2], 3);

  // Keeps the old handle value, because the conversion replaces the one passed in and frees the
  // old image. From then on bits and top point at freed pixels and must not be used.
  CQfoId before = image;
  ASSERT_TRUE(CQimKit::kitColorConvert(image, CQimColorInfo(CS(CS::ECS_8_BGRA), interleaved)));
  EXPECT_NE(image, before);  // a new kit image
  EXPECT_FALSE(CQimKit::kitImageIsValid(before));
  const SQimBitmapInfo* info = CQimKit::kitImageDibInfo(image);
  ASSERT_EQ(info->bmiHeader.biBitCount, 32);
  const uint8_t* top32 = CQimKit::kitImageBits(image) + 12;
  // The bytes 1 2 3 keep their places: the earlier swap to red first is not undone on the way to
  // 32 bits. The new fourth byte is 0.
  EXPECT_EQ(top32[0], 1);
  EXPECT_EQ(top32[3], 0);
  ASSERT_TRUE(CQimKit::kitColorConvert(image, CQimColorInfo(CS(CS::ECS_8_BGR), interleaved)));
  EXPECT_EQ(CQimKit::kitImageDibInfo(image)->bmiHeader.biBitCount, 24);
  EXPECT_TRUE(CQimKit::kitColorConvert(image, CQimColorInfo()));  // unknown target: nothing to do

  CQfoId indexed;
  ASSERT_TRUE(CQimKit::kitImageCreate(indexed, 4, 4, 8, true));
  // The refused conversion must leave the image usable, since the next line converts the same
  // handle.
  EXPECT_FALSE(CQimKit::kitColorConvert(indexed, CQimColorInfo(CS(CS::ECS_4_GRAY), CQimChannelSpace())));
  ASSERT_TRUE(CQimKit::kitColorConvert(indexed, CQimColorInfo(CS(CS::ECS_8_BGR), interleaved)));
  EXPECT_EQ(CQimKit::kitImageDibInfo(indexed)->bmiHeader.biBitCount, 24);
  CQimKit::kitImageFree(image);
  CQimKit::kitImageFree(indexed);
}

TEST(KitConversion, PixelConversionTable) {
  // Source pixels s0 s1 s2 s3 = 1 2 3 4; destinations start filled with 9.
  // The same layout copies whole padded rows.
  struct Case {
    int32_t from, to;
    uint8_t expected[4];
  };
  // In the fourth place a 9 means the byte was left alone, a 0 that the conversion wrote it, and a
  // 4 that it was copied. BGR to BGRA clears that byte, while RGB to BGRA leaves it.
  const Case cases[] = {
      {CS::ECS_8_BGRA, CS::ECS_8_BGRA, {1, 2, 3, 4}}, {CS::ECS_8_BGRA, CS::ECS_8_BGR, {1, 2, 3, 9}},
      {CS::ECS_8_BGRA, CS::ECS_8_RGBA, {3, 2, 1, 4}}, {CS::ECS_8_BGRA, CS::ECS_8_RGB, {3, 2, 1, 9}},
      {CS::ECS_8_BGR, CS::ECS_8_BGRA, {1, 2, 3, 0}},  {CS::ECS_8_BGR, CS::ECS_8_BGR, {1, 2, 3, 4}},
      {CS::ECS_8_BGR, CS::ECS_8_RGBA, {3, 2, 1, 0}},  {CS::ECS_8_BGR, CS::ECS_8_RGB, {3, 2, 1, 9}},
      {CS::ECS_8_RGBA, CS::ECS_8_BGRA, {3, 2, 1, 4}}, {CS::ECS_8_RGBA, CS::ECS_8_BGR, {3, 2, 1, 9}},
      {CS::ECS_8_RGBA, CS::ECS_8_RGBA, {1, 2, 3, 4}}, {CS::ECS_8_RGBA, CS::ECS_8_RGB, {1, 2, 3, 9}},
      {CS::ECS_8_RGB, CS::ECS_8_BGRA, {3, 2, 1, 9}},  {CS::ECS_8_RGB, CS::ECS_8_BGR, {3, 2, 1, 9}},
      {CS::ECS_8_RGB, CS::ECS_8_RGBA, {1, 2, 3, 9}},  {CS::ECS_8_RGB, CS::ECS_8_RGB, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    uint8_t source[8] = {1, 2, 3, 4, 1, 2, 3, 4};
    uint8_t destination[8];
    std::memset(destination, 9, sizeof destination);
    ASSERT_TRUE(CQimKit::convertPixels(source, c.from, destination, c.to, 1, 1)) << c.from << "->" << c.to;
    EXPECT_EQ(0, std::memcmp(destination, c.expected, 4)) << c.from << "->" << c.to;
  }
  uint8_t a[16] = {}, b[16] = {};
  // A layout outside the table and a null source are both refused through the return value.
  EXPECT_FALSE(CQimKit::convertPixels(a, CS::ECS_8_CMYK, b, CS::ECS_8_RGB, 1, 1));
  EXPECT_FALSE(CQimKit::convertPixels(nullptr, CS::ECS_8_RGB, b, CS::ECS_8_RGB, 1, 1));
  // Rows are padded to 32 bits on both sides: 3 RGB pixels (12 bytes) to 3 BGRA pixels.
  uint8_t rows[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
  uint8_t wide[24];
  ASSERT_TRUE(CQimKit::convertPixels(rows, CS::ECS_8_BGR, wide, CS::ECS_8_BGRA, 3, 2));
  // Both layouts use 12 bytes a row here: 9 padded to 12 in the source, 3 x 4 in the destination.
  // The second row therefore starts at 12 on both sides.
  EXPECT_EQ(wide[12], 11);
  // The third pixel of the second row: destination byte 12 + 2 x 4 = 20 comes from source byte 12
  // + 2 x 3 = 18, which holds 17. Padding taken for pixels would shift it.
  EXPECT_EQ(wide[20], 17);
}

TEST(KitCodes, SaveCodesAndGeometry) {
  uint32_t code = 0;
  // The codes are written out as literals, so a changed table entry is noticed here even when the
  // saved files still look right.
  EXPECT_TRUE(CQimKit::getSaveCode(AF::EAFI_XPM, CT::ECT_NONE, code));
  EXPECT_EQ(code, 0x2Bu);
  EXPECT_TRUE(CQimKit::getSaveCode(AF::EAFI_DIB, CT::ECT_NONE, code));
  EXPECT_EQ(code, 0x2u);
  EXPECT_TRUE(CQimKit::getSaveCode(AF::EAFI_TIF, CT::ECT_JPEG, code));
  EXPECT_EQ(code, 0x60028u);
  EXPECT_TRUE(CQimKit::getSaveCode(AF::EAFI_PJPEG, CT::ECT_NONE, code));
  EXPECT_EQ(code, 0x110015u);
  EXPECT_FALSE(CQimKit::getSaveCode(AF::EAFI_PNG, CT::ECT_LZW, code));

  CQfoId image;
  ASSERT_TRUE(CQimKit::kitImageCreate(image, 10, 8, 8, false));
  EXPECT_FALSE(CQimKit::kitResize(image, 5, 4, 6));  // interpolation out of range
  // In an 8-bit image the blue value of the colour is taken as the palette index. This one marked
  // pixel, index 7, is followed through the steps below.
  EXPECT_TRUE(CQimKit::kitPixelWrite(image, CQimPoint(9, 0), CQimColor(0, 0, 7, CS(CS::ECS_8_BGR))));
  // Columns run from 0 to 9, so 10 is the first one outside.
  EXPECT_FALSE(CQimKit::kitPixelWrite(image, CQimPoint(10, 0), CQimColor()));
  // With false the picture is mirrored left to right: column 9 of 10 moves to column 0.
  ASSERT_TRUE(CQimKit::kitMirror(image, false));
  CQimColor pixel;
  ASSERT_TRUE(CQimKit::kitPixelRead(image, CQimPoint(0, 0), pixel));
  EXPECT_EQ(pixel.getBlue(), 7);  // the index, in the first byte
  // With true it is mirrored top to bottom: row 0 of 8 moves to row 7.
  ASSERT_TRUE(CQimKit::kitMirror(image, true));
  ASSERT_TRUE(CQimKit::kitPixelRead(image, CQimPoint(0, 7), pixel));
  EXPECT_EQ(pixel.getBlue(), 7);
  // Rows 6 and 7 remain, so the mark moves from row 7 to row 1 of a 4 x 2 picture.
  ASSERT_TRUE(CQimKit::kitCrop(image, CQimRect(0, 6, 4, 8)));
  EXPECT_EQ(CQimKit::kitImageDibInfo(image)->bmiHeader.biWidth, 4);
  ASSERT_TRUE(CQimKit::kitPixelRead(image, CQimPoint(0, 1), pixel));
  EXPECT_EQ(pixel.getBlue(), 7);
  // Left equals right, so the rectangle is empty and the crop is refused.
  EXPECT_FALSE(CQimKit::kitCrop(image, CQimRect(5, 5, 5, 9)));
  // Doubling 4 x 2 to 8 x 4 without interpolation repeats each pixel, so the mark at (0, 1) covers
  // columns 0 and 1 of rows 2 and 3. Blending would turn palette indices into meaningless numbers.
  ASSERT_TRUE(CQimKit::kitResize(image, 8, 4, CQimInterpolationInfo::EIT_NONE));
  ASSERT_TRUE(CQimKit::kitPixelRead(image, CQimPoint(1, 3), pixel));
  EXPECT_EQ(pixel.getBlue(), 7);

  CQfoId copy;
  ASSERT_TRUE(CQimKit::kitImageCopy(image, copy));
  // The copy is a kit image of its own, so each handle has to be freed separately.
  EXPECT_NE(copy.ulGetId(), image.ulGetId());
  uint32_t colors = 0;
  EXPECT_NE(CQimKit::kitImagePalette(copy, colors), nullptr);
  EXPECT_EQ(colors, 256u);
  CQimKit::kitImageFree(image);
  CQimKit::kitImageFree(copy);
  CQfoId invalid;
  EXPECT_TRUE(CQimKit::kitImageFree(invalid));  // nothing to free
  // A side of zero and a depth of 12 bits are both refused before an image is handed out.
  EXPECT_FALSE(CQimKit::kitImageCreate(invalid, 0, 10, 24, false));
  EXPECT_FALSE(CQimKit::kitImageCreate(invalid, 10, 10, 12, false));
}

TEST(KitDirect, BlendArithmeticLutPromote) {
  CQfoId a, b;
  ASSERT_TRUE(CQimKit::kitImageCreate(a, 2, 1, 24, false));
  ASSERT_TRUE(CQimKit::kitImageCreate(b, 2, 1, 24, false));
  CQimKit::kitPixelWrite(a, CQimPoint(0, 0), CQimColor(100, 100, 100, CS(CS::ECS_8_BGR)));
  CQimKit::kitPixelWrite(b, CQimPoint(0, 0), CQimColor(200, 0, 50, CS(CS::ECS_8_BGR)));
  // The result goes into the first image and the second keeps its pixels, which the addition below
  // relies on.
  ASSERT_TRUE(CQimKit::kitBlend(a, b, 50.0));
  CQimColor p;
  CQimKit::kitPixelRead(a, CQimPoint(0, 0), p);
  EXPECT_EQ(p, CQimColor(150, 50, 75, CS(CS::ECS_8_BGR)));
  // Adds channel by channel and stops at 255: 150 + 200 gives 255, 50 + 0 gives 50, and 75 + 50
  // gives 125.
  ASSERT_TRUE(CQimKit::kitArithmetic(a, b, CQimKit::EAR_ADD));
  CQimKit::kitPixelRead(a, CQimPoint(0, 0), p);
  EXPECT_EQ(p, CQimColor(255, 50, 125, CS(CS::ECS_8_BGR)));
  CLut lut;
  // Sets the entry for input 255, with 1 for red. After the addition only red stands at 255, so
  // only red is checked.
  lut.SetLut(255, 1, 2, 3);
  ASSERT_TRUE(CQimKit::kitLut(a, lut));
  CQimKit::kitPixelRead(a, CQimPoint(0, 0), p);
  EXPECT_EQ(p.getRed(), 1);
  EXPECT_FALSE(CQimKit::kitPromoteColor(a, 16));
  ASSERT_TRUE(CQimKit::kitPromoteColor(a, 32));
  EXPECT_EQ(CQimKit::kitImageDibInfo(a)->bmiHeader.biBitCount, 32);
  // Promotion has taken the first image to 32 bits while the second is still at 24.
  EXPECT_FALSE(CQimKit::kitBlend(a, b, 10));  // depths differ
  CQimKit::kitImageFree(a);
  CQimKit::kitImageFree(b);
}

TEST(KitDamage, BrokenFilesFailCleanly) {
  TempDir dir;
  std::string png = dir.path("good.png");
  run({kGm, "convert", "-size", "32x32", "gradient:white-black", png});
  std::string bmp = dir.path("good.bmp");
  run({kGm, "convert", png, "bmp3:" + bmp});
  std::vector<std::string> broken;
  for (const std::string& good : {png, bmp}) {
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cuts fall within the first bytes, within the headers, shortly after them, and halfway
    // through the file.
    for (size_t cut : {size_t(2), size_t(20), size_t(60), bytes.size() / 2}) {
      std::string path = good + ".cut" + std::to_string(cut);
      std::ofstream(path, std::ios::binary) << bytes.substr(0, cut);
      broken.push_back(path);
    }
  }
  std::string noise = dir.path("noise.bin");
  {
    // The inner block closes the stream, so the noise is on disk before the file is read.
    std::ofstream out(noise, std::ios::binary);
    uint32_t state = 12345;
    // A generator with a fixed start value gives the same bytes in every run. The 32-bit state
    // wraps round, which is defined for unsigned numbers, and its top byte is written.
    for (int i = 0; i < 4096; ++i) out.put(char((state = state * 1103515245 + 12345) >> 24));
  }
  broken.push_back(noise);
  std::string huge = dir.path("huge.bmp");
  {
    // A header that claims 100000 x 100000 pixels.
    std::string header = "BM" + std::string(12, '\0');
    // Least significant byte first, A0 86 01 00 is 100000, given for width and height at 24 bits.
    // That claims 300000 x 100000 bytes, about 30 GB, in a file that ends after the header.
    uint8_t info[40] = {40, 0, 0, 0, 0xA0, 0x86, 0x01, 0, 0xA0, 0x86, 0x01, 0, 1, 0, 24, 0};
    // The length 40 is passed explicitly because the header contains zero bytes, at which a plain
    // C string would end.
    std::ofstream(huge, std::ios::binary) << header << std::string(reinterpret_cast<char*>(info), 40);
    broken.push_back(huge);
  }
  for (const std::string& path : broken) {
    SCOPED_TRACE(path);
    std::u16string name = wide(path);
    CQimStoreInfoFile info(name.c_str());
    info.setAccessMode(CQimAccessMode::AM_READ);
    // Opening has to succeed even for a damaged file; the query and the load are what must refuse
    // it.
    ASSERT_TRUE(info.open());
    SQimBitmapInfoHeader header{};
    CQfoId handle;
    bool queried = CQimKit::kitReadMediaInfo(info, header, nullptr);
    // Tried whatever the query said, since a load must cope with damage without relying on an
    // earlier check.
    bool loaded = CQimKit::kitLoadSection(info, nullptr, CQimRect(0, 0, 0, 0), handle, nullptr);
    // The search for .cut2 matches the 2-byte and the 20-byte cuts, and would match any other
    // length beginning with 2. The remaining files may load or not, and pass as long as nothing
    // crashes.
    if (path == noise || path == huge || path.find(".cut2") != std::string::npos) {
      EXPECT_FALSE(queried);
      EXPECT_FALSE(loaded);
    }
    // Some decoders return a picture from part of a file, so a handle may exist here and has to be
    // freed.
    if (loaded) CQimKit::kitImageFree(handle);
    info.close();
  }
}

}  // namespace
