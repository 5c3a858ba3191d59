// The track editor's stream container on the offscreen platform: which
// rows a track's streams get, reused and added, how the shown rows stack
// when a kind is switched off, which assets it takes, and which subtitle
// import Import Subtitle opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"
#include "StreamShowViews.h"
#include "TrackDisplaySetting.h"
#include "TrackStreamContainerView.h"
#include "VideoFocus.h"
#include "DataStreamView.h"
#include "dmTrackTest.h"

#include "OAudio.h"
#include "OStillTrack.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

namespace {

class RecordingSubtitleHook : public ISubtitleImportHook {
 public:
  void RunImportDialog(OTrack* track, CTrackStreamContainerView* /*container*/) override {
    calls.push_back("dialog");
    last = track;
  }
  void OpenImportWindow(OTrack* track, ooObj* data) override {
    calls.push_back(data ? "window with data" : "window");
    last = track;
  }
  std::vector<std::string> calls;
  OTrack* last = nullptr;
};

class StreamContainer : public dmTrackTest {
 protected:
  void TearDown() override {
    delete container;
    dmTrackTest::TearDown();
  }
  OVideoTrack* VideoTrack(const std::u16string& name) {
    return dmNewVideoTrack(database.Get(), name, [this](auto* o) { return Keep(o); });
  }
  CTrackStreamContainerView* Container(OTrack* track) {
    container = new CTrackStreamContainerView();
    container->Create(QRect(0, 0, 600, 48), static_cast<QWidget*>(nullptr), 0);
    container->SetTrack(track);
    return container;
  }
  // A video track whose main play shows a twenty-minute place holder.
  OVideoTrack* Feature() {
    OVideoTrack* made = VideoTrack(u"Feature");
    const CTimecode start(0, 0, 0, 0, kFrameType30);
    const CTimecode length(0, 20, 0, 0, kFrameType30);
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, start, length);
    video->SetPlaceHolder(true, false);
    Play(made->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, length);
    return made;
  }
  static int Shown(const std::vector<CTrackStreamShowView*>& rows) {
    int shown = 0;
    for (CTrackStreamShowView* row : rows) shown += row->GetStream() && !row->isHidden();
    return shown;
  }

  CTrackStreamContainerView* container = nullptr;
};

// The container's rows for a video track, case by case.
TEST_F(StreamContainer, ContainerRowsFollowTheStreams) {
  OVideoTrack* track = VideoTrack(u"Rows");
  for (int16_t n = 1; n <= 3; ++n) Keep(dmAddAudioStream(track, n));
  Container(track);
  EXPECT_EQ(container->GetAudioRows().size(), 8u);
  EXPECT_EQ(container->GetSubPicRows().size(), 32u);
  EXPECT_EQ(Shown(container->GetAudioRows()), 3) << "3 audio streams, 3 audio rows";

  for (int16_t n = 1; n <= 9; ++n) Keep(dmAddAngle(track, n));
  ASSERT_EQ(container->GetAngleRows().size(), 9u) << "a ninth angle gets a new row";
  EXPECT_EQ(container->GetAngleRows()[8]->GetTrackStream()->GetStreamNumber(), 9);

  CTrackStreamShowView* second = container->GetAudioRow(2);
  ASSERT_NE(second->GetStream(), nullptr);
  ASSERT_TRUE(track->GetAudioStreamList()->Remove(second->GetStream(), false));
  EXPECT_EQ(second->GetStream(), nullptr) << "the removed stream's row is free";
  EXPECT_EQ(Shown(container->GetAudioRows()), 2);
  OAudioStream* again = Keep(dmAddAudioStream(track, 2));
  EXPECT_EQ(second->GetStream(), again) << "a new stream 2 takes the same row";

  const int32_t tall = container->GetRowsHeight();
  const int32_t firstAudioY = container->GetAudioRows()[0]->y();
  const int32_t step = container->GetAngleRows()[0]->GetRowHeight() - 1;
  CTrackDisplaySetting settings;
  container->SetDisplaySettings(&settings);
  settings.SetShowAngles(false);
  EXPECT_EQ(container->GetRowsHeight(), tall - 9 * step) << "the gap closes and the height shrinks";
  EXPECT_EQ(container->GetAudioRows()[0]->y(), firstAudioY - 9 * step);
  container->SetDisplaySettings(nullptr);

  // A list emptied at once frees every row of its kind.
  track->GetAudioStreamList()->RemoveAll();
  EXPECT_EQ(Shown(container->GetAudioRows()), 0);

  // The track's highlight stream (it needs a sub-picture stream) gets the
  // highlight row, below the rest.
  Keep(dmAddSubPicStream(track, 1));
  OHighlightStream* highlights = Keep(track->CreateHighlightStream());
  ASSERT_NE(highlights, nullptr);
  ASSERT_NE(container->GetHighlightRow()->GetStream(), nullptr);
  EXPECT_EQ(container->GetHighlightRow()->GetStream(), highlights);
  EXPECT_EQ(container->GetHighlightRow()->y() + container->GetHighlightRow()->GetRowHeight() - 1,
            container->GetRowsHeight());
}

