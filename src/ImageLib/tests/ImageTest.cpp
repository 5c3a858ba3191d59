// The image engine and the CImage facade: creation forms and factories,
// thumbnails that leave their source unchanged, raw pixels in both byte
// orders, depth checks, and the static file queries judged by gm identify
// (ImageMagick for PSD) on every fixture format.
#include "KitTestSupport.h"

#include "Image.h"
#include "QimBufferImage.h"
#include "QimDib.h"
#include "QimMediaInfo.h"
#include "QimStoreInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <thread>

namespace {

using namespace kittest;
using AF = CQimAssetFormat;
using CT = CQimCompressionInfo;

// Pairs the extension that completes a fixture's name with the format code the facade must report
// for it. The PSD code also selects the outside reader in FileQueriesAgreeWithOutsideReaders.
struct Format {
  const char* extension;
  int32_t format;
};
const Format kFixtures[] = {{"bmp", AF::EAFI_BMP}, {"gif", AF::EAFI_GIF}, {"jpg", AF::EAFI_JPG},
                            {"png", AF::EAFI_PNG}, {"tif", AF::EAFI_TIF}, {"tga", AF::EAFI_TGA},
                            {"pcx", AF::EAFI_PCX}, {"sgi", AF::EAFI_SGI}, {"pct", AF::EAFI_PCT},
                            {"psd", AF::EAFI_PSD}};

TEST(Engine, CreationForms) {
  EXPECT_EQ(CQimImage::newQimImage(wide(fixture("missing.png")).c_str()), nullptr);
  // With no source there is neither store nor buffer, so open() has nothing to work on and must
  // fail. Two such images still compare equal.
  std::unique_ptr<CQimImage> empty(CQimImage::newQimImage());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->getStoreImage(), nullptr);
  EXPECT_FALSE(empty->open());
  EXPECT_EQ(empty->bufferGet(), nullptr);
  CQimImage other;
  EXPECT_TRUE(*empty == other);

  // Depth 0 is the display's.
  CQimImage display(8, 6, 0, false);
  ASSERT_TRUE(display.open());
  ASSERT_TRUE(display.bufferCreate());
  EXPECT_EQ(display.getDibPtrBih()->biBitCount, 32);

  // From a buffer image: a copy, saved into the image's own store.
  CQimBufferImage buffer(5, 4, 24);
  buffer.floodFill(CQimColor(7, 8, 9, CQimColorSpace(CQimColorSpace::ECS_8_BGR)));
  CQimImage fromBuffer(buffer);
  ASSERT_TRUE(fromBuffer.isValid());
  EXPECT_TRUE(fromBuffer.isOpenSelf());
  EXPECT_NE(fromBuffer.bufferGet()->getHandle(), buffer.getHandle());
  // The pixel check comes after readImage, so the red value 7 must survive that step too. Point
  // (4, 3) is the last pixel of the 5 x 4 picture.
  ASSERT_TRUE(fromBuffer.readImage());
  CQimColor color;
  ASSERT_TRUE(fromBuffer.pixelRead(CQimPoint(4, 3), color));
  EXPECT_EQ(color.getRed(), 7);

  // A copy has a store of its own, closed, with a copy of the buffer.
  CQimImage copy(fromBuffer);
  ASSERT_TRUE(copy.isValid());
  EXPECT_FALSE(copy.isOpen());
  ASSERT_TRUE(copy.bufferGet());
  EXPECT_NE(copy.bufferGet(), fromBuffer.bufferGet());
  EXPECT_NE(copy.getStoreInfo(), fromBuffer.getStoreInfo());
  // Equality fails even though the copy came from the same pixels, so == cannot be used to ask
  // whether two valid images show the same picture.
  EXPECT_FALSE(copy == fromBuffer);
  CQimImage copyOfEmpty(other);
  EXPECT_FALSE(copyOfEmpty.isValid());

  // A file image reads its native description when opened.
  CQimImage file(wide(fixture("fixture.png")).c_str());
  ASSERT_TRUE(file.isValid());
  ASSERT_TRUE(file.open());
  EXPECT_EQ(file.getMediaInfoImageNative()->getSizeInfo(), CQimSize(37, 23));
  EXPECT_TRUE(file.close());
}

