// VOB production from a scripted scenario with real VOBs: the VOB sets of
// each domain, VOB IDs and sectors running on across a set's tracks with
// their location entries, cancelled runs and the size check; and one
// track's VOB through GenVob: the multiplexed mark, the remake road judged
// by libdvdread's reading of the navigation packs, and the failures.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

// Runs VOB production over a scripted FakeScenarioView, through CDvdGenFiles::MuxFromDB for whole
// VOB sets and through GenVob for single tracks. A test builds tracks, wraps them in a scenario
// and a view, runs the production, then compares the message log, the calls the view recorded and
// the files in the mux folder. Where sector numbers and VOB IDs matter, libdvdread decodes the
// navigation packs as an independent check. The fixture owns the temporary folder and the run
// object that the generators use. Without libdvdread only this placeholder is built.
TEST(VobProductionInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "MakeVobTestSupport.h"
#include "MuxProfileGuard.h"
#include "NavPackJudge.h"
#include "DvdGenFiles.h"
#include "GenFilesRun.h"
#include "GenVob.h"
#include "VobList.h"
#include "VobLocationInfo.h"
#include "VobSet.h"
#include "support/FakeScenarioView.h"

namespace {

using gentest::FakeScenario;
using gentest::FakeScenarioView;

// The track gets a single scene named after it, so track "t" has the scene "t_1".
FakeScenario::Track Track(const std::string& name, int domain, int space, int frames = 30) {
  FakeScenario::Track t;
  t.name = name;
  t.domain = domain;
  t.space = space;
  t.frames = frames;
  t.scenes = {name + "_1"};
  return t;
}

// Sectors are 2048 bytes, and a partial one at the end would not be counted. A missing file makes
// file_size throw, which fails the test.
int Sectors(const std::string& path) { return static_cast<int>(std::filesystem::file_size(path) / 2048); }

// The messages of a kind ("E:", "I:") that contain the text.
std::vector<std::string> With(const filetest::MessageLog& log, const std::string& text) {
  // Matches are kept in log order. The text may stand anywhere in a message, so an empty result
  // proves that no message holds it.
  std::vector<std::string> found;
  for (const std::string& m : log.messages)
    if (m.find(text) != std::string::npos) found.push_back(m);
  return found;
}

class VobProduction : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the mux
    // folder being there.
    ASSERT_EQ(::mkdir(folder.File("mux").c_str(), 0700), 0);
  }

  // The scenario has one title set, "VTS A". Tracks of that set use space 1 and tracks of the
  // video manager use space 0.
  FakeScenario Scenario(std::vector<FakeScenario::Track> tracks, bool vmg = true) {
    FakeScenario s;
    s.hasVideoManager = vmg;
    s.titleSets = {{"VTS A", {}}};
    s.tracks = std::move(tracks);
    s.muxDir = folder.File("mux");
    s.mediaDir = folder.Path();
    return s;
  }
  // A generator over the view as its set-up leaves it.
  std::unique_ptr<CDvdGenFiles> Generator(std::shared_ptr<FakeScenarioView> view) {
    auto gen = std::make_unique<CDvdGenFiles>();
    // The generator works with the fixture's run by address. Locals of a test body are destroyed
    // before the fixture, so the run outlives the generator.
    gen->SetRun(&run);
    gen->view = std::move(view);
    gen->m_targetDirPath = folder.Path();
    gen->m_muxDirPath = folder.File("mux");
    gen->logFile = folder.File("mux.log");
    gen->muxParamPath = folder.File("muxparam.lst");
    gen->vobLocation = std::make_unique<CVobLocationInfo>();
    gen->vobLocation->SetFilePath(folder.File("VobLocation.ifo"));
    return gen;
  }
  std::vector<std::string> SetNames(const CDvdGenFiles& gen) const {
    std::vector<std::string> names;
    for (const auto& set : gen.vobSets) names.push_back(set->GetName());
    return names;
  }

  ProfileGuard profile;
  filetest::TempFolder folder;
  CGenFilesRun run;
};

