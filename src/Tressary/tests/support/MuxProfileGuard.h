// A test's guard of the program profile: it keeps the profile in memory
// for the test and restores the profile path after.
#pragma once

#include "MString.h"
#include "QuillmarkProfile.h"

class ProfileGuard {
 public:
  ProfileGuard() : previous(CQuillmarkProfile::GetProfilePath()) {
    CQuillmarkProfile::SetProfilePath(nullptr);
  }
  ~ProfileGuard() { CQuillmarkProfile::SetProfilePath(previous.IsEmpty() ? nullptr : previous.c_str()); }
  MString previous;
};
