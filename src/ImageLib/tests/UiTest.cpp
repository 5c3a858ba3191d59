// GlimmetUi on Qt's offscreen platform: bitmaps of images (plain and framed
// for list views, refused for 16-bit devices), drawing through a painter,
// images made from Qt images, the clipboard as an image store, bitmap
// resources kept as Qt resources, and the screen's depth.
#include "Image.h"
#include "QimBufferImage.h"
#include "QimDib.h"
#include "QimImage.h"
#include "QimMediaInfo.h"
#include "QimPlatformQt.h"
#include "QimStoreInfo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "GlimmetUiTests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QGuiApplication> m_app;
};
const auto* g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using CS = CQimColorSpace;

CQimColor bgr(uint8_t r, uint8_t g, uint8_t b) { return CQimColor(r, g, b, CS(CS::ECS_8_BGR)); }

// A 24-bit image whose pixel (x, y) is red 10 x, green 10 y, blue 99.
std::unique_ptr<CImage> pattern(int32_t width, int32_t height) {
  auto image = std::make_unique<CImage>(width, height, 24);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t r = uint8_t(10 * x), g = uint8_t(10 * y), b = 99;
      image->SetPixelColor(x, y, r, g, b);
    }
  return image;
}

QRgb expected(int x, int y) { return qRgb(10 * x, 10 * y, 99); }

TEST(Ui, PlatformIsInstalled) {
  uint16_t bits = 0;
  ASSERT_TRUE(CQimDib::getBitsPerPixelFromDisplay(bits));
  EXPECT_EQ(bits, 32);
  EXPECT_EQ(&CQimPlatform::get(), &CQimPlatform::get());
  CQimPlatformQt::install();
  EXPECT_NE(dynamic_cast<CQimPlatformQt*>(&CQimPlatform::get()), nullptr);
}

TEST(Ui, PlainBitmapsRunFromTheTop) {
  auto image = pattern(5, 3);
  std::unique_ptr<QImage> bitmap(image->GetBitmap());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->size(), QSize(5, 3));
  EXPECT_EQ(bitmap->depth(), 24);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap->pixel(x, y), expected(x, y)) << x << "," << y;
  EXPECT_EQ(CImage().GetBitmap(), nullptr);
}

TEST(Ui, FramedBitmapsForListViews) {
  auto image = pattern(5, 3);
  // 16-bit devices are refused.
  QImage device16(4, 4, QImage::Format_RGB16);
  EXPECT_EQ(image->GetBitmap(&device16, 255, 0, 255, 0, 0), nullptr);

  // 24-bit rows of 5 pixels are 15 bytes, padded to 16: the padded rows fit.
  for (QImage::Format format : {QImage::Format_BGR888, QImage::Format_RGB32}) {
    QImage device(1, 1, format);
    std::unique_ptr<QImage> bitmap(image->GetBitmap(&device, 255, 0, 255, 0, 0));
    ASSERT_TRUE(bitmap) << format;
    ASSERT_EQ(bitmap->size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        bool edge = x == 0 || y == 0 || x == 4 || y == 2;
        EXPECT_EQ(bitmap->pixel(x, y), edge ? qRgb(255, 0, 255) : expected(x, y)) << x << "," << y;
      }
  }
  // Another size: the picture's pixels at the top left, the frame along the
  // bitmap's edges.
  QImage device(1, 1, QImage::Format_RGB32);
  std::unique_ptr<QImage> large(image->GetBitmap(&device, 63, 63, 63, 60, 40));
  ASSERT_TRUE(large);
  EXPECT_EQ(large->size(), QSize(60, 40));
  EXPECT_EQ(large->pixel(0, 20), qRgb(63, 63, 63));
  EXPECT_EQ(large->pixel(59, 39), qRgb(63, 63, 63));
  EXPECT_EQ(large->pixel(3, 2), expected(3, 2));
  EXPECT_EQ(large->pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image->GetImageWidth(), 5u);
}

