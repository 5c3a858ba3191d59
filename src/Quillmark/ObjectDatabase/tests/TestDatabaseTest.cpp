// The in-memory test database: marks, IDs and records read back at their
// marks.
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzTestDatabase.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

namespace {

// A new database hands out marks from 256 and rounds each size up to a multiple of 8. Requests of
// 5, 16 and 1 bytes so take 8, 16 and 8, which gives 256, 264 and 280 and an end at 288. IDs start
// at 1, and a request for two returns the first of them.
TEST(ZuzTestDatabase, HandsOutAlignedMarksAndIDs) {
  CZuzTestDatabase database;
  EXPECT_EQ(database.Format()->GetVersion(), 0x600u);
  EXPECT_EQ(database.AllocateMark(5), 256u);
  EXPECT_EQ(database.AllocateMark(16), 264u);
  EXPECT_EQ(database.AllocateMark(1), 280u);
  EXPECT_EQ(database.Stream().GetCommittedLength(), 288u);
  EXPECT_EQ(database.AllocateIDs(1), 1);
  EXPECT_EQ(database.AllocateIDs(2), 2);
  EXPECT_EQ(database.GetNextID(), 4);
}

TEST(ZuzTestDatabase, RecordsReadBackAtTheirMarks) {
  CZuzTestDatabase database;
  CZuzMemoryStream& stream = database.Stream();
  std::vector<std::pair<uint32_t, int32_t>> records;
  for (int i = 0; i < 600; ++i) {  // spans more blocks than the pool holds
    const uint32_t mark = database.AllocateMark(150);
    const int32_t id = database.AllocateIDs(1);
    CZuzIOFocus focus(stream, mark, kZuzIOWrite);
    stream.WriteUShort(0x8020, 0x54C0666C);
    stream.WriteID(id, pZuzIDType);
    stream.WriteNativeString("record", 32, pZuzNativeStringType);
    records.emplace_back(mark, id);
  }
  // Going backwards ends at the records written longest ago, which the pool can no longer be
  // holding from the writing loop.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    CZuzIOFocus focus(stream, it->first, kZuzIORead);
    EXPECT_EQ(stream.ReadUShort(0x54C0666C), 0x8020);
    EXPECT_EQ(stream.ReadID(pZuzIDType), it->second);
    char name[32];
    stream.ReadNativeString(name, 32, pZuzNativeStringType);
    EXPECT_STREQ(name, "record");
  }
  const std::vector<uint8_t>& bytes = database.Bytes();
  // Each request for 150 bytes takes 152.
  EXPECT_EQ(bytes.size(), 256u + 600u * 152u);
  // The ID follows the 2-byte word, high byte first, so its low byte is at offset 5.
  EXPECT_EQ(bytes[256 + 152 * 9 + 5], 10);  // the low byte of the tenth ID
}

}  // namespace
