// The generator's driver with a scripted scenario: which steps run, their
// statuses and messages, the clean-up of Finish; the set-up of the
// folders, paths, layout log and progress; the pre-check; the disc
// information read, updated from the video manager and written back; the
// defaults of the argument record and the scripted view itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <filesystem>

#include "FileTestSupport.h"
#include "VolumeTestSupport.h"
#include "DiscInfo.h"
#include "DvdGenFiles.h"
#include "GenFilesDriver.h"
#include "GenFilesParams.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "MessageIds.h"
#include "ThreadStatus.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "VtsInfo.h"
#include "support/FakeScenarioView.h"

namespace {

using gentest::FakeScenario;
using gentest::FakeScenarioView;
using voltest::ScopedEnv;

// User messages as "E:text", "W5:text" (the page when it is not the
// default), "I:text".
class PagedMessages : public LListener {
 public:
  // Listening starts at construction, so a test declares the object just before the call whose
  // messages it checks. What was reported earlier is not in the list, and the destructor takes the
  // object off again before the next case counts its own messages.
  PagedMessages() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~PagedMessages() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SMessageActionInfo*>(parameter);
    // The text pointer is read further down, so a record without one is dropped here together with
    // the codes below the user range.
    if (message < kMessageUserBase || !info || !info->text) return true;
    // The offset from the base packs two values: the units digit is the kind, the tens plus one
    // the page. An offset of 42 gives kind 2 on page 5.
    const int32_t kind = (message - kMessageUserBase) % 10;
    const int32_t page = (message - kMessageUserBase) / 10 + 1;
    std::string tag = kind == kMessageKindError ? "E" : kind == kMessageKindWarning ? "W" : "I";
    // Only the build page is marked in the tag. A message of any other page looks like one of the
    // default page.
    if (page == kMessageTargetBuild) tag += "5";
    all.push_back(tag + ":" + MString(info->text).ToUtf8());
    return true;
  }
  // Looks at the first letter only, so an error counts whatever its page. Each entry begins with
  // its tag, so m[0] exists even when the message text is empty.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& m : all)
      if (m[0] == 'E') errors.push_back(m);
    return errors;
  }
  std::vector<std::string> all;
};

// The status records of the progress display.
class StatusRecords : public LListener {
 public:
  StatusRecords() { CThreadStatus::GetThreadStatus()->AddListener(this); }
  ~StatusRecords() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* info = static_cast<const SThreadStatusInfo*>(parameter);
    if (message != kMessageTaskStatus || !info) return true;
    // The flags tell which fields of a record are filled. Each value is kept on its own, so a
    // record with only a position does not wipe the range or text of an earlier one, and the last
    // value of each kind remains.
    if (info->flags & kStatusRange) range = info->range;
    if (info->flags & kStatusText) status = info->status.ToUtf8();
    if (info->flags & kStatusPosition) position = info->position;
    return true;
  }
  // Minus one means that no record carried the value. That keeps "never reported" apart from a
  // reported position of 0, which one test expects.
  int64_t range = -1;
  int64_t position = -1;
  std::string status;
};

// Gives each test its own temporary folder and an argument record whose paths all lie in it. The
// two ScopedEnv members hold the environment variables at null, so a setting in the caller's shell
// cannot change a result. A test that needs a value declares another ScopedEnv in an inner scope,
// which ends before these members do.
struct GenFilesDriver : ::testing::Test {
  filetest::TempFolder folder;
  GenFilesParams params;
  ScopedEnv noOrder{"LOCATION_ORDER_FILE", nullptr};
  ScopedEnv check{"NO_PRELAYOUT_CHECK", nullptr};

  // Only the target folder is made, because the log and the lists are opened in it. The DVD root
  // and the multiplexer's folder are left to the run or to the single test.
  void SetUp() override {
    ASSERT_EQ(::mkdir(folder.File("target").c_str(), 0700), 0);
    params.m_targetDir = folder.Wide("target");
    params.m_dvdRootDir = folder.Wide("dvd");
    params.m_muxDir = folder.Wide("mux");
    params.m_fsListPath = folder.Wide("target/fslist.lst");
    params.m_layoutLogPath = folder.Wide("target/layout.log");
    params.m_segLocPath = folder.Wide("target/seginfo.lst");
  }
  std::string Log() const { return filetest::ReadAll(folder.File("target/layout.log")); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder.File(name)); }
};