TEST(Engine, CreationsOnManyThreads) {
  // Each creation works on its own copy of the default description.
  std::vector<std::thread> threads;
  // Workers only count failures, since a gtest ASSERT inside the lambda would leave just the
  // lambda. The counter is atomic because four threads raise it.
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &failures] {
      const char* names[] = {"fixture.png", "fixture.bmp", "fixture.tif", "fixture.gif"};
      for (int i = 0; i < 25; ++i) {
        // The index staggers the files: at i = 0 the four threads open PNG, BMP, TIFF and GIF, and
        // at i = 1 thread 3 wraps round to PNG.
        CImage image(wide(fixture(names[(t + i) % 4])).c_str());
        if (!image.IsLoaded() || image.GetImageWidth() != 37 || image.GetImageHeight() != 23) ++failures;
        // The widths 20 to 23 differ by thread, so a description shared between threads could show
        // up as another thread's width.
        CImage made(20 + t, 10, 24);
        if (!made.IsLoaded() || made.GetImageWidth() != uint32_t(20 + t)) ++failures;
      }
    });
  // The lambda refers to the local counter, so the threads must end before the count is read and
  // before the counter goes out of scope.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(Facade, CreatorsHandOutLoadedImagesOnly) {
  EXPECT_EQ(CImage::newImage(), nullptr);
  EXPECT_EQ(CImage::newImage(wide(fixture("missing.png")).c_str()), nullptr);
  CImage missing(wide(fixture("missing.png")).c_str());
  EXPECT_FALSE(missing.IsLoaded());
  // An image that failed to load answers its getters with zero or null, so callers can ask without
  // testing IsLoaded first.
  EXPECT_EQ(missing.GetImageWidth(), 0u);
  EXPECT_EQ(missing.GetBMI(), nullptr);
  uint8_t pixel[4];
  EXPECT_FALSE(missing.GetRGBData(1, 1, pixel, 3, ePixelColorOrderRGB));

  // Without pixel data the picture is still made; three bytes per pixel become a depth of 24.
  std::unique_ptr<CImage> blank(CImage::newImage(12, 7, nullptr, ePixelColorOrderRGB, 3));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->GetImageDepth(), 24u);
  EXPECT_EQ(blank->GetImageWidth(), 12u);

  std::unique_ptr<CImage> copy(CImage::newImage(*blank));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetImageHeight(), 7u);

  // destroyIfBad takes the pointer by reference and clears it, so the test has nothing left to
  // delete afterwards.
  CImage* bad = new CImage();
  EXPECT_EQ(CImage::destroyIfBad(bad), nullptr);
  EXPECT_EQ(bad, nullptr);
}

TEST(Facade, RawPixelsInBothByteOrders) {
  // 2 x 2 pixels, red first, rows padded to 8 bytes; the top row first.
  const uint8_t pixels[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 10, 20, 30, 0, 0};
  CImage image(2, 2, pixels, ePixelColorOrderRGB, 3);
  ASSERT_TRUE(image.IsLoaded());
  uint8_t r, g, b;
  ASSERT_TRUE(image.GetPixelColor(0, 0, r, g, b));
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 0}));
  // The second row starts at byte 8, and its second pixel at byte 11, which holds 10, 20, 30.
  ASSERT_TRUE(image.GetPixelColor(1, 1, r, g, b));
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{10, 20, 30}));

  uint8_t rgb[16] = {}, bgr[16] = {}, bgra[16] = {};
  ASSERT_TRUE(image.GetRGBData(2, 2, rgb, 3, ePixelColorOrderRGB));
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), std::vector<uint8_t>(pixels, pixels + 6));
  ASSERT_TRUE(image.GetRGBData(2, 2, bgr, 3, ePixelColorOrderBGR));
  EXPECT_EQ(bgr[0], 0);
  EXPECT_EQ(bgr[2], 255);
  // Byte 8 + 3 is the blue channel of pixel (1, 1), the 30 that came last when red was first.
  EXPECT_EQ(bgr[8 + 3], 30);
  // Four bytes a pixel fill the 8-byte row without padding. The source has no fourth channel, so
  // that byte is written as 0.
  ASSERT_TRUE(image.GetRGBData(2, 2, bgra, 4, ePixelColorOrderBGR));
  EXPECT_EQ((std::vector<uint8_t>(bgra + 8, bgra + 16)), (std::vector<uint8_t>{255, 0, 0, 0, 30, 20, 10, 0}));

  // More rows than the picture: its top row still comes first.
  uint8_t tall[3 * 8];
  // The filler 0xEE shows which bytes the call leaves alone. Rows take 8 bytes, so tall[16] begins
  // the third row, which the two-row picture does not reach.
  std::fill(std::begin(tall), std::end(tall), 0xEE);
  ASSERT_TRUE(image.GetRGBData(2, 3, tall, 3, ePixelColorOrderRGB));
  EXPECT_EQ(tall[0], 255);
  EXPECT_EQ(tall[16], 0xEE);

  // Four bytes red first, the pixels kept in the image's own store.
  const uint8_t four[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // This local hides the wide() path helper until the end of the test.
  CImage wide(2, 1, four, ePixelColorOrderRGB, 4);
  ASSERT_TRUE(wide.IsLoaded());
  EXPECT_EQ(wide.GetImageDepth(), 32u);
  uint8_t thumb[8] = {};
  // Without a byte count the call writes three bytes a pixel, so the fourth values 4 and 8 are
  // dropped. The row is padded from 6 to 8 bytes and only the 6 are compared.
  ASSERT_TRUE(wide.GetRGBData(2, 1, thumb, ePixelColorOrderRGB));
  EXPECT_EQ((std::vector<uint8_t>(thumb, thumb + 6)), (std::vector<uint8_t>{1, 2, 3, 5, 6, 7}));

  uint8_t set[3] = {40, 50, 60};
  ASSERT_TRUE(image.SetPixelColor(0, 1, set[0], set[1], set[2]));
  ASSERT_TRUE(image.GetPixelColor(0, 1, r, g, b));
  EXPECT_EQ(r, 40);
  EXPECT_FALSE(image.GetPixelColor(2, 0, r, g, b));

  // One byte a pixel gives the palette space even with 7 as the second argument, three bytes keep
  // the space asked for, and two bytes with 0 give the unknown space.
  EXPECT_EQ(CImage::getColorSpaceFromBytesPerPixel(1, 7), CQimColorSpace::ECS_8_PALETTE);
  EXPECT_EQ(CImage::getColorSpaceFromBytesPerPixel(3, CQimColorSpace::ECS_8_YUV), CQimColorSpace::ECS_8_YUV);
  EXPECT_EQ(CImage::getColorSpaceFromBytesPerPixel(2, 0), CQimColorSpace::ECS_UNKNOWN);
}

