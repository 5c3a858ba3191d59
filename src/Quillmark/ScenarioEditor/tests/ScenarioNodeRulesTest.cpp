// The scenario graph's node rules over a small project: which display
// shows each navigation object and which children it makes, the icon
// rectangle and moves at both scales, the tags of programs, cells and
// menus as their commands say, the language text, the icons a node must
// first have made, and which node shows a command's arrow.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "OHighlightPlay.h"
#include "OScenario.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "ScenarioNodeRules.h"
#include "dmTrackBuilders.h"
#include "seProjectTest.h"

namespace {

// Gives the tests short access to the project's objects and keeps alive what they make themselves,
// letting go of it before the project is torn down.
class NodeRulesTest : public seProjectTest {
 protected:
  void TearDown() override {
    // The base TearDown runs after this. Without the clear, the entries would be released only
    // when the fixture is destroyed, which gtest does after TearDown.
    kept.clear();
    seProjectTest::TearDown();
  }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  OVTS* Set() { return dynamic_cast<OVTS*>(built.titleSets[0].Get()); }
  // Entry 1 is the language of the title set. Entry 0 is the one the children table below uses
  // under the video manager.
  ODomain* SetMenus() { return dynamic_cast<ODomain*>(built.languages[1].Get()); }
  // Makes a new track with one scene. The track goes into kept through the callback, so the
  // returned plain pointer stays usable during the test.
  OScene* NewScene() {
    OVideoTrack* track =
        dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
    return dmAddScene(track, CTimecode(), u"Scene");
  }

