// The track editor window on the offscreen platform: Import Chapter
// through a file dialog the test answers, the zoom and the five-second
// scrolling, the command tables, and the window's layout, grabbed.
#include <QApplication>
#include <QFileDialog>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "DataShowView.h"
#include "FacetteUiTestSupport.h"
#include "ModalAnswer.h"
#include "TimeHeaderView.h"
#include "TimeView.h"
#include "TimeWrapper.h"
#include "TrackStreamContainerView.h"
#include "TrackView.h"
#include "TrackViewRules.h"
#include "StreamShowViews.h"
#include "dmTrackTest.h"

#include "OAudio.h"
#include "OStillTrack.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// Times are compared as text, so that a failed expectation prints a readable value such as
// 00:00:09:15 instead of raw bytes.
std::string WinText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// Draws every coalesced repaint of the window's tree now (no waiting for
// the repaint timer).
void FlushRepaints(QWidget* top) {
  // findChildren returns descendants at every depth but not the widget itself, so the top is
  // appended. The cast below passes over plain Qt widgets, and only windows with a repaint pending
  // get the timer call.
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.push_back(top);
  for (QWidget* widget : widgets)
    if (auto* window = dynamic_cast<CScrollWindow*>(widget); window && window->IsRepaintPending())
      window->OnTimer(CScrollWindow::kRepaintTimerId);
}

// Each test makes its own view, with the wrapper list already in place, and leaves it in the view
// member for TearDown.
class TrackEditorWindow : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    wrappers = std::make_unique<CTimeWrapperList>();
  }
  // Runs in reverse order of creation: the view goes first, then the wrapper list, then the base's
  // database. Deleting a null view does nothing, so a test may stop before it makes one.
  void TearDown() override {
    delete view;
    wrappers.reset();
    dmTrackTest::TearDown();
  }
  // The callback passes what the helper makes through the fixture's Keep.
  OVideoTrack* VideoTrack(const std::u16string& name) {
    return dmNewVideoTrack(database.Get(), name, [this](auto* o) { return Keep(o); });
  }
  // A video track whose main play shows a twenty-minute place holder.
  OVideoTrack* Feature() {
    // The play covers 00:00:00:00 to 00:20:00:00, so the chapter times and the current time of 12
    // seconds used with this track lie inside it.
    OVideoTrack* made = VideoTrack(u"Feature");
    const CTimecode start(0, 0, 0, 0, kFrameType30);
    const CTimecode length(0, 20, 0, 0, kFrameType30);
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, start, length);
    video->SetPlaceHolder(true, false);
    Play(made->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, length);
    return made;
  }

  // Owned by the fixture once assigned; a test must not delete it or give it an owning parent.
  CTrackView* view = nullptr;
  std::unique_ptr<CTimeWrapperList> wrappers;
};

