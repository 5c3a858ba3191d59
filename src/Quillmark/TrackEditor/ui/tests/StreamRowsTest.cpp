// The stream rows by kind on the offscreen platform: labels and colours,
// play moves told to the play-change hook by the row's kind, the
// sub-picture row's trimming rule and bar texts, the angle row's refusal
// to drag, scene thumbnails on video-like rows, and the highlight row's
// new highlights and menu.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "FacetteUiTestSupport.h"
#include "Image.h"
#include "ObjectInterface.h"
#include "RecordingPlayChangeHook.h"
#include "TrackRowTestKit.h"
#include "StreamRows.h"
#include "TrackDisplays.h"
#include "dmTrackTest.h"

#include "OScene.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OTrackPlay.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "ooObjectSelect.h"

namespace {

// Whole seconds on a 30-frame time base. With the rows' usual scale of 30 pixels a second, one
// pixel is one frame and second s lies at x = s * 30 when the origin is 0.
CTimecode KindTc(int s) { return CTimecode(0, 0, s, 0, kFrameType30); }

// Holds one stream row at a time in `view`, over a picture track that SetUp makes anew for each
// test. Tests that need a parent to receive menu commands also fill `frame`.
class KindRows : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    ooObj::DeselectAll();
    row = Keep(dmAddPictureTrack<dmPictureTrack>(tracks, u"Pictures"));
  }
  void TearDown() override {
    // The row goes before the frame: once it is the frame's child, Qt would delete it along with
    // the frame and the unique_ptr would then delete it a second time. Both go before the base
    // fixture takes down its data.
    view.reset();
    frame.reset();
    ooObj::DeselectAll();
    dmTrackTest::TearDown();
  }
  // The place holder video is exactly as long as the play, so PlayAt(on, cls, 1, 2) gives a bar
  // from second 1 to second 3, x 30 to 90, with no data beyond either end.
  OPlayReference* PlayAt(ODataStream* on, int32_t playClass, int startSecond, int seconds) {
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, KindTc(0), KindTc(seconds));
    video->SetPlaceHolder(true, false);
    return Play(on, playClass, KindTc(startSecond), video, KindTc(0), KindTc(seconds));
  }
  // Replaces the row in `view`, so a pointer from an earlier Show is dead after the next one. `on`
  // may be null, for tests of a row without a stream. The row is 600 pixels wide and therefore
  // shows seconds 0 to 20.
  template <class Row>
  Row* Show(ODataStream* on) {
    Row* made = CreateStreamRow<Row>(nullptr);
    view.reset(made);
    made->resize(600, 60);
    made->SetOrigin(KindTc(0));
    made->SetScale(30.0);
    made->SetStream(on);
    made->show();
    return made;
  }
  // Presses, moves and releases through the drag-window protocol.
  void Drag(QPoint from, QPoint to) {
    // A result of 0 means the press started no drag. The ASSERT leaves only this helper, so the
    // calling test still runs its own checks afterwards.
    ASSERT_NE(view->MouseDownDrag(from, true), 0);
    view->DragMove(to);
    EXPECT_TRUE(view->MouseUpDrag(to));
  }

  // A video track whose main video runs the first minute.
  OVideoTrack* FeatureTrack() {
    auto* track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, KindTc(0), KindTc(60));
    video->SetPlaceHolder(true, false);
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, KindTc(0), video, KindTc(0), KindTc(60));
    return track;
  }

  dmPictureTrack* row = nullptr;
  // Declared before `view`, so that plain member destruction also ends the row first.
  std::unique_ptr<rowtest::tCommandFrame> frame;
  std::unique_ptr<CKindStreamView> view;
};

struct tKindCase {
  const char* name;
  // A plain function pointer, so that a table can list row types which share only their base
  // class; Make<Row> supplies it.
  std::unique_ptr<CKindStreamView> (*make)();
  const char* label;  // with stream number 3
  Color_Brush item;
};

// Gives the bare row object. Tests that show it must call Create themselves, unlike those that go
// through Show.
template <class Row>
std::unique_ptr<CKindStreamView> Make() {
  return std::make_unique<Row>();
}

