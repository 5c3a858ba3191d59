// The parser on VOBs written by the project's multiplexer (MPEG-2 video,
// two AC-3 streams, linear PCM and sub-pictures) and interleaver (two
// seamless angles), judged by outside readers: the video output's payloads
// are byte for byte what ffmpeg copies out of the VOB, so are the selected
// AC-3 stream's, every time stamp delivered appears in order among
// ffprobe's packet time stamps, and on the interleaved VOB exactly the
// packets of the selected angle's VOBUs arrive, as libdvdread's reading of
// the ILVU addresses says.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// With QM_NO_DVDREAD defined this single test replaces the suite below, and the constant false
// sends it through the same macro that handles a missing ffmpeg there.
TEST(ParserMuxInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <memory>
#include <set>
#include <sstream>

#include "Clock.h"
#include "DvdIlv.h"
#include "FileSource.h"
#include "FilterRig.h"
#include "IlvMuxSupport.h"
#include "InterleavedAngles.h"
#include "MemoryReader.h"
#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"
#include "ProgramStreamParser.h"
#include "SplitterStreams.h"

namespace {

using splittertest::Bytes;

// At 30000/1001 frames a second, 90 frames last about 3.0 seconds.
constexpr int kParsedFrames = 90;

// Runs a program; its exit status, standard output into out.
int RunParsedJudge(const std::vector<std::string>& argv, const filetest::TempFolder& folder,
                   std::string* out) {
  // Both file names are fixed, so runs in the same folder share them; the output has to be read
  // before the next run.
  const int status = muxtest::RunToFiles(argv, folder.File("judge.out"), folder.File("judge.err"));
  if (out) *out = filetest::ReadAll(folder.File("judge.out"));
  return status;
}

// The multiplexed VOB, made once for the suite.
class ParserMuxInterop : public ::testing::Test {
 protected:
  // An early return leaves sMade false, which SetUp then reports, so nothing is asserted here.
  static void SetUpTestSuite() {
    if (!muxtest::HaveFfmpeg()) return;
    ProfileGuard profile;
    sFolder = std::make_unique<filetest::TempFolder>();
    const filetest::TempFolder& f = *sFolder;
    const std::string video = f.File("clip.m2v");
    if (muxrun::MakeVideo(video, muxrun::kNtsc, kParsedFrames).empty()) return;
    // The codec options go after the input and before the output path, because ffmpeg applies
    // options to the next file named. The status starts at -1, so a run that sets none counts as
    // failed.
    auto audio = [&](const std::string& path, const std::vector<std::string>& codec,
                     const std::string& source) {
      std::vector<std::string> argv = {muxtest::kFfmpeg, "-nostdin", "-v",  "error", "-y", "-f",
                                       "lavfi",          "-i",       source};
      argv.insert(argv.end(), codec.begin(), codec.end());
      argv.push_back(path);
      int status = -1;
      filetest::RunAndCapture(argv, &status);
      return status == 0;
    };
    // The sources last 3.6 seconds, longer than the 3.0 seconds of video, so no audio track runs
    // dry first. The two AC-3 tracks differ in noise and bit rate, so delivering the wrong one
    // cannot pass the byte comparison.
    if (!audio(f.File("a1.ac3"), {"-ac", "2", "-c:a", "ac3", "-b:a", "192k", "-f", "ac3"},
               "anoisesrc=d=3.6:c=pink:r=48000:a=0.3") ||
        !audio(f.File("a2.ac3"), {"-ac", "2", "-c:a", "ac3", "-b:a", "448k", "-f", "ac3"},
               "anoisesrc=d=3.6:c=white:r=48000:a=0.2") ||
        !audio(f.File("a3.wav"), {"-ac", "2", "-c:a", "pcm_s16le", "-f", "wav"}, "sine=d=3.6:r=48000"))
      return;
    filetest::WriteAll(f.File("spu.sup"), muxtest::SpuUnit(50, 3000));
    const std::string end = muxrun::Time(kParsedFrames - 1, 30);
    // Builds one tab-separated track line. The tail holds the columns particular to a kind and
    // brings its own leading tab, so an empty tail adds no column.
    auto line = [&](const std::string& kind, int number, const std::string& path, const std::string& tail) {
      return kind + "\t" + std::to_string(number) + "\t00:00:00:00\t\"" + path +
             "\"\t00:00:00:00\t00:00:00:00\t00:00:00:00\t" + end + "\t\"track\"" + tail + "\n";
    };
    filetest::WriteAll(f.File("mux.lst"), muxrun::VideoLine(video, kParsedFrames - 1, 30) +
                                              line("A", 1, f.File("a1.ac3"), "") +
                                              line("A", 2, f.File("a2.ac3"), "") +
                                              line("A", 3, f.File("a3.wav"), "\t2\t16\t48000\t0\t0\t4\t0") +
                                              line("SP", 1, f.File("spu.sup"), "\t0"));
    // The second cell starts at frame 45, halfway through the 90.
    filetest::WriteAll(f.File("cel.lst"), muxrun::CellList({0, 45}, 30));
    MMuxArg arg;
    muxrun::FillRecord(arg, f, muxrun::WriteNavList(*sFolder, "hl"));
    // The only place that sets sMade to true: every step before it has to have succeeded, and
    // dvd_mux has to return 0.
    sMade = dvd_mux(&arg) == 0;
  }
  static void TearDownTestSuite() { sFolder.reset(); }
  void SetUp() override {
    // The tools are checked before sMade. Without ffmpeg the suite set-up returns early, and the
    // assertion alone would report a failed multiplexing instead of the absent judge.
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffmpeg/ffprobe");
    ASSERT_TRUE(sMade);
  }

  // Static, so that out.vob outlives SetUpTestSuite; the tests also write their judge and copy
  // files into this folder.
  static std::unique_ptr<filetest::TempFolder> sFolder;
  static bool sMade;
};

std::unique_ptr<filetest::TempFolder> ParserMuxInterop::sFolder;
bool ParserMuxInterop::sMade = false;

// A parser over a whole file: probed, then fed in spans of chunk bytes.
struct ParsedFile {
  // The whole life of a parser happens in the constructor: probe, settings, Reset, then all the
  // data. The tests look only at what the factory and owner recorded. The default angle mode 4 is
  // the one without interleaving.
  ParsedFile(const std::string& path, int audioNumber, size_t chunk, int angleMode = 4, int angle = 0)
      : bytes(filetest::ReadAll(path)), parser(&factory, &owner) {
    const Bytes all(bytes.begin(), bytes.end());
    splittertest::MemoryReader reader(all);
    CSourceStreamReader source(&reader);
    // The result is kept instead of checked, since a constructor cannot use ASSERT; a test that
    // relies on it asserts S_OK itself.
    probe = parser.Probe(source);
    parser.SetAudioNumber(audioNumber);
    parser.SetAngleMode(angleMode);
    parser.SetAngle(angle);
    // The pins made by the probe and its first time stamp are still used after this call, so Reset
    // has to keep both.
    parser.Reset();
    base = reinterpret_cast<uint8_t*>(bytes.data());
    // A chunk as large as the file is parsed in place, in one call. Only then does a recorded
    // packet address minus base give an offset in the file; the spans below live in a buffer that
    // changes.
    if (chunk >= bytes.size()) {
      size_t consumed = 0;
      parser.Process(base, bytes.size(), &consumed);
      return;
    }
    Bytes span;
    // Imitates the input ring: bytes that Process leaves unconsumed stay at the front, and the
    // next chunk is appended to them, so a packet cut by a span's end is offered again whole. A
    // chunk of 4096 adds two packs per call, and the last chunk is clamped to the end of the file.
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      span.insert(span.end(), all.begin() + static_cast<ptrdiff_t>(at),
                  all.begin() + static_cast<ptrdiff_t>(std::min(at + chunk, all.size())));
      size_t consumed = 0;
      parser.Process(span.data(), span.size(), &consumed);
      span.erase(span.begin(), span.begin() + static_cast<ptrdiff_t>(consumed));
    }
  }

  // The payloads a pin got, without their PES headers (and the private
  // stream's four header bytes when skip is 4).
  std::string Payloads(const std::string& pin, size_t skip = 0) const {
    std::string out;
    if (const splittertest::RecordingSink* sink = factory.Find(pin)) {
      for (const auto& p : sink->packets) {
        // Byte 8 of a PES packet is the length of its optional header fields, which start at byte
        // 9. With a PTS alone it is 5, so the payload starts at 14, or at 18 with a skip of 4. The
        // packet must be at least that long, or the size subtraction below would wrap.
        const size_t payload = 9 + p.bytes[8] + skip;
        out.append(reinterpret_cast<const char*>(p.bytes.data()) + payload, p.bytes.size() - payload);
      }
    }
    return out;
  }

  std::string bytes;
  splittertest::RecordingPinFactory factory;
  splittertest::RecordingOwner owner;
  // Declared after factory and owner because it is built from their addresses: members are
  // constructed in this order and destroyed in reverse, so both outlive the parser.
  CProgramStreamParser parser;
  HRESULT probe = E_POINTER;
  // Points into bytes, so it holds only while that string is neither changed nor moved.
  uint8_t* base = nullptr;
};

// The caller guarantees four bytes from at on. The cast to uint8_t matters where char is signed:
// 0xBB would otherwise be sign-extended and spoil the higher bytes. The bytes 00 00 01 BB give
// 443.
uint32_t BigEndian32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<uint8_t>(bytes[at + k]);
  return value;
}

