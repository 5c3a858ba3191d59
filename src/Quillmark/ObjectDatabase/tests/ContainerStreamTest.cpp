// The file forms of the container stream: the bytes each value kind leaves
// in the file, reading them back, counted lists, key headers and marks.
#include "ZuzContainerStream.h"
#include "ZuzEngine.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzMetaClass.h"
#include "ZuzPersist.h"
#include "ZuzTestCatalogue.h"
#include "ZuzTestDatabase.h"
#include "ZuzTypeKey.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Writer = std::function<void(CZuzContainerStream&)>;

// Writes at a fresh place of a test database and answers the bytes stored
// there (up to 512).
Bytes Stored(const Writer& write, CZuzFormat* writeFormat = nullptr) {
  // Every call gets its own database, so nothing that one case stores can show up in another's
  // bytes. The write format has to be set before the focus opens and the writer runs.
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  if (writeFormat) stream.SetWriteFormat(writeFormat);
  const uint32_t mark = database.AllocateMark(512);
  // Taken inside the block because GetMark tells the position while the focus is current. It lies
  // just past the last byte written, so the slice from mark to end is exactly the writer's output.
  uint32_t end;
  {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    write(stream);
    end = stream.GetMark();
  }
  const Bytes& all = database.Bytes();
  EXPECT_LE(end, all.size());
  // EXPECT_LE does not leave the function, so the copy is clamped to the data as well. Otherwise a
  // failed check would go on to read past the vector.
  return Bytes(all.begin() + mark, all.begin() + std::min<size_t>(end, all.size()));
}

