// The preview generator's track description for the software player: the
// entries of each kind of object (a video track's streams by their
// Stream Numbers, a still-show track's stills along the track, an audio
// asset over the background, a video asset), the user's No to the
// encoding question, a stream number no list holds, and a highlight with
// every field and its buttons.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"
#include "MuxListLines.h"

#include "OButtonColor.h"
#include "OStillTrack.h"
#include "ORGBColor.h"
#include "TrackStruct.h"

#include "ScriptedAnswerer.h"

#include <functional>

namespace {

// The time text reads hours:minutes:seconds:frames and is built at 30 frames a second throughout
// these tests, so frame 45 reads 00:00:01:15.
std::string DescTime(const CTimecode& time) { return muxlines::Text(time).ToUtf8(); }

// The end printed is the last frame inside the span, not the one after it: 300 frames from frame 0
// end at frame 299 and read 00:00:00:00-00:00:09:29.
std::string DescSpan(const CDuration& span) {
  return DescTime(span.GetStartTime()) + "-" + DescTime(span.GetEndTime());
}

// Unpacks the four characters held in the number, highest byte first, so 0x76696465 reads "vide".
// The fifth byte stays 0 to end the string.
std::string DescKind(uint32_t kind) {
  const char text[5] = {char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind), 0};
  return text;
}

class MuxGeneratorTrackStruct : public MuxListFixture {
 protected:
  // A track of 300 frames from /media/clip.m2v with one scene.
  OVideoTrack* DescTrack() {
    // The whole clip lies at the track's start, so track time and clip time agree. The row with a
    // stretch relies on it: its video entry has 00:00:03:10 both as placement and as in point.
    OVideoTrack* track = NewTrack(u"Desc");
    MainVideo(track, NewClip(u"/media/clip.m2v", 300), 0, 300);
    dmAddScene(track, At(0), u"Opening");
    return track;
  }
  // A sub-picture without a forced start.
  OSubPic* DescCaption(const std::string& name, int32_t frames) {
    // The name comes back in the expected entry: "c0" gives c0.bmp here and <enc>/c0.sp in the
    // description, so the names within one track have to differ.
    const MString file = Picture(name + ".bmp", 16, 8);
    auto* caption = NewAsset<OSubPic>(kOSubPicClassId, std::u16string(file.view()),
                                      MString::FromUtf8(name).c_str(), frames);
    // The display start's change sets the span again: it is put back.
    CDuration span = *caption->GetDurationRecord();
    caption->SetForcedStart(false);
    caption->SetDurationRecord(span);
    return caption;
  }
  // The 150 frames show up in no expected entry. On a still-show track the length of the play
  // decides, and a still selected on its own gets 15 frames.
  OStill* DescStill(const std::string& name) {
    const MString file = Picture(name + ".bmp", 64, 48);
    return NewAsset<OStill>(kOYuvStillClassId, std::u16string(file.view()), MString::FromUtf8(name).c_str(),
                            150);
  }
  OAudio* DescSound(const std::u16string& file, int32_t frames) {
    return NewAsset<OAudio>(kOAC3AudioClassId, file, u"Sound", frames);
  }

