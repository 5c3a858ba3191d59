// The property window's object for the selection over the two titles of
// the scenario editor's fixture.
#include "PropertyWindowSelection.h"

#include "seProjectTest.h"

#include "QuillmarkMultiSelect.h"

#include <gtest/gtest.h>

namespace {

using PropertyWindowSelection = seProjectTest;

TEST_F(PropertyWindowSelection, NoneOneAndManySelectedShowNothingTheObjectAndTheMultiSelection) {
  CQuillmarkMultiSelect multi;
  ooObj::DeselectAll();
  EXPECT_EQ(PropertyWindowObjectForSelection(&multi), nullptr);
  Title(0)->Select();
  EXPECT_EQ(PropertyWindowObjectForSelection(&multi), Title(0));
  Title(1)->ExtendSelection();
  EXPECT_EQ(PropertyWindowObjectForSelection(&multi), &multi);
  EXPECT_EQ(multi.GetObjectName().ToUtf8(), "Selected Objects");
  Title(0)->Deselect();
  EXPECT_EQ(PropertyWindowObjectForSelection(&multi), Title(1));
  ooObj::DeselectAll();
}

}  // namespace
