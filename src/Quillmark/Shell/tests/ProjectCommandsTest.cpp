// The commands that choose the open project: the start-up choice of the
// most recent project or the project manager, the busy guard, the project
// manager's results, project templates (saved and used) and the
// preferences, over a recorder of the dialogs.
#include "CommandIds.h"
#include "ShellServices.h"
#include "ShellTestFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "DocCommands.h"
#include "ProjectCommands.h"
#include "SimThread.h"
#include "ThreadAction.h"
#include "Timecode.h"

namespace {

// The dialogs: each call as a line, each answer scripted.
class ShellProjectDialogs : public IQuillmarkProjectDialogs {
 public:
  int32_t RunProjectManager(const std::vector<MString>& paths, MString& chosen) override {
    std::string line = "RunProjectManager";
    for (const MString& path : paths) line += " " + path.ToUtf8();
    calls.push_back(line);
    chosen = managerChoice;
    if (!managerResults.empty()) {
      const int32_t result = managerResults.front();
      managerResults.erase(managerResults.begin());
      return result;
    }
    return managerResult;
  }
  bool IsProjectManagerRunning() override { return managerRunning; }
  void RaiseProjectManager() override { calls.emplace_back("RaiseProjectManager"); }
  MString AskOpenPath(const MString&) override {
    calls.emplace_back("AskOpenPath");
    return openPath;
  }
  MString AskNewProjectPath(const MString&) override {
    calls.emplace_back("AskNewProjectPath");
    return newPath;
  }
  bool EditPreferences(SQuillmarkPreferences& preferences) override {
    calls.emplace_back("EditPreferences");
    shown = preferences;
    if (edit) edit(preferences);
    return true;
  }

  std::vector<std::string> calls;
  int32_t managerResult = 2;
  // Answered first, one a call.
  std::vector<int32_t> managerResults;
  MString managerChoice;
  bool managerRunning = false;
  MString openPath;
  MString newPath;
  SQuillmarkPreferences shown;
  std::function<void(SQuillmarkPreferences&)> edit;
};

class ShellBusyTask : public CQuillmarkThread {
 public:
  ShellBusyTask() : CQuillmarkThread(false) { CThreadAction::GetThreadAction()->AddThread(this); }
  ~ShellBusyTask() override { CThreadAction::GetThreadAction()->RemoveThread(this); }
};

// A player thread that never runs; a test sets whether it plays.
class ShellSimulator : public CSimThread {
 public:
  using CSimThread::mPlaying;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ShellProject : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetQuillmarkDocViews(&views);
    SetQuillmarkProjectDialogs(&dialogs);
    std::filesystem::create_directories(folder.Path("templates"));
    ShellServices().templateFolder = [this] { return MString::FromUtf8(folder.Path("templates")); };
  }
  void TearDown() override {
    if (app) {
      app->CloseAllDocuments();
      app->ExitInstance();
      app.reset();
    }
    SetQuillmarkProjectDialogs(nullptr);
    SetQuillmarkDocViews(nullptr);
    ShellTest::TearDown();
  }
  // Starts the program with the command line's project (none: empty).
  void Start(const std::u16string& project = {}) {
    app = std::make_unique<CQuillmarkProApp>();
    if (!project.empty()) app->SetCommandLine({MString(project.c_str())});
    ASSERT_TRUE(app->InitInstance());
  }
  void Stop() {
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    ReloadProfile();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const dmMessageCapture::Message& message : capture.messages) texts.push_back(message.text);
    return texts;
  }
  std::string Path(const char* name) const { return folder.Path(name); }
  MString WidePath(const char* name) const { return MString(folder.WidePath(name).c_str()); }

  ShellViewsRecorder views;
  ShellProjectDialogs dialogs;
  dmMessageCapture capture;
  std::unique_ptr<CQuillmarkProApp> app;
};