// Makes one step fail per row and checks four things: the status, the closing errors, which
// uploads were reached and what is left on disk. A step after the failing one would show up as an
// extra error or an extra upload.
TEST_F(GenFilesDriver, FailingStepsStopTheRun) {
  enum Fail { kInit, kValidate, kRules, kMux, kVtsUpload, kVmgUpload, kList, kNone };
  struct Case {
    Fail fail;
    int status;
    std::vector<std::string> errors;
    std::vector<std::string> steps;  // the uploads that ran
  };
  // The full list serves the rows that get as far as the second upload, including those that fail
  // in it or after it.
  const std::vector<std::string> uploads = {"vts", "vmg"};
  const Case cases[] = {
      {kInit,
       -1,
       {"E:m_targetDirPath is not set.(CDvdGenFiles::CreateDVDDir())", "E:Init failed. st<-1>"},
       {}},
      {kValidate, -1, {"E:Validate From DB failed"}, {}},
      {kRules, -1, {"E:PreCheck From DB failed"}, {}},
      {kMux, -1, {"E:MuxVMGMenu:No VMG Object", "E:MuxFromDB:MuxVMG failed", "E:Multiplex failed"}, {}},
      {kVtsUpload, -1, {"E:Unknown (dual scene)domain<9>", "E:VTS Upload failed"}, {"vts"}},
      {kVmgUpload, -1, {"E:VMG Upload failed"}, uploads},
      {kList, -1, {"E:LayoutFOpenList() failed."}, uploads},
      {kNone, 0, {}, uploads},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    // The rows share one temporary folder. Without this clean-up, a log or DVD root left by one
    // row would be taken for the work of the next, and the mkdir below would fail on an existing
    // folder.
    std::filesystem::remove_all(folder.File("mux"));
    std::filesystem::remove_all(folder.File("dvd"));
    std::filesystem::remove(folder.File("target/layout.log"));
    ASSERT_EQ(::mkdir(folder.File("mux").c_str(), 0700), 0);
    // The marker is looked for after the run. Its absence shows that the run itself removed the
    // folder.
    filetest::WriteAll(folder.File("mux/kept.lst"), "x");
    FakeScenario scenario;
    // Each answer is turned to "no" only in the row that names it, so everything before the wanted
    // step succeeds.
    scenario.valid = c.fail != kValidate;
    scenario.rulesHold = c.fail != kRules;
    scenario.hasVideoManager = c.fail != kMux;
    // A layer break at a scene (of a menu chain) in a domain that does
    // not exist.
    if (c.fail == kVtsUpload) {
      scenario.languages.push_back({{}, 0, {{"menu", {{"s"}}}}, {}});
      scenario.dualScene = "s";
      scenario.dualSceneDomain = 9;
      scenario.discLayerMode = 1;
    }
    // Text data whose file is missing.
    if (c.fail == kVmgUpload) {
      scenario.textDataMode = 1;
      scenario.textDataPath = folder.File("missing.txt");
    }
    // The test keeps its own shared pointer, since the recorded calls are read after GenFiles has
    // returned. GenFiles takes no view as an argument, so the fake is installed for the length of
    // this scope.
    auto view = std::make_shared<FakeScenarioView>(scenario);
    gentest::ScopedFakeView installed(view);
    // A copy for each row, so that a path emptied or redirected for one row does not carry over to
    // the next.
    GenFilesParams p = params;
    // Deletion is asked for in every row. A folder that survives is therefore due to the failure
    // and not to the option.
    p.m_deleteMuxDir = true;
    if (c.fail == kInit) p.m_targetDir = MString();
    // The list's folder is missing.
    if (c.fail == kList) p.m_fsListPath = folder.Wide("missing/fslist.lst");
    PagedMessages messages;
    EXPECT_EQ(GenFiles(&p), c.status);
    // The driver's own errors end the list (after those of the failing step).
    std::vector<std::string> errors = messages.Errors();
    // Keeps as many errors from the end as the row expects: with five reported and two expected,
    // the first three go. The successful row expects none and is left untrimmed, so any error
    // there makes it fail.
    if (errors.size() > c.errors.size() && !c.errors.empty())
      errors.erase(errors.begin(), errors.end() - static_cast<long>(c.errors.size()));
    EXPECT_EQ(errors, c.errors);
    // The title set upload first asks for the layer break, the video
    // manager's reads its menu languages.
    std::vector<std::string> steps;
    // The steps are inferred from the questions put to the view, which works for a failing step
    // too, as it asks before it fails.
    if (!view->CallsOf("GetDualScene").empty()) steps.push_back("vts");
    if (!view->CallsOf("GetLanguages VMG").empty()) steps.push_back("vmg");
    EXPECT_EQ(steps, c.steps);
    // A failed run keeps the multiplexer's folder.
    EXPECT_EQ(Exists("mux/kept.lst"), c.fail != kNone);
    // The project is checked before anything is written: a refused one
    // leaves no DVD root and no log.
    EXPECT_EQ(view->CallsOf("ValidateRoot").size(), 1u);
    // The missing target folder belongs to this group as well: Init notices it before it makes the
    // DVD root or opens the log.
    if (c.fail == kInit || c.fail == kValidate || c.fail == kRules) {
      EXPECT_FALSE(Exists("dvd"));
      EXPECT_FALSE(Exists("target/layout.log"));
    } else {
      // The log was opened with its banner and closed.
      EXPECT_EQ(Log().rfind("##### Quillmark DVD Video Layout log file ##### \n", 0), 0u);
    }
  }
}

