// The track designer's button editing over a menu track whose highlight
// play has three buttons A, B and C (two button groups) and a sub-picture
// shown: the hit test, selection with the mouse and its keys, drags that
// move and resize, new buttons, the link tools, alignment, the choose-
// button mode, drawing on a canvas that records what it is asked to draw,
// and the button list's hooks.
#include <gtest/gtest.h>

#include "DesignerTestRig.h"
#include "NewTrackDesigner.h"
#include "SimBroadcastRecorder.h"
#include "SimTrackTest.h"

#include "OButtonColor.h"
#include "OHighlightPlay.h"
#include "OSubPic.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoTrack.h"
#include "ooObj.h"

#include "MRect.h"
#include "ViewColors.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Everything the designer draws, one entry a primitive.
class CTdbCanvas : public IDesignCanvas {
 public:
  // Left out of the log: a sub-picture is shown in these tests, and
  // DrawingFramesLabelsAndLinkArrows compares the whole log with an exact list that has no entry
  // for images.
  void DrawImage(CImage*, int32_t, int32_t, int32_t, int32_t) override {}
  // The entry's word tells the two ways of outlining a button apart: a selected button is expected
  // here as "object ... selected", an unselected one in FrameRect as "frame ...".
  void FrameObject(const SViewRect& r, bool selected) override {
    log.push_back("object " + simtest::Describe(r) + (selected ? " selected" : ""));
  }
  void FrameRect(const SViewRect& r, Color_Brush) override { log.push_back("frame " + simtest::Describe(r)); }
  void FillRect(const SViewRect& r, Draw_Affect, Color_Brush, Color_Brush) override {
    log.push_back("fill " + simtest::Describe(r));
  }
  // The colour is logged as a plain number because it is what tells the link directions apart in
  // the expected lists. The last argument is dropped.
  void LineWithArrowAtEnd(SViewPoint from, SViewPoint to, Color_Brush color, int32_t) override {
    log.push_back("arrow " + simtest::Describe(from) + " " + simtest::Describe(to) + " " +
                  std::to_string(int(color)));
  }
  // Hands back the colour set before, so a caller that saves and restores the text colour works as
  // on a real canvas. Colour changes are not logged.
  uint32_t SetTextColor(uint32_t color) override { return std::exchange(textColor, color); }
  bool TextOut(int32_t x, int32_t y, const MString& text, int32_t) override {
    log.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text.ToUtf8());
    return true;
  }
  void DrawLabel(const MString& text, bool) override { log.push_back("label " + text.ToUtf8()); }

  uint32_t textColor = 0;
  std::vector<std::string> log;
};

// A designer that tells which colour and contrast its preview shows.
class TdbColourDesigner : public CNewTrackDesigner {
 public:
  // Null when the preview shows no colour; the colour test relies on that for the modes without
  // one.
  ooObj* ShownColor() const { return mShownColor.Get(); }
  ooObj* ShownContrast() const { return mShownContrast.Get(); }
};

// Gives position and size, "100,100 80x40", whereas the canvas log and SViewRect hold the four
// edges, 100,100,180,140 for the same button. A group for which the button yields no rectangle
// reads "none".
std::string TdbArea(OButton* button, int32_t group) {
  MRect r;
  if (!button->GetHighlightAreaRect(group, r)) return "none";
  return std::to_string(r.GetX()) + "," + std::to_string(r.GetY()) + " " + std::to_string(r.GetWidth()) +
         "x" + std::to_string(r.GetHeight());
}

