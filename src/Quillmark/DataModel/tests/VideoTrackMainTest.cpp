// A video track's main video: the track made for an asset, the one main
// play at the asset's own start, a new asset or a prepared stream taken
// over, the spans the main stream gives, the caption question of video
// streams, the size estimates, the rows and the children views show.
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackTest.h"

#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OTrackPlay.h"
#include "OVideoTrack.h"
#include "dmListReads.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

CTimecode VmAt(uint16_t hour, uint16_t minute, uint16_t second, uint16_t frame = 0) {
  return CTimecode(hour, minute, second, frame, kFrameType30);
}

class VideoTrackMain : public dmTrackTest {
 protected:
  // An NTSC asset of the name whose own timecode starts at the start.
  OVideo* NamedVideo(const std::u16string& name, const CTimecode& start, const CTimecode& length) {
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, start, length);
    video->SetName(name, true, false);
    return video;
  }
  OVideoTrack* NewTrack(const std::u16string& name = u"Main") {
    return Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, name));
  }
};

// A track made for Intro is Intro-t (the next one a unique variant) in the
// folder, its one main play at the asset's own start and no stories or
// angles; a second main play is refused silently on the play path and
// with the text when made by class.
TEST_F(VideoTrackMain, ATrackForAnAssetPlaysItFromItsOwnStart) {
  OVideo* intro = NamedVideo(u"Intro", VmAt(1, 0, 0), VmAt(0, 2, 0));
  OVideoTrack* track = Keep(OVideoTrack::CreateForData(tracks, intro));
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(dmNameOf(track).ToUtf8(), "Intro-t");
  EXPECT_EQ(dmFindNamed<OVideoTrack>(tracks->GetTrackList(), MString(u"Intro-t")), track);
  OMainVideoStream* main = track->GetMainVideoStream();
  ASSERT_EQ(main->GetPlayCount(), 1);
  OVideoPlay* play = track->GetMainVideoPlay();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetClassID(), uint32_t(kOMainVideoPlayClassId));
  EXPECT_EQ(play->GetStartTimeToVideo(), VmAt(1, 0, 0));
  EXPECT_EQ(track->GetMainData(), intro);
  EXPECT_EQ(play->GetDataStream(), main);
  EXPECT_EQ(track->GetStoryCount(), 0);
  EXPECT_EQ(track->GetAngleCount(), 0);
  ASSERT_EQ(track->GetSceneCount(), 1);
  EXPECT_EQ(track->GetFirstScene()->GetSceneTime(), VmAt(1, 0, 0));

  OVideoTrack* again = Keep(OVideoTrack::CreateForData(tracks, intro));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(dmNameOf(again).ToUtf8(), "Intro-t");
  EXPECT_EQ(dmNameOf(again).ToUtf8().rfind("Intro-t", 0), 0u);

  OVideo* other = NamedVideo(u"Other", VmAt(1, 0, 0), VmAt(0, 2, 0));
  {
    dmMessageCapture messages;
    EXPECT_EQ(main->InsertPlay(other, VmAt(1, 1, 0), true, true), nullptr);
    EXPECT_EQ(main->InsertPlay(NamedVideo(u"Later", VmAt(2, 0, 0), VmAt(0, 1, 0)), VmAt(2, 0, 0), true, true),
              nullptr);
    // Only the assets' own reports of their missing files may come.
    for (const auto& message : messages.messages)
      EXPECT_NE(message.text.find("This MPEG video file cannot be opened"), std::string::npos)
          << message.text;
  }
  dmMessageCapture messages;
  EXPECT_EQ(main->CreateChild(kOMainVideoPlayClassId), nullptr);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Two video plays in one stream is not allowed.");
  EXPECT_EQ(messages.messages[0].sender, nullptr);
  EXPECT_EQ(main->GetPlayCount(), 1);
  EXPECT_EQ(track->GetMainData(), intro);
}

// Dropped on an empty main stream at 00:00:20:00 the asset still starts
// where its own timecode starts; video streams take video assets only.
TEST_F(VideoTrackMain, TheMainPlayStartsWhereItsAssetStarts) {
  OVideo* video = NamedVideo(u"Late", VmAt(1, 0, 0), VmAt(0, 1, 0));
  OVideoTrack* track = NewTrack();
  OMainVideoStream* main = track->GetMainVideoStream();
  OPlayReference* play = main->DropData(kOVideoClassId, video->GetObjectID(), VmAt(0, 0, 20));
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->GetStartTimeToVideo(), VmAt(1, 0, 0));
  EXPECT_EQ(track->GetStartTime(), VmAt(1, 0, 0));

  const struct {
    int32_t classId;
    bool accepted;
  } kinds[] = {{kOVideoClassId, true}, {kODataFileClassId, false}, {kOAudioPlayClassId, false}};
  CTimecode at = VmAt(0, 0, 0);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.classId);
    EXPECT_EQ(main->AcceptsData(kind.classId, 1, at), kind.accepted);
  }
}

