// The scenario editor views' part of the main frame.
#include "ScenarioEditorViews.h"

#include "AssetManager.h"
#include "ModuleView.h"
#include "ODVD.h"
#include "PropertyWindow.h"
#include "QuillmarkDragDrop.h"
#include "ScenarioModuleView.h"

namespace {

// Offers the main frame plain functions over the scenario editor's windows, so that callers handle
// only base dock and view types. The functions that act on an existing asset manager cast the dock
// back through this helper and do nothing when it is another kind of dock.
CAssetManagerWindow* AsAssetManager(CDockFrame& dock) { return dynamic_cast<CAssetManagerWindow*>(&dock); }

}  // namespace

CModuleView* CreateScenarioModuleView(QWidget* parent) {
  auto* view = new CNewScenarioModuleView(parent);
  view->setGeometry(0, 0, 320, 240);
  view->hide();
  // Makes the splitter with its tree and edit pane; until this runs the view has neither.
  view->OnCreate();
  return view;
}

CDockFrame* MakeAssetManager(QMainWindow& frame) { return CAssetManagerWindow::Create(&frame); }

void SelectAssetTab(CDockFrame& assetManager, int32_t tab) {
  if (CAssetManagerWindow* window = AsAssetManager(assetManager)) window->SelectTab(tab);
}

void SetAssetDatabase(CDockFrame& assetManager, CZuzDatabaseBase* database) {
  if (CAssetManagerWindow* window = AsAssetManager(assetManager))
    window->SetDocument(database ? ODVD::GetDVD(database) : nullptr);
}

void ConnectAssetManager(CDockFrame& assetManager, const MString&, LListener* document) {
  CAssetManagerWindow* window = AsAssetManager(assetManager);
  if (window && window->GetPage()) window->GetPage()->AddListener(document);
}

CDockFrame* MakePropertyWindow(QMainWindow& frame) { return CPropertyWindow::CreateForFrame(&frame); }

void StartObjectDrag(CPropertyObject* object) {
  CQuillmarkDragSource* source = CQuillmarkDragSource::GetDragSource();
  if (!source) return;
  // The object goes in first, because BeginDragDrop starts the drag with what the source holds.
  source->AddObject(object);
  source->BeginDragDrop();
}
