// New projects from a settings record with a loop template, built end to
// end by "Create DVD Video" into VIDEO_TS and a disc image and judged by
// outside readers: lsdvd lists the title, libdvdread reads the chains'
// next-PGC numbers, and libdvdnav plays through the first list into the
// loop and round it; a branch template's root menu carries its buttons'
// links to the branches in the navigation packs (libdvdread's navRead_PCI,
// libdvdnav's command printer), and mpv plays the title.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !QM_HAVE_DVDNAV

namespace {

TEST(ProjectFromWizardInterop, JudgedByLibdvdreadAndLibdvdnav) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav");
}

}  // namespace

#else

#include "ShellTestFixture.h"

#include "CreateDvdVideo.h"
#include "DiscJudges.h"
#include "AudioTestSupport.h"
#include "MuxListEncoder.h"
#include "MuxTestSupport.h"
#include "NVCommandPrinter.h"
#include "NavPackJudge.h"
#include "OverlexTestSupport.h"
#include "ProjectFromWizard.h"
#include "ProjectWizardSetting.h"

namespace {

class NpwDiscBuild : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetQuillmarkDocViews(&views);
    app = std::make_unique<CQuillmarkProApp>();
    ASSERT_TRUE(app->InitInstance());
  }
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    SetQuillmarkDocViews(nullptr);
    ShellTest::TearDown();
  }
  // A clip of the frames within the disc's rates (closed GOPs of 15),
  // confirmed by ffprobe.
  std::string Clip(const std::string& name, int frames) {
    const std::string path = folder.Path(name + ".m2v");
    std::vector<std::string> argv =
        muxtest::LavfiMpeg2Arguments("testsrc=size=720x480:rate=30000/1001", frames, "4M");
    argv.insert(argv.end(), {"-maxrate", "8M", "-bufsize", "1835k", "-aspect", "4:3", "-g", "15", "-bf", "2",
                             "-flags", "+cgop", "-sc_threshold", "1000000000", "-f", "mpeg2video", path});
    int status = -1;
    filetest::RunAndCapture(argv, &status);
    EXPECT_EQ(status, 0) << name;
    const std::string probed = filetest::RunAndCapture(
        {audiotest::kFfprobe, "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", path});
    EXPECT_EQ(probed.substr(0, 10), "mpeg2video") << name;
    return path;
  }
  static CWizardTrack* AddClip(CWizardTrack& parent, const std::string& clip) {
    CWizardTrack* track = parent.AddTrack();
    EXPECT_TRUE(track->SetVideoFileSpec(MFileSpecWin(MString::FromUtf8(clip))));
    return track;
  }
  // The settings of a project in the test's folder with its layout folders
  // there.
  void Prepare(const char* name) {
    settings.SetScenarioFilePath(MString::FromUtf8(folder.Path(name)));
    settings.SetTargetDir(MString::FromUtf8(folder.Path("target")));
    settings.SetDvdRootDir(MString::FromUtf8(folder.Path("dvd")));
    settings.SetMultiplexerDir(MString::FromUtf8(folder.Path("mux")));
    settings.SetPCFileDir(MString::FromUtf8(folder.Path("pc")));
  }
  // Creates the project and builds its disc.
  createdvd::Run Build() {
    CreateProjectFromSettings(*app, settings);
    CZuzDatabaseBase* database = app->GetDocument() ? app->GetDocument()->GetDatabase() : nullptr;
    EXPECT_NE(database, nullptr);
    if (!database) return {};
    // The image folder is the layout page's choice.
    OLayoutInfo::GetLayoutInfo(database)->SetDiscImageDirectory(
        MString::FromUtf8(folder.Path("image")).view(), false);
    ooObj::CommitDatabase(database);
    ZuzSetEngineDispatch(&engine);
    createdvd::Run run = createdvd::CreateDvdVideo(database, engine);
    ZuzSetEngineDispatch(nullptr);
    return run;
  }

  ShellViewsRecorder views;
  std::unique_ptr<CQuillmarkProApp> app;
  CProjectWizardSetting settings;
  dmEngineQueue engine;
  // The track module's test encoder makes the sub-pictures under menus.
  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

// The program chains libdvdnav plays in title 1 from its start, each once
// it is entered, until it has entered `count` of them.
std::vector<int> PlayedChains(const std::string& dvd, size_t count) {
  std::vector<int> chains;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) return chains;
  if (dvdnav_title_play(nav, 1) == DVDNAV_STATUS_OK) {
    uint8_t block[DVD_VIDEO_LB_LEN];
    for (int step = 0; step < 200000 && chains.size() < count; ++step) {
      int event = 0, length = 0;
      if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP)
        break;
      if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
      if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
      if (event != DVDNAV_CELL_CHANGE) continue;
      int32_t title = 0, pgcn = 0, pgn = 0;
      if (dvdnav_current_title_program(nav, &title, &pgcn, &pgn) != DVDNAV_STATUS_OK) continue;
      if (chains.empty() || chains.back() != pgcn) chains.push_back(pgcn);
    }
  }
  dvdnav_close(nav);
  return chains;
}

