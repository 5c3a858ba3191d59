// Icon graph nodes and links: the layout of a fresh node, hit tests that
// leave exactly the requested, allowed and hit parts, collapsed and
// compact nodes, display flags passed down, repaint requests from the
// root, links without a target node and labels, pictures made by worker
// tasks no more often than allowed, and a drawn three-level graph.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

#include "FacetteUiTestSupport.h"
#include "ObjectViewTestObjects.h"
#include "Image.h"
#include "IconGraphTestNodes.h"
#include "ObjectIconNode.h"
#include "ObjectNodeSelection.h"
#include "ViewUtils.h"
#include "TaskTestFixture.h"

namespace {

using Rect = SViewRect;

// A small object tree with a node tree over it. The constructor links the objects and fixes their
// positions before SetUp gives the root object to the root node. Tests reach the other nodes
// through Node and listen at the root node only.
class IconGraph : public ::testing::Test {
 protected:
  // root (0, 0): b (100, 100): c (100, 200): deep (100, 300), x; w (200, 100); a (300, 0)
  IconGraph() {
    b = new SelectableList(u"b", &selection);
    c = new SelectableList(u"c", &selection);
    deep = new SelectableObject(u"deep", &selection);
    auto* x = new SelectableObject(u"x", &selection);
    auto* w = new SelectableObject(u"w", &selection);
    c->Append(deep);
    c->Append(x);
    b->Append(c);
    b->Append(w);
    a = new SelectableObject(u"a", &selection);
    root.Append(b);
    root.Append(a);
    log.positions = {{&root, {0, 0}}, {b, {100, 100}}, {c, {100, 200}}, {deep, {100, 300}},
                     {a, {300, 0}},   {x, {300, 300}}, {w, {200, 100}}};
  }
  void SetUp() override {
    node = std::make_unique<TestNode>(nullptr, &log);
    node->SetObjectAccess(&access);
    node->SetObject(&root);
    // Added last, so messages sent while the tree is being set up are not counted and tests can
    // expect exact counts starting from 1.
    node->AddListener(&heard);
  }
  // Looks the node up through the root's index on each call, so the result follows nodes that were
  // added or removed in between.
  TestNode* Node(CPropertyObject* object) {
    return dynamic_cast<TestNode*>(node->GetObjectReference(node->GetObjectIndex(object)));
  }

  std::vector<CPropertyObject*> selection;
  TableAccess access;
  NamedList root{u"root"};
  SelectableList* b;
  SelectableList* c;
  SelectableObject* a;
  SelectableObject* deep;
  GraphLog log;
  CountingListener heard;
  // Declared last and so destroyed first, while the log, the access and the objects it points to
  // still exist.
  std::unique_ptr<TestNode> node;
};

bool Same(const Rect& r, int l, int t, int rr, int bb) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == bb;
}

