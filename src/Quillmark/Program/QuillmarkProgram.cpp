// The program's composition root.
#include "QuillmarkProgram.h"

#include <QApplication>

#include <memory>

#include "ButtonChooser.h"
#include "CMakeVobsThread.h"
#include "ChangeDisplayColorDialog.h"
#include "ChangePathDialog.h"
#include "DataDesignerEncoder.h"
#include "DataImport.h"
#include "DataModelScenarioView.h"
#include "DataModuleView.h"
#include "DataTrackEncoder.h"
#include "DataTreeView.h"
#include "DefaultSettingsDialog.h"
#include "DesignFileDialogs.h"
#include "DesignPaletteEditor.h"
#include "FacetteUiServices.h"
#include "GuidewellServices.h"
#include "IdleDriver.h"
#include "LayoutEditPage.h"
#include "LattimerServices.h"
#include "LattimerUiServices.h"
#include "LayoutModuleView.h"
#include "LayoutPageControls.h"
#include "Mpeg2AudioDlg.h"
#include "MultiStoryWizard.h"
#include "NamePropertyEntry.h"
#include "NavigationCommandHandler.h"
#include "NewObjectDesignView.h"
#include "NewObjectDesigner.h"
#include "NewSimWindow.h"
#include "NewTrackDesigner.h"
#include "ObjectLayerServices.h"
#include "ParentalEditDlg.h"
#include "PastePropertyEntry.h"
#include "PlayChangeHook.h"
#include "ProjectWizardRun.h"
#include "PropertyKindHooks.h"
#include "PropertyWindow.h"
#include "QtAudioOutput.h"
#include "QuillmarkProfile.h"
#include "QtProjectDialogs.h"
#include "QtQuillmarkWindows.h"
#include "QuillmarkApp.h"
#include "QuillmarkWizardDialog.h"
#include "ScenarioButtonChooser.h"
#include "ScenarioEditorServices.h"
#include "ScenarioEditorUiServices.h"
#include "ScenarioEditorViews.h"
#include "ScriptExportDialog.h"
#include "ScriptImportDialog.h"
#include "ShellServices.h"
#include "ShellUiServices.h"
#include "SWAudioThread.h"
#include "SimSupervisor.h"
#include "SimWindowView.h"
#include "SimulationEditViews.h"
#include "SimulationServices.h"
#include "SortTracksAction.h"
#include "SubtitleImportHook.h"
#include "TimeHooks.h"
#include "TrackDesignerHooks.h"
#include "TrackModuleView.h"
#include "TrackSettingsDialog.h"
#include "TrackTreeView.h"
#include "UiThreadTimers.h"
#include "VobThreadSupport.h"
#include "ZephalCreateDataObjectThread.h"

namespace {

// The layout page's Start stops a simulation that plays.
class CSimWindowLayoutSimulator final : public ILayoutSimulator {
 public:
  bool IsPlaying() override {
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    return window && window->IsBusy();
  }
  void SendCommand(int32_t command) override {
    if (CNewSimWindow* window = CNewSimWindow::GetSimWindow()) window->RunCommand(uint32_t(command));
  }
};

// The layout page's ticks, kept in the program's settings under
// "Layout Page", one key per check box.
class CProfileLayoutTicks final : public ILayoutTickMemory {
 public:
  int32_t Recall(int32_t id) override {
    const char16_t* key = KeyOf(id);
    return key ? CQuillmarkProfile::GetProfileIntW(kSection, key, -1) : -1;
  }
  void Remember(int32_t id, int32_t ticked) override {
    if (const char16_t* key = KeyOf(id)) CQuillmarkProfile::WriteProfileInt(kSection, key, ticked);
  }

 private:
  static constexpr char16_t kSection[] = u"Layout Page";
  static const char16_t* KeyOf(int32_t id) {
    switch (id) {
      case kLayoutCreateDvdVideo:
        return u"Create DVD Video";
      case kLayoutCreateDiscImage:
        return u"Create Disc Image";
      case kLayoutDeleteDvdRoot:
        return u"Delete DVD Root When Done";
      case kLayoutDeleteMux:
        return u"Delete Mux When Done";
      case kLayoutVolumeAnchorOnly:
        return u"Volume Anchor Files Only";
      default:
        return nullptr;
    }
  }
};

}  // namespace