TEST_F(VobProduction, TitleSetDomains) {
  struct Case {
    const char* name;
    std::vector<FakeScenario::Track> tracks;
    int status;
    std::string message;
    std::vector<std::string> sets;
  };
  // A title set must have titles but can do without menus: missing titles end the run with -1,
  // missing menus only leave an information message.
  const Case cases[] = {
      {"menus without titles",
       {Track("menu", kDomainVtsMenu, 1)},
       -1,
       "E:No VTS Title Tracks found (VTS Title) VTS#01",
       {"vts01_menu"}},
      {"titles without menus",
       {Track("title", kDomainVtsTitle, 1)},
       0,
       "I:No VTS<VTS A> Language Tracks found",
       {"vts01_title"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = std::make_shared<FakeScenarioView>(Scenario(c.tracks));
    auto gen = Generator(view);
    filetest::MessageLog log;
    EXPECT_EQ(gen->MuxFromDB(), c.status);
    // Comparing with a list of one element checks the full text and also that the message was
    // logged just once.
    EXPECT_EQ(With(log, c.message), std::vector<std::string>{c.message});
    EXPECT_EQ(SetNames(*gen), c.sets);
    // The menu VOB was made before the failure; titles start at VOB ID 1.
    EXPECT_TRUE(std::filesystem::exists(folder.File("mux/" + c.tracks[0].name + ".VOB")));
    // These two must be fatal checks, since the line after them goes through the first set and its
    // first list.
    ASSERT_FALSE(gen->vobSets.empty());
    ASSERT_NE(gen->vobSets[0]->GetFirstList(), nullptr);
    EXPECT_EQ(gen->vobSets[0]->GetFirstList()->GetVobId(), 1);
  }
}

TEST_F(VobProduction, TracksOfOneSetRunOn) {
  // The first two tracks share the menu domain of the video manager and so end up in one set. The
  // third belongs to the title set and gets a set of its own.
  auto view = std::make_shared<FakeScenarioView>(
      Scenario({Track("first", kDomainVmgMenu, 0, 60), Track("second", kDomainVmgMenu, 0),
                Track("t", kDomainVtsTitle, 1)}));
  auto gen = Generator(view);
  // The file is put there beforehand so that its absence afterwards shows that a successful run
  // removes it.
  filetest::WriteAll(folder.File("muxparam.lst"), "x");
  ASSERT_EQ(gen->MuxFromDB(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("muxparam.lst")));
  EXPECT_EQ(SetNames(*gen), (std::vector<std::string>{"volMgr_menu", "vts01_title"}));
  const C_VobSet& menus = *gen->vobSets[0];
  const int first = Sectors(folder.File("mux/first.VOB"));
  const int second = Sectors(folder.File("mux/second.VOB"));
  EXPECT_EQ(menus.GetTotalSectors(), first + second);
  const int secondId = menus.GetFirstList()->GetVobId() + 1;
  ASSERT_NE(menus.FindVobList(secondId), nullptr);

  // The second VOB's navigation packs carry its VOB ID and the sectors
  // after the first VOB's.
  const navjudge::Judgement judged =
      navjudge::Judge(folder.File("mux/second.VOB"), static_cast<uint32_t>(first));
  ASSERT_FALSE(judged.packs.empty());
  EXPECT_EQ(judged.packs[0].dsi.dsi_gi.nv_pck_lbn, static_cast<uint32_t>(first));
  EXPECT_EQ(judged.packs[0].dsi.dsi_gi.vobu_vob_idn, secondId);
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);

  // This has to follow MuxFromDB, whose run supplies the track entries being written.
  ASSERT_EQ(gen->WriteVobLocationInfo(), 0);
  const std::string location = filetest::ReadAll(folder.File("VobLocation.ifo"));
  // Builds the expected text of one entry. Relative and absolute sectors get the same numbers
  // because each set here starts at sector 0 and stays within one output file.
  const auto entry = [&](int number, const std::string& vob, const std::string& file, int start, int end) {
    return "\tTrack " + std::to_string(number) + "\n\t{\n\t\tMuxFile = \"" + folder.File("mux/" + vob) +
           "\" \n\t\tStartVobFile = \"" + file + "\" \n\t\tStartRelSector = " + std::to_string(start) +
           " \n\t\tStartAbsSector = " + std::to_string(start) + " \n\t\tEndVobFile = \"" + file +
           "\" \n\t\tEndRelSector = " + std::to_string(end) + " \n\t\tEndAbsSector = " + std::to_string(end) +
           " \n\t}\n";
  };
  // End sectors are inclusive. With 100 and 50 sectors the entries would run from 0 to 99 and from
  // 100 to 149.
  EXPECT_NE(location.find("VMG \n{\n" + entry(1, "first.VOB", "VIDEO_TS.VOB", 0, first - 1) + "\n" +
                          entry(2, "second.VOB", "VIDEO_TS.VOB", first, first + second - 1)),
            std::string::npos)
      << location;
  // Another group starts over with track 1 and sector 0.
  EXPECT_NE(location.find("VTS 1 Title \n{\n" +
                          entry(1, "t.VOB", "VTS_01_1.VOB", 0, Sectors(folder.File("mux/t.VOB")) - 1)),
            std::string::npos)
      << location;
}

TEST_F(VobProduction, CancelledRuns) {
  struct Case {
    int domain;
    int space;
    bool failedText;        // "MuxFromDB:MuxVMG failed"
    bool reachedTitleSets;  // the title sets were walked
    bool paramFileKept;     // muxparam.lst
  };
  // Cancelled in the multiplexer, and on the remake road (which leaves the
  // parameter file to the step).
  for (const bool remade : {false, true}) {
    // A cancel in the video manager's menus is logged as a MuxVMG failure and stops the run before
    // the title sets. A cancel in a title track is reached through the title sets and logs no such
    // text. On the remake road the parameter file survives only in the first case.
    for (const Case& c :
         {Case{kDomainVmgMenu, 0, true, false, true}, Case{kDomainVtsTitle, 1, false, true, false}}) {
      SCOPED_TRACE(std::to_string(c.domain) + (remade ? " remade" : " multiplexed"));
      FakeScenario::Track track = Track("t", c.domain, c.space);
      track.multiplexed = remade;
      auto view = std::make_shared<FakeScenarioView>(Scenario({track}));
      auto gen = Generator(view);
      // The flag is set before the run begins, so the outcome does not depend on timing.
      std::atomic<bool> stop{true};
      gen->SetStopFlagPtr(&stop);
      if (remade) {
        // The remake road works on a VOB that already exists, so one sector of zeros is laid out
        // for it together with a parameter file.
        filetest::WriteAll(folder.File("mux/t.VOB"), std::string(2048, '\0'));
        filetest::WriteAll(folder.File("muxparam.lst"), "x");
      }
      filetest::MessageLog log;
      EXPECT_NE(gen->MuxFromDB(), 0);
      EXPECT_EQ(With(log, "MuxFromDB:MuxVMG failed").size(), c.failedText ? 1u : 0u);
      EXPECT_TRUE(With(log, "MuxFromDB:MuxVTS failed").empty());
      EXPECT_TRUE(With(log, "Multiplexing failed").empty());
      EXPECT_EQ(view->CallsOf("GetTitleTracks").empty(), !c.reachedTitleSets);
      // A cancelled track must stay unmarked. The mark sends the next run down the remake road,
      // which would then work on an unfinished VOB.
      EXPECT_TRUE(view->CallsOf("MarkTrackMultiplexed").empty());
      // Only the multiplexing road asks the view for mux lists, so the call must be missing
      // exactly when the track is remade.
      EXPECT_TRUE(view->CallsOf("WriteTrackMuxLists").empty() == remade);
      if (remade) {
        EXPECT_TRUE(With(log, "ReMakeVob failed").empty());
        EXPECT_EQ(std::filesystem::exists(folder.File("muxparam.lst")), c.paramFileKept);
      }
    }
  }
}

TEST_F(VobProduction, VobSizeCheck) {
  filetest::WriteAll(folder.File("three.vob"), std::string(3 * 2048, '\0'));
  struct Case {
    const char* file;
    int sectors;
    bool ok;
    std::string text;
  };
  // The file holds 3 * 2048 = 6144 bytes, so a count of 3 passes without a message and a count of
  // 4 is a mismatch. A missing file has its own message.
  const Case cases[] = {
      {"three.vob", 3, true, ""},
      {"three.vob", 4, false,
       "Size of Vob file \"" + folder.File("three.vob") + "\" mismatch. Please contact technical support."},
      {"missing.vob", 1, false, "Open Vob File \"" + folder.File("missing.vob") + "\" failed. st: "},
  };
  auto gen = Generator(std::make_shared<FakeScenarioView>(Scenario({})));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::to_string(c.sectors));
    filetest::MessageLog log;
    const int st = gen->CheckVobSize(c.sectors, folder.File(c.file));
    EXPECT_EQ(st == 0, c.ok);
    if (c.ok) {
      EXPECT_TRUE(log.messages.empty());
    } else {
      ASSERT_EQ(log.messages.size(), 1u);
      // Searching backwards from position 0 tests for a prefix. The open failure ends with a
      // status that the table leaves out.
      EXPECT_EQ(log.messages[0].rfind("E:" + c.text, 0), 0u) << log.messages[0];
    }
  }
}