// Each test starts with the designer on the menu track at frame 10, where both the sub-picture and
// the highlight play are running, with nothing chosen in the three buttons. The tests share the
// points 120,110 on A, 310,130 on B, 120,310 on C and 600,400 over nothing; moving a start area
// means checking those points too.
class TrackDesignerButtons : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    track = SceneTrack(u"Menu", 90, 90);
    subPics = Keep(dmAddSubPicStream(track, 1));
    Picture(subPics);
    highlights = dmReachHighlightStream(track);
    ASSERT_NE(highlights, nullptr);
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, At(0), nullptr, At(0), At(90)));
    ASSERT_NE(highlight, nullptr);
    ASSERT_TRUE(highlight->SetTotal(2, false));
    // As edges: A covers 100 to 180 by 100 to 140, B 300 to 360 by 120 to 150, C 100 to 180 by 300
    // to 340. A and C share a column and a size while B differs in both, so a wrong alignment or
    // size shows up.
    for (const MRect& area : {MRect(100, 100, 80, 40), MRect(300, 120, 60, 30), MRect(100, 300, 80, 40)}) {
      OButton* button = Keep(highlight->CreateButton(nullptr));
      ASSERT_NE(button, nullptr);
      // Every group gets the same start area, also the third one beyond the total of two set
      // above, so a test that edits one group can read the others to see that they kept theirs.
      for (int32_t group = 0; group < kOHighlightButtonGroups; ++group)
        ASSERT_TRUE(button->SetHighlightAreaRect(group, area, false));
      buttons.push_back(button);
    }
    a = buttons[0];
    b = buttons[1];
    c = buttons[2];
    designer.SetContent(track);
    // Frame 10 lies inside both plays, which run from 0 to 90. The assertions below make a broken
    // setup fail here and not as a puzzling miss in a test body.
    designer.SetTime(At(10), false);
    ASSERT_EQ(designer.GetHighlightPlay(false), highlight);
    ASSERT_NE(designer.GetSubPicAsset(), nullptr);
  }
  void TearDown() override {
    // The selection is cleared by a static call, not through the designer or the play, so it
    // belongs to no single test object. It is emptied before the base class takes its scene down.
    ooObj::DeselectAll();
    CSimTrackTest::TearDown();
  }

  // A sub-picture over the whole track on the stream.
  void Picture(OSubPicStream* stream) {
    auto* picture = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(picture);
    Play(stream, kOSubPicPlayClassId, At(0), picture, At(0), At(90));
  }
  // The result is in creation order, A, B, C, whatever order they were selected in, so expected
  // lists must be written that way. A button made during a test is not in `buttons` and so is not
  // reported.
  std::vector<OButton*> Selected() {
    std::vector<OButton*> selected;
    for (OButton* button : buttons)
      if (button->IsSelected()) selected.push_back(button);
    return selected;
  }
  // ExtendSelection adds to what is selected, so the old selection has to go first. An empty list
  // just clears it.
  void Select(std::initializer_list<OButton*> chosen) {
    ooObj::DeselectAll();
    for (OButton* button : chosen) button->ExtendSelection();
  }
  // A press and a release with the tool, drags allowed.
  void Drag(int32_t tool, SViewPoint from, SViewPoint to) {
    // The press fills `rect` and the release gets the same one back, unlike in the band tests,
    // which pass a rectangle of their own to the release.
    designer.SetToolMode(tool);
    SViewRect rect;
    designer.MouseDownDragSelf(from, rect, true);
    designer.MouseUpDragSelf(to, rect);
  }

  // Declared before the designer, so it is constructed first and destroyed after it.
  simtest::CNoPlayers noPlayers;
  CNewTrackDesigner designer;
  OVideoTrack* track = nullptr;
  OSubPicStream* subPics = nullptr;
  OHighlightStream* highlights = nullptr;
  OHighlightPlay* highlight = nullptr;
  std::vector<OButton*> buttons;
  OButton* a = nullptr;
  OButton* b = nullptr;
  OButton* c = nullptr;
};

TEST_F(TrackDesignerButtons, OverlappingButtonsHitTheEarlierOneAlthoughTheLaterIsDrawnOverIt) {
  // C now covers 140 to 220 by 110 to 150 in group 0, so 150,120 lies in both A and C.
  ASSERT_TRUE(c->SetHighlightAreaRect(0, MRect(140, 110, 80, 40), false));
  const SViewPoint overlap{150, 120};
  EXPECT_EQ(designer.GetButtonAt(overlap), a);
  designer.SetToolMode(1);
  // The release alone makes the selection; no press is sent before it.
  designer.MouseUpSelf(overlap);
  EXPECT_EQ(Selected(), std::vector<OButton*>{a});

  CTdbCanvas canvas;
  designer.DrawDesign(&canvas);
  // Gives the entry's index, or the log's size when it is missing. The second comparison below is
  // therefore needed: without it a missing frame for C would count as drawn last and let the first
  // one pass.
  const auto at = [&](const std::string& entry) {
    return std::find(canvas.log.begin(), canvas.log.end(), entry) - canvas.log.begin();
  };
  EXPECT_LT(at("object 100,100,180,140 selected"), at("frame 140,110,220,150"));
  EXPECT_LT(at("frame 140,110,220,150"), ptrdiff_t(canvas.log.size()));
}

