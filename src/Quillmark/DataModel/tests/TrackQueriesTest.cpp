// What a track answers of itself: a new track's state, the main data's
// format and the track's times, the clamp of a time to the track, the
// Multiplexed flag and what clears it, the face the object layer reaches,
// the children a track makes, and the lines of its stream choosers.
#include "dmHeardChange.h"
#include "dmTrackTest.h"

#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "dmText.h"

#include "ORGBColor.h"
#include "ooDataModelFaces.h"
#include "ooMemberKinds.h"

#include "MStringList.h"
#include "ScopeLocks.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

CTimecode TqAt(int32_t seconds, int32_t frames = 0, frame_type_t type = kFrameType30) {
  const int32_t rate = type == kFrameType25 ? 25 : type == kFrameType24 ? 24 : 30;
  CTimecode t(0, 0, 0, 0, type);
  t.IncreaseFrame(seconds * rate + frames);
  return t;
}

// Attaches the part as the owner's part of that member, as a stored file
// holds it.
void TqAttach(ooObj* owner, uint32_t memberId, ooObj* part) {
  for (const CZuzMember* member = owner->GetMetaClass()->GetMembers(); member; member = member->GetNext()) {
    if (member->GetTag() != memberId) continue;
    auto& field = *static_cast<CZuzIDSwizzlerBase*>(member->GetAddress(static_cast<CZuzPersistBase*>(owner)));
    ooHandleMember::Assign(field, part, nullptr, owner, owner->GetDatabase());
    StGlobalLock lock;
    field.Assign(part->GetClassID(), part);
  }
}

// Stores the text as the stream's language, as a file holds it.
void TqSpeak(ooObj* stream, uint32_t memberId, std::u16string_view language) {
  for (const CZuzMember* member = stream->GetMetaClass()->GetMembers(); member; member = member->GetNext())
    if (member->GetTag() == memberId)
      dmStoreText(static_cast<char16_t*>(member->GetAddress(static_cast<CZuzPersistBase*>(stream))),
                  language);
}

class TrackQueries : public dmTrackTest {};

// A new track: its stored defaults, empty lists, and the answers of a
// track without main data; a kind whose main stream is empty starts at
// 00:00:00:00.
TEST_F(TrackQueries, ANewTrackIsEmptyAndHasNoMainData) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Plain"));
  EXPECT_EQ(track->GetDisplayMode(), 3);
  EXPECT_FALSE(track->IsMultiplexedStored());
  EXPECT_EQ(track->GetAudioStreamCount(), 0);
  EXPECT_EQ(track->GetSubPicStreamCount(), 0);
  EXPECT_EQ(track->GetSceneCount(), 0);
  EXPECT_EQ(track->GetFirstScene(), nullptr);
  EXPECT_EQ(track->GetHighlightStream(), nullptr);
  EXPECT_EQ(track->GetIcon(), nullptr);
  EXPECT_FALSE(track->HasIcon());
  EXPECT_EQ(track->GetResolution(), 2);
  EXPECT_EQ(track->GetAspectRatio(), 0);
  EXPECT_EQ(track->GetDropType(), 2);
  EXPECT_EQ(track->GetFrameType(), 4);
  EXPECT_EQ(track->GetPictureStream(), nullptr);
  EXPECT_EQ(track->GetVideoData(), nullptr);
  CDuration span;
  EXPECT_FALSE(track->GetTrackDuration(span));
  EXPECT_EQ(track->CreateChild(kOHighlightPlayClassId), nullptr);

  dmPictureTrack* kind = Keep(dmAddPictureTrack(tracks, u"Pictures"));
  const CTimecode zero(0, 0, 0, 0, kFrameType30);
  EXPECT_EQ(kind->GetStartTime(), zero);
  EXPECT_EQ(kind->GetDataStartTime(), zero);
  EXPECT_EQ(kind->GetVideoOffset(), zero);
  EXPECT_EQ(kind->GetEndTime(), zero);
  EXPECT_EQ(kind->GetEarliestDataOrigin(), zero);
  EXPECT_EQ(kind->GetPictureStream(), kind->picture);
}