// The numbers derive from a 62 x 42 icon at (0, 0). The name box reaches 32 beyond the icon on
// both sides, -32 to 94, and starts 2 below it, at 44. The refresh rectangle spans icon and name,
// while the drag rectangle has the name's width but the icon's height.
TEST(IconNode, AFreshNodesPartsLieAroundItsIcon) {
  CObjectIconNode fresh;
  EXPECT_TRUE(Same(fresh.GetIconRect(true), 0, 0, 62, 42));
  EXPECT_TRUE(Same(fresh.GetTextRect(true), -32, 44, 94, 60));
  EXPECT_TRUE(Same(fresh.GetRefreshRect(true), -32, 0, 94, 60));
  EXPECT_TRUE(Same(fresh.GetDragRect(), -32, 0, 94, 42));
  const struct {
    int32_t row, side;
    Rect box;
  } tags[] = {
      {0, 0, {-28, 1, 1, 13}},  {0, 1, {61, 1, 90, 13}},  {1, 0, {-28, 15, 1, 27}},
      {1, 1, {61, 15, 90, 27}}, {2, 0, {-28, 29, 1, 41}}, {2, 1, {61, 29, 90, 41}},
  };
  // Tag boxes are 29 x 12 and their rows are 14 apart, at 1, 15 and 29. Each overlaps the icon by
  // one pixel: the left ones end at 1, the right ones begin at 61.
  for (const auto& t : tags) {
    Rect box;
    ASSERT_TRUE(fresh.GetTagRect(box, t.row, t.side));
    EXPECT_EQ(box, t.box) << t.row << "/" << t.side;
  }
  Rect none;
  // Rows run from 0 to 2 and sides from 0 to 1; the first value past each range is refused.
  EXPECT_FALSE(fresh.GetTagRect(none, 3, 0));
  EXPECT_FALSE(fresh.GetTagRect(none, 0, 2));
  const struct {
    int32_t side;
    Rect square;
  } links[] = {{kLocationLinkTop, {25, -6, 37, 6}},
               {kLocationLinkBottom, {25, 36, 37, 48}},
               {kLocationLinkLeft, {-6, 15, 6, 27}},
               {kLocationLinkRight, {56, 15, 68, 27}}};
  // Each link square is 12 x 12 around the middle of an icon edge: the top middle is (31, 0),
  // which gives 25, -6, 37, 6.
  for (const auto& l : links) {
    Rect square;
    ASSERT_TRUE(fresh.GetLinkRect(square, l.side));
    EXPECT_EQ(square, l.square) << l.side;
  }
  QPoint point;
  ASSERT_TRUE(fresh.GetTagLinkPoint(1, 0, point));
  // The link point is the middle of the box's outer edge: row 1 on the left spans y 15 to 27, so y
  // is 21.
  EXPECT_EQ(point, QPoint(-28, 21));
  // The result spans the requested parts: the tag adds -28 on the left, the icon gives the other
  // edges. Without a flag the whole refresh rectangle comes back.
  EXPECT_TRUE(Same(fresh.GetLocationRect(kLocationIcon | kLocationTag0Left), -28, 0, 62, 42));
  EXPECT_TRUE(Same(fresh.GetLocationRect(0), -32, 0, 94, 60));
  EXPECT_EQ(fresh.GetTagTextByLocation(3), MString());
}

TEST_F(IconGraph, HitsLeaveExactlyTheRequestedAllowedPartsThatWereHit) {
  const struct {
    const char* name;
    QPoint point;
    int32_t requested;
    CPropertyObject* hit;
    int32_t flags;
    bool childrenAsked;
  } cases[] = {
      {"icon, asked with the name", {10, 10}, kLocationIcon | kLocationName, &root, kLocationIcon, false},
      {"the name alone is not allowed", {10, 10}, kLocationName, nullptr, kLocationName, true},
      {"a child's icon", {110, 110}, kLocationIcon, b, kLocationIcon, true},
      {"three levels down", {120, 320}, kLocationIcon, deep, kLocationIcon, true},
      {"outside every rectangle", {2000, 10}, kLocationIcon, nullptr, kLocationIcon, false},
  };
  // The flags go in as the requested parts and come back as the hit ones, but stay as requested
  // when nothing is hit. The root asks its children only when it is not hit itself and the point
  // lies inside the graph's rectangle, so (2000, 10) never reaches them.
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    // Cleared for each case, because the check below looks at the first event.
    log.events.clear();
    int32_t flags = t.requested;
    CObjectNode* hit = node->GetObjectFromViewPoint(t.point, flags, false);
    EXPECT_EQ(hit ? hit->GetObjectW() : nullptr, t.hit);
    EXPECT_EQ(flags, t.flags);
    EXPECT_EQ(!log.events.empty() && log.events[0] == "children of root", t.childrenAsked);
  }

  // A node that allows every part: only the hit ones stay.
  struct Open : CObjectIconNode {
    int32_t GetValidLocationFlag() override { return 0xFFF; }
  } open;
  int32_t flags = 0xFFF;
  // At (61, 20) three parts overlap: the icon up to 62, the row 1 tag from 61 and the right link
  // square from 56 to 68. The row 0 tag ends at y 13 and drops out.
  EXPECT_EQ(open.GetObjectFromViewPoint(QPoint(61, 20), flags, false), &open);
  EXPECT_EQ(flags, kLocationIcon | kLocationTag1Right | kLocationLinkRight);
  // The point lies in the name box, y 44 to 60, but below the row 0 tag, so only the name flag
  // stays.
  flags = kLocationName | kLocationTag0Left;
  EXPECT_EQ(open.GetObjectFromViewPoint(QPoint(0, 50), flags, false), &open);
  EXPECT_EQ(flags, kLocationName);
}