TEST_F(ShellProject, StartupOpensTheMostRecentProjectOrShowsTheManager) {
  const std::u16string film = folder.WidePath("Film.scn");
  Start(film);
  Stop();
  // "Open Recent" is 1 unless set: the most recent project opens, with no
  // manager. The splash shown at start-up goes with the first "New" only.
  windows.calls.clear();
  Start();
  ASSERT_NE(app->GetDocument(), nullptr);
  EXPECT_EQ(app->GetDocument()->GetPathName(), film);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "DismissSplash"), 1);
  windows.calls.clear();
  EXPECT_TRUE(app->OnCommand(kCmdFileNew));
  EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "DismissSplash"), 0);
  Stop();
  // Told not to, or with the file gone, the manager shows the recent list.
  struct Case {
    int openRecent;
    bool deleted;
    bool running;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0, false, false, {"RunProjectManager " + Path("Film.scn")}},
      {1, true, false, {"RunProjectManager " + Path("Film.scn")}},
      // Another manager is open: it is raised and nothing else happens.
      {1, true, true, {"RaiseProjectManager"}},
  };
  for (const Case& c : cases) {
    CQuillmarkProfile::SetAppProfile();
    CQuillmarkProfile::WriteProfileInt(u"Preference", u"Open Recent", c.openRecent);
    if (c.deleted) std::filesystem::remove(Path("Film.scn"));
    dialogs.calls.clear();
    dialogs.managerRunning = c.running;
    windows.calls.clear();
    Start();
    EXPECT_EQ(app->GetDocument(), nullptr) << c.openRecent << c.deleted;
    EXPECT_EQ(dialogs.calls, c.calls) << c.openRecent << c.deleted;
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "DismissSplash"), 1);
    Stop();
  }
}

TEST_F(ShellProject, BusyGuardRefusesOpeningAndCreating) {
  // A recent project and none open (the manager cancelled at start-up).
  Start(folder.WidePath("Film.scn"));
  Stop();
  CQuillmarkProfile::SetAppProfile();
  CQuillmarkProfile::WriteProfileInt(u"Preference", u"Open Recent", 0);
  Start();
  ASSERT_EQ(app->GetDocument(), nullptr);
  const std::string open = MString(kBusyOpenText).ToUtf8();
  const std::string create = MString(kBusyCreateText).ToUtf8();
  struct Case {
    uint32_t command;
    std::vector<std::string> calls;
    std::string text;
    bool handled;
  };
  dialogs.managerResult = kProjectManagerOk;
  dialogs.managerChoice = WidePath("Chosen.scn");
  const Case cases[] = {
      {kCmdFileOpen, {}, open, true},
      {kCmdImportScript, {}, create, true},
      // The manager's OK is refused after the dialog.
      {kCmdProjectManager, {"RunProjectManager " + Path("Film.scn")}, open, true},
      // A refused recent file reports itself as not handled.
      {kCmdRecentFileFirst, {}, open, false},
  };
  const auto expectRefused = [&](const char* blocker) {
    for (const Case& c : cases) {
      dialogs.calls.clear();
      capture.messages.clear();
      EXPECT_EQ(app->OnCommand(c.command), c.handled) << blocker << " " << c.command;
      EXPECT_EQ(dialogs.calls, c.calls) << blocker << " " << c.command;
      EXPECT_EQ(Messages(), std::vector<std::string>{c.text}) << blocker << " " << c.command;
      EXPECT_EQ(app->GetDocument(), nullptr) << blocker << " " << c.command;
    }
  };
  {
    ShellBusyTask task;
    expectRefused("registered task");
  }
  {
    // A simulator that exists but does not play refuses nothing.
    ShellSimulator simulator;
    dialogs.calls.clear();
    capture.messages.clear();
    EXPECT_TRUE(app->OnCommand(kCmdFileOpen));
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"AskOpenPath"});
    EXPECT_TRUE(capture.messages.empty());
    simulator.mPlaying.store(true);
    expectRefused("simulator playing");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("Chosen.scn")));
  // With nothing running the recent file opens.
  EXPECT_TRUE(app->OnCommand(kCmdRecentFileFirst));
  ASSERT_NE(app->GetDocument(), nullptr);
  EXPECT_EQ(app->GetDocument()->GetPathName(), folder.WidePath("Film.scn"));
}

