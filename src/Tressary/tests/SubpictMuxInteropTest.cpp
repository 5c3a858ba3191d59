// Whole VOBs made by dvd_mux with two sub-picture streams, one unit of
// them repeated, judged by outside readers: ffprobe reads them without a
// word and finds DVD subtitle streams 0x20 and 0x21, libavcodec decodes
// every unit at the times of the list (the last copy of the repeated unit
// with its moved display stop), libdvdread finds SP_SYNCA pointing at the
// NAV pack of the VOBU where a unit begins, and the copies of the repeated
// unit are gone after the job. Units made by our sub-picture encoder are
// muxed and decoded the same way.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(SubpictMuxInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "OverlexTestSupport.h"
#include "MStringList.h"
#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"
#include "SpuEncoder.h"

namespace {

using filetest::TempFolder;

constexpr int kFps = 30;
constexpr int kSubpictFrames = 450;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "SP" line: a unit from frame start lasting frames (0: no end).
std::string SubpictLine(int number, const std::string& unit, int start, int frames, int repeat) {
  const std::string end = frames > 0 ? muxrun::Time(frames - 1, kFps) : "00:00:00:00";
  return "SP\t" + std::to_string(number) + "\t" + muxrun::Time(start, kFps) + "\t\"" + unit +
         "\"\t00:00:00:00\t00:00:00:00\t00:00:00:00\t" + end + "\t\"subs\"\t" + std::to_string(repeat) + "\n";
}

struct Subtitle {
  long long pts = 0;
  long long endMs = 0;
};

// The subtitles libavcodec decodes from stream id of the VOB, as ffprobe
// lists them (frames and err receive its output); its error output must
// stay empty.
std::vector<Subtitle> Subtitles(const std::string& vob, const std::string& id, const std::string& frames,
                                const std::string& err) {
  std::vector<Subtitle> found;
  EXPECT_EQ(
      muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-select_streams", "i:" + id, "-show_entries",
                           "subtitle=pts,end_display_time", "-show_frames", "-of", "compact=p=0", vob},
                          frames, err),
      0);
  EXPECT_EQ(filetest::ReadAll(err), "") << id;
  std::istringstream lines(filetest::ReadAll(frames));
  for (std::string line; std::getline(lines, line);) {
    const size_t pts = line.find("|pts=");
    const size_t end = line.find("|end_display_time=");
    if (pts == std::string::npos || end == std::string::npos) continue;
    found.push_back(Subtitle{std::atoll(line.c_str() + pts + 5), std::atoll(line.c_str() + end + 18)});
  }
  return found;
}

// Every case: ffprobe present, the profile and the messages caught, a
// folder with a video of kSubpictFrames frames.
class SubpictMuxInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
    video = folder.File("clip.m2v");
    ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, kSubpictFrames).empty());
  }

  ProfileGuard profile;
  filetest::MessageLog messages;
  TempFolder folder;
  std::string video;
};

