// The scenario graph's node displays over a small scenario (a title set
// with its menu language and a title; program chains with programs,
// cells, a menu): geometry and moves at both scales, the root that draws
// and hits nothing, expanding through "Is Visible", the context menu,
// pictures (class pictures, the movie image, the picture task on a worker
// for a cell whose scene has no icon yet), and a drawing of the graph read
// at pixels: tags, name backgrounds and the cell-command arrow; cell and
// button links. With QM_GRAB_DIR set the drawing is saved as
// scenario-graph-nodes.png there.
#include <QApplication>
#include <QImage>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActionDisplay.h"
#include "ButtonChooser.h"
#include "MRect.h"
#include "MessageAction.h"
#include "ModalAnswer.h"
#include "OHighlightPlay.h"
#include "ScenarioEditorUiServices.h"
#include "ScriptedAnswerer.h"
#include "FacetteUiTestSupport.h"
#include "Image.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "NavigationDisplays.h"
#include "OScenario.h"
#include "OVTS.h"
#include "ObjectMenu.h"
#include "ScopeLocks.h"
#include "ThreadAction.h"
#include "ThreadDispatcher.h"
#include "ZuzObjectAccess.h"
#include "ZuzRefCount.h"
#include "dmTrackBuilders.h"
#include "seProjectTest.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

// The engine thread is the test's: work posted to it runs when the test
// pumps the task dispatcher's queue, under the global lock as the
// program's engine thread runs it.
class GraphEngineQueue : public IZuzEngineDispatch {
 public:
  void Post(std::function<void()> work) override {
    ++posted;
    CThreadDispatcher::GetThreadDispatcher()->GetQueue().Post([work = std::move(work)] {
      StGlobalLock lock;
      work();
    });
  }
  std::atomic<int> posted{0};
};

// The node that shows the object in the subtree; null when none.
CObjectNode* FindBelow(CObjectNode* node, CPropertyObject* object) {
  if (!node || !object) return nullptr;
  if (node->GetObjectW() == object && !node->IsAttached()) return node;
  for (int32_t i = 0; i < node->GetChildCount(); ++i)
    if (CObjectNode* found = FindBelow(node->GetChild(i), object)) return found;
  return nullptr;
}

QRgb Colour(int32_t index) { return facettetest::Table(Color_Brush(index)); }

class NodeDisplays : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    CThreadDispatcher::GetThreadDispatcher();
    ZuzSetEngineDispatch(&engine);
    CActionDisplay::sUseMovieImage = true;
    CActionDisplay::sShowCommandLinks = true;
    ShowChainLinks(true);
  }
  static void ShowChainLinks(bool show) {
    CPGCAbstractDisplay::sShowPrevLinks = show;
    CPGCAbstractDisplay::sShowNextLinks = show;
    CPGCAbstractDisplay::sShowGoUpLinks = show;
  }
  void TearDown() override {
    graph.reset();
    qm::test::PumpUntil(
        CThreadDispatcher::GetThreadDispatcher()->GetQueue(),
        [] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }, "every task to end");
    CThreadDispatcher::DeleteAll();
    ZuzSetEngineDispatch(nullptr);
    CActionDisplay::sUseMovieImage = true;
    ShowChainLinks(true);
    CActionDisplay::FreeClassImages();
    kept.clear();
    seProjectTest::TearDown();
  }
  void Pump(const std::function<bool()>& done, const std::string& what) {
    qm::test::PumpUntil(CThreadDispatcher::GetThreadDispatcher()->GetQueue(), done, what);
  }

  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  OVTS* Set() { return dynamic_cast<OVTS*>(built.titleSets[0].Get()); }
  ODomain* SetMenus() { return dynamic_cast<ODomain*>(built.languages[1].Get()); }
  OScene* NewScene() {
    OVideoTrack* track =
        dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
    return dmAddScene(track, CTimecode(), u"Scene");
  }
  static void Place(OAction* action, int32_t left, int32_t top) {
    action->SetLeftPoint(left);
    action->SetTopPoint(top);
  }
  // The graph of the object as the graph view makes it: a root display.
  CActionDisplay* Show(CPropertyObject* root) {
    graph.reset(dynamic_cast<CActionDisplay*>(NewNodeDisplay(NodeDisplayOf(root), nullptr)));
    EXPECT_NE(graph, nullptr);
    graph->SetObjectAccess(&access);
    graph->SetObject(root);
    return graph.get();
  }
  template <class Display = CActionDisplay>
  Display* NodeOf(CPropertyObject* object) {
    return dynamic_cast<Display*>(FindBelow(graph.get(), object));
  }
  // Draws the graph (nodes, then arrows) on a white canvas, origin 0, 0.
  QImage Draw(int width, int height) {
    QImage image = facettetest::Canvas(width, height);
    QPainter painter(&image);
    const SViewRect clip{0, 0, width, height};
    graph->Draw(&painter, QPoint(), clip, 1.0f, QPoint());
    graph->DrawLinks(&painter, QPoint(), clip, 1.0f, QPoint());
    return image;
  }

  CZuzObjectAccess access;
  GraphEngineQueue engine;
  std::unique_ptr<CActionDisplay> graph;
  std::vector<TZuzSwizzler<ooObj>> kept;
};

// A small scenario below the title set, placed for a drawing 700 x 520:
// the menu language with chains Root (program, cell, menu whose button
// leads to Sub) and Sub; the title with Main (a part-of-title program
// with two cells: one whose cell command jumps to Other, one whose cell
// command is a no-operation) and Other.
struct SmallScenario {
  OLanguage* language;
  OPGC* root;
  OPGC* sub;
  OProgram* rootProgram;
  OCell* menuCell;
  OMenu* menu;
  OTitle* title;
  OPGC* main;
  OPGC* other;
  OProgram* mainProgram;
  OCell* jumping;
  OCell* nop;
};