  // Every entry of the description, list by list, as text.
  std::vector<std::string> Entries(const STrackStruct& track) const {
    // The order of the text is fixed: video, audio, sub-pictures, highlights, and within these by
    // list and position. Expected entries have to be written in the same order, as the vectors are
    // compared as a whole.
    std::vector<std::string> out;
    for (int32_t n = 1; n <= track.mVideos.GetCount(); ++n) {
      // ItemAt counts from 1, unlike the arrays of lists below, which count from 0. Neutral is
      // applied to the video and sub-picture names, whose expected forms hold <enc> or <data>;
      // audio names are compared as they stand.
      const auto* v = static_cast<const SVideoStruct*>(STrackStruct::ItemAt(track.mVideos, n));
      out.push_back("V " + DescKind(v->mKind) + " " + Neutral(v->mFile.GetFilePath().ToUtf8()) + " " +
                    DescSpan(v->mPlacement) + " in " + DescTime(v->mInPoint) + " of " +
                    DescSpan(v->mSourceSpan));
    }
    // The list index plus one is printed, so it matches the Stream Number: audio stream 3 lands in
    // mAudio[2] and prints as A3.
    for (int32_t list = 0; list < STrackStruct::kAudioStreams; ++list)
      for (int32_t n = 1; n <= track.mAudio[list].GetCount(); ++n) {
        const auto* a = static_cast<const SAudioStruct*>(STrackStruct::ItemAt(track.mAudio[list], n));
        out.push_back("A" + std::to_string(list + 1) + " " + a->mFile.GetFilePath().ToUtf8() + " " +
                      DescSpan(a->mPlacement) + " in " + DescTime(a->mInPoint) + " of " +
                      DescSpan(a->mSourceSpan));
      }
    for (int32_t list = 0; list < STrackStruct::kSubPicStreams; ++list)
      for (int32_t n = 1; n <= track.mSubPic[list].GetCount(); ++n) {
        const auto* s = static_cast<const SSubPicStruct*>(STrackStruct::ItemAt(track.mSubPic[list], n));
        // The two flags leave text only when set. An expected entry without "stops" or "forced"
        // therefore also checks that the flag is off.
        out.push_back("S" + std::to_string(list + 1) + " " + Neutral(s->mFile.GetFilePath().ToUtf8()) + " " +
                      DescSpan(s->mPlacement) + (s->mTimedEnd ? " stops" : "") +
                      (s->mForced ? " forced" : ""));
      }
    for (int32_t n = 1; n <= track.mHighlights.GetCount(); ++n) {
      const auto* h = static_cast<const SHighlightStruct*>(STrackStruct::ItemAt(track.mHighlights, n));
      out.push_back("H " + DescSpan(h->mPlacement) + " buttons " + std::to_string(h->GetButtonCount()));
    }
    return out;
  }

  // The encoder has to be declared before the scope that takes its address: members are built in
  // this order and destroyed in reverse, so the encoder outlives the scope.
  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
};

struct DescRow {
  const char* what;
  // Called inside the loop, not while the table is built, so a row's objects come into being only
  // when its turn comes. The two rows that share one function each get a track of their own.
  std::function<ooObj*()> select;
  std::vector<std::string> entries;
  bool answer = true;  // to the encoding question
  bool asks = false;   // whether the question comes
  // First and last frame of the stretch, both included; a negative start means that no stretch is
  // set and the whole object is described.
  int32_t from = -1, to = 0;
};