// ffmpeg's copy of one stream of the VOB.
std::string CopiedStream(const std::string& vob, const std::string& map, const std::string& format,
                         const filetest::TempFolder& folder) {
  // The name depends on the format alone, so copying a second AC-3 stream overwrites the first
  // copy; the content is therefore returned, not the path.
  const std::string out = folder.File("copy." + format);
  // EXPECT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(RunParsedJudge({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", vob, "-map", map, "-c",
                            "copy", "-f", format, out},
                           folder, nullptr),
            0);
  return filetest::ReadAll(out);
}

// ffprobe's packet time stamps (90 kHz) of one stream id.
std::vector<int64_t> ProbedPts(const std::string& vob, const std::string& id,
                               const filetest::TempFolder& folder) {
  std::string out;
  EXPECT_EQ(RunParsedJudge({muxrun::kFfprobe, "-v", "error", "-select_streams", "i:" + id, "-show_entries",
                            "packet=pts", "-of", "csv=p=0", vob},
                           folder, &out),
            0);
  std::vector<int64_t> pts;
  std::istringstream lines(out);
  // A packet without a time stamp is printed as N/A, on which stoll would throw.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line != "N/A") pts.push_back(std::stoll(line));
  return pts;
}

// Every delivered time appears, in order, among ffprobe's time stamps
// taken from the same zero point.
void ExpectTimesAmongProbed(const ParsedFile& parsed, const std::string& pin,
                            const std::vector<int64_t>& probed) {
  std::vector<int64_t> times;
  // Converts the 90 kHz ticks to the parser's 100 ns units, counted from its first time stamp:
  // 90000 ticks after it become 10000000.
  for (const int64_t pts : probed)
    times.push_back(psparse::SampleTime(static_cast<uint64_t>(pts), parsed.parser.FirstTimeStamp()));
  // The position never moves back, which is what checks the order: a time earlier than the one
  // before it runs to the end of the list and fails. It stays on a match, so two packets may share
  // one time.
  size_t at = 0;
  int stamped = 0;
  for (const auto& p : parsed.factory.Find(pin)->packets) {
    if (!p.hasTime) continue;
    ++stamped;
    while (at < times.size() && times[at] != p.time) ++at;
    ASSERT_LT(at, times.size()) << pin << ": time " << p.time << " is not among ffprobe's (packet " << stamped
                                << ")";
  }
  // Guards against an empty success, as a pin without any stamped packet would pass the loop.
  EXPECT_GT(stamped, 2) << pin;
}

