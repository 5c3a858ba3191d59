// The track editor's stream rows on the offscreen platform: a row of three
// plays drawn and read at pixels, moves and trims dragged through the
// drag-window protocol, a rubber band, a scene line dragged, and an asset
// dropped on the row.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DataStreamView.h"
#include "DragIndicator.h"
#include "FacetteUiTestSupport.h"
#include "LattimerUiServices.h"
#include "QuillmarkDragDrop.h"
#include "TimeLineEdits.h"
#include "TrackDisplays.h"
#include "dmTrackTest.h"

#include "OTrackDataStream.h"
#include "OVideoTrack.h"
#include "ooObjectSelect.h"

namespace {

CTimecode RowTc(int s, int f = 0) { return CTimecode(0, 0, s, f, kFrameType30); }

// A picture row that takes videos dropped on it at the time it is given,
// and says which times it was asked about.
class RowDropStream : public dmLimitedStream<OImageStream> {
 public:
  bool AcceptsData(int32_t classId, int32_t, CTimecode& time) override {
    asked.push_back(time);
    return classId == kOVideoClassId;
  }
  OPlayReference* DropData(int32_t classId, int32_t objectId, const CTimecode& time) override {
    ooObj* data = ooObj::FindObject(GetDatabase(), classId, objectId, true);
    if (!data) return nullptr;
    OPlayReference* play = dmAddPlay(this, kOPlayReferenceClassId, time, data);
    dmPokeMember(play, kOPlayDurationId, RowTc(1));
    return play;
  }
  std::vector<CTimecode> asked;
};

class StreamRows : public dmTrackTest {
 protected:
  const StServices services;
  void SetUp() override {
    dmTrackTest::SetUp();
    ooObj::DeselectAll();
    row = Keep(dmAddPictureTrack<dmPictureTrack>(tracks, u"Pictures"));
    stream = row->picture;
    CQuillmarkDragSource::Startup();
    LattimerUiServices().runDrag = [this](QMimeData* data) { block = data->data(kQuillmarkDataMime); };
  }
  void TearDown() override {
    view.reset();
    CQuillmarkDragSource::Shutdown();
    ooObj::DeselectAll();
    dmTrackTest::TearDown();
  }
  // A play of its own video (as long as the play) at the second.
  OPlayReference* PlayAt(ODataStream* on, int startSecond, int seconds) {
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, RowTc(0), RowTc(seconds));
    return Play(on, kOPlayReferenceClassId, RowTc(startSecond), video, RowTc(0), RowTc(seconds));
  }
  template <class View = CTrackDataStreamView>
  View* Show(ODataStream* on, double scale, int width = 600) {
    auto* made = new View();
    view.reset(made);
    EXPECT_TRUE(made->Create(QRect(0, 0, width, 60), static_cast<QWidget*>(nullptr)));
    made->SetOrigin(RowTc(0));
    made->SetScale(scale);
    made->SetStream(on);
    made->show();
    return made;
  }
  QImage Grab(const char* name) {
    facettetest::Grab(view.get(), name);
    return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Presses, moves and releases through the drag-window protocol.
  void Drag(QPoint from, QPoint to) {
    ASSERT_NE(view->MouseDownDrag(from, true), 0);
    view->DragMove(to);
    EXPECT_TRUE(view->MouseUpDrag(to));
  }

  dmPictureTrack* row = nullptr;
  ODataStream* stream = nullptr;
  std::unique_ptr<CDataStreamView> view;
  QByteArray block;
};

bool IsWhite(const QImage& image, int x, int y) {
  return image.pixel(x, y) == facettetest::Table(kColorWhite);
}

TEST_F(StreamRows, ThreePlaysAtThirtyPixelsASecondLieWhereTimeToXPutsThem) {
  const std::vector<OPlayReference*> plays = {PlayAt(stream, 1, 2), PlayAt(stream, 5, 3),
                                              PlayAt(stream, 12, 4)};
  CDataStreamView* shown = Show(stream, 30.0);
  EXPECT_EQ(shown->GetItemCount(), 3);
  const QImage image = Grab("track_row_three_plays");
  const QRgb fill = facettetest::Table(Color_Brush(20));
  for (OPlayReference* play : plays) {
    const int left = shown->TimeToX(play->GetStartTimeToVideo());
    const int right = shown->TimeToX(play->GetStartTimeToVideo() + play->GetDuration());
    SCOPED_TRACE(left);
    // The bar covers its columns from left up to right, no further.
    EXPECT_FALSE(IsWhite(image, left, 20));
    EXPECT_TRUE(IsWhite(image, left - 1, 20));
    EXPECT_FALSE(IsWhite(image, right - 1, 20));
    EXPECT_TRUE(IsWhite(image, right, 20));
    EXPECT_EQ(image.pixel((left + right) / 2, 20), fill);
    // The item band is 40 pixels high.
    EXPECT_FALSE(IsWhite(image, (left + right) / 2, 39));
    EXPECT_TRUE(IsWhite(image, (left + right) / 2, 45));
  }
  EXPECT_EQ(shown->FindPlayAt(QPoint(170, 20)), plays[1]);
  QString tip;
  QRect tipRect;
  EXPECT_TRUE(shown->GetToolTipText(QPoint(170, 20), tip, tipRect));
  EXPECT_EQ(tipRect, shown->GetPlayRect(plays[1]));
  EXPECT_FALSE(shown->GetToolTipText(QPoint(120, 20), tip, tipRect));
}

TEST_F(StreamRows, DragsMoveTheSelectionAndTrimTheOnePlay) {
  OPlayReference* first = PlayAt(stream, 2, 2);
  OPlayReference* second = PlayAt(stream, 8, 4);
  CDataStreamView* shown = Show(stream, 30.0);
  std::vector<void*> timing;
  struct Heard : LListener {
    explicit Heard(std::vector<void*>& into) : into(into) {}
    bool ListenToMessage(int32_t message, void* parameter) override {
      if (message == kMessagePlayTimingChanged) into.push_back(parameter);
      return false;
    }
    std::vector<void*>& into;
  } heard(timing);
  shown->CTimeLineView::AddListener(&heard);

  // A press inside the play selects it and moves it: 45 pixels, 45 frames.
  Drag(QPoint(100, 20), QPoint(145, 20));
  EXPECT_TRUE(first->IsSelected());
  EXPECT_EQ(first->GetStartTimeToVideo(), RowTc(3, 15));
  EXPECT_FALSE(timing.empty());
  EXPECT_EQ(timing.front(), static_cast<void*>(shown));
  // A press at the right edge trims the end to the released time (the
  // play shows all of its video, so only a shorter end is possible).
  const int right = shown->TimeToX(first->GetEndTimeToVideo());
  Drag(QPoint(right, 20), QPoint(right - 15, 20));
  EXPECT_EQ(first->GetStartTimeToVideo(), RowTc(3, 15));
  EXPECT_EQ(first->GetEndTimeToVideo(), shown->XToTime(right - 15));
  EXPECT_EQ(first->GetEndTimeToVideo(), RowTc(4, 29));
  // Two selected plays move together but never trim.
  second->ExtendSelection();
  const CTimecode secondEnd = second->GetEndTimeToVideo();
  const int secondRight = shown->TimeToX(secondEnd);
  Drag(QPoint(secondRight, 20), QPoint(secondRight + 30, 20));
  EXPECT_EQ(second->GetEndTimeToVideo(), secondEnd);
  shown->CTimeLineView::RemoveListener(&heard);
}

TEST_F(StreamRows, ARubberBandSelectsThePlaysItCoversAndNothingOverAGap) {
  OPlayReference* first = PlayAt(stream, 1, 2);
  OPlayReference* second = PlayAt(stream, 5, 2);
  CDataStreamView* shown = Show(stream, 30.0);
  shown->MouseDownWithControl(QPoint(20, 5));
  ASSERT_NE(shown->GetRubberBand(), nullptr);
  shown->MouseMoveWithControl(QPoint(160, 30));
  shown->MouseUpWithControl(QPoint(160, 30));
  EXPECT_EQ(shown->GetRubberBand(), nullptr);
  EXPECT_TRUE(first->IsSelected());
  EXPECT_TRUE(second->IsSelected());
  // Between the plays: nothing stays selected.
  shown->MouseDownWithControl(QPoint(100, 5));
  shown->MouseUpWithControl(QPoint(130, 30));
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 0);
  // A click on empty space selects the stream.
  shown->MouseUpSelf(QPoint(400, 20));
  EXPECT_TRUE(stream->IsSelected());
}

