// The application's start-up and shut-down: the order of their steps, the
// "Expand PGC" preference, the working-set requests, the single-instance
// lock, the command line's project and the application's commands.
#include "CommandIds.h"
#include "Services.h"
#include "ShellServices.h"
#include "ShellTestFixture.h"

#include "FileTestSupport.h"
#include "InstanceLock.h"
#include "RecentFileList.h"

namespace {

// Adds nothing to the fixture. The tests read its recorders: windows for calls that would show
// something, answers for the questions asked, and folder for the files of one test.
class ShellStartup : public ShellTest {};

// Compared whole with GetStartupSteps after a start that succeeds, so a step added, dropped or
// moved in InitInstance must be changed here too. A refused start records only the first entry.
const std::vector<std::string> kStartupOrder = {"IsFirstInstance",
                                                "ApplicationFormats",
                                                "SetAppProfile",
                                                "CreateSimSupervisor",
                                                "RaiseOpenFileLimit",
                                                "SetWorkingSet",
                                                "StartDrawingKit",
                                                "RegisterPropertyKinds",
                                                "PrepareCommandLine",
                                                "InitHook",
                                                "LoadRecentFiles",
                                                "AddDocTemplates",
                                                "ShowSplash",
                                                "LoadPreferences",
                                                "ParseCommandLine",
                                                "StartDragDrop",
                                                "CreateThreadDispatcher",
                                                "ProcessCommandLine",
                                                "ShowMainFrame",
                                                "ClearSplash",
                                                "ProbeHardwareDecoder",
                                                "ProbeSoftwareDecoder",
                                                "SetObjectCommandStart",
                                                "ReadSettings",
                                                "EndFirstNew"};

// The steps ExitInstance records after a full start, again compared whole. The supervisor goes
// before the property kinds and the drawing kit, and the recent files are written last.
const std::vector<std::string> kShutdownOrder = {
    "WriteSettings",   "DeleteCinemaster",       "DeleteSimWindow",      "DeleteSimSupervisor",
    "SavePreferences", "DeleteThreadDispatcher", "ReleasePropertyKinds", "StopDrawingKit",
    "StopDragDrop",    "ReleaseInstanceLock",    "WriteRecentFiles"};

// Logs its own construction and destruction, so that the order of its lifetime shows among the
// window calls. It keeps a reference to the list, which must outlive it; here the list belongs to
// the fixture and the application is a local of the test body.
class ShellCountingSupervisor : public IQuillmarkSimSupervisor {
 public:
  explicit ShellCountingSupervisor(std::vector<std::string>& log) : mLog(log) {
    mLog.emplace_back("supervisor");
  }
  ~ShellCountingSupervisor() override { mLog.emplace_back("~supervisor"); }
  void DropSimulatedObject() override { mLog.emplace_back("drop"); }

 private:
  std::vector<std::string>& mLog;
};

TEST_F(ShellStartup, StepsRunInOrderAndTheServicesWithThem) {
  // The hooks later parts install log into the same list as the windows.
  SShellServices& hooks = ShellServices();
  hooks.registerPropertyKinds = [this] { windows.calls.emplace_back("RegisterPropertyKinds"); };
  hooks.releasePropertyKinds = [this] { windows.calls.emplace_back("ReleasePropertyKinds"); };
  hooks.makeSimSupervisor = [this] { return std::make_unique<ShellCountingSupervisor>(windows.calls); };
  // The application has no command line here, so start-up itself runs this command. The text
  // logged tells whether IsFirstNew was still true at that moment; it must be false once
  // InitInstance returns.
  hooks.newCommand = [this](CQuillmarkDBApp& app) {
    windows.calls.emplace_back(app.IsFirstNew() ? "New at start-up" : "New");
    return true;
  };
  CQuillmarkProApp app;
  EXPECT_EQ(app.GetWorkingSetTarget(), 64u << 20);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(app.GetStartupSteps(), kStartupOrder);
  // Only steps that reach a window or a hook appear here, so this list is shorter than the
  // start-up order. "New at start-up" before "ShowMainFrame" shows that the command line is
  // processed before the main frame is seen.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"supervisor", "StartDrawingKit", "RegisterPropertyKinds",
                                                     "ShowSplash 5000", "StartDragDrop", "ConnectDispatcher",
                                                     "New at start-up", "ShowMainFrame"}));
  EXPECT_NE(windows.splashPicture.find('/'), std::string::npos) << windows.splashPicture;
  EXPECT_FALSE(app.IsFirstNew());
  EXPECT_FALSE(app.HasSplash());
  EXPECT_TRUE(app.HoldsInstanceLock());
  EXPECT_EQ(ooObjectCommands::sStartId, kCmdObjectCommandFirst);
  EXPECT_EQ(app.GetWorkingSetTarget(), 32u << 20) << "the first request is granted, then halved";
  ASSERT_NE(app.GetRecentFileList(), nullptr);
  // The size is the number of places in the list, not of files in it; GetEntries holds the files.
  EXPECT_EQ(app.GetRecentFileList()->GetSize(), 12);
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  // The limit asked for cannot pass the hard limit: with a hard limit of 1024 the test expects at
  // least 1024, otherwise at least 2048.
  EXPECT_GE(files.rlim_cur, std::min<rlim_t>(2048, files.rlim_max));
  // The hardware probe finds no board here.
  windows.calls.clear();
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(app.GetShutdownSteps(), kShutdownOrder);
  // The list was cleared after start-up, so these are the calls of ExitInstance alone.
  // "~supervisor" comes first because the application destroys the supervisor before it releases
  // the property kinds.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"~supervisor", "ReleasePropertyKinds", "StopDrawingKit",
                                                     "StopDragDrop"}));
  EXPECT_FALSE(app.HoldsInstanceLock());
  EXPECT_EQ(app.GetSimSupervisor(), nullptr);
}