TEST(Facade, ThumbnailLeavesItsSourceUnchanged) {
  TempDir dir;
  std::string path = dir.path("big.png");
  run({kGm, "convert", "-size", "720x480", "gradient:yellow-purple", path});
  std::unique_ptr<CImage> image(CImage::newImage(wide(path).c_str()));
  ASSERT_TRUE(image);
  // A row of 60 x 3 = 180 bytes needs no padding to 32 bits, so the whole buffer can be compared
  // with gm's unpadded output.
  std::vector<uint8_t> thumb(60 * 40 * 3);
  ASSERT_TRUE(image->GetRGBData(60, 40, thumb.data(), ePixelColorOrderRGB));
  EXPECT_EQ(image->GetImageWidth(), 720u);
  EXPECT_EQ(image->GetImageHeight(), 480u);
  // The nearest-pixel thumbnail is GraphicsMagick's own sample.
  std::string sample = run({kGm, "convert", path, "-sample", "60x40!", "-depth", "8", "rgb:-"});
  EXPECT_EQ(std::vector<uint8_t>(sample.begin(), sample.end()), thumb);

  // A raw-pixel image re-reads its own memory store the same way.
  std::vector<uint8_t> raw(8 * 4 * 3, 77);
  CImage fromPixels(8, 4, raw.data(), ePixelColorOrderRGB, 3);
  std::vector<uint8_t> small(4 * 2 * 3 + 4);
  ASSERT_TRUE(fromPixels.GetRGBData(4, 2, small.data(), ePixelColorOrderRGB));
  EXPECT_EQ(small[0], 77);
  EXPECT_EQ(fromPixels.GetImageWidth(), 8u);
}