TEST_F(KindRows, LabelsAndColoursByKind) {
  OAudioStream* audio = Keep(dmAddAudioStream(row, 3));
  const tKindCase cases[] = {
      {"video", Make<CVideoStreamView>, "Video", Color_Brush(20)},
      {"angle", Make<CAngleStreamView>, "Angle 3", Color_Brush(20)},
      {"story", Make<CStoryStreamView>, "Story 3", Color_Brush(20)},
      {"audio", Make<CAudioStreamView>, "Audio 3", Color_Brush(34)},
      {"sub-picture", Make<CSubPicStreamView>, "Subpicture 3", Color_Brush(54)},
      {"still", Make<CStillStreamView>, "Still", Color_Brush(50)},
      {"image", Make<CImageStreamView>, "Image (Video or Still)", Color_Brush(50)},
      {"highlight", Make<CHighlightStreamView>, "Highlight", Color_Brush(38)},
  };
  for (const tKindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CKindStreamView> made = c.make();
    // A '3' in the expected label marks the numbered kinds: "Angle 3" must read empty here, while
    // "Still" must read the same with and without a stream.
    const std::string fixed = made->GetLabel().ToUtf8();
    // Numbered labels are empty without a stream.
    if (std::string(c.label).find('3') != std::string::npos)
      EXPECT_TRUE(fixed.empty()) << fixed;
    else
      EXPECT_EQ(fixed, c.label);
    // One audio stream serves all the kinds, since the label takes only its number from the
    // stream; the word and the colour come from the row.
    made->SetStream(audio);
    EXPECT_EQ(made->GetLabel().ToUtf8(), c.label);
    EXPECT_EQ(made->GetItemBrush(), c.item);
    made->SetStream(nullptr);
  }
}

TEST_F(KindRows, PlayMovesReachTheHookByTheRowsKind) {
  OPlayReference* play = PlayAt(row->picture, kOPlayReferenceClassId, 1, 2);
  // No hook installed: the move works all the same.
  Show<CAudioStreamView>(row->picture);
  // The bar runs from x 30 to 90. The press at 45 is clear of both ends, and 30 pixels to the
  // right is one second, so the start goes from 1 s to 2 s.
  Drag(QPoint(45, 20), QPoint(75, 20));
  EXPECT_EQ(play->GetStartTimeToVideo(), KindTc(2));

  using Kind = std::unique_ptr<CKindStreamView> (*)();
  const std::pair<Kind, const char*> rows[] = {{Make<CVideoStreamView>, "VideoPlayChanged"},
                                               {Make<CAudioStreamView>, "AudioPlayChanged"},
                                               {Make<CSubPicStreamView>, "SubPicturePlayChanged"},
                                               {Make<CHighlightStreamView>, "HighlightPlayChanged"}};
  // Where the play starts now, after the drag above. Each pass moves the same play on by one
  // second, so this must keep step with it: 2 before the first row, 6 after the last.
  int second = 2;
  for (const auto& [make, call] : rows) {
    SCOPED_TRACE(call);
    // A new hook for each pass, so that its calls come from this row alone.
    tRecordingPlayChangeHook hook;
    view = make();
    ASSERT_TRUE(view->Create(QRect(0, 0, 600, 60), static_cast<QWidget*>(nullptr)));
    view->SetOrigin(KindTc(0));
    view->SetScale(30.0);
    view->SetStream(row->picture);
    view->show();
    // A press in the bar's middle moves the play one second later.
    const int middle = second * 30 + 30;
    Drag(QPoint(middle, 20), QPoint(middle + 30, 20));
    ++second;
    EXPECT_EQ(play->GetStartTimeToVideo(), KindTc(second));
    ASSERT_FALSE(hook.calls.empty());
    // The number of calls is left open, but each one must carry this kind's name and the moved
    // play.
    for (const auto& [name, object] : hook.calls) {
      EXPECT_EQ(name, call);
      EXPECT_EQ(object, play);
    }
    // The selection is shared by the rows, so whatever this drag left selected would still be so
    // when the next row is pressed.
    ooObj::DeselectAll();
  }
}

TEST_F(KindRows, SubPicturePlaysTrimOnlyWithRepeatAndAngleRowsNeverDrag) {
  OPlayReference* play = PlayAt(row->picture, kOPlayReferenceClassId, 1, 2);
  CSubPicStreamView* subPictures = Show<CSubPicStreamView>(row->picture);
  EXPECT_FALSE(subPictures->CanTrimPlay(play));
  EXPECT_FALSE(subPictures->ShowsDataExtent());
  // A press on the bar's right edge moves the play instead of trimming it.
  Drag(QPoint(89, 20), QPoint(119, 20));
  // Trimming at the right edge would change the length and keep the start. Here the start moves by
  // the 30 pixels dragged and the length stays at two seconds.
  EXPECT_EQ(play->GetStartTimeToVideo(), KindTc(2));
  EXPECT_EQ(play->GetDuration(), KindTc(2));

  // This destroys the sub-picture row, so `subPictures` must not be used from here on. The play
  // now covers x 60 to 120, which puts the press at 90 on the middle of the bar: the refusal is
  // not a miss.
  CAngleStreamView* angles = Show<CAngleStreamView>(row->picture);
  QRect rect;
  EXPECT_EQ(angles->MouseDownDragSelf(QPoint(90, 20), rect, true), 0);
}

