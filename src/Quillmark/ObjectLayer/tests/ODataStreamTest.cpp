// Data streams: their answers when empty, the format fixed by the first
// play, look-ups by time, insertion, cutting, shifting, removal, the checks
// against the first play's data, and plays stored and read back.
#include "ooTestClasses.h"
#include "ooTestPlays.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooIterator.h"
#include "ooObjectCache.h"

#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

CTimecode F(int32_t frames, frame_type_t type = kFrameType30) { return ooFrames(frames, type); }

int32_t Frames(const CTimecode& t) { return ooFrameCount(t); }

class StreamTest : public ooPlayTest {
 protected:
  std::vector<int32_t> Starts(ODataStream* stream) {
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < stream->GetCount(); ++i)
      starts.push_back(Frames(dynamic_cast<OPlayReference*>(stream->GetObjectAt(i))->GetStartTimeToVideo()));
    return starts;
  }
};

TEST_F(StreamTest, EmptyStream) {
  auto stream = ooMakePlayObject<ODataStream>(kODataStreamClassId);
  EXPECT_EQ(int32_t(stream->GetResolution()), 2);
  EXPECT_EQ(int32_t(stream->GetDropType()), 2);
  EXPECT_EQ(stream->GetStartTime(), F(0));
  EXPECT_EQ(stream->GetEndTime(), F(0));
  EXPECT_EQ(stream->GetLength(), F(1));
  EXPECT_TRUE(stream->GetDropOrigin().IsZero());
  CTimecode origin;
  EXPECT_FALSE(stream->GetDataOrigin(origin));
  EXPECT_EQ(stream->GetViewChild(0, 0), stream.Get());
  EXPECT_EQ(stream->GetViewChild(1, 0), nullptr);
  for (const int32_t id : {150, 54, 52, 58, 50, 55}) EXPECT_TRUE(stream->IsInstanceOf(id)) << id;
  EXPECT_FALSE(stream->IsInstanceOf(kOPlayReferenceClassId));
  // The base stream makes no plays and accepts no drops.
  auto data = Data(0, 0, 100);
  EXPECT_EQ(stream->InsertPlay(data.Get(), F(0), true, true), nullptr);
  EXPECT_EQ(stream->DropData(kODataFileClassId, 1, F(0)), nullptr);
}

TEST_F(StreamTest, FirstPlayFixesTheFormat) {
  auto stream = Stream();
  auto ntsc = Data(0, 0, 100);
  OPlayReference* play = stream->InsertPlay(ntsc.Get(), F(30), true, true);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(stream->GetResolution(), kResolutionNTSC);
  EXPECT_EQ(stream->GetDropType(), kNonDrop);
  EXPECT_EQ(Frames(play->GetDuration()), 100);
  auto pal = Data(1, 0, 100);
  ooMessages messages;
  EXPECT_EQ(stream->InsertPlay(pal.Get(), F(500), true, true), nullptr);
  EXPECT_EQ(messages.texts, std::vector<std::u16string>{u"Resolution or Drop type doesn't match"});
  EXPECT_EQ(stream->GetPlayCount(), 1);
  CTimecode origin;
  EXPECT_TRUE(stream->GetDataOrigin(origin));
  EXPECT_EQ(origin, F(30));
}

TEST_F(StreamTest, LookUpsByTime) {
  auto stream = Stream();
  ooTestPlay* a = Add(stream.Get(), 0, 10);   // 0..9
  ooTestPlay* b = Add(stream.Get(), 11, 10);  // 11..20, frame 10 free
  ooTestPlay* c1 = Add(stream.Get(), 40, 5);
  ooTestPlay* c2 = Add(stream.Get(), 40, 5);
  EXPECT_EQ(stream->GetPlayAt(F(10)), nullptr);
  EXPECT_EQ(stream->GetPlayAt(F(11)), b);
  EXPECT_EQ(stream->GetPlayAt(F(9)), a);
  EXPECT_EQ(stream->GetPlayAt(F(20)), b);
  EXPECT_EQ(stream->GetPlayAt(F(21)), nullptr);
  EXPECT_EQ(stream->GetFirstPlay(), a);
  EXPECT_EQ(stream->GetPlayAfterPlay(a), b);
  EXPECT_EQ(stream->GetPlayBeforePlay(b), a);
  // Equal starts are no neighbours of each other.
  EXPECT_EQ(stream->GetPlayAfterPlay(c1), nullptr);
  EXPECT_EQ(stream->GetPlayBeforePlay(c2), b);
  OPlayReference* at = stream->GetPlayAt(F(40));
  EXPECT_TRUE(at == c1 || at == c2);
  EXPECT_EQ(at, stream->GetLastPlay());
  EXPECT_EQ(a->GetNextPlay(), b);
  EXPECT_EQ(b->GetEarlierPlay(), a);
}