TEST(Facade, WholeImageOperationsCheckTheirPartners) {
  CImage a(4, 4, 24), b(4, 4, 24), deep(4, 4, 32), wider(5, 4, 24);
  a.bufferGet()->floodFill(CQimColor(100, 100, 100, CQimColorSpace(CQimColorSpace::ECS_8_BGR)));
  b.bufferGet()->floodFill(CQimColor(200, 0, 50, CQimColorSpace(CQimColorSpace::ECS_8_BGR)));
  EXPECT_FALSE(a.Blend(deep, 50));
  EXPECT_FALSE(a.Blend(wider, 50));
  EXPECT_FALSE(a.Arithmetic(deep, 0));
  uint8_t r, g, bl;
  ASSERT_TRUE(a.GetPixelColor(0, 0, r, g, bl));
  // The refused calls must not have touched the target: its red is still 100.
  EXPECT_EQ(r, 100);
  // Half of each: (100 + 200) / 2 = 150, (100 + 0) / 2 = 50 and (100 + 50) / 2 = 75.
  ASSERT_TRUE(a.Blend(b, 50));
  ASSERT_TRUE(a.GetPixelColor(3, 3, r, g, bl));
  EXPECT_EQ((std::array<int, 3>{r, g, bl}), (std::array<int, 3>{150, 50, 75}));

  EXPECT_TRUE(a.Scale(2.0));
  EXPECT_EQ(a.GetImageWidth(), 8u);
  EXPECT_TRUE(a.Shrink(3, 2));
  EXPECT_EQ(a.GetImageHeight(), 2u);
  // The size is the 40-byte header plus padded rows: 3 pixels x 3 bytes = 9, rounded up to 12. For
  // a width of 10 below, 30 bytes become 32.
  EXPECT_EQ(a.GetBMIMemNeeded(), 40u + 2 * 12);
  EXPECT_EQ(a.GetBMIMemNeeded(10, 10), 40u + 10 * 32);
  EXPECT_EQ(a.GetRGBBufferSize(), 2u * 12);
  CImage palette(3, 3, 8);
  // An 8-bit image adds a colour table of 256 x 4 = 1024 bytes, and its 3-byte rows are padded to
  // 4.
  EXPECT_EQ(palette.GetBMIMemNeeded(), 40u + 1024 + 3 * 4);
  // An indexed image is read through its colour table.
  uint8_t indexed[3 * 12];
  EXPECT_TRUE(palette.GetRGBData(3, 3, indexed, 3, ePixelColorOrderRGB));
}

TEST(Facade, FileQueriesAgreeWithOutsideReaders) {
  for (const Format& f : kFixtures) {
    SCOPED_TRACE(f.extension);
    std::string path = fixture(std::string("fixture.") + f.extension);
    // The suffix [0] limits ImageMagick to the first image in the PSD, so one pair of numbers
    // comes back.
    std::string judged = f.format == AF::EAFI_PSD ? run({kImIdentify, "-format", "%w %h\n", path + "[0]"})
                                                  : run({kGm, "identify", "-format", "%w %h", path});
    uint32_t w = 0, h = 0, width = 0, height = 0;
    std::istringstream(judged) >> w >> h;
    // Guards the comparison: if the outside reader printed nothing usable, w would still be 0.
    ASSERT_GT(w, 0u);
    ASSERT_TRUE(CImage::getDimensions(wide(path).c_str(), width, height));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    CQimAssetFormat format;
    ASSERT_TRUE(CImage::getAssetFormat(wide(path).c_str(), format, nullptr));
    EXPECT_EQ(format.getAssetFormat(), f.format);

    CImage image(wide(path).c_str());
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.GetImageFileType(), f.format);
    EXPECT_EQ(image.GetImageWidth(), w);
  }
  // The odd starting values show that a failed query leaves the caller's width as it was.
  uint32_t width = 5, height = 6;
  EXPECT_FALSE(CImage::getDimensions(wide(fixture("missing.png")).c_str(), width, height));
  EXPECT_EQ(width, 5u);
  EXPECT_FALSE(CImage::getDimensions(wide(fixture("README")).c_str(), width, height));
  CQimCompressionInfo compression;
  CQimAssetFormat format;
  ASSERT_TRUE(CImage::getAssetFormat(wide(fixture("fixture.jpg")).c_str(), format, &compression));
  EXPECT_EQ(compression.getCompressionType(), CT::ECT_JPEG);
}

TEST(Facade, SavesTheBufferAsAFile) {
  TempDir dir;
  CImage image(wide(fixture("fixture.bmp")).c_str());
  ASSERT_TRUE(image.IsLoaded());
  std::string png = dir.path("saved.png"), other = dir.path("saved.xyz");
  // The file name decides the kind: .png gives a PNG, and the unknown .xyz gives a BMP. The source
  // is a BMP as well.
  ASSERT_TRUE(image.bufferSave(wide(png).c_str(), 0, CT(CT::ECT_NONE)));
  ASSERT_TRUE(image.bufferSave(wide(other).c_str(), 0, CT(CT::ECT_NONE)));
  EXPECT_EQ(run({kGm, "identify", "-format", "%m %w %h", png}), "PNG 37 23\n");
  EXPECT_EQ(run({kGm, "identify", "-format", "%m %w %h", other}), "BMP 37 23\n");
  ASSERT_TRUE(image.UnloadImage());
  EXPECT_FALSE(image.IsLoaded());
  // Unloading gives up the buffer, so there is nothing to write, even to a path that was saved
  // before.
  EXPECT_FALSE(image.bufferSave(wide(png).c_str(), 0, CT(CT::ECT_NONE)));
}

}  // namespace
