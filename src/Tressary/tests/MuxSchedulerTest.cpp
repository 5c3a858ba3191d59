// Tests of the multiplexer scheduler: registration, rates, clock and frame
// arithmetic, start times, segment switching (motion video, stills, audio,
// sub-pictures, DivX), pack selection, pack accounting and the buffer
// models, over stand-in segments.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "FileTestSupport.h"
#include "SchedulerFakes.h"

namespace {

using filetest::MessageLog;
using muxtest::FakeAudio;
using muxtest::FakeDivx;
using muxtest::FakeSubpicture;
using muxtest::FakeVideo;
using muxtest::Make;

// Compares whole strings, so an expected text must carry the severity prefix and, where the
// message has one, the trailing newline.
bool Has(const std::vector<std::string>& messages, const std::string& text) {
  for (const auto& m : messages) {
    if (m == text) return true;
  }
  return false;
}

// Pins the state of a scheduler on which nothing has been set. The doubles are compared exactly,
// so a change to how the pack duration is calculated shows here even if the difference is only
// rounding.
TEST(MuxSchedulerTest, ConstructionValues) {
  MuxScheduler s;
  EXPECT_EQ(s.GetPackDuration(), 146.28671428571428);
  EXPECT_EQ(s.GetNominalPackDuration(), 146.28671428571428);
  EXPECT_EQ(s.GetFrameType(), 3);
  EXPECT_EQ(s.GetSubpictureSlots(), 32);
  EXPECT_EQ(s.GetAngleNo(), 1);
  EXPECT_EQ(s.GetInterleaveNo(), 1);
  EXPECT_TRUE(s.GetAdjustScr());
  // -1 marks an audio stream that has no time yet; 0 could not serve, because it is a valid time.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(s.GetAudioTime(n), -1.0);
  // The last SCR of every sub-picture stream lies one spacing before 0.
  EXPECT_TRUE(s.SubpictureSpacingOk(1, 0));
  EXPECT_EQ(s.GetVideoModel()->GetCapacity(), 237568);
  EXPECT_EQ(s.GetVideoModel()->GetName(), u"video");
  EXPECT_EQ(s.GetPciModel()->GetCapacity(), 2940);
  EXPECT_EQ(s.GetPciModel()->GetName(), u"pci");
  EXPECT_EQ(s.GetHighlightModel()->GetCapacity(), 694);
  EXPECT_EQ(s.GetHighlightModel()->GetName(), u"hli");
}

TEST(MuxSchedulerTest, PackDurationsOfBlocks) {
  struct Case {
    int mode;  // 0 none, 1 angle, 2 interleave, 3 pre-unit
    double nominal;
  };
  // Any one of a second angle, an interleave number above 1 or the pre-unit rate lengthens the
  // pack from about 146.29 to 184.32 ticks. The block mode tells angle from interleave, and the
  // pre-unit rate leaves it at 0.
  for (const Case& c : {Case{0, 146.28671428571428}, Case{1, 184.32}, Case{2, 184.32}, Case{3, 184.32}}) {
    MuxScheduler s;
    if (c.mode == 1) s.SetAngleNo(2);
    if (c.mode == 2) s.SetInterleaveNo(3);
    if (c.mode == 3) s.UsePreUnitRate();
    EXPECT_EQ(s.GetNominalPackDuration(), c.nominal) << c.mode;
    EXPECT_EQ(s.GetBlockMode(), c.mode == 3 ? 0 : c.mode);
    // A real pack moves the clock on by exactly one nominal duration.
    ASSERT_EQ(s.SetPictureRate(30), 0);
    // The same order as in the scripted run: reset the duration, then account the pack. The clock
    // starts at 0, so after one pack the SCR equals the duration itself.
    s.ResetPackDuration();
    ASSERT_EQ(s.AccountPack(1, 1, 2048, 0), 0);
    EXPECT_EQ(s.GetScr(), c.nominal) << c.mode;
  }
}

TEST(MuxSchedulerTest, PictureRates) {
  struct Case {
    double rate;
    int result;
    int frameType;
    const char* message;
  };
  // The rate is cut to a whole number before it is checked: 25.9 becomes 25 and passes, while
  // 29.97 becomes 29 and is refused, which is also the number the message shows. A refused rate
  // leaves the frame type at its initial 3.
  for (const Case& c :
       {Case{25, 0, 1, nullptr}, Case{30, 0, 3, nullptr}, Case{25.9, 0, 1, nullptr},
        Case{29.97, 22, 3, "E:(picture rate = 29)"}, Case{24, 22, 3, "E:(picture rate = 24)"}}) {
    MessageLog log;
    MuxScheduler s;
    EXPECT_EQ(s.SetPictureRate(c.rate), c.result) << c.rate;
    EXPECT_EQ(s.GetFrameType(), c.frameType) << c.rate;
    if (c.message) {
      EXPECT_TRUE(Has(log.messages, c.message)) << c.rate;
    }
  }
}

TEST(MuxSchedulerTest, FrameArithmetic) {
  struct Case {
    double time;
    double rate;
    int frame;
  };
  // A frame lasts 3003 ticks at 30 and 3600 ticks at 25. A time inside a frame rounds up, so 3003
  // gives frame 1 and 3004 gives frame 2; negative times give 0 however far below zero they lie.
  for (const Case& c :
       {Case{1, 30, 1}, Case{0, 30, 0}, Case{-1, 30, 0}, Case{-10000, 30, 0}, Case{3003, 30, 1},
        Case{3004, 30, 2}, Case{3600, 25, 1}, Case{3601, 25, 2}, Case{-7300, 25, 0}}) {
    EXPECT_EQ(MuxScheduler::TicksToFrame(c.time, c.rate), c.frame) << c.time << " at " << c.rate;
  }
  EXPECT_EQ(MuxScheduler::FramesToTicks(10, 30), 30030.0);
  EXPECT_EQ(MuxScheduler::FramesToTicks(10, 25), 36000.0);
}

TEST(MuxSchedulerTest, RatesAndFrameBytesCheckNumbers) {
  struct Case {
    int kind;
    int number;
    int result;
    const char* message;
  };
  // The number is checked against the group the kind belongs to: 23 is checked and reported as
  // AUDIO, 5 as VIDEO. A bad number answers 19, a kind outside the groups answers 18. Audio ends
  // at 8 and sub-pictures at 32, and numbering starts at 1.
  const Case cases[] = {
      {1, 1, 0, nullptr},
      {1, 10, 19, "E:(VIDEO stream id = 10)"},
      {5, 0, 19, "E:(VIDEO stream id = 0)"},
      {23, 8, 0, nullptr},
      {2, 9, 19, "E:(AUDIO stream id = 9)"},
      {3, 32, 0, nullptr},
      {3, 33, 19, "E:(SUB PICTURE stream id = 33)"},
      {13, 1, 18, "E:(stream type = 13)"},
  };
  for (const Case& c : cases) {
    // Both setters must apply the same checks with the same messages, so each case runs once
    // through the rate setter and once through the frame byte setter, on a new scheduler each
    // time.
    for (int frameBytes = 0; frameBytes < 2; ++frameBytes) {
      MessageLog log;
      MuxScheduler s;
      const int result =
          frameBytes ? s.SetStreamFrameBytes(c.kind, c.number, 100) : s.SetStreamRate(c.kind, c.number, 100);
      EXPECT_EQ(result, c.result) << c.kind << "/" << c.number;
      if (c.message) {
        EXPECT_TRUE(Has(log.messages, c.message)) << c.message;
      }
      if (c.result == 0 && !frameBytes) {
        EXPECT_EQ(s.GetStreamRate(c.kind, c.number), 100);
      }
    }
  }
  MuxScheduler s;
  // Setting a rate with a concrete audio kind also records that kind as the type of the stream.
  // The general kind 2 addresses the same entry, so clearing through 2 removes the rate set
  // through 23.
  ASSERT_EQ(s.SetStreamRate(23, 2, 448000), 0);
  EXPECT_EQ(s.GetAudioType(2), 23);
  s.ClearStream(2, 2);
  EXPECT_EQ(s.GetStreamRate(2, 2), 0);
}

TEST(MuxSchedulerTest, RegistrationOrders) {
  MuxScheduler s;
  // Make hands out the segment and stores its raw address here; the scheduler then owns it. The
  // raw pointers serve to identify segments and are valid only while the scheduler keeps them.
  FakeSubpicture *first = nullptr, *second = nullptr, *earlier = nullptr;
  ASSERT_EQ(s.AddStream(3, 4, Make(first, 4, 100, 200, 1)), 0);
  ASSERT_EQ(s.AddStream(3, 4, Make(second, 4, 100, 200, 2)), 0);
  ASSERT_EQ(s.AddStream(3, 4, Make(earlier, 4, 50, 60, 3)), 0);
  const auto* list = s.GetSubpictureList(4);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].get(), earlier);
  EXPECT_EQ((*list)[1].get(), second);  // the later of two equal starts first
  EXPECT_EQ((*list)[2].get(), first);
  // Counts streams that have a list, not segments: three segments of stream 4 make one list.
  EXPECT_EQ(s.GetSubpictureListCount(), 1);
  EXPECT_EQ(s.FindSegment(3, 4, 100), first);  // the last of equal starts
  EXPECT_EQ(s.FindSegment(3, 4, 70), nullptr);

  FakeSubpicture *h1 = nullptr, *h2 = nullptr;
  ASSERT_EQ(s.AddStream(4, 0, Make(h1, 1, 10, 20)), 0);
  ASSERT_EQ(s.AddStream(4, 0, Make(h2, 1, 10, 20)), 0);
  // Highlights follow the same rule for equal starts as sub-pictures: the one registered later
  // comes first.
  EXPECT_EQ(s.GetHighlightList()->front().get(), h2);

  // Ignored and refused registrations.
  EXPECT_EQ(s.AddStream(3, 1, nullptr), 0);
  FakeSubpicture* ignored = nullptr;
  // Registration passes over kind 10 with result 0, although AccountPack refuses the same kind
  // with 18.
  EXPECT_EQ(s.AddStream(10, 1, Make(ignored, 1, 0, 1)), 0);
  MessageLog log;
  EXPECT_EQ(s.AddStream(3, 40, Make(ignored, 1, 0, 1)), 19);
  // Neither the null segment for stream 1 nor the refused number 40 may leave an empty list
  // behind, so the count is still 1.
  EXPECT_EQ(s.GetSubpictureListCount(), 1);
}

