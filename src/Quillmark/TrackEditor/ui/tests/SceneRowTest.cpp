// The track editor's label rows, time scale and scene row on the offscreen
// platform: the header's ticks read at pixels, the cursor's outline, and
// the scene row's clicks, drags, drags out and context menu on a 30-frame
// track of two scenes; and a row whose scenes' pictures are being made, or
// which is destroyed meanwhile, told of them only on its own thread.
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "BoundedWait.h"
#include "DataShowView.h"
#include "FacetteUiTestSupport.h"
#include "ObjectInterface.h"
#include "LattimerUiServices.h"
#include "QuillmarkDragDrop.h"
#include "RecordingPlayChangeHook.h"
#include "TrackRowTestKit.h"
#include "SceneView.h"
#include "TimeHeaderView.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "TimeWrapper.h"
#include "dmTrackTest.h"

#include "OScene.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "ooObjectSelect.h"

namespace {

CTimecode SceneTc(int m, int s, int f = 0) { return CTimecode(0, m, s, f, kFrameType30); }

using tCountedSceneView = rowtest::tCommitCounted<CSceneView>;

bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

class SceneRow : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    ooObj::DeselectAll();
    wrappers = std::make_unique<CTimeWrapperList>();
    track = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, SceneTc(0, 0), SceneTc(2, 0));
    video->SetPlaceHolder(true, false);
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, SceneTc(0, 0), video, SceneTc(0, 0),
         SceneTc(2, 0));
    opening = Keep(dmAddScene(track, SceneTc(0, 10), u"Opening"));
    middle = Keep(dmAddScene(track, SceneTc(0, 30), u"Middle"));
  }
  void TearDown() override {
    view.reset();
    frame.reset();
    ooObj::DeselectAll();
    wrappers.reset();
    dmTrackTest::TearDown();
  }
  tCountedSceneView* Show(double scale) {
    view = std::make_unique<tCountedSceneView>();
    EXPECT_TRUE(view->Create(QRect(0, 0, 600, 60), static_cast<QWidget*>(nullptr)));
    view->SetOrigin(SceneTc(0, 0));
    view->SetScale(scale);
    view->SetTrack(track);
    view->show();
    return view.get();
  }
  // The row as a child of a frame that records the commands it is sent.
  tCountedSceneView* ShowInFrame(double scale) {
    frame = std::make_unique<rowtest::tCommandFrame>();
    frame->resize(600, 60);
    Show(scale)->setParent(frame.get());
    frame->show();
    view->show();
    return view.get();
  }
  CTimecode Now() {
    CTimecode now;
    EXPECT_TRUE(view->GetCurrentTime(now));
    return now;
  }

  std::unique_ptr<CTimeWrapperList> wrappers;
  OVideoTrack* track = nullptr;
  OScene* opening = nullptr;
  OScene* middle = nullptr;
  std::unique_ptr<rowtest::tCommandFrame> frame;
  std::unique_ptr<tCountedSceneView> view;
};

// Keeps the blocks of the drags the drag source starts instead of running
// them.
class tSceneDragRecorder {
 public:
  tSceneDragRecorder() {
    CQuillmarkDragSource::Startup();
    LattimerUiServices().runDrag = [this](QMimeData* data) {
      blocks.push_back(data->data(kQuillmarkDataMime));
    };
  }
  ~tSceneDragRecorder() { CQuillmarkDragSource::Shutdown(); }
  tSceneDragRecorder(const tSceneDragRecorder&) = delete;
  tSceneDragRecorder& operator=(const tSceneDragRecorder&) = delete;
  std::vector<QByteArray> blocks;

 private:
  StServices mServices;
};

TEST(LabelRow, WithoutATimeLineAndWithANewLabelWidth) {
  CDataShowView* row = CDataShowView::CreateDataShowView(nullptr);
  std::unique_ptr<CDataShowView> owned(row);
  EXPECT_TRUE(row->isHidden());
  EXPECT_EQ(row->GetRowHeight(), 40);
  EXPECT_TRUE(row->GetLabelText().IsEmpty());
  auto* header = CTimeHeaderView::CreateTimeHeaderView(row);
  row->SetTimeLine(header);
  EXPECT_EQ(row->GetRowHeight(), 40);
  EXPECT_EQ(row->GetLabelText().ToUtf8(), "Time Scale");
  EXPECT_EQ(header->geometry(), QRect(120, 0, 200, 48));
  // A new width waits for the next resize.
  row->show();
  row->SetLabelWidth(80);
  EXPECT_EQ(header->x(), 120);
  row->resize(400, 40);
  QApplication::sendPostedEvents();
  EXPECT_EQ(header->geometry(), QRect(80, 0, 320, 40));
}

