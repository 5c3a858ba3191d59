// What the edit page's and edit views' tests share: the program's profile
// in a temporary configuration folder, and a designer that answers its
// content objects from a test and broadcasts what a test tells it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DesignerTestRig.h"
#include "EditViewMakers.h"
#include "MString.h"
#include "ProfileFolder.h"
#include "QuillmarkProfile.h"
#include "SimulationUiInstall.h"
#include "ToolBarButtons.h"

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

// The program's start-up registrations of the simulation windows for the
// test's lifetime: the registry's makers and tab adder and the tool bars'
// strings are put back afterwards.
class InstalledSimulationUi {
 public:
  InstalledSimulationUi() : mStrings(CToolBarTextButton::GetStringSource()) { InstallSimulationUi(); }
  ~InstalledSimulationUi() {
    for (const char16_t* tab : {u"Still", u"Video", u"Audio", u"Scene", u"Navigation", u"PGC Commands",
                                u"Button Commands", u"Settings", u"Controls", u"System Params",
                                u"General Params", u"Track", u"Subpicture", u"Subpicture and Highlight"})
      SetEditViewMaker(MString(tab), {});
    for (const char16_t* aspect : {u"Image", u"Highlight", u"Buttons"})
      SetEditAspectMaker(MString(u"Subpicture and Highlight"), MString(aspect), {});
    SetEditTabAdder({});
    CToolBarTextButton::SetStringSource(mStrings);
  }
  InstalledSimulationUi(const InstalledSimulationUi&) = delete;
  InstalledSimulationUi& operator=(const InstalledSimulationUi&) = delete;

 private:
  CToolBarTextButton::StringSource mStrings;
};

}  // namespace editpagetest