TEST_F(ShellProject, ManagerResultsOpenImportOrStartTheWizard) {
  Start();
  std::vector<std::string> log;
  ShellServices().importScript = [&](CQuillmarkDBApp& from) {
    log.emplace_back(&from == app.get() ? "import" : "import elsewhere");
    return from.OpenDocumentFile(WidePath("Imported.scn")) != nullptr;
  };
  ShellServices().newProjectFromWizard = [&](CQuillmarkDBApp&) { log.emplace_back("wizard"); };
  // "New from Script..." in the manager and "Import..." in the menu both
  // import into a new project and refresh its editors.
  dialogs.managerResult = kCmdImportScript;
  EXPECT_TRUE(app->OnCommand(kCmdProjectManager));
  EXPECT_EQ(log, std::vector<std::string>{"import"});
  ASSERT_NE(app->GetDocument(), nullptr);
  EXPECT_EQ(app->GetDocument()->GetPathName(), folder.WidePath("Imported.scn"));
  const int refreshes = views.refreshes;
  EXPECT_GE(refreshes, 1);
  EXPECT_TRUE(app->OnCommand(kCmdImportScript));
  EXPECT_EQ(views.refreshes, refreshes + 1);
  // "New..." in the manager, and "New" after start-up, run the wizard.
  log.clear();
  dialogs.managerResult = kCmdFileNew;
  EXPECT_TRUE(app->OnCommand(kCmdProjectManager));
  EXPECT_TRUE(app->OnCommand(kCmdFileNew));
  EXPECT_EQ(log, (std::vector<std::string>{"wizard", "wizard"}));
  // OK opens the chosen path; a path that cannot be opened is reported.
  dialogs.managerResult = kProjectManagerOk;
  dialogs.managerChoice = WidePath("Other.scn");
  EXPECT_TRUE(app->OnCommand(kCmdProjectManager));
  EXPECT_EQ(app->GetDocument()->GetPathName(), folder.WidePath("Other.scn"));
  // The manager comes back after the refusal, until it is cancelled.
  dialogs.managerChoice = WidePath("missing/Other.scn");
  dialogs.managerResults = {kProjectManagerOk, 2};
  dialogs.calls.clear();
  EXPECT_TRUE(app->OnCommand(kCmdProjectManager));
  ASSERT_FALSE(answers.asked.empty());
  EXPECT_EQ(answers.asked.back().text.ToUtf8().rfind("Unable to open " + Path("missing/Other.scn") + ": ", 0),
            0u)
      << answers.asked.back().text.ToUtf8();
  EXPECT_EQ(dialogs.calls.size(), 2u);
  // Without the script import hook the command says so.
  ShellServices().importScript = nullptr;
  capture.messages.clear();
  EXPECT_TRUE(app->OnCommand(kCmdImportScript));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Script import is not available."});
  // "Open..." and the recent files open a project.
  dialogs.openPath = WidePath("Opened.scn");
  EXPECT_TRUE(app->OnCommand(kCmdFileOpen));
  EXPECT_EQ(app->GetDocument()->GetPathName(), folder.WidePath("Opened.scn"));
  EXPECT_EQ(app->GetCommands().GetText(kCmdRecentFileFirst + 1), WidePath("Other.scn"));
  EXPECT_TRUE(app->OnCommand(kCmdRecentFileFirst + 1));
  EXPECT_EQ(app->GetDocument()->GetPathName(), folder.WidePath("Other.scn"));
  EXPECT_FALSE(app->OnCommand(kCmdRecentFileLast));
}

TEST_F(ShellProject, TemplateNamesAreCleaned) {
  const std::u16string longName(300, u'a');
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Menu/Title", u"Menu Title"},
      {u"a.b_c-9", u"a b c 9"},
      {u"\u00c9t\u00e9", u" t "},
      {longName, longName.substr(0, 255)},
  };
  for (const auto& [typed, cleaned] : cases)
    EXPECT_EQ(CleanTemplateName(MString(typed)), MString(cleaned)) << MString(typed).ToUtf8();
}

TEST_F(ShellProject, SaveAsTemplateCopiesTheProjectAndAsksBeforeReplacing) {
  Start(folder.WidePath("Project.scn"));
  CQuillmarkProDoc* doc = app->GetDocument();
  ASSERT_NE(doc, nullptr);
  const std::string target = Path("templates/Menu Title.scn");
  answers.Answer(u"Menu/Title");
  EXPECT_TRUE(doc->OnCommand(kCmdSaveAsTemplate));
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(ReadBytes(target), ReadBytes(Path("Project.scn")));
  EXPECT_EQ(doc->GetPathName(), folder.WidePath("Project.scn"));
  ASSERT_NE(doc->GetDatabase(), nullptr);
  EXPECT_TRUE(doc->GetDatabase()->IsOpen());
  // No keeps the old template byte for byte; Yes replaces it.
  { std::ofstream(target, std::ios::binary) << "old template"; }
  answers.Answer(u"Menu/Title");
  answers.Refuse();
  EXPECT_TRUE(doc->OnCommand(kCmdSaveAsTemplate));
  EXPECT_EQ(answers.asked.back().text,
            MString(u"There is already a template named \"Menu Title\", do you want to replace it?"));
  EXPECT_EQ(ReadBytes(target), "old template");
  answers.Answer(u"Menu/Title");
  answers.Accept();
  EXPECT_TRUE(doc->OnCommand(kCmdSaveAsTemplate));
  EXPECT_EQ(ReadBytes(target), ReadBytes(Path("Project.scn")));
  // Nothing but the project, its cache and the template was made.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path("")))
    EXPECT_EQ(entry.path().filename().string().find("copytemp"), std::string::npos) << entry.path();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "copytemp"));
}

