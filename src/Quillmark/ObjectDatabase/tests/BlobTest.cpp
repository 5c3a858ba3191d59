// Blobs in the database file: records of CZuzBlob objects, blob fields and
// blob arrays, places kept or moved, lazy reading, damaged marks, pinning.
#include "ZuzBlob.h"
#include "ZuzBlobMember.h"
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzFreeSpace.h"
#include "ZuzIOState.h"
#include "ZuzMemory.h"
#include "ZuzMemoryStream.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzTestDatabase.h"
#include "ZuzTestStreamDatabase.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The range from at to at + count must lie within bytes, because nothing here checks it.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, uint32_t at, uint32_t count) {
  return std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + count);
}

std::vector<uint8_t> TextBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Each test builds its own database, so marks start afresh and the tests can name them as plain
// numbers.
class Blobs : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterEngineClasses(); }

  // A database of 256 bytes whose stream reads in the format it writes.
  struct SDatabase : CZuzStreamDatabase {
    // Without this line a record just committed could not be relied on to read back through the
    // same stream, which the tests do with ReadObject.
    SDatabase() : CZuzStreamDatabase(256) { GetFileStream()->SetReadFormat(GetWriteFormat()); }
  };

  // A new blob object holding the text, added to the database.
  TZuzSwizzler<CZuzBlob> AddBlob(CZuzDatabaseBase& database, const std::string& text) {
    // The bytes go in before AddObject, which gives both the record and its block their marks.
    // Callers can therefore read the two marks at once, before any Commit.
    TZuzSwizzler<CZuzBlob> blob(new CZuzBlob());
    blob->GetBlob().SetBytes(text.data(), uint32_t(text.size()));
    database.AddObject(*blob, false, nullptr);
    return blob;
  }
};

// Places are handed out in steps of 8 bytes: the 14-byte record at 256 takes 16, so the block
// starts at 256 + 16 = 272, which is 0x110 in the stored mark.
TEST_F(Blobs, ABlobObjectIsAFourteenByteRecordAndABlockAtItsOwnMark) {
  SDatabase database;
  TZuzSwizzler<CZuzBlob> blob = AddBlob(database, "hello, blob");
  EXPECT_EQ(blob->GetRecordSize(database.GetWriteFormat()), 14u);
  const uint32_t record = blob->GetMark();
  const uint32_t block = blob->GetBlob().GetMark();
  EXPECT_EQ(record, 256u);
  EXPECT_EQ(block, 272u);  // the record takes 16 bytes
  ASSERT_TRUE(database.Commit(false, false, nullptr));
  const std::vector<uint8_t> bytes = database.Bytes();
  // The slice skips the record's first two bytes. Its last eight are the block's mark, 0x00000110,
  // and its length, 11, both big-endian.
  EXPECT_EQ(Slice(bytes, record + 2, 12), (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0x01, 0x10, 0, 0, 0, 11}));
  EXPECT_EQ(Slice(bytes, block, 11), TextBytes("hello, blob"));

  // Read back, the record restores mark and length; the bytes come on
  // first need.
  TZuzSwizzler<CZuzBlob> again(new CZuzBlob());
  // A second object is set up for the same record by hand. ReadObject is handed only the object
  // and a tag, so the parent and the mark are set first.
  again->SetParent(&database);
  again->SetMark(record);
  database.GetFileStream()->ReadObject(*again, kZuzObjectTag);
  EXPECT_EQ(again->GetBlob().GetMark(), block);
  EXPECT_EQ(again->GetBlob().GetLength(), 11u);
  // Data answers only what is in memory, so it is null here, while GetData further down fetches
  // the block.
  EXPECT_EQ(again->GetBlob().Data(), nullptr);
  char part[4] = {};
  // The request for 100 bytes is cut to what the blob has left: 11 - 7 = 4, just the size of part.
  // An offset equal to the length has nothing left and fails.
  EXPECT_TRUE(again->GetBlob().ReadPart(7, 100, part));
  EXPECT_EQ(std::string(part, 4), "blob");
  EXPECT_FALSE(again->GetBlob().ReadPart(11, 1, part));
  EXPECT_EQ(std::memcmp(again->GetBlob().GetData(nullptr), "hello, blob", 11), 0);
  // This object was attached by hand and not through AddObject, so it is detached by hand before
  // it goes out of scope.
  again->SetParent(nullptr);
}

