// Buffer images: creation, DIB sizes, pixels and rows, the library's own
// pixel loops (fill, colour replacement, bounding box, frame, outline,
// paste), scaling, separation, copies and saving (judged by gm identify).
#include "KitTestSupport.h"

#include "QimBufferImage.h"
#include "QimDib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace kittest;
using CS = CQimColorSpace;
using CT = CQimCompressionInfo;

// Alpha defaults to 0, which is also what the tests expect when a 24-bit pixel is read back.
CQimColor rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
  return CQimColor(r, g, b, a, CS(CS::ECS_8_BGR));
}

// The blue, green, red (and alpha) bytes of the pixel at (x, y) from the top.
const uint8_t* at(const CQimBufferImage& image, int32_t x, int32_t y) {
  // Turns a row counted from the top into the bottom-up memory row. In a 4 x 3 image of 24 bits,
  // (0, 0) is 2 * 12 bytes in. Coordinates are not checked, and depths below 8 bits would give a
  // pixel size of 0.
  const SQimBitmapInfoHeader* h = image.getDibPtrBih();
  return image.getDibPtrBits() + size_t(h->biHeight - 1 - y) * CQimDib::widthBytes(*h) +
         size_t(x) * (h->biBitCount / 8);
}

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper; the calling
// test is marked failed but runs on.
void put(CQimBufferImage& image, int32_t x, int32_t y, const CQimColor& c) {
  ASSERT_TRUE(image.pixelWrite(CQimPoint(x, y), c));
}

// Compares three bytes and ignores alpha, so it suits 24 and 32 bits only; the 8-bit tests read
// the index through at instead.
bool isColor(const CQimBufferImage& image, int32_t x, int32_t y, const CQimColor& c) {
  const uint8_t* p = at(image, x, y);
  return p[0] == c.getBlue() && p[1] == c.getGreen() && p[2] == c.getRed();
}

TEST(BufferImage, CreationAndSizes) {
  EXPECT_FALSE(CQimBufferImage(0, 100, 24).isValid());
  EXPECT_EQ(CQimBufferImage::newQimBufferImage(100, 0, 24), nullptr);
  EXPECT_EQ(CQimBufferImage::newQimBufferImage(tagSQIM_SIZE{-3, 5}, 24), nullptr);

  // Depth 0 is the display's: 32 bits without a display.
  CQimBufferImage display(100, 100, 0);
  uint16_t bpp = 0;
  ASSERT_TRUE(display.getDibBpp(bpp));
  EXPECT_EQ(bpp, 32);

  struct Row {
    int32_t width;
    uint16_t bits;
    uint32_t padded;
  };
  // Rows are padded to whole 4-byte units: 10 pixels of 24 bits take 30 bytes and become 32, and a
  // single 1-bit pixel still takes 4.
  for (const Row& row : {Row{10, 24, 32}, Row{1, 1, 4}, Row{5, 8, 8}, Row{3, 32, 12}}) {
    CQimBufferImage image(row.width, 2, row.bits);
    uint32_t padded = 0;
    ASSERT_TRUE(image.getDibBytesPerRowPadded(padded));
    EXPECT_EQ(padded, row.padded) << row.width << " x " << row.bits;
  }
  // Ten rows of 10 bytes padded to 12, a colour table of 256 four-byte entries and the 40-byte
  // header make 1184 bytes.
  EXPECT_EQ(CQimDib::sizeDib(10, 10, 8), 10u * 12 + 1024 + 40);

  // An empty image from a header, and a packed DIB imported from it.
  SQimBitmapInfoHeader header;
  CQimDib::init(header, 7, 3, 1, 24);
  CQimBufferImage empty(header, false);
  CQimSize size;
  ASSERT_TRUE(empty.getDibDimensions(size));
  EXPECT_EQ(size, CQimSize(7, 3));
  put(empty, 6, 0, rgb(9, 8, 7));
  // Passing the header by reference works as a packed DIB because the colour table and bits follow
  // it in the same block. The pixel written above shows that the bits were imported too.
  CQimBufferImage imported(*empty.getDibPtrBih(), true);
  ASSERT_TRUE(imported.isValid());
  EXPECT_TRUE(isColor(imported, 6, 0, rgb(9, 8, 7)));

  CQimBufferImage none;
  uint32_t padded = 0;
  EXPECT_EQ(none.getDibPtrBi(), nullptr);
  EXPECT_FALSE(none.getDibBytesPerRowPadded(padded));
}

