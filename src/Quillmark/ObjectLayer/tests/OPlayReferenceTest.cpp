// Plays: their data, format, timing and placement in a stream, display
// forms (judged by libavutil's drop-frame labels), property rows and key
// values.
#include "ooTestClasses.h"
#include "ooTestPlays.h"

#include "ODataStream.h"
#include "OPlayReference.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"
#include "ZuzTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/timecode.h>
}

namespace {

// Frame types matter to equality in these tests, so PAL expectations pass kFrameType25 explicitly
// and the rest lean on the default of 30 frames a second.
CTimecode Time(int32_t frames, frame_type_t type = kFrameType30) { return ooFrames(frames, type); }

int32_t FrameCount(const CTimecode& t) { return ooFrameCount(t); }

using PlayTest = ooPlayTest;

// A fresh play has no data, a nil duration record and start 0. Its description, icon and data
// child then follow whatever data is attached.
TEST_F(PlayTest, DefaultsAndQuickDescription) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  EXPECT_TRUE(play->GetDurationRecord().IsNil());
  EXPECT_EQ(play->GetStartTimeToVideo(), Time(0));
  EXPECT_EQ(play->GetData(), nullptr);
  EXPECT_EQ(play->GetIcon(), nullptr);
  EXPECT_TRUE(play->IsInstanceOf(kOPlayReferenceClassId));
  play->SetStartTimeToVideo(Time(30), false);
  play->SetDuration(Time(30), false);
  // The end shown is the last frame of the play, not the first one after it: 30 + 30 - 1 = 59,
  // which at 30 frames a second reads 00:00:01:29.
  EXPECT_EQ(std::u16string(play->GetQuickDescription(0).c_str()), u"00:00:01:00 to 00:00:01:29");
  auto data = Data(0, 0, 300);
  // Data takes resolution, drop type and length in frames. With false as second argument the play
  // keeps its own 30 frames although the data has 300, so the times in the description stay the
  // same and just the path is put in front.
  play->SetData(data.Get(), false);
  EXPECT_EQ(std::u16string(play->GetQuickDescription(0).c_str()),
            u"/media/clip.m2v 00:00:01:00 to 00:00:01:29");
  EXPECT_EQ(play->GetIcon(), data->GetIcon());
  // Without a stream: no neighbour limit, no paste placement, no removal.
  EXPECT_FALSE(play->CheckPasted());
  EXPECT_FALSE(play->RemoveThisSelf());
  // For the data class CreateChild answers the attached data itself. It makes no data file when
  // there is none, as the last check after SetData(nullptr) shows.
  EXPECT_EQ(play->CreateChild(kODataFileClassId), data.Get());
  EXPECT_EQ(play->CreateChild(kTestThingClassId), nullptr);
  play->SetData(nullptr, false);
  EXPECT_EQ(play->CreateChild(kODataFileClassId), nullptr);
}

// Changing the resolution also changes the frame type of the stored start time, and the drop type
// can be set to kDropFrame under NTSC but not under PAL.
TEST_F(PlayTest, FormatSetters) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  play->SetResolution(1);
  EXPECT_EQ(play->GetStartTimeToVideo().GetFrameType(), kFrameType25);
  play->SetDropType(kDropFrame);  // PAL: ignored
  EXPECT_EQ(play->GetDropType(), kNonDrop);
  play->SetResolution(2);  // treated as NTSC
  EXPECT_EQ(play->GetResolution(), kResolutionNTSC);
  EXPECT_EQ(play->GetStartTimeToVideo().GetFrameType(), kFrameType30);
  play->SetDropType(kDropFrame);
  EXPECT_EQ(play->GetDropType(), kDropFrame);
  // A record of resolution 2 has frame type 1: SyncFrameType gives PAL.
  CDuration odd;
  // The same odd value 2 ends differently by path: through SetResolution it becomes NTSC, through
  // a stored record and SyncFrameType it becomes PAL.
  odd.SetResolution(resolution_t(2));
  play->SetDurationRecord(odd, false);
  play->SyncFrameType();
  EXPECT_EQ(play->GetStartTimeToVideo().GetFrameType(), kFrameType25);
  EXPECT_EQ(play->GetResolution(), kResolutionPAL);
}

