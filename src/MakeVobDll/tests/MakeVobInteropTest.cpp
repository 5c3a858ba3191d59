// Whole VOBs made by MakeVob with the real multiplexer from NTSC and PAL
// MPEG-2 video and AC-3 audio made by ffmpeg, and an info list of one MAIN
// line laid out as the track writer writes it: the VOB and its out list
// equal those of dvd_mux run directly on copies of the same lists, ffprobe
// reads the VOB, libdvdread finds every navigation pack's sector address
// and VOB_ID, and the lists are gone afterwards. Failed and cancelled runs
// leave no VOB, and a foreign nav list deletes nothing outside its folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "MakeVob.h"
#include "MakeVobText.h"
#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(MakeVobInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "MuxDriver.h"
#include "MuxProfileGuard.h"
#include "MuxRunSupport.h"
#include "NavPackJudge.h"

namespace {

using filetest::TempFolder;

constexpr int kVobId = 3;
constexpr int kMakeVobLbnBase = 1000;

struct Format {
  const char* name;
  const muxrun::VideoFormat* video;
  int frames;
};

class MakeVobRun : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg() && ::access(muxrun::kFfprobe, X_OK) == 0, "ffprobe");
    const Format& f = GetParam();
    fps = f.video->fps;
    video = folder.File("clip.m2v");
    audio = folder.File("clip.ac3");
    ASSERT_FALSE(muxrun::MakeVideo(video, *f.video, f.frames).empty());
    int status = -1;
    filetest::RunAndCapture(
        {muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(f.frames / fps), "-ac", "2",
         "-c:a", "ac3", "-b:a", "192k", "-f", "ac3", audio},
        &status);
    ASSERT_EQ(status, 0);
    info = folder.File("Clip-T1-info.txt");
  }

  // The lists of list number 1 as the track writer names and lays them
  // out (CR LF), naming the given audio file; the nav list's templates
  // beside it.
  void WriteLists(const std::string& audioFile) {
    const std::string end = muxrun::Time(GetParam().frames - 1, fps);
    filetest::WriteAll(info + ".mux-1.lst",
                       "V  1  00:00:00:00 \"" + video + "\" 00:00:00:00 " + end + " 00:00:00:00 " + end +
                           " \"T1\" 0 \"-\" \"-\" \r\nA  1  00:00:00:00 \"" + audioFile + "\" 00:00:00:00 " +
                           end + " 00:00:00:00 " + end + " \"clip audio\" \r\n");
    filetest::WriteAll(info + ".cel-1.lst", "CEL 1 00:00:00:00 \"Opening\"\r\n");
    const std::string nav = info + ".nav-1.lst";
    ASSERT_FALSE(muxrun::WriteNavList(folder, "Clip-T1-info.txt.nav-1.lst.1").empty());
    std::rename((nav + ".1.nav").c_str(), (nav + ".unused").c_str());
    std::remove((nav + ".unused").c_str());
    filetest::WriteAll(
        nav, "PCI 1 00:00:00:00 \"" + nav + ".1.pci\"\r\nDSI 1 00:00:00:00 \"" + nav + ".1.dsi\"\r\n");
  }
  void WriteInfo() {
    const Format& f = GetParam();
    filetest::WriteAll(info, "MAIN  0  1   00:00:00:00 " + muxrun::Time(f.frames - 1, fps) + " " +
                                 muxrun::Time(f.frames, fps) + "   \"" + info + ".mux-1.lst\" \"" + info +
                                 ".cel-1.lst\" \"" + info + ".nav-1.lst\" 0\r\n");
  }
  void Fill(MMakeVobArg& arg) const {
    arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
    arg.m_outListFile = folder.Wide("VTS_01_1.lst");
    arg.m_firstVobId = kVobId;
    arg.m_lbnBase = kMakeVobLbnBase;
  }
  // dvd_mux run directly on copies of the lists, keeping them.
  void MuxDirectly() {
    for (const char* kind : {".mux-1.lst", ".cel-1.lst", ".nav-1.lst"}) {
      filetest::WriteAll(folder.File(std::string("copy") + kind), filetest::ReadAll(info + kind));
    }
    MMuxArg direct;
    direct.m_outputFile = folder.Wide("direct.vob");
    direct.m_outListFile = folder.Wide("direct.lst");
    direct.m_muxListFile = folder.Wide("copy.mux-1.lst");
    direct.m_cellListFile = folder.Wide("copy.cel-1.lst");
    direct.m_navListFile = folder.Wide("copy.nav-1.lst");
    direct.m_firstVobId = kVobId;
    direct.m_lbnBase = kMakeVobLbnBase;
    direct.m_deleteTempFiles = 0;
    ASSERT_EQ(dvd_mux(&direct), 0);
  }

  ProfileGuard profile;
  TempFolder folder;
  int fps = 30;
  std::string video, audio, info;
};