SmallScenario BuildSmallScenario(ODomain* menus, ODomain* titleDomain, OAction* secondTitle, OScene* scene) {
  SmallScenario s{};
  s.language = dynamic_cast<OLanguage*>(menus);
  s.title = dynamic_cast<OTitle*>(titleDomain);
  s.root = dmBuildPGC(menus, u"Root", {{1}});
  s.sub = dmBuildPGC(menus, u"Sub", {});
  s.rootProgram = dynamic_cast<OProgram*>(s.root->GetChildAt(0));
  s.menuCell = dynamic_cast<OCell*>(s.rootProgram->GetChildAt(0));
  s.menu = dmAppendMenu(s.menuCell, u"Menu");
  dmAppendCommand(s.menu->GetCommandList(), u"Button");
  s.menu->ConnectTo(s.sub, 1);
  s.main = dmAppendPGC(titleDomain->GetPGCList(), u"Main");
  s.mainProgram = dmAppendProgram(s.main, u"Main-pg");
  s.jumping = dmAppendCell(s.mainProgram->GetCellList(), u"Jump", scene);
  s.nop = dmAppendCell(s.mainProgram->GetCellList(), u"Nop");
  s.other = dmBuildPGC(titleDomain, u"Other", {});
  s.title->AddPTT(s.mainProgram, false);
  s.jumping->ConnectTo(s.other, 0);
  dmAppendCommand(s.main->GetCellCommandList(), u"NopCommand");
  s.nop->SetCellCommand(uint16_t(s.main->GetCellCommandList()->GetCount()), false);
  const struct {
    OAction* action;
    int32_t left, top;
  } kPlaces[] = {
      {s.language, 40, 20},  {s.root, 40, 120},      {s.sub, 170, 120},         {s.rootProgram, 40, 220},
      {s.menuCell, 40, 320}, {s.menu, 40, 420},      {s.title, 380, 20},        {s.main, 380, 120},
      {s.other, 590, 120},   {secondTitle, 560, 20}, {s.mainProgram, 380, 220}, {s.jumping, 320, 320},
      {s.nop, 470, 320},
  };
  for (const auto& place : kPlaces) {
    place.action->SetLeftPoint(place.left);
    place.action->SetTopPoint(place.top);
  }
  return s;
}

bool Near(QRgb seen, QRgb wanted) {
  return std::abs(qRed(seen) - qRed(wanted)) < 24 && std::abs(qGreen(seen) - qGreen(wanted)) < 24 &&
         std::abs(qBlue(seen) - qBlue(wanted)) < 24;
}

// Whether some pixel of the 5 x 5 square around the point has the colour.
bool ColourAround(const QImage& image, QPoint at, QRgb wanted) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint p = at + QPoint(dx, dy);
      if (image.valid(p) && image.pixel(p) == wanted) return true;
    }
  return false;
}

// A pixel of a tag's box away from its text and frame (and from the link
// circle at the icon's edge).
QRgb TagFill(const QImage& image, CObjectIconNode* node, int32_t row, int32_t side) {
  SViewRect box;
  if (!node->GetTagRect(box, row, side)) return qRgb(1, 2, 3);
  return image.pixel(side == 0 ? box.left + 3 : box.right - 3, box.top + 2);
}

// A pixel just inside the node's picture.
QRgb PictureCorner(const QImage& image, CObjectIconNode* node) {
  const SViewRect icon = node->GetIconRect(false);
  return image.pixel(icon.left + 3, icon.top + 3);
}

TEST_F(NodeDisplays, GeometryMovesAndADisplayWithoutObject) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  auto* cell = dynamic_cast<OCell*>(chain->GetChildAt(0)->GetChildAt(0));
  Place(cell, 101, 51);
  Show(chain);
  auto* node = NodeOf<CCellDisplay>(cell);
  ASSERT_NE(node, nullptr);
  const struct {
    bool compact;
    SViewRect icon;
  } kScales[] = {{true, {50, 25, 82, 47}}, {false, {101, 51, 163, 93}}};
  for (const auto& scale : kScales) {
    graph->SetFlag(scale.compact ? kDisplayCompact : 0);
    EXPECT_EQ(node->GetIconRect(true), scale.icon) << scale.compact;
  }
  graph->SetFlag(kDisplayCompact);
  node->MoveSelf(5, 3);
  EXPECT_EQ(cell->GetLeftPoint(), 111);
  EXPECT_EQ(cell->GetTopPoint(), 57);
  EXPECT_EQ(node->GetIconRect(true), (SViewRect{55, 28, 87, 50}));  // the node followed
  graph->SetFlag(0);
  node->MoveSelf(5, 3);
  EXPECT_EQ(cell->GetLeftPoint(), 116);

  CCellDisplay empty(nullptr);
  ASSERT_NE(CActionDisplay::GetClassImage(296), nullptr);
  EXPECT_EQ(empty.GetImage(), CActionDisplay::GetClassImage(296));
  empty.SetFlag(kDisplayCompact);
  EXPECT_EQ(empty.GetImage(), CActionDisplay::GetClassImage(548));
  EXPECT_EQ(CActionDisplay::GetClassImage(548)->GetImageWidth(), 30u);
  empty.MoveSelf(5, 3);
  EXPECT_FALSE(empty.AcceptsDropClass(kOTrackClassId));
  EXPECT_FALSE(empty.DropObjectById(kOTrackClassId, 1));
  CLanguageDisplay noLanguage(nullptr);
  EXPECT_EQ(noLanguage.GetDrawText().ToUtf8(), "Error");
}

TEST_F(NodeDisplays, TheRootIsNeitherDrawnNorHitAndExpandingFollowsIsVisible) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1, 1}});
  auto* program = dynamic_cast<OProgram*>(chain->GetChildAt(0));
  Place(chain, 20, 20);
  Place(program, 20, 120);
  Place(program->GetChildAt(0), 20, 220);
  Place(program->GetChildAt(1), 120, 220);
  Show(chain);
  EXPECT_TRUE(graph->IsRootDisplay());
  const QImage drawn = Draw(200, 200);
  EXPECT_EQ(drawn.pixel(30, 30), qRgb(255, 255, 255));   // the root's icon place
  EXPECT_EQ(drawn.pixel(51, 100), qRgb(255, 255, 255));  // no line down to its child
  int32_t flags = kLocationIcon;
  EXPECT_FALSE(graph->ViewPointOnSelf(QPoint(30, 30), flags));
  auto* programNode = NodeOf<CProgramDisplay>(program);
  ASSERT_NE(programNode, nullptr);
  EXPECT_FALSE(programNode->IsRootDisplay());
  flags = kLocationIcon;
  EXPECT_EQ(graph->GetObjectFromViewPoint(QPoint(30, 130), flags, true), programNode);

  // Expanding is stored in "Is Visible"; the node and its children follow.
  ASSERT_TRUE(program->GetIsVisible());
  programNode->DoubleClick(kLocationIcon);
  EXPECT_FALSE(program->GetIsVisible());
  EXPECT_FALSE(programNode->IsExpanded());
  ASSERT_EQ(programNode->GetChildCount(), 2);
  EXPECT_FALSE(programNode->GetChild(0)->IsVisible());
  program->SetVisible(true);
  EXPECT_TRUE(programNode->IsExpanded());
  EXPECT_TRUE(programNode->GetChild(1)->IsVisible());

  CObjectMenu menu;
  programNode->FillViewMenuItems(&menu);
  std::vector<std::string> items;
  for (const CObjectMenu::Item& item : menu.GetItems())
    items.push_back(item.separator ? "-" : item.text.ToUtf8() + " " + std::to_string(item.id));
  const std::vector<std::string> expected = {"Bring to Top 33314",
                                             "-",
                                             "Cut 57635",
                                             "Copy 57634",
                                             "Paste 57637",
                                             "Clear 57632",
                                             "-",
                                             "Use Movie Image for PGC/Program 33322",
                                             "-",
                                             "Loop Wizard... 33382",
                                             "Branch Wizard... 33383",
                                             "Rearrange Chapters... 33317",
                                             "Audio Application Mode (VTS)... 33071",
                                             "-",
                                             "Edit Track 33419"};
  EXPECT_EQ(items, expected);
}