TEST_F(IconGraph, ACollapsedNodeHidesItsChildrenAndAddsDots) {
  TestNode* list = Node(c);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetDrawText(), MString(u"c"));
  // Collapsing c hides what is under it, not c itself, which is still drawn below.
  list->Expand(false);
  EXPECT_EQ(list->GetDrawText(), MString(u"c..."));
  EXPECT_FALSE(Node(deep)->IsReallyVisible());
  int32_t flags = kLocationIcon;
  // The same point hits deep while c is expanded.
  EXPECT_EQ(node->GetObjectFromViewPoint(QPoint(120, 320), flags, false), nullptr);

  QImage canvas(800, 600, QImage::Format_RGB32);
  QPainter dc(&canvas);
  log.events.clear();
  // The origin (-32, 0) is the top left corner of the root's refresh rectangle, and the clip takes
  // in the whole graph, so a missing draw event cannot come from clipping.
  node->Draw(&dc, QPoint(-32, 0), node->GetRefreshRect(true), 1.0F, QPoint());
  EXPECT_NE(std::find(log.events.begin(), log.events.end(), "draw c"), log.events.end());
  EXPECT_EQ(std::find(log.events.begin(), log.events.end(), "draw deep"), log.events.end());

  selection.clear();
  // The rectangle covers deep's icon at (100, 300) as well, so only the collapsed parent keeps it
  // out of the selection.
  node->SelectRect({0, 0, 800, 600});  // icons in the collapsed subtree stay unselected
  EXPECT_EQ(std::find(selection.begin(), selection.end(), deep), selection.end());
  EXPECT_NE(std::find(selection.begin(), selection.end(), a), selection.end());

  list->MakeVisible();
  Node(deep)->MakeVisible();
  EXPECT_TRUE(list->IsExpanded());
  EXPECT_TRUE(Node(deep)->IsReallyVisible());
}

TEST_F(IconGraph, CompactDisplayReachesEveryNodeAndDrawsNoTagsOrGlyphs) {
  QImage canvas(800, 600, QImage::Format_RGB32);
  QPainter dc(&canvas);
  const SViewRect clip = node->GetRefreshRect(true);
  // A normal draw first: it proves that tags are logged without the flag and leaves deep's draw
  // rectangle valid, so the invalidation below is a real change.
  node->Draw(&dc, QPoint(-32, 0), clip, 1.0F, QPoint());
  EXPECT_NE(std::find(log.events.begin(), log.events.end(), "tags deep"), log.events.end());
  EXPECT_EQ(node->GetArrowSize(), 10);
  ASSERT_TRUE(Node(deep)->IsDrawRectValid());

  // Set on the root only. It must reach deep, three levels down, and make the stored draw
  // rectangles invalid, because compact nodes cover a different area.
  node->SetFlag(kDisplayCompact);
  for (CPropertyObject* object :
       {static_cast<CPropertyObject*>(&root), static_cast<CPropertyObject*>(deep)}) {
    EXPECT_TRUE(Node(object)->IsCompact());
    EXPECT_FALSE(Node(object)->IsDrawRectValid());
  }
  EXPECT_EQ(Node(deep)->GetArrowSize(), 5);
  // In the normal display the drag rectangle would run from 68 to 194, with 32 more on each side.
  EXPECT_TRUE(Same(Node(deep)->GetDragRect(), 100, 300, 162, 342));  // the icon only
  log.events.clear();
  node->Draw(&dc, QPoint(-32, 0), clip, 1.0F, QPoint());
  EXPECT_NE(std::find(log.events.begin(), log.events.end(), "draw deep"), log.events.end());
  for (const std::string& event : log.events) {
    // rfind with position 0 matches only at the start of the string, so npos means the event has
    // another prefix.
    EXPECT_EQ(event.rfind("tags", 0), std::string::npos) << event;
    EXPECT_EQ(event.rfind("glyphs", 0), std::string::npos) << event;
  }
  // A child made now takes the flags too.
  auto* late = new SelectableObject(u"late", &selection);
  c->Append(late);
  EXPECT_TRUE(Node(late)->IsCompact());
}

