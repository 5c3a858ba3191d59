// Tests of the growable memory block, its guards, the block utilities and
// rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Handle.h"
#include "MRect.h"

namespace {

// The tests look at memory blocks through pointer identity, capacity and content, and at
// rectangles through their edges. A Handle keeps its size and its capacity apart: the capacity
// moves in steps of 256 bytes, and the block is replaced only when a new size needs another step.
// A pointer from GetPtr is thus good only until a Resize that changes the step. The guard types
// convert to the Handle or pointer they hold, which is how the tests reach the memory.
TEST(Handle, GrowsInSteps) {
  EXPECT_EQ(Handle::GetAllocSize(0), 256u);
  EXPECT_EQ(Handle::GetAllocSize(255), 256u);
  EXPECT_EQ(Handle::GetAllocSize(256), 512u);
  EXPECT_EQ(Handle::GetAllocSize(0xFFFFFFFF), 0u);  // wraps

  Handle h(0);
  EXPECT_EQ(h.GetCapacity(), 256u);
  ASSERT_NE(h.GetPtr(), nullptr);
  uint8_t* block = h.GetPtr();
  h.Resize(200);
  EXPECT_EQ(h.GetPtr(), block);  // the same step: the block stays
  for (int i = 0; i < 200; ++i) block[i] = static_cast<uint8_t>(i);
  h.Resize(300);
  EXPECT_EQ(h.GetCapacity(), 512u);
  EXPECT_EQ(h.GetSize(), 300u);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(h.GetPtr()[i], i);  // the old size is kept

  Handle big(400);
  for (int i = 0; i < 400; ++i) big.GetPtr()[i] = static_cast<uint8_t>(i * 3);
  // Shrinking to 0 still leaves one step of 256 bytes, and the first 256 old bytes survive in it.
  big.Resize(0);
  EXPECT_EQ(big.GetCapacity(), 256u);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(big.GetPtr()[i], static_cast<uint8_t>(i * 3));
  EXPECT_EQ(big.Lock(), big.GetPtr());
  big.Unlock();

  Handle empty;
  EXPECT_EQ(empty.GetPtr(), nullptr);
  EXPECT_EQ(empty.GetCapacity(), 0u);
}

TEST(Handle, Guards) {
  {
    StHandleBlock block(10);
    Handle* h = block;
    EXPECT_EQ(h->GetSize(), 10u);
    // The next step above 1000 is 1024, four times 256.
    StClearHandleBlock clear(1000);
    EXPECT_EQ(static_cast<Handle*>(clear)->GetCapacity(), 1024u);
    StTempHandle temp(0);
    EXPECT_NE(static_cast<Handle*>(temp)->GetPtr(), nullptr);
  }
  StPointerBlock pointer(64);
  ASSERT_NE(static_cast<uint8_t*>(pointer), nullptr);
  const std::vector<uint8_t> zeros(64, 0);
  EXPECT_EQ(std::memcmp(pointer, zeros.data(), 64), 0);
  StClearPointerBlock clear(8);
  EXPECT_EQ(static_cast<uint8_t*>(clear)[7], 0);
  // A null handle is accepted and there is nothing to lock.
  StHandleLocker locker(nullptr);
  StMemoryState state(u"ignored");
}

TEST(UMemUtils, OverlappingCopies) {
  std::vector<uint8_t> forward(16), expected(16);
  std::iota(forward.begin(), forward.end(), 0);
  expected = forward;
  std::memmove(expected.data() + 2, expected.data(), 10);
  // The target lies 2 bytes above the source, so a plain copy from the front would overwrite bytes
  // before reading them.
  UMemUtils::memcpy(forward.data() + 2, forward.data(), 10);
  EXPECT_EQ(forward, expected);

  std::vector<uint8_t> backward(16);
  std::iota(backward.begin(), backward.end(), 0);
  UMemUtils::memcpy(backward.data(), backward.data() + 2, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(backward[i], i + 2);

  uint8_t bytes[4] = {1, 2, 3, 4};
  UMemUtils::memcpy(bytes, bytes + 1, 0);
  // A negative count copies nothing, just like 0.
  UMemUtils::memcpy(bytes, bytes + 1, -5);
  EXPECT_EQ(bytes[0], 1);
  // Only the low byte AB of the value is stored, and the fourth byte lies outside the count.
  EXPECT_EQ(UMemUtils::memset(bytes, 0x1AB, 3), bytes);
  EXPECT_EQ(bytes[0], 0xAB);
  EXPECT_EQ(bytes[2], 0xAB);
  EXPECT_EQ(bytes[3], 4);
}

TEST(MRect, GeometryAndNegativeSizes) {
  const MRect r(0, 0, 10, 10);
  EXPECT_EQ(r.GetRight(), 9);
  EXPECT_EQ(r.GetBottom(), 9);
  EXPECT_TRUE(r.IsPointed(10, 10));  // the far edges count as inside
  EXPECT_TRUE(r.IsPointed(0, 0));
  EXPECT_FALSE(r.IsPointed(11, 5));
  EXPECT_FALSE(r.IsPointed(-1, 5));

  MRect s;
  // A negative width is turned round: x moves to 10 - 4 = 6 and the width becomes 4.
  s.Set(10, 10, -4, 5);
  EXPECT_EQ(s, MRect(6, 10, 4, 5));
  s.Set(10, 20, -4, -5);
  EXPECT_EQ(s.GetX(), 6);
  EXPECT_EQ(s.GetTop(), 15);
  EXPECT_EQ(s.GetWidth(), 4);
  EXPECT_EQ(s.GetHeight(), 5);
  // Move takes the new corner, not a distance: from (6, 15) the rectangle goes to (1, 2).
  s.Move(1, 2);
  EXPECT_EQ(s, MRect(1, 2, 4, 5));
  EXPECT_NE(s, r);
  EXPECT_EQ(MRect(), MRect(0, 0, 0, 0));
}

}  // namespace
