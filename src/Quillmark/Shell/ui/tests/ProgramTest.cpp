// The program Quillmark run as a process on Qt's offscreen platform: it
// starts, holds the single-instance lock and closes on a termination
// request, writing its settings; a second copy started beside it is
// refused and ends with a failure code. And the window side in this
// process: the idle driver's spells on the event loop, the about box's
// module list and the main frame.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AboutDialog.h"
#include "BoundedWait.h"
#include "FacetteUiTestSupport.h"
#include "IdleDriver.h"
#include "LoadedModules.h"
#include "QtQuillmarkWindows.h"
#include "QuillmarkApp.h"
#include "TestPaths.h"
#include "ZuzTestFiles.h"

extern char** environ;

namespace {

// A running copy of the program with its own settings and runtime folders.
class ShellProgramRun {
 public:
  ShellProgramRun(const std::string& config, const std::string& runtime,
                  std::vector<std::string> arguments = {}) {
    std::vector<std::string> variables = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + config,
                                          "XDG_RUNTIME_DIR=" + runtime};
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      if (!text.starts_with("QT_QPA_PLATFORM=") && !text.starts_with("XDG_CONFIG_HOME=") &&
          !text.starts_with("XDG_RUNTIME_DIR="))
        variables.push_back(text);
    }
    std::vector<char*> environment;
    for (std::string& text : variables) environment.push_back(text.data());
    environment.push_back(nullptr);
    std::string program = qm::test::BuiltPath("QUILLMARK");
    std::vector<char*> argv = {program.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    mStarted = ::posix_spawn(&mPid, program.c_str(), nullptr, nullptr, argv.data(), environment.data()) == 0;
  }
  ~ShellProgramRun() {
    if (mStarted && !mEnded) {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, nullptr, 0);
    }
  }
  bool Started() const { return mStarted; }
  // Whether the process has its handler of termination requests.
  bool CatchesTermination() const {
    std::ifstream status("/proc/" + std::to_string(mPid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("SigCgt:", 0) != 0) continue;
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (SIGTERM - 1)) & 1;
    }
    return false;
  }
  bool HasEnded() {
    if (mEnded) return true;
    int status = 0;
    if (::waitpid(mPid, &status, WNOHANG) != mPid) return false;
    mEnded = true;
    mStatus = status;
    return true;
  }
  void Terminate() { ::kill(mPid, SIGTERM); }
  void Kill() { ::kill(mPid, SIGKILL); }
  int Status() const { return mStatus; }

 private:
  pid_t mPid = 0;
  bool mStarted = false;
  bool mEnded = false;
  int mStatus = 0;
};