TEST_F(TrackEditorWindow, ImportChapterMakesScenesFromTheChosenFile) {
  const std::string path = folder.Path("Chapters.txt");
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the dialog names it.
  std::ofstream(path) << "00:00:01:00\n00:00:05:00\n00:00:09:15\n";
  view = CTrackView::CreateTrackView(nullptr);
  OVideoTrack* track = Feature();
  view->SetTrack(track);
  // The answer is prepared before DoCommand, because the command opens a modal dialog that needs
  // somebody to close it.
  CModalAnswer answer = AnswerModal<QFileDialog>("Import Chapter", [&](QFileDialog* dialog) {
    dialog->selectFile(QString::fromStdString(path));
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  view->DoCommand(kCmdImportChapter);
  // Checked before the scenes, so that a dialog left unanswered is reported as such and not as a
  // wrong scene list.
  ASSERT_EQ(answer.Wait(), "");
  std::vector<std::string> times;
  // Scenes are numbered from 1, so the loop includes the count itself.
  for (int32_t i = 1; i <= track->GetSceneCount(); ++i)
    times.push_back(WinText(track->GetScene(i)->GetSceneTime()));
  EXPECT_EQ(times, (std::vector<std::string>{"00:00:01:00", "00:00:05:00", "00:00:09:15"}));
}

// New Scene makes a scene at the track's current time; enabled once the
// track has one.
TEST_F(TrackEditorWindow, NewSceneAtTheCurrentTime) {
  view = CTrackView::CreateTrackView(nullptr);
  OVideoTrack* track = Feature();
  view->SetTrack(track);
  ASSERT_TRUE(view->SetCurrentTime(CTimecode(0, 0, 12, 0, kFrameType30)));
  // Reported as disabled while the track has no scene, yet the DoCommand below still makes the
  // first one: the enabled state does not hold back the command itself.
  EXPECT_FALSE(view->GetTimeView()->IsCommandEnabled(kCmdNewScene));
  view->DoCommand(kCmdNewScene);
  ASSERT_EQ(track->GetSceneCount(), 1);
  EXPECT_EQ(WinText(track->GetScene(1)->GetSceneTime()), "00:00:12:00");
  EXPECT_TRUE(view->GetTimeView()->IsCommandEnabled(kCmdNewScene));
  EXPECT_EQ(view->GetTimeView()->GetSceneReferences().size(), 1u) << "the rows draw its line";
}

TEST_F(TrackEditorWindow, ZoomAndFiveSecondScrolling) {
  view = CTrackView::CreateTrackView(nullptr);
  CTrackTimeView* time = view->GetTimeView();
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->GetZoomIndex(), 4);
  EXPECT_EQ(time->GetScale(), 2.0) << "a new view draws at 2 pixels a second";
  // Two steps more than index 4 allows; the index stops at 0 instead of going negative.
  for (int i = 0; i < 6; ++i) time->ZoomOut();
  EXPECT_EQ(time->GetZoomIndex(), 0);
  // An index out of range is ignored: the view stays at 0 and is not moved to the highest step.
  time->SetZoomIndex(10);
  EXPECT_EQ(time->GetZoomIndex(), 0);
  // More steps than the scale has; zooming in ends at 60 pixels a second.
  for (int i = 0; i < 12; ++i) time->ZoomIn();
  EXPECT_EQ(time->GetScale(), 60.0);
  // Back to 2 pixels a second, which the pixel numbers further down rely on.
  time->SetZoomIndex(4);

  dmPictureTrack* track = PictureTrack(u"Late", 0);
  // Set before SetTrack, which takes the start from the first play. 00:01:07:12 is rounded down to
  // a multiple of five seconds, 65, and one scroll step is five seconds, so the minimum is 65 / 5
  // = 13.
  dmPokeMember(track->picture->GetFirstPlay(), kOPlayStartTimeToVideoId,
               CTimecode(0, 1, 7, 12, kFrameType30));
  view->SetTrack(track);
  EXPECT_EQ(WinText(time->GetStartTime()), "00:01:05:00");
  EXPECT_EQ(time->GetScrollMinimum(), 13);
  const int32_t maximum = time->GetScrollMaximum();
  EXPECT_EQ(time->GetScrollBar()->maximum(), maximum);
  // Code 7 lands one step short of the maximum. The first code 1 then takes that step, and the
  // second shows that the position stops there.
  time->OnHScroll(7, 0);
  EXPECT_EQ(time->GetScrollPosition(), maximum - 1);
  time->OnHScroll(1, 0);
  time->OnHScroll(1, 0);
  EXPECT_EQ(time->GetScrollPosition(), maximum);
  time->OnHScroll(5, 13);
  EXPECT_EQ(time->GetScrollPosition(), maximum) << "thumb tracking does not move";
  // Code 4 does take the position: 14 is one step past the minimum of 13, so the offset is 5
  // seconds and the rows begin at 65 + 5 = 70 seconds.
  time->OnHScroll(4, 14);
  EXPECT_EQ(WinText(time->GetOffsetTime()), "00:00:05:00");
  EXPECT_EQ(WinText(time->GetContainer()->GetOrigin()), "00:01:10:00") << "start + offset reach the rows";

  // TimeToX measures against the offset time alone.
  EXPECT_EQ(time->TimeToX(CTimecode(0, 0, 7, 0, kFrameType30)), 4);
  // At 2 pixels a second, 124 pixels are 62 seconds; with the offset of 5 that is 00:01:07, whose
  // seconds field is 7, the same as 5 + 2. The other way round, 7 seconds less the offset of 5
  // gives 4 pixels.
  EXPECT_EQ(time->XToTime(124).GetSecond(), time->GetOffsetTime().GetSecond() + 2);

  // Only the message is sent; the view and its time view must both let go of the track on hearing
  // it.
  track->Notify(kooMessageTrashed, 0, 0);
  EXPECT_EQ(view->GetTrack(), nullptr) << "a trashed track empties the editor";
  EXPECT_EQ(time->GetTrack(), nullptr);
  EXPECT_FALSE(view->DropFiles({MString(u"/nowhere/clip.m2v")})) << "no track, no task";

  OTrack* still = Keep(dmAddTrack<OTrack>(tracks, kOStillShowTrackClassId, u"Still"));
  view->SetTrack(still);
  // Showing a still-show track replaces the scale of 2 set above, and the header and the scene row
  // must follow the time view.
  EXPECT_EQ(time->GetScale(), 60.0);
  EXPECT_EQ(time->GetHeader()->GetTimeLine()->GetScale(), 60.0);
  EXPECT_EQ(time->GetSceneRow()->GetTimeLine()->GetScale(), 60.0);
}

// A time view that records the commands that reach it.
class RecordingTimeView : public CTrackTimeView {
 public:
  void DoCommand(uint32_t id) override {
    // Recorded first and then passed on, so the toggles still take effect and can be checked
    // later.
    done.push_back(id);
    CTrackTimeView::DoCommand(id);
  }
  std::vector<uint32_t> done;
};

// Create asks NewTimeView for its time view, which lets the test put in the recording one.
class RecordingTrackView : public CTrackView {
 protected:
  CTrackTimeView* NewTimeView() override { return new RecordingTimeView(); }
};

TEST_F(TrackEditorWindow, CommandTables) {
  using namespace trackview;
  auto* recording = new RecordingTrackView();
  view = recording;
  ASSERT_TRUE(view->Create(QRect(0, 0, 320, 240), static_cast<QWidget*>(nullptr), 0));
  auto* time = static_cast<RecordingTimeView*>(view->GetTimeView());
  for (uint32_t id : kForwardedCommands) view->DoCommand(id);
  // These must not reach the time view; the comparison below would show them as extra entries.
  for (uint32_t id : {kCmdFirstScene, kCmdLastScene, kCmdNextIFrame, kCmdNextScene, kCmdPreviousIFrame,
                      kCmdPreviousScene, kCmdScreenView})
    view->DoCommand(id);
  // Compares whole lists, so a missing, repeated or reordered command fails as well.
  EXPECT_EQ(time->done, std::vector<uint32_t>(kForwardedCommands.begin(), kForwardedCommands.end()))
      << "the forwarded ids only";
  EXPECT_TRUE(view->IsCommandEnabled(kCmdScreenView));
  EXPECT_TRUE(view->IsCommandEnabled(kCmdStreamView));
  EXPECT_FALSE(view->IsCommandEnabled(kCmdNextScene));

  const uint32_t toggles[] = {kCmdShowAngles,     kCmdShowAudioStreams, kCmdShowHighlightStreams,
                              kCmdShowMainStream, kCmdShowStories,      kCmdShowSubpictureStreams};
  // The order matters: the flags in each case's asks line up with these ids by position.
  const uint32_t trackQuestions[] = {kCmdImportSubtitle, kCmdNewAngle, kCmdNewAudioStream, kCmdNewHighlight,
                                     kCmdNewSubpictureStream};
  OVideoTrack* video = VideoTrack(u"Video");
  OTrack* still = Keep(dmAddTrack<OTrack>(tracks, kOStillShowTrackClassId, u"Still"));
  const struct {
    const char* name;
    OTrack* track;
    std::vector<bool> asks;  // as trackQuestions
  } cases[] = {{"video track", video, {true, true, true, true, true}},
               {"still-show track: a highlight", still, {false, false, false, true, false}},
               {"no track", nullptr, {false, false, false, false, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One view serves all the cases, so each pass also checks that the answers change with the
    // track.
    view->SetTrack(c.track);
    std::vector<bool> enabled;
    for (uint32_t id : trackQuestions) enabled.push_back(time->IsCommandEnabled(id));
    EXPECT_EQ(enabled, c.asks);
    // The toggles belong to the view and not to the track: they stay enabled and unchecked across
    // the changes, even with no track.
    for (uint32_t id : toggles) {
      EXPECT_TRUE(time->IsCommandEnabled(id)) << id;
      EXPECT_FALSE(time->IsCommandChecked(id)) << id << " was toggled off above";
    }
    EXPECT_TRUE(time->IsCommandEnabled(kCmdZoomIn));
    EXPECT_FALSE(time->IsCommandEnabled(kCmdNewStory));
    EXPECT_FALSE(time->IsCommandEnabled(kCmdImportChapter));
    EXPECT_FALSE(time->IsCommandEnabled(kCmdNewScene)) << "no scene yet";
    EXPECT_FALSE(time->IsCommandEnabled(kCmdAlignHighlight)) << "no highlight stream";
  }
}

TEST_F(TrackEditorWindow, WindowLayoutGrabbed) {
  OVideoTrack* track = VideoTrack(u"Layout");
  Keep(dmAddAudioStream(track, 1));
  Keep(dmAddAudioStream(track, 2));
  Keep(dmAddSubPicStream(track, 1));
  view = CTrackView::CreateTrackView(nullptr);
  // Sized before it is shown, since the geometry below is worked out for 800 by 400.
  view->resize(800, 400);
  view->SetTrack(track);
  view->show();
  QApplication::processEvents();
  CTrackTimeView* time = view->GetTimeView();
  EXPECT_EQ(time->geometry(), QRect(0, 0, 800, 400));
  // Row heights are read from the rows, so only the way they are stacked is fixed here.
  const int header = time->GetHeader()->GetRowHeight();
  const int scene = time->GetSceneRow()->GetRowHeight();
  EXPECT_EQ(time->GetHeader()->geometry(), QRect(0, 0, 800, header));
  EXPECT_EQ(time->GetContainer()->geometry().topLeft(), QPoint(0, header - 1));
  // The rows start at header - 1 and end where the scene row begins, at 400 - scene - 16; the
  // difference is 400 - header - scene - 15.
  EXPECT_EQ(time->GetContainer()->GetViewRect().height() + 0, 400 - header - scene - 15);
  EXPECT_EQ(time->GetSceneRow()->geometry(), QRect(0, 400 - scene - 16, 800, scene));
  // 383 + 17 = 400 reaches the bottom edge. The scene row's last pixel line is also 383, so the
  // two overlap by one line.
  EXPECT_EQ(time->GetScrollBar()->geometry(), QRect(0, 383, 800, 17));

  // GetAllRows returns hidden rows too, so only those on show are collected.
  std::vector<CTrackStreamShowView*> shown;
  for (CTrackStreamShowView* row : time->GetContainer()->GetAllRows())
    if (!row->isHidden()) shown.push_back(row);
  ASSERT_EQ(shown.size(), 4u) << "video, two audio and one sub-picture row";
  EXPECT_EQ(shown[0]->y(), 0);
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_EQ(shown[i]->y() - shown[i - 1]->y(), shown[i - 1]->GetRowHeight() - 1) << "one shared pixel line";

  time->ZoomIn();
  QApplication::processEvents();
  // Pending repaints are drawn now, so that the grab shows the rows at the new scale.
  FlushRepaints(view);
  auto* header_scale = time->GetHeader()->GetTimeLine();
  EXPECT_EQ(header_scale->GetScale(), 4.0);
  // One zoom step doubled the scale from 2 to 4, where ticks every 30 seconds stand 120 pixels
  // apart.
  EXPECT_EQ(CTimeHeaderView::TickIntervalSeconds(4.0), 30);
  facettetest::Grab(view, "track_view_zoomed");
}

}  // namespace