struct tHeaderCase {
  const char* name;
  double scale;
  CTimecode origin;
  int32_t intervalSeconds;
  CTimecode firstTick;
  CTimecode labelledTick;  // a tick whose text is read (with label)
  const char* label;
};

// Pixels of the header's text band (y 22 to 38) from x to x + width that
// differ from the text drawn alone, in the header's font, black on white.
int TickLabelMismatches(const QImage& header, int x, const char* text, int& inked) {
  QImage alone = facettetest::Canvas(header.width(), header.height());
  QPainter painter(&alone);
  painter.setFont(*UViewUtils::GetFont());
  const int width = painter.fontMetrics().horizontalAdvance(QString::fromUtf8(text));
  painter.drawText(QPoint(x, 22 + painter.fontMetrics().ascent()), QString::fromUtf8(text));
  painter.end();
  int mismatches = 0;
  inked = 0;
  for (int y = 22; y < 39; ++y)
    for (int px = x; px < x + width; ++px) {
      const int expected = qGray(alone.pixel(px, y));
      if (expected < 128) ++inked;
      if (std::abs(qGray(header.pixel(px, y)) - expected) > 48) ++mismatches;
    }
  return mismatches;
}

TEST(TimeHeader, TicksLieAtTheirTimesFromTheWholeMinuteLeftOfTheView) {
  const tHeaderCase cases[] = {
      {"2 px/s: every minute", 2.0, SceneTc(1, 10), 60, SceneTc(1, 0), SceneTc(2, 0), "00:02:00:00"},
      {"30 px/s: every 5 seconds", 30.0, SceneTc(1, 10), 5, SceneTc(1, 0), SceneTc(1, 15), "00:01:15:00"},
      {"1 px/s: every 2 minutes", 1.0, SceneTc(3, 0), 120, SceneTc(3, 0), {}, nullptr},
      {"8 px/s: every 30 seconds", 8.0, SceneTc(0, 0), 30, SceneTc(0, 0), {}, nullptr},
      {"0.5 px/s: every 5 minutes", 0.5, SceneTc(4, 59), 300, SceneTc(4, 0), {}, nullptr},
  };
  for (const tHeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTimeHeaderView header;
    ASSERT_TRUE(header.Create(QRect(0, 0, 600, 40), static_cast<QWidget*>(nullptr)));
    header.SetOrigin(c.origin);
    header.SetScale(c.scale);
    EXPECT_EQ(header.GetTotalHeight(), 40);
    EXPECT_EQ(CTimeHeaderView::TickIntervalSeconds(c.scale), c.intervalSeconds);
    EXPECT_EQ(header.FirstTick(), c.firstTick);
    header.show();
    facettetest::Grab(&header, c.scale == 2.0 ? "track_header_2" : "track_header_other");
    const QImage image = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Each tick's column is dark from y 12 to 20; between ticks the band
    // above the line is not.
    int ticks = 0;
    for (CTimecode tick = c.firstTick; header.TimeToX(tick) < 599; tick = tick + c.intervalSeconds * 30) {
      const int x = header.TimeToX(tick);
      if (x < 1) continue;
      SCOPED_TRACE(x);
      EXPECT_TRUE(IsDark(image, x, 12));
      EXPECT_TRUE(IsDark(image, x, 16));
      EXPECT_FALSE(IsDark(image, x + 1, 15));
      EXPECT_FALSE(IsDark(image, x - 1, 15));
      ++ticks;
    }
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(IsDark(image, 300, 20));
    if (c.label) {
      // The tick's timecode text below it, at its x.
      int inked = 0;
      EXPECT_EQ(TickLabelMismatches(image, header.TimeToX(c.labelledTick), c.label, inked), 0);
      EXPECT_GT(inked, 20);
      // The same place read as a neighbouring time does not match.
      EXPECT_GT(TickLabelMismatches(image, header.TimeToX(c.labelledTick), "00:03:05:00", inked), 0);
    }
  }
}