TEST(ShellProgram, StartsHoldsTheLockAndClosesOnRequest) {
  CZuzTempFolder folder;
  const std::string config = folder.Path("config");
  const std::string runtime = folder.Path("run");
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const std::string lock = runtime + "/Torvan Quillmark";
  ShellProgramRun first(config, runtime);
  ASSERT_TRUE(first.Started());
  qm::test::PollUntil(
      [&] { return first.HasEnded() || (std::filesystem::exists(lock) && first.CatchesTermination()); },
      "the program's start");
  ASSERT_FALSE(first.HasEnded()) << "status " << first.Status();

  // A second copy for the same user shows its refusal; closed, it fails.
  ShellProgramRun second(config, runtime);
  ASSERT_TRUE(second.Started());
  qm::test::PollUntil([&] { return second.HasEnded() || second.CatchesTermination(); },
                      "the second copy's start");
  second.Terminate();
  qm::test::PollUntil([&] { return second.HasEnded(); }, "the second copy's end");
  ASSERT_TRUE(WIFEXITED(second.Status())) << "status " << second.Status();
  EXPECT_EQ(WEXITSTATUS(second.Status()), 1);
  EXPECT_FALSE(first.HasEnded());
  EXPECT_TRUE(std::filesystem::exists(lock));

  first.Terminate();
  qm::test::PollUntil([&] { return first.HasEnded(); }, "the program's end");
  ASSERT_TRUE(WIFEXITED(first.Status())) << "status " << first.Status();
  EXPECT_EQ(WEXITSTATUS(first.Status()), 0);
  EXPECT_FALSE(std::filesystem::exists(lock)) << "the lock is let go at the end";
  std::ifstream ini(config + "/Quillmark/Quillmark.ini");
  std::stringstream text;
  text << ini.rdbuf();
  EXPECT_NE(text.str().find("[Settings]"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("[Preference]"), std::string::npos) << text.str();
}

std::string ShellIniText(const std::string& config) {
  std::ifstream ini(config + "/Quillmark/Quillmark.ini");
  std::stringstream text;
  text << ini.rdbuf();
  return text.str();
}

// What the user changed is in the settings as soon as it changed: a
// program killed without its shut-down keeps its recent file and its
// window's place.
TEST(ShellProgram, TheRecentFileAndTheWindowSurviveAKill) {
  CZuzTempFolder folder;
  const std::string config = folder.Path("config");
  const std::string runtime = folder.Path("run");
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const std::string project = folder.Path("Kept.scn");
  ShellProgramRun run(config, runtime, {project});
  ASSERT_TRUE(run.Started());
  qm::test::PollUntil(
      [&] {
        const std::string text = ShellIniText(config);
        const size_t window = text.find("[Quillmark Pro Window]");
        return run.HasEnded() || (text.find(project) != std::string::npos && window != std::string::npos &&
                                  text.find("height=", window) != std::string::npos);
      },
      "the recent file and the window's place in the settings");
  ASSERT_FALSE(run.HasEnded()) << "status " << run.Status();
  run.Kill();
  qm::test::PollUntil([&] { return run.HasEnded(); }, "the program's end");
  const std::string text = ShellIniText(config);
  EXPECT_NE(text.find(project), std::string::npos) << text;
  const size_t window = text.find("[Quillmark Pro Window]");
  ASSERT_NE(window, std::string::npos) << text;
  EXPECT_NE(text.find("width=", window), std::string::npos) << text;
  EXPECT_NE(text.find("height=", window), std::string::npos) << text;
}

class ShellUiCountingApp : public CQuillmarkProApp {
 public:
  bool OnIdle(int32_t count) override {
    counts.push_back(count);
    return count < 3;
  }
  std::vector<int32_t> counts;
};

TEST(ShellIdleDriver, SpellRunsWhileIdleWorkAsksForMore) {
  ShellUiCountingApp app;
  CQuillmarkIdleDriver driver(app);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  ASSERT_NE(dispatcher, nullptr);
  emit dispatcher->aboutToBlock();
  EXPECT_TRUE(driver.IsSpellRunning());
  qm::test::PollUntil(
      [&] {
        QCoreApplication::processEvents();
        return !driver.IsSpellRunning();
      },
      "the end of the idle spell");
  EXPECT_EQ(app.counts, (std::vector<int32_t>{0, 1, 2, 3}));
}

// An idle program rests: what the idle work itself brings about (its
// timer, repaints) starts no spell; anything else that reaches the loop
// (a posted call, a key) starts the next one.
TEST(ShellIdleDriver, OnlyWhatTheIdleWorkDidNotCauseStartsASpell) {
  ShellUiCountingApp app;
  CQuillmarkIdleDriver driver(app);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  emit dispatcher->aboutToBlock();  // a spell begins: nothing is pending now
  ASSERT_FALSE(driver.HasActivity());
  QObject target;
  for (const QEvent::Type type : {QEvent::Paint, QEvent::UpdateRequest, QEvent::LayoutRequest}) {
    QEvent event(type);
    QCoreApplication::sendEvent(&target, &event);
  }
  EXPECT_FALSE(driver.HasActivity()) << "a repaint started a spell";
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &key);
  EXPECT_TRUE(driver.HasActivity());
}

TEST(ShellWindows, AboutBoxListsTheModulesAndTheFrameIsShown) {
  CQuillmarkAboutDialog about(nullptr, "About Quillmark", ListLoadedModules());
  EXPECT_EQ(about.windowTitle(), QString("About Quillmark"));
  QListWidget* list = about.GetModuleList();
  ASSERT_GT(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QString("ShellUiTests"));
  EXPECT_FALSE(list->findItems("libFacetteUi.so", Qt::MatchExactly).isEmpty());
  EXPECT_FALSE(list->findItems("libQt6Widgets.so.6", Qt::MatchExactly).isEmpty());

  CQtQuillmarkWindows windows;
  EXPECT_EQ(GetQuillmarkWindows(), &windows);
  windows.ShowMainFrame();
  ASSERT_NE(windows.GetMainFrame(), nullptr);
  EXPECT_TRUE(windows.GetMainFrame()->isVisible());
  EXPECT_EQ(windows.GetMainFrame()->windowTitle(), QString("Quillmark"));
  facettetest::Grab(windows.GetMainFrame(), "ShellMainFrame");
  facettetest::Grab(&about, "ShellAbout");
}

TEST(ShellWindows, DismissClosesTheSplash) {
  CQtQuillmarkWindows windows;
  windows.DismissSplash();
  windows.ShowSplash(MString(), 60000);
  const QPointer<CSplashWindow> splash = windows.GetSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->isVisible());
  windows.DismissSplash();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(splash, nullptr);
  EXPECT_EQ(windows.GetSplash(), nullptr);
  windows.DismissSplash();
}

}  // namespace
