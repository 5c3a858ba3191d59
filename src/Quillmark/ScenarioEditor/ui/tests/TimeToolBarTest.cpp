// The time tool bar on Qt's offscreen platform, in the main frame as the
// program assembles it (the application keeping the time wrapper list, the
// frame's tool bar taking the time command handler): the time field and
// the spin in the track editor's bar where its buttons name them, the spin
// stepping once a press and going back to its middle; the mode buttons'
// states and tool tips on a bar of the simulation window's "Clock" layout;
// a field edit against a drop-frame track and a non-drop asset made by
// ffmpeg (the track's end bounded by ffprobe's frame count); and closing
// or leaving a project letting go of the objects followed in it. The bar
// is grabbed to PNG (QM_GRAB_DIR) for a look.
#include "CommandIds.h"
#include "ShellServices.h"
#include "TimeCommandHandler.h"
#include "TimeHooks.h"
#include "TimeInterest.h"
#include "TimeWrapper.h"

#include "ShellFrameFixture.h"
#include "seTimeFollowers.h"

#include "DummyCmdUI.h"
#include "ShellUiServices.h"
#include "MpegProbeSupport.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "OutsideJudge.h"
#include "QuillmarkPageView.h"
#include "QuillmarkProFrame.h"
#include "QuillmarkProView.h"
#include "QuillmarkToolBar.h"
#include "ToolBarButtons.h"
#include "ViewUtils.h"
#include "dmTrackBuilders.h"
#include "dmVideoMedia.h"
#include "ooObjectSelect.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"

namespace {

std::string TtbText(const CTimecode& time) {
  MString text;
  time.GetTime(text);
  return text.ToUtf8();
}

// Presses and releases the mouse in the middle of the spin's half (its
// up or down button).
void TtbPressSpin(QSpinBox* spin, QStyle::SubControl half) {
  QStyleOptionSpinBox option;
  option.initFrom(spin);
  option.rect = spin->rect();
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
  option.buttonSymbols = spin->buttonSymbols();
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  option.frame = spin->hasFrame();
  const QPointF at = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, half, spin).center();
  const QPointF global = spin->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(spin, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(spin, &release);
}

// Types the time into the field and releases Enter in it.
void TtbType(CTimeField* field, const CTimecode& time) {
  field->SetTime(time);
  QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(field, &enter);
}

class TimeToolBar : public ShellFrameTest {
 protected:
  void SetUp() override {
    ShellFrameTest::SetUp();
    ShellServices().makeTimeWrappers = MakeAppTimeWrappers;
    ShellUiServices().makeTimeHandler = MakeFrameTimeHandler;
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    ASSERT_NE(CTimeWrapperList::GetTimeWrapperList(), nullptr);
    ASSERT_NE(frame->GetTimeHandler(), nullptr);
    handler = dynamic_cast<CTimeCommandHandler*>(&frame->GetTimeHandler()->GetCommandHandler());
    ASSERT_NE(handler, nullptr);
  }
  void ShowTrackEditor() {
    frame->GetView()->GetPageView()->GetTabs()->setCurrentIndex(int(EEditorPage::kTrack));
    QApplication::processEvents();
  }
  CQuillmarkToolBar* Bar() const { return frame->GetToolsBar(); }
  std::string Shown() const { return TtbText(handler->GetTimeField()->GetTime()); }
  // A video asset of the file in the project's data folder.
  OVideo* VideoOf(const std::string& path) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    ODataGroup::GetRoot(doc->GetDatabase())->AddData(video);
    EXPECT_TRUE(video->SetFilePath(MString::FromUtf8(path)));
    return video;
  }
  OVideoTrack* TrackOf(OVideo* video) {
    return Keep(OVideoTrack::CreateForData(OTrackGroup::GetRoot(doc->GetDatabase()), video));
  }
  // A place holder of 300 frames from 01:00:00:00 on a new track.
  OVideoTrack* PlaceHolderTrack() {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    ODataGroup::GetRoot(doc->GetDatabase())->AddData(video);
    CDuration span;
    span.SetResolution(kResolutionNTSC);
    span.SetStartTime(CTimecode(1, 0, 0, 0, kFrameType30));
    span.SetDuration(CTimecode(0, 0, 10, 0, kFrameType30));
    video->SetDurationRecord(span);
    video->SetPlaceHolder(true, false);
    return TrackOf(video);
  }

  CTimeCommandHandler* handler = nullptr;
};

