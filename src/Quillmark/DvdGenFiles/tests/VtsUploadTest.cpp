// The title set upload over a scripted scenario: the container's tables
// by what the set has (menu languages, one-sequential titles), the title
// copy-management record with its title key (never shown), the tables
// deleted by a failing step, and the driver's upload of every title set
// with its VOB sets and the layer break of a two-layer disc, also inside a
// whole generator run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileTestSupport.h"
#include "MuxProfileGuard.h"
#include "MuxTestSupport.h"
#include "DiscInfo.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "OutsideJudge.h"
#include "DvdGenFiles.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "LayoutLog.h"
#include "MenuPgciUnitTab.h"
#include "PgcInfoTab.h"
#include "TMapTabInfo.h"
#include "VobSet.h"
#include "VtsInfoMgrTab.h"
#include "VtsInfo.h"
#include "support/AttributeMedia.h"
#include "support/FakeScenarioView.h"
#include "support/OneTitleUpload.h"

namespace {

using gentest::FakeScenario;

// Two title sets: "VTS A" with the title track a (scenes a_1, a_2) and a
// title of one chain of two programs over them, "VTS B" with the menu
// track m (m_1) and the title track b (b_1) with its title.
FakeScenario TwoSets() {
  // The track index in s.tracks follows the order a, m, b. Scene names are unique over both sets,
  // so a name alone tells which VOB set has to supply it.
  FakeScenario s;
  s.titleSets = {{"VTS A", {{"First", {{"pgc_a", {{"a_1"}, {"a_2"}}}}}}},
                 {"VTS B", {{"Second", {{"pgc_b", {{"b_1"}}}}}}}};
  FakeScenario::Track a;
  a.name = "a";
  a.scenes = {"a_1", "a_2"};
  // Each track starts as a copy of the one before. Track b takes its space 2 from m this way and
  // resets only its name, scenes and domain, so changing m changes b as well.
  FakeScenario::Track m = a;
  m.name = "m";
  m.scenes = {"m_1"};
  m.domain = kDomainVtsMenu;
  m.space = 2;
  FakeScenario::Track b = m;
  b.name = "b";
  b.scenes = {"b_1"};
  b.domain = kDomainVtsTitle;
  s.tracks = {a, m, b};
  return s;
}

// Fixture for uploads from a scripted scenario. The layout log is open from SetUp on, so uploads
// and layouts can write to it until a test calls Log. Each test sets run.view itself.
struct VtsUpload : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;

  void SetUp() override {
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    run.fsList.directory = folder.Path();
    ASSERT_EQ(::mkdir(folder.File("VIDEO_TS").c_str(), 0700), 0);
    ASSERT_EQ(OpenLayoutLog(run.layoutLog, folder.File("layout.log"), CLayoutLog::kModeFile), 0);
  }

  // A set of one ten-sector VOB unit per scene, read through an out list.
  std::unique_ptr<C_VobSet> SetOf(const std::string& name, const std::vector<std::string>& scenes) {
    auto set = std::make_unique<C_VobSet>(name);
    set->SetRun(&run);
    const std::string vob = folder.File(name + ".vob");
    const int fd = ::open(vob.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a set.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(scenes.size()) * 10 * 2048), 0);
    ::close(fd);
    set->AddVobFile(vob);
    std::string rows;
    for (size_t i = 0; i < scenes.size(); ++i) {
      const int n = static_cast<int>(i);
      // Scene i covers the sectors 10 * i to 10 * i + 9, so the second scene begins at sector 10,
      // where the layer test looks for its marker.
      rows += gentest::Row("VOBU", n + 1, 10 * n, 10 * n + 9, "CEL", 1, n + 1, scenes[i]);
    }
    filetest::WriteAll(folder.File(name + ".lst"), rows);
    EXPECT_EQ(set->ReadOutList(folder.File(name + ".lst"), nullptr, nullptr), 0);
    return set;
  }

  // Closes the log before reading it, so later steps are no longer recorded. Call it once, after
  // the last step to be checked.
  std::string Log() {
    CloseLayoutLog(run.layoutLog);
    return filetest::ReadAll(folder.File("layout.log"));
  }
};