TEST_F(IconGraph, TheRootBroadcastsWhatTheViewRepaints) {
  // The listener sits on the root node, so each count shows that a request from below travelled up
  // to it.
  node->RePaintNode(Node(deep));
  EXPECT_EQ(heard.counts[kMessageNodeRepaint], 1);
  EXPECT_EQ(heard.lastParameter, static_cast<void*>(Node(deep)));
  // This is a message of its own and leaves the repaint count at 1.
  Node(deep)->ChangeNodeState(Node(deep));
  EXPECT_EQ(heard.counts[kMessageNodeRedrawAtOnce], 1);
  c->Append(new SelectableObject(u"new", &selection));
  // Appending and deleting each add one repaint: 1, then 2, then 3. Meanwhile c goes from two
  // children to three and back to two.
  EXPECT_EQ(heard.counts[kMessageNodeRepaint], 2);
  EXPECT_EQ(Node(c)->GetChildCount(), 3);
  c->deleteFromList(deep, true);
  EXPECT_EQ(Node(c)->GetChildCount(), 2);
  EXPECT_EQ(heard.counts[kMessageNodeRepaint], 3);
  SViewRect area{1, 2, 3, 4};
  Node(c)->RePaintRect(&area);
  EXPECT_EQ(heard.lastParameter, static_cast<void*>(&area));

  // A root that is its own parent tells the view its new size.
  node->SetInterface(node.get());
  // Establishes the starting size, so that the growth below is the one resize counted.
  node->GetRefreshRect(true);
  log.positions[a] = {900, 0};
  // A changed entry in the log does not notify the node, so its stored rectangle has to be
  // invalidated by hand.
  Node(a)->InvalidateDrawRect();
  node->RefreshDrawRect(true, true);
  EXPECT_EQ(heard.counts[kMessageNodeResize], 1);
  // The name box of a now ends at 900 + 62 + 32 = 994.
  EXPECT_EQ(node->GetDrawRect().right, 994);
  // Undone before the fixture destroys the node, which would otherwise still be its own parent.
  node->SetInterface(nullptr);
}

TEST_F(IconGraph, LinksNeedATargetNodeAndLabelOnlyWhenAsked) {
  QImage canvas(800, 600, QImage::Format_RGB32);
  QPainter dc(&canvas);
  const SViewRect clip{-100, -100, 2000, 2000};
  SelectableObject stranger(u"stranger");
  CObjectIconNodeLink nowhere;
  // Link succeeds without a target node. As stranger is in no tree, no node turns up for it and
  // Draw returns false.
  ASSERT_TRUE(nowhere.Link(Node(a), nullptr, kLocationLinkRight));
  nowhere.SetLinkToObject(&stranger);
  EXPECT_FALSE(nowhere.Draw(&dc, QPoint(), clip, 1.0F, QPoint(), false, false));
  EXPECT_EQ(nowhere.GetToNode(), nullptr);

  CObjectIconNodeLink link;
  ASSERT_TRUE(link.Link(Node(a), Node(deep), kLocationLinkRight));
  EXPECT_EQ(Node(deep)->GetLinkToCount(), 1);
  log.events.clear();
  EXPECT_TRUE(link.Draw(&dc, QPoint(), clip, 1.0F, QPoint(), false, false));
  // GetLinkText of a test node logs each request, so an empty log means that no label was
  // requested.
  EXPECT_TRUE(log.events.empty());  // no label asked for
  // The switch is static and applies to all links, so it is set back at once for the tests that
  // follow.
  CObjectIconNodeLink::sDrawLabel = true;
  EXPECT_TRUE(link.Draw(&dc, QPoint(), clip, 1.0F, QPoint(), false, false));
  CObjectIconNodeLink::sDrawLabel = false;
  // The label comes from the source node a, not from the target deep.
  EXPECT_EQ(log.events, std::vector<std::string>{"label a"});

  // The target found by its object through the source's tree.
  access.parents[deep] = c;
  CObjectIconNodeLink found;
  ASSERT_TRUE(found.Link(Node(a), nullptr, kLocationLinkRight));
  found.SetLinkToObject(deep);
  found.FindToNode();
  EXPECT_EQ(found.GetToNode(), Node(deep));

  // Hidden ends draw only when forced.
  Node(c)->Expand(false);
  EXPECT_FALSE(link.Draw(&dc, QPoint(), clip, 1.0F, QPoint(), false, false));
  EXPECT_TRUE(link.Draw(&dc, QPoint(), clip, 1.0F, QPoint(), false, true));
}