TEST(BufferImage, PixelsAreBoundedAndTopDown) {
  CQimBufferImage image(4, 3, 24);
  CQimColor read;
  // Valid coordinates run from 0 to 3 and from 0 to 2, so the first step past each edge must fail,
  // as must a negative one.
  EXPECT_FALSE(image.pixelRead(CQimPoint(4, 0), read));
  EXPECT_FALSE(image.pixelRead(CQimPoint(0, 3), read));
  EXPECT_FALSE(image.pixelWrite(CQimPoint(-1, 0), rgb(1, 2, 3)));
  put(image, 0, 0, rgb(10, 20, 30));
  ASSERT_TRUE(image.pixelRead(CQimPoint(0, 0), read));
  EXPECT_EQ(read, rgb(10, 20, 30));
  // Row 0 is the top row: the DIB's last row in memory.
  EXPECT_TRUE(isColor(image, 0, 0, rgb(10, 20, 30)));
  // The third memory row starts at 2 * 12 = 24, and red is the third byte of a pixel.
  EXPECT_EQ(image.getDibPtrBits()[2 * 12 + 2], 10);

  uint8_t* red = nullptr;
  // A non-null start value shows that the call itself sets the alpha pointer to null, as 24-bit
  // pixels have no alpha byte.
  uint8_t* alpha = reinterpret_cast<uint8_t*>(1);
  ASSERT_TRUE(image.getDibPtrBitsRGBA(&red, nullptr, nullptr, &alpha));
  EXPECT_EQ(red, image.getDibPtrBits() + 2);
  EXPECT_EQ(alpha, nullptr);
  EXPECT_FALSE(CQimBufferImage(4, 3, 8).getDibPtrBitsRGBA(&red, nullptr, nullptr, nullptr));
}

TEST(BufferImage, RowsInAndOutInEveryLayout) {
  // 3 x 2 pixels, red first, rows padded to 4 bytes.
  const uint8_t source[2][12] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0},
                                 {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0}};
  CQimBufferImage image(3, 2, 24);
  CQimColorInfo rgbInfo{CS(CS::ECS_8_RGB), CQimChannelSpace(CQimChannelSpace::ECS_INTERLEAVED)};
  // bitsWrite fills the memory rows in the buffer's order without turning the image over, unlike
  // pixelWrite, whose row 0 is the last memory row.
  ASSERT_TRUE(image.bitsWrite(3, 2, &source[0][0], rgbInfo));
  // DIB row 0 holds the first source row, blue first.
  EXPECT_EQ(image.getDibPtrBits()[0], 3);
  EXPECT_EQ(image.getDibPtrBits()[2], 1);

  uint8_t back[24] = {};  // two rows of 3 four-byte pixels
  CQimColorInfo bgra{CS(CS::ECS_8_BGRA), CQimChannelSpace(CQimChannelSpace::ECS_INTERLEAVED)};
  ASSERT_TRUE(image.bitsRead(3, 2, back, bgra));
  // The first pixel of the second row, written as 11, 12, 13 red first, comes back blue first with
  // alpha 0. It starts at byte 12 because a row holds three four-byte pixels.
  const uint8_t expected[4] = {13, 12, 11, 0};
  EXPECT_EQ(std::memcmp(&back[12], expected, 4), 0);

  // A wider buffer than the image: only the image's pixels move.
  uint8_t wide[2][16];
  std::memset(wide, 0xEE, sizeof wide);
  // Five pixels of 3 bytes are padded to a 16-byte row, but the image has only three per row. Byte
  // 8 is therefore the last one written and byte 9 keeps its filler.
  ASSERT_TRUE(image.bitsRead(5, 2, &wide[0][0], rgbInfo));
  EXPECT_EQ(wide[0][8], 9);
  EXPECT_EQ(wide[0][9], 0xEE);

  uint8_t rows[3][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
  // With an odd number of rows the outer two change places and the middle one stays.
  ASSERT_TRUE(CQimBufferImage::bitsFlipVertical(4, 3, 8, &rows[0][0]));
  EXPECT_EQ(rows[0][0], 3);
  EXPECT_EQ(rows[1][0], 2);
  EXPECT_EQ(rows[2][0], 1);
  EXPECT_FALSE(CQimBufferImage::bitsFlipVertical(4, 3, 8, nullptr));
  EXPECT_FALSE(CQimBufferImage::bitsFlipVertical(0, 3, 8, &rows[0][0]));
}

