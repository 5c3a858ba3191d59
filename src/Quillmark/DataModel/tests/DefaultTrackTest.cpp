// The default track: the name it always keeps, its image stream from the
// start and after reopening, the children views show, no highlight
// stream of its own, streams that take no data, and its rows.
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmTrackTest.h"

#include "OAudio.h"
#include "ODefaultTrack.h"
#include "OTrackDataStream.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Track() makes a new default track, hands it to Keep and adds it to the base fixture's track list
// before a test looks at it, so each test works on a track that already belongs to a database.
class DefaultTrack : public dmTrackTest {
 protected:
  ODefaultTrack* Track() {
    auto* track = Keep(ODefaultTrack::Create());
    tracks->AddTrack(track);
    return track;
  }
};

TEST_F(DefaultTrack, EveryNameIsDefaultTrackAttributes) {
  ODefaultTrack* track = Track();
  EXPECT_EQ(dmNameOf(track).ToUtf8(), "Default Track Attributes");
  // The names tried include a near miss with a suffix and a single blank. What SetName answers is
  // not looked at; only the name read back counts.
  for (const char16_t* name : {u"Anything", u"Default Track Attributes_1", u" ", u"Stills-t"}) {
    track->SetName(name, true, false);
    EXPECT_EQ(dmNameOf(track).ToUtf8(), "Default Track Attributes") << MString(name).ToUtf8();
  }
}

TEST_F(DefaultTrack, ItsImageStreamIsThereFromTheStartAndStays) {
  ODefaultTrack* track = Track();
  OImageStream* stream = track->GetImageStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(int32_t(stream->GetClassID()), kOImageStreamClassId);
  EXPECT_EQ(stream->GetParent(), track);
  EXPECT_EQ(track->GetMainStream(), stream);
  EXPECT_EQ(track->GetPictureStream(), stream);
  EXPECT_EQ(track->GetViewChild(0, 0), stream);
  const int32_t trackId = track->GetObjectID();
  const int32_t streamId = stream->GetObjectID();
  // A zero id here would let the comparison after reopening pass for a stream that was never given
  // an id.
  ASSERT_NE(streamId, 0);

  // The track is found again by class id and object id, and its stream is compared by id, because
  // pointers taken before the reopen say nothing about the objects read from the file.
  ASSERT_NE(Reopen(), nullptr);
  auto* again = Keep(
      dynamic_cast<ODefaultTrack*>(ooObj::FindObject(database.Get(), kODefaultTrackClassId, trackId, true)));
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->GetImageStream(), nullptr);
  EXPECT_EQ(again->GetImageStream()->GetObjectID(), streamId);
}

TEST_F(DefaultTrack, ViewsSeeNoHighlightStreamOfItsOwn) {
  ODefaultTrack* track = Track();
  EXPECT_NE(track->GetViewChild(1, 0), nullptr);
  EXPECT_NE(track->GetViewChild(2, 0), nullptr);
  EXPECT_EQ(track->GetViewChild(3, 0), nullptr);
  EXPECT_EQ(track->GetViewChild(4, 0), nullptr);
  // The order matters: child 3 must be seen as null before this call, since afterwards the same
  // position yields the highlight stream. HasHighlightStream still answers false once the stream
  // can be reached.
  OHighlightStream* highlights = dmReachHighlightStream(track);
  ASSERT_NE(highlights, nullptr);
  EXPECT_EQ(track->GetViewChild(3, 0), highlights);
  EXPECT_EQ(track->GetViewChild(4, 0), nullptr);
  EXPECT_FALSE(track->HasHighlightStream());
  EXPECT_TRUE(track->CanHaveAudioStreams());
  EXPECT_TRUE(track->CanHaveSubPicStreams());
  EXPECT_FALSE(track->IsVideoTrackKind());
  EXPECT_FALSE(track->CanHaveAngles());
  EXPECT_FALSE(track->CanHaveHighlights());
}

// Its streams carry attributes only.
TEST_F(DefaultTrack, ItsStreamsTakeNoData) {
  ODefaultTrack* track = Track();
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  OSubPicStream* subPics = Keep(dmAddSubPicStream(track, 1));
  CTimecode at(0, 0, 0, 0, kFrameType30);
  // Each stream is offered a still, an AC3 sound and a sub-picture, so even data of the stream's
  // own kind has to be refused.
  for (int32_t classId : {kOStillClassId, kOAC3AudioClassId, kOSubPicClassId}) {
    EXPECT_FALSE(track->GetImageStream()->AcceptsData(classId, 0, at)) << classId;
    EXPECT_FALSE(audio->AcceptsData(classId, 0, at)) << classId;
    EXPECT_FALSE(subPics->AcceptsData(classId, 0, at)) << classId;
  }
}

TEST_F(DefaultTrack, ItsLastRowIsTheImageStream) {
  ODefaultTrack* track = Track();
  dmRowRecorder rows;
  track->AddPropertyEntry(&rows);
  // Calling back() on an empty list is undefined, so the test stops here if no row was added.
  ASSERT_FALSE(rows.rows.empty());
  const dmRowRecorder::Row expected{track->GetImageStream(), kODefaultTrackImageStreamId,
                                    PropertyKind("obj ")};
  EXPECT_EQ(rows.rows.back(), expected);
}

}  // namespace
