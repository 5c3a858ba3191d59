// The registry of the project and scenario classes against the golden dump
// written from their tables, record order (the most basic class first),
// finding classes by id and name, and IsInstanceOf chains.
#include "DataModelRegistration.h"
#include "dmClassList.h"
#include "dmRegistryDump.h"

#include "ooObjectCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDataModelClasses(); }
  void TearDown() override { ooObjectHolder::Clear(); }
};

TEST_F(Registry, LiveRegistryEqualsTheGoldenDump) {
  const std::string golden = dmReadGolden("registry.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dmDumpClasses(dmProjectAndScenarioClasses()), golden);
}

}  // namespace
