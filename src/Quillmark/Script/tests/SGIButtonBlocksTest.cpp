// Tests of the older script's "Impose" and "Button" blocks: what a button
// set reads and refuses, PAL re-timing, and its conversion into a project
// highlight play and the command list of the menu that shows it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "FileTestSupport.h"
#include "MImpose.h"
#include "MVolManager.h"
#include "NVCommandList.h"
#include "OButtonColor.h"
#include "OCell.h"
#include "ODomain.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "ORGBColor.h"
#include "PgcBuilders.h"
#include "SGIConversionContext.h"
#include "SGIHighlightConverting.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "dmListReads.h"

namespace {

using ButtonLines = std::vector<std::string>;

// Wraps button sets in one Impose block, reads them, and checks the values, the refusals or the
// conversion into a highlight play. Errors are compared by their first lines, innermost block
// first; the text after the line break is cut off here. The conversion tests share a project
// fixture: Read loads a script, ButtonSet picks a set by index, Convert fills a play, and LinkMenu
// then needs that filled play. Button names are counted in the importer's root across the sets of
// one script, so the order of conversions shows in the names.
ButtonLines ButtonErrorHeads(const sgiimport::Imported& imported) {
  ButtonLines heads;
  for (const std::string& error : sgiimport::Errors(imported))
    heads.push_back(error.substr(0, error.find('\n')));
  return heads;
}

// The button sets of the script's first overlay.
MImpose* FirstOverlayOf(CSGIScriptImporter& importer) {
  MVolManager& root = importer.GetRoot();
  // Scope 6, parent "v" and name "O" repeat the header that ButtonSetScript writes, so the two
  // must change together.
  return root.FindOverlay(6, u"v", u"O");
}

std::string ButtonSetScript(const std::string& standard, const std::string& set) {
  // The standard goes ahead of the button set, so a resolution given there is known before the
  // set's times are read.
  return "Impose O : v.menu {\n" + standard + "    Button B {\n" + set + "    }\n}\n";
}

TEST(SGIButtonBlockReading, CountsModesAreasAndTimes) {
  // Buttons 1 and 3 are written and 2 is left out, so the count of 3 shows that it comes from a
  // button's number and not from the number of blocks.
  const std::string set = R"(        Duration = (00:00:01:10, 00:00:05:00)
        EndTimeOfSelection = 00:00:04:20
        ButtonMode = mode18x2
        DisplayType = (Wide_Btn, Pan_Btn)
        ButtonColorInfo 3 {
            SelectionColor = (1, 2, 3, 4)
            ActionContrast = (11, 10, 9, 8)
        }
        ButtonNo 1 {
            ButtonPosition1 = (10, 20, 110, 60)
            ButtonAdjacent = (2, 3, 1, 1, 2, True)
            Command = "LinkPGCN 1"
        }
        ButtonNo 3 {
            ButtonPosition2 = (30, 40, 80, 90)
        }
)";
  // The second set lists button 3 before button 1: the last one read counts.
  const std::string reversed =
      "        ButtonNo 3 {\n            Command = \"Exit\"\n        }\n        ButtonNo 1 {\n        }\n";
  // The first two cases differ only in PAL, which moves the expected rate from 30 to 25. The third
  // is there for its count alone: button 1 is read last, so the count is 1 although button 3 was
  // read too.
  for (const auto& [standard, body, count, rate] :
       {std::tuple{std::string(), set, 3, 30.0},
        std::tuple{std::string("    Resolution = PAL\n"), set, 3, 25.0},
        std::tuple{std::string(), reversed, 1, 30.0}}) {
    SCOPED_TRACE(standard + body);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, ButtonSetScript(standard, body));
    ASSERT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    MImpose* overlay = FirstOverlayOf(importer);
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->GetButtonSetCount(), 1);
    const MButton& button = *overlay->GetButtonSet(0);
    EXPECT_EQ(button.GetButtonCount(), count);
    // The reversed set writes none of the members checked below.
    if (body != set) continue;
    // The written fields stay; PAL counts them at 25 frames a second.
    const CTimecode& start = button.GetDuration().GetStartTime();
    // Second 1, frame 10 stays as written in both cases; only the rate it is counted at differs.
    EXPECT_EQ((std::vector<int>{start.GetSecond(), start.GetFrame()}), (std::vector<int>{1, 10}));
    EXPECT_EQ(start.GetFrameRate(), rate);
    EXPECT_EQ(button.GetEndOfSelection().GetFrame(), 20);
    EXPECT_EQ(button.GetEndOfSelection().GetFrameRate(), rate);
    // Two groups come from the "x2" of mode18x2. The two display types read as 1 and 4, and the
    // third place, not written, stays 0.
    EXPECT_EQ(button.GetGroups(), 2);
    EXPECT_EQ(
        (std::vector<int>{button.GetDisplayType(0), button.GetDisplayType(1), button.GetDisplayType(2)}),
        (std::vector<int>{1, 4, 0}));
    int values[4] = {};
    // The script numbers colour groups from 1 and the getters from 0, so ButtonColorInfo 3 is
    // found at index 2.
    button.GetSelectionColor(2).GetColor(&values[0], &values[1], &values[2], &values[3]);
    EXPECT_EQ((std::vector<int>(values, values + 4)), (std::vector<int>{1, 2, 3, 4}));
    button.GetActionColor(2).GetContrast(&values[0], &values[1], &values[2], &values[3]);
    EXPECT_EQ((std::vector<int>(values, values + 4)), (std::vector<int>{11, 10, 9, 8}));
    // Group 1 keeps the defaults.
    button.GetSelectionColor(0).GetColor(&values[0], &values[1], &values[2], &values[3]);
    EXPECT_EQ((std::vector<int>(values, values + 4)), (std::vector<int>{5, 6, 7, 8}));
    // GetButton takes the script's number, counted from 1, while GetArea takes an index from 0.
    const MButtonInfo& first = *button.GetButton(1);
    // The script gives left, top, right and bottom: (10, 20, 110, 60) is kept as width 110 - 10 =
    // 100 and height 60 - 20 = 40.
    EXPECT_EQ((std::vector<int>{first.GetArea(0).GetLeft(), first.GetArea(0).GetTop(),
                                first.GetArea(0).GetWidth(), first.GetArea(0).GetHeight()}),
              (std::vector<int>{10, 20, 100, 40}));
    // ButtonAdjacent lists up, down, left, right, the colour group and the automatic action, so
    // (2, 3, 1, 1, 2, True) ends in group 2 with the action on.
    EXPECT_EQ((std::vector<int>{first.GetUp(), first.GetDown(), first.GetLeft(), first.GetRight(),
                                first.GetColorGroup()}),
              (std::vector<int>{2, 3, 1, 1, 2}));
    EXPECT_TRUE(first.GetAutoAction());
    // The command is turned back into text, so this checks that it was understood and not merely
    // stored.
    EXPECT_EQ(first.GetCommand().ConvertToStr().ToUtf8(), "LinkPGCN 1");
    // Button 2 keeps its defaults.
    EXPECT_EQ(button.GetButton(2)->GetUp(), 1);
    // ButtonPosition2 fills the second area, at index 1: 80 - 30 = 50.
    EXPECT_EQ(button.GetButton(3)->GetArea(1).GetWidth(), 50);
  }
}

