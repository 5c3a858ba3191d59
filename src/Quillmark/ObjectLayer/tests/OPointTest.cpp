// Geometry and time values: setters with and without notification, the
// size's clamping, inclusive rectangle edges, the X1/Y1/X2/Y2 rows moving
// in and edited, the screen size through each kind of ancestor, and a
// rectangle stored and read back.
#include "ooTestClasses.h"

#include "OPoint.h"
#include "OTimecode.h"
#include "ooObjectCache.h"

#include "Broadcaster.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Of the tests below just the last one opens a database; the others work on unstored objects, and
// some of those must undo parent links by hand.
class Geometry : public ooDatabaseTest {};

using Ids = std::vector<uint32_t>;

// Each row sets a silent start value, then makes one call and checks its answer, the stored value
// and who heard of it.
TEST_F(Geometry, PointAndSizeSetters) {
  const struct {
    int32_t classId;
    int16_t start;
    int16_t value;
    bool notify;
    bool answer;
    int16_t stored;
    bool broadcast;
  } rows[] = {
      {kOPointClassId, 0, 0, true, false, 0, false},  // the stored value: nothing
      {kOPointClassId, 0, 7, true, true, 7, true},    // announced and marked
      {kOPointClassId, 0, 7, false, true, 7, false},  // stored silently
      {kOPointClassId, 0, -5, true, true, -5, true},  // a point keeps negatives
      {kOSizeClassId, 0, -5, true, false, 0, false},  // a size clamps to 0 first
      {kOSizeClassId, 3, -5, true, true, 0, true},
      {kOSizeClassId, 0, -5, false, true, -5, false},  // no validation without notify
  };
  for (const auto& row : rows) {
    TZuzSwizzler<ooTestThing> parent = ooTestThing::Make();
    TZuzSwizzler<OPoint> point = ooMakeChild<OPoint>(row.classId, parent.Get());
    // Set silently and before the listener is added, so the start value leaves no trace in what is
    // heard.
    point->SetX(row.start, false);
    ooBroadcasts heard;
    point->AddListener(&heard);
    // Drops whatever the parent noted while the child was made and given its start value.
    parent->changedIds.clear();
    EXPECT_EQ(point->SetX(row.value, row.notify), row.answer) << row.classId << " " << row.value;
    EXPECT_EQ(point->GetX(), row.stored);
    EXPECT_EQ(heard.ids, row.broadcast ? Ids{kOPointXId} : Ids{});
    // A change reaches the listeners and the parent alike, or neither of them. A size reports the
    // same X id as a point, since its width is its X.
    EXPECT_EQ(parent->changedIds, row.broadcast ? Ids{kOPointXId} : Ids{});
  }
}

TEST_F(Geometry, PointsCopyTheirValues) {
  TZuzSwizzler<OPoint> source = ooMakeChild<OPoint>(kOPointClassId, nullptr);
  TZuzSwizzler<OPoint> target = ooMakeChild<OPoint>(kOPointClassId, nullptr);
  source->SetX(-3, true);
  source->SetY(44, true);
  *target.Get() = *source.Get();
  EXPECT_EQ(target->GetX(), -3);
  EXPECT_EQ(target->GetY(), 44);
  TZuzSwizzler<OSize> size = ooMakeChild<OSize>(kOSizeClassId, nullptr);
  // X becomes the width and Y the height.
  size->CopyPoint(*source.Get());  // no validation: the size keeps -3
  EXPECT_EQ(size->GetWidth(), -3);
  EXPECT_EQ(size->GetHeight(), 44);
}