// The menu table depends on the number of menu languages and the time map table on the
// one-sequential flag, independently of each other. The four cases cover neither, each alone and
// both together.
TEST_F(VtsUpload, TablesByWhatTheSetHas) {
  struct Case {
    int menuLanguages;
    bool oneSequential;
  };
  for (const Case& c : {Case{0, false}, Case{2, false}, Case{0, true}, Case{1, true}}) {
    SCOPED_TRACE(::testing::Message() << c.menuLanguages << c.oneSequential);
    FakeScenario scenario = TwoSets();
    // The attributes are keyed by title set number, counted from 1, and this test uploads set 1.
    scenario.setAttributes[1].menuLanguages = c.menuLanguages;
    scenario.setAttributes[1].oneSequentialTitle = c.oneSequential;
    auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
    // The run gets a bare pointer, so the view has to live through the upload and the layout. The
    // next case puts in its own view before the run is used again.
    run.view = view.get();
    auto titles = SetOf("vts01_title", {"a_1", "a_2"});
    C_VtsInfo vts;
    vts.SetRun(&run);
    // The VOB set is attached before the upload, as the layout below needs it.
    vts.SetTitleVobSet(titles.get());
    filetest::MessageLog messages;
    ASSERT_EQ(vts.UploadFromDB(VideoSpaceHandle{1}), 0);
    // The object was created without a name; the upload takes it from the scenario.
    EXPECT_EQ(vts.GetName(), "VTS A");
    EXPECT_EQ(messages.messages, std::vector<std::string>{"I:Reading Database for VTS<VTS A> \r\n"});
    EXPECT_TRUE(vts.HasMgrTab());
    EXPECT_TRUE(vts.HasPttTab());
    EXPECT_NE(vts.GetPgcInfoTab(), nullptr);
    EXPECT_EQ(vts.GetMenuPgciUnitTab() != nullptr, c.menuLanguages > 0);
    EXPECT_EQ(vts.GetTMapTab() != nullptr, c.oneSequential);
    // A missing table has no address.
    ASSERT_EQ(vts.LayoutIt(), 0);
    // Sector 0 holds the management table itself, so no other table can have address 0 and the
    // value can stand for "not there".
    EXPECT_EQ(vts.GetMgrTab().GetField32(C_VtsInfoMgrTab::kVtsmPgciUtSa) != 0, c.menuLanguages > 0);
    EXPECT_EQ(vts.GetMgrTab().GetField32(C_VtsInfoMgrTab::kVtsTmaptSa) != 0, c.oneSequential);
  }
}

// Uploads one title set per case and checks the copy-management values, the title key as hex text,
// whether the key file path was asked for, and the exact messages. In all cases the upload itself
// succeeds, even when the key file cannot be opened.
TEST_F(VtsUpload, TitleCopyManagementAndTitleKey) {
  // Keys 0 and 1 of the file; key 1 belongs to the second title set.
  const std::string keyFile = folder.File("SMA3_ET.BIN");
  // Keys are five bytes each and picked by title set number less one: set 2 reads from offset 5
  // and gets A1B2C3D4E5.
  filetest::WriteAll(keyFile, std::string("\x11\x22\x33\x44\x55\xA1\xB2\xC3\xD4\xE5", 10));
  struct Case {
    int set;
    int cpSec;
    std::string keyPath;
    const char* titleKey;
    const char* keyText;
    bool keyFileAsked;
    bool openFailed;
  };
  // Only the path of a file that does not exist is expected to report a failed open. In the last
  // case cpSec is 0, and then the key file path is not asked for at all.
  const Case cases[] = {
      {2, 1, keyFile, "A1B2C3D4E5", "SecretKeyNam", true, false},
      {1, 1, keyFile, "1122334455", "SecretKeyNam", true, false},
      {1, 1, folder.File("missing.bin"), "0000000000", "SecretKeyNam", true, true},
      {1, 1, " " + keyFile, "0000000000", "SecretKeyNam", true, false},
      {1, 1, "", "0000000000", "SecretKeyNam", true, false},
      {1, 0, keyFile, "0000000000", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.set << c.cpSec << c.keyPath);
    FakeScenario scenario = TwoSets();
    scenario.titleKeyFilePath = c.keyPath;
    FakeScenario::SetAttributes& set = scenario.setAttributes[c.set];
    // The three numbers come back below as GetCpm, GetCpSec and GetCgms; only the middle one
    // changes between the cases.
    set.copy = {1, c.cpSec, 3};
    // The name has 13 characters and the key text keeps 12, so "SecretKeyNam" is expected.
    set.encryptKeyName = "SecretKeyName";
    auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
    run.view = view.get();
    // The scenes have to match the uploaded set: set 1 plays a_1 and a_2, set 2 plays b_1.
    auto titles = c.set == 1 ? SetOf("vts01_title", {"a_1", "a_2"}) : SetOf("vts02_title", {"b_1"});
    C_VtsInfo vts;
    vts.SetRun(&run);
    vts.SetTitleVobSet(titles.get());
    filetest::MessageLog messages;
    ASSERT_EQ(vts.UploadFromDB(VideoSpaceHandle{static_cast<uint32_t>(c.set)}), 0);
    const CCopyManagement& copy = vts.GetTitleCopyManagement();
    EXPECT_EQ(copy.GetCpm(), 1);
    EXPECT_EQ(copy.GetCpSec(), c.cpSec);
    EXPECT_EQ(copy.GetCgms(), 3);
    EXPECT_EQ(copy.GetTitleKeyText(), c.titleKey);
    EXPECT_STREQ(copy.GetKeyText(), c.keyText);
    EXPECT_EQ(view->CallsOf("GetTitleKeyFilePath").size(), c.keyFileAsked ? 1u : 0u);
    std::vector<std::string> expected = {"I:Reading Database for VTS<" +
                                         view->GetName(VideoSpaceHandle{static_cast<uint32_t>(c.set)}) +
                                         "> \r\n"};
    if (c.openFailed) expected.push_back("E:Open failed. (File: " + c.keyPath + ")");
    EXPECT_EQ(messages.messages, expected);
  }
  // The keys never reach the layout log.
  const std::string log = Log();
  // The search is case-sensitive, so the key with letters is looked for in both spellings. The
  // other has digits only and needs one.
  for (const char* key : {"A1B2C3D4E5", "1122334455", "a1b2c3d4e5"})
    EXPECT_EQ(log.find(key), std::string::npos);
}

