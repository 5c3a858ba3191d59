// The program-stream parser over streams built pack by pack, fed through
// spans cut at the boundaries that matter: nothing before the first
// navigation pack, packets kept until four bytes follow them, navigation
// packs cut by a span's end, audio switching, forward gaps across calls
// and inside one call, backward distances, time stamps across the 33-bit
// wrap, the probe's verdicts, the routes of private stream 1 and the PES
// checks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MemoryReader.h"
#include "ProgramStreamParser.h"
#include "SplitterStreams.h"

namespace {

using namespace splittertest;

// A parser with recording pins and owner; Feed passes a stream through it
// in spans the way the input ring does: unconsumed bytes stay at the front
// of the next span.
struct ParserRig {
  ParserRig() : parser(&factory, &owner) {}

  // Registers the streams of the packets as the probe would.
  void Register(const Bytes& packet) {
    psparse::PesInfo info;
    Bytes padded = packet;
    padded.resize(packet.size() + 4, 0);
    ASSERT_EQ(psparse::CheckPesPacket(padded.data(), padded.size(), info), static_cast<int>(packet.size()));
    parser.NewStream(packet[3], packet.data() + info.payloadOffset, packet.size() - info.payloadOffset);
  }

  // Feeds the stream in chunks of the given sizes (the last repeats);
  // the bytes left unconsumed at the end.
  size_t Feed(const Bytes& stream, std::vector<size_t> chunks,
              const std::function<void(size_t)>& between = {}) {
    span.clear();
    size_t at = 0;
    size_t call = 0;
    while (at < stream.size()) {
      const size_t chunk = std::min(chunks[std::min(call, chunks.size() - 1)], stream.size() - at);
      span.insert(span.end(), stream.begin() + static_cast<ptrdiff_t>(at),
                  stream.begin() + static_cast<ptrdiff_t>(at + chunk));
      at += chunk;
      if (between) between(call);
      ++call;
      std::unique_ptr<uint8_t[]> copy(new uint8_t[span.size()]);  // exact bounds for the sanitizers
      std::memcpy(copy.get(), span.data(), span.size());
      size_t consumed = 0;
      EXPECT_EQ(parser.Process(copy.get(), span.size(), &consumed), S_OK);
      EXPECT_LE(consumed, span.size());
      span.erase(span.begin(), span.begin() + static_cast<ptrdiff_t>(consumed));
    }
    return span.size();
  }

  // The filler bytes (the last payload byte) of the packets a pin got.
  std::vector<int> Marks(const std::string& pin) const {
    std::vector<int> marks;
    if (const RecordingSink* sink = factory.Find(pin))
      for (const DeliveredPacket& p : sink->packets) marks.push_back(p.bytes.back());
    return marks;
  }