TEST_F(NodeDisplays, APictureTaskRunsOnAWorkerOnlyWhileTheSceneHasNoIcon) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  OScene* scene = NewScene();
  OProgram* program = dynamic_cast<OProgram*>(chain->GetChildAt(0));
  OCell* cell = dmAppendCell(program->GetCellList(), u"Shown", scene);
  Show(chain);
  auto* node = NodeOf<CCellDisplay>(cell);
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->NeedsIconImage());

  for (int attempt = 1; attempt <= 2; ++attempt) {
    node->GetImage();
    ASSERT_NE(node->GetWorkerTask(), nullptr) << attempt;
    EXPECT_TRUE(node->GetWorkerTask()->IsWorkerThread());
    EXPECT_EQ(node->GetWorkerTask()->GetDescription().ToUtf8(), "Extracting icon image...");
    Pump([&] { return node->GetWorkerTask() == nullptr; }, "the cell's picture task to end");
    EXPECT_EQ(node->GetAttempts(), attempt);
  }
  EXPECT_GE(engine.posted.load(), 2);                // the icon was made on the engine thread
  EXPECT_EQ(node->GetIconRunImage(false), nullptr);  // the scene has no video to draw from
  node->GetImage();
  EXPECT_EQ(node->GetWorkerTask(), nullptr);  // no third attempt

  // A plain display never tries.
  auto* programNode = NodeOf<CProgramDisplay>(program);
  programNode->GetImage();
  EXPECT_EQ(programNode->GetWorkerTask(), nullptr);
  EXPECT_EQ(programNode->GetAttempts(), 0);

  // Once the scene has its icon the picture is copied inline.
  std::vector<unsigned char> green(4 * 4 * 3, 0);
  for (size_t i = 1; i < green.size(); i += 3) green[i] = 255;
  scene->SetIcon(green.data(), 4, 4);
  EXPECT_FALSE(node->NeedsIconImage());
  node->ResetImage();
  const int posted = engine.posted.load();
  CImage* picture = node->GetImage();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture, node->GetIconRunImage(false));
  EXPECT_EQ(picture->GetImageWidth(), 4u);
  EXPECT_EQ(engine.posted.load(), posted);
}

TEST_F(NodeDisplays, AGraphShowsTagsNameColoursPicturesAndTheCellCommandArrow) {
  OScene* scene = NewScene();
  std::vector<unsigned char> green(4 * 4 * 3, 0);
  for (size_t i = 1; i < green.size(); i += 3) green[i] = 255;
  scene->SetIcon(green.data(), 4, 4);
  const SmallScenario s = BuildSmallScenario(SetMenus(), Title(0), Title(1), scene);
  ASSERT_NE(s.jumping->GetCellCommandObject(), nullptr);
  ASSERT_TRUE(s.menu->HasCommands());
  Show(Set());

  const QImage image = Draw(700, 520);
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    image.save(QString::fromUtf8(folder) + "/scenario-graph-nodes.png");

  auto* jumping = NodeOf<CCellDisplay>(s.jumping);
  auto* nop = NodeOf<CCellDisplay>(s.nop);
  auto* menu = NodeOf<CMenuDisplay>(s.menu);
  auto* mainProgram = NodeOf<CProgramDisplay>(s.mainProgram);
  auto* rootProgram = NodeOf<CProgramDisplay>(s.rootProgram);
  ASSERT_TRUE(jumping && nop && menu && mainProgram && rootProgram);

  // Tags: the commands decide "Cell" and "Btns"; the seamless tag and a
  // part of title's number are light grey; no number outside a title.
  EXPECT_EQ(TagFill(image, jumping, 2, 1), Colour(35));
  EXPECT_EQ(TagFill(image, nop, 2, 1), Colour(18));
  EXPECT_EQ(TagFill(image, menu, 2, 1), Colour(35));
  EXPECT_EQ(TagFill(image, jumping, 0, 0), Colour(20));
  EXPECT_EQ(jumping->GetTagText(0, 0).ToUtf8(), "NSM");
  EXPECT_EQ(mainProgram->GetTagText(0, 0).ToUtf8(), "1");
  EXPECT_EQ(TagFill(image, mainProgram, 0, 0), Colour(20));
  EXPECT_EQ(rootProgram->GetTagText(0, 0).ToUtf8(), "");
  EXPECT_EQ(TagFill(image, rootProgram, 0, 0), qRgb(255, 255, 255));

  // Name backgrounds by class.
  const struct {
    CPropertyObject* object;
    int32_t colour;
  } kNames[] = {{s.language, 47}, {s.title, 20}, {s.main, 41},       {s.mainProgram, 52},
                {s.jumping, 45},  {s.menu, 47},  {s.rootProgram, 52}};
  for (const auto& name : kNames) {
    auto* node = dynamic_cast<CObjectIconNode*>(FindBelow(graph.get(), name.object));
    ASSERT_NE(node, nullptr) << name.colour;
    const SViewRect box = node->GetTextRect(false);
    EXPECT_EQ(image.pixel(box.left, box.top), Colour(name.colour)) << name.colour;
  }

  // Pictures: the cell's own, shown by its program and chain as well;
  // chains without programs show their class picture.
  const auto green_ = [](QRgb seen) { return qGreen(seen) > 150 && qRed(seen) < 80 && qBlue(seen) < 80; };
  EXPECT_TRUE(green_(PictureCorner(image, jumping)));
  EXPECT_TRUE(green_(PictureCorner(image, mainProgram)));
  EXPECT_TRUE(green_(PictureCorner(image, NodeOf(s.main))));
  EXPECT_TRUE(Near(PictureCorner(image, NodeOf(s.other)), qRgb(0, 112, 0)));
  EXPECT_TRUE(Near(PictureCorner(image, nop), qRgb(0, 0, 128)));

  // The cell-command arrow: magenta from the jumping cell's bottom-right
  // corner to Other; none from the no-operation cell.
  ASSERT_NE(jumping->GetCellCommandLink(), nullptr);
  EXPECT_EQ(jumping->GetCellCommandLink()->GetToNode(), NodeOf(s.other));
  EXPECT_EQ(nop->GetCellCommandLink(), nullptr);
  const QPoint from = jumping->GetBottomRightLinkPoint();
  const QPoint to = NodeOf(s.other)->GetLeftLinkPoint();
  EXPECT_TRUE(ColourAround(image, from + (to - from) / 4, Colour(55)));
  EXPECT_TRUE(ColourAround(image, from + (to - from) / 2, Colour(55)));
  EXPECT_FALSE(ColourAround(image, nop->GetBottomRightLinkPoint() + QPoint(6, 6), Colour(55)));

  // Drawing only Other's part of the graph, the jumping cell (outside the
  // clip) has its arrow drawn for it.
  {
    QImage part = facettetest::Canvas(700, 520);
    QPainter painter(&part);
    const SViewRect icon = NodeOf(s.other)->GetIconRect(false);
    NodeOf(s.other)->DrawIncomingCommandLinks(&painter, QPoint(), icon, 1.0f, QPoint(), true);
    NodeOf(s.nop)->DrawIncomingCommandLinks(&painter, QPoint(), icon, 1.0f, QPoint(), true);
    painter.end();
    const QPoint start = jumping->GetRightLinkPoint();
    EXPECT_TRUE(ColourAround(part, start + (to - start) / 2, Colour(55)));
    EXPECT_FALSE(ColourAround(part, nop->GetLeftLinkPoint() - QPoint(4, 0), Colour(55)));
  }

  // The scenario as the root: its members' nodes, the title sets below
  // the stand-in of the title-set list.
  CActionDisplay* scenario = Show(OScenario::GetScenario(database.Get(), false));
  EXPECT_NE(NodeOf<CVideoManagerDisplay>(OScenario::GetScenario(database.Get(), false)->GetVideoMgr()),
            nullptr);
  auto* setNode = NodeOf<CVTSDisplay>(Set());
  ASSERT_NE(setNode, nullptr);
  EXPECT_NE(dynamic_cast<CVTSListDisplay*>(setNode->GetParentNode()), nullptr);
  EXPECT_EQ(setNode->GetParentNode()->GetFront(), scenario);
  EXPECT_NE(NodeOf<CTitleDisplay>(s.title), nullptr);
  EXPECT_NE(NodeOf<CLanguageDisplay>(s.language), nullptr);
  // The First PGC's node comes and goes with the chain.
  OScenario* root = OScenario::GetScenario(database.Get(), false);
  TZuzSwizzler<ooObj> firstPlay(root->CreateFirstPGC());
  ASSERT_TRUE(firstPlay);
  EXPECT_NE(NodeOf<CFirstPGCDisplay>(firstPlay.Get()), nullptr);
  EXPECT_EQ(NodeOf(firstPlay.Get())->GetParentNode(), scenario);
  root->RemoveFirstPGC();
  EXPECT_EQ(NodeOf(firstPlay.Get()), nullptr);
  Show(Set());
  mainProgram = NodeOf<CProgramDisplay>(s.mainProgram);
  jumping = NodeOf<CCellDisplay>(s.jumping);
  Draw(700, 520);

  // With "Use Movie Image" off, the program and chain show class pictures.
  CActionDisplay::sUseMovieImage = false;
  const QImage plain = Draw(700, 520);
  EXPECT_TRUE(Near(PictureCorner(plain, mainProgram), qRgb(128, 0, 0)));
  EXPECT_TRUE(Near(PictureCorner(plain, NodeOf(s.main)), qRgb(0, 112, 0)));
  EXPECT_TRUE(green_(PictureCorner(plain, jumping)));
}

