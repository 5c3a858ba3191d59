// The display-control row on the offscreen platform: the bars' labels read
// at pixels, a command added by a drag in each tool mode, the mode and
// selection broadcasts, and the row without a sub-picture.
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DcsTimeLine.h"
#include "FacetteUiTestSupport.h"
#include "NewDcsView.h"
#include "NewObjectDesigner.h"
#include "dmAssetTest.h"

#include "Broadcaster.h"
#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"

namespace {

// A designer that keeps the object it was asked to show.
class DcsDesigner : public CNewObjectDesigner {
 public:
  // Keeps the last object alone, so a test reads it right after the click it checks.
  void ShowObject(ooObj* object) override { shown = object; }
  ooObj* shown = nullptr;
};

// The messages a row broadcast.
class DcsHeard : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* /*parameter*/) override {
    messages.push_back(message);
    return true;
  }
  int32_t Count(int32_t message) const {
    return int32_t(std::count(messages.begin(), messages.end(), message));
  }
  // In the order heard. Tests clear it to count just the messages of the next step.
  std::vector<int32_t> messages;
};

CTimecode DcsFrame(int32_t frame) {
  CTimecode time;
  time.SetTotalFrame(frame, kFrameType30);
  return time;
}

class DcsRow : public dmAssetTest {
 protected:
  void SetUp() override {
    dmAssetTest::SetUp();
    ooObj::DeselectAll();
    subPicture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(subPicture);
    subPicture->GetDisplayStart();
  }
  void TearDown() override {
    // The view is destroyed before the base class tears down, so it is gone whatever that step
    // releases.
    view.reset();
    ooObj::DeselectAll();
    dmAssetTest::TearDown();
  }
  // At 30 pixels a second an NTSC frame is one pixel wide.
  CNewDcsView* Show(OSubPic* shown) {
    view = std::make_unique<CNewDcsView>();
    EXPECT_TRUE(view->Create(QRect(0, 0, 400, 40), static_cast<QWidget*>(nullptr)));
    view->SetOrigin(DcsFrame(0));
    view->SetScale(30.0);
    view->SetSubPicture(shown);
    // The listener joins after the sub-picture is set, so nothing from the set-up is counted.
    view->AddListener(&heard);
    view->show();
    return view.get();
  }
  // Adds a command straight through the rules, without a view or a mode change. A null result is
  // passed on without reaching Keep, so callers check it before use.
  OSubPicDcs* Added(int32_t mode, int32_t from, int32_t to) {
    OSubPicDcs* made = dcsrow::AddCommand(subPicture, mode, DcsFrame(from), DcsFrame(to));
    return made ? Keep(made) : nullptr;
  }
  void Drag(QPoint from, QPoint to) {
    // A press that starts no drag answers 0. ASSERT_NE then leaves this helper but not the test
    // that called it.
    ASSERT_NE(view->MouseDownDrag(from, true), 0);
    view->DragMove(to);
    EXPECT_TRUE(view->MouseUpDrag(to));
  }
  // Sends the press, the end of the drag and the plain release at one point. Unlike Drag it
  // ignores the answers, so it also serves where no drag begins.
  void Click(QPoint at) {
    view->MouseDownDrag(at, true);
    view->MouseUpDrag(at);
    view->MouseUpSelf(at);
  }

  OSubPic* subPicture = nullptr;
  std::unique_ptr<CNewDcsView> view;
  DcsHeard heard;
};

// The label pixels in the columns of the item band: white or nearly so
// (the text is smoothed onto the dark bar), and not the row's background.
int32_t WhiteIn(const QImage& image, int32_t left, int32_t right) {
  const QRgb background = facettetest::Table(Color_Brush(41));
  int32_t count = 0;
  // The right column is excluded, and the range is cut to the image, so a command partly outside
  // the view is still read within bounds.
  for (int32_t x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
    // The first and last pixel lines of the 40-pixel row are left out.
    for (int32_t y = 1; y < 39; ++y) {
      const QRgb p = image.pixel(x, y);
      // The weakest channel decides: (210, 205, 200) counts, while (255, 255, 190) does not.
      count += p != background && std::min({qRed(p), qGreen(p), qBlue(p)}) >= 200;
    }
  }
  return count;
}