// Each chain's next-PGC number in title set 1, as libdvdread reads them.
std::vector<int> NextChainNumbers(const std::string& dvd) {
  std::vector<int> next;
  gentest::ReaderLog log;
  dvd_reader_t* reader = DVDOpen2(&log, &log.logger, dvd.c_str());
  if (!reader) return next;
  if (ifo_handle_t* ifo = ifoOpen(reader, 1)) {
    const pgcit_t* chains = ifo->vts_pgcit;
    for (int i = 0; chains && i < chains->nr_of_pgci_srp; ++i)
      next.push_back(chains->pgci_srp[i].pgc ? chains->pgci_srp[i].pgc->next_pgc_nr : -1);
    ifoClose(ifo);
  }
  DVDClose(reader);
  return next;
}

// Two first-list clips A, B and a loop of C, D, E: the disc's chains link
// A→B→C→D→E→C, and a player goes through A and B into the loop and
// round it back to C.
TEST_F(NpwDiscBuild, LoopTemplateProjectPlaysIntoItsLoop) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kLsdvd), "lsdvd");
  Prepare("Loop.scn");
  SWizardTracks* tracks = settings.GetTemplateWizard()->GetTracks();
  tracks->wizardType = kWizardLoop;
  const char* const names[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i)
    AddClip(i < 2 ? tracks->firstRoot : tracks->secondRoot, Clip(names[i], 30 + 15 * i));
  const createdvd::Run run = Build();
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  ASSERT_EQ(run.layoutStatus, 0) << ::testing::PrintToString(run.messages);
  const std::string dvd = run.folders.dvdRoot;

  const discjudge::IfoReport ifos = discjudge::ReadIfos(dvd);
  EXPECT_EQ(ifos.titleSets, 1);
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);
  const discjudge::Listing listing = discjudge::List(run.image);
  EXPECT_EQ(listing.titles.size(), 1u) << listing.xml;
  EXPECT_EQ(NextChainNumbers(dvd), (std::vector<int>{2, 3, 4, 5, 3}));
  EXPECT_EQ(PlayedChains(dvd, 7), (std::vector<int>{1, 2, 3, 4, 5, 3, 4}));
}

// A branch root of 8 children: every navigation pack of the root's menu
// with its 8 buttons carries LinkPGCN to chains 2 to 9, the children in
// order; mpv plays the title.
TEST_F(NpwDiscBuild, BranchTemplateMenuLinksToItsBranches) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(discjudge::kMpv), "mpv");
  Prepare("Branch.scn");
  SWizardTracks* tracks = settings.GetTemplateWizard()->GetTracks();
  tracks->wizardType = kWizardBranch;
  CWizardTrack& root = tracks->secondRoot;
  ASSERT_TRUE(root.SetVideoFileSpec(MFileSpecWin(MString::FromUtf8(Clip("menu", 60)))));
  const std::string picture = folder.Path("buttons.bmp");
  ASSERT_TRUE(overlextest::WriteBmp(picture, overlextest::FromCodes(64, 32, std::vector<int>(64 * 32, 1))));
  ASSERT_TRUE(root.SetSubPicFileSpec(MFileSpecWin(MString::FromUtf8(picture))));
  const std::string branch = Clip("branch", 30);
  for (int i = 0; i < 8; ++i) AddClip(root, branch);
  const createdvd::Run run = Build();
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  ASSERT_EQ(run.layoutStatus, 0) << ::testing::PrintToString(run.messages);
  const std::string dvd = run.folders.dvdRoot;
  const discjudge::IfoReport ifos = discjudge::ReadIfos(dvd);
  EXPECT_TRUE(ifos.complaints.empty()) << ::testing::PrintToString(ifos.complaints);
  EXPECT_EQ(NextChainNumbers(dvd), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1}));

  const navjudge::Judgement judged = navjudge::Judge(dvd + "/VIDEO_TS/VTS_01_1.VOB", 0);
  NVCommandPrinter printer;
  ASSERT_TRUE(printer.Ready());
  int menus = 0;
  for (const navjudge::NavPack& pack : judged.packs) {
    const hli_t& hli = pack.pci.hli;
    if (hli.hl_gi.hli_ss == 0 || hli.hl_gi.btn_ns == 0) continue;
    SCOPED_TRACE(pack.pack);
    ++menus;
    ASSERT_EQ(hli.hl_gi.btn_ns, 8);
    for (int n = 0; n < 8; ++n) {
      std::array<uint8_t, 8> word;
      std::memcpy(word.data(), hli.btnit[n].cmd.bytes, 8);
      const std::string printed = printer.Print(word);
      EXPECT_NE(printed.find("LinkPGCN " + std::to_string(n + 2)), std::string::npos) << printed;
    }
  }
  EXPECT_GT(menus, 0);

  const discjudge::MpvRun mpv = discjudge::PlayWithMpv(run.image, folder.Path("mpv.log"), 0, 60);
  EXPECT_EQ(mpv.status, 0) << mpv.output;
  EXPECT_TRUE(mpv.errors.empty()) << ::testing::PrintToString(mpv.errors);
}

}  // namespace

#endif