TEST_F(MuxGeneratorTrackStruct, EachObjectGivesItsEntries) {
  const std::string clip =
      "/media/clip.m2v 00:00:00:00-00:00:09:29 in 00:00:00:00 of 00:00:00:00-00:00:09:29";
  // Eleven sub-pictures to encode and a highlight on a track with audio.
  const auto asking = [this]() -> ooObj* {
    OVideoTrack* track = DescTrack();
    Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), DescSound(u"/media/a.ac3", 300), At(0),
         At(300));
    OSubPicStream* pictures = Keep(dmAddSubPicStream(track, 1));
    // Each sub-picture lasts 10 frames and the next starts 20 frames after it, so none overlap.
    // The last one covers frames 200 to 209, well inside the 300 of the track.
    for (int i = 0; i < 11; ++i)
      Play(pictures, kOSubPicPlayClassId, At(20 * i), DescCaption("c" + std::to_string(i), 10), At(0),
           At(10));
    // Without buttons, so the entry ends in "buttons 0". Frames 30 to 89 give
    // 00:00:01:00-00:00:02:29.
    Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(30), nullptr, At(0), At(60));
    return track;
  };
  std::vector<std::string> asked = {"V vide " + clip,
                                    "A1 /media/a.ac3 00:00:00:00-00:00:09:29 in 00:00:00:00 of "
                                    "00:00:00:00-00:00:09:29"};
  // The end is nine frames after the start because the last frame counts: c1 runs from frame 20 to
  // 29.
  for (int i = 0; i < 11; ++i)
    asked.push_back("S1 <enc>/c" + std::to_string(i) + ".sp " + DescTime(At(20 * i)) + "-" +
                    DescTime(At(20 * i + 9)));
  asked.push_back("H 00:00:01:00-00:00:02:29 buttons 0");

  const DescRow rows[] = {
      {"audio streams 1 and 3 fill lists 1 and 3, list 2 stays empty",
       [this]() -> ooObj* {
         OVideoTrack* track = DescTrack();
         Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), DescSound(u"/media/one.ac3", 300),
              At(0), At(300));
         // Position, in point and length all differ here: placed at frame 30, entered at frame 10,
         // 90 frames long. The entry thus covers frames 30 to 119 with 00:00:00:10 as in point,
         // while the source span stays the full 300 frames.
         Play(Keep(dmAddAudioStream(track, 3)), kOAudioPlayClassId, At(30),
              DescSound(u"/media/three.ac3", 300), At(10), At(90));
         return track;
       },
       {"V vide " + clip,
        "A1 /media/one.ac3 00:00:00:00-00:00:09:29 in 00:00:00:00 of 00:00:00:00-00:00:09:29",
        "A3 /media/three.ac3 00:00:01:00-00:00:03:29 in 00:00:00:10 of 00:00:00:00-00:00:09:29"}},
      {"a stretch cuts video and audio at its start, in the stretch's time as the video; a sub-picture "
       "from before keeps its length",
       [this]() -> ooObj* {
         OVideoTrack* track = DescTrack();
         Play(Keep(dmAddAudioStream(track, 1)), kOAudioPlayClassId, At(0), DescSound(u"/media/a.ac3", 300),
              At(0), At(300));
         // Covers frames 90 to 149 and so begins ten frames before the stretch of 100 to 199.
         // Video and audio are moved to 00:00:03:10, but this entry keeps 00:00:03:00 as its
         // start.
         OSubPic* caption = DescCaption("early", 60);
         // DescCaption switches the forced start off; switching it on again is what puts "forced"
         // into the expected entry.
         caption->SetForcedStart(true);
         Play(Keep(dmAddSubPicStream(track, 2)), kOSubPicPlayClassId, At(90), caption, At(0), At(60));
         return track;
       },
       {"V vide /media/clip.m2v 00:00:03:10-00:00:06:19 in 00:00:03:10 of 00:00:00:00-00:00:09:29",
        "A1 /media/a.ac3 00:00:03:10-00:00:06:19 in 00:00:03:10 of 00:00:00:00-00:00:09:29",
        "S2 <enc>/early.sp 00:00:03:00-00:00:04:29 forced"},
       true,
       false,
       100,
       199},
      {"three stills of a still-show track follow each other along the track",
       [this]() -> ooObj* {
         auto* group = Keep(OTrackGroup::Create());
         ooObj::InsertIntoDatabase(database.Get(), group);
         auto* show = Keep(dmAddTrack<OStillTrack>(group, kOStillShowTrackClassId, u"Show"));
         int32_t at = 0;
         // Only the first pair names its type; the braces after it take that type over, so the
         // first one has to stay spelled out. The starts add up to frames 0, 60 and 150, and the
         // last still ends at frame 179, 00:00:05:29.
         for (const auto& [name, frames] : {std::pair{"one", 60}, {"two", 90}, {"three", 30}}) {
           Play(show->GetStillStream(), kOStillShowPlayClassId, At(at), DescStill(name), At(0), At(frames));
           at += frames;
         }
         dmAddScene(show, At(0), u"Show");
         return show;
       },
       {"V stil <enc>/one.mps 00:00:00:00-00:00:01:29 in 00:00:00:00 of 00:00:00:00-00:00:01:29",
        "V stil <enc>/two.mps 00:00:02:00-00:00:04:29 in 00:00:00:00 of 00:00:02:00-00:00:04:29",
        "V stil <enc>/three.mps 00:00:05:00-00:00:05:29 in 00:00:00:00 of 00:00:05:00-00:00:05:29"}},
      {"an audio asset plays over the background, both from 00:00:00:00 for its length",
       [this]() -> ooObj* { return DescSound(u"/media/a.ac3", 90); },
       {"V slid <data>/bg_ntsc.mps 00:00:00:00-00:00:02:29 in 00:00:00:00 of 00:00:00:00-00:00:02:29",
        "A1 /media/a.ac3 00:00:00:00-00:00:02:29 in 00:00:00:00 of 00:00:00:00-00:00:02:29"}},
      {"a sub-picture asset over the background, encoded, in list 1",
       [this]() -> ooObj* { return DescCaption("alone", 60); },
       {"V slid <data>/bg_ntsc.mps 00:00:00:00-00:00:01:29 in 00:00:00:00 of 00:00:00:00-00:00:01:29",
        "S1 <enc>/alone.sp 00:00:00:00-00:00:01:29"}},
      {"a still asset: half a second, encoded",
       [this]() -> ooObj* { return DescStill("frame"); },
       {"V stil <enc>/frame.mps 00:00:00:00-00:00:00:14 in 00:00:00:00 of 00:00:00:00-00:00:00:14"}},
      {"a video asset whose own time starts at one hour plays from its start",
       [this]() -> ooObj* {
         OVideo* video = NewClip(u"/media/v.m2v", 200);
         // The record is copied, changed and set back. The length has to survive the new start:
         // 200 frames from one hour end at 01:00:06:19. Placement and source span carry the hour,
         // while the in point counts from the clip's start and stays 0.
         CDuration record = *video->GetDurationRecord();
         record.SetStartTime(CTimecode(1, 0, 0, 0, kFrameType30));
         video->SetDurationRecord(record);
         return video;
       },
       {"V vide /media/v.m2v 01:00:00:00-01:00:06:19 in 00:00:00:00 of 01:00:00:00-01:00:06:19"}},
      {"Yes to encoding eleven sub-pictures: all entries", asking, asked, true, true},
      {"No to encoding eleven sub-pictures: no sub-picture and no highlight",
       asking,
       {asked[0], asked[1]},
       false,
       true},
  };
  for (const DescRow& row : rows) {
    SCOPED_TRACE(row.what);
    // A new answerer for each row keeps the count of questions from carrying over. An answer is
    // set even where no question is expected; the count below then shows one that came anyway.
    ScriptedAnswerer answers;
    if (row.answer)
      answers.Accept();
    else
      answers.Refuse();
    CMuxListGenerator generator;
    generator.SetObject(row.select(), 0);
    // dmSpan takes a start and a length, hence the plus one: frames 100 to 199 are 199 - 100 + 1 =
    // 100 frames.
    if (row.from >= 0) generator.SetDuration(dmSpan(At(row.from), At(row.to - row.from + 1)));
    STrackStruct track;
    // If this entry were left in place, an additional V line would make the comparison fail in
    // every row.
    track.AddVideo(new SVideoStruct);  // emptied first
    // A failure here ends the whole test, so later rows do not run; the two checks below let the
    // loop go on.
    ASSERT_TRUE(generator.MakeTrackStruct(track));
    EXPECT_EQ(Entries(track), row.entries);
    // Eleven sub-pictures bring one question for all of them, not one each.
    EXPECT_EQ(answers.asked.size(), row.asks ? 1u : 0u);
  }
}

