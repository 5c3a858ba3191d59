// ProgramIdleBench [seconds]: how much of a core the program uses while it
// waits for the user. Offscreen, in this process: a bare QApplication with
// one window waits `seconds` (10 by default) in its event loop; then the
// program, composed as main composes it, with a new project open, waits as
// long; then again with the simulation window open and stopped. For each,
// the process's processor time over the wait, as a share of one core.
// Fails when the program uses 2 % of a core or more.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../BenchProcess.h"

#include "QtQuillmarkWindows.h"
#include "QuillmarkApp.h"
#include "QuillmarkProFrame.h"
#include "QuillmarkProgram.h"
#include "ShellUiServices.h"

namespace {

// The share of one core the process used while the event loop waited.
double IdleShare(double seconds) {
  QTimer::singleShot(int(seconds * 1000), [] { QApplication::exit(0); });
  const double cpuBefore = bench::ProcessCpuSeconds();
  const auto start = bench::Clock::now();
  QApplication::exec();
  return (bench::ProcessCpuSeconds() - cpuBefore) / bench::Seconds(start);
}

}  // namespace

int main(int argc, char* argv[]) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ProgramIdleBench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "config");
  std::filesystem::create_directories(folder / "run");
  std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
  ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
  ::setenv("HOME", folder.c_str(), 1);
  QApplication application(argc, argv);

  QWidget bare;
  bare.resize(640, 480);
  bare.show();
  const double bareShare = IdleShare(seconds);
  bare.hide();

  double projectShare = 0;
  double simulationShare = 0;
  {
    CQuillmarkProgram program;
    const std::string project = (folder / "Idle.scn").string();
    if (!program.Start({MString::FromUtf8(project)})) {
      std::fprintf(stderr, "the program did not start\n");
      return 1;
    }
    projectShare = IdleShare(seconds);
    auto* frame = dynamic_cast<CQuillmarkProFrame*>(program.GetWindows().GetMainFrame());
    if (frame) frame->OnCommand(kCmdSimWindow);
    if (!ShellUiServices().simWindowExists()) std::fprintf(stderr, "the simulation window did not open\n");
    simulationShare = IdleShare(seconds);
    program.Stop();
  }
  std::printf("idle for %.0f s, share of one core:\n", seconds);
  std::printf("  bare Qt application, one window:           %6.3f %%\n", bareShare * 100);
  std::printf("  program, project open:                     %6.3f %%\n", projectShare * 100);
  std::printf("  program, simulation window open, stopped:  %6.3f %%\n", simulationShare * 100);
  const bool rests = projectShare < 0.02 && simulationShare < 0.02;
  if (!rests) std::printf("the program does not rest: 2 %% of a core or more\n");
  std::filesystem::remove_all(folder);
  return rests ? 0 : 1;
}