// X2 and Y2 are inclusive edges worked out from position and size. What writing them does depends
// on the entry: importing sets the size, editing moves the rectangle.
TEST_F(Geometry, RectangleEdgesAndRows) {
  TZuzSwizzler<ORect> rect(new ORect());  // made without its size
  rect->InitNew();
  rect->SetX(10, true);
  rect->SetY(20, true);
  int16_t x2 = 0;
  EXPECT_TRUE(rect->GetPropertyValue(nullptr, kORectX2Id, &x2));  // makes the size
  // The edge is left + width - 1, so with width 0 it lies one to the left of X1: 10 + 0 - 1 = 9.
  // The bottom follows the same rule with 19.
  EXPECT_EQ(x2, 9);
  EXPECT_EQ(rect->GetBottom(), 19);
  ASSERT_NE(rect->GetSize(), nullptr);
  EXPECT_EQ(rect->GetSize()->GetParent(), rect.Get());

  // Script lines moving in: X1, Y1, X2, Y2.
  CPropertyEntry importing;
  importing.SetImporting(true);
  auto put = [&](CPropertyEntry* entry, uint32_t id, int16_t value) {
    return rect->SetPropertyValue(entry, id, &value);
  };
  put(&importing, kOPointXId, 10);
  put(&importing, kOPointYId, 20);
  // The width is measured from the X1 stored at this moment, 109 - 10 + 1 = 100, and the height
  // likewise, 69 - 20 + 1 = 50. X1 and Y1 must therefore come in before X2 and Y2.
  put(&importing, kORectX2Id, 109);
  put(&importing, kORectY2Id, 69);
  EXPECT_EQ(rect->GetLeft(), 10);
  EXPECT_EQ(rect->GetTop(), 20);
  EXPECT_EQ(rect->GetWidth(), 100);
  EXPECT_EQ(rect->GetHeight(), 50);
  MRect plain;
  rect->GetMRect(plain);
  EXPECT_EQ(plain, MRect(10, 20, 100, 50));

  // Edited afterwards, X2 and Y2 move the rectangle and keep its size.
  CPropertyEntry editing;
  // The width stays 100, so the left edge becomes 119 - 100 + 1 = 20. In the same way Y2 = 79
  // gives a top of 79 - 50 + 1 = 30.
  EXPECT_TRUE(put(&editing, kORectX2Id, 119));
  EXPECT_TRUE(put(&editing, kORectY2Id, 79));
  EXPECT_EQ(rect->GetLeft(), 20);
  EXPECT_EQ(rect->GetTop(), 30);
  EXPECT_EQ(rect->GetWidth(), 100);
  EXPECT_EQ(rect->GetHeight(), 50);

  // X1 = 10, then X2 = 5: the size clamps the width to 0.
  put(&importing, kOPointXId, 10);
  // 5 - 10 + 1 = -4 goes to the size with validation and becomes 0. The right edge then reads 10 +
  // 0 - 1 = 9, not the 5 written.
  put(&importing, kORectX2Id, 5);
  EXPECT_EQ(rect->GetWidth(), 0);
  EXPECT_EQ(rect->GetRight(), 9);

  // The rows read X1, Y1, X2, Y2.
  const struct {
    uint32_t id;
    const char16_t* name;
  } names[] = {{kOPointXId, u"X1"}, {kOPointYId, u"Y1"}, {kORectX2Id, u"X2"}, {kORectY2Id, u"Y2"}};
  for (const auto& row : names) {
    MString name;
    EXPECT_TRUE(rect->GetPropertyName(row.id, name));
    EXPECT_EQ(name, MString(row.name));
    EXPECT_TRUE(rect->CanModify(nullptr, row.id));
  }
  rect->GetSize()->SetParent(nullptr);  // ends the owner-parent cycle of an unstored rectangle
}

// The rectangle compares the new width before clamping and the size after it, so the two can
// differ on whether something changed.
TEST_F(Geometry, WidthChangesAreAnnouncedByRectangleAndSize) {
  TZuzSwizzler<ORect> rect = ooMakeChild<ORect>(kORectClassId, nullptr);
  OSize* size = rect->GetSize();
  ooBroadcasts fromRect, fromSize;
  rect->AddListener(&fromRect);
  size->AddListener(&fromSize);
  EXPECT_FALSE(rect->SetWidth(0, true));  // the current width
  EXPECT_TRUE(fromRect.ids.empty());
  // -5 differs from 0 before the size clamps it.
  EXPECT_TRUE(rect->SetWidth(-5, true));
  EXPECT_EQ(rect->GetWidth(), 0);
  // The rectangle answers true and announces X2 although the width is 0 as before. The size sees 0
  // against 0 and stays silent.
  EXPECT_EQ(fromRect.ids, Ids{kORectX2Id});
  EXPECT_TRUE(fromSize.ids.empty());
  fromRect.ids.clear();
  EXPECT_TRUE(rect->SetWidth(40, true));
  // A real change is heard twice, under different ids: the rectangle names its right edge, the
  // size its own X.
  EXPECT_EQ(fromRect.ids, Ids{kORectX2Id});
  EXPECT_EQ(fromSize.ids, Ids{kOPointXId});
  EXPECT_TRUE(rect->SetRect(MRect(1, 2, 3, 4)));
  MRect plain;
  rect->GetMRect(plain);
  EXPECT_EQ(plain, MRect(1, 2, 3, 4));
}