TEST_F(VtsUpload, FailingStepDeletesTheTables) {
  FakeScenario scenario = TwoSets();
  // The upload reads the picture size from the track's video, so a file that does not exist makes
  // it fail partway.
  scenario.trackVideo["a"] = {folder.File("missing.m2v"), 0, false, 0};
  scenario.setAttributes[1].menuLanguages = 1;
  scenario.setAttributes[1].oneSequentialTitle = true;
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  run.view = view.get();
  auto titles = SetOf("vts01_title", {"a_1", "a_2"});
  C_VtsInfo vts;
  vts.SetRun(&run);
  vts.SetTitleVobSet(titles.get());
  // These two tables are put in by hand before the upload, so the checks below show that a failure
  // also removes tables it did not create. Ownership passes to vts, and the test must not delete
  // them.
  vts.SetMenuPgciUnitTab(new C_MenuPgciUnitTab);
  vts.SetTMapTab(new C_TMAPTabInfo);
  EXPECT_LT(vts.UploadFromDB(VideoSpaceHandle{1}), 0);
  EXPECT_FALSE(vts.HasMgrTab());
  EXPECT_FALSE(vts.HasPttTab());
  EXPECT_EQ(vts.GetPgcInfoTab(), nullptr);
  EXPECT_EQ(vts.GetMenuPgciUnitTab(), nullptr);
  EXPECT_EQ(vts.GetTMapTab(), nullptr);
  // The image belongs to the management table, so after the failure there is none to point to.
  EXPECT_EQ(vts.GetVtsiMatImage(), nullptr);
  // What is left refuses to be laid out or written.
  EXPECT_EQ(vts.LayoutIt(), -1);
  EXPECT_EQ(vts.GetIfoSize(), -1);
  gentest::MemoryFile file;
  EXPECT_EQ(vts.Write(file), -1);
  // The refusal comes before any output, so no partial IFO is left.
  EXPECT_TRUE(file.bytes.empty());
  // The text is matched as emitted, with its last bracket left open.
  EXPECT_NE(Log().find("Error: Mpeg Video Data Set Failed, file<" + folder.File("missing.m2v") +
                       ">, st<-1> (C_VtsInfoMgrTab::SetSourcePictureResolution()"),
            std::string::npos);
}