TEST(MuxSchedulerTest, AudioRegistrationCarriesOffsetAndSeesMultichannelPcm) {
  MuxScheduler s;
  // The offset is handed to a segment when its stream's list is created, so continuation and
  // offset must both be set before AddStream.
  s.SetContinuation(1);
  s.SetCarriedAudioOffset(1, -1234.5);
  FakeAudio *a = nullptr, *b = nullptr, *pcm = nullptr;
  EXPECT_EQ(s.AddStream(2, 1, Make(a, &s, 1, 23, 0, 30, u"a.ac3")), 0);
  EXPECT_EQ(a->carried, -1234.5);
  EXPECT_EQ(s.AddStream(2, 1, Make(b, &s, 1, 23, 30, 60, u"b.ac3")), 0);
  EXPECT_EQ(b->carried, 0);  // only the segment that creates the list
  EXPECT_EQ(s.GetAudioStreamCount(), 1);
  EXPECT_FALSE(s.IsLpcm96kMultichannel());
  // The segment is kept in a local until its channel count and frequency are set, so that the
  // scheduler receives it complete. Two channels at 96000 are enough for the multichannel answer.
  auto made = Make(pcm, &s, 2, 24, 0, 30, u"p.wav");
  pcm->pcm.channels = 2;
  pcm->pcm.frequency = 96000;
  EXPECT_EQ(s.AddStream(2, 2, std::move(made)), 0);
  EXPECT_TRUE(s.IsLpcm96kMultichannel());
  EXPECT_EQ(s.GetAudioStreamCount(), 2);

  MuxScheduler t;
  t.SetContinuation(1);
  t.SetCarriedAudioOffset(3, 10);
  auto failing = Make(a, &t, 3, 23, 0, 30, u"a.ac3");
  // The segment's own error code for the carried offset comes back unchanged from AddStream.
  a->carried_result = 49;
  EXPECT_EQ(t.AddStream(2, 3, std::move(failing)), 49);
}