// The first data decides the play's format and length; later data has to fit the drop type the
// play already has and leaves its stretch in place as far as the new length allows.
TEST_F(PlayTest, NewDataGivesLengthFormatAndStretch) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  auto pal = Data(1, 0, 250);
  ooBroadcasts heard;
  play->AddListener(&heard);
  // The play was NTSC with no length. With true it takes all 250 frames from the start of the
  // data, and its times change to 25 frames a second.
  EXPECT_TRUE(play->SetData(pal.Get(), true));
  play->RemoveListener(&heard);
  EXPECT_EQ(play->GetResolution(), kResolutionPAL);
  EXPECT_EQ(play->GetDuration(), Time(250, kFrameType25));
  EXPECT_EQ(play->GetStartTime(), Time(0, kFrameType25));
  EXPECT_EQ(play->GetStartTimeToVideo().GetFrameType(), kFrameType25);
  ASSERT_FALSE(heard.ids.empty());
  EXPECT_EQ(heard.ids.front(), kOPlayDataId);
  // Then the duration record's notifications in their order.
  const std::vector<uint32_t> record = {kOPlayDurationRecordId, kOPlayDebugDurationId, kOPlayStartTimeId,
                                        kOPlayDebugStartTimeId, kOPlayDurationId};
  // Just the first six ids are compared: the data id, then these five. Further notifications may
  // follow them without failing the test, but a change in this order will.
  EXPECT_EQ(std::vector<uint32_t>(heard.ids.begin() + 1, heard.ids.begin() + 6), record);
  // New data of the same drop type keeps the stretch, limited again.
  play->SetStartTime(Time(10, kFrameType25), true);
  play->SetDuration(Time(100, kFrameType25), true);
  auto shorter = Data(1, 0, 60);
  EXPECT_TRUE(play->SetData(shorter.Get(), true));
  EXPECT_EQ(play->GetStartTime(), Time(10, kFrameType25));
  // 60 frames of data less the start at 10 leave 50, so the length of 100 is cut to 50 while the
  // start stays.
  EXPECT_EQ(play->GetDuration(), Time(50, kFrameType25));
  // The same data again changes nothing.
  EXPECT_FALSE(play->SetData(shorter.Get(), true));
  // Data of the other drop type is refused once, with its message.
  auto drop = Data(0, 1, 100);
  // Collects the texts of the messages shown, so the refusal can be checked by its wording. The
  // play must also still hold the data it had.
  ooMessages messages;
  EXPECT_FALSE(play->SetData(drop.Get(), true));
  EXPECT_EQ(messages.texts, std::vector<std::u16string>{u"Drop type doesn't match"});
  EXPECT_EQ(play->GetData(), shorter.Get());
}

// A changed start announces the plain id first and its debug row second; setting the equal value
// again answers false.
TEST_F(PlayTest, StartTimeNotifications) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  ooBroadcasts heard;
  play->AddListener(&heard);
  EXPECT_TRUE(play->SetStartTimeToVideo(Time(5), true));
  EXPECT_FALSE(play->SetStartTimeToVideo(Time(5), true));
  play->RemoveListener(&heard);
  ASSERT_GE(heard.ids.size(), 2u);
  EXPECT_EQ(heard.ids[0], kOPlayStartTimeToVideoId);
  EXPECT_EQ(heard.ids[1], kOPlayDebugStartTimeToVideoId);
}

