// The scaled design canvas without a display: the coordinate conversions,
// which mouse calls reach the designer in which mode, the paint and its
// safe-area frame through a recording drawing context, the primitives
// outside a paint, and the broadcasts it passes on.
#include <gtest/gtest.h>

#include "DesignerTestRig.h"
#include "NewScaledCanvas.h"

#include <string>
#include <vector>

namespace {

using simtest::Describe;

// Records what a paint draws, in device coordinates.
class CCanvasTestContext : public IDesignDrawContext {
 public:
  // The image pointer is dropped, so a test learns that a picture was drawn and where, but not
  // which one.
  void DrawImage(CImage*, const SViewRect& r) override { Add("image " + Describe(r)); }
  // Style and brushes are logged as their numeric values, fill before frame, so renumbering those
  // enumerators changes the expected strings, such as "style 1 colours 24/24".
  void FillRect(const SViewRect& r, Draw_Affect style, Color_Brush fill, Color_Brush frame) override {
    Add("fill " + Describe(r) + " style " + std::to_string(style) + " colours " + std::to_string(fill) + "/" +
        std::to_string(frame));
  }
  void FrameObject(const SViewRect& r, bool selected) override {
    Add("object " + Describe(r) + (selected ? " selected" : ""));
  }
  void FrameRect(const SViewRect& r, Color_Brush color) override {
    Add("frame " + Describe(r) + " colour " + std::to_string(color));
  }
  // The colour is left out of the entry, so the tests don't check an arrow's colour.
  void LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush, int32_t size) override {
    Add("arrow " + Describe(from) + " " + Describe(to) + " size " + std::to_string(size));
  }
  // Handing back the previous colour matters: the canvas restores it after a highlighted label,
  // which is why the log there ends with "text colour 0", the starting value.
  uint32_t SetTextColor(uint32_t color) override {
    Add("text colour " + std::to_string(color));
    const uint32_t previous = textColor;
    textColor = color;
    return previous;
  }
  // Logs the length of the text it is handed rather than the text, which is enough to show a
  // character limit: "label" limited to 3 gives "3".
  bool TextOut(SViewPoint p, std::u16string_view text) override {
    Add("text " + Describe(p) + " " + std::to_string(text.size()));
    return true;
  }
  void DrawCenteredText(const SViewRect& r, std::u16string_view text) override {
    Add("centred " + Describe(r) + " " + std::to_string(text.size()));
  }
  void DrawFocusRect(const SViewRect& r) override { Add("focus " + Describe(r)); }
  // Entries keep call order and tests mostly compare the whole log, so an extra, missing or
  // reordered drawing call fails them.
  void Add(const std::string& entry) { log.push_back(entry); }

  uint32_t textColor = 0;
  std::vector<std::string> log;
};

// Records the canvas's broadcasts.
class CCanvasTestListener : public LListener {
 public:
  explicit CCanvasTestListener(LBroadcaster& broadcaster) { broadcaster.AddListener(this); }
  // The fixture's canvas outlives a listener made in a test body and changes its designer in
  // TearDown, so the listener must be off its list by then.
  ~CCanvasTestListener() override { LeaveAllBroadcasters(); }
  bool ListenToMessage(int32_t message, void* parameter) override {
    heard.push_back(message);
    parameters.push_back(parameter);
    return true;
  }
  // Runs parallel to parameters: entry i of both comes from the same broadcast, and a test that
  // clears only this one loses that pairing.
  std::vector<int32_t> heard;
  std::vector<void*> parameters;
};

class ScaledCanvasTest : public ::testing::Test {
 protected:
  // Attaching writes "attached" to the designer's log, so tests that compare that log must clear
  // it, filter the entry out or expect it.
  void SetUp() override { canvas.SetDesigner(&designer); }
  void TearDown() override { canvas.SetDesigner(nullptr); }
  void Simulate() { designer.SetMode(kDesignerModeSoftwareSimulation); }
  // The switch is made on the designer, and the canvas picks up its scale from the designer's
  // broadcast. The assertion returns from this helper only, so a failure here does not stop the
  // calling test.
  void HalfSize() {
    designer.SetHalfSize(true);
    ASSERT_FLOAT_EQ(canvas.GetScale(), 0.5f);
  }

  simtest::CNoPlayers noPlayers;
  simtest::CRecordingDesigner designer;
  // Declared after the designer, so it is destroyed first.
  CNewScaledCanvas canvas;
};