// Runs the driver over both title sets with different layer scenes, then lays out and writes each
// set, because the layer scene is visible only through its markers in the file list.
TEST_F(VtsUpload, DriverUploadsEverySetWithItsLayerBreak) {
  struct Case {
    const char* name;
    int layerMode;
    int domain;
    int space;
    const char* scene;
    int status;
    std::vector<std::string> errors;
    // Indexed by title set, as is layerScene: entry 0 is "VTS A" and entry 1 is "VTS B".
    bool atStart[2];
    const char* layerScene[2];  // as the IFO entries show it
  };
  // Domain 4 goes with the title scenes and 2 with the menu scene, while 3 is refused. With the
  // layer mode off the same 3 passes, so the domain is checked only for a two-layer disc. The
  // space selects the title set, 2 for "VTS B".
  const Case cases[] = {
      {"InvalidDomain", 1, 3, 1, "a_1", -1, {"E:Unknown (dual scene)domain<3>"}, {false, false}, {"", ""}},
      {"LayerModeOff", 0, 3, 1, "a_1", 0, {}, {false, false}, {"", ""}},
      {"FirstTitleScene", 1, 4, 1, "a_1", 0, {}, {true, false}, {"a_1", ""}},
      {"InsideTitles", 1, 4, 1, "a_2", 0, {}, {false, false}, {"a_2", ""}},
      {"FirstMenuScene", 1, 2, 2, "m_1", 0, {}, {false, true}, {"", "m_1"}},
      {"NoScene", 1, 4, 1, "", 0, {}, {false, false}, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario scenario = TwoSets();
    scenario.discLayerMode = c.layerMode;
    scenario.dualScene = c.scene;
    scenario.dualSceneDomain = c.domain;
    scenario.dualSceneSpace = c.space;
    auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
    run.view = view.get();
    CDvdGenFiles gen;
    gen.SetRun(&run);
    gen.view = view;
    gen.dvdRoot = folder.Path();
    // The first title set has no menu VOB set, so positions in this list do not match title set
    // numbers. The checks below expect entry 0 for set 1, and entries 1 and 2 for the menu and
    // titles of set 2.
    gen.vobSets.push_back(SetOf("vts01_title", {"a_1", "a_2"}));
    gen.vobSets.push_back(SetOf("vts02_menu", {"m_1"}));
    gen.vobSets.push_back(SetOf("vts02_title", {"b_1"}));
    filetest::MessageLog messages;
    ASSERT_EQ(gen.UploadVtsFromDB(), c.status);
    // Only error lines are compared; the information lines of the upload are left out.
    std::vector<std::string> errors;
    for (const std::string& m : messages.messages)
      if (m.rfind("E:", 0) == 0) errors.push_back(m);
    EXPECT_EQ(errors, c.errors);
    // After a refused upload there is no list of title sets to look at.
    if (c.status != 0) continue;
    ASSERT_EQ(gen.vtsList.size(), 2u);
    EXPECT_EQ(gen.vtsCount, 2);
    // The sets are also chained to each other, in the same order as the list.
    EXPECT_EQ(gen.vtsList[0]->Next(), gen.vtsList[1].get());
    EXPECT_EQ(gen.vtsList[0]->GetTitleVobSet(), gen.vobSets[0].get());
    EXPECT_EQ(gen.vtsList[0]->GetMenuVobSet(), nullptr);
    EXPECT_EQ(gen.vtsList[1]->GetMenuVobSet(), gen.vobSets[1].get());
    EXPECT_EQ(gen.vtsList[1]->GetTitleVobSet(), gen.vobSets[2].get());
    for (int v = 0; v < 2; ++v) {
      SCOPED_TRACE(v);
      C_VtsInfo& vts = *gen.vtsList[static_cast<size_t>(v)];
      EXPECT_EQ(vts.GetLayerAtStart(), c.atStart[v]);
      // The IFO entry carries ":0" when the layer begins with the set; a
      // layer inside the set marks the VOB where its scene begins.
      ASSERT_EQ(vts.LayoutIt(), 0);
      // With a new list for each set, the first line is this set's IFO entry.
      run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
      ASSERT_GT(gen.WriteVTS(&vts, v + 1), 0);
      const std::string& bytes = static_cast<const gentest::MemoryFile*>(run.fsList.file.get())->bytes;
      std::string text;
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
      const std::string ifoLine = text.substr(0, text.find('\n'));
      EXPECT_NE(ifoLine.find(GenFormat("VTS_%02d_0.IFO", v + 1)), std::string::npos) << text;
      // The length is tested first so that substr cannot start before the beginning of a short
      // line.
      EXPECT_EQ(ifoLine.size() > 2 && ifoLine.substr(ifoLine.size() - 2) == ":0", c.atStart[v]) << text;
      // In these sets only a_2 begins at sector 10, so this marker can come only from the
      // "InsideTitles" case.
      const bool marked = text.find(":10") != std::string::npos;
      // The first part asks whether a scene name is expected at all. For a_2 in the first set the
      // result is true; for a_1 it is false, because that layer is shown by ":0".
      EXPECT_EQ(marked, *c.layerScene[v] != 0 && !c.atStart[v]) << text;
    }
  }
}

// A whole generator run with the real uploads: the title set's IFO carries
// the attributes of the scenario's title track and audio stream.
TEST_F(VtsUpload, WholeRunUploadsTheTitleSetFromTheScenario) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ProfileGuard profile;
  const std::string target = folder.File("target");
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  DiscInfo prepared;
  // The target folder gets its disc information file before the run starts; the file list is read
  // from the same folder afterwards.
  ASSERT_EQ(prepared.WriteTo(MString::FromUtf8(target + "/discinfo.ifo")), 0);
  const std::string video = folder.File("wide.m2v");
  // A real video is needed here, since the upload takes the picture attributes from the file. The
  // 16:9 shape is what the attribute check below relies on.
  ASSERT_TRUE(gentest::MakeAspectVideo(video, "720x480", "30000/1001", "16:9"));

  FakeScenario::Track track;
  track.name = "a";
  track.scenes = {"a_1", "a_2"};
  FakeScenario scenario = gentest::OneTrackScenario(folder.Path(), track);
  scenario.titleSets[0].titles = {{"movie", {{"pgc", {{"a_1"}, {"a_2"}}}}}};
  scenario.trackVideo["a"] = {video, 0, false, 2};
  FakeScenario::AudioStream audio;
  audio.data.path = folder.File("a.ac3");
  audio.languageType = 1;
  audio.languageCode = "en";
  scenario.setAttributes[1].audio = {audio};
  scenario.setAttributes[1].copy = {1, 0, 2};
  auto view = std::make_shared<gentest::FakeScenarioView>(scenario);
  // GenFiles takes only the parameters, so the scripted view is installed for it and must stay in
  // scope until the run has ended.
  gentest::ScopedFakeView installed(view);

  filetest::MessageLog messages;
  GenFilesParams params = gentest::RunParams(folder.Path());
  // The collected messages are printed on failure, as the result alone does not tell which step
  // went wrong.
  ASSERT_EQ(GenFiles(&params), 0) << ::testing::PrintToString(messages.messages);
  EXPECT_NE(
      std::find(messages.messages.begin(), messages.messages.end(), "I:Reading Database for VTS<VTS A> \r\n"),
      messages.messages.end());
  const std::string ifo = filetest::ReadAll(folder.File("dvd/VIDEO_TS/VTS_01_0.IFO"));
  ASSERT_GE(ifo.size(), 2048u);
  EXPECT_EQ(ifo.substr(0, 12), "DVDVIDEO-VTS");
  // The high byte 0x4E is 01 00 11 10 in pairs of bits, and the 11 is the 16:9 aspect of the video
  // made above.
  EXPECT_EQ(gentest::Be16(ifo, C_VtsInfoMgrTab::kVtsVAtr), 0x4E00u);
  EXPECT_EQ(gentest::Be16(ifo, C_VtsInfoMgrTab::kVtsAstNs), 1u);
  // The literal is split after \xC1 because the "e" of "en" is a hex digit and would be read as
  // part of the escape. The length of 6 keeps the two zero bytes at the end.
  EXPECT_EQ(ifo.substr(C_VtsInfoMgrTab::kVtsAstAtr, 6), std::string("\x04\xC1"
                                                                    "en\0\0",
                                                                    6));
  // No menus: the menu fields are 0.
  EXPECT_EQ(gentest::Be16(ifo, C_VtsInfoMgrTab::kVtsmVAtr), 0u);
  EXPECT_EQ(gentest::Be16(ifo, C_VtsInfoMgrTab::kVtsmSpstNs), 0u);
  // The files of the title set carry its copy management.
  const std::string list = filetest::ReadAll(target + "/fslist.lst");
  std::string text;
  // The list holds two-byte characters; the first byte of each pair is enough for its ASCII text.
  for (size_t i = 0; i + 1 < list.size(); i += 2) text.push_back(list[i]);
  // The copy values {1, 0, 2} are written with two digits each, which gives 01, 00 and 02.
  EXPECT_NE(text.find("010002"), std::string::npos) << text;
}

}  // namespace