// A new asset made the main video: the play the track's stream takes has
// the stream as parent, lives in the track's file and shows the asset;
// the old play is gone, the prepared stream leaves nothing behind, the
// track is no longer multiplexed and says so.
TEST_F(VideoTrackMain, ANewMainVideoIsTakenOverByTheTracksStream) {
  OVideo* first = NamedVideo(u"First", VmAt(0, 0, 0), VmAt(0, 1, 0));
  OVideo* second = NamedVideo(u"Second", VmAt(0, 0, 0), VmAt(0, 1, 0));
  OVideoTrack* track = Keep(OVideoTrack::CreateForData(tracks, first));
  ASSERT_NE(track, nullptr);
  TZuzSwizzler<OVideoPlay> old(track->GetMainVideoPlay());
  ASSERT_TRUE(old);
  dmPokeMember(track, kOTrackMultiplexedId, uint8_t(1));
  const int32_t streams = dmCountOfClass(database.Get(), kOMainVideoStreamClassId);

  const dmHeardChange heard = dmHearChange(track, [&] { return track->SetMainVideoData(second); });
  EXPECT_TRUE(heard.answer);
  EXPECT_NE(std::find(heard.sent.begin(), heard.sent.end(), int32_t(kOVideoTrackVideoStreamId)),
            heard.sent.end());
  OMainVideoStream* main = track->GetMainVideoStream();
  ASSERT_EQ(main->GetPlayCount(), 1);
  OVideoPlay* play = track->GetMainVideoPlay();
  ASSERT_NE(play, nullptr);
  EXPECT_NE(play, old.Get());
  EXPECT_EQ(play->GetData(), second);
  EXPECT_EQ(play->GetParent(), main);
  EXPECT_EQ(play->GetDatabase(), track->GetDatabase());
  EXPECT_EQ(old->GetParent(), nullptr);
  EXPECT_FALSE(track->IsMultiplexedStored());
  EXPECT_EQ(dmCountOfClass(database.Get(), kOMainVideoStreamClassId), streams);

  // A prepared stream hands its play and its stored members over and
  // stays empty.
  TZuzSwizzler<OMainVideoStream> prepared(OMainVideoStream::Create());
  ooObj::InsertIntoDatabase(database.Get(), prepared.Get());
  OPlayReference* third = Keep(prepared->InsertPlay(first, VmAt(0, 0, 0), true, true));
  ASSERT_NE(third, nullptr);
  dmPokeMember(prepared.Get(), kooValidId, int16_t(0));
  ASSERT_EQ(main->GetValid(), 1);
  EXPECT_TRUE(track->SetMainVideoStream(prepared.Get()));
  EXPECT_EQ(main->GetValid(), 0);
  EXPECT_EQ(prepared->GetPlayCount(), 0);
  EXPECT_EQ(track->GetMainVideoPlay(), third);
  EXPECT_EQ(third->GetParent(), main);
  EXPECT_EQ(track->GetMainData(), first);
}