// Follows one audio stream over two segments. Both start at frame 30, and the one registered first
// plays first, the reverse of the order that sub-pictures with equal starts get.
TEST(MuxSchedulerTest, AudioStartTimesAndLaterSegmentLogLine) {
  MessageLog log;
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(25), 0);
  FakeAudio *a = nullptr, *b = nullptr;
  ASSERT_EQ(s.AddStream(2, 1, Make(a, &s, 1, 23, 30, 40, u"a.ac3")), 0);
  ASSERT_EQ(s.AddStream(2, 1, Make(b, &s, 1, 23, 30, 60, u"b.ac3")), 0);
  s.SetVideoStartTime(20000);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(a->first_time, -1);  // waits for frame 30
  // One frame early: the segment must not become current before its start frame is reached.
  s.SetCurrentFrame(29);
  ASSERT_EQ(s.AdvanceSegments(false), 0);
  EXPECT_EQ(s.GetCurrentAudio(1), nullptr);
  s.SetCurrentFrame(30);
  ASSERT_EQ(s.AdvanceSegments(false), 0);
  EXPECT_EQ(s.GetCurrentAudio(1), a);
  // The start is the video start plus 30 frames of 3600 ticks: 20000 + 108000 = 128000.
  EXPECT_EQ(a->first_time, 20000 + 108000.0);
  EXPECT_EQ(s.GetAudioTime(1), 128000.0);

  // The first segment ends; the second starts right after the audio
  // already packed, and the log names its start.
  s.SetAudioScrLimit(1, 150000);
  a->MarkEnded();
  ASSERT_EQ(s.AdvanceSegments(false), 0);
  EXPECT_EQ(s.GetCurrentAudio(1), b);
  // A following segment takes the end of the audio already packed, not its own start frame, which
  // would give 128000 again and overlap the first segment.
  EXPECT_EQ(b->first_time, 150000.0);
  // 150000 ticks are 41.67 frames: frame 42 at 25 pictures a second.
  EXPECT_TRUE(Has(log.messages, "I:  Audio[1] : \"b.ac3\" starts at 00:00:01;17\n"));
  EXPECT_EQ(s.GetAudioStreamCount(), 1);
}

TEST(MuxSchedulerTest, SeamlessAudioLimits) {
  struct Case {
    int blockMode;
    int continuedByNext;
    double mainOffset;
    double limit;
  };
  // The audio limit lies a fixed distance before the start of the next VOB: 100000 - 2880 = 97120
  // normally, and 100000 - 19884 = 80116 when the next one continues this one.
  for (const Case& c : {Case{0, 0, 0, 100000 - 2880}, Case{0, 1, 0, 100000 - 19884}}) {
    MuxScheduler s;
    FakeAudio* a = nullptr;
    ASSERT_EQ(s.AddStream(2, 1, Make(a, &s, 1, 23, 0, 40, u"a.ac3")), 0);
    ASSERT_EQ(s.SetStreamRate(23, 1, 1), 0);
    s.SetContinuedByNext(c.continuedByNext);
    s.SetNextVobStart(0);
    EXPECT_EQ(s.GetNextVobStartTime(), 0);
    s.SetNextVobStart(100000);
    EXPECT_EQ(s.GetSeamlessAudioLimit(1), c.limit);
    // The limit itself still counts as inside; a time stamp is late only when it is greater.
    EXPECT_TRUE(s.IsAfterSeamlessLimit(1, c.limit + 1));
    EXPECT_FALSE(s.IsAfterSeamlessLimit(1, c.limit));
  }
}

// Two audio streams with given next time stamps, after one video pack.
struct AudioChoice {
  double next1;
  double next2;
  int expectedNumber;  // 0: video
};

// One video and two AC-3 streams on a started scheduler. The tests steer the choice by changing
// the next time stamps through the raw pointers, which stay usable because the scheduler is a
// member and lives as long as the test.
class AudioSelection : public ::testing::Test {
 protected:
  // The time stamps are set after Start, once the segments have been given their start times. The
  // high audio time limit takes away the rule that holds audio running ahead of the video, so that
  // tests see the other rules alone.
  void SetUpStreams(double next1, double next2) {
    ASSERT_EQ(s.SetPictureRate(30), 0);
    ASSERT_EQ(s.AddStream(1, 1, Make(video, &s, 0, 300)), 0);
    ASSERT_EQ(s.AddStream(2, 1, Make(a1, &s, 1, 23, 0, 300, u"a1.ac3")), 0);
    ASSERT_EQ(s.AddStream(2, 2, Make(a2, &s, 2, 23, 0, 300, u"a2.ac3")), 0);
    ASSERT_EQ(s.Start(), 0);
    s.SetAudioTimeLimit(1e9);
    a1->SetNextTime(next1);
    a2->SetNextTime(next2);
  }
  // Returns the number of the chosen AC-3 stream, 0 for video and the negative kind for others,
  // such as -100 for an idle step. It asks for a pack without accounting one, so a test can change
  // the time stamps and ask again.
  int Choose() {
    int kind = 0, number = 0;
    ElementStream* segment = nullptr;
    double scr = 0;
    EXPECT_EQ(s.SelectNextPack(kind, number, segment, scr), 0);
    return kind == 23 ? number : kind == 1 ? 0 : -kind;
  }
  MuxScheduler s;
  FakeVideo* video = nullptr;
  FakeAudio* a1 = nullptr;
  FakeAudio* a2 = nullptr;
};

