// A track in the property sheet: its rows in order, the Display Mode row
// (who may edit it, what a paste stores, what an edit refuses) and the
// streams a moving-in row makes.
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"
#include "dmTrackTest.h"

#include "OReci.h"
#include "OTrackDataStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kFaceModeRefused[] =
    "Display mode shall be 'Both Permit' or 'Only Panscan' in case of 4:3 Panscan";

class TrackFace : public dmTrackTest {};

// The highlight stream's row stands between the sub-picture streams and
// the scenes, only while the track has one or the rows move in; the RECI
// row shows the recording information, made for it; Multiplexed and the
// web stream have no row.
TEST_F(TrackFace, RowsFollowTheTrackAndTheHighlightStream) {
  const uint32_t kList = PropertyKind("list");
  const struct {
    bool highlights, movingIn, shown;
  } rows[] = {{false, false, false}, {false, true, true}, {true, false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.highlights) + " " + std::to_string(row.movingIn));
    OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Track"));
    if (row.highlights) Keep(dmAddSubPicStream(track, 1));
    OHighlightStream* highlights = row.highlights ? Keep(dmReachHighlightStream(track)) : nullptr;
    dmRowRecorder recorded;
    recorded.SetPasting(row.movingIn);
    track->AddPropertyEntry(&recorded);
    std::vector<dmRowRecorder::Row> expected = {
        {track, kOElementNameId, PropertyKind("name")},
        {track, kOTrackDisplayModeId, PropertyKind("enum")},
        {track->GetAudioStreamList(), kOTrackAudioStreamsId, kList},
        {track->GetSubPicStreamList(), kOTrackSubPicStreamsId, kList}};
    if (row.shown) expected.push_back({highlights, kOTrackHighlightStreamId, kList});
    expected.push_back({track->GetSceneList(), kOTrackScenesId, kList});
    ASSERT_NE(track->GetReci(), nullptr);
    expected.push_back({track->GetReci(), kOTrackReciId, PropertyKind("obj ")});
    EXPECT_EQ(recorded.rows, expected);
  }
}

// A pasted highlight or web stream row finds its stream made and kept;
// other ids make nothing.
TEST_F(TrackFace, AMovingInRowMakesTheStreamOnce) {
  OTrack* track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Track"));
  ASSERT_EQ(track->GetHighlightStream(), nullptr);
  ASSERT_EQ(track->GetWebStream(), nullptr);
  CPropertyObject* highlights = track->CreateMaybeObject(kOTrackHighlightStreamId);
  ASSERT_NE(highlights, nullptr);
  EXPECT_EQ(highlights, static_cast<CPropertyObject*>(track->GetHighlightStream()));
  EXPECT_EQ(track->CreateMaybeObject(kOTrackHighlightStreamId), highlights);
  CPropertyObject* web = track->CreateMaybeObject(kOTrackWebStreamId);
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web, static_cast<CPropertyObject*>(track->GetWebStream()));
  EXPECT_EQ(track->CreateMaybeObject(kOTrackScenesId), nullptr);
}

// Only a 4:3 pan-scan track edits its Display Mode, to "Both Panscan and
// Letterbox" or "Only Panscan"; a pasted or imported value is stored on
// any track as it comes.
TEST_F(TrackFace, DisplayModeIsEditedOnlyOnAPanscanTrack) {
  enum Arrival { kEdited, kPasted, kImported };
  const struct {
    int32_t aspect;
    bool modifiable;
    Arrival arrival;
    int32_t value, stored;
    std::vector<std::string> texts;
  } rows[] = {
      {1, false, kEdited, 0, 3, {}},
      {1, false, kPasted, 0, 0, {}},
      {1, false, kImported, 2, 2, {}},
      {0, false, kEdited, 1, 3, {}},
      {2, true, kEdited, 2, 3, {kFaceModeRefused}},
      {2, true, kEdited, 0, 0, {}},
      {2, true, kEdited, 1, 1, {}},
      {2, true, kPasted, 2, 2, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.aspect) + " " + std::to_string(row.arrival) + " " +
                 std::to_string(row.value));
    OTrack* track = PictureTrack(u"Track", row.aspect);
    dmPokeMember(track, kOTrackDisplayModeId, int32_t(3));
    EXPECT_EQ(track->CanModify(nullptr, kOTrackDisplayModeId), row.modifiable);
    dmRowRecorder entry;
    entry.SetPasting(row.arrival == kPasted);
    entry.SetImporting(row.arrival == kImported);
    int32_t value = row.value;
    const dmHeardChange heard =
        dmHearChange(track, [&] { return track->SetPropertyValue(&entry, kOTrackDisplayModeId, &value); });
    EXPECT_EQ(heard.answer, row.stored != 3);
    EXPECT_EQ(heard.texts, row.texts);
    int32_t read = -1;
    ASSERT_TRUE(track->GetPropertyValue(nullptr, kOTrackDisplayModeId, &read));
    EXPECT_EQ(read, row.stored);
  }

  dmRowRecorder choices;
  choices.SetTag(kOTrackDisplayModeId);
  Keep(dmAddTrack(tracks, kOTrackClassId, u"Choices"))->AddEnum(&choices);
  EXPECT_EQ(choices.choices, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(choices.texts, (std::vector<std::string>{"Both Panscan and Letterbox", "Only Panscan",
                                                     "Only Letterbox", "Not Specified"}));
}

// A copied track pasted onto another keeps its Display Mode although the
// target's row is read-only, and the paste makes the highlight stream its
// text names.
TEST_F(TrackFace, APasteBringsDisplayModeAndHighlightStream) {
  OTrack* source = PictureTrack(u"Source", 1);
  dmPokeMember(source, kOTrackDisplayModeId, int32_t(0));
  Keep(dmAddSubPicStream(source, 1));
  ASSERT_NE(Keep(dmReachHighlightStream(source)), nullptr);
  const std::u16string text = dmScriptOf(source);
  OTrack* target = PictureTrack(u"Target", 1);
  ASSERT_EQ(target->GetHighlightStream(), nullptr);
  dmPasteAll({{target, text}});
  EXPECT_EQ(target->GetDisplayMode(), 0);
  EXPECT_NE(target->GetHighlightStream(), nullptr);
}

}  // namespace