TEST_F(SceneRow, ClicksDragsAndTheCursor) {
  tCountedSceneView* shown = Show(2.0);
  ASSERT_EQ(shown->GetItemCount(), 2);
  EXPECT_EQ(shown->GetLabel().ToUtf8(), "Scenes");
  EXPECT_EQ(shown->GetTotalHeight(), 60);
  // Opening's line at x 20, Middle's at x 60.
  shown->MouseUpSelf(QPoint(45, 10));
  EXPECT_TRUE(opening->IsSelected());
  EXPECT_FALSE(middle->IsSelected());
  shown->MouseUpSelf(QPoint(10, 10));
  EXPECT_FALSE(opening->IsSelected());
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 0);

  // Ctrl+click sets the time without selecting.
  shown->MouseDownWithControl(QPoint(100, 10));
  EXPECT_EQ(Now(), SceneTc(0, 50));
  EXPECT_EQ(ooObjectSelect::Get()->GetCount(), 0);
  // A double click on a scene sets its time.
  shown->MouseDoubleClick(QPoint(30, 10));
  EXPECT_EQ(Now(), SceneTc(0, 10));

  // The cursor (at x 20) dragged 60 pixels at 2 pixels a second on 30
  // frames: 900 frames later, live while dragging and at the release.
  ASSERT_NE(shown->MouseDownDrag(QPoint(21, 45), true), 0);
  shown->DragMove(QPoint(51, 45));
  EXPECT_EQ(Now(), SceneTc(0, 25));
  EXPECT_TRUE(shown->MouseUpDrag(QPoint(81, 45)));
  EXPECT_EQ(Now(), SceneTc(0, 40));
  EXPECT_EQ(shown->access->commits, 0);
}

TEST_F(SceneRow, SceneMovesCommitOnceAndReachTheDesigner) {
  tCountedSceneView* shown = Show(2.0);
  shown->MouseDoubleClick(QPoint(0, 10));  // the time off both lines
  {
    // No hook installed: a move still works.
    ASSERT_NE(shown->MouseDownDrag(QPoint(61, 10), true), 0);
    ASSERT_EQ(shown->GetMovedScene(), middle);
    shown->DragMove(QPoint(71, 10));
    EXPECT_TRUE(shown->MouseUpDrag(QPoint(71, 10)));
    EXPECT_EQ(middle->GetSceneTime(), SceneTc(0, 35));
    EXPECT_EQ(shown->access->commits, 1);
  }
  tRecordingPlayChangeHook hook;
  // A 0-pixel move leaves the time and the database alone.
  ASSERT_NE(shown->MouseDownDrag(QPoint(71, 10), true), 0);
  shown->DragMove(QPoint(71, 10));
  EXPECT_TRUE(shown->MouseUpDrag(QPoint(71, 10)));
  EXPECT_EQ(middle->GetSceneTime(), SceneTc(0, 35));
  EXPECT_EQ(shown->access->commits, 1);
  EXPECT_TRUE(hook.calls.empty());
  // 60 pixels right: 900 frames later, told to the designer.
  ASSERT_NE(shown->MouseDownDrag(QPoint(71, 10), true), 0);
  shown->DragMove(QPoint(131, 10));
  EXPECT_TRUE(shown->MouseUpDrag(QPoint(131, 10)));
  EXPECT_EQ(middle->GetSceneTime(), SceneTc(1, 5));
  EXPECT_EQ(shown->access->commits, 2);
  ASSERT_FALSE(hook.calls.empty());
  EXPECT_EQ(hook.calls.back(),
            std::make_pair(std::string("NotifyDesigner"), static_cast<const void*>(middle)));
  EXPECT_EQ(shown->GetMovedScene(), nullptr);
}

TEST_F(SceneRow, APressOffTheScenesLineDragsTheSceneOut) {
  tSceneDragRecorder drags;
  tCountedSceneView* shown = Show(2.0);
  shown->MouseDownWithControl(QPoint(150, 10));  // the cursor clear of the presses
  const CTimecode now = Now();
  // Hovering drags nothing out.
  EXPECT_EQ(shown->MouseDownDrag(QPoint(40, 10), false), 0);
  EXPECT_TRUE(drags.blocks.empty());
  // A press inside Opening, off its line: the scene goes to the drag source
  // selected, and nothing moves.
  EXPECT_EQ(shown->MouseDownDrag(QPoint(40, 10), true), 0);
  ASSERT_EQ(drags.blocks.size(), 1u);
  std::vector<SQuillmarkDragRecord> records;
  ASSERT_TRUE(ReadQuillmarkDragData(drags.blocks[0], records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].classId, 170);
  EXPECT_EQ(ooObj::FindObject(database.Get(), records[0].classId, records[0].objectId, true), opening);
  EXPECT_TRUE(opening->IsSelected());
  EXPECT_FALSE(middle->IsSelected());
  EXPECT_EQ(opening->GetSceneTime(), SceneTc(0, 10));
  EXPECT_EQ(Now(), now);
  EXPECT_EQ(shown->GetMovedScene(), nullptr);
  EXPECT_EQ(shown->access->commits, 0);

  // On Middle's line the press moves the scene instead (grabbed while it
  // is dragged); left of the first scene nothing is dragged out.
  ASSERT_NE(shown->MouseDownDrag(QPoint(61, 10), true), 0);
  shown->DragMove(QPoint(101, 10));
  facettetest::Grab(shown, "track_scene_row_moving");
  EXPECT_TRUE(shown->MouseUpDrag(QPoint(61, 10)));
  EXPECT_EQ(shown->MouseDownDrag(QPoint(10, 10), true), 0);
  EXPECT_EQ(drags.blocks.size(), 1u);
  EXPECT_FALSE(opening->IsSelected());
  EXPECT_EQ(middle->GetSceneTime(), SceneTc(0, 30));
}