TEST_F(AudioSelection, EqualTimeStampsGoToTheLowerNumberAndTheWindowHolds) {
  SetUpStreams(0, 0);
  // lastPackScr 0 + one pack: the window ends 12000 ticks later.
  const double edge = 0 + MuxScheduler::kNominalPackDuration + 12000;
  struct Case {
    double next1;
    double next2;
    int chosen;
  };
  // 5001 against 5000 shows that the earlier time stamp beats the lower number, which decides only
  // ties. With both streams one tick past the edge no audio qualifies and the video gets the pack.
  for (const Case& c : {Case{5000, 5000, 1}, Case{5001, 5000, 2}, Case{edge, edge + 1, 1},
                        Case{edge + 1, edge, 2}, Case{edge + 1, edge + 1, 0}}) {
    a1->SetNextTime(c.next1);
    a2->SetNextTime(c.next2);
    EXPECT_EQ(Choose(), c.chosen) << c.next1 << " " << c.next2;
  }
}

TEST_F(AudioSelection, AudioWaitsForRoomEarliestScrAndVideo) {
  // Stream 2 lies far outside the window, so each answer is about stream 1 alone.
  SetUpStreams(1000, 1e9);
  EXPECT_EQ(Choose(), 1);
  // Room: 2020 bytes are needed in the 4096-byte model of AC-3.
  BufferModel *m1 = nullptr, *m2 = nullptr;
  s.GetAudioModels(1, m1, m2);
  ASSERT_NE(m1, nullptr);
  // The unit is due far in the future, so its bytes stay in the model. 2077 bytes leave 4096 -
  // 2077 = 2019 free, one too few for the 2020 needed.
  m1->PushAccessUnit(1e8, 3000, 0);
  m1->AddBytes(2077);
  EXPECT_EQ(Choose(), 0);
  // Takes the fill back out, which must make the stream eligible again.
  m1->PopLast(-2077);
  EXPECT_EQ(Choose(), 1);
  // Motion video holds audio that runs ahead of the video written.
  s.SetAudioTimeLimit(0);
  // Audio packed up to 1 is beyond the limit of 0 and has to wait; packed up to 0 it equals the
  // limit and may go on.
  s.SetAudioScrLimit(1, 1);
  EXPECT_EQ(Choose(), 0);
  s.SetAudioScrLimit(1, 0);
  EXPECT_EQ(Choose(), 1);
  // A stream without rate is never chosen.
  s.ClearStream(2, 1);
  EXPECT_EQ(Choose(), 0);
}

// After a navigation pack the next pack is forced to be video, except in a continuation or with 96
// kHz multichannel PCM, where the waiting audio goes first.
TEST(MuxSchedulerTest, VideoFollowsNavigationPackUnlessContinuationOrMultichannelPcm) {
  struct Case {
    bool continuation;
    bool pcm96k;
    bool videoForced;
  };
  for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    MuxScheduler s;
    ASSERT_EQ(s.SetPictureRate(30), 0);
    FakeVideo* video = nullptr;
    FakeAudio* audio = nullptr;
    ASSERT_EQ(s.AddStream(1, 1, Make(video, &s, 0, 300)), 0);
    auto made = Make(audio, &s, 1, 24, 0, 300, u"a.wav");
    if (c.pcm96k) {
      audio->pcm.channels = 6;
      audio->pcm.frequency = 96000;
    }
    ASSERT_EQ(s.AddStream(2, 1, std::move(made)), 0);
    s.SetContinuation(c.continuation);
    ASSERT_EQ(s.Start(), 0);
    s.SetAudioTimeLimit(1e9);
    // Makes the audio eligible at once, so that a video pack can be explained only by the forcing.
    audio->SetNextTime(100);
    ASSERT_EQ(s.AccountPack(4, 0, 2048, 0), 0);
    EXPECT_EQ(s.GetForceVideo(), c.videoForced ? 1 : 2);
    // The PCI model received one unit of 980 bytes at the video's
    // presentation end.
    EXPECT_EQ(s.GetPciModel()->GetFullness(), 980);
    s.SetScr(25000);  // past the earliest SCR of a continuation's audio
    int kind = 0, number = 0;
    ElementStream* segment = nullptr;
    double scr = 0;
    ASSERT_EQ(s.SelectNextPack(kind, number, segment, scr), 0);
    EXPECT_EQ(kind, c.videoForced ? 1 : 24);
    // Both values, 1 and 2, hold for a single choice: the selection uses them up and puts the
    // state back to 0.
    EXPECT_EQ(s.GetForceVideo(), 0);
  }
}