TEST(SGIButtonBlockRefusals, FailTheSubBlockAndTheBlocksAround) {
  struct Case {
    const char* member;
    ButtonLines errors;
  };
  // Each member starts on line 4 of its script (a key is reported on the
  // line that its reading starts from).
  const Case cases[] = {
      {"        DisplayType = (Wide_Btn, Pan_Btn, Normal_Btn, Letter_Btn)\n",
       {"E:syntax error: syntax error at keyword(DisplayType) near line 4",
        "E:syntax error: syntax error at keyword(Button) near line 4"}},
      {"        DisplayType = (Wide_Btn, Tall_Btn)\n",
       {"E:syntax error: syntax error at keyword(DisplayType) near line 4",
        "E:syntax error: syntax error at keyword(Button) near line 4"}},
      {"        ButtonNo 37 {\n        }\n",
       {"E:syntax error: syntax error near line 4",
        "E:syntax error: syntax error at keyword(ButtonNo) near line 4",
        "E:syntax error: syntax error at keyword(Button) near line 4"}},
      {"        ButtonColorInfo 0 {\n        }\n",
       {"E:syntax error: syntax error near line 4",
        "E:syntax error: syntax error at keyword(ButtonColorInfo) near line 4",
        "E:syntax error: syntax error at keyword(Button) near line 4"}},
      {"        ButtonNo 2 {\n            ButtonPosition4 = (1, 2, 3, 4)\n        }\n",
       {"E:syntax error: illegal keyword(ButtonPosition4) near line 4",
        "E:syntax error: syntax error at keyword(ButtonNo) near line 4",
        "E:syntax error: syntax error at keyword(Button) near line 4"}},
      {"        ButtonNo 2 {\n            Command = \"JumpTT 500\"\n        }\n",
       {"E:syntax error: syntax error at keyword(Command) near line 5",
        "E:syntax error: syntax error at keyword(ButtonNo) near line 5",
        "E:syntax error: syntax error at keyword(Button) near line 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    CSGIScriptImporter importer;
    // The standard is empty here; a resolution line would push each member one line down and
    // change the expected numbers.
    const sgiimport::Imported imported = sgiimport::ReadBody(importer, ButtonSetScript("", c.member));
    EXPECT_FALSE(imported.result);
    EXPECT_EQ(ButtonErrorHeads(imported), c.errors);
  }
}

// Gives left, top, width and height, so that one comparison covers the whole rectangle.
std::vector<int> AreaOf(OButton* button, int32_t group) {
  MRect area;
  button->GetHighlightAreaRect(group, area);
  return {area.GetLeft(), area.GetTop(), area.GetWidth(), area.GetHeight()};
}

std::string ButtonNameOf(ooObj* button) { return dmNameOf(dynamic_cast<OElement*>(button)).ToUtf8(); }

// Level 0 is the background, so the result is the script's four numbers in reverse: 1, 2, 3, 4
// come back as 4, 3, 2, 1.
std::vector<int> LevelsOf(OSubPictureLevels* levels) {
  std::vector<int> values;
  for (int32_t n = 0; n < 4; ++n) values.push_back(levels->GetLevel(n));
  return values;
}

using SGIHighlightConversion = SGIHighlightProject;

TEST_F(SGIHighlightConversion, FillsThePlayAndWarnsOfMissingNeighbours) {
  ASSERT_TRUE(Read(kSGITwoButtonSets));
  filetest::MessageLog log;
  ASSERT_TRUE(ButtonSet(0)->Convert(play));
  // A neighbour that doesn't exist is only a warning: the set has two buttons, button 3 is named,
  // and Convert still succeeds.
  EXPECT_EQ(log.messages, (ButtonLines{"W:No Down Button No.3"}));
  EXPECT_EQ(play->GetTotal(), 2);
  EXPECT_EQ((std::vector<int>{play->GetButtonMode(0), play->GetButtonMode(1)}), (std::vector<int>{1, 4}));
  ASSERT_EQ(play->GetButtonCount(), 2);
  OButton* first = play->GetButton(0);
  OButton* second = play->GetButton(1);
  EXPECT_EQ(ButtonNameOf(first), "Button_1");
  EXPECT_EQ(ButtonNameOf(second), "Button_2");
  // Inclusive bounds; the third group repeats the second.
  EXPECT_EQ(AreaOf(first, 0), (std::vector<int>{10, 20, 101, 41}));
  // Both edges count as part of the area here: 30 to 80 is 51 wide, where the reading test gets
  // 50.
  EXPECT_EQ(AreaOf(first, 1), (std::vector<int>{30, 40, 51, 51}));
  EXPECT_EQ(AreaOf(first, 2), AreaOf(first, 1));
  EXPECT_EQ(first->GetColorIndex(), 1);
  EXPECT_EQ(first->GetAutoActionMode(), 1);
  EXPECT_EQ(second->GetAutoActionMode(), 0);
  EXPECT_EQ(first->GetUpButton(), second);
  // With its down neighbour missing, the button links to itself, so the link is never left empty.
  EXPECT_EQ(first->GetDownButton(), first);
  EXPECT_EQ(first->GetLeftButton(), second);
  EXPECT_EQ(second->GetRightButton(), first);
  EXPECT_EQ(play->GetOffsetNumber(), 0);
  EXPECT_EQ(play->GetNumericalSelectButtons(), 2);
  EXPECT_EQ(play->GetForcedSelectedButton(), 2);
  EXPECT_EQ(play->GetForcedActivatedButton(), 0);
  EXPECT_EQ(play->GetEndTimeOfSelect().GetFrame(), 20);
  // Script order: emphasis 2, emphasis 1, pattern, background (levels are
  // kept background first).
  OButtonColor* colors = play->GetButtonColor(1);
  EXPECT_EQ(LevelsOf(colors->GetSelectionColor()), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(LevelsOf(colors->GetSelectionContrast()), (std::vector<int>{12, 13, 14, 15}));
  EXPECT_EQ(LevelsOf(colors->GetActionColor()), (std::vector<int>{12, 11, 10, 9}));
  EXPECT_EQ(LevelsOf(colors->GetActionContrast()), (std::vector<int>{0, 1, 2, 3}));
  // The first group isn't written in the script and shows the defaults 5, 6, 7, 8, background
  // first.
  EXPECT_EQ(LevelsOf(play->GetButtonColor(0)->GetSelectionColor()), (std::vector<int>{8, 7, 6, 5}));

  // The second set goes on counting; the next script starts again.
  OHighlightPlay* other = NewPlay();
  // The first set used up "Button_1" and "Button_2", so this one begins with "Button_3" even
  // though it fills another play.
  ASSERT_TRUE(ButtonSet(1)->Convert(other));
  EXPECT_EQ(other->GetOffsetNumber(), 4);
  ASSERT_EQ(other->GetButtonCount(), 3);
  EXPECT_EQ(ButtonNameOf(other->GetButton(0)), "Button_3");
  ASSERT_TRUE(Read(kSGITwoButtonSets));
  // The same importer has read a script again, so it is the reading that starts the count afresh.
  EXPECT_EQ(importer.GetRoot().NextButtonName().ToUtf8(), "Button_1");
}

TEST_F(SGIHighlightConversion, LinkMenuSetsTheCommandsWhenTheCountsAgree) {
  ASSERT_TRUE(Read(kSGITwoButtonSets));
  // LinkMenu compares button counts, so the play must have its buttons before it is linked.
  ASSERT_TRUE(ButtonSet(0)->Convert(play));
  // Opened after the conversion, whose warning about the missing neighbour would otherwise stand
  // in this list.
  filetest::MessageLog log;
  ASSERT_TRUE(ButtonSet(0)->LinkMenu(play));
  EXPECT_EQ(log.messages, (ButtonLines{"I:Linking Menu B1"}));
  C_NVCommandList commands;
  menu->GetCommands(commands);
  // The expected lines are bare commands, so the object names are cleared before the text is made.
  commands.ClearObjectName();
  MStringList lines;
  commands.ConvertToStr(&lines);
  ButtonLines texts;
  // The list is walked from its head, so the texts stand in button order: the first button's
  // command comes first.
  for (MString* line = lines.GetHead(); line; line = lines.GetNext()) texts.push_back(line->ToUtf8());
  EXPECT_EQ(texts, (ButtonLines{"LinkPGCN 1", "JumpTT 1"}));
  // Three buttons against the menu's two, and a play no menu shows.
  EXPECT_FALSE(ButtonSet(1)->LinkMenu(play));
  EXPECT_FALSE(ButtonSet(0)->LinkMenu(NewPlay()));
  // A null play is refused with false, like the other two cases.
  EXPECT_FALSE(ButtonSet(0)->LinkMenu(nullptr));
}

// Three groups leave room for twelve buttons: the thirteenth is refused
// and the conversion fails.
TEST_F(SGIHighlightConversion, ARefusedButtonFailsTheConversion) {
  // Reading accepts button 13, since the limit of the mode is applied only by the conversion. The
  // count becomes 13, and the twelve buttons before it are made from their defaults.
  ASSERT_TRUE(Read(ButtonSetScript("", "        ButtonMode = Mode12x3\n        ButtonNo 13 {\n        }\n")));
  filetest::MessageLog log;
  EXPECT_FALSE(ButtonSet(0)->Convert(play));
  // The failure doesn't take back the buttons already made, so a caller must not treat a play as
  // empty after a failed Convert.
  EXPECT_EQ(play->GetButtonCount(), 12);
}

}  // namespace