TEST_F(NodeDisplays, CellAndButtonLinksMakeCommandsOfTheirOwnKindOnly) {
  const SmallScenario s = BuildSmallScenario(SetMenus(), Title(0), Title(1), nullptr);
  Show(Set());
  auto* nop = NodeOf<CCellDisplay>(s.nop);
  auto* menu = NodeOf<CMenuDisplay>(s.menu);
  auto* other = NodeOf(s.other);
  auto* sub = NodeOf(s.sub);
  ASSERT_TRUE(nop && menu && other && sub);
  ASSERT_EQ(menu->GetButtonLinks().size(), 1u);
  MString label;
  EXPECT_TRUE(menu->GetLinkText(menu->GetButtonLinks()[0], label));
  EXPECT_EQ(label.ToUtf8(), "1");

  // Tooltips by part: the cell's quick descriptions 1 and 2.
  EXPECT_EQ(nop->GetQuickDescription(kLocationTag0Left).ToUtf8(), "Non-Seamless");
  EXPECT_EQ(nop->GetQuickDescription(kLocationTag2Right).ToUtf8(), s.nop->GetQuickDescription(2).ToUtf8());
  EXPECT_EQ(nop->GetQuickDescription(kLocationName).ToUtf8(), "");

  // Only a cell-command link makes a cell command; the arrow follows.
  const uint16_t before = s.nop->GetCellCommand();
  nop->Link(other, kLinkButton);
  EXPECT_EQ(s.nop->GetCellCommand(), before);
  nop->Link(other, kLinkCellCommand);
  EXPECT_EQ(CellCommandTarget(s.nop), static_cast<ooObj*>(s.other));
  ASSERT_NE(nop->GetCellCommandLink(), nullptr);
  nop->GetCellCommandLink()->FindToNode();
  EXPECT_EQ(nop->GetCellCommandLink()->GetToNode(), other);

  // A menu takes only button links, and only through the chooser.
  const int32_t buttons = s.menu->GetCommandList()->GetCount();
  menu->Link(other, kLinkCellCommand);
  menu->Link(sub, kLinkButton);  // no chooser: cancelled
  EXPECT_EQ(s.menu->GetCommandObjectAt(0)->GetToAction(), static_cast<OAction*>(s.sub));
  OPGC* third = dmBuildPGC(SetMenus(), u"Third", {});
  Show(Set());
  menu = NodeOf<CMenuDisplay>(s.menu);
  int32_t asked = 0;
  ScenarioEditorUiServices().chooseMenuButton = [&](OMenu* shown, int32_t& number) {
    ++asked;
    EXPECT_EQ(shown, s.menu);
    number = 0;
    return true;
  };
  menu->Link(NodeOf(third), kLinkButton);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(s.menu->GetCommandList()->GetCount(), buttons);
  EXPECT_EQ(s.menu->GetCommandObjectAt(0)->GetToAction(), static_cast<OAction*>(third));
  ASSERT_EQ(menu->GetButtonLinks().size(), 1u);
  menu->GetButtonLinks()[0]->FindToNode();
  EXPECT_EQ(menu->GetButtonLinks()[0]->GetToNode(), NodeOf(third));

  // A cell-command link onto a menu node makes no command.
  auto* jumping = NodeOf<CCellDisplay>(s.jumping);
  const int32_t cellCommands = s.main->GetCellCommandList()->GetCount();
  OCommand* jump = s.jumping->GetCellCommandObject();
  jumping->Link(menu, kLinkCellCommand);
  EXPECT_EQ(s.main->GetCellCommandList()->GetCount(), cellCommands);
  EXPECT_EQ(s.jumping->GetCellCommandObject(), jump);
  EXPECT_EQ(CellCommandTarget(s.jumping), static_cast<ooObj*>(s.other));

  // A menu added to a cell gets its node: the cell's items are made again.
  auto* nopNode = NodeOf<CCellDisplay>(s.nop);
  EXPECT_EQ(nopNode->GetChildCount(), 0);
  OMenu* added = dmAppendMenu(s.nop, u"Added");
  ASSERT_EQ(nopNode->GetChildCount(), 1);
  EXPECT_EQ(nopNode->FindMenuNode(added), nopNode->GetChild(0));
  EXPECT_NE(dynamic_cast<CMenuDisplay*>(nopNode->GetChild(0)), nullptr);
  EXPECT_EQ(nopNode->FindMenuNode(s.menu), nullptr);

  // A menu node moves only below its own cell.
  menu->MoveSelf(10, 0);
  EXPECT_EQ(s.menu->GetLeftPoint(), 40);
  Show(s.menuCell);
  NodeOf<CMenuDisplay>(s.menu)->MoveSelf(10, 0);
  EXPECT_EQ(s.menu->GetLeftPoint(), 50);
}