TEST(MuxSchedulerTest, SubpictureRoomAndSpacing) {
  struct Case {
    int32_t sent;
    int32_t unitBytes;
    double lastScrOffset;  // last SCR relative to the current SCR
    bool chosen;
  };
  // The first two cases test room with ample spacing: 154000 bytes sent is too many, 153975 is
  // not. The others test spacing: a 30000-byte unit needs its last SCR three packs back, 3 x
  // 146.2857 = 438.857 ticks, so 438.8 is too close, while a 20232-byte unit may follow after one
  // tick.
  const Case cases[] = {
      {154000, 5000, -1000, false}, {153975, 5000, -1000, true}, {0, 30000, -438.85714285714283, true},
      {0, 30000, -438.8, false},    {0, 20232, -1, true},
  };
  for (const Case& c : cases) {
    MuxScheduler s;
    ASSERT_EQ(s.SetPictureRate(30), 0);
    FakeVideo* video = nullptr;
    FakeSubpicture* sub = nullptr;
    ASSERT_EQ(s.AddStream(1, 1, Make(video, &s, 0, 300)), 0);
    auto made = Make(sub, 2, 0, 100);
    // The unit size is set before the scheduler takes the segment, since it decides which spacing
    // rule applies.
    sub->unit_bytes = c.unitBytes;
    ASSERT_EQ(s.AddStream(3, 2, std::move(made)), 0);
    ASSERT_EQ(s.Start(), 0);
    s.SetVideoFrameTime(2);  // presentation frame 2 > start 0
    int kind = 0, number = 0;
    ElementStream* segment = nullptr;
    double scr = 0;
    // The first choice starts the video; sub-pictures only after it.
    ASSERT_EQ(s.SelectNextPack(kind, number, segment, scr), 0);
    ASSERT_EQ(kind, 1);
    ASSERT_EQ(s.GetCurrentSubpicture(2), sub);
    s.SetSubpictureBytesSent(2, c.sent);
    s.SetScr(10000);
    // The offset is turned into an absolute SCR: -438.857 from 10000 gives about 9561.143.
    s.SetSubpictureLastScr(2, 10000 + c.lastScrOffset);
    ASSERT_EQ(s.SelectNextPack(kind, number, segment, scr), 0);
    EXPECT_EQ(kind == 3, c.chosen) << c.sent << " " << c.unitBytes << " " << c.lastScrOffset;
  }
}

// An idle step moves the clock by about 36.57 ticks, from 1000 to 1036.57, and sets only the last
// pack SCR. The last data pack SCR and the pack count wait for a real pack.
TEST(MuxSchedulerTest, IdleStepsAdvanceAQuarterPackAndAreNotCounted) {
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  s.SetScr(1000);
  ASSERT_EQ(s.AccountPack(100, 0, 0, 0), 0);
  EXPECT_EQ(s.GetScr(), 1000 + 146.28671428571428 * 0.25);
  EXPECT_EQ(s.GetLastPackScr(), 1000);
  EXPECT_EQ(s.GetLastDataPackScr(), 0);
  EXPECT_EQ(s.GetPacksWritten(), 0);
  s.ResetPackDuration();
  ASSERT_EQ(s.AccountPack(1, 1, 2048, 5), 0);
  // The last argument of AccountPack delays the pack itself: its SCR is 1036.57 + 5, not the clock
  // value before the call.
  EXPECT_EQ(s.GetLastDataPackScr(), 1000 + 146.28671428571428 * 0.25 + 5);
  EXPECT_EQ(s.GetPacksWritten(), 1);
}

TEST(MuxSchedulerTest, AccountPackChecksKindAndNumber) {
  struct Case {
    int kind;
    int number;
    int result;
  };
  // Video, audio and sub-picture kinds have their numbers checked and answer 19; unknown kinds
  // answer 18. For kinds 4, 9 and 100 the number is ignored, so even 77 or -3 passes.
  for (const Case& c : {Case{1, 0, 19}, Case{8, 10, 19}, Case{21, 9, 19}, Case{2, 0, 19}, Case{3, 33, 19},
                        Case{10, 1, 18}, Case{0, 1, 18}, Case{4, 77, 0}, Case{9, -3, 0}, Case{100, 5, 0}}) {
    MessageLog log;
    MuxScheduler s;
    ASSERT_EQ(s.SetPictureRate(30), 0);
    EXPECT_EQ(s.AccountPack(c.kind, c.number, 0, 0), c.result) << c.kind << "/" << c.number;
    if (c.result != 0) {
      // A refused pack must leave the clock where it was, because the check comes before any
      // accounting.
      EXPECT_EQ(s.GetScr(), 0);
    }
  }
}

// Starves one model at a time, the video, an angle and an audio model, to show that AccountPack
// drains all three sorts and reports an underflow in any of them.
TEST(MuxSchedulerTest, UnderflowInAnyModelAnswers21) {
  for (int which = 0; which < 3; ++which) {
    MessageLog log;
    MuxScheduler s;
    ASSERT_EQ(s.SetPictureRate(30), 0);
    FakeAudio* audio = nullptr;
    ASSERT_EQ(s.AddStream(2, 1, Make(audio, &s, 1, 23, 0, 300, u"a.ac3")), 0);
    ASSERT_EQ(s.Start(), 0);
    BufferModel* target = nullptr;
    if (which == 0) target = s.GetVideoModel();
    if (which == 1) {
      target = s.AddAngleModel(2);
      // Carried entries keep the angle model alive during the drain. The main video model gets a
      // complete unit due far in the future, so the answer can come only from the angle model.
      s.SetCarriedVideoEntries(5);
      s.GetVideoModel()->PushAccessUnit(1e9, 10, 0);
      s.GetVideoModel()->AddBytes(10);
    }
    BufferModel* second = nullptr;
    if (which == 2) s.GetAudioModels(1, target, second);
    ASSERT_NE(target, nullptr);
    // The unit is due at 50 and needs 1000 bytes, but only 500 have arrived when the clock stands
    // at 100.
    target->PushAccessUnit(50, 1000, 0);
    target->AddBytes(500);
    s.SetScr(100);
    s.ResetPackDuration();
    EXPECT_EQ(s.AccountPack(1, 1, 2048, 0), 21) << which;
    // The clock moved on before the answer.
    EXPECT_EQ(s.GetScr(), 100 + 146.28671428571428) << which;
  }
}