// Covers the four combinations of outcome and option. Only success together with option 1 removes
// the folder, while the log is closed in all of them.
TEST_F(GenFilesDriver, FinishDeletesTheMuxFolderOnlyAfterSuccess) {
  struct Case {
    bool succeeded;
    uint32_t options;
    bool kept;
  };
  for (const Case& c :
       {Case{true, 1, false}, Case{true, 0, true}, Case{false, 1, true}, Case{false, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << c.succeeded << " " << c.options);
    // The file sits one level down, so the removal has to be recursive. The call also accepts a
    // folder that the previous row has kept.
    std::filesystem::create_directories(folder.File("mux/sub"));
    filetest::WriteAll(folder.File("mux/sub/a.vob"), "x");
    // The run is declared before the generator, which gets a pointer to it. Locals are destroyed
    // in reverse order, so the pointer stays valid for the generator's whole life.
    CGenFilesRun run;
    CDvdGenFiles gen;
    gen.SetRun(&run);
    gen.m_muxDirPath = folder.File("mux");
    gen.options = c.options;
    // Finish needs an open stream here, otherwise the null check below would hold without anything
    // having been closed.
    ASSERT_EQ(OpenLayoutLog(run.layoutLog, folder.File("target/layout.log"), CLayoutLog::kModeFile), 0);
    gen.Finish(c.succeeded);
    EXPECT_EQ(Exists("mux"), c.kept);
    EXPECT_EQ(run.layoutLog.stream, nullptr);
  }
}

// Mode 0 clears the flag and mode 1 sets it. Mode 7 stands for an unknown mode and leaves the flag
// as it was, which is why it is tried with both starting values.
TEST_F(GenFilesDriver, JacketFlagFollowsTheJacketMode) {
  struct Case {
    int mode;
    bool before, after;
  };
  for (const Case& c :
       {Case{0, true, false}, Case{1, false, true}, Case{7, true, true}, Case{7, false, false}}) {
    SCOPED_TRACE(c.mode);
    FakeScenario scenario;
    scenario.jacketMode = c.mode;
    CDvdGenFiles gen;
    gen.view = std::make_shared<FakeScenarioView>(scenario);
    // The jacket folder cannot be made there.
    gen.dvdRoot = folder.File("missing/dvd");
    gen.jacketFlag = c.before;
    EXPECT_EQ(gen.UploadJacketFromDB(), 0);
    EXPECT_EQ(gen.jacketFlag, c.after);
    // A cleared flag makes the jacket step a no-op.
    EXPECT_EQ(gen.MakeJacket(), c.after ? -1 : 0);
  }
}

struct InitCase {
  const char* name;
  // Spoils one setting in a copy of the fixture's arguments. The fixture is passed too, for rows
  // that need a path in its folder.
  std::function<void(GenFilesDriver&, GenFilesParams&)> prepare;
  // A 0 does not mean success here: it marks the row whose status is only required to be negative.
  int status;
  std::vector<std::string> messages;
};

TEST_F(GenFilesDriver, InitFailures) {
  // A plain file used as a parent folder. Nothing can be created beneath it whatever the user's
  // rights, so these rows fail even for a superuser, where a permission bit would not stop the
  // call.
  const std::string file = folder.File("target/plain");
  const InitCase cases[] = {
      {"no target",
       [](GenFilesDriver&, GenFilesParams& p) { p.m_targetDir = MString(); },
       -1,
       {"E:m_targetDirPath is not set.(CDvdGenFiles::CreateDVDDir())"}},
      {"no mux",
       [](GenFilesDriver&, GenFilesParams& p) { p.m_muxDir = MString(); },
       -1,
       {"E:m_muxDirPath is not set.(CDvdGenFiles::CreateMUXDir())"}},
      {"root under a file",
       [&](GenFilesDriver&, GenFilesParams& p) { p.m_dvdRootDir = MString::FromUtf8(file + "/dvd"); },
       -1,
       {"E:" + file + "/dvd/ could not be created.\n"}},
      {"mux under a file",
       [&](GenFilesDriver&, GenFilesParams& p) { p.m_muxDir = MString::FromUtf8(file + "/mux"); },
       -1,
       {"E:" + file + "/mux/ could not be created.\n"}},
      {"no log path", [](GenFilesDriver&, GenFilesParams& p) { p.m_layoutLogPath = MString(); }, -1, {}},
      {"log unopenable",
       [&](GenFilesDriver&, GenFilesParams& p) { p.m_layoutLogPath = MString::FromUtf8(file + "/l.log"); },
       -1,
       {"E:Failed to open Logfile. (File: " + file + "/l.log)\n"}},
      {"disc info unreadable",
       [](GenFilesDriver& f, GenFilesParams& p) { p.m_discInfoPath = f.folder.Wide("target/none.ifo"); },
       0,
       {"E:Disc Info File<" + folder.File("target/none.ifo") + "> Read Failed"}},
  };
  filetest::WriteAll(file, "x");
  auto view = std::make_shared<FakeScenarioView>(FakeScenario{});
  gentest::ScopedFakeView installed(view);
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    GenFilesParams p = params;
    c.prepare(*this, p);
    CGenFilesRun run;
    CDvdGenFiles gen;
    gen.SetRun(&run);
    PagedMessages messages;
    const int st = gen.Init(&p);
    // The disc information's own read status, else -1.
    if (c.status == 0) {
      EXPECT_LT(st, 0);
    } else {
      EXPECT_EQ(st, c.status);
    }
    std::vector<std::string> errors = messages.Errors();
    // The disc information module may add its own reason first.
    if (errors.size() > c.messages.size())
      errors.erase(errors.begin(), errors.end() - static_cast<long>(c.messages.size()));
    EXPECT_EQ(errors, c.messages);
  }
}