// -- program chains ------------------------------------------------------------------------

// The user messages sent while it lives (their texts).
class InformRecorder : public LListener {
 public:
  InformRecorder() { CMessageAction::GetMessageAction()->AddListener(this); }
  ~InformRecorder() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  bool ListenToMessage(int32_t, void* parameter) override {
    auto* info = static_cast<SMessageActionInfo*>(parameter);
    if (info && info->text && *info->text) texts.push_back(MString(info->text).ToUtf8());
    return true;
  }
  std::vector<std::string> texts;
};

// The targets of a command list, in order.
std::vector<OAction*> TargetsOf(ooOrderedList* commands) {
  std::vector<OAction*> targets;
  for (int32_t i = 0; i < commands->GetCount(); ++i)
    targets.push_back(dynamic_cast<OCommand*>(commands->GetObjectAt(i))->GetToAction());
  return targets;
}

TEST_F(NodeDisplays, ChainLinkDragsStoreWhatTheDataModelAllows) {
  const SmallScenario s = BuildSmallScenario(SetMenus(), Title(0), Title(1), nullptr);
  OPGC* third = dmBuildPGC(Title(0), u"Third", {});
  Show(Set());
  auto* main = NodeOf<CPGCDisplay>(s.main);
  auto* other = NodeOf<CPGCDisplay>(s.other);
  auto* root = NodeOf<CPGCDisplay>(s.root);
  ASSERT_TRUE(main && other && root);

  struct Case {
    const char* what;
    CPGCDisplay* from;
    int32_t kind;
    CPropertyObject* onto;  // the object of the node the drag ends on; null: empty space
    OPGCAbstract* (*read)(OPGCAbstract*);
    OPGCAbstract* expected;
    int32_t reference;
  };
  const auto next = [](OPGCAbstract* chain) { return chain->GetNextPGC(); };
  const auto prev = [](OPGCAbstract* chain) { return chain->GetPrevPGC(); };
  const auto up = [](OPGCAbstract* chain) { return chain->GetGoUpPGC(); };
  const Case kCases[] = {
      {"next onto a chain", main, kLinkNextPGC, s.other, next, s.other, kPGCLinkNext},
      {"next onto empty space clears", main, kLinkNextPGC, nullptr, next, nullptr, kPGCLinkNext},
      {"next onto a cell: its chain", other, kLinkNextPGC, s.jumping, next, s.main, kPGCLinkNext},
      {"previous onto a program: its chain", other, kLinkPrevPGC, s.mainProgram, prev, s.main, kPGCLinkPrev},
      {"go-up onto a chain", main, kLinkGoUpPGC, third, up, third, kPGCLinkGoUp},
      {"previous into another domain is refused", other, kLinkPrevPGC, s.sub, prev, s.main, kPGCLinkPrev},
      {"a menu chain's previous link stays", root, kLinkPrevPGC, s.sub, prev, nullptr, kPGCLinkPrev},
      {"a menu chain links next only to itself", root, kLinkNextPGC, s.sub, next, nullptr, kPGCLinkNext},
      {"no chain above the language", main, kLinkGoUpPGC, s.language, up, nullptr, kPGCLinkGoUp},
  };
  for (const Case& c : kCases) {
    c.from->Link(c.onto ? FindBelow(graph.get(), c.onto) : nullptr, c.kind);
    auto* chain = dynamic_cast<OPGCAbstract*>(c.from->GetObjectW());
    EXPECT_EQ(c.read(chain), c.expected) << c.what;
    // The arrow follows the stored link.
    CObjectIconNodeLink* arrow = c.from->GetChainLink(c.reference);
    if (!c.expected) {
      EXPECT_EQ(arrow, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(arrow, nullptr) << c.what;
    arrow->FindToNode();
    EXPECT_EQ(arrow->GetToNode(), NodeOf(c.expected)) << c.what;
  }

  // Kinds a chain does not link by change nothing.
  main->Link(other, kLinkCellCommand);
  EXPECT_EQ(s.main->GetPreCommandCount() + s.main->GetPostCommandCount(), 0);
}

TEST_F(NodeDisplays, CommandLinkDragsAskWhereTheCommandGoes) {
  const SmallScenario s = BuildSmallScenario(SetMenus(), Title(0), Title(1), nullptr);
  Show(Set());
  auto* main = NodeOf<CPGCDisplay>(s.main);
  auto* other = NodeOf(s.other);
  auto* programNode = NodeOf(s.mainProgram);
  ASSERT_TRUE(main && other && programNode);
  C_NVCommand toOther;
  ASSERT_TRUE(s.main->MakeCommandTo(s.other, toOther));
  C_NVCommand toProgram;
  ASSERT_TRUE(s.main->MakeCommandTo(s.mainProgram, toProgram));
  ScriptedAnswerer answers;

  // The four items, each with its place code: replace or append, pre or post.
  struct Case {
    const char16_t* item;
    CObjectNode* onto;
    std::vector<OAction*> pre;
    std::vector<OAction*> post;
  };
  const Case kCases[] = {
      {u"Set as the only pre command", other, {s.other}, {}},
      {u"Add to the end of the pre command list", programNode, {s.other, s.mainProgram}, {}},
      {u"Set as the only post command", programNode, {s.other, s.mainProgram}, {s.mainProgram}},
      {u"Add to the end of the post command list", other, {s.other, s.mainProgram}, {s.mainProgram, s.other}},
      {u"Set as the only pre command", programNode, {s.mainProgram}, {s.mainProgram, s.other}},
  };
  for (const Case& c : kCases) {
    const std::string item = MString(c.item).ToUtf8();
    answers.Answer(c.item);
    main->Link(c.onto, kLinkCommand);
    ASSERT_FALSE(answers.asked.empty());
    const SAskUserQuestion& asked = answers.asked.back();
    EXPECT_EQ(asked.text.ToUtf8(), "What kind of command link do you want to create?");
    ASSERT_EQ(asked.items.size(), 4u);
    EXPECT_EQ(asked.items[3].ToUtf8(), "Add to the end of the post command list");
    EXPECT_EQ(TargetsOf(s.main->GetPreCommandList()), c.pre) << item;
    EXPECT_EQ(TargetsOf(s.main->GetPostCommandList()), c.post) << item;
    // The arrows follow the lists.
    EXPECT_EQ(main->GetCommandLinks(false).size(), c.pre.size()) << item;
    EXPECT_EQ(main->GetCommandLinks(true).size(), c.post.size()) << item;
  }
  // The stored commands are the data model's own jumps to their targets.
  C_NVCommandList post;
  s.main->GetPostCommands(post);
  ASSERT_EQ(post.GetCommandNum(), 2);
  EXPECT_EQ(post.GetAt(0)->ConvertToStr().ToUtf8(), toProgram.ConvertToStr().ToUtf8());
  EXPECT_EQ(post.GetAt(1)->ConvertToStr().ToUtf8(), toOther.ConvertToStr().ToUtf8());
  EXPECT_NE(toOther.ConvertToStr().ToUtf8(), toProgram.ConvertToStr().ToUtf8());
  ASSERT_EQ(main->GetCommandLinks(true).size(), 2u);
  main->GetCommandLinks(true)[1]->FindToNode();
  EXPECT_EQ(main->GetCommandLinks(true)[1]->GetToNode(), other);

  // Post and pre links offer their own two items only.
  const size_t before = answers.asked.size();
  answers.Refuse();
  main->Link(other, kLinkPostCommand);
  answers.Refuse();
  main->Link(other, kLinkPreCommand);
  ASSERT_EQ(answers.asked.size(), before + 2);
  const auto texts = [](const SAskUserQuestion& asked) {
    std::vector<std::string> items;
    for (const MString& item : asked.items) items.push_back(item.ToUtf8());
    return items;
  };
  EXPECT_EQ(
      texts(answers.asked[before]),
      (std::vector<std::string>{"Set as the only post command", "Add to the end of the post command list"}));
  EXPECT_EQ(
      texts(answers.asked[before + 1]),
      (std::vector<std::string>{"Set as the only pre command", "Add to the end of the pre command list"}));
  // Cancelled: nothing changed.
  EXPECT_EQ(TargetsOf(s.main->GetPreCommandList()), std::vector<OAction*>{s.mainProgram});
  EXPECT_EQ(s.main->GetPostCommandCount(), 2);

  // A target no command reaches (a menu, a menu language) or no target at
  // all asks nothing.
  main->Link(NodeOf(s.menu), kLinkCommand);
  main->Link(NodeOf(s.language), kLinkPreCommand);
  main->Link(nullptr, kLinkPostCommand);
  EXPECT_EQ(answers.asked.size(), before + 2);
  EXPECT_EQ(s.main->GetPreCommandCount(), 1);
}

// A highlight play with buttons whose group-0 areas are the rectangles.
OHighlightPlay* NewHighlight(CZuzDatabaseBase* database, const std::vector<MRect>& areas,
                             std::vector<TZuzSwizzler<ooObj>>& kept) {
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOHighlightPlayClassId));
  auto* play = dynamic_cast<OHighlightPlay*>(made.Get());
  ooObj::InsertIntoDatabase(database, play);
  kept.push_back(made);
  for (const MRect& area : areas) {
    OButton* button = play->CreateButton(nullptr);
    kept.emplace_back(button);
    MRect stored = area;
    button->SetHighlightAreaRect(0, stored, false);
  }
  return play;
}