// An angle model stands beside the main video model as long as units carried over from before are
// still buffered, and is dropped with the last of them.
TEST(MuxSchedulerTest, AngleModelsLiveUntilCarriedEntriesLeave) {
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  BufferModel* angle = s.AddAngleModel(2);
  EXPECT_EQ(angle->GetName(), u"angle2");
  EXPECT_EQ(angle->GetCapacity(), 237568);
  // Units and bytes go through the scheduler's group calls, which feed the angle model as well as
  // the main one; the 2000 bytes found in it below prove that.
  for (double dts : {100.0, 200.0}) {
    ASSERT_EQ(s.PushVideoUnit(dts, 1000, 0), 0);
    ASSERT_GE(s.AddVideoBytes(1000), 0);
  }
  s.SetCarriedVideoEntries(2);
  EXPECT_EQ(angle->GetFullness(), 2000);
  // Time 150 passes the unit due at 100 but not the one at 200, so one entry and 1000 bytes
  // remain.
  ASSERT_EQ(s.DrainVideoModels(150), 0);
  EXPECT_EQ(s.GetCarriedVideoEntries(), 1);
  EXPECT_EQ(s.GetAngleModelCount(), 1);
  EXPECT_EQ(angle->GetFullness(), 1000);
  // A model's room is the group's room.
  angle->AddBytes(237568 - 1000 - 100);
  EXPECT_FALSE(s.VideoModelsHaveRoom(2028));
  ASSERT_EQ(s.DrainVideoModels(250), 0);
  EXPECT_EQ(s.GetCarriedVideoEntries(), 0);
  EXPECT_EQ(s.GetAngleModelCount(), 0);
  EXPECT_EQ(s.GetAngleModel(0), nullptr);
  // The bytes added to the angle model alone were not drained by the last unit; the room is back
  // because the model itself is gone.
  EXPECT_TRUE(s.VideoModelsHaveRoom(2028));
}

// --- Stills ---------------------------------------------------------------

TEST(MuxSchedulerTest, StartModesOfStills) {
  struct Case {
    int32_t end;  // of the first segment, which starts at 0
    int mode;
  };
  // The length of the first still decides: up to frame 2 gives mode 1, from frame 3 on mode 2. The
  // audio takes over both the start time and the mode of the still.
  for (const Case& c : {Case{2, 1}, Case{3, 2}, Case{100, 2}}) {
    MuxScheduler s;
    ASSERT_EQ(s.SetPictureRate(30), 0);
    FakeVideo* still = nullptr;
    FakeAudio* audio = nullptr;
    auto made = Make(still, &s, 0, c.end, 5);
    still->AddStill(0, c.end);
    still->start_pts = 30000;
    ASSERT_EQ(s.AddStream(1, 1, std::move(made)), 0);
    ASSERT_EQ(s.AddStream(2, 1, Make(audio, &s, 1, 23, 0, c.end, u"a.ac3")), 0);
    ASSERT_EQ(s.Start(), 0);
    EXPECT_EQ(s.GetVideoStartMode(), c.mode) << c.end;
    EXPECT_EQ(s.GetVideoStartTime(), 30000);
    EXPECT_EQ(s.GetAudioStartTime(1), 30000);
    EXPECT_EQ(s.GetStartMode(1), c.mode);
  }
}

// The start time of a later still is placed on the running time line, while audio that is already
// playing keeps its own start.
TEST(MuxSchedulerTest, LaterLongStillMovesOnlyTheVideoStart) {
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  FakeVideo *first = nullptr, *later = nullptr;
  FakeAudio* audio = nullptr;
  auto one = Make(first, &s, 0, 10, 5);
  first->AddStill(0, 10);
  first->start_pts = 30000;
  auto two = Make(later, &s, 11, 40, 5);
  later->AddStill(11, 40);
  later->start_pts = 90000;
  ASSERT_EQ(s.AddStream(1, 1, std::move(one)), 0);
  ASSERT_EQ(s.AddStream(1, 1, std::move(two)), 0);
  ASSERT_EQ(s.AddStream(2, 1, Make(audio, &s, 1, 23, 0, 40, u"a.ac3")), 0);
  ASSERT_EQ(s.Start(), 0);
  first->Pack();  // the still is sent and done
  // Being sent is not enough to finish a still. Its segment stays current through its end frame,
  // 10, and is replaced at frame 11.
  s.SetCurrentFrame(10);
  ASSERT_EQ(s.AdvanceSegments(false), 0);
  EXPECT_EQ(s.GetCurrentVideo(), first);  // its still has not ended yet
  s.SetCurrentFrame(11);
  ASSERT_EQ(s.AdvanceSegments(false), 0);
  EXPECT_EQ(s.GetFinishedVideo(), first);
  EXPECT_EQ(s.GetCurrentVideo(), later);
  EXPECT_EQ(s.GetVideoStartMode(), 2);
  // The later still's own start plus its start frame: 90000 + 11 x 3003 = 123033.
  EXPECT_EQ(s.GetVideoStartTime(), 90000 + 11 * 3003.0);
  EXPECT_EQ(s.GetAudioStartTime(1), 30000);
}

// Two stills inside one segment: the second is loaded without changing the segment, and the
// segment finishes only when the last still has ended.
TEST(MuxSchedulerTest, StillsOfOneSegmentLoadInTurn) {
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  FakeVideo* stills = nullptr;
  auto made = Make(stills, &s, 0, 60, 6);
  stills->AddStill(0, 20);
  stills->AddStill(21, 60);
  ASSERT_EQ(s.AddStream(1, 1, std::move(made)), 0);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(s.GetStillEndTime(), 20 * 3003.0);
  stills->Pack();
  s.SetCurrentFrame(21);
  ASSERT_EQ(s.AdvanceSegments(false), 0);
  EXPECT_EQ(stills->GetStillStart(), 21);
  // The second still starts at 20000 + 21 x 3003 = 83063, measured from the same base as the
  // first.
  EXPECT_EQ(s.GetVideoStartTime(), 20000 + 21 * 3003.0);
  EXPECT_EQ(s.GetCurrentStillEndTime(), 60 * 3003.0);
  stills->Pack();
  // One frame past the end of the last still. The list is dropped, but the segment stays reachable
  // as the finished video.
  s.SetCurrentFrame(61);
  ASSERT_EQ(s.AdvanceSegments(false), 0);
  EXPECT_EQ(s.GetCurrentVideo(), nullptr);
  EXPECT_EQ(s.GetFinishedVideo(), stills);
  EXPECT_EQ(s.GetVideoList(1), nullptr);
  EXPECT_TRUE(s.AllStreamsDone());
}