TEST_F(SubpictMuxInterop, RepeatedUnitsInTwoStreams) {
  const std::string units = folder.File("units");
  ASSERT_EQ(::mkdir(units.c_str(), 0755), 0);
  // Display stops after 50 x 1024 ticks in every unit file.
  for (const char* name : {"a.sup", "b.sup", "c.sup"})
    filetest::WriteAll(units + "/" + name, muxtest::SpuUnit(50, 3000));
  // Stream 1: frames 100 to 400 every 100 frames. Stream 2: a unit without
  // an end from frame 50, and one whose interval fits once (r = 1).
  filetest::WriteAll(folder.File("mux.lst"), muxrun::VideoLine(video, kSubpictFrames - 1, kFps) +
                                                 SubpictLine(1, units + "/a.sup", 100, 300, 100) +
                                                 SubpictLine(2, units + "/b.sup", 50, 0, 0) +
                                                 SubpictLine(2, units + "/c.sup", 200, 150, 100));
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, kFps));
  MMuxArg arg;
  // A highlight from frame 0 and one starting with the repeated unit.
  const std::string first = muxrun::WriteNavList(folder, "hl");
  ASSERT_FALSE(muxrun::WriteNavList(folder, "rp").empty());
  const std::string nav = folder.File("two.nav");
  filetest::WriteAll(nav, filetest::ReadAll(first) + "PCI\t1\t" + muxrun::Time(100, kFps) + "\t\"" +
                              folder.File("rp.pci") + "\"\nDSI\t1\t" + muxrun::Time(100, kFps) + "\t\"" +
                              folder.File("rp.dsi") + "\"\n");
  muxrun::FillRecord(arg, folder, nav);
  arg.m_lbnBase = 0;
  ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
  for (const std::string& m : messages.messages) EXPECT_NE(m[0], 'E') << m;

  // The copies and the job's folder are gone; nothing was written beside
  // the units.
  EXPECT_EQ(Names(units), (std::vector<std::string>{"a.sup", "b.sup", "c.sup"}));
  for (const std::string& name : Names(folder.File("")))
    EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;

  // ffprobe: silent, the video and two DVD subtitle streams.
  const std::string vob = folder.File("out.vob");
  const std::string out = folder.File("probe.txt");
  const std::string err = folder.File("probe.err");
  ASSERT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_entries", "stream=id,codec_name",
                                 "-of", "compact=p=0:nk=1", vob},
                                out, err),
            0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  const std::string streams = filetest::ReadAll(out);
  EXPECT_NE(streams.find("dvd_subtitle|0x20"), std::string::npos) << streams;
  EXPECT_NE(streams.find("dvd_subtitle|0x21"), std::string::npos) << streams;

  // libavcodec decodes every unit of stream 1: three copies at frames 100,
  // 200 and 300; the last one's display stop at 99 frames.
  const std::string bytes = filetest::ReadAll(vob);
  const auto* packs = reinterpret_cast<const uint8_t*>(bytes.data());
  std::vector<Subtitle> decoded;
  for (const char* id : {"0x20", "0x21"}) {
    const std::string frames = folder.File(std::string("frames") + id);
    const std::vector<Subtitle> found = Subtitles(vob, id, frames, err);
    SCOPED_TRACE(filetest::ReadAll(frames));
    if (std::string(id) == "0x20") {
      ASSERT_EQ(found.size(), 3u);
      decoded = found;
    } else {
      // b.sup from frame 50 and c.sup from frame 200, unrepeated.
      ASSERT_EQ(found.size(), 2u);
      EXPECT_NEAR(found[1].pts - found[0].pts, 150 * 3003 / 0.09, 2);
    }
  }
  ASSERT_EQ(decoded.size(), 3u);
  // pts in microseconds: the copies 100 frames apart.
  for (size_t i = 1; i < decoded.size(); ++i)
    EXPECT_NEAR(decoded[i].pts - decoded[i - 1].pts, 100 * 3003 / 0.09, 2);
  // The last copy's stop: 99 frames in 1024-tick steps, in milliseconds.
  EXPECT_EQ(decoded[2].endMs, 99 * 3003 / 1024 * 1024 / 90);

  // libdvdread: SP_SYNCA of stream 1 points back at the NAV pack of a VOBU
  // in which a unit of stream 1 begins.
  const navjudge::Judgement judged = navjudge::Judge(vob, 0);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  std::vector<uint32_t> navPacks;
  for (const auto& p : judged.packs) navPacks.push_back(p.pack);
  std::set<uint32_t> unitVobus;
  for (uint32_t at = 0; at < bytes.size() / 2048; ++at) {
    const uint8_t* pack = packs + at * 2048;
    if (pack[17] != 0xBD || !(pack[21] & 0x80)) continue;
    if (pack[23 + pack[22]] != 0x20) continue;
    const auto nav = std::upper_bound(navPacks.begin(), navPacks.end(), at);
    ASSERT_NE(nav, navPacks.begin());
    unitVobus.insert(*(nav - 1));
  }
  EXPECT_EQ(unitVobus.size(), 3u);
  std::set<uint32_t> targets;
  for (const auto& p : judged.packs) {
    const uint32_t sync = p.dsi.synci.sp_synca[0];
    if (sync == 0 || sync == 0x7FFFFFFF) continue;
    const uint32_t target = p.pack - (sync & 0x7FFFFFFF);
    EXPECT_EQ(unitVobus.count(target), 1u) << "SP_SYNCA of NAV pack " << p.pack << ": " << std::hex << sync;
    targets.insert(target);
  }
  EXPECT_FALSE(targets.empty());

  // The repeated highlight: one period per copy, with the copy's times;
  // the forced selected button kept by the first copy only. The last copy
  // keeps the template's end (0: not compared).
  struct Period {
    uint32_t start, end;
    int fosl;
  };
  // The list's times count from the video's first picture, the VOB's from
  // its first presentation time.
  ASSERT_FALSE(judged.packs.empty());
  const uint32_t origin = judged.packs.front().pci.pci_gi.vobu_s_ptm;
  const Period periods[] = {{origin + 100 * 3003, origin + 200 * 3003, 1},
                            {origin + 200 * 3003, origin + 300 * 3003, 0},
                            {origin + 300 * 3003, 0, 0}};
  for (const Period& period : periods) {
    int seen = 0;
    for (const auto& p : judged.packs) {
      const hl_gi_t& hl = p.pci.hli.hl_gi;
      if (hl.hli_s_ptm != period.start) continue;
      ++seen;
      if (period.end != 0) {
        EXPECT_EQ(hl.hli_e_ptm, period.end) << p.pack;
      }
      EXPECT_EQ(static_cast<int>(hl.fosl_btnn), period.fosl) << p.pack;
    }
    EXPECT_GT(seen, 0) << period.start;
  }
}