TEST_F(ParserMuxInterop, VideoAndSelectedAc3EqualFfmpegsCopies) {
  const std::string vob = sFolder->File("out.vob");
  const std::string video = CopiedStream(vob, "0:v", "mpeg2video", *sFolder);
  for (int audio : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "audio " << audio);
    // Audio number 0 is sub-stream 0x80 and number 1 is 0x81.
    const std::string ac3 = CopiedStream(vob, audio == 0 ? "0:i:0x80" : "0:i:0x81", "ac3", *sFolder);
    // The first size cuts the file into spans; the second exceeds it, so the file is parsed in one
    // call.
    for (size_t chunk : {size_t{4096}, size_t{1} << 30}) {
      ParsedFile parsed(vob, audio, chunk);
      ASSERT_EQ(parsed.probe, S_OK);
      ASSERT_NE(parsed.factory.Find("Video"), nullptr);
      ASSERT_NE(parsed.factory.Find("AC3"), nullptr);
      ASSERT_NE(parsed.factory.Find("Subpicture"), nullptr);
      EXPECT_EQ(parsed.factory.Find("AC3")->types[0].subtype, guids::kSubtypeDolbyAc3);
      // Compared inside EXPECT_TRUE so that a failure does not print whole binary streams, as
      // EXPECT_EQ would.
      EXPECT_TRUE(parsed.Payloads("Video") == video) << "video differs from ffmpeg's copy";
      EXPECT_TRUE(parsed.Payloads("AC3", 4) == ac3) << "AC-3 differs from ffmpeg's copy";
      EXPECT_FALSE(parsed.factory.Find("Subpicture")->packets.empty());
    }
  }
}