TEST_F(DcsRow, LabelsAreWhiteInsideEachCommandAndAbsentOverTheDisplayStart) {
  ASSERT_NE(Added(dcsrow::kModeFade, 60, 150), nullptr);
  ASSERT_NE(Added(dcsrow::kModeScroll, 200, 290), nullptr);
  // Both times are frame 320, yet the label is looked for up to column 347: a stop is 30 frames
  // long whatever times it is given, as the drag test also expects.
  ASSERT_NE(Added(dcsrow::kModeStop, 320, 320), nullptr);
  CNewDcsView* row = Show(subPicture);
  EXPECT_EQ(row->GetLabel(), MString(u"DCS"));
  facettetest::Grab(row, "dcs_row_labels");
  const QImage image = row->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_NE(facettetest::Table(Color_Brush(44)), qRgb(255, 255, 255));
  OSubPicDcs* start = subPicture->GetDisplayStart();
  const int32_t startLeft = row->TimeToX(start->GetStartTimeToVideo());
  EXPECT_EQ(WhiteIn(image, startLeft, row->TimeToX(start->GetStartTimeToVideo() + start->GetDuration())), 0);
  // The columns begin two pixels inside the command and end short of its last frame, so the bar's
  // edges are not read.
  EXPECT_GT(WhiteIn(image, 62, 148), 10);
  EXPECT_GT(WhiteIn(image, 202, 288), 10);
  EXPECT_GT(WhiteIn(image, 322, 348), 10);
  // Nothing white between the commands.
  EXPECT_EQ(WhiteIn(image, 152, 198), 0);
}

TEST_F(DcsRow, ADragInEachToolModeAddsItsCommandAndReturnsToSelect) {
  // The fade and the wipe take the length of their drag. The scroll is dragged 20 pixels to the
  // left, so it still starts at the press and gets 30 frames. The stop gets 30 frames although its
  // drag covers 80 pixels.
  const struct {
    int32_t mode;
    int32_t classId;
    int32_t from, to;  // pixels, one a frame
    int32_t frames;    // the added command's length
  } cases[] = {
      {dcsrow::kModeFade, kOSubPicDcsFadeClassId, 30, 90, 60},
      {dcsrow::kModeScroll, kOSubPicDcsScrollClassId, 120, 100, 30},
      {dcsrow::kModeWipe, kOSubPicDcsWipeClassId, 170, 200, 30},
      {dcsrow::kModeStop, kOSubPicDcsDisplayStopClassId, 300, 380, 30},
  };
  CNewDcsView* row = Show(subPicture);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    heard.messages.clear();
    row->SetAddMode(c.mode);
    Drag(QPoint(c.from, 20), QPoint(c.to, 20));
    EXPECT_EQ(row->GetAddMode(), dcsrow::kModeSelect);
    // One message comes from SetAddMode above, the other from the return to select after the drop.
    EXPECT_EQ(heard.Count(dcsrow::kMessageDcsModeChanged), 2);
    // The times are the row's at the press and the drop.
    const int32_t first = row->XToTime(c.from).GetTotalFrame();
    // The search begins one frame early, so a command that starts on the frame of the press itself
    // is found.
    OSubPicDcs* added = dynamic_cast<OSubPicDcs*>(subPicture->FindCommandAfter(DcsFrame(first - 1)));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->IsInstanceOf(c.classId));
    EXPECT_EQ(added->GetStartTimeToVideo().GetTotalFrame(), first);
    // The end is the last frame of the command and not the one after it: 60 frames from frame 30
    // end at frame 89.
    EXPECT_EQ(added->GetEndTimeToVideo().GetTotalFrame(), first + c.frames - 1);
  }
  // The sub-picture ends where the stop starts, not at the stop's own last frame 29 frames later.
  EXPECT_EQ(subPicture->GetEndTime().GetTotalFrame(), row->XToTime(300).GetTotalFrame());
  facettetest::Grab(row, "dcs_row_added");
}