class GenVobRun : public VobProduction {
 protected:
  // Takes the first title track of the first title set, so the scenario must contain one or the
  // indexing goes out of range. The angle block flag is not touched here, so a test that needs it
  // sets it after this call.
  void Fill(MGenVobArg& arg, FakeScenarioView& view, int vobId, int firstSector) {
    arg.view = &view;
    arg.kind = 2;
    arg.videoSpace = view.GetTitleSets()[0];
    arg.track = view.GetTitleTracks(arg.videoSpace)[0];
    arg.vobPath = folder.Wide("mux/t.VOB");
    arg.outListPath = folder.Wide("mux/t.lst");
    arg.logPath = folder.Wide("mux.log");
    arg.muxParamPath = folder.Wide("muxparam.lst");
    arg.infoListPath = folder.Wide("mux/infofile.1");
    arg.vobId = vobId;
    arg.firstSector = firstSector;
  }
};

TEST_F(GenVobRun, UpToDateTrackIsRemadeInPlace) {
  auto view = std::make_shared<FakeScenarioView>(Scenario({Track("t", kDomainVtsTitle, 1)}));
  MGenVobArg arg;
  Fill(arg, *view, 1, 0);
  ASSERT_EQ(GenVob(&arg), 0);
  // This mark decides the second call: with it set, GenVob remakes the existing VOB instead of
  // multiplexing again.
  ASSERT_EQ(view->CallsOf("MarkTrackMultiplexed").size(), 1u);
  // Removing the list of the first run lets the later check show that the remake writes no new
  // one.
  std::filesystem::remove(folder.File("mux/infofile.1"));

  // The same file now gets another VOB ID and start sector, both of which have to be patched into
  // its navigation packs.
  Fill(arg, *view, 5, 300);
  filetest::MessageLog log;
  ASSERT_EQ(GenVob(&arg), 0);
  EXPECT_EQ(log.messages, std::vector<std::string>{"I:Remaking Vob"});
  // The view's record covers both runs, so a count of one means that the remake asked for no
  // lists.
  EXPECT_EQ(view->CallsOf("WriteTrackMuxLists").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder.File("mux/infofile.1")));
  const navjudge::Judgement judged = navjudge::Judge(folder.File("mux/t.VOB"), 300);
  ASSERT_FALSE(judged.packs.empty());
  // Each pack must name its own position counted from the new base: the pack at sector 0 of the
  // file says 300, one at sector 15 would say 315.
  for (const navjudge::NavPack& pack : judged.packs) {
    EXPECT_EQ(pack.dsi.dsi_gi.nv_pck_lbn, 300 + pack.pack);
    EXPECT_EQ(pack.dsi.dsi_gi.vobu_vob_idn, 5);
  }
  EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
}

