// The track editor's class list: constructing it, alone or inside the
// scenario editor's list, makes no object in an open project and leaves
// the object cache as it was.
#include "dmAssetTest.h"

#include "StDataObjects.h"

#include "ooObjectCache.h"

#include "ZuzDatabase.h"
#include "ZuzMemory.h"

#include <gtest/gtest.h>

namespace {

class TrackEditorList : public dmAssetTest {};

TEST_F(TrackEditorList, ConstructingItMakesNothing) {
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  const int32_t objects = database->CountObjects(0, true);
  const int32_t dirty = database->GetDirtyCount();
  const int32_t bytes = ZuzGetBytesInUse();
  const int32_t holders = ooObjectHolder::GetHolderCount();
  ooObj* held = ooObjectHolder::GetHeld();
  {
    StDataObjectsTE trackEditor;
    StDataObjectsSE scenarioEditor;
    EXPECT_FALSE(trackEditor.ShouldCreate());
  }
  EXPECT_EQ(database->CountObjects(0, true), objects);
  EXPECT_EQ(database->GetDirtyCount(), dirty);
  EXPECT_EQ(ZuzGetBytesInUse(), bytes);
  EXPECT_EQ(ooObjectHolder::GetHolderCount(), holders);
  EXPECT_EQ(ooObjectHolder::GetHeld(), held);
}

}  // namespace