// Start refuses a first video segment that begins at frame 5, since the time line is built from
// frame 0.
TEST(MuxSchedulerTest, VideoNotAtFrameZeroGives23) {
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  FakeVideo* video = nullptr;
  ASSERT_EQ(s.AddStream(1, 1, Make(video, &s, 5, 100)), 0);
  EXPECT_EQ(s.Start(), 23);
}

TEST(MuxSchedulerTest, TrimAudioToStillVideoEnd) {
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  FakeVideo* still = nullptr;
  auto made = Make(still, &s, 0, 100, 8);
  still->AddStill(0, 100);
  ASSERT_EQ(s.AddStream(1, 1, std::move(made)), 0);
  FakeAudio *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
  ASSERT_EQ(s.AddStream(2, 1, Make(a, &s, 1, 23, 0, 60, u"a")), 0);
  ASSERT_EQ(s.AddStream(2, 1, Make(b, &s, 1, 23, 60, 150, u"b")), 0);
  ASSERT_EQ(s.AddStream(2, 1, Make(c, &s, 1, 23, 150, 200, u"c")), 0);
  ASSERT_EQ(s.AddStream(2, 2, Make(d, &s, 2, 23, 0, 300, u"d")), 0);
  ASSERT_EQ(s.AddStream(2, 3, Make(e, &s, 3, 23, 0, 80, u"e")), 0);
  // The video ends at frame 100. Segment b crosses it and is shortened from 150, c starts behind
  // it and is removed, and e, which ends at 80, is not stretched. The pointer c must not be used
  // after this call.
  s.TrimAudioToStillVideoEnd();
  ASSERT_EQ(s.GetAudioList(1)->size(), 2u);
  EXPECT_EQ(b->GetMuxEnd(), 100);
  EXPECT_EQ(a->GetMuxEnd(), 60);
  ASSERT_EQ(s.GetAudioList(2)->size(), 1u);
  EXPECT_EQ(d->GetMuxStart(), 0);
  EXPECT_EQ(d->GetMuxEnd(), 100);
  EXPECT_EQ(e->GetMuxEnd(), 80);

  // Motion video leaves the audio alone.
  MuxScheduler m;
  FakeVideo* motion = nullptr;
  ASSERT_EQ(m.AddStream(1, 1, Make(motion, &m, 0, 100)), 0);
  ASSERT_EQ(m.AddStream(2, 1, Make(a, &m, 1, 23, 0, 300, u"a")), 0);
  m.TrimAudioToStillVideoEnd();
  EXPECT_EQ(a->GetMuxEnd(), 300);
}

// The flag goes to the first segment of each stream's list, whatever the kind; b, second in its
// list, must stay without it.
TEST(MuxSchedulerTest, PstdFlagsOnFirstSegments) {
  MuxScheduler s;
  FakeVideo* video = nullptr;
  FakeAudio *a = nullptr, *b = nullptr;
  FakeSubpicture* sub = nullptr;
  ASSERT_EQ(s.AddStream(1, 1, Make(video, &s, 0, 100)), 0);
  ASSERT_EQ(s.AddStream(2, 4, Make(a, &s, 4, 23, 0, 50, u"a")), 0);
  ASSERT_EQ(s.AddStream(2, 4, Make(b, &s, 4, 23, 50, 100, u"b")), 0);
  ASSERT_EQ(s.AddStream(3, 7, Make(sub, 7, 10, 20)), 0);
  s.SetPstdOnFirstSegments();
  EXPECT_TRUE(video->GetPstdFlag());
  EXPECT_TRUE(a->GetPstdFlag());
  EXPECT_FALSE(b->GetPstdFlag());
  EXPECT_TRUE(sub->GetPstdFlag());
}

// --- A scripted run -------------------------------------------------------

struct PackRecord {
  int kind;
  int number;
  double scr;
  // The SCRs are compared exactly, since two runs with the same input must agree to the last bit.
  bool operator==(const PackRecord& o) const { return kind == o.kind && number == o.number && scr == o.scr; }
};

// Start times of -1 mean that the segment was never started. The early returns leave finished
// false and result at the code of the failing call.
struct RunResult {
  std::vector<PackRecord> packs;
  int result = 0;
  bool finished = false;
  bool overflow = false;
  double videoStart = 0;
  double audio1Start = -1;
  double audio2Start = -1;
  double subpictureStart = -1;
  int divxPacks = 0;
  int idleAfterVideo = 0;
};