TEST(ScaledCanvasConversionTest, TruncatesTowardZeroEachWay) {
  struct Case {
    float scale;
    int32_t value;
    int32_t device;   // logical value to device
    int32_t logical;  // device value to logical
  };
  // At 0.5 the value 101 becomes 50.5 and then 50, while -3 becomes -1.5 and then -1, where
  // rounding down would give -2. The way back divides, 101 / 0.5 = 202, so a round trip can lose a
  // unit: 101 to 50 to 100.
  const Case cases[] = {
      {1.0f, 101, 101, 101}, {0.5f, 101, 50, 202}, {0.5f, 3, 1, 6},
      {0.5f, -3, -1, -6},    {0.5f, 1, 0, 2},      {1.0f, -7, -7, -7},
  };
  CNewScaledCanvas canvas;
  for (const Case& c : cases) {
    canvas.SetScale(c.scale);
    EXPECT_EQ(canvas.LogicalToDevice(c.value), c.device) << c.scale << " " << c.value;
    EXPECT_EQ(canvas.DeviceToLogical(c.value), c.logical) << c.scale << " " << c.value;
  }
  canvas.SetScale(0.5f);
  // Each edge is converted by itself: 1 gives 0.5 and then 0, and 3 gives 1.5 and then 1.
  EXPECT_EQ(canvas.LogicalToDevice(SViewRect{1, 1, 3, 3}), (SViewRect{0, 0, 1, 1}));
  EXPECT_EQ(canvas.DeviceToLogical(SViewPoint{101, 51}), (SViewPoint{202, 102}));
}

TEST_F(ScaledCanvasTest, DesignModeMouseCallsReachTheDesignerInLogicalCoordinates) {
  HalfSize();
  const SViewPoint p{101, 51};
  // Passed by reference and overwritten by the call below, so the later press calls receive the
  // converted rectangle instead of these values.
  SViewRect r{4, 6, 8, 10};
  EXPECT_EQ(canvas.MouseDownDragSelf(p, r, true), 7);
  // The designer's rectangle (10, 20, 30, 40) comes back at half size.
  EXPECT_EQ(r, (SViewRect{5, 10, 15, 20}));
  canvas.MouseDownSelf(p);
  canvas.MouseDownWithControlDragSelf(p, r, false);
  canvas.MouseDownWithControlSelf(p);
  canvas.MouseDownWithShiftDragSelf(p, r, false);
  canvas.MouseDownWithShiftSelf(p);
  // The shift presses leave the modifier at 4. Clearing it lets the expected log show that
  // releases and moves, even those named for control or shift, do not set a modifier themselves as
  // the presses do.
  designer.SetDragModifier(0);
  // A release takes its rectangle the other way from a press: the device values 4, 6, 8, 10 reach
  // the designer doubled, as 8, 12, 16, 20.
  canvas.MouseUpDragSelf(p, SViewRect{4, 6, 8, 10});
  canvas.MouseUpSelf(p);
  canvas.MouseUpWithControlDragSelf(p, SViewRect{4, 6, 8, 10});
  canvas.MouseUpWithControlSelf(p);
  canvas.MouseUpWithShiftDragSelf(p, SViewRect{4, 6, 8, 10});
  canvas.MouseUpWithShiftSelf(p);
  canvas.MouseMoveSelf(p);
  canvas.MouseMoveWithControlSelf(p);
  canvas.MouseMoveWithShiftSelf(p);
  canvas.MouseDoubleClick(p);
  canvas.DragPoint(p);
  canvas.StopDrag();
  EXPECT_EQ(canvas.DragRect(p), (SViewRect{5, 10, 15, 20}));
  EXPECT_EQ(canvas.GetCurrentRect(), (SViewRect{5, 10, 15, 20}));
  EXPECT_TRUE(canvas.IsDragging());
  const std::vector<std::string> expected = {
      "MouseDownDragSelf 202,102 start key 0",
      "MouseDownSelf 202,102 key 0",
      "MouseDownWithControlDragSelf 202,102 key 8",
      "MouseDownWithControlSelf 202,102 key 8",
      "MouseDownWithShiftDragSelf 202,102 key 4",
      "MouseDownWithShiftSelf 202,102 key 4",
      "MouseUpDragSelf 202,102 8,12,16,20 key 0",
      "MouseUpSelf 202,102 key 0",
      "MouseUpWithControlDragSelf 202,102 8,12,16,20 key 0",
      "MouseUpWithControlSelf 202,102 key 0",
      "MouseUpWithShiftDragSelf 202,102 8,12,16,20 key 0",
      "MouseUpWithShiftSelf 202,102 key 0",
      "MouseMoveSelf 202,102 key 0",
      "MouseMoveWithControlSelf 202,102 key 0",
      "MouseMoveWithShiftSelf 202,102 key 0",
      "MouseDoubleClick 202,102 key 0",
      "DragPoint 202,102 key 0",
      "StopDrag",
      "DragRect 202,102",
  };
  // Works on a copy and removes the entry SetUp left, so that just the forwarded calls are
  // compared. GetCurrentRect and IsDragging add no entries.
  std::vector<std::string> mouse = designer.log;
  std::erase_if(mouse, [](const std::string& e) { return e == "attached"; });
  EXPECT_EQ(mouse, expected);
}

