// The splitter filter over streams built pack by pack: what connecting a
// source makes (pins and their types, or nothing), playing from Paused to
// Running to Stopped (every selected packet once, in order, as the parser
// alone delivers it, with a new segment and a discontinuity first and no
// end of stream), the navigation and end notices on the manual clock, a
// Stop during the end wait, and the start and stop offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Clock.h"
#include "FilterRig.h"
#include "MemoryReader.h"
#include "ProgramStreamParser.h"
#include "SplitterStreams.h"
#include "ThreadTimers.h"

namespace {

using namespace splittertest;

// Each of the 100 payload bytes is the mark, so a received packet shows which VOBU it came from.
Bytes SubPack(uint8_t mark) { return Pack({PesPacket(0xBD, PrivatePayload(0x20, Bytes(100, mark)))}); }

// VOBUs of a navigation pack, video, two AC-3 streams and a sub-picture,
// enough packs to pass through the ring several times over.
Bytes MovingStream(int vobus) {
  Bytes stream;
  for (int v = 0; v < vobus; ++v) {
    Append(stream, PlainNavPack(6));
    // The mark is one byte and repeats after 256 VOBUs: in a stream of 400, VOBU 256 carries mark
    // 0 again. The stamps, 3000 * v + 1000, keep growing and tell such VOBUs apart.
    const auto mark = static_cast<uint8_t>(v);
    Append(stream, VideoPack(mark, 3000 * v + 1000));
    Append(stream, Ac3Pack(0x80, mark, 3000 * v + 1000));
    Append(stream, Ac3Pack(0x81, mark, 3000 * v + 1000));  // not selected
    Append(stream, SubPack(mark));
    // Without the second argument the pack has no time stamp, so each VOBU also yields a video
    // packet for which hasTime is false.
    Append(stream, VideoPack(mark));
  }
  return stream;
}

// What the parser alone delivers from the stream, pin by pin.
struct Direct {
  // Builds the expected result: Probe makes the pins through the recording factory, then one
  // Process call gets the whole stream in a single piece, with no ring, threads or clock. It works
  // on a copy, so the const stream stays as it was. The factory and the owner are declared before
  // the parser because the parser is constructed with their addresses.
  explicit Direct(const Bytes& stream) : parser(&factory, &owner) {
    MemoryReader reader(stream);
    CSourceStreamReader source(&reader);
    EXPECT_EQ(parser.Probe(source), S_OK);
    Bytes copy = stream;
    size_t consumed = 0;
    parser.Process(copy.data(), copy.size(), &consumed);
  }
  RecordingPinFactory factory;
  RecordingOwner owner;
  CProgramStreamParser parser;
};

// SplitterSettings::Shared() is one object for the whole process, so values would leak from one
// test into the next. Clearing on both construction and destruction also covers a test that a
// failed ASSERT leaves early. Only these four settings are reset; a test that changes others has
// to put them back itself.
struct ResetSettings {
  ResetSettings() { Clear(); }
  ~ResetSettings() { Clear(); }
  static void Clear() {
    SplitterSettings& s = SplitterSettings::Shared();
    s.noEndNotice = 0;
    s.stillFlag = false;
    s.startOffset = 0;
    s.stopOffset = 0;
  }
};

// Names come in GetPin order, with the input first, so comparing the vector also checks the order
// of the pins.
std::vector<std::string> PinNames(CMPEG2SplitterFilter& filter) {
  std::vector<std::string> names;
  for (int i = 0; i < filter.GetPinCount(); ++i) names.push_back(filter.GetPin(i)->Name());
  return names;
}

// Takes each case through the type check, the connection and, where that succeeds, the
// disconnection. The type check and the connection are judged separately because the type alone
// does not decide: NoTimeStamps is accepted by CheckInputType, yet Connect must fail on its
// content.
TEST(SplitterConnection, MakesTheParsersPinsOrNoneAtAll) {
  ResetSettings settings;
  CMediaType video = ProgramStreamType();
  video.majortype = guids::kMediaTypeMpeg2Pes;
  CMediaType unnamed = ProgramStreamType();
  unnamed.subtype = guids::kNull;
  CMediaType elementary = ProgramStreamType();
  elementary.subtype = guids::kSubtypeMpeg2Video;
  Bytes untimed = PlainNavPack(2);
  Append(untimed, VideoPack(1));
  // The navigation pack and the video pack take 4096 bytes; zeros fill the rest up to 8192. No
  // stamped packet is in it.
  untimed.resize(8192, 0);
  struct Case {
    const char* name;
    Bytes stream;
    CMediaType type;
    HRESULT check;  // CheckInputType's answer
    bool connects;
  } cases[] = {
      {"ProgramStream", MovingStream(2), ProgramStreamType(), S_OK, true},
      {"UnnamedSubtype", MovingStream(2), unnamed, S_OK, true},
      {"OtherMajorType", MovingStream(2), video, S_FALSE, false},
      {"OtherSubtype", MovingStream(2), elementary, S_FALSE, false},
      {"NoTimeStamps", untimed, ProgramStreamType(), S_OK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryReader reader(c.stream);
    FilterRig rig(&reader, c.type);
    EXPECT_EQ(rig.splitter.CheckInputType(c.type), c.check);
    const int version = rig.splitter.GetPinVersion();
    const HRESULT hr = rig.Connect();
    // Only success or failure is compared; the code of a refused connection is printed, not
    // prescribed.
    EXPECT_EQ(hr == S_OK, c.connects) << std::hex << hr;
    EXPECT_EQ(rig.splitter.InputPin()->IsConnected(), c.connects);
    const int count = rig.splitter.GetPinCount();
    // The valid indexes are 0 to count - 1; one past the end and a negative index both give null.
    EXPECT_EQ(rig.splitter.GetPin(count), nullptr);
    EXPECT_EQ(rig.splitter.GetPin(-1), nullptr);
    if (!c.connects) {
      EXPECT_EQ(PinNames(rig.splitter), std::vector<std::string>{"Input"});
      EXPECT_EQ(rig.splitter.Parser(), nullptr);
      continue;
    }
    EXPECT_EQ(PinNames(rig.splitter), (std::vector<std::string>{"Input", "Subpicture", "Video", "AC3"}));
    EXPECT_GT(rig.splitter.GetPinVersion(), version);
    // The types offered are those the parser builds on its own.
    Direct direct(c.stream);
    // Pin 0 is the input, which the parser alone has no counterpart for, so the comparison starts
    // at 1.
    for (int i = 1; i < count; ++i) {
      CBasePin* pin = rig.splitter.GetPin(i);
      const RecordingSink* sink = direct.factory.Find(pin->Name());
      ASSERT_NE(sink, nullptr);
      std::vector<CMediaType> offered;
      CMediaType type;
      // The loop compares with S_OK because VFW_S_NO_MORE_ITEMS is itself a success code; a test
      // for mere success would never end. The next line then checks that the list ended for that
      // reason and not through an error.
      for (int n = 0; pin->GetMediaType(n, &type) == S_OK; ++n) offered.push_back(type);
      EXPECT_EQ(pin->GetMediaType(static_cast<int>(offered.size()), &type), VFW_S_NO_MORE_ITEMS);
      EXPECT_EQ(offered, sink->types) << pin->Name();
      EXPECT_EQ(pin->CheckMediaType(sink->types[0]), S_OK);
      EXPECT_EQ(pin->CheckMediaType(ProgramStreamType()), S_FALSE);
    }
    // Disconnecting the input removes the outputs and the parser.
    EXPECT_EQ(rig.splitter.GetPin(0)->Disconnect(), S_OK);
    EXPECT_EQ(PinNames(rig.splitter), std::vector<std::string>{"Input"});
    EXPECT_EQ(rig.splitter.Parser(), nullptr);
  }
}

// Runs the stream through the filter until the end wait has begun.
struct PlayRig {
  // The constructor clears the shared settings, so a test that needs others sets them after
  // constructing the rig and before calling Play.
  explicit PlayRig(const Bytes& bytes) : stream(bytes), reader(bytes), rig(&reader), direct(bytes) {}
  void Play(bool run = true) {
    ASSERT_EQ(rig.Connect(), S_OK);
    rig.ConnectOutputs();
    // The renderers run before the splitter is paused, because packets already flow in Paused: a
    // test that never calls Run still receives them all.
    for (auto& r : rig.renderers) r->Run(0);
    ASSERT_EQ(rig.splitter.Pause(), S_OK);
    if (run) {
      ASSERT_EQ(rig.splitter.Run(0), S_OK);
    }
  }
  // Waits until every packet the parser delivers alone has arrived.
  void WaitForAll() {
    // Waits for counts only; comparing the contents is left to the test. The count comes from the
    // direct parse of the same bytes, so it holds for a play of the whole stream, not for one cut
    // by offsets.
    for (const char* name : {"Video", "AC3", "Subpicture"})
      ASSERT_TRUE(rig.Renderer(name)->WaitForCount(direct.factory.Find(name)->packets.size())) << name;
  }
  // The order of the members matters. They are destroyed in reverse, so the filter rig goes before
  // the reader it reads from and before the fake clock its worker may be waiting on; the settings
  // are cleared last.
  ResetSettings settings;
  CFakeClock clock;
  CScopedClock scoped{clock};
  Bytes stream;
  MemoryReader reader;
  FilterRig rig;
  Direct direct;
};

TEST(SplitterPlay, DeliversEveryPacketOnceInOrderAsTheParserDoes) {
  PlayRig play(MovingStream(400));  // 2400 packs: the ring of 1000 × 4096 bytes wraps
  play.Play();
  FilterState state{};
  EXPECT_EQ(play.rig.splitter.GetState(0, &state), S_OK);
  EXPECT_EQ(state, FilterState::kRunning);
  play.WaitForAll();
  // WaitForAll returns as soon as the expected counts are reached and would miss a surplus packet.
  // Once the end wait has begun the input is used up, so the sizes compared below are final and
  // show duplicates as well as losses.
  ASSERT_TRUE(play.clock.WaitForWaiters(1, std::chrono::minutes(1)));  // the end wait began
  for (const char* name : {"Video", "AC3", "Subpicture"}) {
    SCOPED_TRACE(name);
    const std::vector<DeliveredPacket>& want = play.direct.factory.Find(name)->packets;
    const std::vector<ReceivedSample> got = play.rig.Renderer(name)->Samples();
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(got.empty());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].bytes, want[i].bytes) << i;
      EXPECT_EQ(got[i].hasTime, want[i].hasTime) << i;
      EXPECT_EQ(got[i].syncPoint, want[i].hasTime) << i;
      // Only the first sample on each pin is a discontinuity; the wrap of the ring in mid-stream
      // must not cause another.
      EXPECT_EQ(got[i].discontinuity, i == 0) << i;
      if (got[i].hasTime) {
        EXPECT_EQ(got[i].start, want[i].time) << i;
        // A stamped sample lasts one unit: its end is its start plus 1. Samples without a stamp
        // have no times to compare.
        EXPECT_EQ(got[i].end, want[i].time + 1) << i;
      }
    }
    const std::vector<std::string> events = play.rig.Renderer(name)->Events();
    EXPECT_EQ(events.front(), "segment 0 " + std::to_string(CSplitterOutputPin::kSegmentStop) + " 1.000000");
    EXPECT_EQ(std::count(events.begin(), events.end(), "eos"), 0);
  }
  // Notices travel through a queue of their own, so the arrival of the packets says nothing about
  // them; the queue has to drain before the 400, one for each VOBU, can be counted.
  play.rig.splitter.WaitForNotices();
  EXPECT_EQ(play.rig.notices.navigation.load(), 400);
  // The stream has 2400 × 2048 = 4,915,200 bytes and the ring 4,096,000, so the reader must come
  // back to the front at least once. This guards the test itself: without a wrap it would not
  // cover the moved tail.
  EXPECT_GT(play.rig.splitter.InputPin()->Ring()->WrapBytes(), 0U);
}

