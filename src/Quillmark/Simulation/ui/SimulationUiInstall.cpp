// The simulation front end's start-up registrations. See
// SimulationUiInstall.h.
#include "SimulationUiInstall.h"

#include "EditViewMakers.h"
#include "NavigationCommandHandler.h"
#include "NewButtonsDesignEditView.h"
#include "NewCommandEditViews.h"
#include "NewObjectDesigner.h"
#include "NewObjectEditPage.h"
#include "NewParamSimView.h"
#include "NewPlayEditView.h"
#include "NewScenarioControlSimView.h"
#include "NewSettingsSimView.h"
#include "QuillmarkNavController.h"
#include "NewSubPicEditView.h"
#include "NewTrackDesignEditView.h"
#include "SimpleObjectEditViews.h"
#include "ToolBarButtons.h"
#include "TrackDesignerHooks.h"

namespace {

constexpr int32_t kStillStreamClass = 158;
constexpr int32_t kVideoStreamClass = 156;
constexpr int32_t kAudioStreamClass = 153;

CToolBarTextButton::StringSource gOtherStrings = nullptr;

// The navigation buttons' texts; every other id from the source installed
// before.
QString ToolBarString(uint32_t id) {
  QString text = CNavigationCommandHandler::GetButtonText(id);
  if (text.isEmpty() && gOtherStrings) text = gOtherStrings(id);
  return text;
}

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

void InstallSimulationUi() {
  SetEditTabAdder([](CNewObjectEditPage* page, const MString& name) {
    if (page) page->AddTab(name);
  });
  SetEditViewMaker(MString(u"Still"),
                   AssetOrPlayViewMaker<CNewStillDesignEditView, CNewStillPlayEditView>(kStillStreamClass));
  SetEditViewMaker(MString(u"Video"),
                   AssetOrPlayViewMaker<CNewVideoDesignEditView, CNewVideoPlayEditView>(kVideoStreamClass));
  SetEditViewMaker(MString(u"Audio"),
                   AssetOrPlayViewMaker<CNewAudioDesignEditView, CNewAudioPlayEditView>(kAudioStreamClass));
  SetEditViewMaker(MString(u"Track"), SimpleViewMaker<CNewTrackDesignEditView>());
  SetEditViewMaker(MString(u"Subpicture"), SimpleViewMaker<CNewSubPicEditView>());
  SetEditViewMaker(MString(u"Subpicture and Highlight"), SimpleViewMaker<CNewSubPicHighlightEditView>());
  // The highlight page's aspects; "Colors" and "Advanced Effects" of both
  // sub-picture pages come with the sub-picture editors, "Buttons" with the
  // button list and editor.
  const MString highlightTab(u"Subpicture and Highlight");
  SetEditAspectMaker(highlightTab, MString(u"Image"),
                     [](QWidget* parent) { return CNewSubPicPlayEditView::Create(parent); });
  SetEditAspectMaker(highlightTab, MString(u"Highlight"),
                     [](QWidget* parent) { return CNewHighlightEditView::Create(parent); });
  SetEditAspectMaker(highlightTab, MString(u"Buttons"),
                     [](QWidget* parent) { return CNewButtonsDesignEditView::Create(parent); });
  SetEditViewMaker(MString(u"Scene"), SimpleViewMaker<CNewSceneEditView>());
  SetEditViewMaker(MString(u"Navigation"), SimpleViewMaker<CNewActionEditView>());
  // The navigation command tabs of a scenario designer's program chain or
  // menu.
  SetEditViewMaker(MString(u"PGC Commands"), SimpleViewMaker<CNewPGCCommandEditView>());
  SetEditViewMaker(MString(u"Button Commands"), SimpleViewMaker<CNewMenuCommandEditView>());
  // The parameter tabs a scenario designer shows while playing.
  SetEditViewMaker(MString(u"Settings"), &MakeSettingsView);
  SetEditViewMaker(MString(u"Controls"), &MakeControlsView);
  SetEditViewMaker(MString(u"System Params"), ParamViewMaker<CNewSystemParamSimView>());
  SetEditViewMaker(MString(u"General Params"), ParamViewMaker<CNewGeneralParamSimView>());
  // A tab that shows several objects hands the others to its view here.
  SetEditObjectGiver([](CNewObjectEditView* view, ooObj* object, int32_t classId) {
    if (view) view->SetEditObject(object, classId, 0, true);
  });
  if (CToolBarTextButton::GetStringSource() != &ToolBarString) {
    gOtherStrings = CToolBarTextButton::GetStringSource();
    CToolBarTextButton::SetStringSource(&ToolBarString);
  }
  InstallTrackDesignerHooks();
}