TEST_F(ShellProject, NewFromTemplateCopiesButNeverOverTheOpenProject) {
  Start(folder.WidePath("Project.scn"));
  // No templates.
  EXPECT_TRUE(app->OnCommand(kCmdNewFromTemplate));
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].text, MString(u"Cannot find any project templates."));
  EXPECT_TRUE(dialogs.calls.empty());
  // A template, saved from the open project.
  answers.Answer(u"Short");
  EXPECT_TRUE(app->GetDocument()->OnCommand(kCmdSaveAsTemplate));
  const std::string project = ReadBytes(Path("Project.scn"));
  // Onto the open project: refused, the project untouched and still open.
  answers.asked.clear();
  dialogs.newPath = WidePath("Project.scn");
  EXPECT_TRUE(app->OnCommand(kCmdNewFromTemplate));
  ASSERT_EQ(answers.asked.size(), 2u);
  EXPECT_EQ(answers.asked[0].text, MString(u"Select the project template"));
  EXPECT_EQ(answers.asked[0].items, std::vector<MString>{MString(u"Short")});
  EXPECT_EQ(answers.asked[1].text,
            MString(u"Cannot create file. Please make sure the file is not openned by another application."));
  EXPECT_EQ(ReadBytes(Path("Project.scn")), project);
  ASSERT_NE(app->GetDocument()->GetDatabase(), nullptr);
  EXPECT_TRUE(app->GetDocument()->GetDatabase()->IsOpen());
  // Onto an existing other file: replaced by the copy, which opens.
  { std::ofstream(Path("New.scn"), std::ios::binary) << "not a project"; }
  dialogs.newPath = WidePath("New.scn");
  EXPECT_TRUE(app->OnCommand(kCmdNewFromTemplate));
  ASSERT_NE(app->GetDocument(), nullptr);
  EXPECT_EQ(app->GetDocument()->GetPathName(), folder.WidePath("New.scn"));
  EXPECT_TRUE(app->GetDocument()->GetDatabase()->IsOpen());
}

TEST_F(ShellProject, PreferencesRoundTrip) {
  Start();
  // Unchanged: the defaults go back as they came, in the profile's texts.
  EXPECT_TRUE(app->GetCommands().IsEnabled(kCmdPreference));
  EXPECT_TRUE(app->OnCommand(kCmdPreference));
  EXPECT_FALSE(dialogs.shown.expandPGC);
  EXPECT_TRUE(dialogs.shown.openRecent);
  EXPECT_EQ(dialogs.shown.ntscDuration, MString(u"00:00:02:00"));
  EXPECT_EQ(dialogs.shown.palDuration, MString(u"00:00:02;00"));
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Preference", u"Open Recent", -1), 1);
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"NTSC Subtitle Duration", u""),
            MString(u"00:00:02:00"));
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"PAL Subtitle Duration", u""),
            MString(u"00:00:02;00"));
  // Changed: the flag at once, "Open Project Manager" as 0, the durations
  // at their rates.
  dialogs.edit = [](SQuillmarkPreferences& preferences) {
    preferences.expandPGC = true;
    preferences.openRecent = false;
    preferences.ntscDuration = MString(u"0:0:3:29");
    preferences.palDuration = MString(u"0:0:1:24");
  };
  EXPECT_TRUE(app->OnCommand(kCmdPreference));
  EXPECT_TRUE(gExpandPGC);
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Preference", u"Open Recent", -1), 0);
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"NTSC Subtitle Duration", u""),
            MString(u"00:00:03:29"));
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Preference", u"PAL Subtitle Duration", u""),
            MString(u"00:00:01;24"));
  dialogs.edit = nullptr;
  EXPECT_TRUE(app->OnCommand(kCmdPreference));
  EXPECT_TRUE(dialogs.shown.expandPGC);
  EXPECT_FALSE(dialogs.shown.openRecent);
  EXPECT_EQ(dialogs.shown.palDuration, MString(u"00:00:01;24"));
  // Installed stores take the durations instead.
  std::vector<double> rates;
  ShellServices().storeNtscSubtitleDuration = [&](const CTimecode& t) { rates.push_back(t.GetFrameRate()); };
  ShellServices().storePalSubtitleDuration = [&](const CTimecode& t) { rates.push_back(t.GetFrameRate()); };
  EXPECT_TRUE(app->OnCommand(kCmdPreference));
  EXPECT_EQ(rates, (std::vector<double>{30.0, 25.0}));
}

}  // namespace