// A sink that holds the first navigation notice until released.
class HeldNotices : public RecordingNotices {
 public:
  // Blocks the thread that delivers the notice until Release. The base class counts only
  // afterwards, so the navigation count stays 0 while the notice is held. mReleased is never set
  // back, so later notices pass straight through.
  void OnNavigationPack() override {
    std::unique_lock<std::mutex> guard(mHold);
    mEntered = true;
    mChanged.notify_all();
    mChanged.wait(guard, [&] { return mReleased; });
    guard.unlock();
    RecordingNotices::OnNavigationPack();
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> guard(mHold);
    // The wait is bounded, so a notice that never comes fails the test instead of hanging it.
    return mChanged.wait_for(guard, std::chrono::minutes(1), [&] { return mEntered; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(mHold);
    mReleased = true;
    mChanged.notify_all();
  }

 private:
  std::mutex mHold;
  std::condition_variable mChanged;
  bool mEntered = false;
  bool mReleased = false;
};

TEST(SplitterNotices, AreQueuedSoASlowSinkNeverHoldsTheStream) {
  PlayRig play(MovingStream(50));
  HeldNotices held;
  play.rig.splitter.SetNotificationSink(&held);
  play.Play();
  ASSERT_TRUE(held.WaitEntered());
  // The sink sits in its first notice, yet every packet arrives.
  play.WaitForAll();
  EXPECT_EQ(held.navigation.load(), 0);
  // Installing another sink waits for the notice in hand; from then on
  // the old sink hears nothing, and what is queued goes to the new one.
  std::thread release([&] { held.Release(); });
  play.rig.splitter.SetNotificationSink(&play.rig.notices);
  // The old sink may have received more than one notice by now, since the queue can go on between
  // the release and the change. Hence the count is at least 1, and what matters is that it no
  // longer grows and that both counts add up to 50.
  const int heldBeforeChange = held.navigation.load();
  release.join();
  play.rig.splitter.WaitForNotices();
  EXPECT_GE(heldBeforeChange, 1);
  EXPECT_EQ(held.navigation.load(), heldBeforeChange);
  EXPECT_EQ(held.navigation.load() + play.rig.notices.navigation.load(), 50);
}

// The notice is pinned to the exact millisecond: none at kEndWaitMs - 1, one at kEndWaitMs. While
// Paused the wait takes place too, but ends without a notice; with noEndNotice set no wait is
// started at all.
TEST(SplitterEndNotice, ComesSevenSecondsAfterTheLastInputOnlyWhileRunning) {
  struct Case {
    const char* name;
    bool run;
    bool noEndNotice;
    int notices;
  } cases[] = {
      {"Running", true, false, 1},
      {"Paused", false, false, 0},
      {"NoEndNotice", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig play(MovingStream(3));
    SplitterSettings::Shared().noEndNotice = c.noEndNotice ? 1 : 0;
    play.Play(c.run);
    play.WaitForAll();
    FilterState state{};
    // GetState is asked with a timeout of 0. In the Paused case it answers
    // VFW_S_STATE_INTERMEDIATE even though every packet has arrived.
    EXPECT_EQ(play.rig.splitter.GetState(0, &state), c.run ? S_OK : VFW_S_STATE_INTERMEDIATE);
    if (c.noEndNotice) {
      play.rig.splitter.InputPin()->Inactive();  // the worker has ended: nothing waits
      EXPECT_EQ(play.clock.GetWaiterCount(), 0);
    } else {
      ASSERT_TRUE(play.clock.WaitForWaiters(1, std::chrono::minutes(1)));
      play.clock.Advance(CMPEG2SplitterFilter::kEndWaitMs - 1);
      EXPECT_EQ(play.rig.notices.endOfPlayback.load(), 0);
      play.clock.Advance(1);
      if (c.notices > 0) {
        ASSERT_TRUE(play.rig.notices.WaitForEndNotices(c.notices));
      }
      // The zero expected for Paused means something only after the worker has ended; read
      // earlier, it might just be too soon for the notice.
      play.rig.splitter.InputPin()->Inactive();  // joins the worker
    }
    EXPECT_EQ(play.rig.notices.endOfPlayback.load(), c.notices);
    play.rig.splitter.WaitForNotices();
    EXPECT_EQ(play.rig.notices.navigation.load(), 3);
  }
}

TEST(SplitterEndNotice, AStopDuringTheEndWaitReturnsAtOnceAndNothingFollows) {
  PlayRig play(MovingStream(3));
  play.Play();
  ASSERT_TRUE(play.clock.WaitForWaiters(1, std::chrono::minutes(1)));
  EXPECT_EQ(play.rig.splitter.Stop(), S_OK);  // would hang for the whole wait were it not cancelled
  EXPECT_EQ(play.clock.GetWaiterCount(), 0);
  // Twice the wait passes on the manual clock, so a wait that had survived Stop would run out here
  // and send its notice.
  play.clock.Advance(CMPEG2SplitterFilter::kEndWaitMs * 2);
  EXPECT_EQ(play.rig.notices.endOfPlayback.load(), 0);
  EXPECT_TRUE(play.rig.splitter.IsStopped());
}

// Bytes in memory whose reads fail from a position on.
class FailingReader : public MemoryReader {
 public:
  FailingReader(const Bytes& bytes, int64_t failAt, HRESULT failure)
      : MemoryReader(bytes), mFailAt(failAt), mFailure(failure) {}
  HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) override {
    // A read that reaches past the limit fails as a whole and delivers no part of its bytes; one
    // that ends exactly there succeeds. With 40 VOBUs the limit is 491,520 / 2 = 245,760: a read
    // of 4096 bytes at 241,664 still works, the next one fails.
    if (position + length > mFailAt) return mFailure;
    return MemoryReader::SyncRead(position, length, buffer);
  }

 private:
  int64_t mFailAt;
  HRESULT mFailure;
};

class RecordingEvents : public IFilterEventSink {
 public:
  void Notify(long code, intptr_t param1, intptr_t) override {
    std::lock_guard<std::mutex> guard(mLock);
    events.emplace_back(code, param1);
  }
  // Returns a copy made under the lock, so the caller can look through it while further events
  // arrive.
  std::vector<std::pair<long, intptr_t>> Events() {
    std::lock_guard<std::mutex> guard(mLock);
    return events;
  }

 private:
  std::mutex mLock;
  std::vector<std::pair<long, intptr_t>> events;
};

// The limit lies half way through the stream, beyond what Connect reads, so the connection
// succeeds and the failure meets the running reader. A wrong state yields neither an event nor an
// end wait.
TEST(SplitterReadFailure, IsReportedAsAnAbortAndEndsTheStreamUnlessTheStateWasWrong) {
  const Bytes stream = MovingStream(40);
  struct Case {
    const char* name;
    HRESULT failure;
    bool reported;  // EC_ERRORABORT, then the end of the stream and its wait
  } cases[] = {
      {"ReadError", E_FAIL, true},
      {"WrongState", VFW_E_WRONG_STATE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSettings settings;
    CFakeClock clock;
    CScopedClock scoped{clock};
    FailingReader reader(stream, static_cast<int64_t>(stream.size()) / 2, c.failure);
    FilterRig rig(&reader);
    RecordingEvents events;
    rig.splitter.SetEventSink(&events);
    ASSERT_EQ(rig.Connect(), S_OK);
    rig.ConnectOutputs();
    ASSERT_EQ(rig.Run(), S_OK);
    // What came before the failure is delivered.
    EXPECT_TRUE(rig.Renderer("Video")->WaitForCount(1));
    if (c.reported) {
      ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::minutes(1)));  // the stream ended
    }
    // After the join no further event can come, so exactly one event, or none, is a final answer.
    rig.splitter.InputPin()->Inactive();  // joins the reader
    const auto got = events.Events();
    if (c.reported) {
      ASSERT_EQ(got.size(), 1U);
      EXPECT_EQ(got[0].first, EC_ERRORABORT);
      EXPECT_EQ(got[0].second, static_cast<intptr_t>(E_FAIL));
    } else {
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(clock.GetWaiterCount(), 0);
    }
  }
}

// A VOBU has 12,288 bytes and the stream 49,152. Start 12,288 with stop 36,864 plays two VOBUs. A
// stop of 0 sets no limit, and neither does one that is not above the start: start and stop at
// 24,576 play the last two. A start at or beyond the end is ignored, so all four play.
TEST(SplitterOffsets, ChooseTheRangeOfOneRunAndAreClearedByStop) {
  const Bytes stream = MovingStream(4);  // VOBUs of 6 packs
  const int64_t vobu = 6 * 2048;
  const int64_t length = static_cast<int64_t>(stream.size());
  struct Case {
    const char* name;
    int64_t start, stop;
    int navigation;  // VOBUs played
  } cases[] = {
      {"Whole", 0, 0, 4},
      {"FromTheSecondVobu", vobu, 0, 3},
      {"SecondAndThird", vobu, 3 * vobu, 2},
      {"StartAtTheEnd", length, 0, 4},
      {"StartBeyondTheEnd", length + 5, 0, 4},
      {"StopNotAboveStart", 2 * vobu, 2 * vobu, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig play(stream);
    SplitterSettings::Shared().startOffset = c.start;
    SplitterSettings::Shared().stopOffset = c.stop;
    play.Play();
    // The end wait starts after the input is used up, so every navigation notice is queued by now
    // and WaitForNotices can drain them all.
    ASSERT_TRUE(play.clock.WaitForWaiters(1, std::chrono::minutes(1)));
    play.rig.splitter.WaitForNotices();
    EXPECT_EQ(play.rig.notices.navigation.load(), c.navigation);
    EXPECT_EQ(play.rig.splitter.Stop(), S_OK);
    EXPECT_EQ(SplitterSettings::Shared().startOffset.load(), 0);
    EXPECT_EQ(SplitterSettings::Shared().stopOffset.load(), 0);
  }
}

}  // namespace

namespace {

// Overwrites four bytes in place, highest first; at + 3 must lie within the bytes. For 270,000,
// which is 0x00041EB0, it writes 00, 04, 1E and B0.
void PutBigEndian32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

TEST(SplitterControl, CodesReadAndSetWhatTheySayAndNothingWithoutAParser) {
  PlayRig play(MovingStream(3));
  CMPEG2SplitterFilter& filter = play.rig.splitter;
  // Before connection: the parser's codes leave their data alone.
  std::array<uint8_t, 1907> highlight;
  // The fill and the 77s below are marks: a call that returns S_OK without writing leaves them,
  // which a zero could not show.
  highlight.fill(0xA5);
  uint32_t sync = 77;
  int64_t vobuBytes = 77;
  EXPECT_EQ(filter.GetValue(5, IVobSplitterControl::HighlightBytes(highlight)), S_OK);
  EXPECT_EQ(filter.GetValue(15, &sync), S_OK);
  EXPECT_EQ(filter.GetValue(23, &vobuBytes), S_OK);
  EXPECT_TRUE(std::all_of(highlight.begin(), highlight.end(), [](uint8_t b) { return b == 0xA5; }));
  EXPECT_EQ(sync, 77U);
  EXPECT_EQ(vobuBytes, 77);
  for (int32_t code : {1, 2, 3, 14, 22, 25, 26, 20, 99, -1})
    EXPECT_EQ(filter.SetValue(code, uint16_t{1}), S_OK) << code;
  // The start offset is taken as an int64_t. Another type is ignored, yet the answer is S_OK, so a
  // caller cannot tell from the result.
  EXPECT_EQ(filter.SetValue(16, int32_t{5}), S_OK);  // the wrong type: nothing
  EXPECT_EQ(SplitterSettings::Shared().startOffset.load(), 0);

  play.Play();
  ASSERT_TRUE(play.clock.WaitForWaiters(1, std::chrono::minutes(1)));
  EXPECT_EQ(filter.GetValue(5, IVobSplitterControl::HighlightBytes(highlight)), S_OK);
  // The stream has 36,864 bytes, so the last navigation pack starts at 24,576. The highlight bytes
  // are those from 141 to the end of that pack: 141 + 1907 = 2048.
  const size_t lastNav = play.stream.size() - 6 * 2048;
  EXPECT_TRUE(std::equal(highlight.begin(), highlight.end(), play.stream.begin() + lastNav + 141));
  EXPECT_EQ(filter.GetValue(23, &vobuBytes), S_OK);
  EXPECT_EQ(vobuBytes, 6 * 2048);  // (VOBU_EA + 1) packs
  EXPECT_EQ(filter.GetValue(15, &sync), S_OK);
  EXPECT_EQ(sync, 0U);
  int64_t lastTime = -1;
  EXPECT_EQ(filter.GetValue(17, &lastTime), S_OK);
  const std::vector<DeliveredPacket>& ac3 = play.direct.factory.Find("AC3")->packets;
  EXPECT_EQ(lastTime, ac3.back().time);  // AC-3 follows the last stamped video packet
}

// The settings belong to the process, the notification sink to one filter: what one sets two
// reads, but the sink given to two hears nothing from one.
TEST(SplitterControl, TwoFiltersShareTheSettings) {
  ResetSettings settings;
  CMPEG2SplitterFilter one;
  CMPEG2SplitterFilter two;
  RecordingNotices notices;
  one.SetValue(7, int32_t{1});
  one.SetValue(8, int32_t{1});
  one.SetValue(16, int64_t{4096});
  one.SetValue(18, int64_t{8192});
  two.SetValue(6, &notices);
  EXPECT_EQ(two.GetVideoSettings().videoFormat, 1);
  EXPECT_EQ(two.GetVideoSettings().videoFlagsMode, 1);
  EXPECT_EQ(SplitterSettings::Shared().startOffset.load(), 4096);
  EXPECT_EQ(SplitterSettings::Shared().stopOffset.load(), 8192);
  two.SetValue(19, int32_t{1});
  one.SetValue(24, {});  // no sink installed on this one
  two.SetValue(24, {});  // code 24 sends even with noEndNotice
  EXPECT_EQ(notices.endOfPlayback.load(), 1);
  // This path respects noEndNotice, which code 19 has just set, so the count stays at 1.
  two.NotifyEndOfPlayback();
  EXPECT_EQ(notices.endOfPlayback.load(), 1);
  // ResetSettings does not touch what codes 7 and 8 set, so they are put back by hand for the
  // tests that follow.
  one.SetValue(7, int32_t{0});
  one.SetValue(8, int32_t{0});
}

// A stream whose first navigation pack announces a still of three seconds.
Bytes StillStream() {
  // The offsets patched below count from the start of the stream and so fall into its first pack,
  // the navigation pack of VOBU 0. The times are in 90 kHz ticks: 3 * 90000 makes three seconds.
  Bytes stream = MovingStream(2);
  PutBigEndian32(stream, 57, 1000);         // VOBU_S_PTM
  PutBigEndian32(stream, 65, 2000);         // VOBU_SE_E_PTM: under 5400 ticks on
  PutBigEndian32(stream, 1075, 0);          // the still's video start
  PutBigEndian32(stream, 1079, 3 * 90000);  // and end
  return stream;
}

// The still replaces the end wait: the worker ends with stillFlag set, no waiter on the clock and
// no notice. Only code 25 starts the timer, which belongs to the calling thread and is therefore
// fired here by hand.
TEST(SplitterStill, TheTimerSendsTheEndNoticeOnceTheSecondsHavePassed) {
  struct Case {
    const char* name;
    bool noEndNotice;
    int notices;
  } cases[] = {{"Timer", false, 1}, {"NoEndNotice", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayRig play(StillStream());
    SplitterSettings::Shared().noEndNotice = c.noEndNotice ? 1 : 0;
    play.Play();
    play.WaitForAll();
    play.rig.splitter.InputPin()->Inactive();  // the worker ended without an end wait
    EXPECT_TRUE(SplitterSettings::Shared().stillFlag.load());
    EXPECT_EQ(play.clock.GetWaiterCount(), 0);
    EXPECT_EQ(play.rig.notices.endOfPlayback.load(), 0);
    play.rig.splitter.SetValue(25, {});
    CThreadTimers& timers = CThreadTimers::ForThisThread();
    timers.AdvanceAndFire(play.clock, 3000);  // three seconds: not beyond the still's
    EXPECT_EQ(play.rig.notices.endOfPlayback.load(), 0);
    // The notice needs more than the three seconds of the still, so it comes at the fourth. The
    // timer then removes itself, also when noEndNotice suppresses the notice, and five more
    // seconds add nothing.
    timers.AdvanceAndFire(play.clock, 1000);
    EXPECT_EQ(play.rig.notices.endOfPlayback.load(), c.notices);
    timers.AdvanceAndFire(play.clock, 5000);
    EXPECT_EQ(play.rig.notices.endOfPlayback.load(), c.notices);
    EXPECT_EQ(timers.GetCount(), 0);
    // Code 24 sends in both cases, so the count grows by one even with noEndNotice set.
    play.rig.splitter.SetValue(24, {});
    EXPECT_EQ(play.rig.notices.endOfPlayback.load(), c.notices + 1);
  }
}

TEST(SplitterStill, CodeTwentySixStopsTheTimer) {
  PlayRig play(StillStream());
  play.Play();
  play.WaitForAll();
  play.rig.splitter.SetValue(25, {});
  play.rig.splitter.SetValue(26, {});
  // Ten seconds are well past the fourth, at which a timer still running would have sent its
  // notice.
  CThreadTimers::ForThisThread().AdvanceAndFire(play.clock, 10000);
  EXPECT_EQ(play.rig.notices.endOfPlayback.load(), 0);
}

}  // namespace

namespace {

// Run under ThreadSanitizer: the control thread switches the audio stream
// and the angle while the streaming and queue threads run.
TEST(SplitterThreads, ControlCallsDuringAPlayAreSafe) {
  PlayRig play(MovingStream(200));
  play.Play();
  std::atomic<bool> done{false};
  std::thread control([&] {
    for (uint16_t i = 0; !done.load(); ++i) {
      play.rig.splitter.SetValue(1, static_cast<uint16_t>(i % 2));
      play.rig.splitter.SetValue(3, static_cast<uint16_t>(i % 3));
      play.rig.splitter.SetValue(14, static_cast<uint16_t>(i % 5));
      int64_t value = 0;
      play.rig.splitter.GetValue(17, &value);
      play.rig.splitter.GetValue(23, &value);
    }
  });
  // The result is kept and asserted only after the join: an ASSERT here would return with the
  // control thread still joinable, and destroying such a std::thread terminates the process.
  const bool ended = play.clock.WaitForWaiters(1, std::chrono::minutes(1));
  done = true;
  control.join();
  ASSERT_TRUE(ended);
  play.rig.splitter.WaitForNotices();
  EXPECT_EQ(play.rig.notices.navigation.load(), 200);
  EXPECT_EQ(play.rig.splitter.Stop(), S_OK);
}

}  // namespace

namespace {

// Each request in the list is made in three situations: with the Video pin unconnected, connected
// to a peer without seeking, and connected to one that records the calls. The first two give
// E_NOTIMPL, the third S_OK.
TEST(SplitterSetup, RegistrationDataAndSeekingOnTheVideoPin) {
  const SetupFilter& setup = SplitterSetupData();
  EXPECT_STREQ(setup.name, "Torvan VOB Splitter Filter");
  EXPECT_EQ(setup.merit, 0U);
  ASSERT_EQ(setup.pins.size(), 3U);
  const std::pair<const char*, size_t> pins[] = {{"Input", 1}, {"Audio Output", 5}, {"Video Output", 4}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(setup.pins[i].name, pins[i].first);
    EXPECT_EQ(setup.pins[i].types.size(), pins[i].second);
    EXPECT_EQ(setup.pins[i].output, i > 0);
    EXPECT_EQ(setup.pins[i].zeroAllowed, i > 0);
  }
  const FactoryTemplate& factory = SplitterFactoryTemplate();
  EXPECT_STREQ(factory.name, "VOB Splitter Filter");
  EXPECT_EQ(factory.classId.ToString(), "{587BB500-D847-11D3-A626-006008AC7BA3}");
  std::unique_ptr<CMPEG2SplitterFilter> made(factory.create());
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->ObjectName(), "CMPEG2SplitterFilter");
  EXPECT_EQ(&made->GetSetupData(), &setup);