// The two sections are given opposite values. "LoadPreferences" runs well before "ReadSettings",
// so the 0 of Settings replaces the 1 of Preference.
TEST_F(ShellStartup, SettingsWinsOverPreferenceAndExitWritesBoth) {
  CQuillmarkProfile::SetAppProfile();
  CQuillmarkProfile::WriteProfileInt(u"Preference", u"Expand PGC", 1);
  CQuillmarkProfile::WriteProfileInt(u"Settings", u"Expand PGC", 0);
  {
    CQuillmarkProApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_FALSE(gExpandPGC);
    // Differs from the 0 stored under Settings, so the 1 found there afterwards can only have been
    // written at exit.
    gExpandPGC = true;
    app.ExitInstance();
  }
  ReloadProfile();
  // The default of -1 is neither stored value, so a missing key cannot pass for a written one.
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Preference", u"Expand PGC", -1), 1);
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Settings", u"Expand PGC", -1), 1);
}

TEST_F(ShellStartup, WorkingSetRequestsHalveUntilGrantedOrAtTheMinimum) {
  struct Case {
    // A request is made only while the target is above this: with 20 MB, 64 and 32 are asked for
    // and 16 is not; with 64 MB nothing is asked and the target stays as it was.
    uint64_t minimum;
    int refusals;  // the first requests refused
    std::vector<uint64_t> asked;
    // Each request halves the target, granted or not. With two refusals 64 and 32 are refused, 16
    // is granted, and 8 is left.
    uint32_t target;  // afterwards
  };
  constexpr uint64_t kMB = 1 << 20;
  const Case cases[] = {
      {0, 0, {64 * kMB}, 32 * kMB},
      {0, 2, {64 * kMB, 32 * kMB, 16 * kMB}, 8 * kMB},
      {20 * kMB, 9, {64 * kMB, 32 * kMB}, 16 * kMB},
      {64 * kMB, 0, {}, 64 * kMB},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> asked;
    int refusals = c.refusals;
    // Declared after asked and refusals, which the functions below capture by reference, so it is
    // destroyed before them and the replaced services go back while both still exist.
    StServices replaced;
    ShellServices().workingSetControl = SWorkingSetControl{[&] { return c.minimum; },
                                                           [&](uint64_t minimum, uint64_t maximum) {
                                                             // The maximum is one and a half times the minimum,
                                                             // such as 96 MB for a request of 64 MB.
                                                             EXPECT_EQ(maximum, minimum * 3 / 2);
                                                             asked.push_back(minimum);
                                                             // Counts down on each call: starting from 2, the
                                                             // values tested are 2, 1 and 0, so the third request
                                                             // is the first to be granted.
                                                             return refusals-- <= 0;
                                                           }};
    {
      CQuillmarkProApp app;
      ASSERT_TRUE(app.InitInstance());
      EXPECT_EQ(asked, c.asked) << c.minimum << " " << c.refusals;
      EXPECT_EQ(app.GetWorkingSetTarget(), c.target) << c.minimum << " " << c.refusals;
      app.ExitInstance();
    }
  }
}