TEST_F(Blobs, ASameLengthRewriteKeepsItsPlaceAnotherLengthMoves) {
  SDatabase database;
  TZuzSwizzler<CZuzBlob> blob = AddBlob(database, "0123456789abcdef");
  // The second blob takes the space behind the first, so the place given up later lies between
  // used ones and not at the end of the file.
  TZuzSwizzler<CZuzBlob> after = AddBlob(database, "after");
  ASSERT_TRUE(database.Commit(false, false, nullptr));
  const uint32_t place = blob->GetBlob().GetMark();
  blob->GetBlob().SetBytes("fedcba9876543210", 16);
  // Both texts have 16 bytes, so the mark stays and the new bytes overwrite the old at the next
  // commit. The owner still has to count as changed, or that commit would have no reason to write
  // it.
  EXPECT_EQ(blob->GetBlob().GetMark(), place);
  EXPECT_EQ(blob->GetChangeState(), kZuzChanged);
  ASSERT_TRUE(database.Commit(false, false, nullptr));
  EXPECT_EQ(Slice(database.Bytes(), place, 16), TextBytes("fedcba9876543210"));

  blob->GetBlob().SetBytes("a longer text of thirty bytes!", 30);
  // The new place is assigned inside SetBytes, not at the commit, so the mark can be compared
  // straight away.
  const uint32_t moved = blob->GetBlob().GetMark();
  EXPECT_NE(moved, place);
  EXPECT_NE(moved, 0u);
  ASSERT_TRUE(database.Commit(false, false, nullptr));
  EXPECT_EQ(Slice(database.Bytes(), moved, 30), TextBytes("a longer text of thirty bytes!"));
  // The old place is free again.
  uint32_t found = 0;
  // The callback overwrites found for each entry, so the mark of the last entry reported is what
  // remains.
  CZuzFreeList::Collect(
      database, [](void* context, const EZuzFreeListEntry& e) { *static_cast<uint32_t*>(context) = e.mark; },
      &found);
  EXPECT_EQ(found, place);

  // Emptied: no block, mark 0 and length 0 in the record.
  blob->GetBlob().SetBytes(nullptr, 0);
  EXPECT_EQ(blob->GetBlob().GetMark(), 0u);
  ASSERT_TRUE(database.Commit(false, false, nullptr));
  // Offset 6 is where the mark starts, with the length in the four bytes after it, so eight zeros
  // cover both.
  EXPECT_EQ(Slice(database.Bytes(), blob->GetMark() + 6, 8), std::vector<uint8_t>(8, 0));
}

TEST_F(Blobs, RemovingTheOwnerReadsTheBlockAndGivesItsPlaceBackUnlessPinned) {
  SDatabase database;
  // The returned swizzler lasts only to the end of this statement, so the mark is kept to read the
  // record into a new object below.
  const uint32_t record = AddBlob(database, "twelve bytes")->GetMark();
  AddBlob(database, "after");
  ASSERT_TRUE(database.Commit(false, false, nullptr));
  // As read from the file: the bytes are not in memory.
  TZuzSwizzler<CZuzBlob> blob(new CZuzBlob());
  blob->SetParent(&database);
  blob->SetMark(record);
  database.GetFileStream()->ReadObject(*blob, kZuzObjectTag);
  const uint32_t place = blob->GetBlob().GetMark();
  ASSERT_EQ(blob->GetBlob().Data(), nullptr);
  // The block has to be read before its place is given back, since afterwards the mark is 0 and
  // the bytes could not be found again.
  database.RemoveObject(*blob, false);
  EXPECT_EQ(blob->GetBlob().GetMark(), 0u);
  ASSERT_NE(blob->GetBlob().Data(), nullptr);
  EXPECT_EQ(std::memcmp(blob->GetBlob().Data(), "twelve bytes", 12), 0);
  uint32_t freed = 0;
  CZuzFreeList::Collect(
      database, [](void* context, const EZuzFreeListEntry& e) { *static_cast<uint32_t*>(context) = e.mark; },
      &freed);
  // Record and block are neighbours of 16 bytes each, the 12 bytes of text being rounded up, so
  // the free space is expected to begin at the record's mark.
  EXPECT_EQ(freed, record);
  EXPECT_EQ(place, record + 16);

  CZuzBlobValue pinned;
  pinned.SetBytes("pin", 3);
  // The mark is made up and stands for no allocated space. It shows that ReleaseFileSpace leaves a
  // pinned blob's place alone, and it is cleared at the end.
  pinned.SetMark(4000);
  pinned.SetPinned(true);
  pinned.ReleaseFileSpace(&database);
  EXPECT_EQ(pinned.GetMark(), 4000u);
  // With the blob clean, the pin is all that differs between the refused purge and the one that
  // succeeds.
  pinned.SetDirty(false);
  bool go = true;
  EXPECT_FALSE(pinned.Purge(go));
  EXPECT_NE(pinned.Data(), nullptr);
  pinned.SetPinned(false);
  EXPECT_TRUE(pinned.Purge(go));
  EXPECT_EQ(pinned.Data(), nullptr);
  pinned.SetMark(0);
}

