// Test fixture: the program's profile in a temporary XDG_CONFIG_HOME, with
// the previous folder variable and profile file put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "ProfileFolder.h"

class ProfileSandbox : public testing::Test {
 protected:
  void SetUp() override { mProfile.emplace(); }
  void TearDown() override { mProfile.reset(); }
  // Reads the profile file again, so what follows sees what was saved.
  static void Reload() { ScopedProfileFolder::Reload(); }

  std::optional<ScopedProfileFolder> mProfile;
};