TEST_F(ParserMuxInterop, TheFilterOverTheFileDeliversWhatTheParserDoes) {
  const std::string vob = sFolder->File("out.vob");
  // These settings are shared, so the values this test depends on are set here instead of assumed.
  SplitterSettings& settings = SplitterSettings::Shared();
  settings.noEndNotice = 0;
  settings.startOffset = 0;
  settings.stopOffset = 0;
  CFakeClock clock;
  CScopedClock scoped(clock);
  CFileSource file;
  std::string error;
  ASSERT_TRUE(file.Open(vob, &error)) << error;
  // Declared after the clock and the file, so it is destroyed before them.
  splittertest::FilterRig rig(&file);
  ASSERT_EQ(rig.Connect(), S_OK);
  // Has to agree with the audio number 1 given to ParsedFile below, or the AC-3 samples would be
  // of different streams.
  rig.splitter.SetValue(1, uint16_t{1});
  rig.ConnectOutputs();
  ASSERT_EQ(rig.Run(), S_OK);
  const ParsedFile parsed(vob, 1, 4096);
  for (const char* name : {"Video", "AC3", "Subpicture"})
    ASSERT_TRUE(rig.Renderer(name)->WaitForCount(parsed.factory.Find(name)->packets.size())) << name;
  // WaitForCount can be satisfied while more samples are still to come; waiting for the end lets
  // the size comparison below catch surplus ones too.
  ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::minutes(1)));  // the end wait: every pack was read
  std::string payloads[2];
  for (const char* name : {"Video", "AC3", "Subpicture"}) {
    SCOPED_TRACE(name);
    const auto& want = parsed.factory.Find(name)->packets;
    const auto got = rig.Renderer(name)->Samples();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].bytes, want[i].bytes) << i;
      ASSERT_EQ(got[i].hasTime, want[i].hasTime) << i;
      if (got[i].hasTime) {
        ASSERT_EQ(got[i].start, want[i].time) << i;
      }
    }
  }
  EXPECT_TRUE(parsed.Payloads("Video") == CopiedStream(vob, "0:v", "mpeg2video", *sFolder));
  EXPECT_TRUE(parsed.Payloads("AC3", 4) == CopiedStream(vob, "0:i:0x81", "ac3", *sFolder));
  const navjudge::Judgement judged = navjudge::Judge(vob, 0);
  ASSERT_FALSE(judged.packs.empty());
  // The count is read only after the outstanding notices are in.
  rig.splitter.WaitForNotices();
  EXPECT_EQ(rig.notices.navigation.load(), static_cast<int>(judged.packs.size()));
  // The control codes that read the last navigation pack.
  std::array<uint8_t, 1907> highlight{};
  rig.splitter.GetValue(5, IVobSplitterControl::HighlightBytes(highlight));
  const size_t last = static_cast<size_t>(judged.packs.back().pack) * 2048;
  const auto* lastPack = reinterpret_cast<const uint8_t*>(parsed.bytes.data()) + last;
  // The 1907 bytes from offset 141 reach exactly to the end of the 2048-byte pack.
  EXPECT_TRUE(std::equal(highlight.begin(), highlight.end(), lastPack + 141));
  int64_t vobuBytes = 0;
  rig.splitter.GetValue(23, &vobuBytes);
  // The end address is the last pack's distance from the navigation pack, hence the 1 added: 23
  // means 24 packs, or 49152 bytes. Widening to 64 bits first keeps the sum and product from
  // wrapping.
  EXPECT_EQ(vobuBytes, (int64_t{judged.packs.back().dsi.dsi_gi.vobu_ea} + 1) * 2048);
  EXPECT_EQ(rig.splitter.Stop(), S_OK);
}