TEST_F(GenVobRun, MultiplexedMark) {
  struct Case {
    const char* name;
    bool entersAngleBlock;
    bool trackField2;
    bool spaceField2;
    bool marked;
  };
  const Case cases[] = {
      {"plain", false, false, false, true},
      {"enters an angle block", true, false, false, false},
      {"captions differ", false, false, true, false},
      {"captions alike", false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario::Track track = Track("t", kDomainVtsTitle, 1, 90);
    track.entersAngleBlock = c.entersAngleBlock;
    track.line21Field2 = c.trackField2;
    FakeScenario scenario = Scenario({track});
    scenario.spaceLine21Field2 = c.spaceField2;
    auto view = std::make_shared<FakeScenarioView>(scenario);
    MGenVobArg arg;
    Fill(arg, *view, 1, 0);
    // The flag exists both in the scenario's track and in the argument, so both are set to the
    // same value.
    arg.entersAngleBlock = c.entersAngleBlock ? 1 : 0;
    filetest::MessageLog log;
    ASSERT_EQ(GenVob(&arg), 0);
    EXPECT_EQ(With(log, "I:Creating Multiplexer info").size(), 1u);
    // Whole messages are counted here, because a substring search would also accept longer
    // messages that contain this text.
    EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), "I:Multiplexing"), 1);
    EXPECT_TRUE(With(log, "Remaking Vob").empty());
    EXPECT_EQ(view->CallsOf("MarkTrackMultiplexed").size(), c.marked ? 1u : 0u);
  }
}

