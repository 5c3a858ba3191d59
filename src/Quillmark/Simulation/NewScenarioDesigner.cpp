// The scenario designer: a navigation object over the track designer. See
// NewScenarioDesigner.h.
#include "NewScenarioDesigner.h"

#include "EditViewMakers.h"
#include "ScenarioNavController.h"

#include "OAction.h"
#include "OCell.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGCAbstract.h"
#include "OScene.h"
#include "OVideoScene.h"
#include "ooObj.h"

namespace scenariodesigner {

// The tab names, compared exactly.
constexpr char16_t kTabNavigation[] = u"Navigation";
constexpr char16_t kTabPGCCommands[] = u"PGC Commands";
constexpr char16_t kTabButtonCommands[] = u"Button Commands";
// These names are both the captions and the keys: AddParameterTabs adds them in this order and
// CreateParameterView recognises a tab by the same text.
constexpr const char16_t* kParameterTabs[] = {u"Settings", u"Controls", u"System Params", u"General Params"};

}  // namespace scenariodesigner

using namespace scenariodesigner;

CNewScenarioDesigner::CNewScenarioDesigner() = default;

// The object is released directly rather than through SetScenarioObject, which would broadcast and
// change the track in the middle of destruction.
CNewScenarioDesigner::~CNewScenarioDesigner() { Hold(mScenarioObject, nullptr); }

OAction* CNewScenarioDesigner::GetScenarioObject() { return dynamic_cast<OAction*>(mScenarioObject.Get()); }

bool CNewScenarioDesigner::SetScenarioObject(OAction* object) {
  // Setting null when nothing is held also ends here, without a broadcast and without touching the
  // track.
  if (mScenarioObject.Get() == object) return false;
  // The new object is in place before the broadcast, so a listener that asks for it gets the new
  // one. The scene follows only afterwards, so during the broadcast the track is still the earlier
  // one.
  Hold(mScenarioObject, object);
  BroadcastMessage(kMessageScenarioDesignerObjectChanged, this);
  ShowScenarioScene();
  return true;
}

// ---- the scene of the scenario object ------------------------------------------------------

void CNewScenarioDesigner::ShowScenarioScene() {
  OAction* object = GetScenarioObject();
  if (!object) {
    SetTrack(nullptr);
    return;
  }
  bool shown = false;
  if (auto* menu = dynamic_cast<OMenu*>(object)) {
    const TZuzSwizzler<ooObj> cell(menu->GetCell());
    shown = ShowCellScene(dynamic_cast<OCellAbstract*>(cell.Get()));
    // This must follow ShowCellScene, which puts the track at its Scene Time and would otherwise
    // overwrite the highlight's start. The result is not needed, as a menu without a highlight
    // simply stays at the Scene Time.
    ShowMenuHighlight();
  } else {
    const TZuzSwizzler<ooObj> cell(object->GetCell());
    shown = ShowCellScene(dynamic_cast<OCellAbstract*>(cell.Get()));
  }
  // Without a scene the track is cleared, so the picture of the previous object does not stay on
  // show.
  if (!shown) SetTrack(nullptr);
}

bool CNewScenarioDesigner::ShowMenuHighlight() {
  // Each step tolerates null: an object that is no menu, or a menu without a linked highlight,
  // ends as a null highlight and the answer false.
  auto* menu = dynamic_cast<OMenu*>(mScenarioObject.Get());
  const TZuzSwizzler<ooObj> linked(menu ? menu->GetLinkedHighlight() : nullptr);
  auto* highlight = dynamic_cast<OHighlightPlay*>(linked.Get());
  if (!highlight) return false;
  // The highlight's start is in video time and is converted to track time first. The time is set
  // before the highlight update, so that the update works at the new position.
  SetTime(highlight->ToTrackTime(highlight->GetStartTimeToVideo()), false);
  UpdateHighlightPlay();
  return true;
}

bool CNewScenarioDesigner::ShowCellScene(OCellAbstract* cell) {
  if (!cell) return false;
  const TZuzSwizzler<ooObj> linked(cell->GetLinkedScene());
  if (auto* scene = dynamic_cast<OScene*>(linked.Get())) {
    SetScene(scene, true);
    return true;
  }
  // An angle or story scene is not shown itself; the designer goes to the main scene behind it.
  if (auto* alternative = dynamic_cast<OVideoScene*>(linked.Get())) {
    const TZuzSwizzler<ooObj> main(alternative->GetMainScene());
    SetScene(dynamic_cast<OScene*>(main.Get()), true);
    return true;
  }
  return false;
}

// ---- the designer's operations -------------------------------------------------------------

CQuillmarkNavController* CNewScenarioDesigner::CreateController() {
  OAction* object = GetScenarioObject();
  if (!object) return CNewTrackDesigner::CreateController();
  auto* controller = new CScenarioNavController;
  // The mode is read once, at creation, so this controller's preview setting reflects the mode at
  // that moment.
  controller->SetPreviewMode(GetMode() == kDesignerModePreview);
  controller->SetPlayObject(object);
  return controller;
}

