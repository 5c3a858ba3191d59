// The splitter filter over streams built pack by pack: what connecting a
// source makes (pins and their types, or nothing), playing from Paused to
// Running to Stopped (every selected packet once, in order, as the parser
// alone delivers it, with a new segment and a discontinuity first and no
// end of stream), the navigation and end notices on the manual clock, a
// Stop during the end wait, and the start and stop offsets.
#include <gtest/gtest.h>

#include <chrono>

#include "Clock.h"
#include "FilterRig.h"
#include "MemoryReader.h"
#include "ProgramStreamParser.h"
#include "SplitterStreams.h"

namespace {

using namespace splittertest;

Bytes SubPack(uint8_t mark) { return Pack({PesPacket(0xBD, PrivatePayload(0x20, Bytes(100, mark)))}); }

// VOBUs of a navigation pack, video, two AC-3 streams and a sub-picture,
// enough packs to pass through the ring several times over.
Bytes MovingStream(int vobus) {
  Bytes stream;
  for (int v = 0; v < vobus; ++v) {
    Append(stream, PlainNavPack(6));
    const auto mark = static_cast<uint8_t>(v);
    Append(stream, VideoPack(mark, 3000 * v + 1000));
    Append(stream, Ac3Pack(0x80, mark, 3000 * v + 1000));
    Append(stream, Ac3Pack(0x81, mark, 3000 * v + 1000));  // not selected
    Append(stream, SubPack(mark));
    Append(stream, VideoPack(mark));
  }
  return stream;
}

// What the parser alone delivers from the stream, pin by pin.
struct Direct {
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

std::vector<std::string> PinNames(CMPEG2SplitterFilter& filter) {
  std::vector<std::string> names;
  for (int i = 0; i < filter.GetPinCount(); ++i) names.push_back(filter.GetPin(i)->Name());
  return names;
}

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
    EXPECT_EQ(hr == S_OK, c.connects) << std::hex << hr;
    EXPECT_EQ(rig.splitter.InputPin()->IsConnected(), c.connects);
    const int count = rig.splitter.GetPinCount();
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
    for (int i = 1; i < count; ++i) {
      CBasePin* pin = rig.splitter.GetPin(i);
      const RecordingSink* sink = direct.factory.Find(pin->Name());
      ASSERT_NE(sink, nullptr);
      std::vector<CMediaType> offered;
      CMediaType type;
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
  explicit PlayRig(const Bytes& bytes) : stream(bytes), reader(bytes), rig(&reader), direct(bytes) {}
  void Play(bool run = true) {
    ASSERT_EQ(rig.Connect(), S_OK);
    rig.ConnectOutputs();
    for (auto& r : rig.renderers) r->Run(0);
    ASSERT_EQ(rig.splitter.Pause(), S_OK);
    if (run) {
      ASSERT_EQ(rig.splitter.Run(0), S_OK);
    }
  }
  // Waits until every packet the parser delivers alone has arrived.
  void WaitForAll() {
    for (const char* name : {"Video", "AC3", "Subpicture"})
      ASSERT_TRUE(rig.Renderer(name)->WaitForCount(direct.factory.Find(name)->packets.size())) << name;
  }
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
      EXPECT_EQ(got[i].discontinuity, i == 0) << i;
      if (got[i].hasTime) {
        EXPECT_EQ(got[i].start, want[i].time) << i;
        EXPECT_EQ(got[i].end, want[i].time + 1) << i;
      }
    }
    const std::vector<std::string> events = play.rig.Renderer(name)->Events();
    EXPECT_EQ(events.front(), "segment 0 " + std::to_string(CSplitterOutputPin::kSegmentStop) + " 1.000000");
    EXPECT_EQ(std::count(events.begin(), events.end(), "eos"), 0);
  }
  EXPECT_EQ(play.rig.notices.navigation.load(), 400);
  EXPECT_GT(play.rig.splitter.InputPin()->Ring()->WrapBytes(), 0U);
}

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
      play.rig.splitter.InputPin()->Inactive();  // joins the worker
    }
    EXPECT_EQ(play.rig.notices.endOfPlayback.load(), c.notices);
    EXPECT_EQ(play.rig.notices.navigation.load(), 3);
  }
}

TEST(SplitterEndNotice, AStopDuringTheEndWaitReturnsAtOnceAndNothingFollows) {
  PlayRig play(MovingStream(3));
  play.Play();
  ASSERT_TRUE(play.clock.WaitForWaiters(1, std::chrono::minutes(1)));
  EXPECT_EQ(play.rig.splitter.Stop(), S_OK);  // would hang for the whole wait were it not cancelled
  EXPECT_EQ(play.clock.GetWaiterCount(), 0);
  play.clock.Advance(CMPEG2SplitterFilter::kEndWaitMs * 2);
  EXPECT_EQ(play.rig.notices.endOfPlayback.load(), 0);
  EXPECT_TRUE(play.rig.splitter.IsStopped());
}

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
    ASSERT_TRUE(play.clock.WaitForWaiters(1, std::chrono::minutes(1)));
    EXPECT_EQ(play.rig.notices.navigation.load(), c.navigation);
    EXPECT_EQ(play.rig.splitter.Stop(), S_OK);
    EXPECT_EQ(SplitterSettings::Shared().startOffset.load(), 0);
    EXPECT_EQ(SplitterSettings::Shared().stopOffset.load(), 0);
  }
}

}  // namespace
