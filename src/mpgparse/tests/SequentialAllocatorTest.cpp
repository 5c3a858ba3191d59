// The input ring and the packet samples over it: buffers go to the reader
// in address order only, a tail at the ring's end moves to its front (a
// long one over itself), a packet sample keeps its ring buffer until it is
// released on any thread, and a decommit wakes a waiting reader. A stress
// run with a reader, a streaming thread and two releasing threads checks
// every packet's bytes (ThreadSanitizer runs it under scripts/test --tsan).
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "SequentialAllocator.h"

namespace {

constexpr int32_t kRingSize = 4096;

// The byte the stand-in reader writes at an offset of its source.
uint8_t RingSourceByte(uint64_t offset) { return static_cast<uint8_t>(offset ^ offset >> 8 ^ offset >> 16); }

// A committed ring of count buffers and a reader that fills buffers from
// a source whose bytes RingSourceByte gives.
class RingFixture {
 public:
  explicit RingFixture(int32_t count = 1000) : ring(new CSequentialAllocator) {
    AllocatorProperties props;
    props.cBuffers = count;
    props.cbBuffer = kRingSize;
    EXPECT_EQ(ring->SetProperties(props, nullptr), S_OK);
    EXPECT_EQ(ring->Commit(), S_OK);
  }
  ~RingFixture() {
    ring->Flush();
    ring->Decommit();
  }

  // Reads one buffer of length bytes and adds it to the span; the
  // buffer's offset in the ring.
  size_t Read(int32_t length = kRingSize) {
    CMediaSample* sample = nullptr;
    EXPECT_EQ(ring->GetBuffer(&sample), S_OK);
    for (int32_t i = 0; i < length; ++i) sample->GetPointer()[i] = RingSourceByte(source + i);
    source += static_cast<uint64_t>(length);
    sample->SetActualDataLength(length);
    ring->AddSample(sample);
    const size_t at = static_cast<size_t>(sample->GetPointer() - ring->Base());
    sample->Release();
    return at;
  }

  // True when the span holds the source's bytes from sourceOffset on.
  bool SpanHolds(uint64_t sourceOffset) const {
    size_t length = 0;
    const uint8_t* p = ring->GetValid(&length);
    for (size_t i = 0; i < length; ++i)
      if (p[i] != RingSourceByte(sourceOffset + i)) return false;
    return true;
  }

