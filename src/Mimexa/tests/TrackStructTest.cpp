// The track, stream and highlight descriptions: deep copies that stay
// intact when the source goes, and resets that free every record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TrackStruct.h"

namespace {

// Both parts are set as total frames of kFrameType30, so a span built again from the same two
// numbers compares equal. The Fill and Expect helpers rely on this: they share no constants and
// rebuild the expected value through this function.
CDuration FrameSpan(int32_t startFrame, int32_t lengthFrames) {
  CDuration span;
  CTimecode start;
  start.SetTotalFrame(startFrame, kFrameType30);
  CTimecode length;
  length.SetTotalFrame(lengthFrames, kFrameType30);
  span.SetStartTime(start);
  span.SetDuration(length);
  return span;
}

CTimecode FrameTime(int32_t frame) {
  CTimecode time;
  time.SetTotalFrame(frame, kFrameType30);
  return time;
}

// Flattens a colour into eight values, the four colours first and the four contrasts after them,
// so that a single vector comparison covers the lot. The expected lists in ExpectHighlight follow
// this order.
std::vector<int> Colors(const CButtonColor& color) {
  std::vector<int> v(8);
  color.GetColor(&v[0], &v[1], &v[2], &v[3]);
  color.GetContrast(&v[4], &v[5], &v[6], &v[7]);
  return v;
}

// A highlight with the given number of buttons, every field set.
void FillHighlight(SHighlightStruct& h, int buttons) {
  h.mPlacement = FrameSpan(100, 300);
  h.mGroupCount = 3;
  h.mGroupDisplayType[0] = 1;
  h.mGroupDisplayType[1] = 2;
  h.mGroupDisplayType[2] = 4;
  // The values depend on t so that a copy mixing up the three tables shows. Table 2, for example,
  // gets selection colours 2, 3, 4, 5 with contrasts 15, 14, 13, 10, and action colours 9, 10, 11,
  // 2.
  for (int t = 0; t < 3; ++t) {
    h.mSelectionColor[t].SetColor(t, t + 1, t + 2, t + 3);
    h.mSelectionColor[t].SetContrast(15, 14, 13, 12 - t);
    h.mActionColor[t].SetColor(9, 10, 11, t);
    h.mActionColor[t].SetContrast(1, 2, 3, t);
  }
  h.mSelectionEnd = FrameTime(250);
  h.mButtonOffset = 10;
  h.mNumericallySelectable = 2;
  h.mForcedSelect = 3;
  h.mForcedActivate = 63;
  h.mTimedEnd = true;
  h.mButtonTime = FrameTime(120);
  // With zero buttons the body does not run, which also keeps the remainders by the button count
  // below from dividing by zero.
  for (int n = 0; n < buttons; ++n) {
    // The highlight owns the button once AddButton has taken it, so nothing here deletes it.
    auto* b = new SButtonStruct;
    b->mIndex = static_cast<uint16_t>(n);
    b->mColorTable = static_cast<uint16_t>(n % 3);
    for (int g = 0; g < 3; ++g) b->mArea[g] = MRect(10 * n + g, 20 * n, 30 + g, 40);
    b->mAutoAction = static_cast<uint8_t>(n == 1);
    // The links differ from button to button. With three buttons, button 0 gets left 2, right 1,
    // up 0 and down 2, while button 2 gets left 1, right 0, up 2 and down 0.
    b->mLeft = static_cast<uint16_t>((n + 2) % buttons);
    b->mRight = static_cast<uint16_t>((n + 1) % buttons);
    b->mUp = static_cast<uint16_t>(n);
    b->mDown = static_cast<uint16_t>(buttons - 1 - n);
    h.AddButton(b);
  }
}

// Mirrors FillHighlight: a value changed there must change here too. The button count is a
// parameter because the tests also expect a filled highlight whose buttons are gone.
void ExpectHighlight(const SHighlightStruct& h, int buttons) {
  EXPECT_TRUE(h.mPlacement == FrameSpan(100, 300));
  EXPECT_EQ(h.mGroupCount, 3);
  EXPECT_EQ(h.mGroupDisplayType[1], 2);
  EXPECT_EQ(h.mGroupDisplayType[2], 4);
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(Colors(h.mSelectionColor[t]), (std::vector<int>{t, t + 1, t + 2, t + 3, 15, 14, 13, 12 - t}));
    EXPECT_EQ(Colors(h.mActionColor[t]), (std::vector<int>{9, 10, 11, t, 1, 2, 3, t}));
  }
  EXPECT_TRUE(h.mSelectionEnd == FrameTime(250));
  EXPECT_EQ(h.mButtonOffset, 10);
  EXPECT_EQ(h.mNumericallySelectable, 2);
  EXPECT_EQ(h.mForcedSelect, 3);
  EXPECT_EQ(h.mForcedActivate, 63);
  EXPECT_TRUE(h.mTimedEnd);
  EXPECT_TRUE(h.mButtonTime == FrameTime(120));
  // A wrong count leaves this function at once, before the loop asks for buttons that may not
  // exist.
  ASSERT_EQ(h.GetButtonCount(), buttons);
  for (int n = 0; n < buttons; ++n) {
    // Positions count from one while mIndex counts from zero, so button n sits at position n + 1.
    const SButtonStruct* b = h.GetButtonAt(n + 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mIndex, n);
    EXPECT_EQ(b->mColorTable, n % 3);
    for (int g = 0; g < 3; ++g) EXPECT_TRUE(b->mArea[g] == MRect(10 * n + g, 20 * n, 30 + g, 40));
    EXPECT_EQ(b->mAutoAction, n == 1 ? 1 : 0);
    EXPECT_EQ(b->mLeft, (n + 2) % buttons);
    EXPECT_EQ(b->mRight, (n + 1) % buttons);
    EXPECT_EQ(b->mUp, n);
    EXPECT_EQ(b->mDown, buttons - 1 - n);
  }
}

