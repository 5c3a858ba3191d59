// Whole discs around the video manager: one title set without any menu,
// its title VOBs made by the multiplexer and its IFO written by the test
// itself, the video manager written by C_VmgInfo. libdvdread reads every
// IFO without a failed check (IFOs alone, then backups alone), lsdvd lists
// the title, its chapters and cells with their lengths, and libdvdnav
// plays the title to its end through every cell and chapter.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || defined(QM_NO_DVDNAV)

TEST(DiscInterop, JudgedByLibdvdreadAndLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread and libdvdnav"); }

#else

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "../../../Tressary/tests/MuxProfileGuard.h"
#include "../../../Tressary/tests/MuxRunSupport.h"
#include "../../../Tressary/tests/MuxTestSupport.h"
#include "MuxDriver.h"
#include "support/StandInTitleSet.h"
#include "support/VmgFixture.h"

namespace {

constexpr char kLsdvd[] = "/usr/bin/lsdvd";

// The lines libdvdread logs while it reads.
struct ReaderLog {
  std::vector<std::string> lines;

  static void Log(void* self, dvd_logger_level_t, const char* format, va_list args) {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    static_cast<ReaderLog*>(self)->lines.emplace_back(line);
  }
  bool Failed() const {
    for (const std::string& line : lines) {
      if (line.find("CHECK_VALUE failed") != std::string::npos ||
          line.find("Zero check failed") != std::string::npos)
        return true;
    }
    return false;
  }
};

struct DiscInterop : gentest::VmgFixture {
  ProfileGuard profile;
  C_VobSet titles{"vts01_title"};

  // One track of seconds seconds with a cell at every second, multiplexed
  // into the title VOB set.
  void Multiplex(int seconds) {
    const std::string video = folder.File("clip.m2v");
    ASSERT_FALSE(muxrun::MakeVideo(video, muxrun::kNtsc, 30 * seconds).empty());
    const std::string dir = folder.File("mux") + "/";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    std::vector<int> cells;
    for (int s = 0; s < seconds; ++s) cells.push_back(30 * s);
    filetest::WriteAll(dir + "mux.lst", muxrun::VideoLine(video, 30 * seconds - 1, 30));
    filetest::WriteAll(dir + "cel.lst", muxrun::CellList(cells, 30));
    MMuxArg arg;
    arg.m_outputFile = MString::FromUtf8(dir + "out.vob");
    arg.m_outListFile = MString::FromUtf8(dir + "out.lst");
    arg.m_muxListFile = MString::FromUtf8(dir + "mux.lst");
    arg.m_cellListFile = MString::FromUtf8(dir + "cel.lst");
    arg.m_navListFile = MString::FromUtf8(muxrun::WriteNavList(folder, "hl"));
    arg.m_deleteTempFiles = 0;
    arg.m_lbnBase = 0;
    arg.m_firstVobId = 1;
    ASSERT_EQ(dvd_mux(&arg), 0);
    titles.SetRun(&run);
    titles.AddVobFile(dir + "out.vob");
    int first = 0, last = 0;
    ASSERT_EQ(titles.ReadOutList(dir + "out.lst", &first, &last), 0);
  }
};

void JudgeIfos(const std::string& root) {
  ReaderLog log;
  const dvd_logger_cb logger = {&ReaderLog::Log};
  dvd_reader_t* dvd = DVDOpen2(&log, &logger, root.c_str());
  ASSERT_NE(dvd, nullptr);
  for (int n : {0, 1}) {
    ifo_handle_t* ifo = ifoOpen(dvd, n);
    EXPECT_NE(ifo, nullptr) << n << ::testing::PrintToString(log.lines);
    if (ifo) ifoClose(ifo);
  }
  EXPECT_FALSE(log.Failed()) << ::testing::PrintToString(log.lines);
  DVDClose(dvd);
}

TEST_F(DiscInterop, OneTitleSetWithoutMenus) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kLsdvd), "lsdvd");
  constexpr int kSeconds = 3;
  ASSERT_NO_FATAL_FAILURE(Multiplex(kSeconds));
  gentest::StandInTitleSet vts(titles, 1);
  ASSERT_EQ(vts.GetCells().size(), static_cast<size_t>(kSeconds));
  const std::string ifo = vts.Ifo();
  ASSERT_FALSE(ifo.empty());
  const int isTitle = 1;
  ASSERT_EQ(titles.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "", ""), titles.GetTotalSectors());

  C_VmgInfo vmg;
  Basic(vmg, 1);
  C_VmgInfoMgrTab& mat = *vmg.GetVmgiMat();
  mat.SetFirstPlay(std::make_unique<gentest::CommandPgc>(
      std::vector<std::array<unsigned char, 8>>{{0x30, 0x02, 0, 0, 0, 1, 0, 0}}));  // JumpTT 1
  mat.SetVolumeInfo(1, 1, 1);
  mat.SetField16(C_VmgInfoMgrTab::kVmgmSpstNs, 0);
  vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, {{1, 1, kSeconds, 1, 0x00, 0}}));
  vmg.SetVtsAttributes(gentest::MakeAttributes(vmg, {&vts.mat}));
  vmg.GetTitleSearchPointers()->SetVtsSectors([&](int) { return vts.GetSectors(); });
  ASSERT_EQ(vmg.LayoutIt(), 0);
  ASSERT_GE(WriteVmgFiles(vmg, folder.Path()), 0);
  filetest::WriteAll(Dir() + "/VTS_01_0.IFO", ifo);
  filetest::WriteAll(Dir() + "/VTS_01_0.BUP", ifo);

  // libdvdread: the IFOs alone, then the backups alone.
  const auto aside = [&](const char* extension, bool away) {
    for (const char* name : {"VIDEO_TS", "VTS_01_0"}) {
      const std::string file = Dir() + "/" + name + extension;
      const std::string hidden = folder.File(std::string(name) + extension);
      std::filesystem::rename(away ? file : hidden, away ? hidden : file);
    }
  };
  aside(".BUP", true);
  JudgeIfos(folder.Path());
  aside(".BUP", false);
  aside(".IFO", true);
  JudgeIfos(folder.Path());
  aside(".IFO", false);

  // lsdvd: one title of three chapters and three cells of one second.
  const std::string xml = filetest::RunAndCapture({kLsdvd, "-x", "-Ox", folder.Path()});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  const auto count = [&](const std::string& tag) {
    size_t n = 0;
    for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<track>"), 1u) << xml;
  EXPECT_EQ(count("<chapter>"), static_cast<size_t>(kSeconds)) << xml;
  EXPECT_EQ(count("<cell>"), static_cast<size_t>(kSeconds)) << xml;
  EXPECT_NE(xml.find("<length>3.000</length>"), std::string::npos) << xml;
  EXPECT_EQ(count("<length>1.000</length>"), static_cast<size_t>(2 * kSeconds)) << xml;  // chapters and cells
  EXPECT_NE(xml.find("<vts>1</vts>"), std::string::npos) << xml;

  // libdvdnav: the title played to its end through every cell and chapter.
  dvdnav_t* nav = nullptr;
  ASSERT_EQ(dvdnav_open(&nav, folder.Path().c_str()), DVDNAV_STATUS_OK);
  ASSERT_EQ(dvdnav_title_play(nav, 1), DVDNAV_STATUS_OK) << dvdnav_err_to_string(nav);
  std::vector<int> chapters;
  int cellChanges = 0;
  int blocks = 0;
  int navPacks = 0;
  bool stopped = false;
  uint8_t block[DVD_VIDEO_LB_LEN];
  for (int step = 0; step < 100000 && !stopped; ++step) {
    int event = 0, length = 0;
    ASSERT_EQ(dvdnav_get_next_block(nav, block, &event, &length), DVDNAV_STATUS_OK)
        << dvdnav_err_to_string(nav);
    switch (event) {
      case DVDNAV_BLOCK_OK:
        ++blocks;
        break;
      case DVDNAV_NAV_PACKET:
        ++navPacks;
        break;
      case DVDNAV_CELL_CHANGE: {
        ++cellChanges;
        int32_t title = 0, part = 0;
        if (dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title == 1)
          chapters.push_back(part);
        break;
      }
      case DVDNAV_STILL_FRAME:
        dvdnav_still_skip(nav);
        break;
      case DVDNAV_WAIT:
        dvdnav_wait_skip(nav);
        break;
      case DVDNAV_STOP:
        stopped = true;
        break;
      default:
        break;
    }
  }
  dvdnav_close(nav);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(chapters, (std::vector<int>{1, 2, 3}));
  // Every sector once: a navigation pack per VOB unit, the rest as data.
  EXPECT_EQ(navPacks, titles.GetVobuCount());
  EXPECT_EQ(blocks + navPacks, titles.GetTotalSectors());
}

}  // namespace

#endif
