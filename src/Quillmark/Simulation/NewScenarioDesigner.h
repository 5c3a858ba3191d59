// CNewScenarioDesigner: the simulation window's designer. It is a track
// designer that also shows a navigation object of the scenario (an
// OAction or any class derived from it): the object is held as the
// scenario object, the track designer is moved to the scene the object
// leads to (so design mode shows the picture it would play), a scenario
// player controller runs the project's navigation from it in the playback
// modes, and the edit page offers the navigation tabs ("PGC Commands" or
// "Button Commands", and "Navigation") in design mode and the simulation's
// parameter tabs in the others. Every other object goes to the track
// designer unchanged.
//
// Broadcasts, each with the designer as parameter: 50430 whenever the
// scenario object changes, 50336 when the project removes it.
//
// Threads: the user-interface thread, like every designer.
#pragma once

#include "NewTrackDesigner.h"

#include <cstdint>

class OAction;
class OCellAbstract;

inline constexpr int32_t kMessageScenarioDesignerObjectChanged = 50430;

class CNewScenarioDesigner : public CNewTrackDesigner {
 public:
  CNewScenarioDesigner();
  // Lets go of the scenario object before the track designer goes.
  ~CNewScenarioDesigner() override;
  CNewScenarioDesigner(const CNewScenarioDesigner&) = delete;
  CNewScenarioDesigner& operator=(const CNewScenarioDesigner&) = delete;

  // ---- the designer's operations ---------------------------------------------------------
  // With a scenario object a scenario controller (preview mode on exactly
  // in mode 8) given the object; else the track designer's.
  CQuillmarkNavController* CreateController() override;
  // False while playing. A navigation object becomes the scenario object
  // (content kind 8; the answer is SetScenarioObject's); any other object
  // drops it and goes to the track designer (true when either changed);
  // null drops it and clears the track designer (SetScenarioObject's
  // answer alone).
  bool SetContent(ooObj* object) override;
  bool HasContent() override;
  bool CanReset() override;
  // A menu with a linked highlight stays at the highlight's start (the
  // track designer's would move to the scene's Scene Time, where the
  // highlight and its buttons may not be); else the track designer's.
  void ContentShown() override;
  // Class 230: the scenario object; any other class the track designer's
  // with member id 0.
  ooObj* GetContentObject(int32_t classId, int32_t memberId) override;
  void DescribeContent(MString& text) override;
  // The database of the scenario object, else the track designer's.
  CZuzDatabaseBase* GetContentDatabase() override;
  // With a scenario object: the designer base's settings, then the
  // controller's from the navigation registers. A track keeps the track
  // designer's, which hand its chosen streams to the track controller.
  void PrepareControllerSettings() override;
  // While playing with a scenario object.
  bool CanBackSkip() override;
  bool CanForwardSkip() override;
  bool CanTitleMenuReturn() override;
  // "PGC Commands" (program chains) or "Button Commands" (menus), then
  // "Navigation", then the track designer's; only the track designer's
  // without a scenario object.
  void AddEditTabs(CNewObjectEditPage* page) override;
  // The three navigation tabs' views over the scenario object; any other
  // name the track designer's.
  CNewObjectEditView* CreateEditView(CNewObjectEditPage* page, const MString& tabName) override;
  // "Settings", "Controls", "System Params", "General Params" with a
  // scenario object; none without.
  void AddParameterTabs(CNewObjectEditPage* page) override;
  // The view of one of those four names (over the controller's setting or
  // registers when there is a controller); none for any other.
  CNewObjectEditView* CreateParameterView(CNewObjectEditPage* page, const MString& tabName) override;
  // 1250 from the scenario object: it is dropped and 50336 broadcast;
  // everything else to the track designer.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // ---- added -----------------------------------------------------------------------------
  // False for the object held. Else the old one is no longer heard, the
  // new one held and heard, 50430 broadcast and its scene shown; true.
  virtual bool SetScenarioObject(OAction* object);
  virtual OAction* GetScenarioObject();

  // The scene of the scenario object (a menu's cell's, at its linked
  // highlight's start); no track when it leads to none.
  void ShowScenarioScene();
  // The cell's linked scene (an angle or story scene's main scene) with
  // its track at its Scene Time; false without a cell or a scene.
  bool ShowCellScene(OCellAbstract* cell);

 private:
  // A menu scenario object with a linked highlight: the time moves to the
  // highlight's start and the highlight is followed; false otherwise.
  bool ShowMenuHighlight();

  TZuzSwizzler<ooObj> mScenarioObject;
};