// The main data gives the format; its first play the times; the earliest
// origin looks at the audio and sub-picture streams too.
TEST_F(TrackQueries, TheMainDataGivesTheFormatAndTheFirstPlayTheTimes) {
  dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Pictures"));
  const frame_type_t pal = kFrameType25;
  OVideo* video = Video(kResolutionPAL, kNonDrop, 1, TqAt(1, 0, pal), TqAt(60, 0, pal));
  // At 5 s of the track the play shows the asset from its 2 s on, for 20 s.
  Play(track->picture, kOPlayReferenceClassId, TqAt(5, 0, pal), video, TqAt(2, 0, pal), TqAt(20, 0, pal));
  EXPECT_EQ(track->GetResolution(), kResolutionPAL);
  EXPECT_EQ(track->GetAspectRatio(), 1);
  EXPECT_EQ(track->GetDropType(), kNonDrop);
  EXPECT_EQ(track->GetFrameType(), pal);
  EXPECT_EQ(track->GetStartTime(), TqAt(5, 0, pal));
  EXPECT_EQ(track->GetDataStartTime(), TqAt(1, 0, pal));
  EXPECT_EQ(track->GetVideoOffset(), TqAt(3, 0, pal));
  EXPECT_EQ(track->GetEndTime(), TqAt(24, 24, pal));
  // Not a video stream: no video data.
  EXPECT_EQ(track->GetVideoData(), nullptr);

  // The earliest origin: the main play's is 3 s; an audio play at 4 s
  // from 2 s of its data comes earlier, a sub-picture play without data
  // at 2 s earlier still; the first found wins a tie.
  EXPECT_EQ(track->GetEarliestDataOrigin(), TqAt(3, 0, pal));
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  OVideo* sound = Video(kResolutionPAL, kNonDrop, 0, TqAt(0, 0, pal), TqAt(60, 0, pal));
  Play(audio, kOAudioPlayClassId, TqAt(4, 0, pal), sound, TqAt(2, 0, pal), TqAt(10, 0, pal));
  EXPECT_EQ(track->GetEarliestDataOrigin(), TqAt(2, 0, pal));
  OSubPicStream* subPicture = Keep(dmAddSubPicStream(track, 1));
  Play(subPicture, kOSubPicPlayClassId, TqAt(1, 0, pal), nullptr, TqAt(0, 0, pal), TqAt(1, 0, pal));
  EXPECT_EQ(track->GetEarliestDataOrigin(), TqAt(1, 0, pal));

  // The span in track time is the main stream's.
  track->picture->limit = dmSpan(TqAt(5), TqAt(20));
  CDuration span;
  ASSERT_TRUE(track->GetTrackDuration(span));
  EXPECT_EQ(span.GetStartTime(), TqAt(5));
  EXPECT_EQ(span.GetDuration(), TqAt(20));
  CTimecode out;
  EXPECT_TRUE(track->MapTime(nullptr, nullptr, TqAt(7), out));
  EXPECT_EQ(out, TqAt(7));
  EXPECT_EQ(track->SnapTime(out, TqAt(8), true), TqAt(8));
  EXPECT_EQ(out, TqAt(8));
}