// A row's play timing change (6239) reaches the container's listeners as
// 6723 with the container.
TEST_F(StreamContainer, RowTimingChangesAreReportedAsRowsChanged) {
  struct tHeard : LListener {
    bool ListenToMessage(int32_t message, void* parameter) override {
      if (message == kMessageStreamRowsChanged) from.push_back(parameter);
      return true;
    }
    std::vector<void*> from;
  } heard;
  OVideoTrack* track = VideoTrack(u"Timing");
  Keep(dmAddAudioStream(track, 1));
  Container(track)->AddListener(&heard);
  auto* line = container->GetAudioRow(1)->GetTimeLine();
  line->BroadcastMessage(kMessagePlayTimingChanged, line);
  EXPECT_EQ(heard.from, std::vector<void*>{container});
}

TEST_F(StreamContainer, ContainerTakesAudioAndSubPictureAssetsOnly) {
  OVideoTrack* track = VideoTrack(u"Drops");
  Container(track);
  EXPECT_EQ(container->WillAcceptClass(kOVideoClassId), kObjectOperationNone);
  EXPECT_EQ(container->WillAcceptClass(kOAC3AudioClassId), kObjectOperationCopy);
  EXPECT_EQ(container->WillAcceptClass(kOSubPicClassId), kObjectOperationCopy);
  EXPECT_EQ(container->GetHighlightObject(), track);
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, CTimecode(0, 0, 0, 0, kFrameType30),
                        CTimecode(0, 0, 10, 0, kFrameType30));
  EXPECT_FALSE(container->DropObject(video, track));

  // An AC-3 asset (a place holder of ten seconds) becomes an audio play
  // of the track on a new audio stream, which gets its row.
  OVideoTrack* feature = Feature();
  container->SetTrack(feature);
  auto* ac3 = Keep(dynamic_cast<ODataFile*>(ooObj::CreateHeld(kOAC3AudioClassId)));
  ASSERT_NE(ac3, nullptr);
  root->AddData(ac3);
  CDuration span = dmSpan(CTimecode(0, 0, 0, 0, kFrameType30), CTimecode(0, 0, 10, 0, kFrameType30));
  ac3->SetDurationRecord(span);
  ac3->SetPlaceHolder(true, false);
  EXPECT_TRUE(container->DropObject(ac3, feature));
  EXPECT_EQ(feature->GetAudioStreamCount(), 1);
  EXPECT_EQ(Shown(container->GetAudioRows()), 1);
}

// An angle play with its own audio stream, once focused, gives the audio
// rows the play's streams; without the focus the track's come back.
TEST_F(StreamContainer, FocusedAnglePlayWithOwnStreamsTakesTheAudioRows) {
  OVideoTrack* track = Feature();
  OAudioStream* trackAudio = Keep(dmAddAudioStream(track, 1));
  Keep(dmAddAudioStream(track, 2));
  OAngle* angle = Keep(dmAddAngle(track, 1));
  auto* play = dynamic_cast<OVideoPlay*>(
      Keep(dmAddPlay(angle, kOAnglePlayClassId, CTimecode(0, 0, 0, 0, kFrameType30))));
  ASSERT_NE(play, nullptr);
  OAudioStream* own =
      Keep(dmAddNumberedStream<OAudioStream>(play->GetAudioStreamList(), kOAudioStreamClassId, 1));
  Container(track);
  EXPECT_EQ(Shown(container->GetAudioRows()), 2);
  container->GetVideoFocus()->SetFocusPlay(play);
  EXPECT_EQ(Shown(container->GetAudioRows()), 1);
  EXPECT_EQ(container->GetAudioRow(1)->GetStream(), own);
  container->GetVideoFocus()->SetFocusPlay(nullptr);
  EXPECT_EQ(Shown(container->GetAudioRows()), 2);
  EXPECT_EQ(container->GetAudioRow(1)->GetStream(), trackAudio);
}

TEST_F(StreamContainer, SubtitleImportChoosesItsHookByControl) {
  RecordingSubtitleHook hook;
  CTrackStreamContainerView::InstallSubtitleImportHook(&hook);
  OVideoTrack* track = VideoTrack(u"Subtitles");
  Container(track);
  container->ImportSubtitle(true);
  container->ImportSubtitle(false);
  OTrack* slides = Keep(dmAddTrack<OTrack>(tracks, kOSlideShowTrackClassId, u"Slides"));
  container->SetTrack(slides);
  container->ImportSubtitle(true);
  OTrack* still = Keep(dmAddTrack<OTrack>(tracks, kOStillShowTrackClassId, u"Still"));
  container->SetTrack(still);
  container->ImportSubtitle(false);
  CTrackStreamContainerView::InstallSubtitleImportHook(nullptr);
  EXPECT_EQ(hook.calls, (std::vector<std::string>{"dialog", "window", "window"}));
  EXPECT_EQ(hook.last, slides);
}

}  // namespace
