// Tests of the decoder buffer model: draining at the decoding time, the
// underflow of an incomplete unit, overflow as a negated fill, and the
// ring growing past 64 units without losing one.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "BufferModel.h"

namespace {

using filetest::MessageLog;

TEST(BufferModel, DrainsAUnitAtItsDecodingTime) {
  struct Case {
    int32_t added;
    double scr;
    int result;
    int32_t fullness;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {3000, 8999, 0, 3000, {}},
      {3000, 9000, 0, 0, {}},
      {2000, 8999, 0, 2000, {}},
      {2000, 9000, 21, 2000, {"E:Video or Audio Buffer underflow: (Dts: 9000, SCR 9000)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added * 100000 + c.scr);
    MessageLog log;
    BufferModel model;
    model.SetCapacity(4096);
    model.PushAccessUnit(9000, 3000, 0);
    EXPECT_EQ(model.AddBytes(c.added), c.added);
    EXPECT_EQ(model.Drain(c.scr), c.result);
    EXPECT_EQ(model.GetFullness(), c.fullness);
    EXPECT_EQ(model.GetLastScr(), c.scr);
    EXPECT_EQ(log.messages, c.messages);
  }
}

TEST(BufferModel, OverflowAnswersTheNegatedFill) {
  BufferModel model;
  model.SetCapacity(4096);
  model.PushAccessUnit(9000, 5000, 0);
  EXPECT_EQ(model.AddBytes(5000), -5000);
  EXPECT_EQ(model.AddBytes(0), 5000);
  EXPECT_FALSE(model.HasRoom(1));
}

TEST(BufferModel, UnitsWithoutASizeGoAtTheirTimeAndPopLastUndoes) {
  BufferModel model;
  model.SetCapacity(10000);
  model.PushAccessUnit(100, 0, 7);
  model.AddBytes(50);
  model.PushAccessUnit(200, 400, 8);
  model.AddBytes(300);
  model.PopLast(-300);
  EXPECT_EQ(model.Count(), 1);
  EXPECT_EQ(model.GetFullness(), 50);
  EXPECT_EQ(model.GetOldestDts(), 100);
  EXPECT_EQ(model.Drain(150), 0);
  EXPECT_EQ(model.Count(), 0);
  EXPECT_EQ(model.GetFullness(), 0);
}

// Small pictures at a low rate: 70 units held at once. None is lost; the
// newest is at LastIndex, Count is 70, and a walk from the oldest meets
// all 70 in order and then an empty unit.
TEST(BufferModel, RingGrowsToHoldEveryUnit) {
  BufferModel model;
  model.SetCapacity(1 << 20);
  model.PushAccessUnit(1000, 10, 1);
  model.AddBytes(10);
  ASSERT_EQ(model.Drain(1000), 0);  // the ring's start moves off slot 0
  for (int i = 0; i < 70; ++i) {
    model.PushAccessUnit(2000 + i, 100 + i, i);
    model.AddBytes(100 + i);
  }
  EXPECT_EQ(model.Count(), 70);
  EXPECT_GT(model.Slots(), 70);
  EXPECT_EQ(model.Units()[model.LastIndex()].tag, 69);
  int32_t index = model.ReadIndex();
  for (int i = 0; i < 70; ++i, index = model.Next(index)) {
    const BufferModel::Unit& unit = model.Units()[index];
    EXPECT_EQ(unit.tag, i);
    EXPECT_EQ(unit.dts, 2000 + i);
    EXPECT_EQ(unit.bytes_in, 100 + i);
  }
  EXPECT_EQ(model.Units()[index].bytes_in, 0);
  // Draining still takes them in order.
  EXPECT_EQ(model.Drain(2034), 0);
  EXPECT_EQ(model.Count(), 35);
  EXPECT_EQ(model.Units()[model.ReadIndex()].tag, 35);
}

}  // namespace