// An 8-bit image whose colour table is all black except the given entries.
std::unique_ptr<CQimBufferImage> indexed(std::initializer_list<std::pair<uint32_t, CQimColor>> entries) {
  auto image = std::make_unique<CQimBufferImage>(4, 4, 8);
  // The vector's elements start zeroed, which is what makes the entries not listed black.
  std::vector<SQimPaletteEntry> table(256);
  for (auto& [index, color] : entries) table[index] = {color.getRed(), color.getGreen(), color.getBlue(), 0};
  EXPECT_TRUE(image->paletteWrite(table.data(), 256));
  return image;
}

TEST(BufferImage, FloodFillChoosesTheNearestPaletteIndex) {
  // A gray palette: pure red is nearest to gray 85 ((255-g)^2 + 2 g^2 is least there).
  auto gray = std::make_unique<CQimBufferImage>(4, 4, 8);
  std::vector<SQimPaletteEntry> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
  ASSERT_TRUE(gray->paletteWrite(ramp.data(), 256));
  ASSERT_TRUE(gray->floodFill(rgb(255, 0, 0)));
  // At gray 85 the sum is 170 * 170 + 2 * 85 * 85 = 43350, while 84 and 86 both give 43353, so the
  // minimum is unique.
  EXPECT_EQ(*at(*gray, 0, 0), 85);
  EXPECT_EQ(*at(*gray, 3, 3), 85);

  // Among entries at equal distance the highest index wins.
  auto twins = indexed({{3, rgb(250, 0, 0)}, {200, rgb(250, 0, 0)}});
  ASSERT_TRUE(twins->floodFill(rgb(255, 0, 0)));
  EXPECT_EQ(*at(*twins, 2, 1), 200);

  CQimBufferImage colour(3, 2, 24);
  ASSERT_TRUE(colour.floodFill(rgb(1, 2, 3)));
  EXPECT_TRUE(isColor(colour, 2, 1, rgb(1, 2, 3)));
  EXPECT_FALSE(CQimBufferImage(3, 2, 16).floodFill(rgb(1, 2, 3)));
}