// Starts from a used DVD root and a used multiplexer's folder. Init must empty VIDEO_TS,
// subfolders included, yet leave the multiplexer's files alone.
TEST_F(GenFilesDriver, InitPreparesFoldersPathsLogAndProgress) {
  std::filesystem::create_directories(folder.File("dvd/VIDEO_TS/old"));
  filetest::WriteAll(folder.File("dvd/VIDEO_TS/VTS_09_1.VOB"), "old");
  filetest::WriteAll(folder.File("dvd/VIDEO_TS/old/x"), "old");
  ASSERT_EQ(::mkdir(folder.File("mux").c_str(), 0700), 0);
  filetest::WriteAll(folder.File("mux/kept.olt"), "kept");
  FakeScenario scenario;
  // The two sizes differ so that they cannot be confused. The range is their sum, 3145728 +
  // 1573864 = 4719592, while the status text shows only the second: 1573864 / 1048576 is about
  // 1.50, hence "1.5 MB".
  scenario.sizeMuxed = 3 << 20;
  scenario.sizePlain = (3 << 19) + 1000;  // 1.5 MB and a little
  auto view = std::make_shared<FakeScenarioView>(scenario);
  gentest::ScopedFakeView installed(view);
  // German writes a decimal comma, so the second pass shows that the size text keeps its point
  // whatever the locale.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    // Copied into a string because a later setlocale may overwrite the storage behind the returned
    // pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A locale that is not installed gives null and changes nothing, so the pass can be left out
    // without restoring.
    if (!std::setlocale(LC_ALL, locale)) continue;
    CGenFilesRun run;
    CDvdGenFiles gen;
    gen.SetRun(&run);
    StatusRecords progress;
    const int st = gen.Init(&params);
    // Restored before the assertion, which returns from the test when it fails and would leave the
    // foreign locale to the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("dvd/VIDEO_TS")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("dvd/AUDIO_TS")));
    EXPECT_EQ(filetest::ReadAll(folder.File("mux/kept.olt")), "kept");
    // The arguments set no such path: it is derived from the target folder.
    EXPECT_EQ(gen.muxParamPath, folder.File("target/muxparam.lst"));
    EXPECT_EQ(progress.range, (3 << 20) + (3 << 19) + 1000);
    EXPECT_EQ(progress.status, "DVD-Video size  1.5 MB");
    EXPECT_EQ(progress.position, 0);
    // Closes the log so that its whole text can be read back. Passing false leaves the
    // multiplexer's folder for the second pass.
    gen.Finish(false);
    const std::string log = Log();
    // Only the fixed text around the product and version is compared, so a new version number does
    // not break the test.
    EXPECT_EQ(log.rfind("##### Quillmark DVD Video Layout log file ##### \n Product: \"", 0), 0u) << log;
    EXPECT_NE(log.find("\" \n Version: \""), std::string::npos) << log;
    EXPECT_NE(log.find("\" \n############################################### \n\n"), std::string::npos)
        << log;
  }
}