  std::vector<TZuzSwizzler<ooObj>> kept;
};

// Gives gtest a std::string to compare with literals and to print on failure.
std::string Text(const MString& text) { return text.ToUtf8(); }

TEST_F(NodeRulesTest, EachObjectHasItsDisplayAndEachDisplayItsChildren) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1, 2}});
  OPGCBlock* block = dmAppendPGCBlock(Title(1), u"Block");
  // A chain inside a block, needed to show that a block's node makes chain nodes just as a title's
  // does.
  OPGC* inBlock = dmAppendPGC(block->GetPGCList(), u"Inner");
  OProgram* program = dynamic_cast<OProgram*>(chain->GetChildAt(0));
  auto* cell = dynamic_cast<OCell*>(program->GetChildAt(0));
  auto* cellBlock = dynamic_cast<OCellBlock*>(program->GetChildAt(1));
  OMenu* menu = dmAppendMenu(cell, u"Menu");
  ooObj* firstPlay = Scenario()->CreateFirstPGC();
  // Stops here if a cast gave null, because the tables below would otherwise test the rule for
  // null and not the one they name.
  ASSERT_TRUE(program && cell && cellBlock && menu && firstPlay);

  // The title list answers kNone here but kTitleList in the next table: a list has no display by
  // its own class and gets one only as a child of its owner.
  const struct {
    CPropertyObject* object;
    ENodeDisplay display;
  } kShown[] = {
      {Scenario(), ENodeDisplay::kScenario},
      {Scenario()->GetVideoMgr(), ENodeDisplay::kVideoManager},
      {Set(), ENodeDisplay::kVTS},
      {SetMenus(), ENodeDisplay::kLanguage},
      {Title(0), ENodeDisplay::kTitle},
      {block, ENodeDisplay::kPGCBlock},
      {firstPlay, ENodeDisplay::kFirstPGC},
      {chain, ENodeDisplay::kPGC},
      {program, ENodeDisplay::kProgram},
      {cellBlock, ENodeDisplay::kCellBlock},
      {cell, ENodeDisplay::kCell},
      {menu, ENodeDisplay::kMenu},
      {Set()->GetTitleList(), ENodeDisplay::kNone},
      {nullptr, ENodeDisplay::kNone},
  };
  for (const auto& each : kShown) EXPECT_EQ(NodeDisplayOf(each.object), each.display) << int(each.display);

  // The owner matters under a scenario or a title set, where a list is accepted only if it is that
  // owner's own. So the title list of the set gives kNone under the scenario. The other rows pass
  // a null owner, since the parent's display and the child's class are enough. The first-play
  // chain is accepted under the scenario and refused under a language or a block.
  const struct {
    ENodeDisplay parent;
    CPropertyObject* owner;
    CPropertyObject* child;
    ENodeDisplay made;
  } kChildren[] = {
      {ENodeDisplay::kScenario, Scenario(), Scenario()->GetVideoMgr(), ENodeDisplay::kVideoManager},
      {ENodeDisplay::kScenario, Scenario(), firstPlay, ENodeDisplay::kFirstPGC},
      {ENodeDisplay::kScenario, Scenario(), Scenario()->GetVTSList(), ENodeDisplay::kVTSList},
      {ENodeDisplay::kScenario, Scenario(), Set()->GetTitleList(), ENodeDisplay::kNone},
      {ENodeDisplay::kVTS, Set(), Set()->GetLanguageList(), ENodeDisplay::kLanguageList},
      {ENodeDisplay::kVTS, Set(), Set()->GetTitleList(), ENodeDisplay::kTitleList},
      {ENodeDisplay::kVTS, Set(), Scenario()->GetVTSList(), ENodeDisplay::kNone},
      {ENodeDisplay::kVTSList, nullptr, Set(), ENodeDisplay::kVTS},
      {ENodeDisplay::kTitleList, nullptr, Title(0), ENodeDisplay::kTitle},
      {ENodeDisplay::kLanguageList, nullptr, SetMenus(), ENodeDisplay::kLanguage},
      {ENodeDisplay::kVideoManager, nullptr, built.languages[0].Get(), ENodeDisplay::kLanguage},
      {ENodeDisplay::kTitle, nullptr, chain, ENodeDisplay::kPGC},
      {ENodeDisplay::kTitle, nullptr, block, ENodeDisplay::kPGCBlock},
      {ENodeDisplay::kLanguage, nullptr, firstPlay, ENodeDisplay::kNone},
      {ENodeDisplay::kPGCBlock, nullptr, inBlock, ENodeDisplay::kPGC},
      {ENodeDisplay::kPGCBlock, nullptr, firstPlay, ENodeDisplay::kNone},
      {ENodeDisplay::kPGC, nullptr, program, ENodeDisplay::kProgram},
      {ENodeDisplay::kProgram, nullptr, cell, ENodeDisplay::kCell},
      {ENodeDisplay::kProgram, nullptr, cellBlock, ENodeDisplay::kCellBlock},
      {ENodeDisplay::kCellBlock, nullptr, cell, ENodeDisplay::kCell},
      {ENodeDisplay::kCell, nullptr, menu, ENodeDisplay::kMenu},
      {ENodeDisplay::kMenu, nullptr, cell, ENodeDisplay::kNone},
  };
  for (const auto& each : kChildren)
    EXPECT_EQ(NodeChildDisplay(each.parent, each.owner, each.child), each.made)
        << int(each.parent) << " " << int(each.made);
  // These are the same two displays whose rows above need an owner.
  EXPECT_TRUE(NodeUsesDirectChildren(ENodeDisplay::kScenario));
  EXPECT_TRUE(NodeUsesDirectChildren(ENodeDisplay::kVTS));
  EXPECT_FALSE(NodeUsesDirectChildren(ENodeDisplay::kTitle));
}

