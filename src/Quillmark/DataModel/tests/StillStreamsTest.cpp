// Still streams: where a new still lands and how the other stills move
// (slides end to end from the start, a still show's fixed length, a still
// menu's one frame), a slide moved, lengthened or removed, the stills a
// stream takes, its size and its span.
#include "dmListReads.h"
#include "dmTrackTest.h"

#include "OStill.h"
#include "OStillStream.h"
#include "OStillTrack.h"
#include "OVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how a still stream places its plays, by comparing a text layout of the whole stream with
// the expected one after each change. Still makes an asset and Insert puts it in a stream; Slides
// builds a starting row on top of them, and Layout reads the row back as name, start and length.
// The table test runs one change per row on the stream of a fresh track, while the other tests ask
// a stream what it accepts, how large it is and what span it covers. Times are built from whole
// frames, 25 or 30 to the second, so 9 s at 25 is frame 225.
CTimecode SsTime(int32_t seconds, int32_t frames = 0, frame_type_t type = kFrameType30) {
  return CTimecode(0, 0, 0, 0, type) + (seconds * (type == kFrameType25 ? 25 : 30) + frames);
}

// hh:mm:ss:ff at either rate.
std::string SsText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  std::string plain = text.ToUtf8();
  // A semicolon between the fields becomes a colon, so one form of expected text serves whichever
  // separator GetTime writes.
  std::replace(plain.begin(), plain.end(), ';', ':');
  return plain;
}

// Each helper builds on the one above it: Insert makes its asset with Still, and Slides goes
// through Insert, so a row is made by the stream's own operations and not written in directly.
class StillStreams : public dmTrackTest {
 protected:
  // A still asset of the name, five seconds long, in the frame type.
  OStill* Still(const std::u16string& name, frame_type_t type = kFrameType30) {
    auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId)));
    still->SetName(name, true, false);
    root->AddData(still);
    // Both ends of the record carry the asset's frame type, and the resolution below is chosen to
    // agree with it: PAL at 25 frames a second, NTSC otherwise.
    CDuration record = dmSpan(SsTime(0, 0, type), SsTime(5, 0, type));
    record.SetResolution(type == kFrameType25 ? kResolutionPAL : kResolutionNTSC);
    still->SetDurationRecord(record);
    return still;
  }
  // The still stream of a new track of the class.
  OStillStream* Stream(int32_t trackClassId) {
    auto* track = Keep(dmAddTrack<OStillTrack>(tracks, trackClassId, u"Stills"));
    // Asking one of the still show, slide show or still menu tracks for its stream also makes the
    // stream when there is none yet, so a new track needs no further setup.
    return Keep(track->GetStillStream());
  }
  // A still of the name inserted at the time with checks; null when
  // refused.
  OPlayReference* Insert(ODataStream* stream, const std::u16string& name, const CTimecode& time,
                         frame_type_t type = kFrameType30) {
    OPlayReference* play = stream->InsertPlay(Still(name, type), time, true, true);
    // A refusal is an expected outcome in some rows, so null is handed back to the caller and only
    // a real play goes to Keep.
    return play ? Keep(play) : nullptr;
  }
  // Slides a, b, c ... of the lengths in seconds, each appended and then
  // given its length.
  std::map<std::u16string, OPlayReference*> Slides(ODataStream* stream, const std::vector<int32_t>& lengths) {
    std::map<std::u16string, OPlayReference*> made;
    std::u16string name = u"a";
    for (int32_t length : lengths) {
      // Ten minutes lies behind every row built here, the longest being 17 s, so the slide is
      // appended whatever came before it.
      OPlayReference* play = Insert(stream, name, SsTime(600));
      EXPECT_NE(play, nullptr);
      // ASSERT_NE cannot be used in a function that returns a value, so the loop is left by hand
      // before the null play would be used.
      if (!play) break;
      // A new slide arrives with the length of the last one and is corrected here, before the next
      // append. With lengths 5, 3, 4 slide b comes in at 5 s and is cut to 3, then c comes in at 3
      // s and is stretched to 4.
      play->SetDuration(SsTime(length), true);
      made[name] = play;
      // The next letter names the next slide: a, b, c. One row can therefore hold at most 26
      // slides with letter names.
      ++name[0];
    }
    return made;
  }
  // "<still> <start> <length>" for each play in the stream's order.
  static std::vector<std::string> Layout(ODataStream* stream) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < stream->GetCount(); ++i) {
      auto* play = dynamic_cast<OPlayReference*>(stream->GetObjectAt(i));
      auto* still = play ? dynamic_cast<OElement*>(play->GetData()) : nullptr;
      // A play without a named asset gives no line, so the layout comes out shorter and the
      // comparison fails instead of crashing.
      if (!still) continue;
      // The project may hold names alike: "a_1" stands for still "a".
      const std::string name = dmNameOf(still).ToUtf8();
      // Without an underscore find gives npos, and substr then keeps the whole name.
      lines.push_back(name.substr(0, name.find('_')) + " " + SsText(play->GetStartTimeToVideo()) + " " +
                      SsText(play->GetDuration()));
    }
    return lines;
  }
};