TEST(BufferImage, ColorReplaceIgnoresAlpha) {
  CQimBufferImage image(3, 1, 32);
  // One row of three 4-byte pixels needs neither padding nor a row flip, so the bytes can be
  // compared directly.
  uint8_t* row = image.getDibPtrBits();
  const uint8_t pixels[12] = {10, 20, 30, 0, 10, 20, 30, 99, 11, 20, 30, 0};
  std::memcpy(row, pixels, sizeof pixels);
  // The first two pixels differ only in alpha and are both replaced, alpha included. The third has
  // blue 11 instead of 10 and must stay.
  ASSERT_TRUE(image.colorReplace(rgb(30, 20, 10), rgb(1, 2, 3, 4)));
  const uint8_t expected[12] = {3, 2, 1, 4, 3, 2, 1, 4, 11, 20, 30, 0};
  EXPECT_EQ(std::memcmp(row, expected, sizeof expected), 0);

  auto palette = indexed({{5, rgb(200, 0, 0)}, {6, rgb(0, 0, 200)}});
  ASSERT_TRUE(palette->floodFill(rgb(200, 0, 0)));
  // Neither colour is in the table, so each is matched to its nearest entry: 201 red finds index 5
  // and 199 blue finds index 6, and pixels of 5 become 6.
  ASSERT_TRUE(palette->colorReplace(rgb(201, 0, 0), rgb(0, 0, 199)));
  EXPECT_EQ(*at(*palette, 1, 1), 6);
  EXPECT_FALSE(CQimBufferImage(3, 1, 16).colorReplace(rgb(0, 0, 0), rgb(1, 1, 1)));
}

TEST(BufferImage, BoundingBoxOfWhatDiffersFromTheBackground) {
  CQimBufferImage image(10, 10, 24);
  ASSERT_TRUE(image.floodFill(rgb(255, 255, 255)));
  // The box starts non-empty to show that an image without any differing pixel resets it to zeros
  // and still counts as success.
  CQimRect box(9, 9, 9, 9);
  ASSERT_TRUE(image.getBoundingBox(rgb(255, 255, 255), box));
  EXPECT_EQ(box, CQimRect(0, 0, 0, 0));
  put(image, 3, 4, rgb(0, 0, 0));
  ASSERT_TRUE(image.getBoundingBox(rgb(255, 255, 255), box));
  // Right and bottom lie one past the last differing pixel, so a single pixel at (3, 4) gives a
  // box one wide and one high.
  EXPECT_EQ(box, CQimRect(3, 4, 4, 5));
  put(image, 8, 9, rgb(0, 0, 0));
  ASSERT_TRUE(image.getBoundingBox(rgb(255, 255, 255), box));
  EXPECT_EQ(box, CQimRect(3, 4, 9, 10));

  // 8 bits compare the colour-table entry, its reserved byte with alpha.
  auto palette = indexed({{1, rgb(9, 9, 9)}});
  put(*palette, 2, 1, rgb(0, 0, 1));  // index 1: an 8-bit pixel is written from the blue byte
  ASSERT_TRUE(palette->getBoundingBox(rgb(0, 0, 0), box));
  EXPECT_EQ(box, CQimRect(2, 1, 3, 2));
  // With alpha 1 the background no longer equals the black entries, whose reserved byte is 0, so
  // every pixel differs and the box is the whole image.
  ASSERT_TRUE(palette->getBoundingBox(rgb(0, 0, 0, 1), box));
  EXPECT_EQ(box, CQimRect(0, 0, 4, 4));
}

TEST(BufferImage, FramesOnePixelWide) {
  CQimBufferImage image(5, 4, 24);
  // A height of 2 is refused, and so is a width beyond the image's 5 pixels. The size 0 x 0 below
  // frames the whole image.
  EXPECT_FALSE(image.drawFrame(rgb(1, 1, 1), CQimSize(5, 2)));
  EXPECT_FALSE(image.drawFrame(rgb(1, 1, 1), CQimSize(6, 4)));
  ASSERT_TRUE(image.drawFrame(rgb(200, 100, 50), CQimSize(0, 0)));
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 5; ++x) {
      bool edge = x == 0 || y == 0 || x == 4 || y == 3;
      EXPECT_EQ(isColor(image, x, y, rgb(200, 100, 50)), edge) << x << "," << y;
    }
  EXPECT_FALSE(CQimBufferImage(5, 4, 8).drawFrame(rgb(1, 1, 1), CQimSize(0, 0)));
  CQimBufferImage alpha(3, 3, 32);
  ASSERT_TRUE(alpha.drawFrame(rgb(1, 2, 3, 4), CQimSize(0, 0)));
  EXPECT_EQ(at(alpha, 0, 0)[3], 4);
}

