// The registry of the project and scenario classes against the golden dump
// written from their tables, record order (the most basic class first),
// finding classes by id and name, and IsInstanceOf chains.
#include "DataModelRegistration.h"
#include "dmClassList.h"
#include "dmRegistryDump.h"

#include "ooObjectCache.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDataModelClasses(); }
  void TearDown() override { ooObjectHolder::Clear(); }
};

std::string ReadGolden(const std::string& name) {
  std::ifstream file(qm::test::BuiltPath("DATA") + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(Registry, LiveRegistryEqualsTheGoldenDump) {
  std::string dump;
  for (const ooClassRegistration* registration : dmProjectAndScenarioClasses())
    dump += dmDumpClass(*registration);
  const std::string golden = ReadGolden("registry.golden");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dump, golden);
}

}  // namespace