// The timing edge cases: set-up, call, then S, D and L.
TEST_F(PlayTest, TimingTable) {
  // s is the play's start in the stream, d its start within the data and l its length. The three
  // expected fields follow the same order after the call.
  struct Case {
    const char* name;
    int32_t s, d, l;     // the play before the call (frames)
    int32_t next;        // start of the next play, -1 none
    int32_t dataLength;  // -1 no data
    // kZeroDuration passes its own zero and does not read value.
    enum { kDuration, kEndToVideo, kZeroDuration } call;
    int32_t value;
    int32_t expectS, expectD, expectL;
  };
  // In the first row a request of 100 from 300 would run into the play at 360 and is cut to 59,
  // while with the next play at 400 all 100 frames fit. In the data rows a request of 100 is cut
  // to 300 - 250 = 50, but one of 51 is kept as it is. A zero length becomes one frame, and an end
  // equal to the start gives 90 - 90 + 1 = 1.
  const Case cases[] = {
      {"next play 2 s on", 300, 0, 1, 360, -1, Case::kDuration, 100, 300, 0, 59},
      {"next play exactly after", 300, 0, 1, 400, -1, Case::kDuration, 100, 300, 0, 100},
      {"data limit", 0, 250, 1, -1, 300, Case::kDuration, 100, 0, 250, 50},
      {"data limit reached exactly", 0, 250, 1, -1, 300, Case::kDuration, 51, 0, 250, 51},
      {"zero duration", 0, 0, 5, -1, -1, Case::kZeroDuration, 0, 0, 0, 1},
      {"end at start", 90, 0, 40, -1, -1, Case::kEndToVideo, 90, 90, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = Stream();
    ooTestPlay* play = Add(stream.Get(), c.s, c.l);
    // The set-up comes before the neighbour and the data exist, so the limits of both are first
    // met by the call under test.
    play->SetStartTime(Time(c.d), false);
    if (c.next >= 0) Add(stream.Get(), c.next, 10);
    TZuzSwizzler<ooTestDataFile> data;
    if (c.dataLength >= 0) {
      data = Data(0, 0, c.dataLength);
      // Passing true here would give the play the length of its first data and overwrite the l of
      // the case; false keeps it.
      play->SetData(data.Get(), false);
    }
    switch (c.call) {
      case Case::kDuration:
        play->SetDuration(Time(c.value), true);
        break;
      case Case::kEndToVideo:
        play->SetEndTimeToVideo(Time(c.value), true);
        break;
      case Case::kZeroDuration:
        play->SetDuration(Time(0), true);
        break;
    }
    EXPECT_EQ(FrameCount(play->GetStartTimeToVideo()), c.expectS);
    EXPECT_EQ(FrameCount(play->GetStartTime()), c.expectD);
    EXPECT_EQ(FrameCount(play->GetDuration()), c.expectL);
    // The end is start + length - 1, so a play of one frame ends on the frame it starts on.
    if (c.expectL == 1) {
      EXPECT_EQ(play->GetEndTimeToVideo(), play->GetStartTimeToVideo());
    }
    // data is declared after stream, so its handle is released first at the end of each round. The
    // play lets go of the data before that.
    play->SetData(nullptr, false);
  }
}

// A still gives its 10 frames as the first length, but unlike the data rows of TimingTable it does
// not cap a later one: 100 is stored whole.
TEST_F(PlayTest, StillsHaveNoLengthLimit) {
  auto still = ooMakePlayObject<ooTestDataFile>(kOStillClassId);
  still->Set(0, 0, 10);
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  play->SetData(still.Get(), true);
  EXPECT_EQ(FrameCount(play->GetDuration()), 10);
  play->SetDuration(Time(100), true);
  EXPECT_EQ(FrameCount(play->GetDuration()), 100);
}

TEST_F(PlayTest, FirstExampleEndsOnTheFrameBeforeTheFreeOne) {
  auto stream = Stream();
  ooTestPlay* play = Add(stream.Get(), 300, 1);
  Add(stream.Get(), 360, 10);
  // The request is cut to 59 frames, so the last one is 300 + 59 - 1 = 358. That is 11 * 30 + 28,
  // shown as 00:00:11:28; frame 359 stays free before the play at 360.
  play->SetDuration(Time(100), true);
  MString end;
  play->GetEndTimeToVideo().GetTime(end);
  EXPECT_EQ(std::u16string(end.c_str()), u"00:00:11:28");
}

// The first play covers frames 0 to 99, so a move to 90 lands inside it. Where overlap is allowed
// the start stays 90; otherwise it slides to 100, the first frame behind that play.
TEST_F(PlayTest, PlacementByOverlap) {
  for (const bool overlap : {false, true}) {
    SCOPED_TRACE(overlap ? "overlapping kind" : "kind that may not be overlapped");
    auto stream = Stream(overlap);
    Add(stream.Get(), 0, 100, overlap);
    ooTestPlay* moved = Add(stream.Get(), 300, 20, overlap);
    moved->SetStartTimeToVideo(Time(90), true);
    EXPECT_EQ(FrameCount(moved->GetStartTimeToVideo()), overlap ? 90 : 100);
  }
}

TEST_F(PlayTest, VideoDurationRecordWithARefusedStart) {
  auto stream = Stream(false);
  Add(stream.Get(), 0, 100, false);
  ooTestPlay* play = Add(stream.Get(), 300, 20, false);
  CDuration record;
  record.SetStartTime(Time(50));
  record.SetDuration(Time(10));
  // Start 50 lies inside the play at 0 to 99. The answer false does not mean that nothing
  // happened: the start has moved from 300 to 100, while the length of the record is not taken and
  // stays 20.
  EXPECT_FALSE(play->SetVideoDurationRecord(record, true));
  EXPECT_EQ(FrameCount(play->GetStartTimeToVideo()), 100);
  EXPECT_EQ(FrameCount(play->GetDuration()), 20);
}

// CheckPasted moves a play whose start is taken behind the last other play and leaves one on free
// ground alone. It answers true in both cases; without a stream it answers false.
TEST_F(PlayTest, PastedPlays) {
  auto stream = Stream();
  Add(stream.Get(), 0, 30);
  Add(stream.Get(), 100, 30);
  ooTestPlay* taken = Add(stream.Get(), 0, 10);
  EXPECT_TRUE(taken->CheckPasted());
  // The last other play covers 100 to 129, so the pasted one starts at 130. The gap from 30 to 99
  // would hold its 10 frames but is not used.
  EXPECT_EQ(FrameCount(taken->GetStartTimeToVideo()), 130);
  // On the last play's start the pasted play sorts last itself: it goes
  // behind the last other play.
  ooTestPlay* onLast = Add(stream.Get(), 130, 5);
  EXPECT_TRUE(onLast->CheckPasted());
  // The last other play is now the one just moved to 130 with 10 frames, hence 140.
  EXPECT_EQ(FrameCount(onLast->GetStartTimeToVideo()), 140);
  ooTestPlay* free = Add(stream.Get(), 500, 10);
  EXPECT_TRUE(free->CheckPasted());
  EXPECT_EQ(FrameCount(free->GetStartTimeToVideo()), 500);
}

TEST_F(PlayTest, DisplayFormsWithoutDropFrameAreTheStoredValues) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  // Both values lie at or past the first full minute, where drop-frame labels part from plain
  // ones: frame 1800 would read 00:01:00;02. A conversion applied by mistake would therefore show
  // in the comparisons below.
  play->SetStartTimeToVideo(Time(1800), false);
  play->SetStartTime(Time(1900), false);
  play->SetDuration(Time(40), false);
  EXPECT_EQ(play->GetStartTimeToVideoUI(), play->GetStartTimeToVideo());
  EXPECT_EQ(play->GetEndTimeToVideoUI(), play->GetEndTimeToVideo());
  EXPECT_EQ(play->GetStartTimeUI(), play->GetStartTime());
  EXPECT_EQ(play->GetDurationUI(), play->GetDuration());
  play->SetStartTimeToVideoUI(Time(1801), true);
  EXPECT_EQ(play->GetStartTimeToVideo(), Time(1801));
  play->SetStartTimeUI(Time(1902), true);
  EXPECT_EQ(play->GetStartTime(), Time(1902));
  play->SetDurationUI(Time(41), true);
  EXPECT_EQ(play->GetDuration(), Time(41));
  // Setting the end changes the length and leaves the start, as the "end at start" row of
  // TimingTable shows.
  play->SetEndTimeToVideoUI(Time(1900), true);
  EXPECT_EQ(play->GetEndTimeToVideo(), Time(1900));
}