  RecordingPinFactory factory;
  RecordingOwner owner;
  CProgramStreamParser parser;
  Bytes span;
};

// Nav pack, a video pack and audio packs of 0x80 and 0x81: one VOBU.
Bytes TwoAudioVobu(uint8_t mark) {
  Bytes vobu = PlainNavPack(4);
  Append(vobu, VideoPack(mark));
  Append(vobu, Ac3Pack(0x80, mark));
  Append(vobu, Ac3Pack(0x81, static_cast<uint8_t>(mark + 100)));
  return vobu;
}

void RegisterVideoAndAc3(ParserRig& rig) {
  rig.Register(PesPacket(0xE0, VideoPayload(300, 0)));
  rig.Register(PesPacket(0xBD, Ac3Payload(0x80, 200, 0)));
}

TEST(ParserScan, NothingBeforeTheFirstNavigationPackAndTheLastFourBytesStay) {
  ParserRig rig;
  RegisterVideoAndAc3(rig);
  Bytes stream = VideoPack(1);
  Append(stream, Ac3Pack(0x80, 2));
  EXPECT_EQ(rig.Feed(stream, {stream.size()}), 4u);
  EXPECT_TRUE(rig.Marks("Video").empty());
  EXPECT_TRUE(rig.Marks("AC3").empty());
}

TEST(ParserScan, APacketStaysUntilFourBytesFollowIt) {
  ParserRig rig;
  RegisterVideoAndAc3(rig);
  Bytes stream = PlainNavPack(2);
  const Bytes video = PesPacket(0xE0, VideoPayload(300, 7));
  Append(stream, video);
  const size_t packetStart = 2048;
  const size_t packetEnd = packetStart + video.size();
  Append(stream, Bytes{0, 0, 1, 0xBE, 0, 0});  // an empty padding packet after it
  // Three bytes after the packet: it stays, from its start code on.
  EXPECT_EQ(rig.Feed(Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(packetEnd + 3)),
                     {packetEnd + 3}),
            packetEnd + 3 - packetStart);
  EXPECT_TRUE(rig.Marks("Video").empty());
  // Four bytes after it: delivered whole.
  ParserRig again;
  RegisterVideoAndAc3(again);
  again.Feed(Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(packetEnd + 4)), {packetEnd + 4});
  ASSERT_EQ(again.Marks("Video"), std::vector<int>{7});
  EXPECT_EQ(again.factory.Find("Video")->packets[0].bytes, video);
}

TEST(ParserScan, NavigationPackCutBySpanEndIsReadWholeInTheNextCall) {
  for (size_t cut : {size_t{5}, size_t{10}, size_t{18}, size_t{19}, size_t{1000}, size_t{2047}}) {
    SCOPED_TRACE(cut);
    ParserRig rig;
    RegisterVideoAndAc3(rig);
    Bytes stream = VideoPack(9);  // before any navigation pack: dropped
    Append(stream, TwoAudioVobu(1));
    rig.Feed(stream, {2048 + cut, 512}, [&](size_t call) {
      if (call == 0) {
        EXPECT_EQ(rig.owner.notices, 0);
      }
    });
    EXPECT_EQ(rig.owner.notices, 1);
    EXPECT_EQ(rig.Marks("Video"), std::vector<int>{1});
    EXPECT_EQ(rig.Marks("AC3"), std::vector<int>{1});
  }
}

TEST(ParserScan, AudioNumberSwitchesAtTheNextPacket) {
  ParserRig rig;
  RegisterVideoAndAc3(rig);
  Bytes stream;
  for (uint8_t vobu = 1; vobu <= 3; ++vobu) Append(stream, TwoAudioVobu(vobu));
  // Switch to 0x81 after the first VOBU's packets have gone by.
  rig.Feed(stream, {4 * 2048, 2048}, [&](size_t call) {
    if (call == 1) rig.parser.SetAudioNumber(1);
  });
  EXPECT_EQ(rig.Marks("AC3"), (std::vector<int>{1, 102, 103}));
  EXPECT_EQ(rig.Marks("Video"), (std::vector<int>{1, 2, 3}));
}

// VOBU 1 (2 packs) says the next VOBU to play is 5 packs on; the three
// packs between belong to another angle.
Bytes GapStream(int64_t distanceInPacks) {
  Bytes stream = NavPack([&](Pci&, Dsi& dsi) {
    dsi.GetDsiGi()->SetVobuEa(1);
    dsi.GetSmlPbi()->SetVobuSmlCatIlvuFlag(1);
    dsi.GetSmlPbi()->SetVobuSmlCatUnitEndFlag(1);
    dsi.GetSmlPbi()->SetNtIlvuSa(static_cast<uint32_t>(distanceInPacks));
  });
  Append(stream, VideoPack(1));
  Append(stream, PlainNavPack(2));  // the other angle
  Append(stream, VideoPack(50));
  Append(stream, VideoPack(51));
  Append(stream, PlainNavPack(2));
  Append(stream, VideoPack(2));
  return stream;
}