TEST_F(NodeRulesTest, IconRectanglesAndMovesFollowTheScale) {
  // Compact halves the position and uses an icon of 32 by 22: 101, 51 becomes 50, 25, and the far
  // corner is 82, 47. Full scale keeps the position and uses 62 by 42, so the far corner is 163,
  // 93. Halving rounds toward zero, so -3 gives -1 and -5 gives -2; a right shift would give -2
  // and -3.
  const struct {
    int32_t left, top;
    bool compact;
    SNodeRect rect;
  } kRects[] = {
      {101, 51, true, {50, 25, 82, 47}},
      {101, 51, false, {101, 51, 163, 93}},
      {0, 0, true, {0, 0, 32, 22}},
      {-3, -5, true, {-1, -2, 31, 20}},
  };
  for (const auto& each : kRects)
    EXPECT_EQ(NodeIconRect(each.left, each.top, each.compact), each.rect) << each.left << " " << each.compact;
  // Positions are stored at full scale, so a move of 5 on the compact display is stored as 10, the
  // reverse of the halving above.
  EXPECT_EQ(NodeStoredMove(5, true), 10);
  EXPECT_EQ(NodeStoredMove(3, true), 6);
  EXPECT_EQ(NodeStoredMove(5, false), 5);
  EXPECT_EQ(NodeStyleOf(ENodeDisplay::kCell).image, 296u);
  EXPECT_EQ(NodeStyleOf(ENodeDisplay::kMenu).compactImage, 558u);
  EXPECT_EQ(NodeStyleOf(ENodeDisplay::kScenario).image, 0u);
  EXPECT_EQ(Text(NodeStyleOf(ENodeDisplay::kCellBlock).label), "Cell Block");
  EXPECT_EQ(NodeStyleOf(ENodeDisplay::kVideoManager).nameColour, 53);
}

TEST_F(NodeRulesTest, TagsSayWhatTheCommandsDo) {
  auto* title = dynamic_cast<OTitle*>(Title(0));
  // Two programs: the first with two cells, the second with one. That gives a plain cell, a
  // jumping cell and one whose command leads nowhere.
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1, 1}, {1}});
  OPGC* other = dmBuildPGC(Title(0), u"Other", {{1}});
  auto* first = dynamic_cast<OProgram*>(chain->GetChildAt(0));
  auto* second = dynamic_cast<OProgram*>(chain->GetChildAt(1));
  ASSERT_TRUE(title && first && second);
  // Makes only the first program part of the title, so it alone gets a number tag.
  ASSERT_TRUE(title->AddPTT(first, false));
  EXPECT_EQ(Text(ProgramNumberTag(first)), "1");
  EXPECT_EQ(Text(ProgramNumberTag(second)), "");  // part of no title
  EXPECT_EQ(Text(ProgramNumberTag(nullptr)), "");

  auto* plain = dynamic_cast<OCell*>(first->GetChildAt(0));
  auto* jumping = dynamic_cast<OCell*>(first->GetChildAt(1));
  auto* nop = dynamic_cast<OCell*>(second->GetChildAt(0));
  EXPECT_EQ(Text(CellSeamlessTag(plain)), "NSM");
  jumping->ConnectTo(other, 0);
  ASSERT_NE(jumping->GetCellCommandObject(), nullptr);
  dmAppendCommand(chain->GetCellCommandList(), u"Nop");
  // The command is chosen by a number counted from 1, so the count of the list names the entry
  // just appended, however many were there before.
  ASSERT_TRUE(nop->SetCellCommand(uint16_t(chain->GetCellCommandList()->GetCount()), false));
  ASSERT_NE(nop->GetCellCommandObject(), nullptr);
  EXPECT_EQ(CellCommandTagColour(plain), kNodeTagPlain);
  // Having a command is not enough: this one leads to no object, so the tag stays plain. The
  // colour changes for the cell whose command has a target.
  EXPECT_EQ(CellCommandTagColour(nop), kNodeTagPlain);
  EXPECT_EQ(CellCommandTagColour(jumping), kNodeTagCommand);
  EXPECT_EQ(CellCommandTarget(jumping), static_cast<ooObj*>(other));
  EXPECT_EQ(CellCommandTarget(nop), nullptr);
  // The arrow is shown at the cell that uses the command, not at the chain around it.
  EXPECT_EQ(CommandArrowOwner(jumping->GetCellCommandObject()), static_cast<ooObj*>(jumping));

  OPGC* root = dmBuildPGC(SetMenus(), u"Root", {{1}});
  OPGC* sub = dmBuildPGC(SetMenus(), u"Sub", {{1}});
  // Goes from the chain to its first program and on to that program's first cell.
  auto* menuCell = dynamic_cast<OCell*>(root->GetChildAt(0)->GetChildAt(0));
  OMenu* menu = dmAppendMenu(menuCell, u"Menu");
  dmAppendCommand(menu->GetCommandList(), u"Button");
  // The menu already has a button command, but it links to nothing yet, so the tag is still plain.
  EXPECT_EQ(MenuButtonsTagColour(menu), kNodeTagPlain);
  menu->ConnectTo(sub, 1);
  EXPECT_EQ(MenuButtonsTagColour(menu), kNodeTagCommand);
  EXPECT_EQ(CommandArrowOwner(menu->GetCommandObjectAt(0)), static_cast<ooObj*>(menu));
  // Takes a place counted from 0 and shows it counted from 1.
  EXPECT_EQ(Text(ButtonLinkText(0)), "1");
  // A menu's node moves along only with the cell that holds the menu. The chain further up does
  // not count, and neither does a null menu.
  EXPECT_TRUE(MenuNodeMoves(menu, menuCell));
  EXPECT_FALSE(MenuNodeMoves(menu, root));
  EXPECT_FALSE(MenuNodeMoves(nullptr, menuCell));

  EXPECT_EQ(Text(LanguageNodeText(nullptr)), "Error");
  auto* language = dynamic_cast<OLanguage*>(SetMenus());
  EXPECT_EQ(LanguageNodeText(language).ToUtf8(), language->GetLanguageName().ToUtf8());
}