TEST_F(TrackDesignerButtons, ClicksShiftAndControlChangeTheSelection) {
  designer.SetToolMode(1);
  // The steps run in order on one designer, and each expected selection builds on the one left by
  // the step before. Inserting or moving a step changes what the later ones must expect.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<OButton*> selected;
  };
  // Only receives what the press writes. The releases below are given their band as a literal, in
  // the order left, top, right, bottom.
  SViewRect band;
  const std::vector<Step> steps = {
      {"click on A",
       [&] {
         designer.MouseUpSelf({120, 110});
       },
       {a}},
      {"click on A again keeps it",
       [&] {
         designer.MouseUpSelf({120, 110});
       },
       {a}},
      {"shift on B adds it",
       [&] {
         designer.MouseDownWithShiftSelf({310, 130});
       },
       {a, b}},
      {"shift on A removes it",
       [&] {
         designer.MouseDownWithShiftSelf({120, 110});
       },
       {b}},
      {"shift over nothing",
       [&] {
         designer.MouseDownWithShiftSelf({600, 400});
       },
       {b}},
      {"click over nothing clears",
       [&] {
         designer.MouseUpSelf({600, 400});
       },
       {}},
      {"ctrl band over A and B",
       [&] {
         EXPECT_EQ(designer.MouseDownWithControlDragSelf({90, 90}, band, true), kDragOppCorner);
         // Touching is enough: the band reaches just 20 by 5 into B, from 300,120 to 320,125, and
         // B is still selected.
         designer.MouseUpWithControlDragSelf({320, 125}, {90, 90, 320, 125});
       },
       {a, b}},
      {"a band adds to the selection",
       [&] {
         designer.MouseDownWithControlDragSelf({90, 290}, band, true);
         // The band's corners are swapped, as in a drag up and to the left. Put in order it is 90
         // to 110 by 290 to 310 and overlaps C's top-left corner.
         designer.MouseUpWithControlDragSelf({110, 310}, {110, 310, 90, 290});
       },
       {a, b, c}},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(Selected(), step.selected) << step.what;
  }

  // A press over nothing deselects, selects the highlight play and starts
  // a band that ends as a Ctrl release.
  designer.SetDragModifier(0);
  SViewRect rect;
  EXPECT_EQ(designer.MouseDownDragSelf({600, 400}, rect, true), kDragOppCorner);
  // The last step left all three buttons selected, so an empty list here shows that the press
  // itself cleared them.
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(highlight->IsSelected());
  // The press sets the Control bit itself, although no key was given: the modifier was reset to 0
  // just before.
  EXPECT_EQ(designer.GetDragModifier() & kDesignerKeyControl, kDesignerKeyControl);
  // Without drags nothing starts.
  designer.SetDragModifier(0);
  EXPECT_EQ(designer.MouseDownDragSelf({600, 400}, rect, false), 0);
  EXPECT_EQ(designer.GetDragModifier(), 0);
}

