// The button views' headless rules over a highlight play of a menu track:
// the edge arithmetic of the four fields, the text a field accepts, the
// commit of edges typed and not confirmed, and the list's names and
// order.
#include <gtest/gtest.h>

#include "ButtonEditRules.h"
#include "SimTrackTest.h"

#include "OHighlightPlay.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OVideoTrack.h"
#include "ooObj.h"

#include <string>
#include <vector>

namespace {

std::string BerArea(const MRect& r) {
  return std::to_string(r.GetLeft()) + "," + std::to_string(r.GetTop()) + " " + std::to_string(r.GetWidth()) +
         "x" + std::to_string(r.GetHeight());
}

class ButtonEditRules : public CSimTrackTest {
 protected:
  void SetUp() override {
    CSimTrackTest::SetUp();
    OVideoTrack* track = SceneTrack(u"Menu", 30, 30);
    OHighlightStream* highlights = dmReachHighlightStream(track);
    ASSERT_NE(highlights, nullptr);
    highlight = dynamic_cast<OHighlightPlay*>(
        Play(highlights, kOHighlightPlayClassId, At(0), nullptr, At(0), At(30)));
    ASSERT_NE(highlight, nullptr);
    ASSERT_TRUE(highlight->SetTotal(3, false));
    for (int n = 0; n < 3; ++n) {
      OButton* button = Keep(highlight->CreateButton(nullptr));
      ASSERT_NE(button, nullptr);
      buttons.push_back(button);
    }
    ASSERT_TRUE(buttons[0]->SetHighlightAreaRect(0, MRect(100, 50, 40, 20), true));
  }
  std::string Area(int32_t group = 0) {
    MRect r;
    return buttons[0]->GetHighlightAreaRect(group, r) ? BerArea(r) : "none";
  }

