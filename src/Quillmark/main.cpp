// Quillmark: the DVD-Video authoring program. One QApplication; the
// application object starts the program's services, opens the project the
// command line names and shows the main frame; the event loop runs the idle
// work between events. The scenario editor's property kinds are
// registered at start-up and let go at shut-down through the application's
// hooks; its time wrapper list is kept by the application and its time
// command handler serves the main frame's tool bar; the track stream
// settings dialog serves its document command, the parental editor the
// scenario page's "Parental..." and the sort editor its "Sort Tracks...";
// "New" runs the project wizard, and a dropped track with stories the
// multi-story wizard; "Export" runs the script export; the data module's
// still and sub-picture encoders serve the track module, whose import
// task makes files dropped on the scenario graph into navigation objects;
// the simulation front end's edit views serve its designers' tabs, and
// the design view's window is the designers' design-view maker; the
// subtitle import window and dialog serve the track editor's "Import
// Subtitle".
// A termination
// request (SIGTERM, SIGINT) closes the program as closing its main window
// does.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include <vector>

#include "ChangeDisplayColorDialog.h"
#include "ChangePathDialog.h"
#include "DataDesignerEncoder.h"
#include "DataTrackEncoder.h"
#include "DataImport.h"
#include "DataModuleView.h"
#include "DefaultSettingsDialog.h"
#include "DesignPaletteEditor.h"
#include "FrameHooks.h"
#include "IdleDriver.h"
#include "LayoutModuleView.h"
#include "Mpeg2AudioDlg.h"
#include "MultiStoryWizard.h"
#include "NewObjectDesignView.h"
#include "ParentalEditDlg.h"
#include "ProjectWizardRun.h"
#include "PropertyKindHooks.h"
#include "QtProjectDialogs.h"
#include "QtQuillmarkWindows.h"
#include "QuillmarkApp.h"
#include "ScenarioEditorViews.h"
#include "TrackModuleView.h"
#include "ZephalCreateDataObjectThread.h"
#include "ScriptExportDialog.h"
#include "ScriptImportDialog.h"
#include "ScenarioButtonChooser.h"
#include "SimulationUiInstall.h"
#include "NewSimWindow.h"
#include "SortTracksAction.h"
#include "SubtitleImportHook.h"
#include "TimeHooks.h"
#include "TrackSettingsDialog.h"
#include "VobThreadSupport.h"

namespace {

int gSignalPipe[2] = {-1, -1};
// A termination request came (perhaps while a start-up dialog ran).
bool gQuitRequested = false;

void OnTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// Turns the termination signals into a quit of the event loop.
void QuitOnTerminationSignals(QApplication& application) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &application);
  // exit, not quit: a request that comes while a modal dialog runs its own
  // loop (the refusal of a second copy) ends that loop too.
  QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
    gQuitRequested = true;
    QApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QuitOnTerminationSignals(application);
  CQtQuillmarkWindows windows;
  CQtProjectDialogs projectDialogs;
  SQuillmarkHooks& hooks = CQuillmarkApp::GetHooks();
  hooks.registerPropertyKinds = RegisterPropertyKinds;
  hooks.releasePropertyKinds = UnregisterPropertyKinds;
  hooks.makeTimeWrappers = MakeAppTimeWrappers;
  GetQuillmarkFrameHooks().makeTimeHandler = MakeFrameTimeHandler;
  InstallScenarioEditorViews();
  InstallLayoutModuleView();
  InstallDataModuleView();
  InstallTrackModuleView();
  InstallDefaultSettingsAction();
  InstallTrackSettingsDialog();
  InstallChangePathDialog();
  InstallColorDialogs();
  InstallMpeg2AudioDialog();
  InstallParentalEditor();
  InstallSortTracksAction();
  InstallProjectWizard();
  InstallMultiStoryWizard();
  InstallScriptExport();
  InstallScriptImport();
  InstallDataTrackEncoder();
  InstallDataDesignerEncoder();
  InstallDesignPaletteEditor();
  InstallDataImportEncoder();
  InstallSubtitleImport();
  InstallNavigationObjectCreation();
  InstallSimulationUi();
  InstallDesignViewMaker();
  InstallScenarioButtonChooser();
  InstallSimulationWindow();
  // The VOB threads show the layout information whose Multiplexer
  // Directory is missing in the property window.
  vobthread::SetShowObjectHook([](ooObj* object) {
    if (const auto& show = GetQuillmarkFrameHooks().showInPropertyWindow) show(object);
  });
  CQuillmarkProApp app;
  std::vector<MString> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(MString::FromUtf8(argv[i]));
  app.SetCommandLine(std::move(arguments));
  if (!app.InitInstance()) {
    app.ExitInstance();
    return 1;
  }
  int code = 0;
  {
    CQuillmarkIdleDriver idle(app);
    // A request that ended a start-up dialog's loop ends the program.
    if (!gQuitRequested) code = QApplication::exec();
  }
  app.CloseAllDocuments();
  const int exitCode = app.ExitInstance();
  return code != 0 ? code : exitCode;
}