TEST_F(ParserMuxInterop, TimeStampsAreAmongFfprobesPackets) {
  const std::string vob = sFolder->File("out.vob");
  ParsedFile parsed(vob, 1, 4096);
  ASSERT_EQ(parsed.probe, S_OK);
  // ffprobe names the video stream 0x1e0, and the AC-3 stream by its sub-stream number 0x81.
  ExpectTimesAmongProbed(parsed, "Video", ProbedPts(vob, "0x1e0", *sFolder));
  ExpectTimesAmongProbed(parsed, "AC3", ProbedPts(vob, "0x81", *sFolder));
}

// ffmpeg's DVD muxer leaves the DSI of its navigation packs blank, so
// every VOBU end address is 0: such a VOBU runs to the next navigation
// pack, and the video and AC-3 outputs carry what ffmpeg copies out.
TEST(ParserFfmpegVob, VobusWithoutAnEndAddressArriveWhole) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  filetest::TempFolder folder;
  const std::string vob = folder.File("ffmpeg.vob");
  std::vector<std::string> argv = muxtest::LavfiArguments("testsrc=size=720x480:rate=30000/1001");
  argv.insert(argv.end(), {"-f",        "lavfi",
                           "-i",        "sine=sample_rate=48000:duration=3",
                           "-frames:v", std::to_string(kParsedFrames),
                           "-c:v",      "mpeg2video",
                           "-b:v",      "5M",
                           "-maxrate",  "8M",
                           "-bufsize",  "1835k",
                           "-c:a",      "ac3",
                           "-b:a",      "192k",
                           "-f",        "dvd",
                           vob});
  ASSERT_EQ(RunParsedJudge(argv, folder, nullptr), 0);
  const std::string bytes = filetest::ReadAll(vob);
  int navigationPacks = 0;
  for (size_t at = 0; at + 2048 <= bytes.size(); at += 2048) {
    // A navigation pack is recognised by the system header start code right after the 14-byte pack
    // header. The explicit length 4 is needed because the literal begins with zero bytes.
    if (bytes.compare(at + 14, 4, std::string("\x00\x00\x01\xBB", 4)) != 0) continue;
    ++navigationPacks;
    // Checks the premise of the test: the DSI data starts at byte 1031 of the pack and the end
    // address lies 8 bytes into it. A value other than 0 would mean this file no longer exercises
    // the case.
    EXPECT_EQ(BigEndian32At(bytes, at + 1031 + 8), 0u) << "VOBU_EA of the pack at " << at;
  }
  ASSERT_GT(navigationPacks, 2);
  const std::string video = CopiedStream(vob, "0:v", "mpeg2video", folder);
  const std::string ac3 = CopiedStream(vob, "0:a", "ac3", folder);
  // Two empty streams would compare equal, so both copies must hold something.
  ASSERT_FALSE(video.empty());
  ASSERT_FALSE(ac3.empty());
  for (size_t chunk : {size_t{4096}, size_t{1} << 30}) {
    SCOPED_TRACE(chunk);
    ParsedFile parsed(vob, 0, chunk);
    ASSERT_EQ(parsed.probe, S_OK);
    EXPECT_EQ(parsed.owner.notices, navigationPacks + 1);  // the probe's notice too
    EXPECT_TRUE(parsed.Payloads("Video") == video) << "video differs from ffmpeg's copy";
    EXPECT_TRUE(parsed.Payloads("AC3", 4) == ac3) << "AC-3 differs from ffmpeg's copy";
  }
}

// The interleaved VOB of two seamless angles, made once for the suite.
class ParserAngleInterop : public splittertest::InterleavedAngles {};