TEST_F(PlayTest, DropFrameDisplayFormsRoundTrip) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  play->SetDropType(kDropFrame);
  // Labels that drop-frame numbering skips (00:01:00;00 and ;01) excepted.
  for (const int32_t minute : {0, 2, 9, 10, 11}) {
    SCOPED_TRACE(minute);
    // Drop-frame numbering skips labels 00 and 01 at the head of every minute except each tenth.
    // So minutes 2, 9 and 11 begin at frame 2, minutes 0 and 10 at frame 0.
    const CTimecode label(0, uint16_t(minute), 0, uint16_t(minute % 10 ? 2 : 0), kFrameType30);
    play->SetStartTimeToVideoUI(label, false);
    EXPECT_EQ(play->GetStartTimeToVideoUI(), label);
    play->SetStartTimeUI(label, false);
    EXPECT_EQ(play->GetStartTimeUI(), label);
    // Half a minute behind the start set above, so the end lies after it, and on a label that
    // exists in both numberings.
    const CTimecode endLabel(0, uint16_t(minute), 30, 0, kFrameType30);
    play->SetEndTimeToVideoUI(endLabel, false);
    EXPECT_EQ(play->GetEndTimeToVideoUI(), endLabel);
    // 45 frames from the head of a minute do not reach the next one, so no skipped label falls
    // inside the length and it reads as the plain count.
    play->SetDurationUI(Time(45), false);
    EXPECT_EQ(play->GetDurationUI(), Time(45));
  }
}