TEST_F(DcsRow, TheSameModeTwiceBroadcastsOnceAndAClickSelectsOneCommand) {
  OSubPicDcs* fade = Added(dcsrow::kModeFade, 60, 150);
  ASSERT_NE(fade, nullptr);
  CNewDcsView* row = Show(subPicture);
  row->SetAddMode(dcsrow::kModeWipe);
  row->SetAddMode(dcsrow::kModeWipe);
  EXPECT_EQ(heard.Count(dcsrow::kMessageDcsModeChanged), 1);
  row->SetAddMode(dcsrow::kModeSelect);
  heard.messages.clear();
  EXPECT_EQ(row->GetSelectedCommand(), subPicture->GetDisplayStart());
  // Column 100 lies inside the fade, which was added from frame 60 to 150.
  Click(QPoint(100, 20));
  EXPECT_EQ(heard.Count(dcsrow::kMessageDcsSelectionChanged), 1);
  EXPECT_EQ(row->GetSelectedCommand(), fade);
  EXPECT_TRUE(fade->IsSelected());
}

TEST_F(DcsRow, ClicksHandTheCommandToTheDesignerAndADesignerResetsTheModeSilently) {
  OSubPicDcs* fade = Added(dcsrow::kModeFade, 60, 150);
  ASSERT_NE(fade, nullptr);
  CNewDcsView* row = Show(subPicture);
  DcsDesigner designer;
  // The mode must differ from select first, or the reset by SetDesigner would have nothing to
  // change and the silence would prove nothing.
  row->SetAddMode(dcsrow::kModeScroll);
  heard.messages.clear();
  row->SetDesigner(&designer);
  EXPECT_EQ(row->GetAddMode(), dcsrow::kModeSelect);
  EXPECT_TRUE(heard.messages.empty());
  Click(QPoint(100, 20));
  EXPECT_EQ(designer.shown, fade);
  // Empty space hands over the display start; a double click selects.
  Click(QPoint(300, 20));
  EXPECT_EQ(designer.shown, subPicture->GetDisplayStart());
  row->MouseDoubleClick(QPoint(100, 20));
  EXPECT_TRUE(fade->IsSelected());
  // The designer is a local and is destroyed before the fixture's view, so the row must let go of
  // it here.
  row->SetDesigner(nullptr);
}

TEST_F(DcsRow, AStartEdgeDraggedOntoTheCommandBeforeStopsOneFrameAfterIt) {
  OSubPicDcs* before = Added(dcsrow::kModeFade, 30, 60);
  OSubPicDcs* after = Added(dcsrow::kModeFade, 120, 180);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  CNewDcsView* row = Show(subPicture);
  const int32_t left = row->TimeToX(after->GetStartTimeToVideo());
  // Read before the drag, so that the last check can show that moving the start leaves the end in
  // place.
  const CTimecode end = after->GetEndTimeToVideo();
  // The trim acts on the selected command, so the later fade is clicked first, 20 pixels inside
  // its bar and away from the edge dragged next.
  Click(QPoint(left + 20, 20));
  ASSERT_TRUE(after->IsSelected());
  Drag(QPoint(left, 20), QPoint(row->TimeToX(before->GetEndTimeToVideo()), 20));
  // The drop lies on the last frame of the fade before, and the start is held one frame after it,
  // so the two commands never share a frame.
  EXPECT_EQ(after->GetStartTimeToVideo(), before->GetEndTimeToVideo() + 1);
  EXPECT_EQ(after->GetEndTimeToVideo(), end);
}

TEST_F(DcsRow, WithoutASubPictureTheRowIsEmptyAndNothingIsSelected) {
  CNewDcsView* row = Show(nullptr);
  EXPECT_EQ(row->GetSelectedCommand(), nullptr);
  EXPECT_EQ(row->GetStream(), nullptr);
  row->SetAddMode(dcsrow::kModeFade);
  QRect rect;
  // Even in an add mode the press is refused with 0, so no drag begins that would have no
  // sub-picture to add to.
  EXPECT_EQ(row->MouseDownDragSelf(QPoint(30, 20), rect, true), 0);
  // The same row must gain a stream with a sub-picture and lose it again with null.
  row->SetSubPicture(subPicture);
  EXPECT_NE(row->GetStream(), nullptr);
  row->SetSubPicture(nullptr);
  EXPECT_EQ(row->GetStream(), nullptr);
}

}  // namespace