TEST_F(NodeRulesTest, ProgramChainTagsArrowsAndCommandLinkChoices) {
  // Two cells, so that a second menu can be added later for the "several" colour.
  OPGC* root = dmBuildPGC(SetMenus(), u"Root", {{1, 1}});
  OPGC* sub = dmBuildPGC(SetMenus(), u"Sub", {{1}});
  // The menu kind by "Menu ID"; none for 0 and ids past the table.
  const struct {
    int32_t id;
    const char* text;
  } kKinds[] = {{0, ""},      {1, "Entry"}, {2, "Title"}, {3, "Root"}, {4, "SubPic"},
                {5, "Audio"}, {6, "Angle"}, {7, "PTT"},   {8, ""}};
  for (const auto& kind : kKinds) {
    // The same chain is given each id in turn. 0 and 8 lie on either side of the named range 1 to
    // 7 and give no text.
    root->SetMenuID(kind.id, false);
    EXPECT_EQ(Text(PGCMenuKindTag(root)), kind.text) << kind.id;
  }
  EXPECT_EQ(Text(PGCMenuKindTag(nullptr)), "");

  // "Pre" and "Post" turn yellow with a command each.
  EXPECT_EQ(PGCCommandTagColour(root, false), kNodeTagPlain);
  // The flag chooses the list: false asks about the pre commands, true about the post commands. A
  // post command must leave the pre tag plain.
  dmAppendCommand(root->GetPostCommandList(), u"Post", sub);
  EXPECT_EQ(PGCCommandTagColour(root, false), kNodeTagPlain);
  EXPECT_EQ(PGCCommandTagColour(root, true), kNodeTagCommand);

  // "Btns": none without a menu, the menu's colour with one, silver with more.
  EXPECT_EQ(PGCButtonsTagColour(root), 0);
  auto* firstCell = dynamic_cast<OCell*>(root->GetChildAt(0)->GetChildAt(0));
  auto* secondCell = dynamic_cast<OCell*>(root->GetChildAt(0)->GetChildAt(1));
  OMenu* menu = dmAppendMenu(firstCell, u"Menu");
  dmAppendCommand(menu->GetCommandList(), u"Button");
  EXPECT_EQ(PGCButtonsTagColour(root), kNodeTagPlain);
  menu->ConnectTo(sub, 1);
  EXPECT_EQ(PGCButtonsTagColour(root), kNodeTagCommand);
  // The first menu alone gave the command colour. With a second one that colour is no longer used,
  // whatever the menus link to.
  dmAppendMenu(secondCell, u"Second");
  EXPECT_EQ(PGCButtonsTagColour(root), kNodeTagSeveral);

  // Arrow colours by reference.
  const std::pair<int32_t, int32_t> kColours[] = {{1, 27},  {2, 51},  {4, 43},  {8, 55},
                                                  {16, 55}, {32, 55}, {64, 24}, {0, 24}};
  // The references are single bits: 8, 16 and 32 share colour 55, while 0 and 64 both give 24.
  for (const auto& [reference, colour] : kColours) EXPECT_EQ(PGCLinkColour(reference), colour) << reference;

  // A chain link leads to the chain, or to the chain above the object.
  EXPECT_EQ(PGCLinkTarget(sub), sub);
  // The search climbs from the object to the chain that contains it, one level further for a menu
  // than for its cell. A language stands above the chains, so it finds none.
  EXPECT_EQ(PGCLinkTarget(firstCell), root);
  EXPECT_EQ(PGCLinkTarget(menu), root);
  EXPECT_EQ(PGCLinkTarget(SetMenus()), nullptr);
  EXPECT_EQ(PGCLinkTarget(nullptr), nullptr);

  // The command-link items and their place codes by link kind.
  const auto choices = [](int32_t kind) {
    // Pairs each item's text with its place code, so that one comparison checks the wording, the
    // codes and the order.
    std::vector<std::pair<std::string, int32_t>> made;
    for (const SCommandLinkChoice& choice : CommandLinkChoices(kind))
      made.emplace_back(Text(MString(choice.text)), choice.place);
    return made;
  };
  using Choices = std::vector<std::pair<std::string, int32_t>>;
  // Kind 16 offers both lists, 32 only the post commands and 64 only the pre commands. An item
  // keeps its code in the shorter lists, so the code cannot be taken from its position. A kind
  // such as 128 offers nothing.
  EXPECT_EQ(choices(16), (Choices{{"Set as the only pre command", 1},
                                  {"Add to the end of the pre command list", 3},
                                  {"Set as the only post command", 4},
                                  {"Add to the end of the post command list", 6}}));
  EXPECT_EQ(choices(32),
            (Choices{{"Set as the only post command", 4}, {"Add to the end of the post command list", 6}}));
  EXPECT_EQ(choices(64),
            (Choices{{"Set as the only pre command", 1}, {"Add to the end of the pre command list", 3}}));
  EXPECT_TRUE(choices(128).empty());
}

