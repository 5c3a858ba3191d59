// The program composed as main composes it: every member of every
// services record is set, and the guard of a test puts the composition
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"
#include "QuillmarkProgram.h"
#include "Services.h"
#include "ShellServices.h"

TEST(ProgramServices, EveryMemberOfEveryRecordIsSetOnceComposed) {
  StServices restored;
  CQuillmarkProgram program;
  const std::vector<std::string> missing = MissingServices();
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  EXPECT_GE(CServiceRecord::All().size(), 2u);
}

TEST(ProgramServices, AGuardPutsTheCompositionBack) {
  StServices outer;
  ComposeServices();
  {
    StServices inner;
    ShellServices().makeVobs = nullptr;
    EXPECT_FALSE(MissingServices().empty());
  }
  EXPECT_TRUE(bool(ShellServices().exportScript));
}
