// The layout page's Start end to end: a project of the data model's test
// builder (one title set, a title of two chapters over MPEG-2 video and
// AC-3 audio made by ffmpeg, and the video manager's title menu, where the
// disc starts, with a button that plays the title) is saved, opened again
// and bound to the page;
// "Create DVD Video" and "Create Disc Image" run through the build thread
// with the real generator over the data-model view and the real layout
// library, the test's thread serving both the posted engine work and the
// build's ends, and the watch timer's ticks bring the final box. The image
// is judged by libdvdread (every IFO through its logger), libdvdnav (which
// plays the disc from its start, pressing the menu's button, to its end),
// lsdvd, mpv, isoinfo and udfinfo; a 2054-byte build gives the converter's image, and
// premastering to an emulated DVD-R recorder writes the image to its
// medium.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if !defined(QM_NO_DVDREAD) && QM_HAVE_DVDNAV

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "CreateDvdMenus.h"
#include "DvdnavPlay.h"
#include "LayoutEditPage.h"
#include "LayoutPageBuild.h"
#include "LayoutPageControls.h"
#include "ListJudges.h"
#include "ScsiEmulatedRecorder.h"
#include "ScsiEmulation.h"
#include "ReaderLog.h"
#include "ScriptedAnswerer.h"
#include "StepTaskHarness.h"

namespace {

constexpr char kEndToEndLsdvd[] = "/usr/bin/lsdvd";
constexpr char kEndToEndMpv[] = "/usr/bin/mpv";
constexpr char kEndToEndIsoinfo[] = "/usr/bin/isoinfo";
constexpr char kEndToEndUdfinfo[] = "/usr/bin/udfinfo";

class LayoutPageEndToEnd : public layouttest::PageBuildTest<CreateDvdMenuTest> {
 protected:
  void TearDown() override {
    page.reset();
    PageBuildTest::TearDown();
  }
  // The project of one title of two chapters and a title menu whose one
  // button (JumpTT 1) plays it, the disc starting in the menu, saved and
  // opened again, built from the page's Start with the sector size entry
  // chosen; the image's path, empty after a failure.
  std::string BuildFromThePage(int32_t sectorSizeEntry, bool premastering = false) {
    OVideoTrack* track = MovieTrack("movie", 60, 30);
    EXPECT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
    if (!TitleMenuPlaying(1)) return std::string();
    if (!Reopen()) return std::string();
    const std::string target = media.File("target");
    std::filesystem::create_directories(target);
    std::filesystem::create_directories(media.File("mux"));
    layouttest::PageBuildScope build;
    ScriptedAnswerer& boxes = build.boxes;
    layouttest::BuildPage& messages = build.messages;
    page = std::make_unique<CLayoutEditPage>();
    layouttest::TickDvdVideoAndImage(*page, host, database.Get());
    page->OnSelectionChanged(kLayoutSectorSize, sectorSizeEntry);
    if (premastering) page->OnClicked(kLayoutPremastering, true);
    EXPECT_TRUE(page->Controls().At(kLayoutStart).enabled);
    page->OnClicked(kLayoutStart);
    EXPECT_TRUE(page->BuildState().running) << ::testing::PrintToString(messages.Lines());
    layouttest::RunPageToEnd(*page);
    EXPECT_FALSE(boxes.asked.empty());
    if (boxes.asked.empty()) return std::string();
    EXPECT_EQ(boxes.asked.back().text.ToUtf8(), "Layout Completed Sucessfully")
        << ::testing::PrintToString(messages.Lines());
    EXPECT_EQ(page->GetBuildThread(), nullptr);
    const std::string image = target + "/DiscImage.dvd";
    EXPECT_TRUE(filetest::Exists(image)) << ::testing::PrintToString(messages.Lines());
    return filetest::Exists(image) ? image : std::string();
  }

  std::unique_ptr<CLayoutEditPage> page;
};

TEST_F(LayoutPageEndToEnd, StartBuildsAnImageTheReadersAccept) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  for (const char* judge : {kEndToEndLsdvd, kEndToEndMpv, kEndToEndIsoinfo, kEndToEndUdfinfo})
    QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(judge), judge);
  const std::string image = BuildFromThePage(0);
  ASSERT_FALSE(image.empty());
  // libdvdread: every IFO opens without a line in its log but how it
  // opened the image.
  gentest::ReaderLog log;
  dvd_reader_t* reader = DVDOpen2(&log, &log.logger, image.c_str());
  ASSERT_NE(reader, nullptr);
  int titleSets = -1;
  if (ifo_handle_t* vmg = ifoOpen(reader, 0)) {
    titleSets = vmg->vmgi_mat->vmg_nr_of_title_sets;
    EXPECT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
    ifoClose(vmg);
  }
  EXPECT_EQ(titleSets, 1);
  for (int n = 1; n <= titleSets; ++n) {
    ifo_handle_t* ifo = ifoOpen(reader, n);
    EXPECT_NE(ifo, nullptr) << n;
    if (ifo) ifoClose(ifo);
  }
  DVDClose(reader);
  for (const std::string& line : log.lines) {
    EXPECT_EQ(line.find("CHECK_VALUE failed"), std::string::npos) << line;
  }

  // lsdvd lists the title with its two chapters.
  const std::string listing = layouttest::CommandOutput(std::string(kEndToEndLsdvd) + " -x -Ox " +
                                                        layouttest::ShellQuoted(image) + " 2>/dev/null");
  EXPECT_NE(listing.find("<ix>1</ix>"), std::string::npos) << listing;
  EXPECT_NE(listing.find("<chapter>"), std::string::npos) << listing;
  size_t chapters = 0;
  for (size_t at = listing.find("<chapter>"); at != std::string::npos; at = listing.find("<chapter>", at + 1))
    ++chapters;
  EXPECT_EQ(chapters, 2u) << listing;

  // mpv plays the image's title.
  int played = -1;
  filetest::RunAndCapture({kEndToEndMpv, "--dvd-device=" + image, "dvd://", "--vo=null", "--ao=null",
                           "--frames=100", "--really-quiet"},
                          &played);
  EXPECT_EQ(played, 0);

  // isoinfo and udfinfo read the image.
  const std::string files = layouttest::CommandOutput(std::string(kEndToEndIsoinfo) + " -l -i " +
                                                      layouttest::ShellQuoted(image) + " 2>&1");
  EXPECT_NE(files.find("VIDEO_TS.IFO"), std::string::npos) << files;
  const std::string udf = layouttest::CommandOutput(std::string(kEndToEndUdfinfo) + " " +
                                                    layouttest::ShellQuoted(image) + " 2>&1");
  EXPECT_NE(udf.find("blocksize=2048"), std::string::npos) << udf;
}