// Two videos, audio in streams 1 and 3, sub-pictures in stream 32 and one
// highlight with three buttons.
void FillTrack(STrackStruct& track) {
  const uint32_t kinds[2] = {kVideoKindMenu, kVideoKindSlide};
  for (int n = 0; n < 2; ++n) {
    auto* v = new SVideoStruct;
    v->mKind = kinds[n];
    v->mFile = MFileSpecWin(n == 0 ? u"/media/menu.m2v" : u"/media/slide.m2v");
    v->mSecondFile = MFileSpecWin(u"/media/other.m2v");
    // The two videos lie back to back: frames 1 to 100, then 100 more from frame 101.
    v->mPlacement = FrameSpan(1 + 100 * n, 100);
    v->mInPoint = FrameTime(5 + n);
    v->mSourceSpan = FrameSpan(7, 9 + n);
    track.AddVideo(v);
  }
  // Stream indexes count from zero, so 0 and 2 stand for streams 1 and 3. The index also goes into
  // the lengths and in points, giving 200 and 202 frames, which tells the two records apart.
  for (int stream : {0, 2}) {
    auto* a = new SAudioStruct;
    a->mFile = MFileSpecWin(stream == 0 ? u"/media/a1.ac3" : u"/media/a3.mpa");
    a->mPlacement = FrameSpan(1, 200 + stream);
    a->mInPoint = FrameTime(3 + stream);
    a->mSourceSpan = FrameSpan(2, 4);
    track.AddAudio(stream, a);
  }
  for (int n = 0; n < 2; ++n) {
    auto* s = new SSubPicStruct;
    s->mFile = MFileSpecWin(n == 0 ? u"/media/s1.sup" : u"/media/s2.sup");
    s->mPlacement = FrameSpan(10 + 50 * n, 40);
    // The two flags take opposite values in both records, so a copy that swaps them or drops one
    // is noticed.
    s->mTimedEnd = n == 0;
    s->mForced = n == 1;
    track.AddSubPic(31, s);
  }
  auto* h = new SHighlightStruct;
  FillHighlight(*h, 3);
  track.AddHighlight(h);
}

// The list items carry no type, and the cast is unchecked: T must be the record type that was
// added to that list. Positions start at one.
template <typename T>
const T* At(const LList& list, int32_t position) {
  return static_cast<const T*>(STrackStruct::ItemAt(list, position));
}

// Expects exactly what FillTrack adds. The counts are asserted before records are read, so a short
// list ends the check instead of leading to a null record. Such a failure returns from this
// function, not from the test that called it.
void ExpectTrack(const STrackStruct& track) {
  ASSERT_EQ(track.mVideos.GetCount(), 2);
  const uint32_t kinds[2] = {kVideoKindMenu, kVideoKindSlide};
  for (int n = 0; n < 2; ++n) {
    const SVideoStruct* v = At<SVideoStruct>(track.mVideos, n + 1);
    EXPECT_EQ(v->mKind, kinds[n]);
    EXPECT_EQ(v->mFile.GetFilePath().ToUtf8(), n == 0 ? "/media/menu.m2v" : "/media/slide.m2v");
    EXPECT_EQ(v->mSecondFile.GetFilePath().ToUtf8(), "/media/other.m2v");
    EXPECT_TRUE(v->mPlacement == FrameSpan(1 + 100 * n, 100));
    EXPECT_TRUE(v->mInPoint == FrameTime(5 + n));
    EXPECT_TRUE(v->mSourceSpan == FrameSpan(7, 9 + n));
  }
  // The streams left unfilled are checked as well, so a record copied into the wrong stream fails
  // here.
  for (int stream = 0; stream < STrackStruct::kAudioStreams; ++stream) {
    if (stream != 0 && stream != 2) {
      EXPECT_EQ(track.mAudio[stream].GetCount(), 0) << stream;
      continue;
    }
    ASSERT_EQ(track.mAudio[stream].GetCount(), 1);
    const SAudioStruct* a = At<SAudioStruct>(track.mAudio[stream], 1);
    EXPECT_EQ(a->mFile.GetFilePath().ToUtf8(), stream == 0 ? "/media/a1.ac3" : "/media/a3.mpa");
    EXPECT_TRUE(a->mPlacement == FrameSpan(1, 200 + stream));
    EXPECT_TRUE(a->mInPoint == FrameTime(3 + stream));
    EXPECT_TRUE(a->mSourceSpan == FrameSpan(2, 4));
  }
  for (int stream = 0; stream < 31; ++stream) EXPECT_EQ(track.mSubPic[stream].GetCount(), 0) << stream;
  ASSERT_EQ(track.mSubPic[31].GetCount(), 2);
  for (int n = 0; n < 2; ++n) {
    const SSubPicStruct* s = At<SSubPicStruct>(track.mSubPic[31], n + 1);
    EXPECT_EQ(s->mFile.GetFilePath().ToUtf8(), n == 0 ? "/media/s1.sup" : "/media/s2.sup");
    EXPECT_TRUE(s->mPlacement == FrameSpan(10 + 50 * n, 40));
    EXPECT_EQ(s->mTimedEnd, n == 0);
    EXPECT_EQ(s->mForced, n == 1);
  }
  ASSERT_EQ(track.mHighlights.GetCount(), 1);
  ExpectHighlight(*At<SHighlightStruct>(track.mHighlights, 1), 3);
}