// The sub-picture sits below the play, so its rectangle has both as ancestors and must take the
// nearer one's screen size.
TEST_F(Geometry, ScreenSizeComesFromTheNearestOwner) {
  TZuzSwizzler<ooTestHighlight> play = ooMakeChild<ooTestHighlight>(kOHighlightPlayClassId, nullptr);
  TZuzSwizzler<ooTestSubPic> subPicture = ooMakeChild<ooTestSubPic>(kOSubPicClassId, play.Get());
  TZuzSwizzler<ORect> underSubPicture = ooMakeChild<ORect>(kORectClassId, subPicture.Get());
  TZuzSwizzler<ORect> underPlay = ooMakeChild<ORect>(kORectClassId, play.Get());
  TZuzSwizzler<ORect> alone = ooMakeChild<ORect>(kORectClassId, nullptr);
  EXPECT_EQ(underSubPicture->GetScreenSize(), subPicture->GetScreenSize());
  EXPECT_EQ(underPlay->GetScreenSize(), play->GetScreenSize());
  EXPECT_NE(play->GetScreenSize(), subPicture->GetScreenSize());
  OSize* fallback = alone->GetScreenSize();
  ASSERT_NE(fallback, nullptr);
  // A second rectangle without a parent gets the very same object, so a change made to it through
  // one would show through the other.
  EXPECT_EQ(ooMakeChild<ORect>(kORectClassId, nullptr)->GetScreenSize(), fallback);

  // Assign takes the other's position and size, not its screen's.
  subPicture->GetScreenSize()->SetX(720, true);
  subPicture->GetScreenSize()->SetY(480, true);
  underSubPicture->SetX(8, true);
  underSubPicture->SetWidth(300, true);
  underSubPicture->SetHeight(40, true);
  alone->Assign(*underSubPicture.Get());
  EXPECT_EQ(alone->GetLeft(), 8);
  EXPECT_EQ(alone->GetWidth(), 300);
  EXPECT_EQ(alone->GetHeight(), 40);
  // Each owner holds its screen size, which in turn has the owner as parent. Cutting the parent
  // link lets these unstored objects go.
  subPicture->GetScreenSize()->SetParent(nullptr);
  play->GetScreenSize()->SetParent(nullptr);
}

// An equal time answers false and is not announced; a different one is announced once and can be
// read back through its row.
TEST_F(Geometry, TimecodeSetterConvertsAndAnnounces) {
  TZuzSwizzler<OTimecode> time = ooMakeChild<OTimecode>(kOTimecodeClassId, nullptr);
  ooBroadcasts heard;
  time->AddListener(&heard);
  const CTimecode same = time->GetTime();
  EXPECT_FALSE(time->SetTimecode(same));
  EXPECT_TRUE(heard.ids.empty());
  CTimecode later = same;
  later.SetSecond(5);
  EXPECT_TRUE(time->SetTime(later));
  EXPECT_EQ(heard.ids, Ids{kOTimecodeTimeId});
  CTimecode read;
  EXPECT_TRUE(time->GetPropertyValue(nullptr, kOTimecodeTimeId, &read));
  EXPECT_TRUE(read == later);
  EXPECT_TRUE(time->CanShow(nullptr, kOTimecodeTimeId));
}

// Only the rectangle is inserted by hand; its size has to reach the file and come back along with
// it.
TEST_F(Geometry, ARectangleIsStoredWithItsSize) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  int32_t rectId = 0;
  {
    TZuzSwizzler<ORect> rect = ooMakeChild<ORect>(kORectClassId, nullptr);
    rect->SetRect(MRect(10, 20, 100, 50));
    ooObj::InsertIntoDatabase(database.Get(), rect.Get());
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    // The id is read after the commit and kept outside the block, as it is the one thing that
    // leads back to the rectangle once the file is opened again.
    rectId = rect->GetObjectID();
  }
  // The handle ended with the block above and the holder is emptied here, so the rectangle found
  // later is read from the file rather than left over in memory.
  ooObjectHolder::Clear();
  EXPECT_EQ(CloseFile(database), 0);
  database = OpenFile();
  auto* rect = dynamic_cast<ORect*>(ooObj::FindObjectDeep(database.Get(), kORectClassId, rectId, false));
  ASSERT_NE(rect, nullptr);
  MRect plain;
  rect->GetMRect(plain);
  EXPECT_EQ(plain, MRect(10, 20, 100, 50));
  // The parent link of the size has to be restored on loading as well, not just its numbers.
  EXPECT_EQ(rect->GetSize()->GetParent(), rect);
  // rect is a plain pointer without a handle of its own, so its last use comes before the holder
  // is emptied.
  ooObjectHolder::Clear();
  CloseFile(database);
}

}  // namespace