TEST_F(StillStreams, StillsLieEndToEndFromTheStart) {
  using Named = std::map<std::u16string, OPlayReference*>;
  struct Case {
    const char* what;
    int32_t trackClassId;
    std::vector<int32_t> lengths;
    // The change gets the stream and the slides by name, and answers whether the stream's calls
    // went as the row expects; the layout is compared apart from that.
    std::function<bool(OStillStream*, Named&)> change;
    std::vector<std::string> layout;
  };
  // In a slide show a new still goes behind the slide that covers the asked time and takes the
  // last slide's length. With 5, 3, 4 and a drop at 2 s, slide a covers 0 to 5, so n starts at 5 s
  // with c's 4 s, and b moves to 9 and c to 12. The row with 5, 4, 3 tells the last slide's length
  // from that of the neighbours: n gets 3 s, not 5 or 4.
  const Case cases[] = {
      {"a second slide dropped behind the first",
       kOSlideShowTrackClassId,
       {},
       [this](OStillStream* s, Named&) { return Insert(s, u"a", SsTime(20)) && Insert(s, u"b", SsTime(20)); },
       {"a 00:00:00:00 00:00:05:00", "b 00:00:05:00 00:00:05:00"}},
      {"dropped inside the second slide",
       kOSlideShowTrackClassId,
       {5, 3, 4},
       [this](OStillStream* s, Named&) {
         OStill* still = Still(u"n");
         // DropData finds the asset by class and object ID. At 6 s slide b is hit, which covers 5
         // to 8, so n starts at 8 s and pushes c to 12.
         return Keep(s->DropData(kOStillClassId, still->GetObjectID(), SsTime(6))) != nullptr;
       },
       {"a 00:00:00:00 00:00:05:00", "b 00:00:05:00 00:00:03:00", "n 00:00:08:00 00:00:04:00",
        "c 00:00:12:00 00:00:04:00"}},
      {"dropped inside the first slide",
       kOSlideShowTrackClassId,
       {5, 3, 4},
       [this](OStillStream* s, Named&) { return Insert(s, u"n", SsTime(2)) != nullptr; },
       {"a 00:00:00:00 00:00:05:00", "n 00:00:05:00 00:00:04:00", "b 00:00:09:00 00:00:03:00",
        "c 00:00:12:00 00:00:04:00"}},
      {"dropped inside the first of slides that get shorter",
       kOSlideShowTrackClassId,
       {5, 4, 3},
       [this](OStillStream* s, Named&) { return Insert(s, u"n", SsTime(2)) != nullptr; },
       {"a 00:00:00:00 00:00:05:00", "n 00:00:05:00 00:00:03:00", "b 00:00:08:00 00:00:04:00",
        "c 00:00:12:00 00:00:03:00"}},
      {"appended behind the last slide",
       kOSlideShowTrackClassId,
       {5, 3, 4},
       [this](OStillStream* s, Named&) { return Insert(s, u"n", SsTime(90)) != nullptr; },
       {"a 00:00:00:00 00:00:05:00", "b 00:00:05:00 00:00:03:00", "c 00:00:08:00 00:00:04:00",
        "n 00:00:12:00 00:00:04:00"}},
      {"the last slide moved to one second",
       kOSlideShowTrackClassId,
       {5, 3, 4},
       [](OStillStream*, Named& slides) { return slides[u"c"]->SetStartTimeToVideo(SsTime(1), true); },
       {"c 00:00:00:00 00:00:04:00", "a 00:00:04:00 00:00:05:00", "b 00:00:09:00 00:00:03:00"}},
      {"the middle slide lengthened",
       kOSlideShowTrackClassId,
       {5, 3, 4},
       [](OStillStream*, Named& slides) { return slides[u"b"]->SetDuration(SsTime(6), true); },
       {"a 00:00:00:00 00:00:05:00", "b 00:00:05:00 00:00:06:00", "c 00:00:11:00 00:00:04:00"}},
      {"the middle slide removed",
       kOSlideShowTrackClassId,
       {5, 3, 4},
       [](OStillStream* s, Named& slides) {
         // RemovePlay gives no answer that is used here, so the row reports true and the layout
         // shows whether c closed the gap at 5 s.
         s->RemovePlay(slides[u"b"]);
         return true;
       },
       {"a 00:00:00:00 00:00:05:00", "c 00:00:05:00 00:00:04:00"}},
      {"a still show at 30 frames a second, one still asked for two seconds",
       kOStillShowTrackClassId,
       {},
       [this](OStillStream* s, Named&) {
         OPlayReference* a = Insert(s, u"a", SsTime(9));
         // The order matters: b must already lie behind a when c is dropped at frame 5, inside a's
         // frames 0 to 14. So c takes frame 15 and b moves to frame 30. The last call answers
         // true, yet a keeps its 15 frames.
         return a && Insert(s, u"b", SsTime(9)) && Insert(s, u"c", SsTime(0, 5)) &&
                a->SetDuration(SsTime(2), true);
       },
       {"a 00:00:00:00 00:00:00:15", "c 00:00:00:15 00:00:00:15", "b 00:00:01:00 00:00:00:15"}},
      {"a still show at 25 frames a second",
       kOStillShowTrackClassId,
       {},
       [this](OStillStream* s, Named&) {
         // Half a second is 12.5 frames at this rate; the row expects 13, so b starts at frame 13.
         return Insert(s, u"a", SsTime(9, 0, kFrameType25), kFrameType25) &&
                Insert(s, u"b", SsTime(9, 0, kFrameType25), kFrameType25);
       },
       {"a 00:00:00:00 00:00:00:13", "b 00:00:00:13 00:00:00:13"}},
      {"a still menu, a second still refused",
       kOStillMenuTrackClassId,
       {},
       [this](OStillStream* s, Named&) { return Insert(s, u"a", SsTime(7)) && !Insert(s, u"b", SsTime(0)); },
       {"a 00:00:00:00 00:00:00:01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row gets a track of its own, so no plays carry over, but the assets of earlier rows
    // stay in the project, which is why Layout cuts name suffixes.
    OStillStream* stream = Stream(c.trackClassId);
    ASSERT_NE(stream, nullptr);
    // Rows without lengths get an empty map and start from an empty stream.
    Named slides = Slides(stream, c.lengths);
    EXPECT_TRUE(c.change(stream, slides));
    EXPECT_EQ(Layout(stream), c.layout);
  }
}

// The slides a table case starts from, built through the stream itself.
TEST_F(StillStreams, NewSlidesTakeTheLastOnesLengthAndGoBehindIt) {
  OStillStream* stream = Stream(kOSlideShowTrackClassId);
  // Starts are running sums of the lengths: b at 5 s and c at 5 + 3 = 8 s.
  Slides(stream, {5, 3, 4});
  EXPECT_EQ(Layout(stream),
            (std::vector<std::string>{"a 00:00:00:00 00:00:05:00", "b 00:00:05:00 00:00:03:00",
                                      "c 00:00:08:00 00:00:04:00"}));
}

TEST_F(StillStreams, OnlyStillsAreTaken) {
  OStillStream* stream = Stream(kOSlideShowTrackClassId);
  CTimecode at = SsTime(0);
  // The object ID passed is 0, so the answer rests on the class alone, without an asset behind it.
  for (int32_t classId : {kOStillClassId, kOYuvStillClassId, kOMpiStillClassId})
    EXPECT_TRUE(stream->AcceptsData(classId, 0, at)) << classId;
  for (int32_t classId : {kOVideoClassId, kOStillStreamClassId, 0})
    EXPECT_FALSE(stream->AcceptsData(classId, 0, at)) << classId;
  auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  root->AddData(video);
  // The video really is in the project, so its class is what the drop is refused for, and no play
  // may be left behind.
  EXPECT_EQ(stream->DropData(kOVideoClassId, video->GetObjectID(), SsTime(0)), nullptr);
  EXPECT_EQ(stream->GetPlayCount(), 0);
}

TEST_F(StillStreams, SizeAndSpanFollowTheStills) {
  OStillStream* stream = Stream(kOSlideShowTrackClassId);
  CDuration span;
  // An empty stream has no span to report, and answers false instead of giving one of zero length.
  EXPECT_FALSE(stream->GetValidDuration(span));
  EXPECT_EQ(stream->GetDataSize(), 0);
  Slides(stream, {5, 3, 4, 1, 1, 1, 2});
  // Each still counts 140, so seven make 980 whatever their lengths.
  EXPECT_EQ(stream->GetDataSize(), 980);
  ASSERT_TRUE(stream->GetValidDuration(span));
  EXPECT_EQ(SsText(span.GetStartTime()), "00:00:00:00");
  // The lengths add up: 5 + 3 + 4 + 1 + 1 + 1 + 2 = 17 s.
  EXPECT_EQ(SsText(span.GetDuration()), "00:00:17:00");

  // Stills that moved in as they were stored, from 2 s: the span ends with
  // the last one, not 2 s behind it.
  OStillStream* moved = Stream(kOSlideShowTrackClassId);
  for (const auto& [start, length] : {std::pair{2, 5}, std::pair{7, 3}}) {
    // The play is added with the test helper and its length poked in, not inserted through
    // InsertPlay, which would have laid the first still at zero.
    OPlayReference* play = Keep(dmAddPlay(moved, kOSlideShowPlayClassId, SsTime(start)));
    dmPokeMember(play, kOPlayDurationId, SsTime(length));
  }
  ASSERT_TRUE(moved->GetValidDuration(span));
  EXPECT_EQ(SsText(span.GetStartTime()), "00:00:02:00");
  // The end is the last frame covered, not the one after it: the second still runs from 7 s for 3
  // s, up to frame 300, so the end is frame 299, or 9 s and 29 frames.
  EXPECT_EQ(SsText(span.GetEndTime()), "00:00:09:29");
}

}  // namespace