// Canvas and picture share one level, first black and then white. Text in a fixed black or white
// would vanish in one of the two runs.
TEST(IconNode, TextOverAPictureStandsOutFromIt) {
  for (const uint8_t level : {uint8_t(0), uint8_t(255)}) {
    std::vector<uint8_t> pixels(20 * 10 * 3, level);
    CImage picture(20, 10, pixels.data(), ePixelColorOrderRGB, 3);
    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(qRgb(level, level, level));
    QPainter dc(&canvas);
    CObjectIconNode node;
    node.DrawTextWithInvertColor(&dc, QRect(0, 0, 40, 20), MString(u"MMMM"), &picture, UViewUtils::GetFont());
    // Painting has to end before the canvas pixels are read.
    dc.end();
    bool contrast = false;
    // One pixel that differs from the background is enough and ends both loops.
    for (int x = 0; x < 40 && !contrast; ++x)
      for (int y = 0; y < 20 && !contrast; ++y) contrast = qGray(canvas.pixel(x, y)) != level;
    EXPECT_TRUE(contrast) << int(level);
  }
}

TEST(IconNodeLink, OnlyLinesThatMeetTheClipAreDrawn) {
  const SViewRect clip{0, 0, 100, 100};
  const struct {
    QPoint first, second;
    bool drawn;
  } cases[] = {
      {{-50, 50}, {150, 50}, true},                                    // horizontal across
      {{-50, 150}, {150, 150}, true},                                  // horizontal: only its x range counts
      {{200, 50}, {300, 50}, false},     {{50, -50}, {50, 20}, true},  // vertical
      {{50, 120}, {50, 200}, false},     {{-100, 200}, {300, -200}, true},  // sloped, crossing
      {{-100, 300}, {300, -100}, false},                                    // sloped, passing below
      {{150, -10}, {300, 200}, false},                                      // sloped, right of the clip
      {{-100, 150}, {0, 250}, false},  // sloped, x range empty after clipping
      {{10, 200}, {90, 120}, false},   // sloped, below the clip
  };
  // Each line is tried in both directions, as the order of its ends must not matter. The first
  // sloped line is y = 100 - x and crosses the clip from (0, 100) to (100, 0). The next is y = 200
  // - x, which only touches the corner (100, 100), and that does not count.
  for (const auto& t : cases) {
    EXPECT_EQ(CObjectIconNodeLink::ShouldDraw(clip, t.first, t.second), t.drawn)
        << t.first.x() << "," << t.first.y() << " " << t.second.x() << "," << t.second.y();
    EXPECT_EQ(CObjectIconNodeLink::ShouldDraw(clip, t.second, t.first), t.drawn);
  }
}

TEST_F(IconGraph, TheSelectionMovesTrimmedNodesAndTheirSubtrees) {
  CObjectNodeSelection chosen;
  chosen.SetObjectAccess(&access);
  selection = {b, c};
  // c lies under b in this access: it moves through b only.
  struct UnderAccess : TableAccess {
    // Only the directly recorded parent counts here, so b is a parent of c but not of deep.
    bool IsParent(CPropertyObject* object, CPropertyObject* other) override {
      return parents[object] == other;
    }
  } under;
  under.parents[c] = b;
  chosen.SetObjectAccess(&under);
  // Collects the nodes of the selected objects, starting at the root node.
  chosen.CheckSelectNode(node.get());
  ASSERT_EQ(chosen.GetNodes().size(), 2u);
  // Spans both drag rectangles: b gives 68, 100, 194, 142 and c gives 68, 200, 194, 242.
  EXPECT_TRUE(Same(chosen.GetDragRect(), 68, 100, 194, 242));
  chosen.Move(10, 20);
  // Moving c a second time for its own selection would put it at (120, 240). deep is not selected
  // and moves as part of c's subtree.
  EXPECT_EQ(log.positions[b], QPoint(110, 120));
  EXPECT_EQ(log.positions[c], QPoint(110, 220));  // once, with b
  EXPECT_EQ(log.positions[deep], QPoint(110, 320));
  EXPECT_FALSE(chosen.ContainsSelection());
}

class IconNodePictures : public TaskTestFixture {};

