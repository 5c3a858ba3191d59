// The set forms' field rules without a display: the operands an operation
// offers, the Type 3 commands' one immediate value and tied left register,
// and what the stream form's boxes enable and check.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "CmdFormRules.h"

namespace {

constexpr int32_t G = kCmdOperandGPRM;
constexpr int32_t S = kCmdOperandSPRM;
constexpr int32_t I = kCmdOperandImmediate;

TEST(CmdFormRules, AnOperationOffersItsOperandsAndMovesAChoiceItRefuses) {
  // Operation menu entries: 0 Assign, 1 Exchange, 2 Add ... 7 Random Value,
  // 8 Bitwise Product ... 10 Exclusive OR.
  struct Case {
    int32_t operation, kind;
    std::array<bool, kCmdOperandKindCount> enabled;
    int32_t after;
  };
  const Case cases[] = {
      {0, S, {true, true, true}, S},    // Assign takes anything
      {1, S, {true, false, false}, G},  // Exchange: general registers only
      {1, I, {true, false, false}, G},  //
      {1, G, {true, false, false}, G},  //
      {2, S, {true, false, true}, G},   // Add: no system register
      {2, I, {true, false, true}, I},   // an immediate stays
      {7, S, {true, false, true}, G},   // Random Value, the last of them
      {8, S, {true, true, true}, S},    // Bitwise Product takes anything
      {10, I, {true, true, true}, I},   // Exclusive OR too
  };
  for (const Case& c : cases) {
    const SSetOperandChoice choice = SetOperandChoiceOf(c.operation, c.kind);
    EXPECT_EQ(choice.enabled, c.enabled) << "operation " << c.operation << " kind " << c.kind;
    EXPECT_EQ(choice.kind, c.after) << "operation " << c.operation << " kind " << c.kind;
  }
}

TEST(CmdFormRules, ATypeThreeCommandHoldsOneImmediateValueAtMost) {
  struct Case {
    int32_t type, chosen, other, after;
  };
  const Case cases[] = {
      {kType3CompareAndSetLinkSIns, I, I, G},  // the other part gives way
      {kType3CompareSetAndLinkSIns, I, I, G},  //
      {kType3CompareSetAndLinkSIns, I, S, S},  // no clash
      {kType3CompareSetAndLinkSIns, G, I, I},  //
      {kType3SetCompareLinkSIns, I, I, I},     // this type holds two
      {-1, I, I, I},                           // not a Type 3 command
  };
  for (const Case& c : cases)
    EXPECT_EQ(Type3OtherOperandKind(c.type, c.chosen, c.other), c.after)
        << "type " << c.type << " chosen " << c.chosen << " other " << c.other;
}

TEST(CmdFormRules, SetCompareLinkSInsComparesTheRegisterItSets) {
  struct Case {
    int32_t type, target, selection;
    std::string enabled;  // one character a register, 'x' offered
  };
  const Case cases[] = {
      {kType3SetCompareLinkSIns, 0, 0, "x..............."},
      {kType3SetCompareLinkSIns, 15, 15, "...............x"},
      {kType3SetCompareLinkSIns, 6, 6, "......x........."},
      {kType3CompareAndSetLinkSIns, 6, -1, "xxxxxxxxxxxxxxxx"},
      {kType3CompareSetAndLinkSIns, 6, -1, "xxxxxxxxxxxxxxxx"},
      {-1, 6, -1, "xxxxxxxxxxxxxxxx"},
  };
  for (const Case& c : cases) {
    const SCompareLeftChoice choice = CompareLeftChoiceOf(c.type, c.target);
    std::string enabled;
    for (bool on : choice.enabled) enabled += on ? 'x' : '.';
    EXPECT_EQ(enabled, c.enabled) << "type " << c.type << " target " << c.target;
    EXPECT_EQ(choice.selection, c.selection) << "type " << c.type << " target " << c.target;
  }
}

TEST(CmdFormRules, TheStreamBoxesEnableTheirMenusAndTheDisplayBox) {
  struct Case {
    const char* what;
    SStreamBoxes boxes;
    bool subpictureSet;
    SStreamFields fields;
  };
  // Boxes: immediate, angle, audio, subpicture, display. Fields: angle,
  // audio and sub-picture menus, display enabled, display checked.
  const Case cases[] = {
      {"all on", {true, true, true, true, true}, false, {true, true, true, true, true}},
      {"each box its own menus",
       {true, true, false, false, false},
       false,
       {true, false, false, false, false}},
      {"audio alone", {true, false, true, false, false}, false, {false, true, false, false, false}},
      {"sub-picture checked checks display",
       {true, false, false, true, false},
       true,
       {false, false, true, true, true}},
      {"sub-picture cleared clears display",
       {true, false, false, false, true},
       true,
       {false, false, false, false, false}},
      {"cleared under a register clears too",
       {false, false, false, false, true},
       true,
       {false, false, false, false, false}},
      {"checked under a register keeps display",
       {false, false, false, true, false},
       true,
       {false, false, true, false, false}},
      {"a register disables display, which keeps its check",
       {false, false, false, true, true},
       false,
       {false, false, true, false, true}},
      {"another box leaves display's check",
       {true, true, false, true, false},
       false,
       {true, false, true, true, false}},
  };
  for (const Case& c : cases) {
    const SStreamFields f = StreamFieldsOf(c.boxes, c.subpictureSet);
    EXPECT_EQ(f.angleMenus, c.fields.angleMenus) << c.what;
    EXPECT_EQ(f.audioMenus, c.fields.audioMenus) << c.what;
    EXPECT_EQ(f.subpictureMenus, c.fields.subpictureMenus) << c.what;
    EXPECT_EQ(f.displayEnabled, c.fields.displayEnabled) << c.what;
    EXPECT_EQ(f.displayChecked, c.fields.displayChecked) << c.what;
  }
}

}  // namespace