TEST(ParserScan, ForwardNextVobuSkipsTheGapAcrossCallsAndWithinOne) {
  for (size_t chunk : {size_t{100}, size_t{2048}, size_t{3000}, size_t{7 * 2048}}) {
    SCOPED_TRACE(chunk);
    ParserRig rig;
    RegisterVideoAndAc3(rig);
    rig.parser.SetAngleMode(CNavPackTracker::kUnitsWithoutAngleChange);
    rig.Feed(GapStream(5), {chunk});
    EXPECT_EQ(rig.Marks("Video"), (std::vector<int>{1, 2}));
    EXPECT_EQ(rig.owner.notices, 2);
  }
}

TEST(ParserScan, BackwardNextVobuDropsEveryPacketUntilANavigationPack) {
  ParserRig rig;
  RegisterVideoAndAc3(rig);
  rig.parser.SetAngleMode(CNavPackTracker::kNonSeamlessAngle);
  rig.parser.SetAngle(1);
  Bytes stream = NavPack([&](Pci& pci, Dsi& dsi) {
    dsi.GetDsiGi()->SetVobuEa(1);
    dsi.GetSmlPbi()->SetVobuSmlCatIlvuFlag(1);
    NsmlAglCDsta& entry = *pci.GetNsmlAgli()->GetNsmlAglCDsta(1);
    entry.SetAglCDsta(10);
    entry.SetAglCLocation(1);
  });
  Append(stream, VideoPack(1));
  Append(stream, VideoPack(60));  // dropped: after the VOBU, in the same span
  Append(stream, VideoPack(61));  // later spans too, their first packets included
  Append(stream, VideoPack(62));
  Append(stream, PlainNavPack(2));
  Append(stream, VideoPack(2));
  rig.Feed(stream, {3 * 2048, 2048});
  EXPECT_EQ(rig.Marks("Video"), (std::vector<int>{1, 2}));
}

TEST(ParserTimes, PtsAcrossTheWrapAndBeforeTheFirst) {
  struct Case {
    uint64_t first, pts;
    int64_t time;
  };
  const uint64_t wrap = 1ULL << 33;
  const Case cases[] = {
      {wrap - 900, 900, 200000},  // 1800 ticks across the wrap
      {1000, 910, -10000},        // 90 ticks before the first
      {0, 90000, 10000000},
      {5, wrap - 5, -1111},
  };
  for (const Case& c : cases)
    EXPECT_EQ(psparse::SampleTime(c.pts, c.first), c.time) << c.first << " " << c.pts;

  ParserRig rig;
  Bytes stream = PlainNavPack(4);
  Append(stream, VideoPack(1, static_cast<int64_t>(wrap - 900)));
  Append(stream, VideoPack(2, 900));
  Append(stream, VideoPack(3, static_cast<int64_t>(wrap - 990)));
  Append(stream, PlainNavPack(1));
  MemoryReader reader(stream);
  CSourceStreamReader source(&reader);
  ASSERT_EQ(rig.parser.Probe(source), S_OK);
  EXPECT_EQ(rig.parser.FirstTimeStamp(), wrap - 900);
  rig.Feed(stream, {stream.size()});
  const RecordingSink* video = rig.factory.Find("Video");
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->packets.size(), 3u);
  EXPECT_EQ(video->packets[0].time, 0);
  EXPECT_EQ(video->packets[1].time, 200000);
  EXPECT_EQ(video->packets[2].time, -10000);
  EXPECT_TRUE(video->packets[2].hasTime);
}

struct ProbeCase {
  const char* name;
  std::vector<Bytes> packs;
  HRESULT result;
  std::vector<std::string> pins;
};

class ParserProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ParserProbe, FindsTheStreamsAndItsVerdict) {
  const ProbeCase& c = GetParam();
  Bytes stream;
  for (const Bytes& pack : c.packs) Append(stream, pack);
  stream.resize(std::max<size_t>(stream.size(), 8192), 0);
  ParserRig rig;
  MemoryReader reader(stream);
  CSourceStreamReader source(&reader);
  EXPECT_EQ(rig.parser.Probe(source), c.result);
  std::vector<std::string> names;
  for (const auto& pin : rig.factory.pins) names.push_back(pin->name);
  EXPECT_EQ(names, c.pins);
  EXPECT_EQ(rig.owner.timerParser, &rig.parser);
  for (const auto& pin : rig.factory.pins) {
    // MPEG audio offers one type; the others a second, PES one.
    const bool mpegAudio = pin->types[0].subtype == guids::kSubtypeMpeg1AudioWave;
    ASSERT_EQ(pin->types.size(), mpegAudio ? 1u : 2u) << pin->name;
    if (!mpegAudio) {
      EXPECT_EQ(pin->types[1].majortype, guids::kMediaTypeMpeg2Pes);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ParserProbe,
    ::testing::Values(ProbeCase{"VideoAndPrivateAudio",
                                {PlainNavPack(3), VideoPack(1, 1000), Ac3Pack(0x80, 1, 1000)},
                                S_OK,
                                {"Subpicture", "Video", "AC3"}},
                      ProbeCase{"PrivateAudioAlone",
                                {Ac3Pack(0x80, 1, 1000), Ac3Pack(0x81, 1, 2000)},
                                VFW_E_TYPE_NOT_ACCEPTED,
                                {"AC3", "Subpicture"}},
                      ProbeCase{"NoTimeStamp",
                                {PlainNavPack(2), VideoPack(1)},
                                VFW_E_TYPE_NOT_ACCEPTED,
                                {"Subpicture", "Video"}},
                      ProbeCase{"MpegAudioFirst",
                                {PlainNavPack(3), Pack({PesPacket(0xC0, MpegAudioPayload(300, 1), 500)}),
                                 Ac3Pack(0x80, 1, 600), VideoPack(1, 700)},
                                S_OK,
                                {"Subpicture", "AC3", "Video"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParserProbeShort, SourceShorterThanBothProbeSizesGivesTheReadersResult) {
  ParserRig rig;
  MemoryReader reader(Bytes(8000, 0));
  CSourceStreamReader source(&reader);
  EXPECT_EQ(rig.parser.Probe(source), S_FALSE);
  EXPECT_TRUE(rig.factory.pins.empty());
}

TEST(ParserRoutes, PrivateStreamPacketsNeverReachTheMpegAudioOutput) {
  ParserRig rig;
  Bytes stream = PlainNavPack(6);
  Append(stream, VideoPack(5, 500));
  Append(stream, Pack({PesPacket(0xC0, MpegAudioPayload(300, 1), 500)}));
  Append(stream, Pack({PesPacket(0xBD, PrivatePayload(0x20, Bytes(100, 2)), 500)}));
  Append(stream, Ac3Pack(0x80, 3, 600));
  Append(stream, Pack({PesPacket(0xC1, MpegAudioPayload(300, 4), 500)}));  // not the selected stream
  MemoryReader reader(stream);
  CSourceStreamReader source(&reader);
  ASSERT_EQ(rig.parser.Probe(source), S_OK);
  rig.Feed(stream, {stream.size()});
  EXPECT_EQ(rig.Marks("AC3"), std::vector<int>{1});
  EXPECT_EQ(rig.Marks("Subpicture"), std::vector<int>{2});
  EXPECT_EQ(rig.Marks("Video"), std::vector<int>{5});
}

TEST(ParserHeaders, PesChecksNeverReadPastThePacket) {
  struct Case {
    const char* name;
    Bytes packet;
    int result;
  };
  const Case cases[] = {
      {"StampedButOnlyNineBytes", {0, 0, 1, 0xE0, 0, 3, 0x81, 0x80, 0}, psparse::kNotHeader},
      {"StampedThirteenBytes", {0, 0, 1, 0xE0, 0, 7, 0x81, 0x80, 5, 0x21, 0, 1, 0}, psparse::kNotHeader},
      {"PayloadOffsetPastTheEnd", {0, 0, 1, 0xE0, 0, 4, 0x81, 0x00, 9, 0}, psparse::kNotHeader},
      {"ShorterThanNine", {0, 0, 1, 0xE0, 0, 2, 0x81, 0x00}, psparse::kNotHeader},
      {"PaddingHasNoExtension", {0, 0, 1, 0xBE, 0, 2, 0xFF, 0xFF}, 8},
      {"StampedFourteenBytes", PesPacket(0xE0, {}, 90000), 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t n = c.packet.size() + 4;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[n]());
    std::memcpy(bytes.get(), c.packet.data(), c.packet.size());
    psparse::PesInfo info;
    EXPECT_EQ(psparse::CheckPesPacket(bytes.get(), n, info), c.result);
    EXPECT_EQ(psparse::CheckPesPacket(bytes.get(), n - 1, info), psparse::kNeedMore);
  }
  // A stamp whose marker bits fail reads as all ones.
  Bytes bad = PesPacket(0xE0, {1}, 90000);
  bad[11] &= 0xFE;
  bad.resize(bad.size() + 4, 0);
  psparse::PesInfo info;
  ASSERT_GT(psparse::CheckPesPacket(bad.data(), bad.size(), info), 4);
  EXPECT_TRUE(info.hasTimeStamp);
  EXPECT_EQ(info.pts, psparse::kBadTimeStamp);
}

TEST(ParserHeaders, SystemAndPackHeaderChecks) {
  const Bytes nav = PlainNavPack(1);
  EXPECT_EQ(psparse::CheckPackHeader(nav.data(), 14), 14);
  EXPECT_EQ(psparse::CheckPackHeader(nav.data(), 13), psparse::kNeedMore);
  EXPECT_EQ(psparse::CheckSystemHeader(nav.data() + 14, 24), 24);
  EXPECT_EQ(psparse::CheckSystemHeader(nav.data() + 14, 23), psparse::kNeedMore);
  Bytes broken(nav.begin() + 14, nav.begin() + 38);
  broken[12] = 0xB0;  // not a stream id an entry may name
  EXPECT_EQ(psparse::CheckSystemHeader(broken.data(), broken.size()), psparse::kNotHeader);
  broken = Bytes(nav.begin() + 14, nav.begin() + 38);
  broken[8] &= 0xFE;  // a marker bit
  EXPECT_EQ(psparse::CheckSystemHeader(broken.data(), broken.size()), psparse::kNotHeader);
}

}  // namespace

namespace {

// The control thread writes the audio number and the angle while the
// streaming thread scans (ThreadSanitizer runs this under scripts/test
// --tsan): every packet that reaches the audio output is of one of the two
// streams, and each VOBU's video arrives whatever the angle.
TEST(ParserThreads, ControlThreadChangesAudioAndAngleWhileScanning) {
  ParserRig rig;
  RegisterVideoAndAc3(rig);
  rig.parser.SetAngleMode(CNavPackTracker::kSeamlessAngle);
  Bytes stream;
  for (int vobu = 0; vobu < 200; ++vobu) Append(stream, TwoAudioVobu(static_cast<uint8_t>(vobu % 50)));
  std::atomic<bool> done{false};
  std::thread control([&] {
    for (int turn = 0; !done.load(); ++turn) {
      rig.parser.SetAudioNumber(turn % 2);
      rig.parser.SetAngle(turn % 3);
      rig.parser.SetSubPictureNumber(turn % 4);
      std::this_thread::yield();
    }
  });
  rig.Feed(stream, {3000});
  done.store(true);
  control.join();
  EXPECT_EQ(rig.factory.Find("Video")->packets.size(), 200u);
  for (const DeliveredPacket& p : rig.factory.Find("AC3")->packets) {
    const uint8_t subStream = p.bytes[9 + p.bytes[8]];
    EXPECT_TRUE(subStream == 0x80 || subStream == 0x81) << int{subStream};
  }
}

}  // namespace