TEST_F(SceneRow, TheMenuIsTheSceneUnderThePoints) {
  tCountedSceneView* shown = ShowInFrame(2.0);
  const std::vector<std::string> viewItems = {"Cut", "Copy", "Paste", "Clear", "-"};
  {
    // Over Middle's frame: Middle is the menu's object, and the chosen
    // command goes to the frame.
    rowtest::tMenuPick pick("Copy", "track_scene_row_menu");
    rowtest::OpenContextMenu(shown, QPoint(80, 10));
    EXPECT_EQ(pick.items, viewItems);
  }
  EXPECT_TRUE(middle->IsSelected());
  EXPECT_FALSE(opening->IsSelected());
  EXPECT_EQ(frame->commands, std::vector<uint32_t>{kCmdCopy});
  {
    // Left of the first scene: the view's items alone, nothing chosen.
    rowtest::tMenuPick pick("");
    rowtest::OpenContextMenu(shown, QPoint(10, 10));
    EXPECT_EQ(pick.items, viewItems);
  }
  EXPECT_EQ(frame->commands.size(), 1u);
  EXPECT_TRUE(middle->IsSelected());
}

TEST_F(SceneRow, TheCursorIsDrawnAtItsTime) {
  tCountedSceneView* shown = Show(2.0);
  shown->MouseDownWithControl(QPoint(200, 10));
  ASSERT_EQ(Now(), SceneTc(1, 40));
  facettetest::Grab(shown, "track_scene_row");
  const QImage image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int x = 200;
  const int h = 40;
  const int g = 20;
  const QRgb outline = facettetest::Table(Color_Brush(24));
  // The outline's tip, its sides; its bottom (y 60) lies below the row.
  for (QPoint p : {QPoint(x, h), QPoint(x - 2, h + 2), QPoint(x - 5, h + 12), QPoint(x + 5, h + 12),
                   QPoint(x - 5, h + g - 1), QPoint(x + 5, h + g - 1)})
    EXPECT_EQ(image.pixel(p), outline) << p.x() << "," << p.y();
  EXPECT_EQ(image.pixel(x - 4, h + 10), facettetest::Table(Color_Brush(18)));
  EXPECT_EQ(image.pixel(x + 4, h + 10), facettetest::Table(Color_Brush(22)));
  EXPECT_EQ(image.pixel(x, h + 3), facettetest::Table(Color_Brush(21)));
  EXPECT_EQ(image.pixel(x, h + 12), facettetest::Table(Color_Brush(21)));
  EXPECT_EQ(image.pixel(x + 4, h + 12), facettetest::Table(Color_Brush(22)));
}

// A scene row that notes the thread each of its items' pictures is
// announced on; the notes outlive the row.
struct tPictureNotes {
  std::mutex lock;
  std::vector<std::thread::id> threads;
};

class tNotingSceneView : public CSceneView {
 public:
  explicit tNotingSceneView(tPictureNotes& notes) : mNotes(notes) {}
  void RefreshObjectReference(CObjectInterfaceReference* reference) override {
    {
      std::lock_guard hold(mNotes.lock);
      mNotes.threads.push_back(std::this_thread::get_id());
    }
    CSceneView::RefreshObjectReference(reference);
  }

 private:
  tPictureNotes& mNotes;
};

TEST_F(SceneRow, PicturesAreAnnouncedOnTheRowsThreadOnlyAndNotToAGoneRow) {
  // No task dispatcher: the end of a worker could not be brought to this
  // thread.
  CThreadDispatcher::DeleteAll();
  const auto tasksEnded = [] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; };
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "row kept until the pictures are made" : "row gone at once");
    tPictureNotes notes;
    auto row = std::make_unique<tNotingSceneView>(notes);
    ASSERT_TRUE(row->Create(QRect(0, 0, 600, 60), static_cast<QWidget*>(nullptr)));
    row->SetOrigin(SceneTc(0, 0));
    row->SetScale(2.0);
    row->SetTrack(track);
    row->show();
    row->grab();  // drawn: each scene's picture is asked for
    if (kept) qm::test::PollUntil(tasksEnded, "the scenes' picture tasks to end");
    row.reset();
    qm::test::PollUntil(tasksEnded, "the scenes' picture tasks to end");
    std::lock_guard hold(notes.lock);
    for (const std::thread::id& announced : notes.threads) EXPECT_EQ(announced, std::this_thread::get_id());
  }
}

}  // namespace