// An audio row that says which time a drop of files would start its task
// at, instead of importing them.
class tDropRecordingAudioView : public CAudioStreamView {
 public:
  CBatchCreateDataObjectThread* MakeCreateTask(ODataStream* stream, const CTimecode& time,
                                               resolution_t /*standard*/) override {
    // The stream and time are noted as the row hands them over; returning null gives it no task to
    // run.
    starts.emplace_back(stream, time);
    return nullptr;
  }
  std::vector<std::pair<ODataStream*, CTimecode>> starts;
};

TEST_F(KindRows, FilesDroppedFromTheDesktopStartATaskAtTheTimeUnderThePoint) {
  OAudioStream* audio = Keep(dmAddAudioStream(row, 1));
  auto* shown = Show<tDropRecordingAudioView>(nullptr);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/A.ac3"), QUrl::fromLocalFile("/tmp/B.ac3")});
  // Sends the enter before the drop, in the order Qt delivers them in a real drag. sendEvent
  // returns after the event is handled, so `starts` can be read straight away.
  const auto drop = [&] {
    QDragEnterEvent enter(QPoint(75, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown, &enter);
    QDropEvent event(QPointF(75, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(shown, &event);
  };
  // Without a stream nothing starts.
  drop();
  EXPECT_TRUE(shown->starts.empty());
  shown->SetStream(audio);
  drop();
  // Two files dropped together ask for one task, not one each.
  ASSERT_EQ(shown->starts.size(), 1u);
  EXPECT_EQ(shown->starts[0].first, audio);
  // x 75 at 30 pixels a second is 2.5 seconds, that is 2 seconds and 15 frames.
  EXPECT_EQ(shown->starts[0].second, CTimecode(0, 0, 2, 15, kFrameType30));
  // A row that takes no files starts nothing.
  EXPECT_FALSE(CVideoStreamView().TakesFiles());
}

TEST_F(KindRows, SubPictureBarsNameTheirDisplayStop) {
  OSubPicStream* subPictures = Keep(dmAddSubPicStream(row, 1));
  const auto subPicture = [&](const char16_t* name, bool stop, int startSecond) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->GetDisplayStart();
    made->SetName(name, true, false);
    if (stop) {
      EXPECT_TRUE(made->SetDisplayStopTime(KindTc(2)));
    }
    // Makes sure the two sub-pictures really differ in their stop before the bar texts are
    // compared.
    EXPECT_EQ(made->HasDisplayStop(), stop);
    Play(subPictures, kOSubPicPlayClassId, KindTc(startSecond), made, KindTc(0), KindTc(3));
    return made;
  };
  // The bars lie at x 30 to 120 and 300 to 390, apart from each other and both inside the
  // 600-pixel row that is grabbed below.
  OSubPic* titles = subPicture(u"Titles", true, 1);
  OSubPic* credits = subPicture(u"Credits", false, 10);
  CSubPicStreamView* shown = Show<CSubPicStreamView>(subPictures);
  EXPECT_EQ(shown->GetItemText(titles).ToUtf8(), "Titles(with Stop)");
  EXPECT_EQ(shown->GetItemText(credits).ToUtf8(), "Credits(no Stop)");
  // Data that is no sub-picture, and none, have no text.
  OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, KindTc(0), KindTc(1));
  EXPECT_TRUE(shown->GetItemText(video).IsEmpty());
  EXPECT_TRUE(shown->GetItemText(nullptr).IsEmpty());
  facettetest::Grab(shown, "track_subpicture_row");
}

// A scene display holding a plain picture of one colour.
class tColouredSceneDisplay : public CSceneDisplay {
 public:
  tColouredSceneDisplay(CObjectInterface* view, OScene* scene, QRgb colour) : CSceneDisplay(view) {
    SetObject(scene);
    // Three bytes a pixel in the order red, green, blue, 7200 in all, to match the size, colour
    // order and depth given to CImage.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 60 * 40; ++i)
      pixels.insert(pixels.end(), {uint8_t(qRed(colour)), uint8_t(qGreen(colour)), uint8_t(qBlue(colour))});
    SetImage(new CImage(60, 40, pixels.data(), ePixelColorOrderRGB, 3));
  }
};

struct tThumbnailCase {
  const char* name;
  std::unique_ptr<CKindStreamView> (*make)();
  // The scene is at 3 s, so an origin of 1 puts it at x 60 and an origin of 4 at x -30, where a
  // 60-pixel picture would end well short of the pixel tested.
  int originSecond;
  bool shown;
};

TEST_F(KindRows, VideoLikeRowsShowTheirScenesThumbnails) {
  OVideoTrack* track = FeatureTrack();
  OAngle* angle = Keep(dmAddAngle(track, 1));
  OScene* scene = Keep(dmAddScene(track, KindTc(3), u"Opening"));
  const QRgb picture = qRgb(200, 40, 160);
  const tThumbnailCase cases[] = {
      {"video row", Make<CVideoStreamView>, 1, true},
      {"video row, the scene left of the view", Make<CVideoStreamView>, 4, false},
      // The angle row shows the angle scene's picture, and there is none.
      {"angle row", Make<CAngleStreamView>, 1, false},
  };
  for (const tThumbnailCase& c : cases) {
    SCOPED_TRACE(c.name);
    view = c.make();
    tColouredSceneDisplay display(view.get(), scene, picture);
    const std::vector<CSceneDisplay*> scenes = {&display};
    ASSERT_TRUE(view->Create(QRect(0, 0, 600, 60), static_cast<QWidget*>(nullptr)));
    view->SetOrigin(KindTc(c.originSecond));
    view->SetScale(30.0);
    // The angle case is picked out by its name, so renaming it in the table would silently give
    // that row the main video stream.
    view->SetStream(std::string(c.name) == "angle row" ? static_cast<ODataStream*>(angle)
                                                       : track->GetMainVideoStream());
    view->SetSceneReferences(&scenes);
    view->show();
    if (c.shown) facettetest::Grab(view.get(), "track_video_row_thumbnail");
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The row was given the address of `scenes`, which ends with this pass, so the row goes first.
    // The grabbed image no longer needs it.
    view.reset();
    // The scene at 3 s lies at x 60: the picture 60 x 40 there, framed in
    // colour 20.
    EXPECT_EQ(image.pixel(90, 20) == picture, c.shown);
    if (!c.shown) continue;
    const QRgb frameColour = facettetest::Table(Color_Brush(20));
    // The top, bottom and right edges: the picture covers x 60 to 119 and y 0 to 39.
    for (QPoint p : {QPoint(90, 0), QPoint(90, 39), QPoint(119, 20)})
      EXPECT_EQ(image.pixel(p), frameColour) << p.x() << "," << p.y();
    EXPECT_NE(image.pixel(121, 20), picture);
  }
}

TEST_F(KindRows, NewHighlightsAndTheHighlightRowsMenu) {
  // A menu picture with a scene at its start.
  dmPictureTrack* track = PictureTrack(u"Menu", 0);
  Keep(dmAddScene(track, KindTc(0), u"Buttons"));
  OHighlightStream* highlights = Keep(dmReachHighlightStream(track));
  ASSERT_NE(highlights, nullptr);
  // Without a stream nothing is made.
  auto* shown = Show<rowtest::tCommitCounted<CHighlightStreamView>>(nullptr);
  shown->NewHighlightAt(KindTc(3));
  EXPECT_EQ(shown->access->commits, 0);

  shown->SetStream(highlights);
  shown->NewHighlightAt(KindTc(3));
  ASSERT_EQ(highlights->GetPlayCount(), 1);
  OPlayReference* made = highlights->GetFirstPlay();
  EXPECT_EQ(shown->GetItemCount(), 1);
  EXPECT_EQ(shown->access->commits, 1);

  // The menu over the highlight: the view's items with "Align Highlight",
  // then the highlight's own commands; the chosen one goes to the frame.
  frame = std::make_unique<rowtest::tCommandFrame>();
  frame->resize(600, 60);
  // Qt hides a widget when its parent changes, hence the second show() below.
  shown->setParent(frame.get());
  frame->show();
  shown->show();
  const QRect bar = shown->GetPlayRect(made);
  ASSERT_FALSE(bar.isEmpty());
  {
    rowtest::tMenuPick pick("Align Highlight", "track_highlight_row_menu");
    rowtest::OpenContextMenu(shown, bar.center());
    // Guards the reads of the first six entries and of ids[5]; a seventh means that the
    // highlight's own commands follow the view's.
    ASSERT_GE(pick.items.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(pick.items.begin(), pick.items.begin() + 6),
              (std::vector<std::string>{"Cut", "Copy", "Paste", "Clear", "-", "Align Highlight"}));
    EXPECT_EQ(pick.ids[5], uint32_t(kCmdAlignHighlight));
    EXPECT_NE(std::find(pick.items.begin(), pick.items.end(), "Remove All Button Links"), pick.items.end());
  }
  EXPECT_TRUE(made->IsSelected());
  EXPECT_EQ(frame->commands, std::vector<uint32_t>{kCmdAlignHighlight});
  // Other rows' menus hold no "Align Highlight".
  view = std::make_unique<CVideoStreamView>();
  ASSERT_TRUE(view->Create(QRect(0, 0, 600, 60), frame.get()));
  view->SetStream(track->picture);
  view->show();
  rowtest::tMenuPick pick("");
  rowtest::OpenContextMenu(view.get(), QPoint(30, 20));
  EXPECT_EQ(std::find(pick.items.begin(), pick.items.end(), "Align Highlight"), pick.items.end());
  // Without this, a menu that never opened would pass the check above.
  EXPECT_FALSE(pick.items.empty());
}

}  // namespace