TEST(BufferImage, OutlineRingsIncludeDiagonals) {
  CQimColor background = rgb(0, 0, 0), body = rgb(255, 255, 255), outline = rgb(255, 0, 0);
  CQimBufferImage image(11, 11, 24);
  ASSERT_TRUE(image.floodFill(background));
  put(image, 5, 5, body);
  ASSERT_TRUE(image.drawOutline(EOM_NEIGHBOURS, 2, body, background, outline));
  for (int32_t y = 0; y < 11; ++y)
    for (int32_t x = 0; x < 11; ++x) {
      // The larger of the two axis distances makes square rings, corners included. Width 2 around
      // one pixel gives a 5 x 5 block with 24 outline pixels.
      int32_t distance = std::max(std::abs(x - 5), std::abs(y - 5));
      const CQimColor& expected = distance == 0 ? body : distance <= 2 ? outline : background;
      EXPECT_TRUE(isColor(image, x, y, expected)) << x << "," << y;
    }
  // Width 0 changes nothing; 32 bits and tiny images are refused.
  ASSERT_TRUE(image.drawOutline(EOM_NEIGHBOURS, 0, body, background, rgb(1, 1, 1)));
  EXPECT_TRUE(isColor(image, 5, 7, outline));
  EXPECT_FALSE(CQimBufferImage(11, 11, 32).drawOutline(EOM_NEIGHBOURS, 1, body, background, outline));
  EXPECT_FALSE(CQimBufferImage(2, 11, 24).drawOutline(EOM_NEIGHBOURS, 1, body, background, outline));
}

TEST(BufferImage, PasteClipsOnEverySide) {
  // The source pixel (x, y) holds red x, green y.
  CQimBufferImage source(10, 10, 24), target(8, 8, 24);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) put(source, x, y, rgb(uint8_t(x), uint8_t(y), 7));
  ASSERT_TRUE(target.floodFill(rgb(200, 200, 200)));
  // The offset cuts five source columns and rows, so source (5, 5) lands on (0, 0) and only target
  // pixels 0 to 4 each way are covered.
  ASSERT_TRUE(target.drawImage(source, CQimPoint(-5, -5)));
  EXPECT_TRUE(isColor(target, 0, 0, rgb(5, 5, 7)));
  EXPECT_TRUE(isColor(target, 4, 4, rgb(9, 9, 7)));
  EXPECT_TRUE(isColor(target, 5, 5, rgb(200, 200, 200)));
  EXPECT_TRUE(isColor(target, 0, 5, rgb(200, 200, 200)));

  // Only two columns and one row still fit at (6, 7), so target (7, 7) receives source (1, 0).
  ASSERT_TRUE(target.drawImage(source, CQimPoint(6, 7)));
  EXPECT_TRUE(isColor(target, 7, 7, rgb(1, 0, 7)));

  // The transparent form skips the key colour.
  put(source, 1, 1, rgb(50, 50, 50));
  ASSERT_TRUE(target.floodFill(rgb(200, 200, 200)));
  ASSERT_TRUE(target.drawImage(source, rgb(50, 50, 50), CQimPoint(0, 0)));
  EXPECT_TRUE(isColor(target, 1, 1, rgb(200, 200, 200)));
  EXPECT_TRUE(isColor(target, 2, 1, rgb(2, 1, 7)));

  // Depths that differ: the plain form draws nothing, the transparent one fails.
  CQimBufferImage deep(4, 4, 32);
  // The call succeeds without drawing, so (0, 0) still shows the source pixel from the transparent
  // paste above.
  ASSERT_TRUE(target.drawImage(deep, CQimPoint(0, 0)));
  EXPECT_TRUE(isColor(target, 0, 0, rgb(0, 0, 7)));
  EXPECT_FALSE(target.drawImage(deep, rgb(0, 0, 0), CQimPoint(0, 0)));
}