TEST_F(StreamTest, CutBeforeMovesTheInPoint) {
  auto stream = Stream();
  auto first = Data(0, 0, 1000);
  auto second = Data(0, 0, 1000);
  OPlayReference* p1 = stream->InsertPlay(first.Get(), F(0), true, true);
  ASSERT_NE(p1, nullptr);
  p1->SetDuration(F(150), true);  // 00:00:00:00-00:00:04:29
  OPlayReference* p2 = stream->InsertPlay(second.Get(), F(150), true, true);
  ASSERT_NE(p2, nullptr);
  p2->SetDuration(F(150), true);  // 00:00:05:00-00:00:09:29
  TZuzSwizzler<OPlayReference> kept(p2);
  stream->CutBefore(F(210));
  ASSERT_EQ(stream->GetPlayCount(), 1);
  EXPECT_EQ(stream->GetFirstPlay(), p2);
  EXPECT_EQ(Frames(p2->GetStartTimeToVideo()), 210);
  EXPECT_EQ(Frames(p2->GetStartTime()), 60);
}

TEST_F(StreamTest, CutWalksVisitEveryPlay) {
  auto stream = Stream();
  for (int32_t i = 0; i < 6; ++i) Add(stream.Get(), i * 10, 5);
  stream->CutBefore(F(45));
  EXPECT_EQ(Starts(stream.Get()), (std::vector<int32_t>{50}));
  auto other = Stream();
  for (int32_t i = 0; i < 6; ++i) Add(other.Get(), i * 10, 5);
  other->CutAfter(F(20));
  EXPECT_EQ(Starts(other.Get()), (std::vector<int32_t>{0, 10, 20}));
}

TEST_F(StreamTest, RemoveChildOfANonPlay) {
  auto stream = Stream();
  Add(stream.Get(), 0, 5);
  auto thing = ooTestThing::Make();
  EXPECT_FALSE(stream->RemoveChild(thing.Get()));
  EXPECT_EQ(stream->GetPlayCount(), 1);
  EXPECT_TRUE(stream->GetFirstPlay()->RemoveThisSelf());
  EXPECT_EQ(stream->GetPlayCount(), 0);
}

TEST_F(StreamTest, ShiftPlaysKeepsTheSpacing) {
  struct Case {
    bool overlap;
    bool earlier;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {true, false, {5, 15, 25}},
      {false, false, {5, 15, 25}},
      {false, true, {25, 35, 45}},
      {true, true, {25, 35, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.overlap ? "overlapping" : "not overlapping") +
                 (c.earlier ? " earlier" : " later"));
    auto stream = Stream(c.overlap);
    // Adjacent plays: each starts on the frame after the previous one's end.
    for (const int32_t start : {0, 10, 20}) Add(stream.Get(), c.earlier ? start + 30 : start, 10, c.overlap);
    stream->ShiftPlays(F(5), c.earlier);
    EXPECT_EQ(Starts(stream.Get()), c.expected);
  }
}

TEST_F(StreamTest, PlayAddedReappliesTheBaseWay) {
  auto stream = Stream();
  stream->countOnlyUpdates = true;
  ooTestPlay* before = Add(stream.Get(), 0, 100);
  before->countOnlyUpdates = true;
  auto play = ooMakePlayObject<ooTestPlay>(kTestPlayClassId);
  play->countOnlyUpdates = true;
  play->SetDuration(F(10), false);
  play->SetStartTimeToVideo(F(50), false);
  ASSERT_TRUE(stream->AddPlay(play.Get(), true, true));
  EXPECT_EQ(Frames(before->GetDuration()), 49);  // limited by the new play
  EXPECT_EQ(before->updates + play->updates, 0);
}

