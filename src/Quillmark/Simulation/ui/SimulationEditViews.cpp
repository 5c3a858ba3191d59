// The simulation front end's edit views by tab and aspect name. See
// SimulationEditViews.h.
#include "SimulationEditViews.h"

#include "NewButtonsDesignEditView.h"
#include "NewCommandEditViews.h"
#include "NewObjectDesigner.h"
#include "NewObjectEditPage.h"
#include "NewParamSimView.h"
#include "NewPlayEditView.h"
#include "NewScenarioControlSimView.h"
#include "NewSettingsSimView.h"
#include "QuillmarkNavController.h"
#include "NewSubPicColorEditView.h"
#include "NewSubPicDcsEditView.h"
#include "NewSubPicEditView.h"
#include "NewTrackDesignEditView.h"
#include "SimpleObjectEditViews.h"

namespace {

constexpr int32_t kStillStreamClass = 158;
constexpr int32_t kVideoStreamClass = 156;
constexpr int32_t kAudioStreamClass = 153;

// The maker of a simple view's tab: the view of the page, given its
// designer and then its object.
template <class View>
EditViewMaker SimpleViewMaker() {
  return [](CNewObjectEditPage* page, CNewObjectDesigner* designer, ooObj* object, int32_t classId) {
    CNewObjectEditView* view = View::Create(page);
    view->SetDesigner(designer);
    view->SetEditObject(object, classId, 0, true);
    return view;
  };
}

// The maker of a tab whose name the data designer and the track designer
// share: the track designer hands its view the stream first (of the
// stream class), the data designer the asset.
template <class AssetView, class PlayView>
EditViewMaker AssetOrPlayViewMaker(int32_t streamClass) {
  return
      [streamClass](CNewObjectEditPage* page, CNewObjectDesigner* designer, ooObj* object, int32_t classId) {
        CNewObjectEditView* view = classId == streamClass
                                       ? static_cast<CNewObjectEditView*>(PlayView::Create(page))
                                       : AssetView::Create(page);
        view->SetDesigner(designer);
        view->SetEditObject(object, classId, 0, true);
        return view;
      };
}

// The designer's player controller, when it has one.
CQuillmarkNavController* DesignerController(CNewObjectDesigner* designer) {
  return designer ? designer->GetController() : nullptr;
}

// The maker of a register view's tab: the view over the parameters of the
// designer's controller, the designer as its scenario designer.
template <class View>
EditViewMaker ParamViewMaker() {
  return [](CNewObjectEditPage* page, CNewObjectDesigner* designer, ooObj*, int32_t) {
    CQuillmarkNavController* controller = DesignerController(designer);
    View* view = View::Create(page, controller ? controller->GetDvdParameter() : nullptr);
    view->SetScenarioDesigner(designer);
    return static_cast<CNewObjectEditView*>(view);
  };
}

CNewObjectEditView* MakeControlsView(CNewObjectEditPage* page, CNewObjectDesigner* designer, ooObj*,
                                     int32_t) {
  CNewObjectEditView* view = CNewScenarioControlSimView::Create(page, DesignerController(designer));
  view->SetDesigner(designer);
  return view;
}

CNewObjectEditView* MakeSettingsView(CNewObjectEditPage* page, CNewObjectDesigner* designer, ooObj*,
                                     int32_t) {
  CNewSettingsSimView* view = CNewSettingsSimView::Create(page);
  view->SetDesigner(designer);
  if (CQuillmarkNavController* controller = DesignerController(designer))
    view->SetPlayerSetting(controller->GetPlayerSetting());
  return view;
}

}  // namespace

EditViewMakerTable SimulationEditViews() {
  EditViewMakerTable makers;
  const auto add = [&makers](const char16_t* tab, EditViewMaker maker) { makers[tab] = std::move(maker); };
  add(u"Still", AssetOrPlayViewMaker<CNewStillDesignEditView, CNewStillPlayEditView>(kStillStreamClass));
  add(u"Video", AssetOrPlayViewMaker<CNewVideoDesignEditView, CNewVideoPlayEditView>(kVideoStreamClass));
  add(u"Audio", AssetOrPlayViewMaker<CNewAudioDesignEditView, CNewAudioPlayEditView>(kAudioStreamClass));
  add(u"Track", SimpleViewMaker<CNewTrackDesignEditView>());
  add(u"Subpicture", SimpleViewMaker<CNewSubPicEditView>());
  add(u"Subpicture and Highlight", SimpleViewMaker<CNewSubPicHighlightEditView>());
  add(u"Scene", SimpleViewMaker<CNewSceneEditView>());
  add(u"Navigation", SimpleViewMaker<CNewActionEditView>());
  // The navigation command tabs of a scenario designer's program chain or
  // menu.
  add(u"PGC Commands", SimpleViewMaker<CNewPGCCommandEditView>());
  add(u"Button Commands", SimpleViewMaker<CNewMenuCommandEditView>());
  // The parameter tabs a scenario designer shows while playing.
  add(u"Settings", &MakeSettingsView);
  add(u"Controls", &MakeControlsView);
  add(u"System Params", ParamViewMaker<CNewSystemParamSimView>());
  add(u"General Params", ParamViewMaker<CNewGeneralParamSimView>());
  return makers;
}

EditAspectMakerTable SimulationEditAspects() {
  EditAspectMakerTable makers;
  const auto add = [&makers](const char16_t* tab, const char16_t* aspect, EditAspectMaker maker) {
    makers[{tab, aspect}] = std::move(maker);
  };
  // The highlight page's aspects, then both sub-picture pages' "Advanced
  // Effects", "Colors" and the sub-picture page's "Image"; "Buttons" shows
  // a view while the button list and editor can be made.
  constexpr const char16_t* kHighlightTab = u"Subpicture and Highlight";
  constexpr const char16_t* kSubPicTab = u"Subpicture";
  add(kHighlightTab, u"Image", [](QWidget* parent) { return CNewSubPicPlayEditView::Create(parent); });
  add(kHighlightTab, u"Highlight", [](QWidget* parent) { return CNewHighlightEditView::Create(parent); });
  add(kHighlightTab, u"Buttons", [](QWidget* parent) { return CNewButtonsDesignEditView::Create(parent); });
  for (const char16_t* tab : {kSubPicTab, kHighlightTab})
    add(tab, u"Advanced Effects", [](QWidget* parent) { return CNewSubPicDcsEditView::Create(parent); });
  add(kSubPicTab, u"Image", [](QWidget* parent) { return CNewSubPicDesignEditView::Create(parent); });
  add(kSubPicTab, u"Colors", [](QWidget* parent) { return CNewSubPicColorEditView::Create(parent); });
  add(kHighlightTab, u"Colors", [](QWidget* parent) { return CNewHighlightColorEditView::Create(parent); });
  return makers;
}

void AddSimulationEditTab(CNewObjectEditPage* page, const MString& tabName) {
  if (page) page->AddTab(tabName);
}

void GiveSimulationEditObject(CNewObjectEditView* view, ooObj* object, int32_t classId) {
  if (view) view->SetEditObject(object, classId, 0, true);
}