TEST_F(TrackDesignerButtons, OneSelectedButtonResizesInTheCurrentGroupOnlySeveralMoveTogether) {
  designer.SetButtonGroup(1);
  ASSERT_EQ(designer.GetButtonGroup(), 1);

  // A alone: its right edge is dragged from 180 to 200.
  designer.SetToolMode(1);
  SViewRect rect;
  // Nothing is selected yet, so the press has to take A by itself. The point lies on A's right
  // edge, x = 180, and therefore resizes instead of moving.
  EXPECT_EQ(designer.MouseDownDragSelf({180, 120}, rect, true), kDragRight);
  EXPECT_EQ(rect, (SViewRect{100, 100, 180, 140}));
  // The edge follows the pointer by 20, so the width goes from 80 to 100 in group 1, while groups
  // 0 and 2 keep 80.
  designer.MouseUpDragSelf({200, 120}, rect);
  EXPECT_EQ(TdbArea(a, 1), "100,100 100x40");
  EXPECT_EQ(TdbArea(a, 0), "100,100 80x40");
  EXPECT_EQ(TdbArea(a, 2), "100,100 80x40");

  // Its top-left corner.
  EXPECT_EQ(designer.MouseDownDragSelf({100, 100}, rect, true), kDragTopLeft);
  // The opposite corner stays at 200,140, so moving the top-left corner from 100,100 to 90,95
  // gives a width of 110 and a height of 45.
  designer.MouseUpDragSelf({90, 95}, rect);
  EXPECT_EQ(TdbArea(a, 1), "90,95 110x45");

  // A and B: a press on A's edge moves both.
  Select({a, b});
  // The point is on A's right edge again, now at 200, but with two buttons selected it means a
  // move. `rect` becomes the bounds of both: A's 90,95 to 200,140 and B's 300,120 to 360,150.
  EXPECT_EQ(designer.MouseDownDragSelf({200, 120}, rect, true), kDragMove);
  EXPECT_EQ(rect, (SViewRect{90, 95, 360, 150}));
  // The pointer went from 200,120 to 210,125, so both buttons shift by 10 and 5 and keep their
  // sizes. C is not selected and stays.
  designer.MouseUpDragSelf({210, 125}, rect);
  EXPECT_EQ(TdbArea(a, 1), "100,100 110x45");
  EXPECT_EQ(TdbArea(b, 1), "310,125 60x30");
  EXPECT_EQ(TdbArea(b, 0), "300,120 60x30");
  EXPECT_EQ(TdbArea(c, 1), "100,300 80x40");
}

TEST_F(TrackDesignerButtons, NewButtonOnATrackWithoutHighlightStreamMakesStreamAndPlayFirst) {
  OVideoTrack* plain = SceneTrack(u"Plain", 90, 90);
  Picture(Keep(dmAddSubPicStream(plain, 1)));
  ASSERT_EQ(plain->GetHighlightStream(), nullptr);
  designer.SetContent(plain);
  designer.SetTime(At(20), false);
  designer.SetSubPicColorMode(4);
  ASSERT_EQ(designer.GetHighlightPlay(false), nullptr);

  designer.SetToolMode(2);
  SViewRect rect;
  // Stream and play are made by the press already; the button itself comes with the release. The
  // press returns an empty rectangle at the pointer, from which the band grows.
  EXPECT_EQ(designer.MouseDownDragSelf({50, 60}, rect, true), kDragOppCorner);
  OHighlightStream* made = plain->GetHighlightStream();
  ASSERT_NE(made, nullptr);
  OHighlightPlay* play = designer.GetHighlightPlay(false);
  ASSERT_NE(play, nullptr);
  // At the current time (the data model lines it up with the sub-picture
  // there).
  EXPECT_EQ(made->GetPlayAt(At(20)), static_cast<OPlayReference*>(play));
  EXPECT_EQ(rect, (SViewRect{50, 60, 50, 60}));

  // Released: one button, the band in all three groups, selected alone.
  designer.MouseUpDragSelf({150, 120}, {50, 60, 150, 120});
  ASSERT_EQ(play->GetButtonCount(), 1);
  auto* button = Keep(dynamic_cast<OButton*>(play->GetButtonList()->GetObjectAt(0)));
  ASSERT_NE(button, nullptr);
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group)
    EXPECT_EQ(TdbArea(button, group), "50,60 100x60") << group;
  EXPECT_TRUE(button->IsSelected());

  // A band dragged up and left is the same rectangle.
  designer.MouseDownDragSelf({150, 300}, rect, true);
  // The corners arrive swapped, with 150,300 first; the button must still be made and not be
  // dropped as an empty area.
  designer.MouseUpDragSelf({50, 200}, {150, 300, 50, 200});
  ASSERT_EQ(play->GetButtonCount(), 2);

  // Without drags no play is made.
  OVideoTrack* bare = SceneTrack(u"Bare", 90, 90);
  Picture(Keep(dmAddSubPicStream(bare, 1)));
  ASSERT_EQ(bare->GetHighlightStream(), nullptr);
  designer.SetContent(bare);
  EXPECT_EQ(designer.MouseDownDragSelf({50, 60}, rect, false), 0);
  EXPECT_EQ(designer.GetHighlightPlay(false), nullptr);
}