  OHighlightPlay* highlight = nullptr;
  std::vector<OButton*> buttons;
};

TEST(ButtonEdgeRules, EachEdgeMovesOrSizesItsAxisOnly) {
  const MRect area(100, 50, 40, 20);
  EXPECT_EQ(ButtonEdgeOf(area, EButtonEdge::kLeft), 100);
  EXPECT_EQ(ButtonEdgeOf(area, EButtonEdge::kRight), 139);
  EXPECT_EQ(ButtonEdgeOf(area, EButtonEdge::kTop), 50);
  EXPECT_EQ(ButtonEdgeOf(area, EButtonEdge::kBottom), 69);
  const struct {
    EButtonEdge edge;
    int32_t value;
    const char* expected;
  } cases[] = {
      {EButtonEdge::kLeft, 110, "110,50 40x20"},
      {EButtonEdge::kRight, 159, "100,50 60x20"},
      {EButtonEdge::kTop, 60, "100,60 40x20"},
      {EButtonEdge::kBottom, 79, "100,50 40x30"},
      {EButtonEdge::kRight, 100, "100,50 1x20"},
      {EButtonEdge::kBottom, 50, "100,50 40x1"},
      // Right left of Left, Bottom above Top: refused, the area as it was
      // (a negative width was stored before).
      {EButtonEdge::kRight, 99, "100,50 40x20"},
      {EButtonEdge::kBottom, 40, "100,50 40x20"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BerArea(ApplyButtonEdge(area, c.edge, c.value)), c.expected) << int(c.edge) << " " << c.value;
}

TEST(ButtonEdgeRules, AFieldTakesAnOptionalMinusAndDigitsOnly) {
  const struct {
    const char16_t* text;
    std::optional<int32_t> value;
  } cases[] = {
      {u"110", 110},
      {u"-5", -5},
      {u"007", 7},
      {u"", std::nullopt},
      {u"-", std::nullopt},
      {u"12a", std::nullopt},
      {u" 1", std::nullopt},
      {u"99999999999", INT32_MAX},
      {u"-99999999999", INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseButtonEdgeText(c.text), c.value) << MString(c.text).ToUtf8();
}

TEST(ButtonEdgeRules, TheColourListShowsIndicesZeroToTwoAndKeepsItsItemOtherwise) {
  const struct {
    int32_t index, shown, expected;
  } cases[] = {{0, 2, 0}, {1, 0, 1}, {2, 0, 2}, {5, 1, 1}, {-1, 2, 2}};
  for (const auto& c : cases) EXPECT_EQ(ColorIndexListItem(c.index, c.shown), c.expected) << c.index;
}

// An edge off the screen is what the data model's check decides: read
// back, not assumed; it is refused and the stored area stays.
TEST_F(ButtonEditRules, EdgesTheDataModelRefusesLeaveTheStoredArea) {
  for (const auto& [edge, value] : {std::pair{EButtonEdge::kRight, 900}, std::pair{EButtonEdge::kLeft, 800},
                                    std::pair{EButtonEdge::kTop, -3}}) {
    MRect area;
    ASSERT_TRUE(buttons[0]->GetHighlightAreaRect(0, area));
    const MRect wanted = ApplyButtonEdge(area, edge, value);
    const bool stored = buttons[0]->SetHighlightAreaRect(0, wanted, true);
    MRect after;
    ASSERT_TRUE(buttons[0]->GetHighlightAreaRect(0, after));
    EXPECT_EQ(BerArea(after), BerArea(stored ? wanted : area)) << int(edge);
    EXPECT_FALSE(stored) << int(edge);
  }
}

// Every changed edge is written, each on the area the one before left; the
// old rule kept only the first.
TEST_F(ButtonEditRules, PendingEdgesAreAllWrittenInTheirOrder) {
  SButtonEdgeEdits edits;
  edits.left = 110;
  edits.bottom = 79;
  edits.right = 139;  // unchanged as shown: the area moved, its width stays
  edits.top = 50;
  EXPECT_TRUE(CommitButtonEdgeEdits(buttons[0], 0, edits));
  EXPECT_EQ(Area(), "110,50 40x30");

  // Right after the move: the width follows the new Left.
  edits = {};
  edits.left = 120;
  edits.right = 169;
  EXPECT_TRUE(CommitButtonEdgeEdits(buttons[0], 0, edits));
  EXPECT_EQ(Area(), "120,50 50x30");

  // Fields without a number, or as stored, change nothing.
  edits = {};
  edits.left = 120;
  EXPECT_FALSE(CommitButtonEdgeEdits(buttons[0], 0, edits));
  EXPECT_FALSE(CommitButtonEdgeEdits(buttons[0], 0, SButtonEdgeEdits{}));
  EXPECT_FALSE(CommitButtonEdgeEdits(nullptr, 0, edits));
  EXPECT_EQ(Area(), "120,50 50x30");
  EXPECT_EQ(Area(1), "10,10 100x100");
}

TEST_F(ButtonEditRules, TheListNamesAndOrdersByNumberEqualNumbersKeptAndOthersLast) {
  ASSERT_TRUE(buttons[1]->SetButtonNumber(2, true));
  ASSERT_TRUE(buttons[2]->SetButtonNumber(1, true));
  std::vector<ooObj*> objects{buttons[0], highlight, buttons[1], buttons[2]};
  SortButtonsByNumber(objects);
  std::vector<std::string> names;
  for (ooObj* object : objects) names.push_back(ButtonListName(object).ToUtf8());
  EXPECT_EQ(names, (std::vector<std::string>{"Button 1", "Button 2", "Button 3", "Error"}));
  EXPECT_EQ(ButtonListName(nullptr).ToUtf8(), "Error");

  // A comparison that is an ordering: equal numbers give 0 both ways.
  buttons[2]->StoreButtonNumber(2);
  EXPECT_EQ(CompareButtonNumbers(buttons[1], buttons[2]), 0);
  EXPECT_EQ(CompareButtonNumbers(buttons[2], buttons[1]), 0);
  EXPECT_LT(CompareButtonNumbers(buttons[0], highlight), 0);
  EXPECT_GT(CompareButtonNumbers(nullptr, buttons[0]), 0);
  EXPECT_EQ(CompareButtonNumbers(highlight, nullptr), 0);
  for (const auto& order : {std::vector<ooObj*>{buttons[2], buttons[0], buttons[1]},
                            std::vector<ooObj*>{buttons[1], buttons[0], buttons[2]}}) {
    std::vector<ooObj*> sorted = order;
    SortButtonsByNumber(sorted);
    EXPECT_EQ(sorted, (std::vector<ooObj*>{buttons[0], order[0] == buttons[2] ? buttons[2] : buttons[1],
                                           order[0] == buttons[2] ? buttons[1] : buttons[2]}));
  }
}

}  // namespace
