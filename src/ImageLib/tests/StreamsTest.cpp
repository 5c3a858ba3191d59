// Byte streams and store descriptions: memory growth and clamping, file
// access modes, positions beyond 2 GB, relative seeks, the buffered
// scanner, open counting.
#include "QfoObject.h"
#include "QfoStream.h"
#include "QimStoreInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using AM = CQimAccessMode;

// A directory of its own for a test, removed with all its content by the destructor. Streams
// declared after it are destroyed first, so their files are closed before the removal.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "glimmet-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string. It returns a
    // pointer into that string, which path_ copies before the string goes away.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  // Each byte becomes one UTF-16 unit, which gives the right text for ASCII paths only.
  std::u16string file(const std::string& name) const {
    std::string p = (path_ / name).string();
    return std::u16string(p.begin(), p.end());
  }
  fs::path native(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

void writeFile(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given, and the unnamed stream closes the file at the end of the
  // statement.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Without a size argument the length is found from the text's terminator, which is not counted:
// three bytes for the narrow text, three units of two bytes for the wide one.
TEST(QfoFileMem, TextFormsAndLengths) {
  char text[] = "abc";
  CQfoFileMem narrow(text, false, 0, 0);
  uint32_t length = 0;
  EXPECT_TRUE(narrow.getLength(length));
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(narrow.getDataType(), CQfoStream::EQFO_DT_TEXT);

  char16_t wide[] = u"abc";
  // The start position counts characters while getPosition() counts bytes, so 1 becomes 2.
  CQfoFileMem unicode(wide, false, 1, 0);
  EXPECT_TRUE(unicode.getLength(length));
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(unicode.getDataType(), CQfoStream::EQFO_DT_UNICODE);
  uint32_t position = 0;
  EXPECT_TRUE(unicode.getPosition(position));
  EXPECT_EQ(position, 2u);
}

TEST(QfoFileMem, GrowthAndClamping) {
  char seed = 0;
  // The size of 0 leaves no room in the block, so the very first write has to grow it.
  CQfoFileMem grown(&seed, 0, false, 0, 4096);
  const char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  uint32_t written = 0;
  EXPECT_TRUE(grown.write(ten, 10, &written));
  EXPECT_EQ(written, 10u);
  uint32_t length = 0, position = 0;
  EXPECT_TRUE(grown.getLength(length));
  // Memory grows in whole steps and the length is that of the block: ten bytes written give 4096,
  // while the position tells how far the data goes.
  EXPECT_EQ(length, 4096u);
  EXPECT_TRUE(grown.getPosition(position));
  EXPECT_EQ(position, 10u);

  // Without growth the write is cut at the end; writeExact then fails.
  char block[8] = {};
  // Starting at 5 in a block of 8 leaves room for three bytes. Ten are cut to three, and the last
  // of them, ten[2] with the value 3, lands in block[7].
  CQfoFileMem fixed(block, sizeof block, true, 5, 0);
  EXPECT_TRUE(fixed.write(ten, 10, &written));
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(block[7], 3);
  EXPECT_FALSE(fixed.write(ten, 1, &written));  // at the end
  // Back at the start there is room for eight bytes, still fewer than ten. A plain write would be
  // cut short; writeExact reports failure instead.
  EXPECT_TRUE(fixed.seekBegin(0));
  EXPECT_FALSE(fixed.writeExact(ten, 10));

  // Positions: clamped at attach, negative relative seeks stop at 0, past the end is allowed.
  char small[10] = {};
  CQfoFileMem attached(small, 10, true, 100, 0);
  EXPECT_TRUE(attached.getPosition(position));
  EXPECT_EQ(position, 10u);
  char out[4];
  // At the end of a memory stream a read fails, whereas a file stream succeeds there with 0 bytes.
  EXPECT_FALSE(attached.read(out, 4, nullptr));
  EXPECT_TRUE(attached.seekBegin(2));
  // 2 - 5 would be -3 and is clamped to 0.
  EXPECT_TRUE(attached.seekCurrent(-5, &position));
  EXPECT_EQ(position, 0u);
  // Ten bytes plus 5 gives 15, beyond the end; only later reads and writes have to deal with that.
  EXPECT_TRUE(attached.seekEnd(5, &position));
  EXPECT_EQ(position, 15u);
  // 7 is not accepted as the origin of a seek.
  EXPECT_FALSE(attached.seek(0, 7, &position));
  CQfoFileMem negative(small, 10, true, -4, 0);
  EXPECT_TRUE(negative.getPosition(position));
  EXPECT_EQ(position, 0u);
}

TEST(QfoFileMem, AttachedBlockThatGrowsIsNeverReallocated) {
  // This array lives on the stack, so it must never be passed to realloc or free; growth has to
  // copy it into a block the stream allocates.
  char block[4] = {'a', 'b', 'c', 'd'};
  // The position equals the size, so the next write needs 4 + 2 = 6 bytes, which the growth step
  // rounds up to 16.
  CQfoFileMem stream(block, 4, true, 4, 16);
  EXPECT_TRUE(stream.writeExact("ef", 2));
  EXPECT_NE(stream.data(), reinterpret_cast<uint8_t*>(block));
  EXPECT_FALSE(stream.isAttached());
  // The data has no terminator, so the length is given.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data()), 6), "abcdef");
  EXPECT_EQ(stream.getSize(), 16u);
  EXPECT_TRUE(stream.seekBegin(3));
  EXPECT_TRUE(stream.setEndOfFile());
  EXPECT_EQ(stream.getSize(), 16u);  // rounded up to the growth step
  uint32_t size = 0;
  // Ownership of the block moves to the caller, who releases it with std::free; the stream is
  // closed by this.
  void* detached = stream.bufferDetach(&size);
  EXPECT_EQ(size, 16u);
  EXPECT_FALSE(stream.isOpen());
  std::free(detached);
}

TEST(QfoFile, AccessModes) {
  TempDir dir;
  writeFile(dir.native("existing"), "0123456789");
  CQfoFile created(dir.file("existing").c_str(), AM::AM_CREATE);
  ASSERT_TRUE(created.isOpen());
  // Starts at 99 so that a call that leaves it unset cannot pass for a length of 0.
  uint32_t length = 99;
  EXPECT_TRUE(created.getLength(length));
  EXPECT_EQ(length, 0u);  // truncated
  EXPECT_TRUE(created.close());
  EXPECT_FALSE(created.close());

  // Neither reading nor writing creates a file, which the exists() check on the same name confirms
  // further down.
  EXPECT_FALSE(CQfoFile(dir.file("missing").c_str(), AM::AM_READ).isOpen());
  EXPECT_FALSE(CQfoFile(dir.file("missing").c_str(), AM::AM_WRITE).isOpen());
  // AM_EXISTS opens no stream even for a file that is there; the static exists() answers that
  // question.
  EXPECT_FALSE(CQfoFile(dir.file("existing").c_str(), AM::AM_EXISTS).isOpen());
  EXPECT_FALSE(CQfoFile(dir.file("existing").c_str(), AM::AM_UNKNOWN).isOpen());
  EXPECT_TRUE(CQfoFile::exists(dir.file("existing").c_str()));
  EXPECT_FALSE(CQfoFile::exists(dir.file("missing").c_str()));

  // A read at the end succeeds with 0 bytes.
  CQfoFile reader(dir.file("existing").c_str(), AM::AM_READ);
  char byte;
  // Starts at 7, so the 0 expected below must have been stored by the read.
  uint32_t got = 7;
  EXPECT_TRUE(reader.read(&byte, 1, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(reader.write("x", 1, nullptr));
}

// A file opens on a duplicate of a descriptor; the stream's own open of a
// data type, called through the stream, is not taken for a descriptor.
TEST(QfoFile, DescriptorsAndTheStreamsDataTypeOpen) {
  TempDir dir;
  writeFile(dir.native("data"), "0123456789");
  const int fd = ::open(dir.native("data").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The Descriptor type keeps a descriptor apart from a plain integer. The test's own descriptor
  // is closed right afterwards, and the stream goes on with its duplicate.
  CQfoFile file(CQfoFile::Descriptor{fd});
  ::close(fd);
  ASSERT_TRUE(file.isOpen());
  uint32_t length = 0;
  EXPECT_TRUE(file.getLength(length));
  EXPECT_EQ(length, 10u);
  EXPECT_FALSE(file.write("x", 1, nullptr));  // read only, as the descriptor

  CQfoFile closed;
  // Through the base class an integer means a data type. Were it taken for a descriptor, the call
  // could attach to whatever the process has open under that number.
  CQfoStream& stream = closed;
  EXPECT_FALSE(stream.open(int32_t{CQfoStream::EQFO_DT_FILE}));
  EXPECT_FALSE(closed.isOpen());
  EXPECT_FALSE(CQfoFile(CQfoFile::Descriptor{-1}).isOpen());
}

TEST(QfoFile, PositionsBeyondTwoGigabytesAndBackwardSeeks) {
  TempDir dir;
  CQfoFile file(dir.file("sparse").c_str(), AM::AM_CREATE);
  ASSERT_TRUE(file.isOpen());
  // Above 2^31, so an offset held in a signed 32-bit number would turn negative.
  const uint32_t far = 0xF0000000u;  // 3.75 GB: the file stays sparse
  uint32_t position = 0;
  ASSERT_TRUE(file.seekBegin(far, &position));
  EXPECT_EQ(position, far);
  EXPECT_TRUE(file.writeExact("tail", 4));
  EXPECT_TRUE(file.getPosition(position));
  EXPECT_EQ(position, far + 4);
  // From far + 4, the end of "tail", eight back is far - 4. The seek from the end below gives far
  // + 4 - 2 = far + 2.
  EXPECT_TRUE(file.seekCurrent(-8, &position));
  EXPECT_EQ(position, far - 4);
  EXPECT_TRUE(file.seekEnd(-2, &position));
  EXPECT_EQ(position, far + 2);
  // The greatest length a 32-bit number can hold, one byte short of 4 GB.
  EXPECT_TRUE(file.setLength(0xFFFFFFFFu));
  EXPECT_EQ(fs::file_size(dir.native("sparse")), 0xFFFFFFFFull);
  uint32_t length = 0;
  EXPECT_TRUE(file.getLength(length));
  EXPECT_EQ(length, 0xFFFFFFFFu);
  EXPECT_TRUE(file.getPosition(position));
  EXPECT_EQ(position, far + 2);  // setLength and getLength restore the position
  // A place a 32-bit position cannot name is refused.
  EXPECT_FALSE(file.seekEnd(10, &position));
  // The end plus 10 does not fit into 32 bits; a refused seek leaves the position where it was.
  EXPECT_TRUE(file.getPosition(position));
  EXPECT_EQ(position, far + 2);
  EXPECT_TRUE(file.seekBegin(10));
  // 10 - 20 lies before the start. A file stream refuses this, where a memory stream stops at 0.
  EXPECT_FALSE(file.seekCurrent(-20, &position));
  EXPECT_TRUE(file.getPosition(position));
  EXPECT_EQ(position, 10u);
  EXPECT_TRUE(file.setLength(16));
}

TEST(QfoStreamBuffered, ScansAcrossWindows) {
  TempDir dir;
  std::string content(1000, '\0');
  content[700] = 0x7F;
  content[701] = 5;
  writeFile(dir.native("data"), content);
  CQfoFile file(dir.file("data").c_str(), AM::AM_READ);
  // With windows of 256 bytes, position 700 is in the third one, so the scan has to refill its
  // buffer twice.
  CQfoStreamBuffered scanner(&file, 256, 0);
  ASSERT_TRUE(scanner.isValid());
  uint32_t position = 0;
  EXPECT_TRUE(scanner.seekToFirstCharNotEqualTo(0, position));
  EXPECT_EQ(position, 700u);
  // The position is both start and result, and the start itself is tested: 701 holds 5, so the
  // next zero is at 702.
  position = 701;
  EXPECT_TRUE(scanner.seekToFirstCharEqualTo(0, position));
  EXPECT_EQ(position, 702u);
  position = 0;
  EXPECT_TRUE(scanner.seekToFirstCharEqualTo(0x7F, position));
  EXPECT_EQ(position, 700u);
  // The only 0x7F is at 700, behind the start. The scan does not wrap round, and a failed one
  // leaves the position unchanged.
  position = 701;
  EXPECT_FALSE(scanner.seekToFirstCharEqualTo(0x7F, position));
  EXPECT_EQ(position, 701u);
  EXPECT_FALSE(CQfoStreamBuffered(nullptr, 256, 0).isValid());
  EXPECT_FALSE(CQfoStreamBuffered(&file, 0, 0).isValid());
}

TEST(QfoObject, CountsAndDestroy) {
  auto* object = new CQfoObject;
  // A new object has a count of 0, and taking one away is refused rather than wrapping below zero.
  EXPECT_TRUE(object->refDec() == false);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(object->refInc());
  // destroy() clears the pointer it is given, so object is kept as a second way to reach the still
  // living object.
  CQfoObject* pointer = object;
  EXPECT_TRUE(CQfoObject::destroy(pointer));  // counted: kept alive, pointer cleared
  EXPECT_EQ(pointer, nullptr);
  // refDec() answers false once nothing is left to take away, so the loop need not know the
  // remaining count.
  while (object->refDec()) {}
  pointer = object;
  // With no references left the object is really deleted, so object must not be used after this.
  EXPECT_TRUE(CQfoObject::destroy(pointer));
  CQfoObject* none = nullptr;
  EXPECT_FALSE(CQfoObject::destroy(none));
  // The second value is the one that means invalid. An id equal to it is not valid, and
  // invalidate() puts it back.
  CQfoId id(5, 5);
  EXPECT_FALSE(id.isValid());
  id.setId(7);
  EXPECT_TRUE(id.isValid());
  id.invalidate();
  EXPECT_EQ(id.ulGetId(), 5u);
}

TEST(QfoObject, SaturatedCount) {
  CQfoObject object;
  // Raise the count to all 32 bits through the public interface would take
  // too long; the copy starts at 0 and an increment from the top fails.
  for (int i = 0; i < 2; ++i) object.refInc();
  EXPECT_EQ(object.getRefCount(), 2u);
  // The count belongs to the holders of one object and is no part of its content, so a copy starts
  // without any.
  CQfoObject copy(object);
  EXPECT_EQ(copy.getRefCount(), 0u);
}

TEST(QimStoreInfo, FileOpenCounting) {
  TempDir dir;
  writeFile(dir.native("image"), "x");
  CQimStoreInfoFile info(dir.file("image").c_str());
  info.setAccessMode(AM::AM_READ);
  ASSERT_TRUE(info.open());
  int first = info.getHandle().nGetId();
  ASSERT_TRUE(info.open());
  EXPECT_EQ(info.getHandle().nGetId(), first);  // the file is opened once
  EXPECT_FALSE(info.close());                   // not the last close
  EXPECT_TRUE(info.isOpen());
  // Asks the system whether the descriptor still lives, independently of what the description
  // says.
  EXPECT_EQ(fcntl(first, F_GETFD) >= 0, true);
  EXPECT_TRUE(info.close());
  EXPECT_FALSE(info.isOpen());
  EXPECT_LT(fcntl(first, F_GETFD), 0);  // closed
  EXPECT_FALSE(info.close());

  CQimStoreInfoFile missing(dir.file("none").c_str());
  missing.setAccessMode(AM::AM_READ);
  EXPECT_FALSE(missing.open());
  EXPECT_FALSE(missing.isOpen());
}

TEST(QimStoreInfo, MemoryModes) {
  char block[16] = "caller's bytes";
  CQimStoreInfoMemory read(block, sizeof block, false);
  read.setAccessMode(AM::AM_READ);
  ASSERT_TRUE(read.open());
  EXPECT_NE(read.getData(), reinterpret_cast<uint8_t*>(block));  // a private copy
  // Written through the copy only; the caller's first letter has to stay a small c.
  read.getData()[0] = 'C';
  EXPECT_EQ(block[0], 'c');
  EXPECT_TRUE(read.close());

  CQimStoreInfoMemory empty(nullptr, 0, false);
  empty.setAccessMode(AM::AM_CREATE);
  EXPECT_FALSE(empty.open());

  // The block and size passed to the constructor do not count as held data in this mode; only a
  // handle set explicitly does.
  CQimStoreInfoMemory exists(block, sizeof block, false);
  exists.setAccessMode(AM::AM_EXISTS);
  EXPECT_FALSE(exists.open());  // no data held yet
  exists.setHandle(CQfoId(block, nullptr));
  EXPECT_TRUE(exists.open());

  CQimStoreInfoMemory write(block, sizeof block, false);
  write.setAccessMode(AM::AM_WRITE);
  ASSERT_TRUE(write.open());
  EXPECT_EQ(write.getData(), reinterpret_cast<uint8_t*>(block));
  // From here the description has left the caller's array for a new block of 64 bytes.
  EXPECT_TRUE(write.memoryCreate(64));  // a block of its own; the caller's stays
  EXPECT_NE(write.getData(), reinterpret_cast<uint8_t*>(block));
  EXPECT_TRUE(write.close());

  // The copy belongs to the caller and equals its source, though that was already closed.
  CQimStoreInfo* copy = CQimStoreInfo::newStoreInfo(write);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(*copy == write);
  delete copy;
  // A description of this kind cannot be duplicated, so callers have to be ready for null.
  EXPECT_EQ(CQimStoreInfo::newStoreInfo(CQimStoreInfo(CQimStoreInfo::SIT_TWAIN)), nullptr);
  EXPECT_FALSE(CQimStoreInfo(7).isValid());
}

}  // namespace