TEST_F(TrackDesignerButtons, LinkToolsSetTheLinkOfTheirDirectionAndEmptySpaceMeansItself) {
  const SViewPoint onA{120, 110}, onB{310, 130}, onC{120, 310}, nowhere{600, 400};
  struct Case {
    const char* what;
    // One bit per tool: 0x04 left, 0x08 right, 0x10 up, 0x20 down. 0x40 and 0x80 set links on both
    // ends, so a horizontal drag from A to B sets A's right link to B and B's left link to A. Over
    // nothing, 0x40 sets both of A's horizontal links to A.
    int32_t tool;
    SViewPoint release;
    // A's left, right, up and down; B's left; C's up.
    std::vector<OButton*> expected;
  };
  // Before each case every link of the three buttons points to C, so
  // that a link set to the button itself shows.
  const std::vector<Case> cases = {
      {"left to B", 0x04, onB, {b, c, c, c, c, c}},
      {"right to B", 0x08, onB, {c, b, c, c, c, c}},
      {"up to B", 0x10, onB, {c, c, b, c, c, c}},
      {"down to B", 0x20, onB, {c, c, c, b, c, c}},
      {"right over nothing", 0x08, nowhere, {c, a, c, c, c, c}},
      {"down over nothing", 0x20, nowhere, {c, c, c, a, c, c}},
      {"horizontal A to B", 0x40, onB, {c, b, c, c, a, c}},
      {"horizontal over nothing", 0x40, nowhere, {a, a, c, c, c, c}},
      {"vertical A to C", 0x80, onC, {c, c, c, c, c, a}},
      {"released on A itself", 0x04, onA, {a, c, c, c, c, c}},
  };
  for (const Case& test : cases) {
    // The links are shared by all cases and a drag changes just one or two, so without this reset
    // an earlier case's links would show up in the next one.
    for (OButton* button : buttons) {
      button->SetLeftButton(c);
      button->SetRightButton(c);
      button->SetUpButton(c);
      button->SetDownButton(c);
    }
    Drag(test.tool, onA, test.release);
    // The order must match the columns of `expected`: four links of A, then B's left and C's up,
    // the far ends of the two-way tools.
    const std::vector<OButton*> links = {a->GetLeftButton(), a->GetRightButton(), a->GetUpButton(),
                                         a->GetDownButton(), b->GetLeftButton(),  c->GetUpButton()};
    EXPECT_EQ(links, test.expected) << test.what;
  }
  // Vertical links from A to C also set A's Down Button.
  Drag(0x80, onA, onC);
  EXPECT_EQ(a->GetDownButton(), c);

  // A press over nothing starts no link: its release changes nothing.
  a->SetRightButton(c);
  designer.SetToolMode(0x08);
  SViewRect rect;
  EXPECT_EQ(designer.MouseDownDragSelf(nowhere, rect, true), 0);
  // The drags before this one started on A. If that start were still remembered, this release on B
  // would turn A's right link from C to B.
  designer.MouseUpDragSelf(onB, rect);
  EXPECT_EQ(a->GetRightButton(), c);
}