// A stream whose number no list holds is reported and left out; nothing
// selected gives false and an empty description.
TEST_F(MuxGeneratorTrackStruct, StreamsOutsideTheListsAndNoSelection) {
  OVideoTrack* track = DescTrack();
  // 9 and, below, 33 are the first numbers past the ends of the lists, which hold 8 audio and 32
  // sub-picture streams.
  Play(Keep(dmAddAudioStream(track, 9)), kOAudioPlayClassId, At(0), DescSound(u"/media/a.ac3", 300), At(0),
       At(300));
  Play(Keep(dmAddSubPicStream(track, 33)), kOSubPicPlayClassId, At(0), DescCaption("far", 30), At(0), At(30));
  // Set up before the description is made, so that both reports land in it.
  dmMessageCapture messages;
  CMuxListGenerator generator;
  generator.SetObject(track, 0);
  STrackStruct described;
  ASSERT_TRUE(generator.MakeTrackStruct(described));
  // Only the video entry is left. The call still returns true: a stream that is left out does not
  // make the description fail.
  EXPECT_EQ(Entries(described).size(), 1u);
  std::vector<std::string> errors;
  for (const dmMessageCapture::Message& m : messages.messages) {
    EXPECT_EQ(m.kind, kMessageKindError) << m.text;
    EXPECT_EQ(m.page, kMessageTargetGeneral);
    errors.push_back(m.text);
  }
  // The order counts too: the audio stream is reported before the sub-picture stream.
  EXPECT_EQ(errors,
            (std::vector<std::string>{
                "Audio stream 9 of track Desc cannot be simulated: its number is not 1 to 8.",
                "Subpicture stream 33 of track Desc cannot be simulated: its number is not 1 to 32."}));

  generator.SetObject(nullptr, 0);
  // The description still holds the video entry from the call above, so the check after this one
  // shows that a failing call empties it as well.
  EXPECT_FALSE(generator.MakeTrackStruct(described));
  EXPECT_TRUE(Entries(described).empty());
}