  PlayRig play(MovingStream(2));
  CSplitterPosPassThru* seeking = nullptr;
  // Seeking is bound to the Video pin, which exists only while the input is connected; before
  // that, and after the disconnection at the end, there is no interface.
  EXPECT_EQ(play.rig.splitter.QuerySeeking(&seeking), E_NOINTERFACE);
  ASSERT_EQ(play.rig.Connect(), S_OK);
  ASSERT_EQ(play.rig.splitter.QuerySeeking(&seeking), S_OK);
  EXPECT_EQ(seeking->VideoPin()->Name(), "Video");
  // Requests other than the current position go to the pin connected
  // to "Video": none while it is unconnected.
  int64_t position = 42;
  int64_t stop = 0;
  Guid format{};
  double rate = 0;
  uint32_t capabilities = 0;
  const std::vector<std::pair<std::string, std::function<HRESULT()>>> passed = {
      {"GetCapabilities", [&] { return seeking->GetCapabilities(&capabilities); }},
      {"CheckCapabilities", [&] { return seeking->CheckCapabilities(&capabilities); }},
      {"IsFormatSupported", [&] { return seeking->IsFormatSupported(format); }},
      {"QueryPreferredFormat", [&] { return seeking->QueryPreferredFormat(&format); }},
      {"GetTimeFormat", [&] { return seeking->GetTimeFormat(&format); }},
      {"IsUsingTimeFormat", [&] { return seeking->IsUsingTimeFormat(format); }},
      {"SetTimeFormat", [&] { return seeking->SetTimeFormat(format); }},
      {"GetDuration", [&] { return seeking->GetDuration(&stop); }},
      {"GetStopPosition", [&] { return seeking->GetStopPosition(&stop); }},
      {"ConvertTimeFormat", [&] { return seeking->ConvertTimeFormat(&stop, &format, 5, &format); }},
      {"GetPositions", [&] { return seeking->GetPositions(&stop, &stop); }},
      {"GetAvailable", [&] { return seeking->GetAvailable(&stop, &stop); }},
      {"SetRate", [&] { return seeking->SetRate(2.0); }},
      {"GetRate", [&] { return seeking->GetRate(&rate); }},
      {"GetPreroll", [&] { return seeking->GetPreroll(&stop); }},
  };
  for (const auto& [name, call] : passed) EXPECT_EQ(call(), E_NOTIMPL) << name;
  play.rig.ConnectOutputs();
  for (const auto& [name, call] : passed) EXPECT_EQ(call(), E_NOTIMPL) << name;  // the peer cannot seek
  RecordingSeeking downstream;
  play.rig.Renderer("Video")->seeking = &downstream;
  std::vector<std::string> names;
  for (const auto& [name, call] : passed) {
    EXPECT_EQ(call(), S_OK) << name;
    names.push_back(name);
  }
  // Each call must reach the peer exactly once, under its own name and in the order of the list.
  EXPECT_EQ(downstream.calls, names);
  // Earlier calls have written to stop, so it is cleared to make sure that the 1234 comes from
  // this call.
  stop = 0;
  EXPECT_EQ(seeking->GetDuration(&stop), S_OK);
  EXPECT_EQ(stop, 1234);
  // The current position is the filter's own: neither read nor passed on.
  downstream.calls.clear();
  EXPECT_EQ(seeking->GetCurrentPosition(&position), S_OK);
  // The call succeeds but leaves the variable alone: 42 is the value it was given at its
  // declaration.
  EXPECT_EQ(position, 42);
  EXPECT_EQ(seeking->SetPositions(&position, 0, nullptr, 0), S_OK);
  EXPECT_TRUE(downstream.calls.empty());
  double value = 5.0;
  EXPECT_EQ(seeking->get_Duration(&value), S_OK);
  // The 5.0 is overwritten with 0, unlike the position above, which stays untouched.
  EXPECT_EQ(value, 0.0);
  long can = 0;
  EXPECT_EQ(seeking->CanSeekBackward(&can), S_OK);
  EXPECT_EQ(can, 1);
  EXPECT_EQ(play.rig.splitter.GetPin(0)->Disconnect(), S_OK);
  EXPECT_EQ(play.rig.splitter.QuerySeeking(&seeking), E_NOINTERFACE);
}

}  // namespace
