// The simulation front end's start-up registrations. See
// SimulationUiInstall.h.
#include "SimulationUiInstall.h"

#include "EditViewMakers.h"
#include "NavigationCommandHandler.h"
#include "NewObjectEditPage.h"
#include "SimpleObjectEditViews.h"
#include "ToolBarButtons.h"

namespace {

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

}  // namespace

void InstallSimulationUi() {
  SetEditTabAdder([](CNewObjectEditPage* page, const MString& name) {
    if (page) page->AddTab(name);
  });
  SetEditViewMaker(MString(u"Still"), SimpleViewMaker<CNewStillDesignEditView>());
  SetEditViewMaker(MString(u"Video"), SimpleViewMaker<CNewVideoDesignEditView>());
  SetEditViewMaker(MString(u"Audio"), SimpleViewMaker<CNewAudioDesignEditView>());
  SetEditViewMaker(MString(u"Scene"), SimpleViewMaker<CNewSceneEditView>());
  SetEditViewMaker(MString(u"Navigation"), SimpleViewMaker<CNewActionEditView>());
  // A tab that shows several objects hands the others to its view here.
  SetEditObjectGiver([](CNewObjectEditView* view, ooObj* object, int32_t classId) {
    if (view) view->SetEditObject(object, classId, 0, true);
  });
  if (CToolBarTextButton::GetStringSource() != &ToolBarString) {
    gOtherStrings = CToolBarTextButton::GetStringSource();
    CToolBarTextButton::SetStringSource(&ToolBarString);
  }
}