// Every field of a highlight entry and of its buttons; a link that is not
// set names the button itself.
TEST_F(MuxGeneratorTrackStruct, AHighlightCarriesEveryFieldAndItsButtons) {
  OVideoTrack* track = DescTrack();
  auto* play = dynamic_cast<OHighlightPlay*>(
      Play(dmReachHighlightStream(track), kOHighlightPlayClassId, At(60), nullptr, At(0), At(90)));
  // Two groups are set, yet all three are filled below and expected in the entry: the group count
  // does not limit which groups are carried over.
  ASSERT_TRUE(play->SetTotal(2, true));
  for (int32_t g = 0; g < 3; ++g) play->SetButtonMode(g, uint8_t(g + 1), false);
  std::vector<OButton*> b;
  for (int32_t n = 0; n < 3; ++n) b.push_back(Keep(play->CreateButton(nullptr)));
  // Offset 4, selected button 3 and activated button 2 differ, so a mix-up among these three would
  // show.
  ASSERT_TRUE(play->SetOffsetNumber(4, true));
  ASSERT_TRUE(play->SetNumericalSelectButtons(2, true));
  ASSERT_TRUE(play->SetForcedSelectedButton(3, true));
  ASSERT_TRUE(play->SetForcedActivatedButton(2, true));
  // Counted from the start of the highlight, not of the track: the entry gives 00:00:01:15
  // although the highlight itself starts at 00:00:02:00.
  play->SetEndTimeOfSelect(At(45), false);
  // The formulas give neighbouring positions and groups different values, so a swapped position or
  // group is noticed, and all stay within 0 to 15. Selection indexes, for example, run from 1 to 4
  // in the first group and from 9 to 12 in the third.
  for (int32_t g = 0; g < 3; ++g) {
    OButtonColor* set = play->GetButtonColor(g);
    for (int32_t n = 0; n < 4; ++n) {
      set->GetSelectionColor()->SetIndex(n, 1 + n + 4 * g);
      set->GetSelectionContrast()->SetContrast(n, 15 - n - g);
      set->GetActionColor()->SetIndex(n, 12 - n - g);
      set->GetActionContrast()->SetContrast(n, 2 * n + g);
    }
  }
  // Only four of the twelve links are set. The other eight have to come out as the button's own
  // index.
  ASSERT_TRUE(b[0]->SetRightButton(b[1]));
  ASSERT_TRUE(b[0]->SetDownButton(b[2]));
  ASSERT_TRUE(b[1]->SetLeftButton(b[0]));
  ASSERT_TRUE(b[1]->SetUpButton(b[2]));
  ASSERT_TRUE(b[2]->SetAutoActionMode(1));
  ASSERT_TRUE(b[2]->SetColorIndex(2));
  for (int32_t n = 0; n < 3; ++n)
    for (int32_t g = 0; g < 3; ++g)
      ASSERT_TRUE(b[size_t(n)]->SetHighlightAreaRect(
          g, MRect(40 + 200 * n + g, 60 + 100 * g, 120 + n, 50 + g), true));

  CMuxListGenerator generator;
  generator.SetObject(track, 0);
  STrackStruct described;
  ASSERT_TRUE(generator.MakeTrackStruct(described));
  ASSERT_EQ(described.mHighlights.GetCount(), 1);
  const auto* h = static_cast<const SHighlightStruct*>(STrackStruct::ItemAt(described.mHighlights, 1));
  EXPECT_EQ(DescSpan(h->mPlacement), "00:00:02:00-00:00:04:29");
  EXPECT_EQ(h->mGroupCount, 2);
  EXPECT_EQ((std::vector<int>{h->mGroupDisplayType[0], h->mGroupDisplayType[1], h->mGroupDisplayType[2]}),
            (std::vector<int>{1, 2, 3}));
  // The wanted values are read back from the play's own colour sets, and both sides go through the
  // same getters, so the comparison does not depend on the order in which these return the four
  // values.
  for (int32_t g = 0; g < 3; ++g) {
    CButtonColor selection, action;
    play->GetButtonColor(g)->GetSelectionColors(selection);
    play->GetButtonColor(g)->GetActionColors(action);
    int want[4], got[4];
    selection.GetColor(&want[0], &want[1], &want[2], &want[3]);
    h->mSelectionColor[g].GetColor(&got[0], &got[1], &got[2], &got[3]);
    EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(want, want + 4)) << g;
    // Ties the comparison to a known number, so two equally unset colours cannot pass. The first
    // value returned is the one set at position 3: 1 + 3 + 4 * g, which is 8 for the second group.
    EXPECT_EQ(want[0], 4 + 4 * g);
    selection.GetContrast(&want[0], &want[1], &want[2], &want[3]);
    h->mSelectionColor[g].GetContrast(&got[0], &got[1], &got[2], &got[3]);
    EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(want, want + 4)) << g;
    action.GetColor(&want[0], &want[1], &want[2], &want[3]);
    h->mActionColor[g].GetColor(&got[0], &got[1], &got[2], &got[3]);
    EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(want, want + 4)) << g;
    action.GetContrast(&want[0], &want[1], &want[2], &want[3]);
    h->mActionColor[g].GetContrast(&got[0], &got[1], &got[2], &got[3]);
    EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(want, want + 4)) << g;
  }
  EXPECT_EQ(DescTime(h->mSelectionEnd), "00:00:01:15");
  EXPECT_EQ(h->mButtonOffset, 4);
  EXPECT_EQ(h->mNumericallySelectable, 2);
  // The forced button numbers arrive as they were set, whereas the links and mIndex checked below
  // count from 0.
  EXPECT_EQ(h->mForcedSelect, 3);
  EXPECT_EQ(h->mForcedActivate, 2);
  EXPECT_TRUE(h->mTimedEnd);  // no sub-picture under it
  // This one is in track time: it equals the start of the placement, frame 60.
  EXPECT_EQ(DescTime(h->mButtonTime), "00:00:02:00");
  ASSERT_EQ(h->GetButtonCount(), 3);
  struct Want {
    uint16_t left, right, up, down;
    uint16_t colour;
    uint8_t autoAction;
  };
  // Links are button indexes from 0. The first button has right 1 and down 2 set, so its left and
  // up name itself, 0. The third has no links and names itself, 2, four times, but carries the
  // colour index and the auto action.
  const Want wants[] = {{0, 1, 0, 2, 0, 0}, {0, 1, 2, 1, 0, 0}, {2, 2, 2, 2, 2, 1}};
  for (int32_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    // GetButtonAt counts from 1, while the button's mIndex counts from 0.
    const SButtonStruct* button = h->GetButtonAt(n + 1);
    const Want& w = wants[n];
    EXPECT_EQ(button->mIndex, n);
    EXPECT_EQ((std::vector<int>{button->mLeft, button->mRight, button->mUp, button->mDown}),
              (std::vector<int>{w.left, w.right, w.up, w.down}));
    EXPECT_EQ(button->mColorTable, w.colour);
    EXPECT_EQ(button->mAutoAction, w.autoAction);
    for (int32_t g = 0; g < 3; ++g)
      EXPECT_EQ(button->mArea[g], MRect(40 + 200 * n + g, 60 + 100 * g, 120 + n, 50 + g)) << g;
  }
}

}  // namespace