// Plays the part of the multiplexer: select a pack, let the chosen segment fill it, account it,
// and repeat until the selection answers kind 0. The step limit ends a run that would never
// finish.
RunResult ScriptedRun() {
  RunResult run;
  MuxScheduler s;
  EXPECT_EQ(s.SetPictureRate(30), 0);
  FakeVideo* video = nullptr;
  FakeAudio *ac3 = nullptr, *mpa = nullptr;
  FakeSubpicture* sub = nullptr;
  FakeDivx* divx = nullptr;
  auto v = Make(video, &s, 0, 30);
  video->pictures = 30;
  s.AddStream(1, 1, std::move(v));
  auto a1 = Make(ac3, &s, 1, 23, 0, 30, u"one.ac3");
  // More frames than 30 pictures can hold, so the mux end stops the audio and not a lack of data.
  ac3->frames = 1000;  // ends by its mux end
  s.AddStream(2, 1, std::move(a1));
  auto a2 = Make(mpa, &s, 2, 21, 3, 30, u"two.mpa");
  mpa->frames = 1000;
  s.AddStream(2, 2, std::move(a2));
  s.AddStream(3, 1, Make(sub, 1, 10, 20));
  s.AddStream(9, 1, Make(divx, 15));
  s.SetFirstVideoTime(20000);
  // The first decode time lies one picture before the first presentation: 20000 - 3003 = 16997.
  s.SetFirstDecodeTime(16997);
  run.result = s.Start();
  if (run.result != 0) return run;
  run.videoStart = s.GetVideoStartTime();
  for (int step = 0; step < 100000; ++step) {
    int kind = 0, number = 0;
    ElementStream* segment = nullptr;
    double scr = 0;
    run.result = s.SelectNextPack(kind, number, segment, scr);
    if (run.result != 0) return run;
    if (kind == 0) {
      run.finished = true;
      break;
    }
    // An idle step must be accounted too; without it the clock would stand still and the same
    // choice would come again.
    if (kind == MuxScheduler::kIdleKind || s.GetLastKind() == MuxScheduler::kIdleKind) {
      if (!s.GetVideoList(1)) run.idleAfterVideo += 1;
      run.result = s.AccountPack(100, 0, 0, 0);
      if (run.result != 0) return run;
      continue;
    }
    // Needed before each real pack, because an idle step may have come just before it with its
    // shorter advance.
    s.ResetPackDuration();
    int32_t bytes = 0;
    if (kind == 1) bytes = video->Pack();
    // The selection reports the concrete audio kind, and the segment it returns tells the two
    // audio streams apart.
    if (kind >= 21 && kind <= 25) bytes = static_cast<FakeAudio*>(segment)->Pack();
    if (kind == 3) {
      // The scheduler deletes the segment once its unit is done.
      if (run.subpictureStart < 0) run.subpictureStart = sub->start_time;
      bytes = sub->Pack();
    }
    if (kind == 9) run.divxPacks += 1;
    run.packs.push_back({kind, number, scr});
    run.result = s.AccountPack(kind, number, bytes, 0);
    if (run.result != 0) return run;
  }
  run.overflow = video->overflowed || ac3->overflowed || mpa->overflowed;
  run.audio1Start = ac3->first_time;
  run.audio2Start = mpa->first_time;
  return run;
}

TEST(MuxSchedulerTest, ScriptedRunToTheEnd) {
  const RunResult run = ScriptedRun();
  ASSERT_EQ(run.result, 0);
  ASSERT_TRUE(run.finished);
  EXPECT_FALSE(run.overflow);
  ASSERT_GT(run.packs.size(), 100u);
  // The clock moves on by at least one pack duration between real packs; idle steps can only widen
  // the gap.
  for (size_t i = 1; i < run.packs.size(); ++i) {
    EXPECT_GE(run.packs[i].scr, run.packs[i - 1].scr + MuxScheduler::kNominalPackDuration) << i;
  }
  // Every segment starts at its frame.
  EXPECT_EQ(run.videoStart, 20000);
  EXPECT_EQ(run.audio1Start, 20000);
  // Three frames after the video start: 20000 + 9009 = 29009. The sub-picture at frame 10 gives
  // 50030.
  EXPECT_EQ(run.audio2Start, 20000 + 3 * 3003.0);
  EXPECT_EQ(run.subpictureStart, 20000 + 10 * 3003.0);
  int kinds[128] = {};
  for (const PackRecord& p : run.packs) kinds[p.kind] += 1;
  // 9000 bytes fill four packs of 2025 and part of a fifth, and pictures do not share packs, so 30
  // pictures make 150 packs.
  EXPECT_EQ(kinds[1], 30 * 5);  // 9000-byte pictures in packs of 2025
  EXPECT_GT(kinds[23], 0);
  EXPECT_GT(kinds[21], 0);
  EXPECT_EQ(kinds[3], 3);
  EXPECT_EQ(run.divxPacks, 2);  // after frames 0 and 15
  EXPECT_GT(run.idleAfterVideo, 0);

  // A second run from scratch must give the same packs, which shows that no state outlives a
  // scheduler.
  const RunResult again = ScriptedRun();
  EXPECT_EQ(again.packs, run.packs);
}

// The video ends after one picture while 20 audio frames remain. Packing must go on with audio and
// idle steps until the audio list is empty too, and only then answer kind 0.
TEST(MuxSchedulerTest, IdleStepsAfterTheVideoUntilEveryAudioStreamIsDone) {
  MuxScheduler s;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  FakeVideo* video = nullptr;
  FakeAudio* audio = nullptr;
  auto v = Make(video, &s, 0, 2);
  video->pictures = 1;
  ASSERT_EQ(s.AddStream(1, 1, std::move(v)), 0);
  auto a = Make(audio, &s, 1, 23, 0, 60, u"a.ac3");
  audio->frames = 20;
  ASSERT_EQ(s.AddStream(2, 1, std::move(a)), 0);
  ASSERT_EQ(s.Start(), 0);
  int kind = 0, number = 0;
  ElementStream* segment = nullptr;
  double scr = 0;
  int idle = 0, audioPacks = 0;
  for (int step = 0; step < 100000; ++step) {
    ASSERT_EQ(s.SelectNextPack(kind, number, segment, scr), 0);
    if (kind == 0) break;
    if (kind == 100) {
      // In this set-up an idle step may appear only once the video is gone; before that the video
      // can take the pack.
      EXPECT_EQ(s.GetCurrentVideo(), nullptr);
      idle += 1;
      ASSERT_EQ(s.AccountPack(100, 0, 0, 0), 0);
      continue;
    }
    s.ResetPackDuration();
    const int32_t bytes = kind == 1 ? video->Pack() : audio->Pack();
    if (kind == 23) audioPacks += 1;
    ASSERT_EQ(s.AccountPack(kind, number, bytes, 0), 0);
  }
  EXPECT_EQ(kind, 0);
  // Each pack carries one frame here, so 20 packs mean that no frame was lost at the end.
  EXPECT_EQ(audioPacks, 20);
  EXPECT_GT(idle, 0);
  EXPECT_EQ(s.GetVideoList(1), nullptr);
  EXPECT_TRUE(s.AllStreamsDone());
}

}  // namespace