// A path in the arguments wins over the environment variable. The variable's bare file name is
// taken relative to the target folder, and with neither given the path stays empty.
TEST_F(GenFilesDriver, LocationOrderPath) {
  struct Case {
    const char* env;
    std::string field;
    std::string expected;
  };
  const Case cases[] = {
      {"order.txt", "", folder.File("target/order.txt")},
      {"order.txt", folder.File("mine.txt"), folder.File("mine.txt")},
      {nullptr, "", ""},
      {nullptr, folder.File("mine.txt"), folder.File("mine.txt")},
  };
  gentest::ScopedFakeView installed(std::make_shared<FakeScenarioView>(FakeScenario{}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv env("LOCATION_ORDER_FILE", c.env);
    GenFilesParams p = params;
    p.m_locationOrderPath = MString::FromUtf8(c.field);
    CGenFilesRun run;
    CDvdGenFiles gen;
    gen.SetRun(&run);
    ASSERT_EQ(gen.Init(&p), 0);
    EXPECT_EQ(gen.locationOrderPath, c.expected);
  }
}

// The root is validated first and the rules are checked second, and a refusal ends the questions
// at once. The last row would fail both, yet gives 0 with a warning, as the variable skips the
// check before the view is asked anything.
TEST_F(GenFilesDriver, PreCheck) {
  struct Case {
    const char* skip;
    bool valid, rulesHold;
    int status;
    std::vector<std::string> messages;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      // Then the video standard of every video space's tracks.
      {nullptr,
       true,
       true,
       0,
       {},
       {"ValidateRoot 5", "CheckRootTree 5", "GetVideoManager", "GetTitleSets", "GetMenuTracks VMG",
        "GetTitleSets"}},
      {nullptr, false, true, -1, {"E:Validate From DB failed"}, {"ValidateRoot 5"}},
      {nullptr, true, false, -1, {"E:PreCheck From DB failed"}, {"ValidateRoot 5", "CheckRootTree 5"}},
      {"1", false, false, 0, {"W5:Skip PreLayout Check"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.valid << c.rulesHold << (c.skip != nullptr));
    ScopedEnv env("NO_PRELAYOUT_CHECK", c.skip);
    FakeScenario scenario;
    scenario.valid = c.valid;
    scenario.rulesHold = c.rulesHold;
    auto view = std::make_shared<FakeScenarioView>(scenario);
    CDvdGenFiles gen;
    // Set directly, since PreCheck is called without Init.
    gen.view = view;
    PagedMessages messages;
    EXPECT_EQ(gen.PreCheck(), c.status);
    EXPECT_EQ(messages.all, c.messages);
    // The whole call list is compared, so an additional question or a changed order fails too.
    EXPECT_EQ(view->calls, c.asked);
  }
}

// A title's "Custom" availability flags that make a stream available
// which a chain's track does not carry refuse the build, naming the chain
// and the stream; under the "Adjust maximum streams" policy the same
// chain passes (its table leaves the stream out).
TEST_F(GenFilesDriver, PreCheckRefusesACustomStreamTheChainDoesNotCarry) {
  FakeScenario scenario;
  // Chain P plays a scene of track "one" and chain Q a scene of track "two". Only the second track
  // is given two audio streams and one sub-picture stream below.
  scenario.titleSets = {{"VTS", {{"T", {{"P", {{"s1"}}}, {"Q", {{"s2"}}}}}}}};
  scenario.tracks = {{"one", "", {"s1"}}, {"two", "", {"s2"}}};
  scenario.tracks[1].audioStreams = 2;
  scenario.tracks[1].subPictureStreams = 1;
  for (const bool custom : {true, false}) {
    SCOPED_TRACE(custom);
    for (const char* chain : {"P", "Q"}) {
      ScenarioView::SStreamAvailability& available = scenario.pgcInfo[chain].availability;
      available.audioPolicy = available.subPicturePolicy = custom ? 1 : 0;
      // Bit 0 stands for stream No. 1, so 3 asks for audio streams 1 and 2, and the 1 below for
      // sub-picture stream 1. Q's track has them all; P's lacks audio 2 and sub-picture 1.
      available.audioFlags = 3;
      available.subPictureFlags = 1;
    }
    CDvdGenFiles gen;
    gen.view = std::make_shared<FakeScenarioView>(scenario);
    PagedMessages messages;
    EXPECT_EQ(gen.PreCheck(), custom ? -1 : 0);
    // Both gaps of P are reported before the build is refused, so the check does not stop at the
    // first one. Q is not named.
    const std::vector<std::string> refused = {
        "E:PGC<P> has no audio stream No.<2>, which its title makes available",
        "E:PGC<P> has no sub-picture stream No.<1>, which its title makes available",
        "E:PreCheck From DB failed"};
    EXPECT_EQ(messages.all, custom ? refused : std::vector<std::string>{});
  }
}

// The project is invalid and also has no video manager. With the check skipped, the first fault
// goes unnoticed and the run fails only at the second, in the multiplexing step.
TEST_F(GenFilesDriver, SkippedPreCheckReachesVobProduction) {
  ScopedEnv skip("NO_PRELAYOUT_CHECK", "1");
  FakeScenario scenario;
  scenario.valid = false;
  scenario.hasVideoManager = false;
  auto view = std::make_shared<FakeScenarioView>(scenario);
  gentest::ScopedFakeView installed(view);
  PagedMessages messages;
  EXPECT_EQ(GenFiles(&params), -1);
  EXPECT_EQ(messages.all, (std::vector<std::string>{"W5:Skip PreLayout Check", "E:MuxVMGMenu:No VMG Object",
                                                    "E:MuxFromDB:MuxVMG failed", "E:Multiplex failed"}));
  EXPECT_TRUE(view->CallsOf("ValidateRoot").empty());
}

TEST_F(GenFilesDriver, WithoutCssGivesKeyRequiredAfterTheRead) {
  // A record with default values is written first, so that Init has a readable file whose scramble
  // status is 0.
  DiscInfo written;
  ASSERT_EQ(written.WriteTo(folder.Wide("target/discinfo.ifo")), 0);
  gentest::ScopedFakeView installed(std::make_shared<FakeScenarioView>(FakeScenario{}));
  for (const bool withoutCss : {false, true}) {
    GenFilesParams p = params;
    p.m_discInfoPath = folder.Wide("target/discinfo.ifo");
    p.m_withoutCss = withoutCss;
    CGenFilesRun run;
    CDvdGenFiles gen;
    gen.SetRun(&run);
    ASSERT_EQ(gen.Init(&p), 0);
    ASSERT_NE(gen.discInfo, nullptr);
    // The file says 0 in both passes. A 3 can remain only if the option is applied after the read,
    // which would otherwise overwrite it.
    EXPECT_EQ(gen.discInfo->GetScrambleStatus(), withoutCss ? 3 : 0);
  }
}

TEST_F(GenFilesDriver, DiscInformationFromTheVideoManager) {
  const std::string keyFile = folder.File("SMA3_AC.BIN");
  // The authentication value expected below, 0xF3, is the first of these two bytes.
  filetest::WriteAll(keyFile, std::string("\xF3\x01", 2));
  struct Case {
    const char* name;
    bool encrypted;
    int64_t before;
    std::string encryptedPath;
    int scramble;
    bool warned;
    std::string storedPath;
    uint8_t authentication;
  };
  const std::string ed = folder.File("SMA3_ED.BIN");
  // Without an encrypted title set an earlier 3 falls back to 0. With one, a key file turns 0 into
  // 1 and its path is stored, while a missing key file leaves 0 and gives a warning. An earlier 3
  // stays, and then the key file's path is not stored although it is given.
  const Case cases[] = {
      {"no encrypted title set", false, 3, ed, 0, false, "", 0},
      {"disc key without key file", true, 0, "", 0, true, "", 0},
      {"key file", true, 0, ed, 1, false, ed, 0xF3},
      {"key required kept", true, 3, ed, 3, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScenario scenario;
    scenario.encryptedTitleSet = c.encrypted;
    scenario.encryptedDiscKeyPath = c.encryptedPath;
    scenario.authenticationKeyPath = keyFile;
    CDvdGenFiles gen;
    gen.view = std::make_shared<FakeScenarioView>(scenario);
    gen.discInfoPath = folder.File("target/discinfo.ifo");
    gen.discInfo = std::make_unique<DiscInfo>();
    gen.discInfo->SetScrambleStatus(static_cast<int32_t>(c.before));
    gen.adaptation = 1;
    CGenFilesRun run;
    // The run only borrows the view, which the generator owns. It is declared after the generator
    // and so is gone first.
    run.view = gen.view.get();
    gen.SetRun(&run);
    gen.m_pVmg = std::make_unique<C_VmgInfo>();
    gen.m_pVmg->CopyCommon(gen);
    auto mat = std::make_unique<C_VmgInfoMgrTab>();
    // Entry i becomes bit i of the region mask: entries 0, 2 and 7 give 1 + 4 + 128 = 0x85.
    mat->SetRegionCodes({1, 0, 1, 0, 0, 0, 0, 1});
    // Three different values, so that an exchange of two of them on the way to the file would be
    // noticed.
    mat->SetCopyManagement(1, 2, 3);
    mat->SetDiscKeyText("987654321");
    // The table now belongs to the video manager, and mat is null from here on.
    gen.m_pVmg->SetVmgiMat(std::move(mat));
    PagedMessages messages;
    ASSERT_EQ(gen.SetDiscInfoFromVmg(), 0);
    EXPECT_EQ(messages.all, c.warned
                                ? std::vector<std::string>{"W5:Encrypted disc key file is not specified.\n"}
                                : std::vector<std::string>{});
    ASSERT_EQ(gen.WriteDiscInfo(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(gen.discInfoPath.c_str(), &st), 0);
    // The file can hold the disc key, so only its owner may read or write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Read into a fresh record, so that the values compared come from the file and not from the
    // generator's memory.
    DiscInfo read;
    ASSERT_EQ(read.ReadFrom(GenWide(gen.discInfoPath)), 0);
    EXPECT_EQ(read.GetStatus(), 2);
    EXPECT_EQ(read.GetAdaptation(), 1);
    EXPECT_EQ(read.GetRegionMask(), 0x85u);
    EXPECT_EQ(read.GetCopyrighted(), 1);
    EXPECT_EQ(read.GetCps(), 2);
    EXPECT_EQ(read.GetCgms(), 3);
    EXPECT_EQ(read.GetScrambleStatus(), c.scramble);
    EXPECT_EQ(read.GetEncryptedDiscKey().ToUtf8(), c.storedPath);
    // Key and authentication are compared only in the row that stores a key file.
    if (!c.storedPath.empty()) {
      EXPECT_EQ(read.GetDiscKey(), 987654321u);
      EXPECT_EQ(read.GetAuthentication(), c.authentication);
    }
    // The key never reaches a message.
    for (const std::string& m : messages.all) EXPECT_EQ(m.find("987654321"), std::string::npos);
  }
}

TEST(GenFilesParamsRecord, Defaults) {
  const GenFilesParams p;
  EXPECT_EQ(p.m_pStopFlag, nullptr);
  EXPECT_EQ(p.m_pCanKill, nullptr);
  EXPECT_EQ(p.m_pProjectDatabase, nullptr);
  // Pointers, so that the loop looks at the record's own strings and a failure does not depend on
  // copies.
  const MString* texts[] = {&p.m_text2,           &p.m_targetDir,     &p.m_dvdRootDir,        &p.m_muxDir,
                            &p.m_fsListPath,      &p.m_layoutLogPath, &p.m_muxLogPath,        &p.m_text9,
                            &p.m_text10,          &p.m_discInfoPath,  &p.m_locationOrderPath, &p.m_segLocPath,
                            &p.m_vobLocationPath, &p.m_jacketListPath};
  for (const MString* text : texts) EXPECT_TRUE(text->IsEmpty());
  EXPECT_FALSE(p.m_deleteDvdRoot);
  EXPECT_FALSE(p.m_deleteMuxDir);
  EXPECT_FALSE(p.m_withoutCss);
  EXPECT_EQ(p.m_adaptation, 0u);
}

// Checks the fake itself, as the driver tests rely on its answers and on the exact wording of its
// call records.
TEST(FakeScenarioViewTest, AnswersAndRecords) {
  FakeScenario scenario;
  scenario.titleSets = {{"VTS A", {{"movie", {{"main", {{"a_1", "a_2"}, {"b_1"}}}}}}}, {"VTS B", {}}};
  scenario.tracks = {{"trackA", "a.m2v", {"a_1", "a_2"}}, {"trackB", "b.m2v", {"b_1"}}};
  scenario.sizeMuxed = 7;
  scenario.sizePlain = 5;
  scenario.encryptedTitleSet = true;
  scenario.encryptedDiscKeyPath = "ed";
  scenario.authenticationKeyPath = "ac";
  scenario.jacketMode = 1;
  // A refusal here and a negative status below, so that the answers can be told from plain
  // success.
  scenario.markAnswer = false;
  scenario.muxListsAnswer = -2;
  FakeScenarioView view(scenario);
  ASSERT_TRUE(view.GetVideoManager());
  const std::vector<VideoSpaceHandle> sets = view.GetTitleSets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(view.GetName(sets[1]), "VTS B");
  EXPECT_TRUE(view.GetTitles(sets[1]).empty());
  const std::vector<TitleHandle> titles = view.GetTitles(sets[0]);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(view.GetName(titles[0]), "movie");
  const std::vector<PgcHandle> pgcs = view.GetPgcs(titles[0]);
  ASSERT_EQ(pgcs.size(), 1u);
  EXPECT_EQ(view.GetName(pgcs[0]), "main");
  const std::vector<ProgramHandle> programs = view.GetPrograms(pgcs[0]);
  ASSERT_EQ(programs.size(), 2u);
  std::vector<std::string> scenes, tracks;
  for (ProgramHandle program : programs) {
    for (CellHandle cell : view.GetCells(program)) {
      // A cell leads to its scene, and the scene to the track that lists the scene's name. Both
      // scenes of the first program therefore give trackA.
      const SceneHandle scene = view.GetLinkedScene(cell);
      scenes.push_back(view.GetName(scene));
      tracks.push_back(view.GetName(view.GetTrackOfScene(scene)));
    }
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"a_1", "a_2", "b_1"}));
  EXPECT_EQ(tracks, (std::vector<std::string>{"trackA", "trackA", "trackB"}));
  EXPECT_TRUE(view.ValidateRoot(5));
  EXPECT_TRUE(view.CheckRootTree(5));
  EXPECT_EQ(view.EstimateDvdVideoSize(1), 7);
  EXPECT_EQ(view.EstimateDvdVideoSize(0), 5);
  EXPECT_TRUE(view.HasEncryptedTitleSet());
  EXPECT_EQ(view.GetEncryptedDiscKeyPath(), "ed");
  EXPECT_EQ(view.GetAuthenticationKeyPath(), "ac");
  EXPECT_EQ(view.GetJacketMode(), 1);

  view.calls.clear();
  const TrackHandle b = view.GetTrackOfScene(view.GetLinkedScene(view.GetCells(programs[1])[0]));
  // Finding the track put questions to the view as well. They are dropped so that the list
  // compared below holds only the three calls under test.
  view.calls.clear();
  EXPECT_EQ(view.WriteTrackMuxLists(b, kDomainVtsTitle, sets[0], "/mux"), -2);
  EXPECT_FALSE(view.MarkTrackMultiplexed(b));
  std::string encoded;
  EXPECT_TRUE(view.EncodeJacketStill("large.bmp", 1, &encoded));
  // The name is built from the input file, the number passed and the ending, so a test can tell
  // which still was encoded and how.
  EXPECT_EQ(encoded, "large.bmp.1.m2v");
  // Handles are recorded by name and the domain as its number, 4. An answer of failure is recorded
  // like any other call.
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"WriteTrackMuxLists trackB 4 VTS A /mux", "MarkTrackMultiplexed trackB",
                                      "EncodeJacketStill large.bmp 1"}));
}

}  // namespace