TEST(TrackStruct, CopyIsEqualAndOutlivesTheSource) {
  auto source = std::make_unique<STrackStruct>();
  FillTrack(*source);
  STrackStruct copy;
  copy = *source;
  ExpectTrack(copy);
  // No record is shared: the copy's records are new ones.
  EXPECT_NE(At<SVideoStruct>(copy.mVideos, 1), At<SVideoStruct>(source->mVideos, 1));
  // Buttons are a second level of ownership below the highlight, so a new highlight record alone
  // would not prove that they were copied too.
  EXPECT_NE(At<SHighlightStruct>(copy.mHighlights, 1)->GetButtonAt(1),
            At<SHighlightStruct>(source->mHighlights, 1)->GetButtonAt(1));
  // The source is first emptied and then, further down, destroyed. The full check after both steps
  // reads the copy's records again, which would fail on anything still tied to the source.
  source->Reset();
  EXPECT_EQ(source->mVideos.GetCount(), 0);
  EXPECT_EQ(source->mHighlights.GetCount(), 0);
  ExpectTrack(copy);
  source.reset();
  ExpectTrack(copy);
  // Assigning again replaces (and frees) what the copy held.
  STrackStruct other;
  // The contents equal those already held, so what matters is the count: an assignment that
  // appended would leave four videos instead of two.
  FillTrack(other);
  copy = other;
  ExpectTrack(copy);
}

// Covers the three states a reset can meet: never filled, filled, and already emptied. The last
// would free records twice if the lists kept their pointers.
TEST(TrackStruct, ResetIsHarmlessOnEmptyAndTwice) {
  STrackStruct track;
  track.Reset();
  FillTrack(track);
  track.Reset();
  track.Reset();
  EXPECT_EQ(track.mVideos.GetCount(), 0);
  for (const LList& list : track.mAudio) EXPECT_EQ(list.GetCount(), 0);
  for (const LList& list : track.mSubPic) EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(track.mHighlights.GetCount(), 0);
}

TEST(TrackStruct, NullEntriesAreSkipped) {
  STrackStruct source;
  FillTrack(source);
  // The null goes behind the real records, in one list of videos and one of audio. The copy must
  // still hold two videos and one record in audio stream 0.
  STrackStruct::Append(source.mVideos, nullptr);
  STrackStruct::Append(source.mAudio[0], nullptr);
  STrackStruct copy;
  copy = source;
  ExpectTrack(copy);
}

TEST(HighlightStruct, DefaultsAreThoseOfTheButtonColour) {
  SHighlightStruct h;
  // The expected colours come from a default CButtonColor and not from literal numbers, so the
  // test follows that class if its defaults change.
  const CButtonColor standard;
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(Colors(h.mSelectionColor[t]), Colors(standard));
    EXPECT_EQ(Colors(h.mActionColor[t]), Colors(standard));
  }
  EXPECT_TRUE(h.mSelectionEnd == CTimecode());
  EXPECT_TRUE(h.mButtonTime == CTimecode());
  EXPECT_EQ(h.GetButtonCount(), 0);
}

TEST(HighlightStruct, CopyWithoutButtonsKeepsColoursAndNumbers) {
  SHighlightStruct source;
  FillHighlight(source, 0);
  SHighlightStruct copy;
  // Gives the target four buttons of its own, so the assignment has to remove them even though the
  // source brings none.
  FillHighlight(copy, 4);  // replaced by the assignment
  copy = source;
  ExpectHighlight(copy, 0);
}

TEST(HighlightStruct, ResetKeepsEverythingButTheButtons) {
  SHighlightStruct h;
  FillHighlight(h, 5);
  // Unlike the track's reset, which empties its lists, this one drops the buttons and leaves
  // placement, colours, times and numbers as FillHighlight set them.
  h.Reset();
  ExpectHighlight(h, 0);
}

}  // namespace