TEST_F(StreamRows, ASceneLineDragMovesTheSceneByItsFrames) {
  auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, RowTc(0), CTimecode(0, 2, 0, 0, kFrameType30));
  video->SetPlaceHolder(true, false);
  Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, RowTc(0), video, RowTc(0),
       CTimecode(0, 2, 0, 0, kFrameType30));
  OScene* opening = Keep(dmAddScene(track, RowTc(0), u"Opening"));
  OScene* middle = Keep(dmAddScene(track, RowTc(30), u"Middle"));
  CDirectObjectInterface owner;
  std::vector<std::unique_ptr<CSceneDisplay>> displays;
  std::vector<CSceneDisplay*> references;
  for (OScene* scene : {opening, middle}) {
    displays.push_back(std::make_unique<CSceneDisplay>(&owner));
    displays.back()->SetObject(scene);
    references.push_back(displays.back().get());
  }
  OAudioStream* audio = Keep(dmAddAudioStream(track, 1));
  auto* shown = Show<CTrackDataStreamView>(audio, 2.0);
  shown->SetSceneReferences(&references);
  facettetest::Grab(shown, "track_row_scene_lines");

  // 3 pixels off the line: no scene drag.
  QRect rect;
  EXPECT_EQ(shown->MouseDownDrag(QPoint(63, 10), true), 0);
  EXPECT_EQ(shown->GetHeldScene(), nullptr);
  // On the line, 60 pixels at 2 a second on 30 frames: 900 frames later.
  Drag(QPoint(61, 10), QPoint(121, 10));
  EXPECT_EQ(middle->GetSceneTime(), CTimecode(0, 1, 0, 0, kFrameType30));
  EXPECT_EQ(shown->GetHeldScene(), nullptr);
  EXPECT_EQ(opening->GetSceneTime(), RowTc(0));
}