TEST_F(ScaledCanvasTest, InASimulationModeOnlyThePlainMouseMoveReachesTheDesigner) {
  Simulate();
  designer.log.clear();
  // A modifier that isn't zero makes the checks below meaningful: the forwarded move carries key
  // 8, while GetKeyState must still answer 0 because of the mode.
  designer.SetDragModifier(8);
  const SViewPoint p{10, 10};
  SViewRect r{1, 2, 3, 4};
  EXPECT_EQ(canvas.MouseDownDragSelf(p, r, true), 0);
  // A blocked press must leave the caller's rectangle as it was, not clear or scale it.
  EXPECT_EQ(r, (SViewRect{1, 2, 3, 4}));
  canvas.MouseDownSelf(p);
  canvas.MouseDownWithControlSelf(p);
  canvas.MouseDownWithShiftDragSelf(p, r, true);
  canvas.MouseUpDragSelf(p, r);
  canvas.MouseUpSelf(p);
  canvas.MouseMoveWithControlSelf(p);
  canvas.MouseMoveWithShiftSelf(p);
  canvas.MouseDoubleClick(p);
  canvas.DragPoint(p);
  canvas.StopDrag();
  canvas.ContextClick(nullptr, p);
  canvas.DropFiles({MString(u"/tmp/a.bmp")});
  canvas.MouseMoveSelf(p);
  EXPECT_EQ(canvas.DragRect(p), SViewRect{});
  EXPECT_EQ(canvas.GetCurrentRect(), SViewRect{});
  EXPECT_FALSE(canvas.IsDragging());
  EXPECT_EQ(canvas.GetKeyState(), 0);
  // The designer is willing to take files here, so the refusal can come only from the mode.
  designer.takesFiles = true;
  EXPECT_FALSE(canvas.AcceptsDroppedFiles());
  EXPECT_EQ(designer.log, (std::vector<std::string>{"MouseMoveSelf 10,10 key 8"}));
}

TEST_F(ScaledCanvasTest, PaintDrawsPictureFrameAndDesignOnlyWhereTheModeAllows) {
  CCanvasTestContext dc;
  // Larger than the 720 by 480 design, which separates the two sizes: the black fill covers this
  // whole rectangle, while the safe areas are inset from the design, by 48 and 24 and then by 96
  // and 48.
  const SViewRect client{0, 0, 800, 600};
  // Design mode without a picture: black, both safe areas, the design.
  ASSERT_TRUE(canvas.Draw(&dc, client));
  EXPECT_FALSE(canvas.IsPainting());
  EXPECT_EQ(dc.log, (std::vector<std::string>{"fill 0,0,800,600 style 1 colours 24/24", "focus 48,24,672,456",
                                              "focus 96,48,624,432"}));
  EXPECT_EQ(designer.log.back(), "DrawDesign");

  // Half size, a picture, the frame hidden.
  HalfSize();
  designer.picture = true;
  designer.Invalidate(1);
  canvas.SetShowFrame(false);
  dc.log.clear();
  ASSERT_TRUE(canvas.Draw(&dc, client));
  // The picture replaces the black fill and takes the halved design size, 360 by 240, not the
  // client's size.
  EXPECT_EQ(dc.log, (std::vector<std::string>{"image 0,0,360,240"}));

  // The frame at half size starts at the paint rectangle's corner.
  canvas.SetShowFrame(true);
  dc.log.clear();
  // The corner is added after scaling: left is 10 + 48 / 2 = 34 and top is 20 + 24 / 2 = 32. The
  // picture itself stays at 0,0.
  ASSERT_TRUE(canvas.Draw(&dc, SViewRect{10, 20, 400, 300}));
  EXPECT_EQ(dc.log,
            (std::vector<std::string>{"image 0,0,360,240", "focus 34,32,346,248", "focus 58,44,322,236"}));

  // A simulation mode: the picture, no frame and no design.
  Simulate();
  designer.log.clear();
  dc.log.clear();
  ASSERT_TRUE(canvas.Draw(&dc, client));
  EXPECT_EQ(dc.log, (std::vector<std::string>{"image 0,0,360,240"}));
  // The frame switch is still on here, so the mode alone suppresses both the safe areas and
  // DrawDesign.
  EXPECT_EQ(designer.log, std::vector<std::string>{});

  // While the designer plays, or without one, the view paints itself.
  designer.playing = true;
  dc.log.clear();
  EXPECT_FALSE(canvas.Draw(&dc, client));
  CNewScaledCanvas bare;
  EXPECT_FALSE(bare.Draw(&dc, client));
  EXPECT_TRUE(dc.log.empty());
}