TEST_P(MakeVobRun, OneMainLineMakesTheVobOfTheMultiplexer) {
  WriteLists(audio);
  WriteInfo();
  MuxDirectly();
  const std::string direct = filetest::ReadAll(folder.File("direct.vob"));
  ASSERT_FALSE(direct.empty());
  filetest::MessageLog log;
  MMakeVobArg arg;
  Fill(arg);
  arg.m_infoListFile = MString::FromUtf8(info);
  ASSERT_EQ(MakeVob(&arg), 0) << ::testing::PrintToString(log.messages);
  EXPECT_EQ(arg.m_started, 1);
  const std::string vob = folder.File("VTS_01_1.VOB");
  EXPECT_TRUE(filetest::ReadAll(vob) == direct);
  EXPECT_EQ(filetest::ReadAll(folder.File("VTS_01_1.lst")), filetest::ReadAll(folder.File("direct.lst")));
  // The info list, the derived parameter file, the lists and templates
  // are gone; the VOB and its out list remain.
  for (const std::string& gone :
       {info, folder.File("params.txt"), info + ".mux-1.lst", info + ".cel-1.lst", info + ".nav-1.lst",
        info + ".nav-1.lst.1.pci", info + ".nav-1.lst.1.dsi", folder.File("info_tmp_file.txt")}) {
    EXPECT_FALSE(filetest::Exists(gone)) << gone;
  }

  // ffprobe reads the VOB's video and audio without a word.
  const std::string probeOut = folder.File("probe.out");
  const std::string probeErr = folder.File("probe.err");
  EXPECT_EQ(muxtest::RunToFiles({muxrun::kFfprobe, "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                 "csv=p=0", vob},
                                probeOut, probeErr),
            0);
  EXPECT_EQ(filetest::ReadAll(probeErr), "");
  const std::string streams = filetest::ReadAll(probeOut);
  EXPECT_NE(streams.find("mpeg2video"), std::string::npos) << streams;
  EXPECT_NE(streams.find("ac3"), std::string::npos) << streams;

  // libdvdread: every navigation pack's address and VOB_ID.
  const navjudge::Judgement judged = navjudge::Judge(vob, kMakeVobLbnBase);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  ASSERT_FALSE(judged.packs.empty());
  for (const navjudge::NavPack& p : judged.packs) {
    EXPECT_EQ(p.pci.pci_gi.nv_pck_lbn, p.pack + kMakeVobLbnBase);
    EXPECT_EQ(p.dsi.dsi_gi.nv_pck_lbn, p.pack + kMakeVobLbnBase);
    EXPECT_EQ(p.dsi.dsi_gi.vobu_vob_idn, kVobId);
  }

  // The single mux list read directly gives the same VOB.
  WriteLists(audio);
  MMakeVobArg road;
  Fill(road);
  road.m_muxListFile = MString::FromUtf8(info + ".mux-1.lst");
  road.m_cellListFile = MString::FromUtf8(info + ".cel-1.lst");
  road.m_navListFile = MString::FromUtf8(info + ".nav-1.lst");
  ASSERT_EQ(MakeVob(&road), 0) << ::testing::PrintToString(log.messages);
  EXPECT_TRUE(filetest::ReadAll(vob) == direct);
  EXPECT_EQ(filetest::ReadAll(folder.File("VTS_01_1.lst")), filetest::ReadAll(folder.File("direct.lst")));
  EXPECT_FALSE(filetest::Exists(info + ".mux-1.lst"));
}

TEST_P(MakeVobRun, FailedAndCancelledRunsLeaveNoVob) {
  struct Case {
    const char* name;
    bool missingAudio;
    bool cancel;
    int code;
  };
  const Case cases[] = {{"a missing audio file", true, false, 30}, {"a cancelled run", false, true, -10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLists(c.missingAudio ? folder.File("missing.ac3") : audio);
    WriteInfo();
    filetest::MessageLog log;
    std::atomic<bool> stop{c.cancel};
    MMakeVobArg arg;
    Fill(arg);
    arg.m_infoListFile = MString::FromUtf8(info);
    arg.SetStopFlagPtr(&stop);
    EXPECT_EQ(MakeVob(&arg), c.code);
    const auto shown = [&log](const std::string& text) {
      return std::find(log.messages.begin(), log.messages.end(), "E:" + text) != log.messages.end();
    };
    const std::string failed = MString(GetMakeVobResultText(30)).ToUtf8();
    EXPECT_EQ(shown(failed), !c.cancel) << ::testing::PrintToString(log.messages);
    // A failure shows the multiplexer's text of its code just before.
    int muxTexts = 0;
    for (int code = 1; code <= 59; ++code) {
      if (GetMakeVobMuxText(code) && shown(MString(GetMakeVobMuxText(code)).ToUtf8())) ++muxTexts;
    }
    EXPECT_EQ(muxTexts, c.cancel ? 0 : 1) << ::testing::PrintToString(log.messages);
    EXPECT_FALSE(filetest::Exists(folder.File("VTS_01_1.VOB")));
    EXPECT_FALSE(filetest::Exists(folder.File("VTS_01_1.lst")));
    EXPECT_FALSE(filetest::Exists(info));
  }
}

TEST_P(MakeVobRun, ForeignNavListDeletesNothingOutsideItsFolder) {
  // The nav list lies in a folder of its own and names a file beside that
  // folder and a link in it to a file elsewhere; the run fails.
  TempFolder elsewhere;
  const std::string lists = folder.File("lists");
  ASSERT_EQ(::mkdir(lists.c_str(), 0700), 0);
  const std::string outside = folder.File("outside.pci");
  const std::string target = elsewhere.File("target.pci");
  const std::string link = lists + "/link.pci";
  filetest::WriteAll(outside, "keep");
  filetest::WriteAll(target, "keep");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  WriteLists(folder.File("missing.ac3"));
  filetest::WriteAll(lists + "/nav.lst", "PCI 1 00:00:00:00 \"" + lists +
                                             "/../outside.pci\"\r\nDSI 1 00:00:00:00 \"" + link + "\"\r\n");
  MMakeVobArg arg;
  Fill(arg);
  arg.m_muxListFile = MString::FromUtf8(info + ".mux-1.lst");
  arg.m_cellListFile = MString::FromUtf8(info + ".cel-1.lst");
  arg.m_navListFile = MString::FromUtf8(lists + "/nav.lst");
  filetest::MessageLog log;
  EXPECT_NE(MakeVob(&arg), 0);
  EXPECT_EQ(filetest::ReadAll(outside), "keep");
  EXPECT_EQ(filetest::ReadAll(target), "keep");
  struct stat status {};
  EXPECT_EQ(::lstat(link.c_str(), &status), 0);
  EXPECT_FALSE(filetest::Exists(lists + "/nav.lst"));
}

// The multiplexer and the VOB maker each carry a message manager; what the
// multiplexer reports while the VOB maker drives it must reach the message
// file that the caller of the whole step reads, beside the VOB maker's own
// line, in the order they were reported.
TEST_P(MakeVobRun, MultiplexerMessagesReachTheCallersMessageFile) {
  struct Case {
    const char* name;
    bool missingAudio;
    bool cancel;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a missing audio file", true, false, {"1 \"VTS_01_1.VOB : DVD multiplexer terminated\" "}},
      {"a cancelled run",
       false,
       true,
       {"1 \"VTS_01_1.VOB : DVD multiplexer terminated\" ", "1 \"VTS_01_1.VOB : MakeVob terminated\" "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLists(c.missingAudio ? folder.File("missing.ac3") : audio);
    WriteInfo();
    const std::string messages = folder.File("messages.txt");
    filetest::WriteAll(messages, "0 \"earlier step\" \n");
    filetest::MessageLog log;
    std::atomic<bool> stop{c.cancel};
    MMakeVobArg arg;
    Fill(arg);
    arg.m_infoListFile = MString::FromUtf8(info);
    arg.m_messageFile = MString::FromUtf8(messages);
    arg.SetStopFlagPtr(&stop);
    EXPECT_NE(MakeVob(&arg), 0);
    std::string expected = "0 \"earlier step\" \n";
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(filetest::ReadAll(messages), expected);
  }
}

const Format kFormats[] = {{"Ntsc", &muxrun::kNtsc, 60}, {"Pal", &muxrun::kPal, 50}};

INSTANTIATE_TEST_SUITE_P(Formats, MakeVobRun, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<Format>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

#endif
