// The filter layer: connecting an output pin to an input pin on a type
// both accept, filter states reaching only connected pins, the pull pin
// reading a file in order and in units, stopping where asked or on a
// fault, and the output queue batching, ordering and flushing.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FileSource.h"
#include "Filter.h"
#include "OutputQueue.h"
#include "PullPin.h"
#include "SourceFilter.h"

namespace {

CMediaType TypeOf(const Guid& major, const Guid& sub) {
  CMediaType type;
  type.majortype = major;
  type.subtype = sub;
  return type;
}

// A filter of an input pin that records what it is given and an output
// pin that offers its types in order.
class TestFilter : public CBaseFilter {
 public:
  class In : public CBaseInputPin {
   public:
    explicit In(TestFilter* f) : CBaseInputPin(f, &f->lock, "In") {}
    HRESULT CheckMediaType(const CMediaType& t) override { return t.subtype == accepted ? S_OK : S_FALSE; }
    // The base class decides first, and a sample it does not answer with S_OK leaves no event.
    // Samples are logged by length, which lets a test use the length as an identity.
    HRESULT Receive(CMediaSample* sample) override {
      const HRESULT hr = CBaseInputPin::Receive(sample);
      if (hr != S_OK) return hr;
      std::lock_guard<std::mutex> guard(log);
      events.push_back("sample " + std::to_string(sample->GetActualDataLength()));
      return S_OK;
    }
    HRESULT NewSegment(int64_t start, int64_t stop, double) override {
      std::lock_guard<std::mutex> guard(log);
      events.push_back("segment " + std::to_string(start) + " " + std::to_string(stop));
      return S_OK;
    }
    HRESULT EndOfStream() override {
      std::lock_guard<std::mutex> guard(log);
      events.push_back("eos");
      return S_OK;
    }
    HRESULT Active() override {
      ++actives;
      return S_OK;
    }
    HRESULT Inactive() override {
      ++inactives;
      return CBaseInputPin::Inactive();
    }
    // Returns a copy made under the mutex, so a test can compare it while another thread still
    // appends.
    std::vector<std::string> Events() {
      std::lock_guard<std::mutex> guard(log);
      return events;
    }
    Guid accepted = guids::kSubtypeMpeg2Video;
    // Counts calls to Active, to show which pins a state change reached.
    int actives = 0;
    int inactives = 0;
    std::mutex log;
    std::vector<std::string> events;
  };
  class Out : public CBaseOutputPin {
   public:
    explicit Out(TestFilter* f) : CBaseOutputPin(f, &f->lock, "Out") {}
    HRESULT CheckMediaType(const CMediaType& t) override {
      for (const CMediaType& own : offered)
        if (own == t) return S_OK;
      return S_FALSE;
    }
    HRESULT GetMediaType(int n, CMediaType* t) override {
      if (n < 0 || n >= static_cast<int>(offered.size())) return VFW_S_NO_MORE_ITEMS;
      *t = offered[static_cast<size_t>(n)];
      return S_OK;
    }
    // Asks for four buffers of 100 bytes; what the allocator settles on comes back through p.
    HRESULT DecideBufferSize(CBaseAllocator* a, AllocatorProperties* p) override {
      AllocatorProperties asked;
      asked.cBuffers = 4;
      asked.cbBuffer = 100;
      return a->SetProperties(asked, p);
    }
    // The connected input pin reports this through IsReadOnly, which the connection test checks.
    bool SamplesReadOnly() const override { return true; }
    std::vector<CMediaType> offered;
  };
  TestFilter() : CBaseFilter("TestFilter", &lock, guids::kNull), in(this), out(this) {}
  int GetPinCount() override { return 2; }
  // The cast gives both branches the common type CBasePin*, since In and Out are unrelated
  // otherwise.
  CBasePin* GetPin(int n) override { return n == 0 ? static_cast<CBasePin*>(&in) : n == 1 ? &out : nullptr; }
  // Declared before the pins, which are handed its address when they are built.
  std::recursive_mutex lock;
  In in;
  Out out;
};

TEST(FilterConnection, AgreesOnTheFirstTypeBothAccept) {
  TestFilter up;
  TestFilter down;
  // The receiver accepts kSubtypeMpeg2Video, so the first offer is refused and the agreed type
  // must be offered[1].
  up.out.offered = {TypeOf(guids::kMediaTypeMpeg2Pes, guids::kSubtypeDolbyAc3),
                    TypeOf(guids::kMediaTypeMpeg2Pes, guids::kSubtypeMpeg2Video)};
  EXPECT_EQ(up.out.Connect(&down.out, nullptr), VFW_E_INVALID_DIRECTION);
  ASSERT_EQ(up.out.Connect(&down.in, nullptr), S_OK);
  EXPECT_EQ(up.out.ConnectionMediaType(), up.out.offered[1]);
  EXPECT_EQ(down.in.ConnectionMediaType(), up.out.offered[1]);
  EXPECT_EQ(down.in.ConnectedTo(), &up.out);
  ASSERT_NE(down.in.Allocator(), nullptr);
  EXPECT_EQ(down.in.Allocator(), up.out.Allocator());
  EXPECT_TRUE(down.in.IsReadOnly());
  EXPECT_EQ(up.out.Connect(&down.in, nullptr), VFW_E_ALREADY_CONNECTED);
  // Each end is disconnected by its own call; a repeated call on the output pin answers S_FALSE.
  EXPECT_EQ(down.in.Disconnect(), S_OK);
  EXPECT_EQ(up.out.Disconnect(), S_OK);
  EXPECT_EQ(up.out.Disconnect(), S_FALSE);
  EXPECT_EQ(down.in.Allocator(), nullptr);

  // With no offer acceptable, the attempt must leave both ends unconnected, not just the one that
  // started it.
  down.in.accepted = guids::kSubtypeDvdSubpicture;
  EXPECT_EQ(up.out.Connect(&down.in, nullptr), VFW_E_NO_ACCEPTABLE_TYPES);
  EXPECT_FALSE(up.out.IsConnected());
  EXPECT_FALSE(down.in.IsConnected());
}

TEST(FilterStates, ReachOnlyConnectedPinsAndGuardStreaming) {
  TestFilter up;
  TestFilter down;
  up.out.offered = {TypeOf(guids::kMediaTypeMpeg2Pes, guids::kSubtypeMpeg2Video)};
  ASSERT_EQ(up.out.Connect(&down.in, nullptr), S_OK);
  // The filter is still stopped here, so its pin may not take data.
  EXPECT_EQ(down.in.CheckStreaming(), VFW_E_WRONG_STATE);
  ASSERT_EQ(down.Run(0), S_OK);
  FilterState state{};
  EXPECT_EQ(down.GetState(0, &state), S_OK);
  EXPECT_EQ(state, FilterState::kRunning);
  // Run starts from the stopped state, yet the pin must be activated just once on the way.
  EXPECT_EQ(down.in.actives, 1);
  EXPECT_EQ(down.in.CheckStreaming(), S_OK);
  down.in.BeginFlush();
  // A flush answers S_FALSE, unlike the error given in the stopped state, so an upstream caller
  // can tell the two apart.
  EXPECT_EQ(down.in.CheckStreaming(), S_FALSE);
  down.in.EndFlush();
  // A connection may not be broken while its filter runs.
  EXPECT_EQ(down.in.Disconnect(), VFW_E_WRONG_STATE);
  ASSERT_EQ(up.Pause(), S_OK);  // up's input pin is unconnected
  EXPECT_EQ(up.in.actives, 0);
  EXPECT_EQ(down.Stop(), S_OK);
  EXPECT_EQ(down.in.inactives, 1);
  EXPECT_TRUE(down.IsStopped());
  EXPECT_EQ(up.Stop(), S_OK);
  const int version = down.GetPinVersion();
  down.IncrementPinVersion();
  EXPECT_EQ(down.GetPinVersion(), version + 1);
}

// A pull pin that records each buffer's position and bytes.
class RecordingPullPin : public CPullPin {
 public:
  // Disconnects while the overrides and recorded members still exist; after this destructor,
  // virtual calls would no longer reach them.
  ~RecordingPullPin() override { Disconnect(); }
  HRESULT Receive(CMediaSample* sample) override {
    int64_t start = 0;
    int64_t end = 0;
    sample->GetTime(&start, &end);
    std::lock_guard<std::mutex> guard(lock);
    starts.push_back(start);
    ends.push_back(end);
    bytes.insert(bytes.end(), sample->GetPointer(), sample->GetPointer() + sample->GetActualDataLength());
    // The default of -1 matches no count, so the pin then reads to the end of its range.
    return static_cast<int>(starts.size()) == stopAfter ? S_FALSE : S_OK;
  }
  HRESULT EndOfStream() override {
    {
      std::lock_guard<std::mutex> guard(lock);
      ended = true;
    }
    // The flag is set under the mutex and the notification follows outside it, so the woken thread
    // need not wait for the lock.
    done.notify_all();
    return S_OK;
  }
  void OnError(HRESULT hr) override {
    {
      std::lock_guard<std::mutex> guard(lock);
      error = hr;
    }
    done.notify_all();
  }
  void WaitForEnd() {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate covers a normal end and a fault, and it also catches an end that came before
    // the wait began.
    done.wait(guard, [this] { return ended || error != S_OK; });
  }
  std::mutex lock;
  std::condition_variable done;
  std::vector<int64_t> starts;
  std::vector<int64_t> ends;
  std::vector<uint8_t> bytes;
  int stopAfter = -1;
  bool ended = false;
  HRESULT error = S_OK;
};

class PullPinFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pullpin-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Byte i is i * 13 + 5 modulo 256, so byte 20 holds 265 - 256 = 9.
    for (int i = 0; i < 2500; ++i) data.push_back(static_cast<uint8_t>(i * 13 + 5));
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is opened below.
    std::ofstream(folder + "/data.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    std::string error;
    ASSERT_TRUE(source.Open(folder + "/data.bin", &error)) << error;
    allocator = RefPtr<CBaseAllocator>(new CMemAllocator());
    // Two buffers of 1000 bytes set the read size and let a test use up the pool by holding two
    // samples.
    AllocatorProperties props{2, 1000, 1, 0};
    allocator->SetProperties(props, &props);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
  std::vector<uint8_t> data;
  CFileSource source;
  RefPtr<CBaseAllocator> allocator;
};

TEST_F(PullPinFile, ReadsTheRangeInOrderInUnitsOfATenMillionthByte) {
  constexpr int64_t u = CPullPin::kUnitsPerByte;
  // Positions are in bytes. The range 700 to 1900 takes two reads, at 700 and at 1700, as a buffer
  // holds 1000 bytes.
  struct Case {
    int64_t start, stop;
    int stopAfter;
    std::vector<int64_t> starts;
  } cases[] = {
      {0, 2500, -1, {0, 1000, 2000}},
      {700, 1900, -1, {700, 1700}},
      {0, 2500, 2, {0, 1000}},  // Receive answering S_FALSE ends the stream
  };
  for (const Case& c : cases) {
    RecordingPullPin pin;
    pin.stopAfter = c.stopAfter;
    ASSERT_EQ(pin.Connect(&source, allocator.get(), true), S_OK);
    int64_t duration = 0;
    ASSERT_EQ(pin.Duration(&duration), S_OK);
    EXPECT_EQ(duration, 2500 * u);
    ASSERT_EQ(pin.Seek(c.start * u, c.stop * u), S_OK);
    ASSERT_EQ(pin.Active(), S_OK);
    pin.WaitForEnd();
    // The worker is stopped before the recorded vectors are read below without the mutex.
    pin.Inactive();
    std::vector<int64_t> starts;
    for (int64_t s : pin.starts) starts.push_back(s / u);
    EXPECT_EQ(starts, c.starts) << c.start;
    EXPECT_EQ(pin.error, S_OK);
    EXPECT_TRUE(pin.ended);
    const int64_t last = pin.ends.back() / u;
    // Starts and byte contents are checked separately: the bytes must equal the file from the
    // start to the last recorded end.
    EXPECT_EQ(pin.bytes, std::vector<uint8_t>(data.begin() + c.start, data.begin() + last));
  }
}

TEST_F(PullPinFile, AReadFaultEndsWithOnErrorAndInactiveStopsABlockedWorker) {
  RecordingPullPin faulty;
  ASSERT_EQ(faulty.Connect(&source, allocator.get(), true), S_OK);
  // Closed after Connect, so the fault arises in the worker's read and not while connecting.
  source.Close();  // every read now answers VFW_E_WRONG_STATE
  ASSERT_EQ(faulty.Active(), S_OK);
  faulty.WaitForEnd();
  EXPECT_EQ(faulty.error, VFW_E_WRONG_STATE);
  // A fault is reported through OnError alone, without an end of stream after it.
  EXPECT_FALSE(faulty.ended);
  faulty.Inactive();

  // A worker waiting for a buffer that never comes back.
  std::string error;
  ASSERT_TRUE(source.Open(folder + "/data.bin", &error));
  class Holding : public RecordingPullPin {
   public:
    ~Holding() override { Disconnect(); }
    HRESULT Receive(CMediaSample* s) override {
      // The extra reference keeps the buffer out of the pool. After two samples both buffers are
      // held and the worker's next request must wait.
      s->AddRef();
      held.push_back(s);
      return S_OK;
    }
    std::vector<CMediaSample*> held;
  } holding;
  ASSERT_EQ(holding.Connect(&source, allocator.get(), true), S_OK);
  ASSERT_EQ(holding.Active(), S_OK);
  while (allocator->Waiting() == 0) std::this_thread::yield();
  // Inactive has to wake the worker although no buffer was returned, and that stop counts neither
  // as an end nor as an error.
  EXPECT_EQ(holding.Inactive(), S_OK);
  EXPECT_FALSE(holding.ended);
  EXPECT_EQ(holding.error, S_OK);
  // Returned after the worker has stopped and while the fixture still holds the allocator.
  for (CMediaSample* s : holding.held) s->Release();
}

TEST(OutputQueue, SendsWholeBatchesInOrderAndDropsWhatAFlushFinds) {
  TestFilter up;
  TestFilter down;
  up.out.offered = {TypeOf(guids::kMediaTypeMpeg2Pes, guids::kSubtypeMpeg2Video)};
  ASSERT_EQ(up.out.Connect(&down.in, nullptr), S_OK);
  // The receiving filter must run, or its pin would refuse the samples.
  ASSERT_EQ(down.Run(0), S_OK);
  RefPtr<CBaseAllocator> allocator(new CMemAllocator());
  // Eight buffers match the eight samples sent below, so no request depends on an earlier one
  // having come back.
  AllocatorProperties props{8, 16, 1, 0};
  allocator->SetProperties(props, &props);
  allocator->Commit();
  // The returned sample carries one reference, which passes to the queue; the test does not
  // release it.
  auto sample = [&](int length) {
    CMediaSample* s = nullptr;
    EXPECT_EQ(allocator->GetBuffer(&s), S_OK);
    s->SetActualDataLength(length);
    return s;
  };
  auto waitFor = [&](size_t count) {
    while (down.in.Events().size() < count) std::this_thread::yield();
  };
  {
    // The batch size is three, so one or two samples wait until a third arrives or they are pushed
    // out.
    COutputQueue queue(&down.in, 3, true);
    queue.NewSegment(0, 99, 1.0);
    queue.Receive(sample(1));
    queue.Receive(sample(2));
    EXPECT_TRUE(down.in.Events().empty());  // not a whole batch yet (nothing can have arrived)
    queue.Receive(sample(3));
    // Four events: the segment and the three samples of the first full batch.
    waitFor(4);
    queue.Receive(sample(4));
    // Sample 4 is a batch of one and would otherwise keep waiting.
    queue.SendAnyway();
    waitFor(5);
    queue.EOS();
    waitFor(6);
    EXPECT_EQ(down.in.Events(), (std::vector<std::string>{"segment 0 99", "sample 1", "sample 2", "sample 3",
                                                          "sample 4", "eos"}));
    // Waits in an incomplete batch, so the flush finds and drops it.
    queue.Receive(sample(5));
    queue.BeginFlush();
    EXPECT_TRUE(down.in.IsFlushing());
    // The refused sample is still taken over by the queue, otherwise its buffer would be missing
    // at the end.
    EXPECT_EQ(queue.Receive(sample(6)), S_FALSE);
    queue.EndFlush();
    queue.Receive(sample(7));
    queue.Receive(sample(8));
    // Destruction releases what still waits.
  }
  // Still six, so samples 5 to 8 did not reach the pin.
  EXPECT_EQ(down.in.Events().size(), 6U);
  CMediaSample* all[8];
  // Asking for all eight at once succeeds just when no reference was lost; a missing buffer would
  // leave this call waiting.
  for (CMediaSample*& s : all) ASSERT_EQ(allocator->GetBuffer(&s), S_OK);  // every buffer came back
  for (CMediaSample* s : all) s->Release();
  allocator->Decommit();
  down.Stop();
}

}  // namespace