TEST(Ui, DrawsAtAPlaceAndSize) {
  auto image = pattern(4, 3);
  QImage canvas(12, 10, QImage::Format_RGB32);
  canvas.fill(qRgb(1, 2, 3));
  {
    QPainter painter(&canvas);
    ASSERT_TRUE(image->Draw(&painter, 2, 1, 1.0));
    ASSERT_TRUE(image->Draw(&painter, 0, 5, 8, 3, false));
  }
  EXPECT_EQ(canvas.pixel(2, 1), expected(0, 0));
  EXPECT_EQ(canvas.pixel(5, 3), expected(3, 2));
  EXPECT_EQ(canvas.pixel(6, 1), qRgb(1, 2, 3));
  // Stretched to 8 x 3: every source column twice.
  EXPECT_EQ(canvas.pixel(7, 5), expected(3, 0));
  EXPECT_EQ(canvas.pixel(0, 7), expected(0, 2));
  EXPECT_EQ(canvas.pixel(0, 8), qRgb(1, 2, 3));
  EXPECT_FALSE(image->Draw(nullptr, 0, 0, 1.0));

  // A 16-bit device gets the picture converted to 24 bits first.
  QImage shallow(4, 3, QImage::Format_RGB16);
  {
    QPainter painter(&shallow);
    ASSERT_TRUE(image->Draw(&painter, 0, 0, 1.0));
  }
  EXPECT_EQ(qBlue(shallow.pixel(1, 1)) >> 3, 99 >> 3);
}

TEST(Ui, BufferImagesFromQtImages) {
  QImage source(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.setPixel(x, y, qRgb(x * 40, y * 90, 7));
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888, QImage::Format_RGB888,
                                QImage::Format_ARGB32_Premultiplied}) {
    CQimBufferImage buffer;
    ASSERT_TRUE(buffer.create(source.convertToFormat(format))) << format;
    CQimColor color;
    ASSERT_TRUE(buffer.pixelRead(CQimPoint(2, 1), color));
    EXPECT_EQ(color, bgr(80, 90, 7)) << format;
  }
  QImage indexed = source.convertToFormat(QImage::Format_Indexed8);
  CQimBufferImage buffer;
  ASSERT_TRUE(buffer.create(indexed));
  uint16_t bits = 0;
  buffer.getDibBpp(bits);
  EXPECT_EQ(bits, 8);
  uint32_t colors = 0;
  const SQimRgbQuad* palette = buffer.getDibPtrPalette(colors);
  ASSERT_TRUE(palette);
  const uint8_t index = buffer.getDibPtrBits()[2];  // bottom row, third pixel
  EXPECT_EQ(qRgb(palette[index].rgbRed, palette[index].rgbGreen, palette[index].rgbBlue),
            indexed.pixel(2, 1));
}

// An image media description from the default over a store description.
CQimMediaInfoImage describe(const CQimStoreInfo& storeInfo) {
  CQimMediaInfoImage info(CQimImage::getMediaImageInfoDefault());
  info.setStoreInfo(&storeInfo);
  return info;
}