TEST(ZuzContainerStream, NumbersAreBigEndian) {
  // Rows are bare values without a length or type in front. Double 1 has exponent field 0x3FF,
  // hence 3F F0. The ten-byte form has exponent 0x3FFF and a leading bit of its own, hence 3F FF
  // 80. Its zero is not all zeros: 0x3C00 is 16383 - 1023, a double's exponent field 0 moved to
  // the wider bias, with the leading bit still set.
  struct Case {
    const char* what;
    Writer write;
    Bytes bytes;
  } cases[] = {
      {"Short -2", [](auto& s) { s.WriteShort(-2, kZuzNullTag); }, {0xFF, 0xFE}},
      {"UShort", [](auto& s) { s.WriteUShort(0x1234, kZuzNullTag); }, {0x12, 0x34}},
      {"Long 1", [](auto& s) { s.WriteLong(1, kZuzNullTag); }, {0, 0, 0, 1}},
      {"ULong", [](auto& s) { s.WriteULong(0xA1B2C3D4, kZuzNullTag); }, {0xA1, 0xB2, 0xC3, 0xD4}},
      {"ID", [](auto& s) { s.WriteID(-1, kZuzNullTag); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Tag", [](auto& s) { s.WriteTag(0x54C0666C, kZuzNullTag); }, {0x54, 0xC0, 0x66, 0x6C}},
      {"LongLong",
       [](auto& s) { s.WriteLongLong(0x0102030405060708, kZuzNullTag); },
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"Float 1", [](auto& s) { s.WriteFloat(1.0f, kZuzNullTag); }, {0x3F, 0x80, 0, 0}},
      {"Double 1", [](auto& s) { s.WriteDouble(1.0, kZuzNullTag); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"Double 0", [](auto& s) { s.WriteDouble(0.0, kZuzNullTag); }, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"LongDouble 1",
       [](auto& s) { s.WriteLongDouble(1.0, kZuzNullTag); },
       {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"LongDouble 0",
       [](auto& s) { s.WriteLongDouble(0.0, kZuzNullTag); },
       {0x3C, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"Boolean",
       [](auto& s) {
         // Both values go into one row, which also shows that a boolean takes a single byte.
         s.WriteBoolean(true, kZuzNullTag);
         s.WriteBoolean(false, kZuzNullTag);
       },
       {0xFF, 0x00}},
      {"Char", [](auto& s) { s.WriteChar('A', kZuzNullTag); }, {0x41}},
      {"Mark", [](auto& s) { s.WriteMark(0x1000, pZuzMarkType); }, {0, 0, 0x10, 0}},
      {"Long triple",
       [](auto& s) { s.WriteLongTriple(7, kZuzNullTag); },
       {0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 7}},
      {"FileSpec", [](auto& s) { s.WriteFileSpec("\x01\x02\x03", kZuzNullTag); }, {1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(Stored(c.write), c.bytes) << c.what;
}

TEST(ZuzContainerStream, TextForms) {
  // Unlike the numbers, text units go out low byte first. There is neither a count nor a
  // terminator, so a reader must already know the length.
  EXPECT_EQ(Stored([](auto& s) { s.WriteUnicode(u"AB", 2, pZuzUnicodeType); }),
            (Bytes{0x41, 0x00, 0x42, 0x00}));
  // The length counts 16-bit units, not bytes: one unit gives two bytes.
  EXPECT_EQ(Stored([](auto& s) { s.WriteUnicode(u"\u20AC", 1, pZuzUnicodeType); }), (Bytes{0xAC, 0x20}));
  EXPECT_EQ(Stored([](auto& s) { s.WriteString("abc", 3, pZuzStringType); }), (Bytes{'a', 'b', 'c'}));
  // The native form starts with a length byte, so even an empty string takes one byte.
  EXPECT_EQ(Stored([](auto& s) { s.WriteNativeString("", 100, pZuzNativeStringType); }), (Bytes{0x00}));

  const std::string text200(200, 'n');
  // The maximum covers the length byte too: of 200 characters, 99 fit beside it in 100 bytes, and
  // the length byte says 0x63.
  const Bytes cut = Stored([&](auto& s) { s.WriteNativeString(text200.c_str(), 100, pZuzNativeStringType); });
  // This has to stop the test, since the lines below index into the result.
  ASSERT_EQ(cut.size(), 100u);
  EXPECT_EQ(cut[0], 0x63);
  EXPECT_EQ(Bytes(cut.begin() + 1, cut.end()), Bytes(99, 'n'));
  // Maximum 0 stands for 255.
  const std::string text300(300, 'm');
  // By the same sum, 255 bytes leave room for 254 characters.
  EXPECT_EQ(Stored([&](auto& s) { s.WriteNativeString(text300.c_str(), 0, pZuzNativeStringType); })[0], 254);
}

TEST(ZuzContainerStream, MarksWiderThanFourBytes) {
  // Declared ahead of the database, so it is destroyed after the stream that was given its
  // address.
  CZuzFormat wide(0, 0x600, true, true, true, true, 16, 8, 8, 4, 4);
  // The extra four bytes follow the value as zeros. An eight-byte big-endian number would have
  // 0x10 in its seventh byte, not its third.
  EXPECT_EQ(Stored([](auto& s) { s.WriteMark(0x1000, pZuzMarkType); }, &wide),
            (Bytes{0, 0, 0x10, 0, 0, 0, 0, 0}));

  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  stream.SetWriteFormat(&wide);
  // Reading goes by a format of its own, so both must be set for the two sides to agree on the
  // width of a mark.
  stream.SetReadFormat(&wide);
  const uint32_t mark = database.AllocateMark(16);
  {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    stream.WriteMark(0x2468, pZuzMarkType);
    stream.WriteLong(5, kZuzNullTag);
  }
  CZuzIOFocus focus(stream, mark, kZuzIORead);
  EXPECT_EQ(stream.ReadMark(pZuzMarkType), 0x2468u);
  // Checks that ReadMark also passed over the padding. Had it consumed four bytes only, this would
  // read the padding and give 0.
  EXPECT_EQ(stream.ReadLong(kZuzNullTag), 5);
}

// Writes with `write`, then reads back at the same mark with `read`.
void RoundTrip(const Writer& write, const std::function<void(CZuzContainerStream&)>& read) {
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  const uint32_t mark = database.AllocateMark(512);
  {
    // This focus must end before the reading one opens at the same mark, so that reading starts
    // again from the first byte.
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    write(stream);
  }
  CZuzIOFocus focus(stream, mark, kZuzIORead);
  read(stream);
}

TEST(ZuzContainerStream, ValuesReadBackAsWritten) {
  RoundTrip(
      [](auto& s) {
        // The bytes carry no types, so the reader below must ask for the values in exactly this
        // order and with the same sizes.
        s.WriteShort(-2, kZuzNullTag);
        s.WriteUShort(65535, kZuzNullTag);
        s.WriteLong(INT32_MIN, kZuzNullTag);
        s.WriteULong(0xFFFFFFFE, kZuzNullTag);
        s.WriteLongLong(-5, kZuzNullTag);
        s.WriteFloat(-2.5f, kZuzNullTag);
        s.WriteDouble(1e300, kZuzNullTag);
        s.WriteChar('\xE9', kZuzNullTag);
        s.WriteNativeString("Name", 32, pZuzNativeStringType);
        s.WriteUnicode(u"\u00E9t\u00E9", 3, pZuzUnicodeType);
        // Stored as raw bytes so that the boolean reads meet values other than the 0xFF that
        // WriteBoolean leaves.
        const uint8_t odd[2] = {0x01, 0x80};
        s.WriteBytes(odd, 2, kZuzNullTag);
      },
      [](auto& s) {
        EXPECT_EQ(s.ReadShort(kZuzNullTag), -2);
        EXPECT_EQ(s.ReadUShort(kZuzNullTag), 65535);
        EXPECT_EQ(s.ReadLong(kZuzNullTag), INT32_MIN);
        EXPECT_EQ(s.ReadULong(kZuzNullTag), 0xFFFFFFFEu);
        EXPECT_EQ(s.ReadLongLong(kZuzNullTag), -5);
        EXPECT_EQ(s.ReadFloat(kZuzNullTag), -2.5f);
        EXPECT_EQ(s.ReadDouble(kZuzNullTag), 1e300);
        EXPECT_EQ(s.ReadChar(kZuzNullTag), '\xE9');
        char name[32];
        s.ReadNativeString(name, 32, pZuzNativeStringType);
        EXPECT_STREQ(name, "Name");
        // No room for a terminator is needed, as ReadUnicode fills just the units asked for. The
        // comparison therefore passes the length 3 explicitly.
        char16_t unicode[3];
        s.ReadUnicode(unicode, 3, pZuzUnicodeType);
        EXPECT_EQ(std::u16string(unicode, 3), u"\u00E9t\u00E9");
        // Any non-zero byte reads as true.
        EXPECT_TRUE(s.ReadBoolean(kZuzNullTag));
        EXPECT_TRUE(s.ReadBoolean(kZuzNullTag));
      });
}

TEST(ZuzContainerStream, EveryDoubleSurvivesTheLongDoubleForm) {
  std::vector<double> values = {
      0.0,
      -0.0,
      1.0,
      -1.0,
      0.1,
      1e308,
      -1e-308,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::signaling_NaN(),
      std::bit_cast<double>(uint64_t(0x7FF0000000000001)),
      std::bit_cast<double>(uint64_t(0xFFFFFFFFFFFFFFFF)),
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::denorm_min(),
      std::bit_cast<double>(uint64_t(0x000FFFFFFFFFFFFF)),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(),
      -std::numeric_limits<double>::max(),
  };
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(20240608);
  // Random bit patterns rather than random numbers, so that exponents from the whole range turn
  // up.
  for (int i = 0; i < 2000; ++i) values.push_back(std::bit_cast<double>(random()));

  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  // Ten bytes for each value, the size of the long double form.
  const uint32_t mark = database.AllocateMark(uint32_t(values.size() * 10));
  {
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    for (double value : values) stream.WriteLongDouble(value, pZuzLongDoubleType);
  }
  // For normal numbers the bytes are the extended form: -1.0 is BF FF 80 ...
  EXPECT_EQ(database.Bytes()[mark + 30], 0xBF);
  // The value -1.0 is fourth in the list, so its ten bytes start at mark + 30: sign and exponent
  // 0x3FFF together make BF FF.
  EXPECT_EQ(database.Bytes()[mark + 31], 0xFF);
  CZuzIOFocus focus(stream, mark, kZuzIORead);
  for (double value : values) {
    const double back = stream.ReadLongDouble(pZuzLongDoubleType);
    // Compared as bits because == would not do: a NaN is unequal to itself, and 0.0 equals -0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value)) << value;
  }
}

TEST(ZuzContainerStream, ListsCarryBackPatchedCounts) {
  const Bytes three = Stored([](auto& s) {
    // Two bytes are set aside here for a count that is not yet known. EndList goes back and fills
    // them in, here with 3.
    s.BeginList(pZuzListType);
    for (int16_t i = 1; i <= 3; ++i) {
      s.WriteShort(i, kZuzNullTag);
      // Writing a value does not count it. The writer says where an element ends, so one element
      // may be made of several writes.
      s.CountListItem();
    }
    s.EndList();
  });
  EXPECT_EQ(three, (Bytes{0, 3, 0, 1, 0, 2, 0, 3}));

  const Bytes empty = Stored([](auto& s) {
    s.BeginList(pZuzListType);
    s.EndList();
  });
  EXPECT_EQ(empty, (Bytes{0, 0}));

  // A nested list is one element of its parent.
  const Bytes nested = Stored([](auto& s) {
    s.BeginList(pZuzListType);
    s.WriteChar('a', kZuzNullTag);
    s.CountListItem();
    s.BeginList(pZuzListType);
    s.WriteChar('b', kZuzNullTag);
    s.CountListItem();
    s.WriteChar('c', kZuzNullTag);
    s.CountListItem();
    // No CountListItem follows for the outer list. It was called there once, for 'a', yet the
    // outer count is 2, so a nested list adds itself to its parent.
    s.EndList();
    s.EndList();
  });
  EXPECT_EQ(nested, (Bytes{0, 2, 'a', 0, 2, 'b', 'c'}));
}

TEST(ZuzContainerStream, ReadingListsAndPeekingTags) {
  RoundTrip(
      [](auto& s) {
        s.BeginList(pZuzListType);
        s.WriteTag(0x54C0666C, kZuzNullTag);
        s.CountListItem();
        s.WriteTag(0x58C07672, kZuzNullTag);
        s.CountListItem();
        s.EndList();
      },
      [](auto& s) {
        // Outside a list there is no tag to tell, and the answer is the null tag.
        EXPECT_EQ(s.GetNextTag(), kZuzNullTag);
        s.BeginList(pZuzListType);
        EXPECT_EQ(s.GetListCount(), 2);
        EXPECT_TRUE(s.HasListItems());
        // Until something is peeked, the answer is the tag the list was opened with.
        EXPECT_EQ(s.GetNextTag(), pZuzListType);
        // Peeking remembers the tag, as the next line shows, but does not move the position:
        // ReadTag below still gets the same four bytes.
        EXPECT_EQ(s.PeekNextTag(), 0x54C0666Cu);
        EXPECT_EQ(s.GetNextTag(), 0x54C0666Cu);
        EXPECT_EQ(s.ReadTag(kZuzNullTag), 0x54C0666Cu);
        // Steps to the second of two elements and answers whether there is one. The step after
        // that one answers false.
        EXPECT_TRUE(s.NextListItem());
        EXPECT_EQ(s.ReadTag(kZuzNullTag), 0x58C07672u);
        EXPECT_FALSE(s.NextListItem());
        s.EndList();
      });
}

// The index records' block names and the list names work one count and one
// peeked word: a block written under one set reads back under the other.
TEST(ZuzContainerStream, BlocksAreListLevels) {
  // The same layout as a list: a two-byte count, then the items, here two words of four bytes.
  const Bytes block = Stored([](auto& s) {
    s.BeginBlock(pZuzListType);
    s.WriteClassID(0x81B40080u, kZuzNullTag);
    s.CountListItem();
    s.WriteClassID(0xD0C00000u, kZuzNullTag);
    s.CountListItem();
    s.EndBlock();
  });
  EXPECT_EQ(block, (Bytes{0, 2, 0x81, 0xB4, 0, 0x80, 0xD0, 0xC0, 0, 0}));
  RoundTrip(
      [](auto& s) {
        // Written with the list names and read with the block names, so the two sets are checked
        // against each other and not just against themselves.
        s.BeginList(pZuzListType);
        s.WriteTag(0xD0C00000u, kZuzNullTag);
        s.CountListItem();
        const char16_t text[2] = {u'h', u'\u00E9'};
        s.WriteUnicodeString(text, 2, kZuzNullTag);
        s.CountListItem();
        s.EndList();
      },
      [](auto& s) {
        EXPECT_EQ(s.CurrentClassWord(), kZuzNullTag);
        s.BeginBlock(pZuzListType);
        EXPECT_EQ(s.GetItemCount(), 2);
        // As with tags, the peeked word stays available from CurrentClassWord, and ReadClassID
        // still reads it afterwards.
        EXPECT_EQ(s.PeekClassWord(kZuzNullTag), 0xD0C00000u);
        EXPECT_EQ(s.CurrentClassWord(), 0xD0C00000u);
        EXPECT_EQ(s.ReadClassID(kZuzNullTag), 0xD0C00000u);
        EXPECT_TRUE(s.NextItem());
        char16_t text[2] = {};
        s.ReadUnicodeString(text, 2, kZuzNullTag);
        EXPECT_EQ(std::u16string(text, 2), u"h\u00E9");
        EXPECT_FALSE(s.NextItem());
        s.EndBlock();
        // With no block open the item count is 0, not the count of the block just closed.
        EXPECT_EQ(s.GetItemCount(), 0);
      });
  // These answers need neither a database nor a position.
  CZuzMemoryStream stream;
  EXPECT_TRUE(stream.WritesMarks());
  EXPECT_FALSE(stream.OmitsObjectHeaders());
}

TEST(ZuzContainerStream, ListLimits) {
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  CZuzIOFocus focus(stream, database.AllocateMark(64), kZuzIOWrite);
  // Fills all the levels allowed, so that the next BeginList is the first one refused.
  for (int level = 0; level < CZuzContainerStream::kMaxListLevels; ++level) stream.BeginList(pZuzListType);
  try {
    stream.BeginList(pZuzListType);
    FAIL() << "an eleventh level was opened";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrLimit);
  }
  // Starts at 1 and so closes all but one level. The outermost list stays open for the count check
  // below.
  for (int level = 1; level < CZuzContainerStream::kMaxListLevels; ++level) stream.EndList();
  // A count that the signed 16-bit form cannot hold is refused rather than
  // stored as a negative count.
  for (int i = 0; i < 32768; ++i) stream.CountListItem();
  try {
    stream.EndList();
    FAIL() << "32768 elements were stored";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), kZuzErrLimit);
  }
  // Although EndList threw, no count is left over from the refused list.
  EXPECT_EQ(stream.GetListCount(), 0);
}

TEST(ZuzContainerStream, DamagedNativeStringLengthIsSkipped) {
  RoundTrip(
      [](auto& s) {
        // Takes eleven bytes: the length byte 10 and ten characters.
        s.WriteNativeString("abcdefghij", 255, pZuzNativeStringType);
        s.WriteLong(77, kZuzNullTag);
      },
      [](auto& s) {
        char text[4];
        // Four bytes of room hold three characters and the terminator. The other seven characters
        // must still be passed over, or the long that follows would be read from the middle of the
        // text.
        s.ReadNativeString(text, 4, pZuzNativeStringType);
        EXPECT_STREQ(text, "abc");
        EXPECT_EQ(s.ReadLong(kZuzNullTag), 77);
      });
}

TEST(ZuzContainerStream, Blobs) {
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  const uint32_t mark = database.AllocateMark(5000);
  const uint32_t other = database.AllocateMark(8);
  std::vector<uint8_t> data(5000);
  // Neighbouring bytes differ, so data that came back shifted would not compare equal.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);

  // The position is deliberately at another place than the blob, to show that WriteBlob goes by
  // the mark it is given.
  CZuzIOFocus focus(stream, other, kZuzIOWrite);
  stream.WriteBlob(data.data(), mark, uint32_t(data.size()), pZuzBlobType);
  EXPECT_EQ(stream.GetMark(), other);  // the caller's position is untouched
  stream.SetBlobHold(true);
  // While the hold is on, this must store nothing. If it did, the data read back below would start
  // with "zz".
  stream.WriteBlob("zz", mark, 2, pZuzBlobType);
  stream.SetBlobHold(false);

  // Passed in as the most bytes wanted and changed to the number read.
  uint32_t length = 5000;
  std::unique_ptr<uint8_t[]> back = stream.ReadBlob(mark, length, pZuzBlobType);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::vector<uint8_t>(back.get(), back.get() + length), data);
  length = 10;
  // Mark 0 means there is no blob: the result is null and the length is set to 0, whatever was
  // asked for.
  EXPECT_FALSE(stream.ReadBlob(0, length, pZuzBlobType));
  EXPECT_EQ(length, 0u);
}

// A record whose writing also puts four bytes at another place, as a blob
// member's does.
class CSideWriter : public CZuzPersistBase {
 public:
  // The mark of the other place. The test sets it before the object is written.
  uint32_t side = 0;
  uint32_t GetClassID() const override { return kZuzPersistClassID; }
  void WriteObject(CZuzStream& stream) override {
    // The record itself goes first, at the object's own mark, then the bytes at the side place.
    CZuzPersistBase::WriteObject(stream);
    stream.WriteBlob("side", side, 4, pZuzBlobType);
  }
};

// Reads a byte of its side place before writing there, so that its writes
// start from a block already loaded.
class CReadingSideWriter : public CSideWriter {
 public:
  void WriteObject(CZuzStream& stream) override {
    // Calls the base directly, not CSideWriter, whose WriteObject would already put the four bytes
    // at the side place by way of WriteBlob.
    CZuzPersistBase::WriteObject(stream);
    CZuzIOFocus focus(stream, side, kZuzIOReadWrite);
    char first = 0;
    // Moves the position on by one, so the three bytes below land at side + 1 to side + 3.
    stream.ReadChunk(&first, 1);
    stream.WriteChunk("ide", 3);
  }
};

TEST(ZuzContainerStream, WritesBelowTheFloorAreRefused) {
  ZuzRegisterEngineClasses();
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  // The cases rely on marks being handed out in rising order: low lies below the floor, high and
  // higher above it.
  const uint32_t low = database.AllocateMark(64);
  const uint32_t floor = database.AllocateMark(64);
  const uint32_t high = database.AllocateMark(64);
  const uint32_t higher = database.AllocateMark(64);
  struct SCase {
    uint32_t record, side;
    bool written;
  };
  // Either place alone is enough for a refusal: the second case has just its side bytes below the
  // floor, the third just the record.
  for (const SCase& test : {SCase{high, higher, true}, SCase{high, low, false}, SCase{low, higher, false}}) {
    SCOPED_TRACE(testing::Message() << "record " << test.record << " side " << test.side);
    // A copy, since the write changes the database's own bytes. It is taken anew for each case
    // because the closing write with floor 0 may change bytes below the floor.
    const Bytes before = database.Bytes();
    TZuzSwizzler<CSideWriter> object(new CSideWriter);
    object->SetMark(test.record);
    object->side = test.side;
    // A refusal is reported as false and not as an exception.
    EXPECT_EQ(stream.WriteObjectAbove(*object, floor), test.written);
    const Bytes& after = database.Bytes();
    // Must stop the test if it fails, as the comparison below reads that many bytes from both
    // vectors.
    ASSERT_GE(after.size(), size_t(floor));
    // What is promised concerns the bytes below the floor. Nothing is checked about those above it
    // after a refusal.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + floor, after.begin()));
    if (test.written) {
      EXPECT_EQ(Bytes(after.begin() + test.side, after.begin() + test.side + 4), Bytes({'s', 'i', 'd', 'e'}));
    }
    // The floor goes with the call.
    EXPECT_TRUE(stream.WriteObjectAbove(*object, 0));
  }
  // Also a write from a block the writer had read first.
  TZuzSwizzler<CReadingSideWriter> reader(new CReadingSideWriter);
  reader->SetMark(high);
  reader->side = low;
  const Bytes before = database.Bytes();
  EXPECT_FALSE(stream.WriteObjectAbove(*reader, floor));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + floor, database.Bytes().begin()));
}

TEST(ZuzContainerStream, PairsReadBackAsTwoFlaggedKeys) {
  // Keys read back are made through the engine's class registry.
  ZuzFreeEngineTables();
  ZuzRegisterIndexedClasses();
  CZuzLongKey first(0x5AC0A001, -7);
  CZuzIDKey second(42);
  // Sets a flag on one key, so that the flags read back are not simply those of two untouched
  // keys.
  first.SetCaseSensitive(true);
  RoundTrip([&](auto& s) { s.WritePair(first, second); },
            [&](auto& s) {
              // The order matches WritePair's arguments. The casts give both pointers one type,
              // which the braced list needs.
              for (const CZuzKeyBase* key :
                   {static_cast<const CZuzKeyBase*>(&first), static_cast<const CZuzKeyBase*>(&second)}) {
                // Each key is preceded by its flags as a long, which must be read first or ReadKey
                // would start four bytes early.
                EXPECT_EQ(uint32_t(s.ReadLong(kZuzNullTag)), key->GetFlags());
                TZuzSwizzler<CZuzKeyBase> back;
                s.ReadKey(back, 0, 0, kZuzNullTag);
                ASSERT_TRUE(back);
                EXPECT_EQ(back->GetClassID(), key->GetClassID());
                EXPECT_EQ(back->GetTag(), key->GetTag());
              }
            });
}

TEST(ZuzContainerStream, InterfaceAnswers) {
  CZuzMemoryStream stream;
  EXPECT_EQ(stream.MapTag(0x54C0666C), 0x54C0666Cu);
  EXPECT_FALSE(stream.SkipsHeaders());
  EXPECT_FALSE(stream.IsPairStream());
  EXPECT_TRUE(stream.IsContainer());
  EXPECT_EQ(stream.GetNextTag(), kZuzNullTag);
  // Reading without a position of the stream is refused, not guessed.
  try {
    // No CZuzIOFocus was opened for this stream, so it has no place to read from.
    stream.ReadLong(kZuzNullTag);
    FAIL() << "read without a position";
  } catch (const CZuzException& error) {
    EXPECT_EQ(error.Code(), EINVAL);
  }
}

TEST(ZuzIOFocus, RestoresThePreviousPositionAlsoOnErrors) {
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  const uint32_t mark = database.AllocateMark(64);
  CZuzIOFocus outer(stream, mark, kZuzIOWrite);
  // Moves the outer position by four bytes, so that the last check can tell a restored position
  // from one merely reset to the mark.
  stream.WriteLong(1, kZuzNullTag);
  try {
    // Lives inside the try block, so unwinding destroys it before the handler runs. That is what
    // puts the outer position back.
    CZuzIOFocus inner(stream, 100000, kZuzIORead);
    stream.ReadLong(kZuzNullTag);  // beyond the end of the data
    FAIL() << "read beyond the end";
  } catch (const CZuzException& error) {
    EXPECT_STREQ(error.Message(), "File read failed!");
    // The code is checked just for being set, while the message is fixed word for word.
    EXPECT_NE(error.Code(), 0);
  }
  // Compares addresses: the current state must be the outer focus's own object, not one that
  // merely has the same mark.
  EXPECT_EQ(CZuzIOStateBase::GetCurrent(), &outer.State());
  EXPECT_EQ(stream.GetMark(), mark + 4);
}

}  // namespace