TEST_F(PlayTest, DropFrameStartMatchesLibavutilAcrossADay) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  play->SetDropType(kDropFrame);
  AVTimecode tc{};
  // With start frame 0, the label libavutil makes for n is that of frame n itself. The flag makes
  // it skip labels and write a semicolon before the frames, which the format string below copies.
  ASSERT_EQ(av_timecode_init(&tc, AVRational{30000, 1001}, AV_TIMECODE_FLAG_DROPFRAME, 0, nullptr), 0);
  char label[AV_TIMECODE_STR_SIZE];
  int failures = 0;
  // Every 997th frame over 24 hours of drop-frame numbering.
  for (int32_t n = 0; n < 24 * 107892; n += 997) {
    play->SetStartTimeToVideo(Time(n), false);
    const CTimecode ui = play->GetStartTimeToVideoUI();
    av_timecode_make_string(&tc, label, n);
    char ours[32];
    snprintf(ours, sizeof ours, "%02d:%02d:%02d;%02d", ui.GetHour(), ui.GetMinute(), ui.GetSecond(),
             ui.GetFrame());
    // The count goes up on each mismatch, but just the first five are printed, so one broken rule
    // does not flood the log.
    if (std::string(ours) != label && ++failures <= 5) ADD_FAILURE() << n << ": " << ours << " vs " << label;
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(PlayTest, PropertyRows) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  play->SetStartTimeToVideo(Time(30), false);
  ooBroadcasts heard;
  play->AddListener(&heard);
  int32_t value = 1;
  // The rows write the raw fields. Nothing is announced, the start keeps its 30 frames a second,
  // and PAL together with drop frame is accepted, a pair that SetDropType ignores.
  EXPECT_TRUE(play->SetPropertyValue(nullptr, kOPlayResolutionId, &value));
  EXPECT_TRUE(play->SetPropertyValue(nullptr, kOPlayDropTypeId, &value));
  play->RemoveListener(&heard);
  EXPECT_TRUE(heard.ids.empty());
  EXPECT_EQ(play->GetResolution(), kResolutionPAL);
  EXPECT_EQ(play->GetDropType(), kDropFrame);
  EXPECT_EQ(play->GetStartTimeToVideo().GetFrameType(), kFrameType30);
  int32_t read = 0;
  EXPECT_TRUE(play->GetPropertyValue(nullptr, kOPlayResolutionId, &read));
  EXPECT_EQ(read, 1);
  // CanModify refuses the resolution row although SetPropertyValue has just stored a value through
  // it, so the two are separate questions.
  EXPECT_FALSE(play->CanModify(nullptr, kOPlayResolutionId));
  EXPECT_FALSE(play->CanModify(nullptr, kOPlayDataId));
  EXPECT_TRUE(play->CanModify(nullptr, kOPlayDebugDurationId));
  MString name;
  EXPECT_TRUE(play->GetPropertyName(kOPlayDebugStartTimeId, name));
  EXPECT_EQ(std::u16string(name.c_str()), u"Debug - Start Time");
  CTimecode time;
  EXPECT_TRUE(play->GetPropertyValue(nullptr, kOPlayDebugStartTimeToVideoId, &time));
  EXPECT_EQ(time, Time(30));
}