// The lock conflicts even between two holders in one process, which lets a plain CInstanceLock
// stand for the running program.
TEST_F(ShellStartup, SecondInstanceIsRefusedButAnotherUsersLockIsNot) {
  CInstanceLock first;
  ASSERT_TRUE(first.Acquire());
  EXPECT_NE(CInstanceLock::GetLockPath().find("Torvan Quillmark"), std::string::npos);
  {
    CQuillmarkProApp second;
    EXPECT_FALSE(second.InitInstance());
    // The refusal comes at the first step, before the profile, the supervisor or any window is
    // touched.
    EXPECT_EQ(second.GetStartupSteps(), std::vector<std::string>{"IsFirstInstance"});
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text, MString(u"Quillmark is already running"));
    EXPECT_EQ(answers.asked[0].icon, kAskIconInformation);
    second.ExitInstance();
  }
  // Another user has a runtime folder of their own.
  std::filesystem::create_directories(folder.Path("other"));
  ::setenv("XDG_RUNTIME_DIR", folder.Path("other").c_str(), 1);
  // The lock's path follows XDG_RUNTIME_DIR, so this start succeeds although first still holds the
  // lock in the earlier folder.
  CQuillmarkProApp other;
  EXPECT_TRUE(other.InitInstance());
  other.ExitInstance();
  // Released at exit: the next start takes it.
  CInstanceLock next;
  // The variable still names the other folder, so this takes the lock that ExitInstance gave up,
  // not the one first holds.
  EXPECT_TRUE(next.Acquire());
}

TEST_F(ShellStartup, CommandLineProjectOpensAndJoinsTheRecentFiles) {
  const std::u16string path = folder.WidePath("Film.scn");
  {
    CQuillmarkProApp app;
    app.SetCommandLine({MString(path.c_str())});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetDocument(), nullptr);
    EXPECT_EQ(app.GetDocument()->GetPathName(), path);
    EXPECT_NE(app.GetDocument()->GetDatabase(), nullptr);
    app.CloseAllDocuments();
    app.ExitInstance();
  }
  ReloadProfile();
  // A new list, filled from the reloaded profile, shows that the path was written at exit and not
  // merely kept in memory.
  CRecentFileList recent(12);
  recent.ReadList();
  ASSERT_EQ(recent.GetEntries().size(), 1u);
  EXPECT_EQ(recent.GetEntries()[0], MString(path.c_str()));
  // A project that cannot be opened is told, and start-up goes on without
  // one (to the project manager, when there is one to show).
  CQuillmarkProApp app;
  // The test makes no "missing" folder, so the project cannot be opened there.
  app.SetCommandLine({MString(folder.WidePath("missing/Film.scn").c_str())});
  EXPECT_TRUE(app.InitInstance());
  EXPECT_EQ(app.GetStartupSteps().back(), "EndFirstNew");
  ASSERT_FALSE(answers.asked.empty());
  EXPECT_EQ(answers.asked.back().text.ToUtf8().rfind("Unable to open ", 0), 0u);
  // Either outcome is accepted: no document at all, or a document left without a database.
  EXPECT_TRUE(app.GetDocument() == nullptr || app.GetDocument()->GetDatabase() == nullptr);
  app.ExitInstance();
}

// InitInstance is not called: the commands, the help and the about box work on an application that
// is only constructed.
TEST_F(ShellStartup, ApplicationCommandsAndHelp) {
  CQuillmarkProApp app;
  EXPECT_EQ(app.GetCommands().GetText(kCmdAbout), MString(u"&About Quillmark..."));
  EXPECT_EQ(app.GetCommands().GetText(kCmdPrintSetup), MString(u"P&rint Setup..."));
  EXPECT_TRUE(app.OnCommand(kCmdAbout));
  EXPECT_TRUE(app.OnCommand(kCmdPrintSetup));
  EXPECT_FALSE(app.OnCommand(1));
  // This test program has no help file beside it: the error names it.
  filetest::MessageLog log;
  app.ShowHelpContents();
  app.ShowWebSite();
  // Four actions leave three calls, because the missing help file ends in an error message instead
  // of a window.
  ASSERT_EQ(windows.calls.size(), 3u);
  EXPECT_EQ(windows.calls[0], "ShowAbout About Quillmark");
  EXPECT_EQ(windows.calls[1], "ShowPrintSetup");
  EXPECT_EQ(windows.calls[2], "OpenExternal " + MString(CQuillmarkApp::kWebSite).ToUtf8());
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_TRUE(log.messages[0].starts_with("E:The help file \"")) << log.messages[0];
  EXPECT_TRUE(log.messages[0].ends_with("/Documentation/Quillmark.html\" is missing.")) << log.messages[0];
  // The about box lists the test program and the libraries it loaded.
  std::vector<std::string> names;
  for (const MString& module : windows.modules) names.push_back(module.ToUtf8());
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "ShellTests");
  EXPECT_NE(std::find(names.begin(), names.end(), "libGroundel.so"), names.end());
  // Matched by its beginning, since the file name of the library goes on with a suffix and a
  // version number.
  EXPECT_NE(std::find_if(names.begin(), names.end(),
                         [](const std::string& n) { return n.starts_with("libQt6Core"); }),
            names.end());
  EXPECT_EQ(app.GetObjectText(nullptr), MString(u"Error"));
}

}  // namespace