TEST(Ui, TheClipboardAsAnImageStore) {
  static int window;
  CQfoId owner(&window, nullptr);
  auto image = pattern(6, 4);

  // Saving: the DIB goes to the clipboard beside an image other programs read.
  CQimStoreInfoClipboard saving(CQimClipboardFormat::ECF_DIB, owner, false);
  saving.setAccessMode(CQimAccessMode::AM_CREATE);
  saving.setAssetFormat(CQimAssetFormat::EAFI_DIB);
  ASSERT_TRUE(image->bufferGet()->save(saving, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)));
  EXPECT_FALSE(saving.isOpen());
  QImage onClipboard = QGuiApplication::clipboard()->image();
  ASSERT_EQ(onClipboard.size(), QSize(6, 4));
  EXPECT_EQ(onClipboard.pixel(5, 3), expected(5, 3));

  // Only BMP and DIB, and only for a window.
  CQimStoreInfoClipboard png(CQimClipboardFormat::ECF_DIB, owner, false);
  png.setAccessMode(CQimAccessMode::AM_CREATE);
  png.setAssetFormat(CQimAssetFormat::EAFI_PNG);
  EXPECT_FALSE(image->bufferGet()->save(png, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)));
  CQimStoreInfoClipboard noWindow(CQimClipboardFormat::ECF_DIB, CQfoId(), false);
  noWindow.setAccessMode(CQimAccessMode::AM_CREATE);
  noWindow.setAssetFormat(CQimAssetFormat::EAFI_BMP);
  EXPECT_FALSE(image->bufferGet()->save(noWindow, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)));

  // Reading back through an engine image (png emptied the clipboard: put it back).
  ASSERT_TRUE(image->bufferGet()->save(saving, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)));
  CQimStoreInfoClipboard reading(CQimClipboardFormat::ECF_DIB, owner, false);
  reading.setAccessMode(CQimAccessMode::AM_READ);
  CQimImage fromClipboard(describe(reading));
  ASSERT_TRUE(fromClipboard.open());
  ASSERT_TRUE(fromClipboard.readImage());
  CQimColor color;
  ASSERT_TRUE(fromClipboard.pixelRead(CQimPoint(5, 3), color));
  EXPECT_EQ(color, bgr(50, 30, 99));
  EXPECT_TRUE(fromClipboard.close());

  // A picture another program put there is read too.
  QImage foreign(3, 3, QImage::Format_RGB32);
  foreign.fill(qRgb(5, 6, 7));
  QGuiApplication::clipboard()->setImage(foreign);
  CQimImage fromForeign(describe(reading));
  ASSERT_TRUE(fromForeign.open());
  ASSERT_TRUE(fromForeign.readImage());
  ASSERT_TRUE(fromForeign.pixelRead(CQimPoint(1, 1), color));
  EXPECT_EQ(color, bgr(5, 6, 7));
  EXPECT_TRUE(fromForeign.close());

  // An indirect description holds the clipboard from its open to its last
  // close; another window cannot open it meanwhile.
  static int otherWindow;
  CQimStoreInfoClipboard held(CQimClipboardFormat::ECF_DIB, owner, true);
  held.setAccessMode(CQimAccessMode::AM_READ);
  CQimStoreInfoClipboard other(CQimClipboardFormat::ECF_DIB, CQfoId(&otherWindow, nullptr), false);
  other.setAccessMode(CQimAccessMode::AM_READ);
  ASSERT_TRUE(held.open());
  EXPECT_FALSE(other.open());
  EXPECT_TRUE(held.close());
  ASSERT_TRUE(other.open());
  EXPECT_TRUE(other.close());

  QGuiApplication::clipboard()->clear();
  CQimStoreInfoClipboard nothing(CQimClipboardFormat::ECF_DIB, owner, false);
  nothing.setAccessMode(CQimAccessMode::AM_READ);
  EXPECT_FALSE(nothing.open());
}

TEST(Ui, BitmapResources) {
  // The program's own bitmap 7 (":/bitmaps/7.bmp") and a module's (":/glimmettest/bitmaps/7.bmp").
  static const SQimModule module{"glimmettest"};
  for (const SQimModule* owner : {static_cast<const SQimModule*>(nullptr), &module}) {
    std::unique_ptr<CImage> image(CImage::newImage(7, owner));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetImageWidth(), 5u);
    EXPECT_EQ(image->GetImageHeight(), 3u);
    uint8_t r, g, b;
    ASSERT_TRUE(image->GetPixelColor(0, 0, r, g, b));
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 0, 255}));
    ASSERT_TRUE(image->GetPixelColor(4, 2, r, g, b));
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 0}));
  }
  EXPECT_EQ(CImage::newImage(8, nullptr), nullptr);
  static const SQimModule elsewhere{"nowhere"};
  EXPECT_EQ(CImage::newImage(7, &elsewhere), nullptr);

  CQimStoreInfoResource writing(CQimResourceFormat::ERF_BITMAP, 7, nullptr, false);
  writing.setAccessMode(CQimAccessMode::AM_WRITE);
  EXPECT_FALSE(writing.open());
  CQimStoreInfoResource reading(CQimResourceFormat::ERF_BITMAP, 0x10007, nullptr, true);
  reading.setAccessMode(CQimAccessMode::AM_READ);
  ASSERT_TRUE(reading.open());  // the low 16 bits name the bitmap
  EXPECT_TRUE(reading.close());
}

}  // namespace