TEST_F(ScaledCanvasTest, PrimitivesDrawScaledOnlyDuringAPaint) {
  HalfSize();
  CCanvasTestContext dc;
  // Shared by both halves of the test, so the same calls run once with no paint in progress and
  // once from inside the designer's drawing.
  const auto draw = [this] {
    canvas.FrameRect({1, 1, 3, 3}, kColorBlue);
    canvas.FrameObject({2, 4, 10, 20}, true);
    canvas.FillRect({2, 4, 10, 20}, kDrawFramed, kColorWhite, kColorBlack);
    canvas.LineWithArrowAtEnd({2, 2}, {40, 60}, kColorWhite, 8);
    canvas.TextOut(21, 41, MString(u"label"), 3);
    canvas.DrawLabel(MString(u"Menu"), true);
  };
  draw();
  // Outside a paint there is no previous colour to report, so the argument itself comes back.
  EXPECT_EQ(canvas.SetTextColor(0x123456), 0x123456u);
  EXPECT_FALSE(canvas.TextOut(0, 0, MString(u"x"), -1));

  canvas.SetShowFrame(false);
  // The hook runs while the canvas paints, which is when the primitives have a context to draw on.
  // It holds local variables by reference, so it must not run after this test body ends.
  designer.whileDesigning = [&](IDesignCanvas*) { draw(); };
  ASSERT_TRUE(canvas.Draw(&dc, {0, 0, 360, 240}));
  // Positions are halved and truncated, so text at 21,41 lands on 10,20, but the arrow's size 8 is
  // passed unscaled. A label covers the whole canvas area.
  const std::vector<std::string> expected = {
      "fill 0,0,360,240 style 1 colours 24/24",
      "frame 0,0,1,1 colour 51",
      "object 1,2,5,10 selected",
      "fill 1,2,5,10 style 8 colours 18/24",
      "arrow 1,1 20,30 size 8",
      "text 10,20 3",
      // Highlighted: filled with 24, written in 18 (white), colour restored.
      "fill 0,0,360,240 style 1 colours 24/24",
      "text colour 16777215",
      "centred 0,0,360,240 4",
      "text colour 0",
  };
  EXPECT_EQ(dc.log, expected);

  designer.whileDesigning = [](IDesignCanvas* c) { c->DrawLabel(MString(u"Menu"), false); };
  dc.log.clear();
  ASSERT_TRUE(canvas.Draw(&dc, {0, 0, 360, 240}));
  // Entry 0 is the paint's own black background, so the label's entries start at 1.
  EXPECT_EQ(dc.log[1], "fill 0,0,360,240 style 1 colours 18/24");
  EXPECT_EQ(dc.log[2], "text colour 0");
}

