// The value-object rows' write-back: every value of one commit is stored
// in the row's order, and the answer says whether anything changed.
#include "ValueObjectWriteBack.h"

#include "seProjectTest.h"

#include "OConversion.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "ZuzSwizzler.h"

#include <gtest/gtest.h>

namespace {

using ValueObjectWriteBack = seProjectTest;

// Makes an object of the class id and files it in the database. If the class is not a T, the cast
// gives null, nothing is inserted and the holder comes back empty, so callers assert on it first.
template <class T>
TZuzSwizzler<T> MakeWriteBackObject(CZuzDatabaseBase* database, int32_t classId) {
  TZuzSwizzler<T> object(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
  if (object.Get()) ooObj::InsertIntoDatabase(database, object.Get());
  return object;
}

TEST_F(ValueObjectWriteBack, TwoColourChoicesChangedBeforeOneCommitAreBothStored) {
  auto color = MakeWriteBackObject<OColor>(database.Get(), kOColorClassId);
  ASSERT_NE(color.Get(), nullptr);
  // The starting levels are read rather than assumed, so that entries 0 and 2 can be handed back
  // as they were and the loop below also shows that they stayed put.
  const int32_t before[4] = {color->GetIndex(0), color->GetIndex(1), color->GetIndex(2), color->GetIndex(3)};
  // Pattern and emphasis 2 changed in the editor; one commit.
  const int32_t chosen[4] = {before[0], 9, before[2], 14};
  // A write that stopped at the first difference would store 9 at level 1 and leave level 3 old;
  // checking all four levels catches that.
  EXPECT_TRUE(WriteLevelValues(color.Get(), chosen));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(color->GetIndex(i), chosen[i]) << "level " << i;
  // The same values again change nothing.
  EXPECT_FALSE(WriteLevelValues(color.Get(), chosen));
}

TEST_F(ValueObjectWriteBack, EachKindStoresAllItsValuesAndSaysWhetherAnythingChanged) {
  auto contrast = MakeWriteBackObject<OContrast>(database.Get(), kOContrastClassId);
  auto size = MakeWriteBackObject<OSize>(database.Get(), kOSizeClassId);
  auto rect = MakeWriteBackObject<ORect>(database.Get(), kORectClassId);
  auto area = MakeWriteBackObject<OPixelArea>(database.Get(), kOPixelAreaClassId);
  auto conversion = MakeWriteBackObject<OConversion>(database.Get(), kOConversionClassId);
  ASSERT_TRUE(contrast.Get() && size.Get() && rect.Get() && area.Get() && conversion.Get());

  const int32_t contrasts[4] = {15, 0, 7, 3};
  EXPECT_TRUE(WriteLevelValues(contrast.Get(), contrasts));
  EXPECT_EQ(contrast->GetContrast(0), 15);
  EXPECT_EQ(contrast->GetContrast(3), 3);
  EXPECT_FALSE(WriteLevelValues(contrast.Get(), contrasts));

  EXPECT_TRUE(WriteSizeValues(size.Get(), 320, 240));
  EXPECT_EQ(size->GetWidth(), 320);
  EXPECT_EQ(size->GetHeight(), 240);
  EXPECT_FALSE(WriteSizeValues(size.Get(), 320, 240));

  // Position and size are set first so that a move can be told from a resize: going from 10, 20 to
  // 30, 40 with right and bottom kept would leave a width of 80 and a height of 30.
  rect->SetX(10, true);
  rect->SetY(20, true);
  rect->SetWidth(100, true);
  rect->SetHeight(50, true);
  EXPECT_TRUE(WriteRectValues(rect.Get(), 30, 40));
  EXPECT_EQ(rect->GetLeft(), 30);
  EXPECT_EQ(rect->GetTop(), 40);
  EXPECT_EQ(rect->GetWidth(), 100);  // the position moves, the size stays
  EXPECT_EQ(rect->GetHeight(), 50);
  EXPECT_FALSE(WriteRectValues(rect.Get(), 30, 40));

  // The two values are top and bottom, in that order; they differ, so swapping them would show.
  EXPECT_TRUE(WritePixelAreaValues(area.Get(), 20, 60));
  EXPECT_EQ(area->GetTop(), 20);
  EXPECT_EQ(area->GetBottom(), 60);
  EXPECT_FALSE(WritePixelAreaValues(area.Get(), 20, 60));

  // Three different values, so that exchanged channels would show in the reads.
  EXPECT_TRUE(WriteConversionValues(conversion.Get(), 0x400, 0x1000, 0x2000));
  EXPECT_EQ(conversion->GetRed(), 0x400);
  EXPECT_EQ(conversion->GetGreen(), 0x1000);
  EXPECT_EQ(conversion->GetBlue(), 0x2000);
  EXPECT_FALSE(WriteConversionValues(conversion.Get(), 0x400, 0x1000, 0x2000));

  // The array just fills the parameter. With no object to write to, each writer must answer false,
  // the same as for an unchanged one.
  const int32_t any[4] = {};
  EXPECT_FALSE(WriteLevelValues(nullptr, any));
  EXPECT_FALSE(WriteSizeValues(nullptr, 1, 1));
  EXPECT_FALSE(WriteRectValues(nullptr, 1, 1));
  EXPECT_FALSE(WritePixelAreaValues(nullptr, 1, 1));
  EXPECT_FALSE(WriteConversionValues(nullptr, 0x400, 0x400, 0x400));
}

}  // namespace