// The main stream bounds the other streams by its play's data; the span
// it takes in the track needs only the play.
TEST_F(VideoTrackMain, TheMainStreamsSpansNeedItsPlayAndData) {
  const struct {
    const char* what;
    bool play;
    bool data;
    bool valid;
    bool inTrack;
  } rows[] = {{"play with data", true, true, true, true},
              {"play that lost its data", true, false, false, true},
              {"no play", false, false, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OVideoTrack* track = NewTrack();
    OMainVideoStream* main = track->GetMainVideoStream();
    OVideo* video = NamedVideo(u"Span", VmAt(1, 0, 0), VmAt(0, 2, 0));
    if (row.play) {
      OPlayReference* play =
          Play(main, kOMainVideoPlayClassId, VmAt(1, 0, 10), video, VmAt(0, 0, 10), VmAt(0, 1, 0));
      if (!row.data) play->SetData(nullptr, false);
    }
    CDuration valid;
    CDuration inTrack;
    EXPECT_EQ(main->GetValidDuration(valid), row.valid);
    EXPECT_EQ(main->GetTrackDuration(inTrack), row.inTrack);
    if (row.valid) {
      EXPECT_EQ(valid.GetStartTime(), VmAt(1, 0, 0));
      EXPECT_EQ(valid.GetDuration(), VmAt(0, 2, 0));
    }
    if (row.inTrack) {
      EXPECT_EQ(inTrack.GetStartTime(), VmAt(1, 0, 10));
      EXPECT_EQ(inTrack.GetDuration(), VmAt(0, 1, 0));
    }
  }
}

// An asset whose video file answers the caption question as the test
// says, counting the questions.
class VmCaptionedVideo : public OVideo {
 public:
  bool GetStreamLine21Switch(int32_t field) override {
    asked.push_back(field);
    return field == 1 ? fileField1 : fileField2;
  }
  bool fileField1 = false;
  bool fileField2 = false;
  std::vector<int32_t> asked;
};

// The flags form reads the assets' switches; the file form asks each
// play's video file until one answers yes.
TEST_F(VideoTrackMain, CaptionsAreReadFromTheFlagsOrFromEachVideoFile) {
  auto* stream = Keep(dynamic_cast<OVideoStream*>(ooObj::CreateHeld(kOVideoStreamClassId)));
  ooObj::InsertIntoDatabase(database.Get(), stream);
  std::vector<VmCaptionedVideo*> videos;
  for (int i = 0; i < 2; ++i) {
    auto* video = new VmCaptionedVideo();
    video->InitNew();
    ooObjectHolder::Hold(video);
    Keep<ooObj>(video);
    root->AddData(video);
    CDuration record = dmSpan(VmAt(0, 0, 0), VmAt(0, 1, 0));
    record.SetResolution(kResolutionNTSC);
    video->SetDurationRecord(record);
    Play(stream, kOVideoPlayClassId, VmAt(0, i, 0), video, VmAt(0, 0, 0), VmAt(0, 1, 0));
    videos.push_back(video);
  }
  // The first asset's flag says field 1; the second's file says field 2.
  dmPokeMember(videos[0], kOVideoLine21Switch1Id, uint8_t(1));
  videos[1]->fileField2 = true;

  const struct {
    bool fieldOne;
    bool fromFile;
    bool answer;
    std::vector<int32_t> asked0;
    std::vector<int32_t> asked1;
  } rows[] = {{true, false, true, {}, {}},
              {false, false, false, {}, {}},
              {true, true, false, {1}, {1}},
              {false, true, true, {2}, {2}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.fieldOne) + " " + std::to_string(row.fromFile));
    for (VmCaptionedVideo* video : videos) video->asked.clear();
    EXPECT_EQ(stream->HasLine21(row.fieldOne, row.fromFile), row.answer);
    EXPECT_EQ(videos[0]->asked, row.asked0);
    EXPECT_EQ(videos[1]->asked, row.asked1);
  }
}

// Plays whose size estimate the test gives.
template <class Base>
class VmSizedPlay : public Base {
 public:
  int32_t GetPlaySize() override { return size; }
  int32_t size = 0;
};

template <class Base>
void VmAddSized(ODataStream* stream, int32_t size, const CTimecode& start) {
  auto* play = new VmSizedPlay<Base>();
  play->InitNew();
  ooObjectHolder::Hold(play);
  play->size = size;
  dmPokeMember(play, kOPlayStartTimeToVideoId, start);
  stream->Add(play, true);
}