// An attempt is used up when a task starts, not when a picture results. makePicture is false at
// first, so both allowed attempts run without producing one.
TEST_F(IconNodePictures, ATaskStartsNoMoreOftenThanAllowedAndTheNodeRedraws) {
  GraphLog log;
  TestNode node(nullptr, &log);
  CountingListener heard;
  node.AddListener(&heard);
  EXPECT_EQ(node.GetDynamicImage(), nullptr);  // no attempts allowed
  EXPECT_EQ(node.GetWorkerTask(), nullptr);

  node.SetAttemptsAllowed(2);
  node.GetDynamicImage();
  ASSERT_NE(node.GetWorkerTask(), nullptr);
  EXPECT_EQ(node.GetWorkerTask()->GetThreadType(), kObjectIconNodeTaskType);
  EXPECT_FALSE(node.GetWorkerTask()->IsSingleRun());
  EXPECT_TRUE(node.GetWorkerTask()->IsWorkerThread());
  // This call starts no second task and uses no attempt: the total below is 2, from the calls
  // before and after it.
  node.GetDynamicImage();  // a task is working
  // The task pointer turning null is the sign that the task has ended, so the counts are checked
  // only after that.
  PumpUntil([&] { return node.GetWorkerTask() == nullptr; }, "the node's picture task to end");
  EXPECT_EQ(heard.counts[kMessageNodeRedrawAtOnce], 1);
  EXPECT_EQ(heard.lastParameter, static_cast<void*>(&node));
  node.GetDynamicImage();
  PumpUntil([&] { return node.GetWorkerTask() == nullptr; }, "the node's picture task to end");
  node.GetDynamicImage();  // both attempts made
  EXPECT_EQ(node.GetWorkerTask(), nullptr);
  EXPECT_EQ(node.extractions, 2);

  // The reset makes new attempts possible; without it the next request would start no task, as the
  // one above shows.
  node.ResetImage();
  node.makePicture = true;
  node.GetDynamicImage();
  PumpUntil([&] { return node.GetWorkerTask() == nullptr; }, "the node's picture task to end");
  EXPECT_NE(node.GetImage(), nullptr);
  EXPECT_EQ(node.extractions, 3);
}

TEST_F(IconGraph, AGraphIsDrawnWithLinesTagsLinksAndSelection) {
  // As large as the icon rectangle. The nodes share this one picture, and x and w get none.
  CImage picture(62, 42, 24);
  for (TestNode* each : {node.get(), Node(a), Node(b), Node(c), Node(deep)}) each->picture = &picture;
  CObjectIconNodeLink link;
  ASSERT_TRUE(link.Link(Node(a), Node(deep), kLocationLinkRight));
  // DrawLinks reaches the link only through this list, which the node's DrawLinksSelf walks.
  Node(a)->links.push_back(&link);
  selection = {deep};
  CObjectIconNodeLink::sDrawLabel = true;

  const SViewRect area = node->GetRefreshRect(true);
  // The area runs from -32 to 394 and from 0 to 360, so the canvas is 426 x 360.
  QImage canvas(area.right - area.left, area.bottom - area.top, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    // The block ends the painter before pixels are read. Links are drawn after the nodes, so the
    // label box is not covered by them.
    QPainter dc(&canvas);
    const QPoint origin(area.left, area.top);
    node->Draw(&dc, origin, area, 1.0F, QPoint());
    node->DrawLinks(&dc, origin, area, 1.0F, QPoint());
  }
  CObjectIconNodeLink::sDrawLabel = false;
  // The picture is saved only when the variable names a folder; the checks below do not depend on
  // it.
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    canvas.save(QString::fromUtf8(folder) + "/icon-graph.png");
  // Converts graph coordinates to canvas pixels: (131, 170) is read at (163, 170), because the
  // area starts at -32.
  const auto at = [&](int x, int y) { return canvas.pixel(x - area.left, y - area.top); };
  // The child line from b's bottom point (131, 142) to c's top point (131, 200).
  EXPECT_EQ(at(131, 170), facettetest::Table(kColorBlack));
  // A tag box of b (row 0, left) framed in black.
  EXPECT_EQ(at(100 - 28, 105), facettetest::Table(kColorBlack));
  // The name box of b is white behind its text.
  EXPECT_EQ(at(102, 150), facettetest::Table(kColorWhite));
  // The label box's frame, left of the middle of the link from a (362, 21)
  // to deep (100, 321).
  EXPECT_EQ(at(225, 171), facettetest::Table(kColorBlack));
}

}  // namespace