// Clicks the view of the chooser that runs next at the frame point (the
// view shows the frame at half size); cancels it with a null point.
CModalAnswer ClickInNextChooser(std::optional<QPoint> framePoint) {
  return AnswerModal<CChooseButtonDialog>("Choose Command Button", [framePoint](CChooseButtonDialog* dialog) {
    if (!framePoint) {
      dialog->reject();
      return;
    }
    QWidget* view = dialog->GetDesignView();
    const QPointF at(framePoint->x() / 2, framePoint->y() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, view->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(view, &click);
    }
  });
}

TEST_F(NodeDisplays, ButtonLinksFromAChainNeedItsOnlyMenuAndTheChooser) {
  const SmallScenario s = BuildSmallScenario(SetMenus(), Title(0), Title(1), nullptr);
  // Two buttons: 100..199 and 300..399 across, 100..199 down.
  OHighlightPlay* play =
      NewHighlight(database.Get(), {MRect(100, 100, 100, 100), MRect(300, 100, 100, 100)}, kept);
  OPGC* chooser = dmBuildPGC(SetMenus(), u"Chooser", {{1}});
  auto* chooserCell = dynamic_cast<OCell*>(chooser->GetChildAt(0)->GetChildAt(0));
  OMenu* buttons = dmAppendMenu(chooserCell, u"Buttons");
  ASSERT_TRUE(buttons->SetLinkedHighlight(play, true));
  ASSERT_EQ(buttons->GetCommandList()->GetCount(), 2);
  OPGC* twoMenus = dmBuildPGC(SetMenus(), u"TwoMenus", {{1}});
  auto* twoCell = dynamic_cast<OCell*>(twoMenus->GetChildAt(0)->GetChildAt(0));
  dmAppendMenu(twoCell, u"First");
  dmAppendMenu(twoCell, u"Second");
  OPGC* bare = dmBuildPGC(SetMenus(), u"Bare", {{1}});
  OMenu* noButtons = dmAppendMenu(dynamic_cast<OCell*>(bare->GetChildAt(0)->GetChildAt(0)), u"NoButtons");
  ASSERT_EQ(noButtons->GetCommandList()->GetCount(), 0);
  Show(Set());
  auto* sub = NodeOf(s.sub);
  int32_t asked = 0;
  ScenarioEditorUiServices().chooseMenuButton = [&](OMenu* menu, int32_t& number) {
    ++asked;
    return ChooseMenuButton(menu, number);
  };

  // Without exactly one menu the author is told so; nothing changes.
  {
    InformRecorder heard;
    NodeOf<CPGCDisplay>(twoMenus)->Link(sub, kLinkButton);
    NodeOf<CPGCDisplay>(s.sub)->Link(NodeOf(s.root), kLinkButton);
    EXPECT_EQ(heard.texts, (std::vector<std::string>{"More than one menu exists.", "No menu exists."}));
  }
  // A menu without button commands gets no chooser.
  NodeOf<CPGCDisplay>(bare)->Link(sub, kLinkButton);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(noButtons->GetCommandList()->GetCount(), 0);

  // A click on the second button stores the command as that button's.
  auto* chain = NodeOf<CPGCDisplay>(chooser);
  {
    CModalAnswer chooser = ClickInNextChooser(QPoint(350, 150));
    chain->Link(sub, kLinkButton);
    ASSERT_EQ(chooser.Wait(), "");
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(buttons->GetCommandObjectAt(1)->GetToAction(), static_cast<OAction*>(s.sub));
  EXPECT_EQ(buttons->GetCommandObjectAt(0)->GetToAction(), nullptr);
  // Cancelling, or a click beside every button, changes nothing.
  {
    CModalAnswer chooser = ClickInNextChooser(std::nullopt);
    chain->Link(NodeOf(s.root), kLinkButton);
    EXPECT_EQ(chooser.Wait(), "");
  }
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(buttons->GetCommandObjectAt(0)->GetToAction(), nullptr);
  EXPECT_EQ(buttons->GetCommandObjectAt(1)->GetToAction(), static_cast<OAction*>(s.sub));
  // The hidden menu's arrow starts at the chain's "Btns" tag.
  chooser->SetVisible(false);
  CMenuDisplay* menuNode = NodeOf<CMenuDisplay>(buttons);
  ASSERT_NE(menuNode, nullptr);
  ASSERT_EQ(menuNode->GetButtonLinks().size(), 1u);
  QPoint from;
  QPoint to;
  ASSERT_TRUE(menuNode->GetButtonLinks()[0]->GetDrawPoints(from, to, true, false));
  QPoint tag;
  ASSERT_TRUE(chain->GetTagLinkPoint(2, 1, tag));
  EXPECT_EQ(from, tag);
}

TEST_F(NodeDisplays, TheButtonChooserShowsTheMenuAtHalfSizeAndTakesTheFirstClick) {
  const SmallScenario s = BuildSmallScenario(SetMenus(), Title(0), Title(1), nullptr);
  OHighlightPlay* play =
      NewHighlight(database.Get(), {MRect(100, 100, 100, 100), MRect(300, 100, 100, 100)}, kept);
  OMenu* menu = dmAppendMenu(s.nop, u"Picked");
  ASSERT_TRUE(menu->SetLinkedHighlight(play, true));
  CChooseButtonDialog dialog(menu, nullptr);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Choose Command Button");
  EXPECT_EQ(dialog.size(), QSize(400, 300));
  ASSERT_NE(dialog.GetDesignView(), nullptr);
  EXPECT_EQ(dialog.GetDesignView()->geometry(), QRect(20, 30, 360, 240));
  auto* designer = dynamic_cast<CMenuPictureDesigner*>(dialog.GetDesigner());
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->IsHalfSize());
  EXPECT_EQ(designer->GetToolMode(), kToolModeChooseButton);
  // The areas' bounds are inside, the next pixel is not.
  const struct {
    int32_t x, y, button;
  } kPoints[] = {{100, 100, 0}, {199, 199, 0}, {200, 150, -1}, {99, 150, -1}, {300, 100, 1}, {399, 199, 1}};
  for (const auto& p : kPoints) EXPECT_EQ(designer->ButtonAt(p.x, p.y), p.button) << p.x << "," << p.y;
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    dialog.grab().save(QString::fromUtf8(folder) + "/button-chooser.png");
  // The first click decides; a second is never seen.
  designer->BroadcastMessage(kMessageButtonChosen, reinterpret_cast<void*>(intptr_t(1)));
  designer->BroadcastMessage(kMessageButtonChosen, reinterpret_cast<void*>(intptr_t(0)));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetChosenButton(), 1);

  // A designer the simulation windows install is used instead.
  struct Designer : CButtonChooserDesigner {
    void ShowObject(OMenu* shown) override { menuShown = shown; }
    int32_t GetFrameWidth() override { return 200; }
    int32_t GetFrameHeight() override { return 100; }
    QWidget* CreateDesignView(QWidget* parent) override { return new QWidget(parent); }
    void SetHalfSize(bool) override {}
    void SetToolMode(int32_t) override {}
    OMenu* menuShown = nullptr;
  };
  ScenarioEditorUiServices().makeButtonChooserDesigner = []() -> std::unique_ptr<CButtonChooserDesigner> {
    return std::make_unique<Designer>();
  };
  CChooseButtonDialog own(menu, nullptr);
  EXPECT_EQ(dynamic_cast<Designer*>(own.GetDesigner())->menuShown, menu);
  EXPECT_EQ(own.GetDesignView()->geometry(), QRect(20, 30, 100, 50));
}

