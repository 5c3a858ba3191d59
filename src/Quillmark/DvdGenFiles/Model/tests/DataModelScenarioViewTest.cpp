// The scenario view over the data model.
#include "DataModelScenarioView.h"

#include "GenFilesParams.h"

#include <gtest/gtest.h>

TEST(DataModelScenarioView, FactoryGivesNoViewWithoutAProjectDatabase) {
  GenFilesParams params;
  EXPECT_EQ(DataModelScenarioView::Make(params), nullptr);
}