TEST_F(TrackDesignerButtons, AlignmentCommandsOnTheSelectedButtons) {
  using Command = void (CNewTrackDesigner::*)();
  // The strings are the three areas in group 0 after the command. They bear the names of the
  // fixture's buttons, so `test.a` is text and a plain `a` is the button.
  struct Case {
    const char* what;
    Command command;
    std::vector<OButton*> selected;
    std::string a, b, c;
  };
  // The outermost edge or the largest size among the selected buttons wins. Bottom: the edges are
  // 140 and 150, so A moves down 10 to y 110. Right: the edges are 180, 360 and 180, so A and C,
  // 80 wide, go to x 280. Width: B grows from 60 to 80 and keeps its left edge. With fewer than
  // two selected nothing moves.
  const std::vector<Case> cases = {
      {"top", &CNewTrackDesigner::AlignTop, {a, b}, "100,100 80x40", "300,100 60x30", "100,300 80x40"},
      {"top, one button",
       &CNewTrackDesigner::AlignTop,
       {b},
       "100,100 80x40",
       "300,120 60x30",
       "100,300 80x40"},
      {"top, none", &CNewTrackDesigner::AlignTop, {}, "100,100 80x40", "300,120 60x30", "100,300 80x40"},
      {"bottom", &CNewTrackDesigner::AlignBottom, {a, b}, "100,110 80x40", "300,120 60x30", "100,300 80x40"},
      {"left", &CNewTrackDesigner::AlignLeft, {a, b}, "100,100 80x40", "100,120 60x30", "100,300 80x40"},
      {"right", &CNewTrackDesigner::AlignRight, {a, b, c}, "280,100 80x40", "300,120 60x30", "280,300 80x40"},
      {"width", &CNewTrackDesigner::MakeSameWidth, {a, b}, "100,100 80x40", "300,120 80x30", "100,300 80x40"},
      {"height",
       &CNewTrackDesigner::MakeSameHeight,
       {b, c},
       "100,100 80x40",
       "300,120 60x40",
       "100,300 80x40"},
  };
  const MRect starts[] = {MRect(100, 100, 80, 40), MRect(300, 120, 60, 30), MRect(100, 300, 80, 40)};
  for (const Case& test : cases) {
    // Puts group 0 back before each case, as the commands change the areas in place.
    for (size_t i = 0; i < buttons.size(); ++i)
      ASSERT_TRUE(buttons[i]->SetHighlightAreaRect(0, starts[i], false));
    Select(std::initializer_list<OButton*>{});
    for (OButton* button : test.selected) button->ExtendSelection();
    // Made after the areas and the selection are set, so what it hears comes from the command.
    CSimBroadcastRecorder heard(designer);
    (designer.*test.command)();
    EXPECT_EQ(TdbArea(a, 0), test.a) << test.what;
    EXPECT_EQ(TdbArea(b, 0), test.b) << test.what;
    EXPECT_EQ(TdbArea(c, 0), test.c) << test.what;
    const std::vector<int32_t> messages = heard.Messages();
    // The message is expected in each case, also for one button or none, where no area changes.
    EXPECT_NE(std::find(messages.begin(), messages.end(), kMessageDesignerDesignChanged), messages.end())
        << test.what;
    // The commands work on the current group, here 0. Cases such as bottom and right move A there,
    // and its area in group 1 must not follow.
    EXPECT_EQ(TdbArea(a, 1), "100,100 80x40") << test.what;
  }
}

TEST_F(TrackDesignerButtons, ChooseButtonBroadcastsTheButtonNumberNotPlusOne) {
  designer.SetToolMode(0x200);
  CSimBroadcastRecorder heard(designer);
  designer.MouseUpSelf({310, 130});
  // A click over nothing must add no message, so the list below holds one number for two clicks.
  designer.MouseUpSelf({600, 400});
  std::vector<intptr_t> picked;
  // Other messages may be heard as well, so just the picks are taken. The number travels in the
  // pointer-sized parameter itself; it is not a pointer to be followed.
  for (const auto& h : heard.heard)
    if (h.message == kMessageTrackDesignerButtonPicked)
      picked.push_back(reinterpret_cast<intptr_t>(h.parameter));
  // The raw button number is sent, while the labels and tool tips show that number plus one.
  // Choosing leaves the selection empty.
  EXPECT_EQ(picked, std::vector<intptr_t>{intptr_t(b->GetButtonNumber())});
  EXPECT_TRUE(Selected().empty());
}