// Clamping: before the start gives the start in the input's frame type;
// after the end the end; inside the input.
TEST_F(TrackQueries, ConvertTimeClampsToTheTrack) {
  dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Pictures"));
  const frame_type_t pal = kFrameType25;
  OVideo* video = Video(kResolutionPAL, kNonDrop, 0, TqAt(0, 0, pal), TqAt(60, 0, pal));
  Play(track->picture, kOPlayReferenceClassId, TqAt(5, 0, pal), video, TqAt(0, 0, pal), TqAt(20, 0, pal));
  const struct {
    CTimecode in;
    CTimecode out;
  } rows[] = {
      {TqAt(1, 0, kFrameType30), CTimecode(0, 0, 5, 0, kFrameType30)},
      {TqAt(4, 24, pal), TqAt(5, 0, pal)},
      {TqAt(5, 0, pal), TqAt(5, 0, pal)},
      {TqAt(12, 3, pal), TqAt(12, 3, pal)},
      {TqAt(24, 24, pal), TqAt(24, 24, pal)},
      {TqAt(25, 0, pal), TqAt(24, 24, pal)},
      {TqAt(3600, 0, pal), TqAt(24, 24, pal)},
  };
  for (const auto& row : rows) {
    const CTimecode out = track->ConvertTime(row.in);
    EXPECT_EQ(out, row.out) << double(row.in);
    EXPECT_EQ(out.GetFrameType(), row.out.GetFrameType()) << double(row.in);
  }
}

// Multiplexed: one notification per change, none when unchanged; a change
// reported from below clears it, a change of the track's own dependents
// list does not; the object layer's face reaches the same flag, and a
// sub-picture level below the track clears it through that face.
TEST_F(TrackQueries, MultiplexedIsClearedByChangesBelowTheTrack) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Plain"));
  const auto set = [&](bool value) {
    return dmHearChange(track, [&] { return track->SetMultiplexed(value); });
  };
  const dmHeardChange on = set(true);
  EXPECT_TRUE(on.answer);
  EXPECT_EQ(on.sent, std::vector<int32_t>{int32_t(kOTrackMultiplexedId)});
  EXPECT_TRUE(track->IsMultiplexedStored());
  const dmHeardChange again = set(true);
  EXPECT_FALSE(again.answer);
  EXPECT_TRUE(again.sent.empty());

  // Another object comes to depend on the track: still multiplexed.
  OTrack* other = Keep(dmAddTrack(tracks, kOTrackClassId, u"Other"));
  track->AddDependent(other);
  ASSERT_NE(track->GetDependentsList(), nullptr);
  track->DescendantChanged(track->GetDependentsList(), 0);
  EXPECT_TRUE(track->IsMultiplexedStored());
  // A stream's change clears it.
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  track->SetMultiplexed(true);
  audio->MakeDirty(kOStreamNumberId);
  EXPECT_FALSE(track->IsMultiplexedStored());

  auto* face = ooFaceOf<OTrackFace>(track, kOTrackClassId);
  ASSERT_EQ(face, static_cast<OTrackFace*>(track));
  EXPECT_TRUE(face->SetMultiplexed(true));
  EXPECT_TRUE(track->IsMultiplexedStored());
  EXPECT_EQ(face->GetDropType(), 2);
  EXPECT_EQ(face->GetPictureStream(), nullptr);
  auto* contrast = Keep(dynamic_cast<OContrast*>(ooObj::CreateHeld(kOContrastClassId)));
  ooObj::InsertIntoDatabase(database.Get(), contrast);
  contrast->SetParent(audio);
  EXPECT_TRUE(contrast->SetContrast(0, 7));
  EXPECT_FALSE(track->IsMultiplexedStored());
}

// A track makes highlight plays through its highlight stream only.
TEST_F(TrackQueries, ATrackMakesHighlightPlaysThroughItsHighlightStream) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Plain"));
  auto* highlights = Keep(dynamic_cast<OHighlightStream*>(ooObj::CreateHeld(kOHighlightStreamClassId)));
  TqAttach(track, kOTrackHighlightStreamId, highlights);
  ASSERT_EQ(track->GetHighlightStream(), highlights);
  ooObj* made = track->CreateChild(kOHighlightPlayClassId);
  ASSERT_NE(made, nullptr);
  Keep(made);
  EXPECT_EQ(made->GetClassID(), uint32_t(kOHighlightPlayClassId));
  EXPECT_EQ(made->GetParent(), highlights);
  EXPECT_EQ(track->CreateChild(kOSubPicPlayClassId), nullptr);
  EXPECT_EQ(track->CreateChild(kOAudioStreamClassId), nullptr);
}