bool CNewScenarioDesigner::SetContent(ooObj* object) {
  // The refusal comes before any change, so content kind, scenario object and track all stay as
  // they are during playback.
  if (IsPlaying()) return false;
  if (object && object->IsInstanceOf(kOActionClassId)) {
    // The kind is set even if the object turns out to be the one already held, in which case the
    // answer is still false.
    SetContentKind(kDesignerContentNavigation);
    return SetScenarioObject(dynamic_cast<OAction*>(object));
  }
  // Both calls are made before their results are combined; written as one || expression, a dropped
  // scenario object would keep the track designer from ever receiving the new content.
  const bool scenario = SetScenarioObject(nullptr);
  const bool track = CNewTrackDesigner::SetContent(object);
  // For null the track designer's answer is left out: clearing a plain track, with no scenario
  // object held, answers false although the track designer was called.
  return object ? scenario || track : scenario;
}

bool CNewScenarioDesigner::HasContent() { return CNewTrackDesigner::HasContent() || mScenarioObject.Get(); }

bool CNewScenarioDesigner::CanReset() { return mScenarioObject.Get() || CNewTrackDesigner::CanReset(); }

void CNewScenarioDesigner::ContentShown() {
  // The highlight is tried only when there is a track to move in; if either test fails, the track
  // designer does its usual work.
  if (!GetTrack() || !ShowMenuHighlight()) CNewTrackDesigner::ContentShown();
}

ooObj* CNewScenarioDesigner::GetContentObject(int32_t classId, int32_t /*memberId*/) {
  if (classId == kOActionClassId) return mScenarioObject.Get();
  return CNewTrackDesigner::GetContentObject(classId, 0);
}

void CNewScenarioDesigner::DescribeContent(MString& text) {
  if (ooObj* object = mScenarioObject.Get())
    DescribeObject(object, text);
  else
    CNewTrackDesigner::DescribeContent(text);
}

CZuzDatabaseBase* CNewScenarioDesigner::GetContentDatabase() {
  if (ooObj* object = mScenarioObject.Get()) return object->GetDatabase();
  return CNewTrackDesigner::GetContentDatabase();
}

void CNewScenarioDesigner::PrepareControllerSettings() {
  if (!mScenarioObject.Get()) return CNewTrackDesigner::PrepareControllerSettings();
  // This names the base designer on purpose, stepping over the track designer's version. The
  // controller may not exist yet, hence the test below.
  CNewObjectDesigner::PrepareControllerSettings();
  if (CQuillmarkNavController* controller = GetController()) controller->PrepareSettingsFromNavigation();
}

bool CNewScenarioDesigner::CanBackSkip() { return IsPlaying() && mScenarioObject.Get(); }

bool CNewScenarioDesigner::CanForwardSkip() { return IsPlaying() && mScenarioObject.Get(); }

bool CNewScenarioDesigner::CanTitleMenuReturn() { return IsPlaying() && mScenarioObject.Get(); }

// ---- tabs ----------------------------------------------------------------------------------

void CNewScenarioDesigner::AddEditTabs(CNewObjectEditPage* page) {
  if (ooObj* object = mScenarioObject.Get()) {
    // At most one command tab is added, and it comes ahead of "Navigation". An object that is
    // neither a program chain nor a menu gets "Navigation" alone before the track designer's tabs.
    if (object->IsInstanceOf(kOPGCAbstractClassId))
      AddEditTab(page, MString(kTabPGCCommands));
    else if (object->IsInstanceOf(kOMenuClassId))
      AddEditTab(page, MString(kTabButtonCommands));
    AddEditTab(page, MString(kTabNavigation));
  }
  CNewTrackDesigner::AddEditTabs(page);
}

CNewObjectEditView* CNewScenarioDesigner::CreateEditView(CNewObjectEditPage* page, const MString& tabName) {
  // Each row pairs a tab name with the class id handed to the view maker; all three views work on
  // the same scenario object. A new navigation tab needs a row here as well as a call in
  // AddEditTabs.
  static const struct {
    const char16_t* name;
    int32_t classId;
  } kTabs[] = {
      {kTabNavigation, kOActionClassId},
      {kTabPGCCommands, kOPGCAbstractClassId},
      {kTabButtonCommands, kOMenuClassId},
  };
  for (const auto& tab : kTabs)
    if (tabName == tab.name) return MakeEditView(tabName, page, this, mScenarioObject.Get(), tab.classId);
  return CNewTrackDesigner::CreateEditView(page, tabName);
}

void CNewScenarioDesigner::AddParameterTabs(CNewObjectEditPage* page) {
  if (!mScenarioObject.Get()) return;
  for (const char16_t* name : kParameterTabs) AddEditTab(page, MString(name));
}

CNewObjectEditView* CNewScenarioDesigner::CreateParameterView(CNewObjectEditPage* page,
                                                              const MString& tabName) {
  // The makers read the controller, its setting and registers from the
  // designer; the views get no object.
  for (const char16_t* name : kParameterTabs)
    if (tabName == name) return MakeEditView(tabName, page, this, nullptr, 0);
  // Unlike CreateEditView, an unknown name is not offered to the track designer.
  return nullptr;
}

bool CNewScenarioDesigner::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  ooObj* object = mScenarioObject.Get();
  // The test for a held object matters: a notifier that is no ooObj casts to null and would
  // otherwise match an empty scenario object.
  if (message == kooMessageTrashed && object && dynamic_cast<ooObj*>(notifier) == object) {
    // The object is dropped before the second broadcast, so listeners no longer find it. They hear
    // kMessageScenarioDesignerObjectChanged first, from within this call, and then
    // kMessageDesignerObjectShown.
    SetScenarioObject(nullptr);
    BroadcastMessage(kMessageDesignerObjectShown, this);
    return true;
  }
  return CNewTrackDesigner::Respond(message, notifier, value1, value2);
}
