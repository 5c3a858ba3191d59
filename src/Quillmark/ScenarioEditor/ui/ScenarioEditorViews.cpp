// The scenario editor views' part of the main frame.
#include "ScenarioEditorViews.h"

#include "AssetManager.h"
#include "ButtonChooser.h"
#include "ShellUiServices.h"
#include "ModuleView.h"
#include "NavigationDisplays.h"
#include "ODVD.h"
#include "ObjectTraceComboBox.h"
#include "PropertyWindow.h"
#include "QuillmarkDragDrop.h"
#include "ScenarioModuleView.h"
#include "ZuzObjectAccess.h"

namespace {

CAssetManagerWindow* AsAssetManager(CDockFrame& dock) { return dynamic_cast<CAssetManagerWindow*>(&dock); }

void StartObjectDrag(CPropertyObject* object) {
  CQuillmarkDragSource* source = CQuillmarkDragSource::GetDragSource();
  if (!source) return;
  source->AddObject(object);
  source->BeginDragDrop();
}

}  // namespace

CModuleView* CreateScenarioModuleView(QWidget* parent) {
  auto* view = new CNewScenarioModuleView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  view->OnCreate();
  return view;
}

void InstallScenarioEditorViews() {
  SShellUiServices& hooks = ShellUiServices();
  hooks.moduleViews[size_t(EEditorPage::kScenario)] = CreateScenarioModuleView;
  hooks.makeAssetManager = [](QMainWindow& frame) -> CDockFrame* {
    return CAssetManagerWindow::Create(&frame);
  };
  hooks.selectAssetTab = [](CDockFrame& dock, int32_t tab) {
    if (CAssetManagerWindow* window = AsAssetManager(dock)) window->SelectTab(tab);
  };
  hooks.setAssetDatabase = [](CDockFrame& dock, CZuzDatabaseBase* database) {
    if (CAssetManagerWindow* window = AsAssetManager(dock))
      window->SetDocument(database ? ODVD::GetDVD(database) : nullptr);
  };
  hooks.makePropertyWindow = [](QMainWindow& frame) -> CDockFrame* {
    return CPropertyWindow::CreateForFrame(&frame);
  };
  hooks.showInPropertyWindow = [](ooObj* object) { CPropertyWindow::ShowObject(object); };
  // The template folder has no place in the asset manager's trees.
  hooks.connectAssetManager = [](CDockFrame& dock, const MString&, LListener* document) {
    CAssetManagerWindow* window = AsAssetManager(dock);
    if (window && window->GetPage()) window->GetPage()->AddListener(document);
  };
  CObjectTraceComboBox::sCurrentLinkedImage = 291;
  CObjectTraceComboBox::sLinkedImage = 290;
  CObjectTraceComboBox::sCurrentUnlinkedImage = 293;
  CObjectTraceComboBox::sUnlinkedImage = 292;
  CZuzObjectAccess::SetDragStarter(StartObjectDrag);
  CMenuDisplay::SetButtonChooser(ChooseMenuButton);
}

void RemoveScenarioEditorViews() {
  SShellUiServices& hooks = ShellUiServices();
  hooks.moduleViews[size_t(EEditorPage::kScenario)] = nullptr;
  hooks.makeAssetManager = nullptr;
  hooks.selectAssetTab = nullptr;
  hooks.setAssetDatabase = nullptr;
  hooks.connectAssetManager = nullptr;
  hooks.makePropertyWindow = nullptr;
  hooks.showInPropertyWindow = nullptr;
  CObjectTraceComboBox::sCurrentLinkedImage = 0;
  CObjectTraceComboBox::sLinkedImage = 0;
  CObjectTraceComboBox::sCurrentUnlinkedImage = 0;
  CObjectTraceComboBox::sUnlinkedImage = 0;
  CZuzObjectAccess::SetDragStarter(nullptr);
  CMenuDisplay::SetButtonChooser(nullptr);
}