TEST_F(NodeDisplays, ChainArrowsLeaveTheirEdgesInTheirColoursAndFollowTheOptions) {
  ODomain* title = Title(0);
  OPGC* chain = dmBuildPGC(title, u"Chain", {});
  OPGC* prev = dmBuildPGC(title, u"Prev", {});
  OPGC* next = dmBuildPGC(title, u"Next", {});
  OPGC* up = dmBuildPGC(title, u"Up", {});
  OPGC* target = dmBuildPGC(title, u"Target", {});
  Place(dynamic_cast<OAction*>(title), 40, 10);
  Place(chain, 240, 200);
  Place(prev, 40, 200);
  Place(next, 440, 200);
  Place(up, 120, 60);
  Place(target, 440, 330);
  ASSERT_TRUE(chain->SetPrevPGC(prev));
  ASSERT_TRUE(chain->SetNextPGC(next));
  ASSERT_TRUE(chain->SetGoUpPGC(up));
  dmAppendCommand(chain->GetPreCommandList(), u"Pre", target);
  Place(Title(1), 700, 10);
  // A menu chain, collapsed with its one menu whose button leads to Sub.
  OPGC* root = dmBuildPGC(SetMenus(), u"Root", {{1}});
  OPGC* sub = dmBuildPGC(SetMenus(), u"Sub", {});
  auto* program = dynamic_cast<OProgram*>(root->GetChildAt(0));
  auto* cell = dynamic_cast<OCell*>(program->GetChildAt(0));
  OMenu* menu = dmAppendMenu(cell, u"Menu");
  dmAppendCommand(menu->GetCommandList(), u"Button");
  menu->ConnectTo(sub, 1);
  root->SetMenuID(3, false);
  Place(dynamic_cast<OAction*>(SetMenus()), 600, 10);
  Place(root, 600, 440);
  Place(sub, 760, 440);
  Place(program, 600, 600);
  Place(cell, 600, 700);
  Place(menu, 600, 800);
  root->SetVisible(false);
  Show(Set());
  auto* node = NodeOf<CPGCDisplay>(chain);
  auto* rootNode = NodeOf<CPGCDisplay>(root);
  ASSERT_TRUE(node && rootNode);

  QImage image = Draw(860, 520);
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    image.save(QString::fromUtf8(folder) + "/scenario-graph-chains.png");
  // Each chain arrow from its edge's middle, in its colour.
  const struct {
    QPoint from;
    CObjectNode* to;
    int32_t colour;
  } kArrows[] = {{node->GetLeftLinkPoint(), NodeOf(prev), 27},
                 {node->GetRightLinkPoint(), NodeOf(next), 51},
                 {node->GetTopLinkPoint(), NodeOf(up), 43}};
  for (const auto& arrow : kArrows) {
    const QPoint to = dynamic_cast<CObjectIconNode*>(arrow.to)->GetLeftLinkPoint();
    const QPoint step = (to - arrow.from) / std::max(1.0, QLineF(arrow.from, to).length() / 8.0);
    EXPECT_TRUE(ColourAround(image, arrow.from + step, Colour(arrow.colour))) << arrow.colour;
    EXPECT_TRUE(ColourAround(image, arrow.from + (to - arrow.from) / 2, Colour(arrow.colour)))
        << arrow.colour;
    EXPECT_EQ(node->GetLinkColor(arrow.colour == 27   ? 1
                                 : arrow.colour == 51 ? 2
                                                      : 4),
              Color_Brush(arrow.colour));
  }
  // The pre-command arrow leaves the "Pre" tag in magenta.
  QPoint pre;
  ASSERT_TRUE(node->GetTagLinkPoint(1, 0, pre));
  const QPoint targetPoint = NodeOf<CObjectIconNode>(target)->GetLeftLinkPoint();
  const QPoint preMiddle = pre + (targetPoint - pre) / 2;
  EXPECT_TRUE(ColourAround(image, preMiddle, Colour(55)));
  // Tags: "Pre" yellow with its command, "Post" white; the menu kind.
  EXPECT_EQ(TagFill(image, node, 1, 0), Colour(35));
  EXPECT_EQ(TagFill(image, node, 1, 1), Colour(18));
  EXPECT_EQ(node->GetTagText(0, 0).ToUtf8(), "");
  EXPECT_EQ(rootNode->GetTagText(0, 0).ToUtf8(), "Root");
  EXPECT_EQ(TagFill(image, rootNode, 0, 0), Colour(20));
  // The collapsed menu chain's "Btns" tag, yellow for the jump, and the
  // button arrow leaving it for Sub.
  EXPECT_EQ(TagFill(image, rootNode, 2, 1), Colour(35));
  QPoint buttons;
  ASSERT_TRUE(rootNode->GetTagLinkPoint(2, 1, buttons));
  const QPoint subPoint = NodeOf<CObjectIconNode>(sub)->GetLeftLinkPoint();
  EXPECT_TRUE(ColourAround(image, buttons + (subPoint - buttons) / 2, Colour(55)));
  EXPECT_EQ(rootNode->GetSupportedDragLocation(kLocationTag2Right), kLocationTag2Right);

  // Expanded, the "Btns" tag goes; collapsed again, it is back.
  root->SetVisible(true);
  image = Draw(860, 520);
  EXPECT_EQ(TagFill(image, rootNode, 2, 1), qRgb(255, 255, 255));
  EXPECT_EQ(rootNode->GetSupportedDragLocation(kLocationTag2Right), 0);
  root->SetVisible(false);
  image = Draw(860, 520);
  EXPECT_EQ(TagFill(image, rootNode, 2, 1), Colour(35));

  // With the three chain options off only the command arrows remain.
  ShowChainLinks(false);
  image = Draw(860, 520);
  for (const auto& arrow : kArrows) {
    const QPoint to = dynamic_cast<CObjectIconNode*>(arrow.to)->GetLeftLinkPoint();
    EXPECT_FALSE(ColourAround(image, arrow.from + (to - arrow.from) / 2, Colour(arrow.colour)))
        << arrow.colour;
  }
  EXPECT_TRUE(ColourAround(image, preMiddle, Colour(55)));
  EXPECT_TRUE(ColourAround(image, buttons + (subPoint - buttons) / 2, Colour(55)));
}