TEST_F(TimeToolBar, TheFieldAndSpinStandWhereTheBarNamesThemAndTheSpinStepsOnce) {
  EXPECT_EQ(handler->GetTrackCommand(), kCmdTrackTimecode);
  EXPECT_EQ(handler->GetDataCommand(), kCmdDataTimecode);
  // The handler's two entries in the bar's map, field first.
  const std::vector<SToolBarMapEntry>& map = Bar()->GetButtonsMap();
  ASSERT_EQ(Bar()->GetMapCount(), 2);
  const struct {
    uint32_t id;
    ToolBarButtonFactory factory;
    uint32_t control;
    uint32_t style;
    uint32_t size;
  } entries[] = {{kCmdTimeField, &CToolBarTimecodeEdit::CreateButton, 401, 0x40801001, 80u | (40u << 16)},
                 {kCmdTimeSpin, &CToolBarUpDown::CreateButton, 402, 0x40000000, 14u | (40u << 16)}};
  for (size_t i = 0; i < std::size(entries); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(map[i].commandId, entries[i].id);
    EXPECT_EQ(map[i].factory, entries[i].factory);
    EXPECT_EQ(map[i].style, 0x10000000u);
    EXPECT_EQ(map[i].data[0], entries[i].control);
    EXPECT_EQ(map[i].data[1], entries[i].style);
    EXPECT_EQ(map[i].data[2], entries[i].size);
    EXPECT_EQ(map[i].data[3], 18u);
  }
  // The data editor's bar has no time field.
  EXPECT_EQ(handler->GetTimeField(), nullptr);
  EXPECT_EQ(handler->GetSpinButton(), nullptr);

  // The track editor's: after the Clear button and its separator.
  ShowTrackEditor();
  CTimeField* field = handler->GetTimeField();
  QSpinBox* spin = handler->GetSpinButton();
  ASSERT_TRUE(field && spin);
  const int clear = Bar()->GetItemIndex(kCmdClear);
  ASSERT_EQ(Bar()->GetItemIndex(kCmdTimeField), clear + 2);
  ASSERT_EQ(Bar()->GetItemIndex(kCmdTimeSpin), clear + 3);
  auto* fieldButton = dynamic_cast<CToolBarWindowButton*>(Bar()->GetButton(clear + 2));
  auto* spinButton = dynamic_cast<CToolBarWindowButton*>(Bar()->GetButton(clear + 3));
  ASSERT_TRUE(fieldButton && spinButton);
  EXPECT_EQ(fieldButton->GetWnd(), field);
  EXPECT_EQ(spinButton->GetWnd(), spin);
  EXPECT_EQ(Bar()->GetControl(401), field);
  EXPECT_EQ(Bar()->GetControl(402), spin);
  EXPECT_EQ(field->width(), 80);
  EXPECT_EQ(spin->width(), 14);
  const QWidget* clearFace = Bar()->widgetForAction(Bar()->GetButton(clear)->GetAction());
  ASSERT_NE(clearFace, nullptr);
  EXPECT_LT(clearFace->geometry().right(), field->geometry().left());
  EXPECT_LT(field->geometry().right(), spin->geometry().left());
  EXPECT_EQ(field->font(), *UViewUtils::GetFont(false));
  EXPECT_EQ(spin->minimum(), 0);
  EXPECT_EQ(spin->maximum(), 2);
  EXPECT_EQ(spin->value(), 1);
  // Both stay enabled through the frame's update.
  frame->UpdateToolBar();
  EXPECT_TRUE(fieldButton->IsEnabled());
  EXPECT_TRUE(spinButton->IsEnabled());

  // Nothing followed: the field steps on its own.
  EXPECT_EQ(Shown(), "00:00:00:00");
  TtbPressSpin(spin, QStyle::SC_SpinBoxUp);
  EXPECT_EQ(Shown(), "00:00:01:00");
  EXPECT_EQ(spin->value(), 1);
  TtbPressSpin(spin, QStyle::SC_SpinBoxUp);
  EXPECT_EQ(Shown(), "00:00:02:00");
  EXPECT_EQ(spin->value(), 1);
  TtbPressSpin(spin, QStyle::SC_SpinBoxDown);
  EXPECT_EQ(Shown(), "00:00:01:00");
  EXPECT_EQ(spin->value(), 1);

  // A selected scene brings its track: the field shows the track's time,
  // and the steps move it, held at the track's end.
  OVideoTrack* track = PlaceHolderTrack();
  ASSERT_NE(track, nullptr);
  OScene* scene = Keep(dmAddScene(track, CTimecode(1, 0, 9, 27, kFrameType30), u"Late"));
  ooObjectSelect::Get()->Select(scene);
  EXPECT_EQ(handler->GetTrack(), track);
  EXPECT_EQ(Shown(), "01:00:00:00");
  seTimeRecorder other;
  other.SetInterest(track, kOTrackClassId);
  ASSERT_TRUE(other.SetTime(track, CTimecode(1, 0, 9, 28, kFrameType30)));
  EXPECT_EQ(Shown(), "01:00:09:28");
  TtbPressSpin(spin, QStyle::SC_SpinBoxUp);
  CTimecode time;
  ASSERT_TRUE(other.GetTime(track, time, false));
  EXPECT_EQ(TtbText(time), "01:00:09:29");
  EXPECT_EQ(Shown(), "01:00:09:29");
  EXPECT_EQ(spin->value(), 1);
  facettetest::Grab(Bar(), "propviews2-TimeToolBar");
}