TEST_F(Blobs, AMarkAndLengthBeyondTheFileFailAndAllocateNothing) {
  struct Case {
    uint32_t mark;
    int32_t length;
  };
  // In turn: 300 + 1000 runs past the 512 bytes; 0xFFFFFFF0 + 64 wraps to 48 in 32 bits and would
  // look small enough; a negative length; and a mark inside the file but below 256, where these
  // tests' first places lie.
  const Case cases[] = {{300, 1000}, {0xFFFFFFF0, 64}, {300, -1}, {8, 4}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(512, 0);
    for (int i = 0; i < 4; ++i) {
      // Stored big-endian, so a mark of 300 becomes the bytes 0, 0, 1, 0x2C.
      bytes[256 + i] = uint8_t(c.mark >> (24 - 8 * i));
      bytes[260 + i] = uint8_t(uint32_t(c.length) >> (24 - 8 * i));
    }
    CZuzMemoryStream stream(bytes);
    CZuzTestDatabase file;
    stream.SetReadFormat(file.Format());
    CZuzBlobValue blob;
    // Taken after the stream, file and blob exist, so the comparison below covers only what the
    // failed read left allocated.
    const int32_t before = ZuzGetBytesInUse();
    int32_t code = 0;
    // The focus is opened inside the try block, so it has ended by the time the code is checked.
    // If nothing is thrown, code stays 0.
    try {
      CZuzIOFocus focus(stream, 256, kZuzIORead);
      blob.Read(stream);
    } catch (const CZuzException& error) {
      code = error.Code();
    }
    EXPECT_EQ(code, kZuzErrNotDatabase) << c.mark << " " << c.length;
    EXPECT_EQ(ZuzGetBytesInUse(), before);
    EXPECT_EQ(blob.GetLength(), 0u);
  }
}

// A record with a blob field and a blob array, laid out by hand.
struct STwoBlobs {
  CZuzBlobValue blob;
  CZuzBlobArrayValue array;
};