TEST_F(TrackDesignerButtons, DrawingFramesLabelsAndLinkArrows) {
  a->SetRightButton(b);
  b->SetLeftButton(a);
  a->SetDownButton(c);
  c->SetUpButton(c);  // to itself: no arrow
  Select({a});
  CTdbCanvas canvas;
  designer.DrawDesign(&canvas);
  const auto label = [](OButton* button) { return std::to_string(button->GetButtonNumber() + 1); };
  // Buttons come in list order, each as its frame, its label 2 in from the corner, then the arrows
  // of its own links. A's middle is y 120 and B's is 135, so the right arrow runs at 123 to 138
  // and the left one back at 132 to 117; the offset of 3 keeps a pair of opposite links from
  // covering each other.
  const std::vector<std::string> expected = {
      "object 100,100,180,140 selected", "text 102,102 " + label(a),
      "arrow 180,123 300,138 35",  // right: 3 below the middles
      "arrow 143,140 143,300 55",  // down: 3 right of the middles
      "frame 300,120,360,150",           "text 302,122 " + label(b),
      "arrow 300,132 180,117 27",  // left: 3 above the middles
      "frame 100,300,180,340",           "text 102,302 " + label(c),
  };
  EXPECT_EQ(canvas.log, expected);

  // A link display switched off broadcasts 50335 once and hides its
  // arrows.
  CSimBroadcastRecorder heard(designer);
  designer.SetShowRightLink(false);
  // Repeats the value on purpose: a call that changes nothing must send no second message.
  designer.SetShowRightLink(false);
  const std::vector<int32_t> messages = heard.Messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), kMessageDesignerLinksChanged), 1);
  heard.heard.clear();
  EXPECT_FALSE(designer.IsShowRightLink());
  EXPECT_TRUE(designer.IsShowLeftLink());
  canvas.log.clear();
  designer.DrawDesign(&canvas);
  // `rfind` at position 0 is a starts-with test. Of the three arrows drawn before, the down arrow
  // from A and the left arrow from B remain.
  EXPECT_EQ(std::count_if(canvas.log.begin(), canvas.log.end(),
                          [](const std::string& e) { return e.rfind("arrow", 0) == 0; }),
            2);

  // The subtitle-text and original-image views draw no buttons.
  for (int32_t mode : {1, 2}) {
    designer.SetSubPicColorMode(mode);
    canvas.log.clear();
    designer.DrawDesign(&canvas);
    // Every button drawn writes its number as text, so a log without text entries means that no
    // button was drawn.
    EXPECT_TRUE(std::none_of(canvas.log.begin(), canvas.log.end(), [](const std::string& e) {
      return e.rfind("text", 0) == 0;
    })) << mode;
  }
}

TEST_F(TrackDesignerButtons, ToolTipsToolsAndColourModes) {
  MString text;
  SViewRect rect;
  ASSERT_TRUE(designer.GetToolTipText({310, 130}, text, rect));
  // The text names the last pixel inside, 359 and 149, while the rectangle handed back has the
  // edges one past it, 360 and 150.
  EXPECT_EQ(text.ToUtf8(), "button " + std::to_string(b->GetButtonNumber() + 1) + ": 300, 120, 359, 149");
  EXPECT_EQ(rect, (SViewRect{300, 120, 360, 150}));
  EXPECT_FALSE(designer.GetToolTipText({600, 400}, text, rect));

  struct Case {
    int32_t colorMode;
    int32_t buttonCount;
    int32_t tools;
  };
  // With one button the bits 0xFC go, 0x2FF becoming 0x203: these are the six link tools, which
  // need a second button. The case has to stay last, because the buttons removed for it are not
  // put back.
  for (const Case& test : {Case{4, 3, 0x2FF}, Case{8, 3, 0x2FF}, Case{0x10, 3, 0x2FF}, Case{4, 1, 0x203}}) {
    while (highlight->GetButtonCount() > test.buttonCount)
      ASSERT_TRUE(highlight->RemoveButton(highlight->GetButtonCount() - 1));
    designer.SetSubPicColorMode(test.colorMode);
    EXPECT_EQ(designer.GetAllowedToolModes(), test.tools) << test.colorMode << " " << test.buttonCount;
  }
  // One button is left by now, which is too few to route but still allows aligning and showing
  // links.
  EXPECT_FALSE(designer.CanAutoRoute());
  EXPECT_TRUE(designer.CanAlign());
  EXPECT_TRUE(designer.CanShowLinks());
  EXPECT_EQ(designer.GetAllowedSubPicColorModes(), 0x1F);

  // Without a highlight play: the data designer's colour modes.
  OVideoTrack* plain = SceneTrack(u"Plain", 90, 90);
  designer.SetContent(plain);
  // The modes 8 and 0x10 drop out of 0x1F, leaving 1, 2 and 4: the two that preview a button's
  // selection and action colours need a highlight play.
  EXPECT_EQ(designer.GetAllowedSubPicColorModes(), 7);
  EXPECT_FALSE(designer.CanAlign());
  EXPECT_FALSE(designer.CanShowLinks());
}