// The stream choosers' lines: audio streams by number with the gaps
// named; sub-picture streams by number where the display mode fits the
// mask (a mask of 0 only mode 0), their mode shown as the wide track sees
// it, "4:3" on a 4:3 track; the distinct languages in number order.
TEST_F(TrackQueries, ListingTextsAndLanguagesOfTheStreams) {
  dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Wide"));
  OVideo* wide = Video(kResolutionNTSC, kNonDrop, 1, TqAt(0), TqAt(60));
  Play(track->picture, kOPlayReferenceClassId, TqAt(0), wide, TqAt(0), TqAt(60));
  TqSpeak(Keep(dmAddAudioStream(track, 1)), kOAudioStreamLanguageId, u"English");
  TqSpeak(Keep(dmAddAudioStream(track, 3)), kOAudioStreamLanguageId, u"Japanese");
  EXPECT_EQ(track->GetAudioStream(3), track->GetAudioStreamList()->GetObjectAt(1));
  const struct {
    const char16_t* language;
    uint8_t mode;
  } subPictures[] = {{u"English", 0}, {u"French", 2}, {u"English", 3}, {u"German", 1}};
  int16_t number = 0;
  for (const auto& made : subPictures) {
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, ++number));
    TqSpeak(stream, kOSubPicStreamLanguageId, made.language);
    dmPokeMember(stream, kOSubPicStreamDisplayModeId, made.mode);
  }

  const struct {
    int32_t n;
    const char* audio;
  } audioRows[] = {{0, "0   English"}, {1, "1   No audio"}, {2, "2   Japanese"}, {3, "3   No audio"}};
  for (const auto& row : audioRows) {
    MString text;
    EXPECT_TRUE(track->GetAudioListingText(row.n, text));
    EXPECT_EQ(text.ToUtf8(), row.audio);
  }
  const struct {
    int32_t n;
    int32_t mask;
    bool listed;
    const char* text;
  } subPictureRows[] = {
      {0, 0, true, "0   English   (Illegal)"},
      {1, 0, false, ""},
      {0, 2, false, ""},
      {1, 2, true, "1   French   (Letter)"},
      {2, 2, true, "2   English   (Wide & Letter)"},
      {3, 2, false, ""},
      {3, 5, true, "3   German   (Wide)"},
      {4, 2, true, "4   No subpicture"},
  };
  for (const auto& row : subPictureRows) {
    MString text;
    EXPECT_EQ(track->GetSubPicListingText(row.n, row.mask, text), row.listed) << row.n << " " << row.mask;
    EXPECT_EQ(text.ToUtf8(), row.text) << row.n << " " << row.mask;
  }

  EXPECT_EQ(track->GetSubPicLanguageCount(), 3);
  MStringList languages;
  languages.Add(u"German");
  track->CollectSubPicLanguages(languages);
  std::vector<std::string> listed;
  for (MString* language = languages.GetHead(); language; language = languages.GetNext())
    listed.push_back(language->ToUtf8());
  EXPECT_EQ(listed, (std::vector<std::string>{"German", "English", "French"}));

  dmPictureTrack* narrow = Keep(dmAddPictureTrack(tracks, u"Narrow"));
  Play(narrow->picture, kOPlayReferenceClassId, TqAt(0),
       Video(kResolutionNTSC, kNonDrop, 0, TqAt(0), TqAt(60)), TqAt(0), TqAt(60));
  OSubPicStream* stream = Keep(dmAddSubPicStream(narrow, 1));
  TqSpeak(stream, kOSubPicStreamLanguageId, u"Dutch");
  dmPokeMember(stream, kOSubPicStreamDisplayModeId, uint8_t(3));
  MString text;
  EXPECT_TRUE(narrow->GetSubPicListingText(0, 1, text));
  EXPECT_EQ(text.ToUtf8(), "0   Dutch   4:3");
  EXPECT_EQ(narrow->GetSubPicLanguageCount(), 1);
}

}  // namespace