TEST_F(NodeDisplays, ChainNodesOfferTheirPartsAndTooltips) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  Show(Title(0));
  auto* node = NodeOf<CPGCDisplay>(chain);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetValidLocationFlag(), 0xD5B);
  EXPECT_EQ(node->GetLeadObject(), static_cast<ooObj*>(chain));
  const struct {
    int32_t part;
    int32_t index;
  } kTips[] = {{kLocationIcon, 0},      {kLocationTag0Left, 3},  {kLocationTag1Left, 1},
               {kLocationTag1Right, 2}, {kLocationTag2Right, 4}, {kLocationLinkTop, 7},
               {kLocationLinkLeft, 5},  {kLocationLinkRight, 6}};
  for (const auto& tip : kTips)
    EXPECT_EQ(node->GetQuickDescription(tip.part).ToUtf8(), chain->GetQuickDescription(tip.index).ToUtf8())
        << tip.part;
  EXPECT_EQ(node->GetQuickDescription(kLocationName).ToUtf8(), "");
  bool active = true;
  EXPECT_TRUE(node->ValidLink(kLocationLinkLeft, active));
  EXPECT_FALSE(node->ValidLink(kLocationLinkBottom, active));
  // No menu: no "Btns" to drag from even while collapsed.
  chain->SetVisible(false);
  EXPECT_EQ(node->GetSupportedDragLocation(0xFFF), 0xD19);
  // Double clicks on the menu-kind and "Btns" tags do nothing.
  node->DoubleClick(kLocationTag0Left);
  node->DoubleClick(kLocationTag2Right);
  EXPECT_FALSE(chain->GetIsVisible());
  node->DoubleClick(kLocationIcon);
  EXPECT_TRUE(chain->GetIsVisible());

  CFirstPGCDisplay first(nullptr);
  EXPECT_EQ(first.GetSupportedDragLocation(0xFFF), kLocationIcon | kLocationTag1Left | kLocationTag1Right);
  EXPECT_FALSE(first.ValidLink(kLocationLinkTop, active));
  CPGCBlockDisplay block(nullptr);
  EXPECT_EQ(block.GetSupportedDragLocation(0xFFF), kLocationIcon);
  bool blockActive = false;
  EXPECT_FALSE(block.ValidLink(kLocationLinkTop, blockActive));
  EXPECT_EQ(block.GetLeadObject(), nullptr);
}

}  // namespace
