// What the edit page's and edit views' tests share: the program's profile
// in a temporary configuration folder, and a designer that answers its
// content objects from a test and broadcasts what a test tells it.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "DesignerTestRig.h"
#include "EditViewMakers.h"
#include "MString.h"
#include "QuillmarkProfile.h"
#include "SimulationUiInstall.h"
#include "ToolBarButtons.h"

namespace editpagetest {

// The program's profile in a temporary XDG_CONFIG_HOME for the test; the
// previous folder and profile come back afterwards.
class ProfileFolder {
 public:
  ProfileFolder() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) mOldConfig = old;
    mOldProfile = CQuillmarkProfile::GetProfilePath();
    std::string pattern = (std::filesystem::temp_directory_path() / "editpage-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    ::setenv("XDG_CONFIG_HOME", mFolder.c_str(), 1);
    CQuillmarkProfile::SetAppProfile();
  }
  ~ProfileFolder() {
    CQuillmarkProfile::SetProfilePath(mOldProfile.IsEmpty() ? nullptr : mOldProfile.c_str());
    if (mOldConfig)
      ::setenv("XDG_CONFIG_HOME", mOldConfig->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  // What the profile file holds under the key, read again from the file;
  // "(none)" when the key is absent.
  static std::string Stored(const char16_t* section, const char16_t* key) {
    CQuillmarkProfile::SetProfilePath(CQuillmarkProfile::GetProfilePath().c_str());
    return CQuillmarkProfile::GetProfileStringW(section, key, u"(none)").ToUtf8();
  }
  static void Store(const char16_t* section, const char16_t* key, const char16_t* text) {
    ASSERT_TRUE(CQuillmarkProfile::WriteProfileStringW(section, key, text));
  }

 private:
  std::string mFolder;
  std::optional<std::string> mOldConfig;
  MString mOldProfile;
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
    for (const char16_t* tab : {u"Still", u"Video", u"Audio", u"Scene", u"Navigation"})
      SetEditViewMaker(MString(tab), {});
    SetEditTabAdder({});
    CToolBarTextButton::SetStringSource(mStrings);
  }
  InstalledSimulationUi(const InstalledSimulationUi&) = delete;
  InstalledSimulationUi& operator=(const InstalledSimulationUi&) = delete;

 private:
  CToolBarTextButton::StringSource mStrings;
};

}  // namespace editpagetest