TEST_F(StreamTest, FirstPlayWithoutDataCountsAsCompatible) {
  auto stream = Stream();
  Add(stream.Get(), 0, 10);
  auto other = Stream();
  auto data = Data(0, 0, 100);
  ASSERT_NE(other->InsertPlay(data.Get(), F(0), true, true), nullptr);
  CTimecode at = F(500);
  EXPECT_TRUE(stream->CheckData(data.Get(), at));
  EXPECT_TRUE(stream->IsCompatibleWith(other.Get()));
  EXPECT_TRUE(other->IsCompatibleWith(stream.Get()));
  // With data on both first plays the data's own check answers.
  auto pal = Data(1, 0, 100);
  auto third = Stream();
  ASSERT_NE(third->InsertPlay(pal.Get(), F(0), true, true), nullptr);
  ooMessages messages;
  EXPECT_FALSE(other->IsCompatibleWith(third.Get()));
  EXPECT_EQ(messages.texts.size(), 1u);
}

TEST_F(StreamTest, CheckPlayGivesAPlayWithoutDataTheStreamsFormat) {
  auto stream = Stream();
  auto pal = Data(1, 0, 100);
  ASSERT_NE(stream->InsertPlay(pal.Get(), F(0), true, true), nullptr);
  auto play = ooMakePlayObject<ooTestPlay>(kTestPlayClassId);
  play->SetStartTimeToVideo(F(500, kFrameType25), false);
  EXPECT_TRUE(stream->CheckPlay(play.Get()));
  EXPECT_EQ(play->GetResolution(), kResolutionPAL);
}

TEST_F(StreamTest, StoredAndReadBack) {
  int32_t streamId = 0;
  std::vector<int32_t> dataIds;
  std::vector<int32_t> starts;
  {
    TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
    auto stream = ooMakePlayObject<ooTestStream>(kTestStreamClassId);
    ooObj::InsertIntoDatabase(database.Get(), stream.Get());
    for (const int32_t start : {200, 0, 100}) {
      auto data = Data(0, 0, 50);
      ooObj::InsertIntoDatabase(database.Get(), data.Get());
      OPlayReference* play = stream->InsertPlay(data.Get(), F(start), true, true);
      ASSERT_NE(play, nullptr);
    }
    for (int32_t i = 0; i < stream->GetCount(); ++i) {
      auto* play = dynamic_cast<OPlayReference*>(stream->GetObjectAt(i));
      starts.push_back(Frames(play->GetStartTimeToVideo()));
      dataIds.push_back(play->GetData()->GetObjectID());
    }
    streamId = stream->GetObjectID();
    EXPECT_TRUE(ooObj::CommitDatabase(database.Get()));
    stream.Clear();
    EXPECT_EQ(CloseFile(database), 0);
  }
  EXPECT_EQ(starts, (std::vector<int32_t>{0, 100, 200}));
  TZuzSwizzler<CZuzDatabaseBase> database = OpenFile();
  auto* stream =
      dynamic_cast<ODataStream*>(ooObj::FindObject(database.Get(), kODataStreamClassId, streamId, true));
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(stream->GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    auto* play = dynamic_cast<OPlayReference*>(stream->GetObjectAt(i));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(Frames(play->GetStartTimeToVideo()), starts[size_t(i)]);
    EXPECT_EQ(Frames(play->GetDuration()), 50);
    ooObj* data = play->GetData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetObjectID(), dataIds[size_t(i)]);
    bool found = false;
    std::unique_ptr<ooIterator> dependents(data->NewDependentsIterator(0, true, -1));
    for (ooObj* d = ooIterator::SafeCurrent(dependents.get()); d; d = ooIterator::SafeNext(dependents.get()))
      found = found || d == play;
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