// What reaches the multiplexer from the view's answers and the
// generator's settings, with a recording multiplexer in its place.
TEST_F(VobProduction, TrackAnswersReachTheMultiplexer) {
  struct Case {
    const char* name;
    bool seamlessStart, seamlessEnd, endsInAngle;
    uint32_t adaptation;
    int seamlessFlags;
  };
  // A seamless start alone gives flags of 1 and both ends together give 3, so the seamless end
  // contributes 2.
  const Case cases[] = {
      {"plain", false, false, false, 0, 0},
      {"seamless start", true, false, false, 1, 1},
      {"seamless both, angle end", true, true, true, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario::Track track = Track("t", kDomainVtsTitle, 1);
    track.seamlessStart = c.seamlessStart;
    track.seamlessEnd = c.seamlessEnd;
    track.endsInAngleOrSeamless = c.endsInAngle;
    auto view = std::make_shared<FakeScenarioView>(Scenario({track}));
    auto gen = Generator(view);
    gen->adaptation = c.adaptation;
    // The guard lasts for one case, and the checks below expect a record with that case's single
    // multiplexer call.
    makevobtest::EngineGuard engines;
    ASSERT_EQ(gen->MuxFromDB(), 0);
    ASSERT_EQ(makevobtest::Record().mux.size(), 1u);
    const MMuxArg& mux = makevobtest::Record().mux[0];
    EXPECT_EQ(mux.m_seamlessFlags, c.seamlessFlags);
    // Stripping follows the track's angle or seamless ending answer and not the seamless flags: a
    // seamless start alone leaves it at 0.
    EXPECT_EQ(mux.m_stripSeqEnd, c.endsInAngle ? 1 : 0);
    EXPECT_EQ(mux.m_preUnit, 0);
    EXPECT_EQ(mux.m_adaptationId, static_cast<int32_t>(c.adaptation));
    EXPECT_EQ(mux.m_pesScrambling, 0);
    EXPECT_EQ(mux.m_firstVobId, 1);
    EXPECT_EQ(mux.m_lbnBase, 0);
    EXPECT_EQ(mux.m_logFile.ToUtf8(), folder.File("mux.log"));
    // The information list is named after the process in the mux folder.
    const std::vector<std::string> lists = view->CallsOf("WriteTrackMuxLists");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0],
              "WriteTrackMuxLists t 2 VTS A " + folder.File("mux/infofile.") + std::to_string(::getpid()));
  }
}

TEST_F(GenVobRun, Failures) {
  auto view = std::make_shared<FakeScenarioView>(Scenario({Track("t", kDomainVtsTitle, 1)}));
  // Each required path left empty.
  for (MString MGenVobArg::*path :
       {&MGenVobArg::vobPath, &MGenVobArg::outListPath, &MGenVobArg::logPath, &MGenVobArg::infoListPath}) {
    MGenVobArg arg;
    Fill(arg, *view, 1, 0);
    // Each pass fills a fresh argument and blanks a single path, so the rejection can only come
    // from that path.
    arg.*path = MString();
    EXPECT_FALSE(arg.IsValid());
    EXPECT_EQ(GenVob(&arg), -1);
  }
  // Invalid arguments have to be turned away before the view is asked anything about the track.
  EXPECT_TRUE(view->CallsOf("TrackNeedsMultiplex").empty());

  // A cancelled multiplex gives the VOB maker's status without its text.
  MGenVobArg arg;
  Fill(arg, *view, 1, 0);
  std::atomic<bool> stop{true};
  arg.SetStopFlagPtr(&stop);
  filetest::MessageLog log;
  EXPECT_NE(GenVob(&arg), 0);
  EXPECT_TRUE(With(log, "Multiplexing failed").empty());
  EXPECT_TRUE(view->CallsOf("MarkTrackMultiplexed").empty());
}

TEST_F(GenVobRun, ListsNotWritten) {
  FakeScenario scenario = Scenario({Track("t", kDomainVtsTitle, 1)});
  // The view answers -2 but GenVob returns -1, so callers learn of the failure through the message
  // and not through the view's own status.
  scenario.muxListsAnswer = -2;
  auto view = std::make_shared<FakeScenarioView>(scenario);
  MGenVobArg arg;
  Fill(arg, *view, 1, 0);
  filetest::MessageLog log;
  EXPECT_EQ(GenVob(&arg), -1);
  EXPECT_EQ(With(log, "E:"), std::vector<std::string>{"E:MakeMuxList failed, Track<t> \n"});
  // Without its lists the track must not reach the multiplexer, so no VOB may appear.
  EXPECT_FALSE(std::filesystem::exists(folder.File("mux/t.VOB")));
}

}  // namespace

#endif
