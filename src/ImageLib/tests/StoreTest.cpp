// Store descriptions and image stores: open counting of each kind, private
// copies of memory blocks, the kinds that never open, and stores opening,
// reading and closing through their descriptions.
#include "KitTestSupport.h"

#include "QimBufferImage.h"
#include "QimDib.h"
#include "QimImage.h"
#include "QimMediaInfo.h"
#include "QimStore.h"
#include "QimStoreInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>

namespace {

using namespace kittest;
using AM = CQimAccessMode;

// fcntl fails on a closed descriptor, so this asks the system's own descriptor table rather than
// the description's flags. The sign test lets a handle of -1 count as closed.
bool fdIsOpen(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

TEST(StoreInfo, TwoOpensOfAFileOpenItOnce) {
  std::u16string path = wide(fixture("fixture.bmp"));
  CQimStoreInfoFile info(path.c_str());
  info.setAccessMode(AM::AM_READ);
  ASSERT_TRUE(info.open());
  // The descriptor is noted before the second open, so opening the file again would show as a
  // different number.
  int fd = info.getRawHandle();
  ASSERT_TRUE(info.open());
  EXPECT_EQ(info.getRawHandle(), fd);
  EXPECT_EQ(info.getOpenCount(), 2u);
  // The first of the two closes answers false and leaves the file open.
  EXPECT_FALSE(info.close());
  EXPECT_TRUE(info.isOpen());
  EXPECT_TRUE(fdIsOpen(fd));
  EXPECT_TRUE(info.close());
  EXPECT_FALSE(info.isOpen());
  EXPECT_FALSE(fdIsOpen(fd));
  // A close with nothing open answers false as well, so false alone does not tell "still open"
  // from "was not open"; isOpen() does.
  EXPECT_FALSE(info.close());

  // A failed open must not count, or a later close would be owed for a file that was never opened.
  CQimStoreInfoFile missing(wide(fixture("missing.bmp")).c_str());
  missing.setAccessMode(AM::AM_READ);
  EXPECT_FALSE(missing.open());
  EXPECT_EQ(missing.getOpenCount(), 0u);
}

// A packed DIB of a small 24-bit picture, released with std::free.
std::unique_ptr<uint8_t, decltype(&std::free)> packedDib(uint32_t& size) {
  // Four pixels of three bytes make 12 bytes a row, already a multiple of four, so the rows carry
  // no padding.
  CQimBufferImage image(4, 3, 24);
  image.floodFill(CQimColor(10, 20, 30, CQimColorSpace(CQimColorSpace::ECS_8_BGR)));
  // The size is read from the header while the image still holds its picture. The block handed out
  // next has to outlive this local image.
  size = CQimDib::sizeDib(*image.getDibPtrBih());
  return {static_cast<uint8_t*>(image.getDibHglobal()), &std::free};
}

TEST(StoreInfo, MemoryKinds) {
  uint32_t size = 0;
  auto block = packedDib(size);
  // A snapshot taken before any open, to compare with after the private copy has been overwritten.
  std::vector<uint8_t> before(block.get(), block.get() + size);

  // AM_READ works on a private copy; the last close frees it.
  CQimStoreInfoMemory reading(block.get(), size, false);
  reading.setAccessMode(AM::AM_READ);
  ASSERT_TRUE(reading.open());
  ASSERT_NE(reading.getData(), block.get());
  // Every byte of the copy is overwritten, so sharing even part of the caller's block would show
  // in the comparison below.
  std::memset(reading.getData(), 0xAB, size);
  EXPECT_EQ(std::memcmp(block.get(), before.data(), size), 0);
  EXPECT_TRUE(reading.close());
  EXPECT_EQ(reading.getData(), nullptr);

  // In place for writing and for indirect descriptions.
  CQimStoreInfoMemory writing(block.get(), size, false);
  writing.setAccessMode(AM::AM_WRITE);
  ASSERT_TRUE(writing.open());
  EXPECT_EQ(writing.getData(), block.get());
  writing.close();
  CQimStoreInfoMemory indirect(block.get(), size, true);
  // The mode is AM_READ as in the first case; only the last constructor argument differs, so that
  // flag is what selects work in place.
  indirect.setAccessMode(AM::AM_READ);
  ASSERT_TRUE(indirect.open());
  EXPECT_EQ(indirect.getData(), block.get());
  indirect.close();

  // AM_CREATE with neither a block nor a size has nothing to work on, so the open is refused.
  CQimStoreInfoMemory empty(nullptr, 0, false);
  empty.setAccessMode(AM::AM_CREATE);
  EXPECT_FALSE(empty.open());

  // AM_EXISTS: a block size and a handle that already holds data.
  CQimStoreInfoMemory exists(nullptr, 0, false);
  exists.setAccessMode(AM::AM_EXISTS);
  EXPECT_FALSE(exists.open());
  // The size alone is not enough: the open still fails until the handle holds data.
  exists.setMemorySize(8);
  EXPECT_FALSE(exists.open());
  // The memory still belongs to block. It is declared before exists and therefore outlives it.
  exists.setHandle(CQfoId(block.get(), nullptr));
  EXPECT_TRUE(exists.open());
  EXPECT_EQ(exists.getOpenCount(), 1u);
}

TEST(StoreInfo, KindsThatDoNotOpenHeadless) {
  // The three resource descriptions cover write mode, an id of 4711 and the icon format; each of
  // them is refused at open().
  CQimStoreInfoResource writing(CQimResourceFormat::ERF_BITMAP, 7, nullptr, false);
  writing.setAccessMode(AM::AM_WRITE);
  EXPECT_FALSE(writing.open());
  CQimStoreInfoResource noBitmap(CQimResourceFormat::ERF_BITMAP, 4711, nullptr, false);
  noBitmap.setAccessMode(AM::AM_READ);
  EXPECT_FALSE(noBitmap.open());
  CQimStoreInfoResource icon(CQimResourceFormat::ERF_ICON_DI, 7, nullptr, false);
  icon.setAccessMode(AM::AM_READ);
  EXPECT_FALSE(icon.open());

  // The text format is refused in each of the three modes. The id is 1 against an invalid value of
  // 0, so the handle does count as set.
  for (int32_t mode : {AM::AM_READ, AM::AM_CREATE, AM::AM_EXISTS}) {
    CQimStoreInfoClipboard text(CQimClipboardFormat::ECF_TEXT, CQfoId(uintptr_t{1}, uintptr_t{0}), false);
    text.setAccessMode(mode);
    EXPECT_FALSE(text.open());
  }
  // A number without a name gives null, so callers must test the result before building a string
  // from it.
  EXPECT_EQ(CQimStoreInfo::getStateName(6), nullptr);
  EXPECT_EQ(std::u16string(CQimStoreInfo::getStateName(2)), u"SIT_FILE");

  // Copies keep their kind.
  std::unique_ptr<CQimStoreInfo> copy(CQimStoreInfo::newStoreInfo(noBitmap));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isStoreInfoTypeResource());
  // The static cast holds only for a resource description, which the line above checks. The id
  // shows that the content was copied along with the kind.
  EXPECT_EQ(static_cast<CQimStoreInfoResource*>(copy.get())->getResourceId(), 4711u);
  CQimStoreInfoClipboard clipboard(CQimClipboardFormat::ECF_DIB, CQfoId(), false);
  // newStoreInfo() hands out an object the caller must delete; reset() frees the first copy here.
  copy.reset(CQimStoreInfo::newStoreInfo(clipboard));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isStoreInfoTypeClipboard());
}