TEST_F(StreamRows, AnAssetDroppedOnTheRowLandsAtTheTimeUnderTheDropPoint) {
  auto* dropRow = Keep(dmAddPictureTrack<dmPictureTrack>(tracks, u"Drops"));
  auto* target = new RowDropStream();
  target->InitNew();
  ooObjectHolder::Hold(target);
  ooObj::InsertIntoDatabase(database.Get(), target);
  target->SetParent(dropRow);
  Keep(target);
  OVideo* asset = Video(kResolutionNTSC, kNonDrop, 0, RowTc(0), RowTc(1));
  CDataStreamView* shown = Show<CDataStreamView>(target, 30.0);

  CQuillmarkDragSource::GetDragSource()->AddObject(asset);
  CQuillmarkDragSource::GetDragSource()->BeginDragDrop();
  QMimeData data;
  data.setData(kQuillmarkDataMime, block);
  const QPoint at(135, 20);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(shown, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(shown, &drop);
  EXPECT_TRUE(drop.isAccepted());

  const CTimecode expected = shown->XToTime(135);
  EXPECT_EQ(expected, RowTc(4, 15));
  ASSERT_FALSE(target->asked.empty());
  EXPECT_EQ(target->asked.back(), expected);
  OPlayReference* placed = target->GetFirstPlay();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetData(), asset);
  EXPECT_EQ(placed->GetStartTimeToVideo(), expected);
  EXPECT_EQ(shown->GetItemCount(), 1);
}

}  // namespace