  RefPtr<CSequentialAllocator> ring;
  uint64_t source = 0;
};

struct WrapCase {
  const char* name;
  size_t consumed;         // bytes advanced after the whole ring was read
  size_t expectOffset;     // where the span starts after the wrap
  size_t expectNextAfter;  // the offset of the next buffer the reader gets
};

class RingWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(RingWrap, TailMovesToEndOnABufferBoundaryAtTheFront) {
  const WrapCase& c = GetParam();
  RingFixture f;
  for (int i = 0; i < 1000; ++i) f.Read();
  ASSERT_EQ(f.ring->Advance(c.consumed), S_OK);
  size_t length = 0;
  const uint8_t* start = f.ring->GetValid(&length);
  EXPECT_EQ(length, 1000u * kRingSize - c.consumed);
  EXPECT_EQ(static_cast<size_t>(start - f.ring->Base()), c.expectOffset);
  EXPECT_EQ((c.expectOffset + length) % kRingSize, 0u);
  EXPECT_TRUE(f.SpanHolds(c.consumed));
  EXPECT_EQ(f.ring->WrapBytes(), length);
  EXPECT_EQ(f.Read(), c.expectNextAfter);
  EXPECT_TRUE(f.SpanHolds(c.consumed));
}

INSTANTIATE_TEST_SUITE_P(Tails, RingWrap,
                         ::testing::Values(WrapCase{"ShortTail", 1000 * 4096 - 6000, 2192, 8192},
                                           // 600 buffers and 100 bytes: the front buffers it moves to
                                           // overlap the tail itself.
                                           WrapCase{"LongTailOverlapsItself", 400 * 4096 - 100,
                                                    601 * 4096 - (600 * 4096 + 100), 601 * 4096},
                                           WrapCase{"EmptySpan", 1000 * 4096, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SequentialRing, ConsumingTheSpanMidBufferGivesThatBufferUp) {
  RingFixture f;
  f.Read(1000);  // a short read
  CMediaSample* first = f.ring->SampleAt(f.ring->Base());
  ASSERT_EQ(f.ring->Advance(1000), S_OK);
  EXPECT_EQ(first->RefCount(), 0u);
  EXPECT_EQ(f.Read(), static_cast<size_t>(kRingSize));
  size_t length = 0;
  EXPECT_EQ(f.ring->GetValid(&length), f.ring->Base() + kRingSize);
}

// Reads three of four buffers and keeps a packet sample over the first,
// then advances past it: the reader's next buffer after the fourth is the
// first again, which the packet holds while the second is free.
struct HeldFrontRing {
  HeldFrontRing() : f(4), packets(new CPacketSampleAllocator(f.ring.get())) {
    for (int i = 0; i < 3; ++i) f.Read();
    AllocatorProperties props;
    props.cBuffers = 100;
    props.cbBuffer = 65536;
    EXPECT_EQ(packets->SetProperties(props, nullptr), S_OK);
    EXPECT_EQ(packets->Commit(), S_OK);
    EXPECT_EQ(packets->GetSample(f.ring->Base() + 100, 200, &packet), S_OK);
    EXPECT_EQ(f.ring->Advance(2 * kRingSize + 10), S_OK);
    EXPECT_EQ(f.Read(), 3u * kRingSize);
  }
  RingFixture f;
  RefPtr<CPacketSampleAllocator> packets;
  CMediaSample* packet = nullptr;
};

TEST(SequentialRing, ReaderWaitsForTheBufferAtNextAddressThoughOthersAreFree) {
  HeldFrontRing held;
  EXPECT_EQ(held.f.ring->SampleAt(held.f.ring->Base() + kRingSize)->RefCount(), 0u);  // free
  auto reader = std::async(std::launch::async, [&] {
    CMediaSample* sample = nullptr;
    const HRESULT hr = held.f.ring->GetBuffer(&sample);
    std::optional<size_t> at;
    if (sample) {
      at = static_cast<size_t>(sample->GetPointer() - held.f.ring->Base());
      sample->Release();
    }
    return std::make_pair(hr, at);
  });
  qm::test::PollUntil([&] { return held.f.ring->Waiting() == 1; }, "the reader to wait");
  held.packet->Release();
  qm::test::WaitReady(reader, "the reader's buffer");
  const auto [hr, at] = reader.get();
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(at, std::optional<size_t>(0));
}

TEST(SequentialRing, DecommitWakesAWaitingReaderWithNotCommitted) {
  HeldFrontRing held;
  auto reader = std::async(std::launch::async, [&] {
    CMediaSample* sample = nullptr;
    return held.f.ring->GetBuffer(&sample);
  });
  qm::test::PollUntil([&] { return held.f.ring->Waiting() == 1; }, "the reader to wait");
  held.f.ring->Decommit();
  qm::test::WaitReady(reader, "the woken reader");
  EXPECT_EQ(reader.get(), VFW_E_NOT_COMMITTED);
  held.packet->Release();
}

TEST(SequentialRing, PacketReleasedAfterTheRingMovedOnGivesBackItsBuffer) {
  RingFixture f(8);
  RefPtr<CPacketSampleAllocator> packets(new CPacketSampleAllocator(f.ring.get()));
  AllocatorProperties props;
  props.cBuffers = 100;
  props.cbBuffer = 65536;
  ASSERT_EQ(packets->SetProperties(props, nullptr), S_OK);
  ASSERT_EQ(packets->Commit(), S_OK);
  for (int i = 0; i < 8; ++i) f.Read();
  // A packet across buffers 5 and 6 holds buffer 5 only.
  uint8_t* data = f.ring->Base() + 5 * kRingSize + 4000;
  CMediaSample* packet = nullptr;
  ASSERT_EQ(packets->GetSample(data, 300, &packet), S_OK);
  EXPECT_EQ(packet->GetActualDataLength(), 300);
  EXPECT_EQ(packet->Allocator(), packets.get());
  CMediaSample* five = f.ring->SampleAt(data);
  CMediaSample* six = f.ring->SampleAt(data + 200);
  EXPECT_EQ(five->RefCount(), 2u);
  EXPECT_EQ(six->RefCount(), 1u);
  // The ring moves on past both (and wraps); the packet still holds five.
  ASSERT_EQ(f.ring->Advance(8 * kRingSize - 100), S_OK);
  EXPECT_EQ(five->RefCount(), 1u);
  EXPECT_EQ(six->RefCount(), 0u);
  packets.reset();  // the packet keeps its allocator alive
  std::thread([packet] { packet->Release(); }).join();
  EXPECT_EQ(five->RefCount(), 0u);
  for (int i = 0; i < 7; ++i) f.Read();  // buffers 1 to 7, five among them, come round again
}

// A one-slot hand-off between two threads with a bounded wait.
template <typename T>
class RingChannel {
 public:
  void Put(T value) {
    std::unique_lock<std::mutex> lock(mMutex);
    qm::test::WaitFor(
        mChanged, lock, [&] { return !mValue; }, "a free channel slot");
    mValue = std::move(value);
    mChanged.notify_all();
  }
  T Take() {
    std::unique_lock<std::mutex> lock(mMutex);
    qm::test::WaitFor(
        mChanged, lock, [&] { return mValue.has_value(); }, "a channel value");
    T value = std::move(*mValue);
    mValue.reset();
    mChanged.notify_all();
    return value;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::optional<T> mValue;
};

// A packet on its way to a releasing thread: its sample and where its
// bytes came from (null sample: stop).
struct RingPacket {
  CMediaSample* sample = nullptr;
  uint64_t sourceOffset = 0;
};

class RingReleaser {
 public:
  void Push(RingPacket packet) {
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.push_back(packet);
    mChanged.notify_one();
  }
  // Releases packets until the stop packet; counts packets whose bytes
  // differ from the source.
  void Run() {
    for (;;) {
      RingPacket packet;
      {
        std::unique_lock<std::mutex> lock(mMutex);
        qm::test::WaitFor(
            mChanged, lock, [&] { return !mQueue.empty(); }, "a packet to release");
        packet = mQueue.front();
        mQueue.pop_front();
      }
      if (!packet.sample) return;
      // Every 61st byte and the last: a buffer reused too early or a tail
      // moved to the wrong place shows in all of them.
      const uint8_t* p = packet.sample->GetPointer();
      const int32_t length = packet.sample->GetActualDataLength();
      for (int32_t i = 0; i < length; i = i + 61 < length || i == length - 1 ? i + 61 : length - 1)
        if (p[i] != RingSourceByte(packet.sourceOffset + static_cast<uint64_t>(i))) {
          ++mismatches;
          break;
        }
      packet.sample->Release();
    }
  }
  int mismatches = 0;

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::deque<RingPacket> mQueue;
};

TEST(SequentialRingThreads, ReaderStreamerAndTwoReleasersOver100MB) {
  RingFixture f;
  RefPtr<CPacketSampleAllocator> packets(new CPacketSampleAllocator(f.ring.get()));
  AllocatorProperties props;
  props.cBuffers = 100;
  props.cbBuffer = 65536;
  ASSERT_EQ(packets->SetProperties(props, nullptr), S_OK);
  ASSERT_EQ(packets->Commit(), S_OK);
  constexpr int kBuffers = 100 * 1024 * 1024 / kRingSize;
  RingChannel<CMediaSample*> filled;
  RingChannel<bool> received;
  RingReleaser releasers[2];

  std::thread reader([&] {
    uint64_t offset = 0;
    for (int n = 0; n < kBuffers; ++n) {
      CMediaSample* sample = nullptr;
      if (f.ring->GetBuffer(&sample) != S_OK) break;
      for (int32_t i = 0; i < kRingSize; ++i) sample->GetPointer()[i] = RingSourceByte(offset + i);
      offset += kRingSize;
      sample->SetActualDataLength(kRingSize);
      filled.Put(sample);
      received.Take();  // as a pull pin's Receive returns
      sample->Release();
    }
    filled.Put(nullptr);
  });
  std::thread streamer([&] {
    uint64_t spanSource = 0;  // source offset of the span's first byte
    uint32_t seed = 12345;
    int turn = 0;
    while (CMediaSample* sample = filled.Take()) {
      f.ring->AddSample(sample);
      size_t length = 0;
      uint8_t* p = f.ring->GetValid(&length);
      size_t used = 0;
      for (;;) {
        seed = seed * 1103515245 + 12345;
        const size_t packet = 100 + (seed >> 8) % 6000;
        if (used + packet > length) break;
        CMediaSample* out = nullptr;
        ASSERT_EQ(packets->GetSample(p + used, static_cast<int32_t>(packet), &out), S_OK);
        releasers[turn++ % 2].Push({out, spanSource + used});
        used += packet;
      }
      ASSERT_EQ(f.ring->Advance(used), S_OK);
      spanSource += used;
      received.Put(true);  // Receive returns once the span has moved on
    }
  });
  std::thread releaseA([&] { releasers[0].Run(); });
  std::thread releaseB([&] { releasers[1].Run(); });
  reader.join();
  streamer.join();
  releasers[0].Push({});
  releasers[1].Push({});
  releaseA.join();
  releaseB.join();
  EXPECT_EQ(releasers[0].mismatches + releasers[1].mismatches, 0);
  EXPECT_GT(f.ring->WrapBytes(), 0u);
}

}  // namespace