// Asking for the format reports it through the output arguments only. The description stays
// closed, with an unknown format and page 0, so it can be probed first and opened afterwards.
TEST(StoreInfo, AssetFormatLeavesTheDescriptionAlone) {
  CQimStoreInfoFile info(wide(fixture("fixture.tif")).c_str());
  info.setAccessMode(AM::AM_READ);
  CQimAssetFormat format;
  CQimCompressionInfo compression;
  ASSERT_TRUE(CQimImage::getAssetFormat(info, format, &compression));
  EXPECT_EQ(format.getAssetFormat(), CQimAssetFormat::EAFI_TIF);
  EXPECT_FALSE(info.isOpen());
  EXPECT_EQ(info.getAssetFormat().getAssetFormat(), CQimAssetFormat::EAF_UNKNOWN);
  EXPECT_EQ(info.getPageInfo().getPageNumber(), 0u);
}

// An image media description over a store description, from the default.
CQimMediaInfoImage describe(const CQimStoreInfo& storeInfo) {
  // Only the store is set; the rest, such as the colour depth asked for, stays at the default.
  CQimMediaInfoImage info(CQimImage::getMediaImageInfoDefault());
  info.setStoreInfo(&storeInfo);
  return info;
}

TEST(Store, OpensReadsAndCloses) {
  CQimStoreInfoFile file(wide(fixture("fixture.gif")).c_str());
  file.setAccessMode(AM::AM_READ);
  std::unique_ptr<CQimStoreImage> store(CQimStore::create(describe(file)));
  ASSERT_TRUE(store);
  // Reading before the first open is refused.
  EXPECT_FALSE(store->readImage(nullptr));
  ASSERT_TRUE(store->open());
  ASSERT_TRUE(store->open());  // counts only
  EXPECT_EQ(store->getStoreInfo()->getOpenCount(), 2u);
  // The native description is what the file holds; the open one what was asked for.
  EXPECT_EQ(store->getMediaInfoImageNative()->getSizeInfo(), CQimSize(37, 23));
  EXPECT_EQ(store->getMediaInfoImage()->getSizeInfo(), CQimSize(37, 23));
  EXPECT_EQ(store->getMediaInfoImageOpen()->getColorInfo().getColorSpace().getBitsPerPixel(), 24);
  EXPECT_EQ(store->getStoreInfo()->getAssetFormat().getAssetFormat(), CQimAssetFormat::EAFI_GIF);
  // Receives the area that was read, here the whole picture of 37 by 23.
  CQimRect loaded;
  ASSERT_TRUE(store->readImage(&loaded));
  EXPECT_EQ(loaded, CQimRect(0, 0, 37, 23));
  // A GIF's colour table is promoted to the 24 bits the open description asks for.
  ASSERT_TRUE(store->bufferGet());
  EXPECT_EQ(store->getDibPtrBih()->biBitCount, 24);
  // The first of two closes answers false, yet the pixel buffer is already gone after it. A
  // pointer from bufferGet() must not be kept across a close, even while another open still
  // counts.
  EXPECT_FALSE(store->close());
  EXPECT_EQ(store->bufferGet(), nullptr);
  EXPECT_TRUE(store->close());
  EXPECT_EQ(store->getDibPtrBih(), nullptr);

  // A failed first open closes the description again.
  TempDir dir;
  // The name says PNG and the file exists, so the open has to fail on the content.
  std::string notAnImage = dir.path("text.png");
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before the store opens it.
  std::ofstream(notAnImage) << "not an image";
  CQimStoreInfoFile text(wide(notAnImage).c_str());
  text.setAccessMode(AM::AM_READ);
  std::unique_ptr<CQimStoreImage> failing(CQimStore::create(describe(text)));
  ASSERT_TRUE(failing);
  EXPECT_FALSE(failing->open());
  EXPECT_EQ(failing->getStoreInfo()->getOpenCount(), 0u);
}