TEST_F(ScaledCanvasTest, PassesTheDesignersBroadcastsOnAndFollowsItsSize) {
  CCanvasTestListener view(canvas);
  // Equal sizes: 50333 alone, with the designer as its parameter.
  designer.Invalidate(1);
  EXPECT_EQ(view.heard, (std::vector<int32_t>{kMessageDesignerRedraw}));
  // The inner cast matters because a void pointer compares by address, and a base class part may
  // lie at another address than the full object.
  EXPECT_EQ(view.parameters[0], static_cast<void*>(static_cast<CNewObjectDesigner*>(&designer)));

  // Another size: the canvas takes it and says so first.
  view.heard.clear();
  designer.width = 352;
  designer.Invalidate(1);
  // With this order, a view that handles the redraw can already read the new size from the canvas.
  EXPECT_EQ(view.heard, (std::vector<int32_t>{kMessageCanvasSizeChanged, kMessageDesignerRedraw}));
  EXPECT_EQ(canvas.GetWidth(), 352);
  EXPECT_EQ(canvas.GetHeight(), 480);

  // Half size (the designer redraws, then says so): the scale and 50338;
  // the rest passed on unchanged; others not.
  view.heard.clear();
  designer.SetHalfSize(true);
  EXPECT_FLOAT_EQ(canvas.GetScale(), 0.5f);
  for (int32_t message :
       {kMessageDesignerModeChanged, kMessageDesignerDesignChanged, kMessageDesignerLinksChanged,
        kMessageDesignerObjectShown, kMessageDesignerDataTimeChanged, kMessageDesignerColorViewChanged,
        kMessageDataDesignerAssetChanged, kMessageTrackDesignerTrackChanged,
        kMessageDesignerControllerReplaced})
    designer.BroadcastMessage(message, &designer);
  // The first two come from the half-size switch. The controller replacement, last in the loop
  // above, is missing because the canvas keeps it to itself.
  const std::vector<int32_t> expected = {kMessageDesignerRedraw,           kMessageCanvasSizeChanged,
                                         kMessageDesignerModeChanged,      kMessageDesignerDesignChanged,
                                         kMessageDesignerLinksChanged,     kMessageDesignerObjectShown,
                                         kMessageDesignerDataTimeChanged,  kMessageDesignerColorViewChanged,
                                         kMessageDataDesignerAssetChanged, kMessageTrackDesignerTrackChanged};
  EXPECT_EQ(view.heard, expected);

  // The safe-area switch: 50333 on a change only.
  view.heard.clear();
  // The frame is shown from the start, so this call changes nothing and only the next one
  // broadcasts.
  canvas.SetShowFrame(true);
  canvas.SetShowFrame(false);
  EXPECT_EQ(view.heard, (std::vector<int32_t>{kMessageDesignerRedraw}));
}

TEST_F(ScaledCanvasTest, ChangingTheDesignerDetachesAttachesAndTakesItsSize) {
  simtest::CRecordingDesigner other;
  other.width = 352;
  other.height = 288;
  canvas.SetDesigner(&other);
  // Setting the same designer again must do nothing, hence the single "attached" and no "detached"
  // in its log.
  canvas.SetDesigner(&other);
  EXPECT_EQ(designer.log, (std::vector<std::string>{"attached", "detached"}));
  EXPECT_EQ(other.log, (std::vector<std::string>{"attached"}));
  EXPECT_EQ(canvas.GetWidth(), 352);
  EXPECT_EQ(canvas.GetHeight(), 288);
  EXPECT_FALSE(designer.HasListener(&canvas));
  EXPECT_TRUE(other.HasListener(&canvas));
  // The local designer is destroyed before TearDown runs, so it has to be detached here or the
  // canvas would be left pointing at it.
  canvas.SetDesigner(nullptr);
  EXPECT_EQ(other.log.back(), "detached");
}

TEST_F(ScaledCanvasTest, ToolTipsAndKeyStateComeFromTheDesigner) {
  HalfSize();
  MString text;
  SViewRect rect;
  ASSERT_TRUE(canvas.GetToolTipText({101, 51}, text, rect));
  // The query point is converted to logical coordinates just like a mouse position.
  EXPECT_EQ(designer.log.back(), "GetToolTipText 202,102");
  EXPECT_EQ(rect, (SViewRect{1, 2, 3, 4}));
  designer.SetDragModifier(4);
  EXPECT_EQ(canvas.GetKeyState(), 4);
  // Without a designer the canvas must answer for itself: no tip text and a key state of 0.
  CNewScaledCanvas bare;
  EXPECT_FALSE(bare.GetToolTipText({1, 1}, text, rect));
  EXPECT_EQ(bare.GetKeyState(), 0);
}

}  // namespace
