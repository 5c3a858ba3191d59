// A test's program profile in a temporary XDG_CONFIG_HOME: the profile file
// the program would use, in a folder of its own for the object's lifetime;
// the previous folder variable and profile file are put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "MString.h"
#include "QuillmarkProfile.h"

class ScopedProfileFolder {
 public:
  ScopedProfileFolder() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) mOldConfig = old;
    mOldProfile = CQuillmarkProfile::GetProfilePath();
    std::string pattern = (std::filesystem::temp_directory_path() / "profile-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    ::setenv("XDG_CONFIG_HOME", mFolder.c_str(), 1);
    CQuillmarkProfile::SetAppProfile();
  }
  ~ScopedProfileFolder() {
    CQuillmarkProfile::SetProfilePath(mOldProfile.IsEmpty() ? nullptr : mOldProfile.c_str());
    if (mOldConfig)
      ::setenv("XDG_CONFIG_HOME", mOldConfig->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  ScopedProfileFolder(const ScopedProfileFolder&) = delete;
  ScopedProfileFolder& operator=(const ScopedProfileFolder&) = delete;

  // Reads the profile file again, so what follows sees what was saved.
  static void Reload() { CQuillmarkProfile::SetProfilePath(CQuillmarkProfile::GetProfilePath().c_str()); }
  const std::string& Folder() const { return mFolder; }

 private:
  std::string mFolder;
  std::optional<std::string> mOldConfig;
  MString mOldProfile;
};