void ComposeServices() {
  // ---- the shell ------------------------------------------------------------------
  SShellServices& shell = ShellServices();
  shell.registerPropertyKinds = RegisterPropertyKinds;
  shell.releasePropertyKinds = UnregisterPropertyKinds;
  shell.makeTimeWrappers = MakeAppTimeWrappers;
  SShellUiServices& shellUi = ShellUiServices();
  shellUi.makeTimeHandler = MakeFrameTimeHandler;

  // ---- the editors' pages, dialogs and wizards -------------------------------
  InstallLayoutModuleView();
  InstallDataModuleView();
  InstallTrackModuleView();
  InstallDefaultSettingsAction();
  InstallTrackSettingsDialog();
  InstallChangePathDialog();
  InstallColorDialogs();
  InstallMpeg2AudioDialog();
  InstallProjectWizard();
  InstallScriptExport();
  InstallScriptImport();

  // ---- the encoders and imports ---------------------------------------------------
  InstallDataTrackEncoder();
  InstallDataImportEncoder();
  InstallSubtitleImport();
  shell.encodeStill = EncodeStillAsset;
  shell.encodeSubPicture = EncodeSubPictureAsset;
  shell.makeVobs = [](CQuillmarkProDoc&, const std::vector<ooObj*>& tracks) { StartMakeVobs(tracks); };
  // The disc build reads the project through the data model's view.
  SetScenarioViewFactory(&DataModelScenarioView::Make);

  // The VOB threads show the layout information whose Multiplexer
  // Directory is missing in the property window.
  vobthread::SetShowObjectHook([](ooObj* object) {
    if (const auto& show = ShellUiServices().showInPropertyWindow) show(object);
  });

  // ---- the object layer and the property sheet engine ---------------------------
  ObjectLayerServices().elementRenameMap = &CNamePropertyEntry::GetRenameMap();
  LattimerServices().makePasteRoot = &CPastePropertyEntry::Make;
  SLattimerUiServices& lattimerUi = LattimerUiServices();
  lattimerUi.objectRowImage = 290;
  lattimerUi.referenceRowImage = 292;
  FacetteUiServices().toolBarText = &CNavigationCommandHandler::GetButtonText;
  GuidewellServices().wizardDialog = &WizardDialogRunner();

  // ---- the scenario editor --------------------------------------------------------------
  ScenarioEditorServices().startObjectDrag = StartObjectDrag;
  shellUi.moduleViews[size_t(EEditorPage::kScenario)] = CreateScenarioModuleView;
  shellUi.makeAssetManager = MakeAssetManager;
  shellUi.selectAssetTab = SelectAssetTab;
  shellUi.setAssetDatabase = SetAssetDatabase;
  shellUi.connectAssetManager = ConnectAssetManager;
  shellUi.makePropertyWindow = MakePropertyWindow;
  shellUi.showInPropertyWindow = &CPropertyWindow::ShowObject;
  SScenarioEditorUiServices& scenarioUi = ScenarioEditorUiServices();
  scenarioUi.makeDataTree = &CDataTreeView::MakeAssetTree;
  scenarioUi.makeTrackTree = &CTrackTreeView::MakeAssetTree;
  scenarioUi.chooseMenuButton = ChooseMenuButton;
  scenarioUi.makeButtonChooserDesigner = MakeScenarioChooserDesigner;
  scenarioUi.createNavigationObjects = StartNavigationObjectCreation;
  scenarioUi.graphSimulation = &SimWindowGraphSimulation();
  scenarioUi.editParentalLevels = EditPageParentalLevels;
  scenarioUi.sortTracks = SortPageTracks;
  scenarioUi.traceComboImages =
      STraceComboImages{.currentLinked = 291, .currentUnlinked = 293, .linked = 290, .unlinked = 292};

  // ---- the simulation front end ---------------------------------------------------
  SSimulationServices& simulation = SimulationServices();
  simulation.designerEncoder = &GetDataDesignerEncoder();
  simulation.makeDesignView = MakeObjectDesignView;
  simulation.editViews = SimulationEditViews();
  simulation.editAspects = SimulationEditAspects();
  simulation.addEditTab = AddSimulationEditTab;
  simulation.giveEditObject = GiveSimulationEditObject;
  simulation.makeButtonDisplay = MakeTrackButtonDisplay;
  simulation.makeDroppedSubPicture = MakeDroppedSubPicture;
  simulation.choosePalette = &DesignPaletteEditor();
  simulation.chooseFile = &DesignFileDialogs();
  // The software player: its threads, the widget its pictures show in
  // over the design view, and its sound through Qt Multimedia.
  simulation.playerThreads = &EnginePlayerThreadFactory();
  CSimWindowHost::InstallFactory();
  CQuillmarkSWAudioThread::SetOutputFactory([] { return std::make_unique<CQtAudioOutput>(); });
  shell.makeSimSupervisor = MakeSimSupervisor;
  shell.deleteSimWindow = &CNewSimWindow::DeleteSimWindow;
  shell.storeNtscSubtitleDuration = &CNewTrackDesigner::StoreNtscSubtitleDuration;
  shell.storePalSubtitleDuration = &CNewTrackDesigner::StorePalSubtitleDuration;
  shellUi.simWindowExists = SimWindowExists;
  shellUi.openSimWindow = OpenSimWindow;
  static CSimWindowLayoutSimulator layoutSimulator;
  CLayoutEditPage::SetSimulator(&layoutSimulator);
  static CProfileLayoutTicks layoutTicks;
  CLayoutEditPage::SetTickMemory(&layoutTicks);
  // The track rows' play changes reach the simulation window.
  playchange::InstallHook(&SupervisorPlayChangeHook());
}

// What the program makes beside its windows, installed while it lives.
struct CQuillmarkProgram::SObjects {
  CQtProjectDialogs projectDialogs;
  // The multi-story wizard answers the story selection in front of the
  // windows' answerer.
  CMultiStoryAnswering stories;
  // The user-interface thread's window-less timers (the simulator's tick,
  // the player controller's) come from the event loop.
  CUiThreadTimers timers;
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
  // The main window's close ends the loop (and closes the simulation
  // window with it); Qt's own quit on the last window would close every
  // window of the process first.
  const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(false);
  const int code = QApplication::exec();
  QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
  return code;
}

int CQuillmarkProgram::Stop() {
  if (!mApp) return 0;
  mApp->CloseAllDocuments();
  const int code = mApp->ExitInstance();
  mApp.reset();
  return code;
}