// Units made by our sub-picture encoder from small pictures, one stream,
// at frames 100, 200 and 300: ffprobe reads the VOB without a word and
// libavcodec decodes each unit at its time in the list, with the display
// stop the unit's script gave.
TEST_F(SubpictMuxInterop, UnitsFromOurEncoder) {
  const char* stop = "00:00:01:20";
  std::string list = muxrun::VideoLine(video, kSubpictFrames - 1, kFps);
  for (int k = 0; k < 3; ++k) {
    // A framed box of pattern and emphasis pixels, its size varying.
    const int width = 30 + 7 * k, height = 12 + 3 * k;
    std::vector<int> codes(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        codes[static_cast<size_t>(y) * width + x] = edge ? 3 : (x + y + k) % 3;
      }
    }
    const std::string picture = folder.File("pic" + std::to_string(k) + ".bmp");
    const std::string unit = folder.File("enc" + std::to_string(k) + ".sup");
    ASSERT_TRUE(overlextest::WriteBmp(picture, overlextest::FromCodes(width, height, codes)));
    MStringList script;
    overlextest::FillScript(
        script,
        {"TV_standard = NTSC", "input_file = \"" + picture + "\"", "output_file = \"" + unit + "\"",
         "cmd_exe_time = 00:00:00:00", "set_color = 9,6,2,12", "set_contr = 15,15,15,15",
         "set_darea = 100,300," + std::to_string(99 + width) + "," + std::to_string(299 + height),
         "set_dspxa = 0", "sta_dsp", "cmd_end", std::string("cmd_exe_time = ") + stop, "stp_dsp", "cmd_end"});
    ASSERT_EQ(subpic_cmp(&script), 0) << k;
    list += SubpictLine(1, unit, 100 * (k + 1), 0, 0);
  }
  filetest::WriteAll(folder.File("mux.lst"), list);
  filetest::WriteAll(folder.File("cel.lst"), muxrun::CellList({0}, kFps));
  MMuxArg arg;
  muxrun::FillRecord(arg, folder, muxrun::WriteNavList(folder, "hl"));
  arg.m_lbnBase = 0;
  ASSERT_EQ(dvd_mux(&arg), 0) << ::testing::PrintToString(messages.messages);
  for (const std::string& m : messages.messages) EXPECT_NE(m[0], 'E') << m;

  const std::string vob = folder.File("out.vob");
  const std::string err = folder.File("probe.err");
  ASSERT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", vob}, folder.File("probe.txt"), err), 0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  const std::string frames = folder.File("frames");
  const std::vector<Subtitle> found = Subtitles(vob, "0x20", frames, err);
  SCOPED_TRACE(filetest::ReadAll(frames));
  ASSERT_EQ(found.size(), 3u);
  uint16_t stopDelay = 0;
  ASSERT_TRUE(CSpuEncoder::DelayOf(MString::FromUtf8(stop), false, stopDelay));
  for (size_t i = 0; i < found.size(); ++i) {
    if (i > 0) {
      EXPECT_NEAR(found[i].pts - found[i - 1].pts, 100 * 3003 / 0.09, 2);
    }
    EXPECT_EQ(found[i].endMs, stopDelay * 1024 / 90) << i;
  }
}

}  // namespace

#endif
