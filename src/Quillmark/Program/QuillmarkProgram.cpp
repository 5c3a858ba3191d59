// The program's composition root.
#include "QuillmarkProgram.h"

#include <QApplication>

#include "AskUser.h"

#include "ChangeDisplayColorDialog.h"
#include "ChangePathDialog.h"
#include "DataDesignerEncoder.h"
#include "DataImport.h"
#include "DataModuleView.h"
#include "DataTrackEncoder.h"
#include "DefaultSettingsDialog.h"
#include "DesignPaletteEditor.h"
#include "IdleDriver.h"
#include "LayoutModuleView.h"
#include "Mpeg2AudioDlg.h"
#include "MultiStoryWizard.h"
#include "NewObjectDesignView.h"
#include "NewSimWindow.h"
#include "ParentalEditDlg.h"
#include "ProjectWizardRun.h"
#include "PropertyKindHooks.h"
#include "QtProjectDialogs.h"
#include "QtQuillmarkWindows.h"
#include "QuillmarkApp.h"
#include "ScenarioButtonChooser.h"
#include "ScenarioEditorViews.h"
#include "ScriptExportDialog.h"
#include "ScriptImportDialog.h"
#include "ShellServices.h"
#include "ShellUiServices.h"
#include "SimulationUiInstall.h"
#include "SortTracksAction.h"
#include "SubtitleImportHook.h"
#include "TimeHooks.h"
#include "TrackModuleView.h"
#include "TrackSettingsDialog.h"
#include "VobThreadSupport.h"
#include "ZephalCreateDataObjectThread.h"

void ComposeServices() {
  // ---- the shell ------------------------------------------------------------------
  SShellServices& shell = ShellServices();
  shell.registerPropertyKinds = RegisterPropertyKinds;
  shell.releasePropertyKinds = UnregisterPropertyKinds;
  shell.makeTimeWrappers = MakeAppTimeWrappers;
  SShellUiServices& shellUi = ShellUiServices();
  shellUi.makeTimeHandler = MakeFrameTimeHandler;

  // ---- the editors' pages, dialogs and wizards -------------------------------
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
  InstallScriptExport();
  InstallScriptImport();

  // ---- the encoders and imports ---------------------------------------------------
  InstallDataTrackEncoder();
  InstallDataDesignerEncoder();
  InstallDataImportEncoder();
  InstallSubtitleImport();
  InstallNavigationObjectCreation();

  // ---- the simulation front end ---------------------------------------------------
  InstallDesignPaletteEditor();
  InstallSimulationUi();
  InstallDesignViewMaker();
  InstallScenarioButtonChooser();
  InstallSimulationWindow();

  // The VOB threads show the layout information whose Multiplexer
  // Directory is missing in the property window.
  vobthread::SetShowObjectHook([](ooObj* object) {
    if (const auto& show = ShellUiServices().showInPropertyWindow) show(object);
  });
}

// What the program makes beside its windows, installed while it lives.
struct CQuillmarkProgram::SObjects {
  SObjects() : previousAnswerer(CAskUser::SetAnswerer(&multiStory)) {}
  ~SObjects() {
    if (CAskUser::GetAnswerer() == &multiStory) CAskUser::SetAnswerer(previousAnswerer);
  }
  CQtProjectDialogs projectDialogs;
  // The multi-story wizard answers the story questions of a dropped track
  // in front of the windows' dialogs.
  CMultiStoryAnswerer multiStory{CAskUser::GetAnswerer()};
  IAskUserAnswerer* previousAnswerer;
};

CQuillmarkProgram::CQuillmarkProgram()
    : mWindows(std::make_unique<CQtQuillmarkWindows>()), mObjects(std::make_unique<SObjects>()) {
  ComposeServices();
}

CQuillmarkProgram::~CQuillmarkProgram() {
  Stop();
  mObjects.reset();
  mWindows.reset();
}

bool CQuillmarkProgram::Start(std::vector<MString> arguments) {
  mApp = std::make_unique<CQuillmarkProApp>();
  mApp->SetCommandLine(std::move(arguments));
  if (mApp->InitInstance()) return true;
  mApp->ExitInstance();
  mApp.reset();
  return false;
}

int CQuillmarkProgram::Run() {
  if (!mApp) return 1;
  CQuillmarkIdleDriver idle(*mApp);
  return QApplication::exec();
}

int CQuillmarkProgram::Stop() {
  if (!mApp) return 0;
  mApp->CloseAllDocuments();
  const int code = mApp->ExitInstance();
  mApp.reset();
  return code;
}
