// Test fixture: the program's profile in a temporary XDG_CONFIG_HOME, with
// the previous folder variable and profile file put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "MString.h"
#include "QuillmarkProfile.h"

class ProfileSandbox : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) mOldConfig = old;
    mOldProfile = CQuillmarkProfile::GetProfilePath();
    std::string pattern = (std::filesystem::temp_directory_path() / "mimexa-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    ::setenv("XDG_CONFIG_HOME", mFolder.c_str(), 1);
    CQuillmarkProfile::SetAppProfile();
  }
  void TearDown() override {
    CQuillmarkProfile::SetProfilePath(mOldProfile);
    if (mOldConfig)
      ::setenv("XDG_CONFIG_HOME", mOldConfig->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  // Reads the profile file again, so what follows sees what was saved.
  static void Reload() { CQuillmarkProfile::SetProfilePath(CQuillmarkProfile::GetProfilePath()); }

  std::string mFolder;
  std::optional<std::string> mOldConfig;
  MString mOldProfile;
};