TEST(Store, IndirectBuffersStay) {
  // The store is never opened here: attaching and detaching a buffer works without that.
  CQimStoreInfoMemory memory(nullptr, 0, false);
  std::unique_ptr<CQimStoreImage> store(CQimStore::create(describe(memory)));
  ASSERT_TRUE(store);
  auto* buffer = new CQimBufferImage(2, 2, 24);
  ASSERT_TRUE(store->bufferAttach(buffer));
  // While a buffer is held a second attach is refused, even for the same pointer.
  EXPECT_FALSE(store->bufferAttach(buffer));
  buffer->setIndirect(true);
  // An indirect buffer is not given up: detach answers null and the store goes on using it.
  EXPECT_EQ(store->bufferDetach(), nullptr);
  EXPECT_EQ(store->bufferGet(), buffer);
  // The flag has to be cleared before the detach. Otherwise the store would keep the pointer and
  // the delete below would leave it dangling.
  buffer->setIndirect(false);
  EXPECT_EQ(store->bufferDetach(), buffer);
  EXPECT_EQ(store->bufferGet(), nullptr);
  delete buffer;
}

TEST(Store, MemoryImagesSaveIntoTheirOwnBlock) {
  CQimImage image(6, 4, 24, false);
  ASSERT_TRUE(image.isValid());
  ASSERT_TRUE(image.open());
  ASSERT_TRUE(image.bufferCreate());
  ASSERT_TRUE(image.bufferGet()->floodFill(CQimColor(1, 2, 3, CQimColorSpace(CQimColorSpace::ECS_8_BGR))));
  // The null path names no file, so the picture goes into the memory block of the image's own
  // store.
  ASSERT_TRUE(image.bufferSave(nullptr, 0, CQimCompressionInfo(CQimCompressionInfo::ECT_NONE)));
  // Changing the buffer and reading the store again gives the saved pixels.
  ASSERT_TRUE(image.bufferGet()->floodFill(CQimColor(9, 9, 9, CQimColorSpace(CQimColorSpace::ECS_8_BGR))));
  // Has to replace the 9, 9, 9 just painted with what the store holds.
  ASSERT_TRUE(image.readImage());
  CQimColor color;
  // The last pixel of a 6 by 4 picture, as x runs from 0 to 5 and y from 0 to 3.
  ASSERT_TRUE(image.pixelRead(CQimPoint(5, 3), color));
  EXPECT_EQ(color, CQimColor(1, 2, 3, CQimColorSpace(CQimColorSpace::ECS_8_BGR)));
  EXPECT_EQ(image.getStoreInfo()->getAssetFormat().getAssetFormat(), CQimAssetFormat::EAFI_DIB);
  EXPECT_TRUE(image.close());
}

}  // namespace
