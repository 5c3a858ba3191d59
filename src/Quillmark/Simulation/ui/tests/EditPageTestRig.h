// What the edit page's and edit views' tests share: the program's profile
// in a temporary configuration folder, and a designer that answers its
// content objects from a test and broadcasts what a test tells it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DesignerTestRig.h"
#include "FacetteUiServices.h"
#include "MString.h"
#include "NavigationCommandHandler.h"
#include "ProfileFolder.h"
#include "QuillmarkProfile.h"
#include "SimulationEditViews.h"
#include "SimulationServices.h"

namespace editpagetest {

// The program's profile in a temporary configuration folder, with what a
// test reads and writes there.
class ProfileFolder : public ScopedProfileFolder {
 public:
  // What the profile file holds under the key, read again from the file;
  // "(none)" when the key is absent.
  static std::string Stored(const char16_t* section, const char16_t* key) {
    Reload();
    return CQuillmarkProfile::GetProfileStringW(section, key, u"(none)").ToUtf8();
  }
  static void Store(const char16_t* section, const char16_t* key, const char16_t* text) {
    ASSERT_TRUE(CQuillmarkProfile::WriteProfileStringW(section, key, text));
  }
};

// A designer whose content object of one class a test sets, and whose
// broadcasts a test makes.
class ContentDesigner : public simtest::CRecordingDesigner {
 public:
  ooObj* GetContentObject(int32_t classId, int32_t) override {
    return classId == contentClass ? content : nullptr;
  }
  void Announce(int32_t message) { Broadcast(message); }

  ooObj* content = nullptr;
  int32_t contentClass = 0;
};

// The simulation windows' edit services as the program fills them, for the
// test's lifetime: the edit pages' views, aspects, tab adder and object
// giver, and the tool bars' strings; every service is put back afterwards.
class InstalledSimulationUi {
 public:
  InstalledSimulationUi() {
    SSimulationServices& simulation = SimulationServices();
    simulation.editViews = SimulationEditViews();
    simulation.editAspects = SimulationEditAspects();
    simulation.addEditTab = AddSimulationEditTab;
    simulation.giveEditObject = GiveSimulationEditObject;
    FacetteUiServices().toolBarText = &CNavigationCommandHandler::GetButtonText;
  }
  InstalledSimulationUi(const InstalledSimulationUi&) = delete;
  InstalledSimulationUi& operator=(const InstalledSimulationUi&) = delete;

 private:
  StServices mServices;
};

}  // namespace editpagetest