// Twice the data on disc without angles, three times with one; angles
// count to the data, stories do not.
TEST_F(VideoTrackMain, DiskSpaceCountsTheMainVideoAndTheAngles) {
  const struct {
    const char* what;
    int32_t main;
    int32_t angle;
    int32_t story;
    int32_t size;
    uint64_t disk;
  } rows[] = {{"main video only", 1000, -1, -1, 1000, 2000000},
              {"with an angle", 600, 400, -1, 1000, 3000000},
              {"with a story", 1000, -1, 400, 1000, 2000000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OVideoTrack* track = NewTrack();
    VmAddSized<OMainVideoPlay>(track->GetMainVideoStream(), row.main, VmAt(0, 0, 0));
    if (row.angle >= 0) VmAddSized<OAnglePlay>(Keep(track->CreateAngle()), row.angle, VmAt(0, 0, 0));
    if (row.story >= 0) VmAddSized<OStoryPlay>(Keep(track->CreateStory()), row.story, VmAt(0, 0, 0));
    EXPECT_EQ(track->GetDataSize(), row.size);
    EXPECT_EQ(track->GetDataBytes(), uint64_t(row.size) * 1000u);
    EXPECT_EQ(track->GetRequiredDiskSpace(), row.disk);
    // Making the VOB writes that much: the progress range.
    EXPECT_EQ(track->GetProgressTotal(), int64_t(row.disk));
  }
}

// After the track's rows: Divx, its interval, the main video stream, the
// angles and the stories; the interval can be edited only while Divx is
// on.
TEST_F(VideoTrackMain, TheDivxRowsAndTheStreamLists) {
  OVideoTrack* track = NewTrack();
  dmRowRecorder rows;
  track->AddPropertyEntry(&rows);
  ASSERT_GE(rows.rows.size(), 5u);
  const std::vector<dmRowRecorder::Row> own(rows.rows.end() - 5, rows.rows.end());
  const std::vector<dmRowRecorder::Row> expected = {
      {track, kOVideoTrackDivxId, PropertyKind("bool")},
      {track, kOVideoTrackDivxIntervalId, PropertyKind("usht")},
      {track->GetMainVideoStream(), kOVideoTrackVideoStreamId, PropertyKind("list")},
      {track->GetAngleList(), kOVideoTrackAnglesId, PropertyKind("list")},
      {track->GetStoryList(), kOVideoTrackStoriesId, PropertyKind("list")}};
  EXPECT_EQ(own, expected);

  CPropertyEntry entry;
  for (uint32_t id : {kOVideoTrackDivxId, kOVideoTrackDivxIntervalId})
    EXPECT_TRUE(track->CanShow(&entry, id));
  EXPECT_TRUE(track->CanModify(&entry, kOVideoTrackDivxId));
  EXPECT_FALSE(track->CanModify(&entry, kOVideoTrackDivxIntervalId));
  uint8_t on = 1;
  EXPECT_TRUE(track->SetPropertyValue(&entry, kOVideoTrackDivxId, &on));
  EXPECT_TRUE(track->CanModify(&entry, kOVideoTrackDivxIntervalId));
  uint16_t interval = 9;
  EXPECT_TRUE(track->SetPropertyValue(&entry, kOVideoTrackDivxIntervalId, &interval));
  uint16_t read = 0;
  uint8_t divx = 0;
  ASSERT_TRUE(track->GetPropertyValue(&entry, kOVideoTrackDivxIntervalId, &read));
  ASSERT_TRUE(track->GetPropertyValue(&entry, kOVideoTrackDivxId, &divx));
  EXPECT_EQ(read, 9);
  EXPECT_EQ(divx, 1);
}

// Views show the main stream, the story and angle lists, the track's
// stream lists and the highlight stream; stories and angles leave through
// the track, which renumbers the rest. Every capability a video track
// asks about is there.
TEST_F(VideoTrackMain, ChildrenAndCapabilities) {
  OVideoTrack* track = NewTrack();
  const std::vector<ooObj*> expected = {track->GetMainVideoStream(),
                                        track->GetStoryList(),
                                        track->GetAngleList(),
                                        track->GetAudioStreamList(),
                                        track->GetSubPicStreamList(),
                                        nullptr,
                                        nullptr};
  for (int32_t i = 0; i < int32_t(expected.size()); ++i)
    EXPECT_EQ(track->GetViewChild(i, 0), expected[size_t(i)]) << "child " << i;
  OHighlightStream* highlight = dmReachHighlightStream(track);
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(track->GetViewChild(5, 0), highlight);

  OAngle* first = Keep(track->CreateAngle());
  OAngle* second = Keep(track->CreateAngle());
  OStory* story = Keep(track->CreateStory());
  EXPECT_TRUE(track->RemoveChild(first));
  EXPECT_TRUE(track->RemoveChild(story));
  EXPECT_EQ(track->GetAngleCount(), 1);
  EXPECT_EQ(track->GetStoryCount(), 0);
  EXPECT_EQ(second->GetStreamNumber(), 1);

  for (bool answer : {track->IsVideoTrackKind(), track->CanHaveAngles(), track->CanHaveAudioStreams(),
                      track->CanHaveSubPicStreams(), track->CanHaveHighlights(), track->IsTimedLikeVideo(),
                      track->PlaysVideoFiles()})
    EXPECT_TRUE(answer);
}

}  // namespace