// Collects the ids of the rows an object adds.
class RowIds : public CPropertyEntry {
 public:
  // Answers null because the test needs no real entry, just the record of the call.
  CPropertyEntry* AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind, bool) override {
    ids.push_back(id);
    objects.push_back(object);
    kinds.push_back(kind);
    return nullptr;
  }
  // The three lists grow together: the same index in each belongs to the same row.
  std::vector<uint32_t> ids;
  std::vector<CPropertyObject*> objects;
  std::vector<uint32_t> kinds;
};

TEST_F(PlayTest, RowsInTheirOrder) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  RowIds rows;
  play->AddPropertyEntry(&rows);
  // One row is checked at the front and five at the back; rows between them are left open. The
  // count must be checked first because the range below steps back five from the end.
  ASSERT_GE(rows.ids.size(), 6u);
  EXPECT_EQ(rows.ids.front(), kOPlayDataId);
  EXPECT_EQ(rows.objects.front(), nullptr);  // no data yet
  EXPECT_EQ(rows.kinds.front(), PropertyKind("ref "));
  const std::vector<uint32_t> last(rows.ids.end() - 5, rows.ids.end());
  EXPECT_EQ(last, (std::vector<uint32_t>{kOPlayStartTimeToVideoId, kOPlayResolutionId, kOPlayDropTypeId,
                                         kOPlayStartTimeId, kOPlayDurationId}));
  auto data = Data(0, 0, 10);
  play->SetData(data.Get(), false);
  RowIds withData;
  play->AddPropertyEntry(&withData);
  // The data row carries the data object itself, so it has to be added anew after the data changes
  // to show the new one.
  EXPECT_EQ(withData.objects.front(), data.Get());
}

// Both values fit (frame + 1) * 10000 + 3000. The start at frame 0 gives 13000; with a length of
// 10 the last frame is 9, which gives 103000.
TEST_F(PlayTest, KeyValues) {
  auto play = ooMakePlayObject<OPlayReference>(kOPlayReferenceClassId);
  double start = 0;
  EXPECT_TRUE(play->GetValue(kOPlayStartInTrackKeyId, kZuzDoubleType, &start));
  EXPECT_EQ(start, 13000.0);
  play->SetDuration(Time(10), false);
  double end = 0;
  EXPECT_TRUE(play->GetValue(kOPlayEndInTrackKeyId, kZuzDoubleType, &end));
  EXPECT_EQ(end, 10.0 * 10000 + 3000);
}

}  // namespace