TEST(BufferImage, ScaleRoundsHalfAwayFromZero) {
  CQimBufferImage image(101, 101, 24);
  ASSERT_TRUE(image.scale(0.5, 0.5, CQimInterpolationInfo::EIT_NONE));
  CQimSize size;
  ASSERT_TRUE(image.getDibDimensions(size));
  // 101 * 0.5 = 50.5 rounds up to 51 on both sides.
  EXPECT_EQ(size, CQimSize(51, 51));
  EXPECT_FALSE(image.scale(10, 10, 6));
  // 51 * 0.001 is about 0.05 and rounds to a width of 0, which is refused.
  EXPECT_FALSE(image.scale(0.001, 1.0, CQimInterpolationInfo::EIT_NONE));
}

TEST(BufferImage, CopiesOwnTheirKitImage) {
  CQimBufferImage original(3, 3, 24);
  put(original, 1, 1, rgb(1, 2, 3));
  CQimBufferImage copy(original);
  ASSERT_TRUE(copy.isValid());
  // Distinct handles alone would not prove separate pixels, so the copy is then changed and the
  // original checked.
  EXPECT_NE(copy.getHandle(), original.getHandle());
  put(copy, 1, 1, rgb(9, 9, 9));
  EXPECT_TRUE(isColor(original, 1, 1, rgb(1, 2, 3)));
  CQimBufferImage empty;
  CQimBufferImage copyOfEmpty(empty);
  EXPECT_FALSE(copyOfEmpty.isValid());
  CQimBufferImage assigned;
  assigned = original;
  EXPECT_TRUE(isColor(assigned, 1, 1, rgb(1, 2, 3)));
}

TEST(BufferImage, SeparatesRedGreenBlue) {
  CQimBufferImage image(2, 2, 24);
  put(image, 0, 0, rgb(10, 20, 30));
  CQimBufferImage *red = nullptr, *blue = nullptr;
  // Null skips a channel. The images returned belong to the caller, hence the deletes below.
  ASSERT_TRUE(image.colorSeparate(&red, nullptr, &blue, nullptr));
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(*at(*red, 0, 0), 10);
  EXPECT_EQ(*at(*blue, 0, 0), 30);
  delete red;
  delete blue;
  EXPECT_FALSE(CQimBufferImage(2, 2, 16).colorSeparate(&red, nullptr, nullptr, nullptr));
}

TEST(BufferImage, SavingUnderAnUnknownExtensionWritesBmp) {
  TempDir dir;
  CQimBufferImage image(6, 5, 24);
  ASSERT_TRUE(image.floodFill(rgb(1, 2, 3)));
  struct Row {
    const char* name;
    const char* magick;
  };
  // The extension picks the file type; an unknown one and a missing one both fall back to BMP.
  for (const Row& row : {Row{"picture.xyz", "BMP"}, Row{"picture.png", "PNG"}, Row{"picture", "BMP"}}) {
    std::u16string path = wide(dir.path(row.name));
    ASSERT_TRUE(image.save(path.c_str(), 0, CT(CT::ECT_NONE))) << row.name;
    EXPECT_EQ(run({kGm, "identify", "-format", "%m %w %h", dir.path(row.name)}),
              std::string(row.magick) + " 6 5\n");
  }
  uint32_t size = 0;
  ASSERT_TRUE(image.saveSizeGet(CQimAssetFormat(CQimAssetFormat::EAFI_BMP), CT(CT::ECT_NONE), size));
  // The file header takes 14 bytes and the info header 40; a row of 6 pixels takes 18 bytes padded
  // to 20, so five rows bring the total to 154.
  EXPECT_EQ(size, 14u + 40 + 5 * 20);
  EXPECT_FALSE(image.save(wide(dir.path("x.png")).c_str(), 0, CT(CT::ECT_LZW)));
}

}  // namespace