// The packs of the VOBUs that play for an angle, by libdvdread's reading:
// from the first navigation pack, the next VOBU inside an interleaved unit,
// at its end the next unit's address, or (once) the angle's destination.
std::set<uint32_t> PlayedPacks(const navjudge::Judgement& judged, int angle) {
  // Holds pointers into judged.packs, which must stay unchanged while the walk runs.
  std::map<uint32_t, const navjudge::NavPack*> byPack;
  for (const auto& nav : judged.packs) byPack[nav.pack] = &nav;
  std::set<uint32_t> played;
  int64_t at = judged.packs.front().pack;
  // Angle 0 is where playback starts, so choosing it leaves no change to make.
  bool pending = angle != 0;
  // The walk ends when the next address is not a navigation pack, such as past the end of the
  // file, or at the break below.
  while (byPack.count(static_cast<uint32_t>(at))) {
    const navjudge::NavPack& nav = *byPack[static_cast<uint32_t>(at)];
    // The end address is inclusive: a value of 1 covers the navigation pack and one more.
    for (uint32_t k = 0; k <= nav.dsi.dsi_gi.vobu_ea; ++k) played.insert(nav.pack + k);
    // Bit 12 of the category marks the last VOBU of an interleaved unit.
    const bool unitEnd = nav.dsi.sml_pbi.category >> 12 & 1;
    int64_t next = nav.dsi.dsi_gi.vobu_ea + 1;
    if (unitEnd && pending) {
      // The top bit is a flag and not part of the distance, so it is masked off. Clearing pending
      // makes this a single jump; later unit ends follow the next-unit address, which stays within
      // the angle reached.
      next = nav.dsi.sml_agli.data[angle].address & 0x7FFFFFFF;
      pending = false;
    } else if (unitEnd) {
      // All ones means that no unit follows.
      if (nav.dsi.sml_pbi.ilvu_sa == 0xFFFFFFFF) break;
      next = nav.dsi.sml_pbi.ilvu_sa;
    }
    // Each of these addresses counts packs from the current navigation pack, not from the start of
    // the file.
    at += next;
  }
  return played;
}

TEST_F(ParserAngleInterop, OnlyTheSelectedAnglesVobusArrive) {
  const std::string vob = sFolder->File("out.vob");
  const navjudge::Judgement judged = navjudge::Judge(vob, 0);
  ASSERT_FALSE(judged.packs.empty());
  for (int angle : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle);
    const std::set<uint32_t> played = PlayedPacks(judged, angle);
    // One span: each packet's pack is where its bytes lie in the file.
    ParsedFile whole(vob, 0, size_t{1} << 30, CNavPackTracker::kSeamlessAngle, angle);
    ASSERT_EQ(whole.probe, S_OK);
    const auto& packets = whole.factory.Find("Video")->packets;
    std::set<uint32_t> delivered;
    const std::string& bytes = whole.bytes;
    for (const auto& p : packets) {
      // The file was parsed in place, so the address gives the pack: an offset of 20500 lies in
      // pack 10.
      const uint32_t pack = static_cast<uint32_t>((p.at - whole.base) / 2048);
      EXPECT_TRUE(played.count(pack)) << "pack " << pack << " of the other angle";
      delivered.insert(pack);
    }
    // Every video pack of the played VOBUs arrived.
    for (const uint32_t pack : played) {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + static_cast<size_t>(pack) * 2048;
      // Looks for a video packet directly after the 14-byte pack header. Together with the check
      // above this works both ways: no pack of the other angle arrives, and no video pack of the
      // chosen one is lost.
      if (p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xE0) {
        EXPECT_TRUE(delivered.count(pack)) << pack;
      }
    }
    // In spans of a ring buffer the same packets arrive.
    ParsedFile spans(vob, 0, 4096, CNavPackTracker::kSeamlessAngle, angle);
    const auto& spanPackets = spans.factory.Find("Video")->packets;
    EXPECT_EQ(spanPackets.size(), packets.size());
    // Bounded by the shorter list, since the size check above does not stop the test. Only
    // contents are compared, because addresses in spans say nothing about file positions.
    for (size_t i = 0; i < std::min(spanPackets.size(), packets.size()); ++i)
      if (spanPackets[i].bytes != packets[i].bytes) {
        ADD_FAILURE() << "packet " << i << " differs, whole pack " << (packets[i].at - whole.base) / 2048;
        // The first difference is enough; one lost packet would make all the later ones differ
        // too.
        break;
      }
  }
}

}  // namespace

#endif