// libdvdnav starts the image in the title menu, presses its button at the
// menu's first navigation pack with buttons, and plays the title it
// jumps to through both chapters until it stops.
TEST_F(LayoutPageEndToEnd, LibdvdnavPressesTheMenuButtonAndPlaysToTheEnd) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const std::string image = BuildFromThePage(0);
  ASSERT_FALSE(image.empty());
  EXPECT_GT(encoder.subPictures.load(), 0);
  dvdnav_t* nav = nullptr;
  ASSERT_EQ(dvdnav_open(&nav, image.c_str()), DVDNAV_STATUS_OK);
  int presses = 0, titleBlocks = 0;
  std::vector<int> parts;  // title 1's parts in the order they played
  const bool stopped = gentest::PlayUntilStop(nav, [&](int event, uint8_t*, int) {
    if (event == DVDNAV_NAV_PACKET && presses == 0 && dvdnav_is_domain_vmgm(nav)) {
      pci_t* pci = dvdnav_get_current_nav_pci(nav);
      if (pci && pci->hli.hl_gi.btn_ns > 0) {
        EXPECT_EQ(dvdnav_button_select_and_activate(nav, pci, 1), DVDNAV_STATUS_OK)
            << dvdnav_err_to_string(nav);
        ++presses;
      }
    }
    if (!dvdnav_is_domain_vts(nav)) return;
    int32_t title = 0, part = 0;
    if (event == DVDNAV_BLOCK_OK) ++titleBlocks;
    if (event == DVDNAV_CELL_CHANGE && dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK &&
        title == 1 && (parts.empty() || parts.back() != part))
      parts.push_back(part);
  });
  dvdnav_close(nav);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(parts, (std::vector<int>{1, 2}));
  EXPECT_GT(titleBlocks, 0);
}

// With 2054 bytes a sector the layout makes the volume and anchor files
// and the converter the image, of whole 2054-byte sectors.
TEST_F(LayoutPageEndToEnd, A2054BuildGivesAConvertedImage) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const std::string image = BuildFromThePage(1);
  ASSERT_FALSE(image.empty());
  const auto bytes = std::filesystem::file_size(image);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(bytes % 2054, 0u) << bytes;
  EXPECT_NE(bytes % 2048, 0u) << bytes;
}

// Premastering to an emulated DVD-R recorder writes the image to its
// medium as it is.
TEST_F(LayoutPageEndToEnd, PremasteringToADvdrWritesTheImage) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  CScsiEmulation scsi;
  CScsiInterface* previous = CScsiInterface::Install(&scsi);
  const std::string medium = media.File("medium.img");
  std::vector<uint8_t> extra(20, ' ');
  extra[0] = '0';
  scsi.AddDevice({1, 3, 0},
                 std::make_unique<CScsiEmulatedRecorder>(
                     MakeInquiry(5, "PIONEER", "DVD-RW  DVR-104", "1.00", extra), medium, 2295104));
  layouttest::PromptJumpingClock clock;
  CClock* previousClock = CClock::Install(&clock);
  const std::string image = BuildFromThePage(0, true);
  CClock::Install(previousClock);
  CScsiInterface::Install(previous);
  ASSERT_FALSE(image.empty());
  const std::string written = filetest::ReadAll(medium);
  const std::string built = filetest::ReadAll(image);
  ASSERT_GE(written.size(), built.size());
  // The medium holds the image but for the marks a recordable disc
  // carries: byte 47 of the video manager's information (and its backup)
  // and bit 0 of byte 1057 in the navigation packs.
  EXPECT_EQ(written.size(), built.size());
  int marks = 0;
  for (size_t sector = 0; sector + 2048 <= built.size(); sector += 2048) {
    const char* was = built.data() + sector;
    const char* now = written.data() + sector;
    if (std::memcmp(was, now, 2048) == 0) continue;
    const bool manager = std::memcmp(was, "DVDVIDEO-VMG", 12) == 0;
    const bool navPack =
        std::memcmp(was, "\0\0\1\xBA", 4) == 0 && std::memcmp(was + 14, "\0\0\1\xBB", 4) == 0;
    for (size_t at = 0; at < 2048; ++at) {
      if (was[at] == now[at]) continue;
      ++marks;
      const bool recordable = (manager && at == 47) || (navPack && at == 1057 && now[at] == (was[at] | 0x01));
      EXPECT_TRUE(recordable) << "sector " << sector / 2048 << " byte " << at;
    }
  }
  EXPECT_GT(marks, 0);
}

}  // namespace

#else

TEST(LayoutPageEndToEnd, StartBuildsAnImageTheReadersAccept) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

#endif