TEST_F(TrackDesignerButtons, AutoRouteLinksNeighboursInNumberOrder) {
  EXPECT_TRUE(designer.CanAutoRoute());
  designer.AutoRoute();
  EXPECT_EQ(a->GetRightButton(), b);
  EXPECT_EQ(b->GetLeftButton(), a);
  // The order wraps round: the last button's right link goes to the first.
  EXPECT_EQ(c->GetRightButton(), a);
}

TEST_F(TrackDesignerButtons, TheButtonListItsValuesAndItsMenuObject) {
  EXPECT_EQ(designer.GetItemCount(), 3);
  EXPECT_EQ(designer.GetDataList(highlight), highlight->GetButtonList());
  EXPECT_EQ(designer.GetDataList(track), nullptr);

  CSimBroadcastRecorder heard(designer);
  for (uint32_t id : {0x20C036B0u, 0x20C036B2u, 0x20C036B5u, 0x20C036B8u}) {
    // Cleared on each pass, so the comparison below demands exactly one message for this id.
    // Setting the button number afterwards must send none.
    heard.heard.clear();
    EXPECT_TRUE(designer.SetItemValue(a, id, 0, 0)) << id;
    EXPECT_EQ(heard.Messages(), std::vector<int32_t>{kMessageDesignerLinksChanged}) << id;
  }
  heard.heard.clear();
  designer.SetItemValue(a, kOButtonNumberId, 0, 0);
  EXPECT_TRUE(heard.Messages().empty());

  EXPECT_EQ(designer.GetMenuObject(nullptr, SMenuPoint{310, 130}), static_cast<CPropertyObject*>(b));
  // The menu falls back step by step: the button under the point, else the highlight play, and the
  // track when it has no play, as at the end of this test.
  EXPECT_EQ(designer.GetMenuObject(nullptr, SMenuPoint{600, 400}), static_cast<CPropertyObject*>(highlight));
  designer.SetHalfSize(true);
  // Menu points are in view coordinates, so at half size 155,65 is doubled to 310,130 and lands on
  // B.
  EXPECT_EQ(designer.GetMenuObject(nullptr, SMenuPoint{155, 65}), static_cast<CPropertyObject*>(b));
  designer.SetHalfSize(false);
  OVideoTrack* plain = SceneTrack(u"Plain", 90, 90);
  designer.SetContent(plain);
  EXPECT_EQ(designer.GetMenuObject(nullptr, SMenuPoint{310, 130}), static_cast<CPropertyObject*>(plain));
}

TEST_F(TrackDesignerButtons, TheColourPreviewShowsTheCurrentGroupsSelectionOrActionColours) {
  // A designer of its own on the fixture's track, because the fixture's one does not expose the
  // preview's colours.
  TdbColourDesigner colours;
  colours.SetContent(track);
  colours.SetTime(At(10), false);
  OButtonColor* set = highlight->GetButtonColor(0);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(colours.GetButtonColor(), set);
  struct Case {
    int32_t mode;
    ooObj* color;
    ooObj* contrast;
  };
  // The modes without a preview come after the two that fill it, so their nulls also show that the
  // colours of the earlier mode are cleared.
  const Case cases[] = {{8, set->GetSelectionColor(), set->GetSelectionContrast()},
                        {0x10, set->GetActionColor(), set->GetActionContrast()},
                        {4, nullptr, nullptr},
                        {2, nullptr, nullptr}};
  for (const Case& test : cases) {
    colours.SetSubPicColorMode(test.mode);
    // Made after the mode is set, so the redraw message it hears comes from UpdateColors and not
    // from the change of mode. It is expected even when there is no colour to show.
    CSimBroadcastRecorder heard(colours);
    colours.UpdateColors();
    EXPECT_EQ(colours.ShownColor(), test.color) << test.mode;
    EXPECT_EQ(colours.ShownContrast(), test.contrast) << test.mode;
    const std::vector<int32_t> messages = heard.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), kMessageDesignerRedraw), messages.end())
        << test.mode;
  }
}

}  // namespace