// The simulation window's "Clock" bar lays the mode buttons before the
// field: their tool tips, and their states as the handler follows a
// track, a data file or nothing.
TEST_F(TimeToolBar, TheModeButtonsFollowWhatIsFollowed) {
  CQuillmarkToolBar clock;
  CTimeCommandHandler clockHandler;
  clockHandler.SetCommandIds(kCmdTrackTimecode, kCmdDataTimecode, kCmdTimeField, kCmdTimeSpin);
  clock.AddCommandHandler(&clockHandler);
  const uint32_t ids[] = {kCmdTrackTimecode, kCmdDataTimecode, 0, kCmdTimeField, kCmdTimeSpin};
  ASSERT_TRUE(clock.SetButtons(ids, int(std::size(ids))));
  CToolBarButton* trackButton = clock.GetButton(0);
  CToolBarButton* dataButton = clock.GetButton(1);
  EXPECT_EQ(trackButton->GetAction()->toolTip(), QString("Track Timecode"));
  EXPECT_EQ(dataButton->GetAction()->toolTip(), QString("Data Timecode"));
  ASSERT_NE(clockHandler.GetTimeField(), nullptr);

  OVideoTrack* track = PlaceHolderTrack();
  ooObj* data = track->GetMainData();
  struct Case {
    const char* what;
    std::function<void()> act;
    bool trackEnabled, trackChecked, dataEnabled, dataChecked;
    std::string shown;
  };
  const Case cases[] = {
      {"nothing followed", [] {}, false, false, false, true, "00:00:00:00"},
      {"a track", [&] { clockHandler.SetCurrentObject(track); }, true, true, false, false, "01:00:00:00"},
      {"its data file beside it", [&] { clockHandler.SetDataObject(data); }, true, true, true, false,
       "01:00:00:00"},
      {"the data command", [&] { clock.ClickButton(1); }, true, false, true, true, "01:00:00:00"},
      {"the track command", [&] { clock.ClickButton(0); }, true, true, true, false, "01:00:00:00"},
      {"no track", [&] { clockHandler.SetCurrentObject(nullptr); }, false, false, true, true, "01:00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    clock.OnUpdateCmdUI(true);
    EXPECT_EQ(trackButton->IsEnabled(), c.trackEnabled);
    EXPECT_EQ(trackButton->GetCheck() == 1, c.trackChecked);
    EXPECT_EQ(dataButton->IsEnabled(), c.dataEnabled);
    EXPECT_EQ(dataButton->GetCheck() == 1, c.dataChecked);
    EXPECT_EQ(TtbText(clockHandler.GetTimeField()->GetTime()), c.shown);
  }
  // The frame's own bar answers the mode commands through the handler.
  CDummyCmdUI state;
  ASSERT_TRUE(Bar()->UpdatedByCommandHandler(state, kCmdTrackTimecode));
  EXPECT_FALSE(state.Enabled());
  EXPECT_EQ(state.GetCheck(), 0);
  ASSERT_TRUE(Bar()->UpdatedByCommandHandler(state, kCmdDataTimecode));
  EXPECT_EQ(state.GetCheck(), 1);
  clock.RemoveCommandHandler(&clockHandler);
}

// A time typed into the field is the followed object's time as it takes
// it: a drop-frame track (29.97 material from 00:00:58;00) reads and shows
// drop-frame labels, where the same file as a non-drop asset shows its
// plain time; times before the start and beyond the end (ffprobe's frame
// count after the start) come back held.
TEST_F(TimeToolBar, AFieldEditShowsTheTimeAsTheObjectTookIt) {
  const mpegprobe::Fixture fixture{
      "ttb-drop.m2v",
      2,
      0,
      false,
      {"testsrc=size=720x480:rate=30000/1001", "-frames:v", "150", "-c:v", "mpeg2video", "-b:v", "4M",
       "-maxrate", "8M", "-bufsize", "1835k", "-aspect", "4:3", "-g", "15", "-timecode", "00:00:58;00"},
      {}};
  const std::string path = dmCopyFixture(fixture, folder.Path(fixture.name));
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg or ffprobe");
  // ffprobe's frames, one record each.
  const std::vector<mpegprobe::Record> frames = mpegprobe::Probe(path, "frame=key_frame", "frame");
  ASSERT_EQ(frames.size(), 150u);

  OVideo* dropVideo = VideoOf(path);
  ASSERT_TRUE(dropVideo->SetDropType(kDropFrame));
  OVideoTrack* track = TrackOf(dropVideo);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->GetDropType(), 1);
  OVideo* plain = VideoOf(path);
  ASSERT_EQ(plain->GetDropType(), kNonDrop);
  const CTimecode start(0, 0, 58, 0, kFrameType30);
  ASSERT_EQ(plain->GetStartTime(), start);
  // The last frame, in non-drop time; as a label, two later (00 and 01 of
  // minute 1 are skipped).
  const CTimecode last = start + int32_t(frames.size() - 1);
  const std::string lastPlain = TtbText(last);
  const std::string lastLabel = TtbText(last + 2);
  ASSERT_EQ(last.GetMinute(), 1);

  ShowTrackEditor();
  handler->SetCurrentObject(track);
  handler->SetDataObject(plain);
  CTimeField* field = handler->GetTimeField();
  ASSERT_NE(field, nullptr);
  const struct {
    const char* what;
    uint32_t mode;
    CTimecode typed;
    std::string shown;
  } rows[] = {
      {"drop: before the start", kCmdTrackTimecode, CTimecode(0, 0, 10, 0, kFrameType30), "00:00:58:00"},
      {"drop: a skipped label", kCmdTrackTimecode, CTimecode(0, 1, 0, 0, kFrameType30), "00:01:00:02"},
      {"drop: a label after it", kCmdTrackTimecode, CTimecode(0, 1, 1, 5, kFrameType30), "00:01:01:05"},
      {"drop: beyond the end", kCmdTrackTimecode, CTimecode(1, 0, 0, 0, kFrameType30), lastLabel},
      {"plain: the same time", kCmdDataTimecode, CTimecode(0, 1, 0, 0, kFrameType30), "00:01:00:00"},
      {"plain: before the start", kCmdDataTimecode, CTimecode(0, 0, 0, 5, kFrameType30), "00:00:58:00"},
      {"plain: beyond the end", kCmdDataTimecode, CTimecode(1, 0, 0, 0, kFrameType30), lastPlain},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(handler->HandleCommand(row.mode));
    TtbType(field, row.typed);
    EXPECT_EQ(Shown(), row.shown);
  }
  // The track's own time is the non-drop time of the last label shown.
  CTimecode time;
  seTimeRecorder reader;
  reader.SetInterest(track, kOTrackClassId);
  ASSERT_TRUE(reader.GetTime(track, time, false));
  EXPECT_EQ(TtbText(time), lastPlain);
  handler->HandleCommand(kCmdTrackTimecode);
  facettetest::Grab(Bar(), "propviews2-TimeToolBarDropFrame");
}