TEST_F(NodeRulesTest, ACellNeedsItsScenesIconMadeUntilTheSceneHasOne) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  OScene* scene = NewScene();
  auto* program = dynamic_cast<OProgram*>(chain->GetChildAt(0));
  // Appended behind the cell that dmBuildPGC made, so child 0 is still the bare cell without a
  // scene.
  OCell* cell = dmAppendCell(program->GetCellList(), u"Shown", scene);
  auto* bare = dynamic_cast<OCell*>(program->GetChildAt(0));
  ASSERT_EQ(cell->GetLinkedScene(), scene);

  // The picture belongs to the scene, so the scene is returned as the object to draw and not the
  // cell.
  EXPECT_EQ(NodeIconToMake(cell), static_cast<ooObj*>(scene));
  EXPECT_EQ(NodeStoredIcon(cell), nullptr);
  EXPECT_FALSE(scene->HasIcon());            // asking drew nothing
  EXPECT_EQ(NodeIconToMake(bare), nullptr);  // no scene: nothing to make

  // Three bytes for each of the 2 by 2 pixels, which has to match the width and height passed to
  // SetIcon.
  const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  scene->SetIcon(pixels, 2, 2);
  EXPECT_EQ(NodeIconToMake(cell), nullptr);
  ASSERT_NE(NodeStoredIcon(cell), nullptr);
  // The width set on the scene comes back through the cell, so the cell shows its scene's icon.
  EXPECT_EQ(NodeStoredIcon(cell)->GetWidth(), 2);
}

}  // namespace