TEST_F(Blobs, ABlobFieldTakesEightBytesABlobArrayTwenty) {
  CZuzTestDatabase file;
  // With offset 0 the address of the value itself can be passed where a member expects its record.
  CZuzBlobMember member(0, 0xE2C06162, "Blob");
  CZuzBlobRecordMember arrayMember(0, 0xE2C06172, "Array");
  EXPECT_EQ(member.GetSize(nullptr, file.Format()), 8u);
  EXPECT_EQ(arrayMember.GetSize(nullptr, file.Format()), 20u);

  CZuzBlobArrayValue array;
  array.blob.SetBytes("ABCD", 4);
  // Allocated before the record, so the block gets the first place, 256, which the stored bytes
  // show as 0x0100.
  array.blob.SetMark(file.AllocateMark(4));
  // Three different numbers, so that fields swapped in writing or reading would show. With mark
  // and length they make five 4-byte fields, 20 bytes.
  array.arrayDelta = 8;
  array.arrayCount = 2;
  array.arraySlots = 16;
  const uint32_t record = file.AllocateMark(20);
  {
    CZuzIOFocus focus(file.Stream(), record, kZuzIOWrite);
    arrayMember.Write(&array, file.Stream());
  }
  const std::vector<uint8_t> bytes = file.Bytes();
  EXPECT_EQ(Slice(bytes, record, 20),
            (std::vector<uint8_t>{0, 0, 0x01, 0x00, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 16}));
  EXPECT_EQ(Slice(bytes, 256, 4), TextBytes("ABCD"));
  CZuzBlobArrayValue back;
  {
    CZuzIOFocus focus(file.Stream(), record, kZuzIORead);
    arrayMember.Read(&back, file.Stream(), nullptr);
  }
  EXPECT_EQ(back.blob.GetMark(), 256u);
  EXPECT_EQ(back.arraySlots, 16);
  EXPECT_EQ(std::memcmp(back.blob.GetData(nullptr), "ABCD", 4), 0);
  array.blob.SetMark(0);
}

TEST_F(Blobs, LocksAndValuesThroughTheMember) {
  CZuzBlobMember member(0, 0xE2C06162, "Blob", "dflt", 4);
  CZuzBlobValue field;
  member.Initialize(&field);
  // Initialize fills in the four default bytes without marking the field as changed.
  EXPECT_EQ(field.GetLength(), 4u);
  EXPECT_FALSE(field.IsChanged());
  const char* text = "seven!";
  EXPECT_TRUE(member.SetValue(&field, kZuzStringPtrType, &text));
  const void* address = nullptr;
  ASSERT_TRUE(member.GetValue(&field, kZuzPointerType, &address));
  // A string is stored with its terminator: "seven!" has 6 characters and a length of 7, hence the
  // minus one.
  EXPECT_EQ(std::string(static_cast<const char*>(address), field.GetLength() - 1), "seven!");
  {
    // The lock's scope is the busy period: Relocate is refused inside it, and the field is free
    // again once the lock is destroyed.
    CZuzBlobLock lock(field);
    EXPECT_TRUE(field.IsBusy());
    EXPECT_FALSE(field.Relocate(nullptr, true, false));
  }
  EXPECT_FALSE(field.IsBusy());
}

// A change pins the blobs of its object's record, so that a purge during
// the change keeps the bytes in memory, also in a record whose only blob
// is a text (no other member of it needs preparing).
TEST_F(Blobs, AChangePinsEveryBlobOfTheRecordAgainstPurges) {
  struct SRecord {
    int32_t number = 0;
    CZuzBlobValue text;
    CZuzBlobValue block;
  };
  const struct {
    const char* what;
    bool withBlobMember;
  } cases[] = {{"a text alone", false}, {"a text and a blob", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CZuzMember* text =
        CZuzMember::Create(kZuzBlobStringDataType, ZUZ_FIELD_OFFSET(SRecord, text), 0x98C07478, "Text");
    // The chain is Number, Text and, in the second case, Blob. It is fully linked before
    // CollectComplex is called.
    text->SetNext(c.withBlobMember ? new CZuzBlobMember(ZUZ_FIELD_OFFSET(SRecord, block), 0xE2C06162, "Blob")
                                   : nullptr);
    CZuzRecordMember record(
        CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(SRecord, number), 0x5AC06E6E, "Number"));
    record.GetMembers()->SetNext(text);
    record.CollectComplex();
    SRecord object;
    // Stored bytes: a purge may read them again from their place.
    object.text.SetBytes("kept while changing", 19);
    // Clean and with a mark, the text may be dropped by a purge, so only Prepare can account for
    // its bytes surviving the first one.
    object.text.SetDirty(false);
    object.text.SetMark(256);
    bool go = true;
    record.Prepare(&object);
    record.Purge(&object, go);
    EXPECT_NE(object.text.Data(), nullptr);
    record.Release(&object);
    // The second purge starts from the same value as the first, whatever that one left in go.
    go = true;
    record.Purge(&object, go);
    EXPECT_EQ(object.text.Data(), nullptr);
    object.text.SetMark(0);
  }
}

}  // namespace
