// A program that links the data model library alone: after
// RegisterDataModelClasses every program-chain class is found by its id
// and by its display label; after withdrawal by neither.
#include "DataModelRegistration.h"

#include "ooClassRegistration.h"
#include "ooObjectCache.h"

#include "ZuzMetaClass.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(DataModelAlone, FindsEveryProgramChainClassAfterRegistration) {
  const struct {
    int32_t id;
    const char* label;
  } classes[] = {
      {240, "Abstract PGC"}, {241, "PGC Audio Attr"}, {242, "PGC Sub-Picture Attr"},
      {243, "First PGC"},    {244, "PGC Block"},      {245, "PGC"},
      {246, "Resume PGC"},   {250, "Program"},        {251, "Abstract Cell"},
      {252, "Cell Block"},   {253, "Cell"},           {260, "Menu"},
      {262, "Command"},      {270, "Dual Scene"},
  };
  RegisterDataModelClasses();
  for (const auto& entry : classes) {
    EXPECT_NE(CZuzMetaClassBase::FindByID(uint32_t(entry.id)), nullptr) << entry.id;
    EXPECT_EQ(GetClassIdByName(entry.label), entry.id) << entry.label;
  }
  ooObjectHolder::Clear();
  WithdrawDataModelClasses();
  for (const auto& entry : classes) {
    EXPECT_EQ(CZuzMetaClassBase::FindByID(uint32_t(entry.id)), nullptr) << entry.id;
    EXPECT_NE(GetClassIdByName(entry.label), entry.id) << entry.label;
  }
  RegisterDataModelClasses();
  EXPECT_EQ(GetClassIdByName("PGC"), 245);
}

}  // namespace