// Leaving a project for another, and closing the last, drops the wrappers
// of its objects: the followers are told, and nothing keeps the track.
TEST_F(TimeToolBar, LeavingOrClosingAProjectLetsGoOfWhatWasFollowedInIt) {
  ShowTrackEditor();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    OVideoTrack* track = PlaceHolderTrack();
    ASSERT_NE(track, nullptr);
    seEndWatch end(track);
    seTimeRecorder follower;
    follower.SetInterest(track, kOTrackClassId);
    handler->SetCurrentObject(track);
    ASSERT_TRUE(handler->SetTime(track, CTimecode(1, 0, 3, 0, kFrameType30)));
    EXPECT_EQ(Shown(), "01:00:03:00");
    ASSERT_NE(CTimeWrapperList::GetTimeWrapperList()->FindWrapper(track), nullptr);
    kept.clear();
    follower.heard.clear();
    if (round == 0) {
      ASSERT_NE(app->OpenDocumentFile(MString(folder.WidePath("Other.scn").c_str())), nullptr);
    } else {
      app->CloseAllDocuments();
    }
    EXPECT_EQ(follower.heard, std::vector<ooObj*>{nullptr});
    EXPECT_EQ(follower.GetWrapperCount(), 0);
    EXPECT_EQ(handler->GetTrack(), nullptr);
    EXPECT_EQ(CTimeWrapperList::GetTimeWrapperList()->GetCount(), 0);
    EXPECT_TRUE(end.ended) << "the track was let go of";
    if (round == 0) doc = app->GetDocument();
  }
}

}  // namespace
