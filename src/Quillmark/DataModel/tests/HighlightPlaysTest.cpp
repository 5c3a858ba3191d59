// Highlight plays and their buttons: the areas and their screen check,
// numbering through removal, moves and pastes, the limits of the button
// groups, neighbour links, the forced buttons, import clean-up, the
// colour sets a new play takes, the check against the sub-pictures under
// a highlight (on a track, in a story and in an angle play) and what a
// highlight keeps over reopening.
#include "dmButtonColorSets.h"
#include "dmHeardChange.h"
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmTrackTest.h"

#include "ODefaultInfo.h"
#include "ODefaultInfoTE.h"
#include "OHighlightPlay.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "OVideoScene.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"

#include "OIcon.h"
#include "OPoint.h"
#include "ooList.h"

#include "MRect.h"
#include "MString.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks what a highlight play and its buttons accept, how they keep their numbers and links in
// order, and what they report. The fixtures place a play alone in the database or in the highlight
// stream of a track, story or angle play, and fill it with buttons through the play itself.
// Changes are usually wrapped so that their answer, messages and notifications can be compared
// with a table of cases. Button numbers count from 0 in the code, while texts and edited values
// count from 1. The groups of a play share a fixed number of button entries, so the group count
// limits the button count and the reverse.
CTimecode HpFrame(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }

// Reads one group's area. Each button has an area per group, so a test that changes another group
// must name it.
MRect AreaOf(OButton* button, int32_t group = 0) {
  MRect rect;
  button->GetHighlightAreaRect(group, rect);
  return rect;
}

class HighlightPlays : public dmTrackTest {
 protected:
  // A track of the class in the folder.
  OTrack* NewTrack(int32_t classId = kOTrackClassId, const std::u16string& name = u"Menu") {
    return Keep(dmAddTrack(tracks, classId, name));
  }
  // A track whose main picture is video of the resolution.
  OTrack* VideoTrack(resolution_t resolution) {
    dmPictureTrack* track = Keep(dmAddPictureTrack(tracks, u"Menu"));
    // The timecodes must be of the video's frame type. The same 300 frames last 12 seconds in PAL
    // and 10 seconds otherwise.
    const frame_type_t type = resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
    const CTimecode zero(0, 0, 0, 0, type);
    OVideo* video = Video(resolution, kNonDrop, 0, zero, zero + 300);
    Play(track->picture, kOPlayReferenceClassId, zero, video, zero, zero + 300);
    return track;
  }
  // A highlight play in the stream (none: stored alone), from the frame
  // for the length.
  OHighlightPlay* Highlight(ODataStream* stream = nullptr, int32_t start = 0, int32_t length = 60) {
    auto* play = dynamic_cast<OHighlightPlay*>(
        Play(stream, kOHighlightPlayClassId, HpFrame(start), nullptr, HpFrame(0), HpFrame(length)));
    // A play made without a stream has no parent to bring it into the database, so it is inserted
    // here.
    if (play && !stream) ooObj::InsertIntoDatabase(database.Get(), play);
    return play;
  }
  OHighlightPlay* WithButtons(int32_t count, ODataStream* stream = nullptr) {
    OHighlightPlay* play = Highlight(stream);
    // A null name leaves the naming to the play.
    for (int32_t n = 0; n < count; ++n) Keep(play->CreateButton(nullptr));
    return play;
  }
  std::vector<int32_t> NumbersOf(const std::vector<OButton*>& buttons) {
    std::vector<int32_t> numbers;
    for (OButton* button : buttons) numbers.push_back(button->GetButtonNumber());
    return numbers;
  }
  // GetButton searches by number, so entry n is the button that has number n at the time of the
  // call. Tests keep an early result to follow the same buttons through later renumbering.
  std::vector<OButton*> Buttons(OHighlightPlay* play) {
    std::vector<OButton*> buttons;
    for (int32_t n = 0; n < play->GetButtonCount(); ++n) buttons.push_back(Keep(play->GetButton(n)));
    return buttons;
  }
  OSubPic* SubPic(bool forcedStart, bool displayStop) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->GetDisplayStart();
    made->SetForcedStart(forcedStart);
    // The stop at frame 50 lies within the 60 frames or more for which the tests play the
    // sub-picture.
    if (displayStop) made->SetDisplayStopTime(HpFrame(50));
    return made;
  }
};

TEST_F(HighlightPlays, AreasAreCheckedAgainstTheScreenAndARefusalChangesNothing) {
  struct Case {
    const char* what;
    int32_t track;  // -1 none, else the resolution of its video
    MRect area;
    // Passed on as the last argument of the setter. When it is true, a rectangle outside the
    // screen is refused as a whole and not trimmed to fit. When false, it is stored without a
    // check.
    bool clamp;
    bool stored;
    // In the order in which they are reported. A rectangle that breaks two limits gives two
    // errors.
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"right 729",
       -1,
       MRect(700, 10, 30, 100),
       true,
       false,
       {"End X-coordinate(729) value shall be in the range of 0 to 719."}},
      {"top 1",
       -1,
       MRect(10, 1, 100, 100),
       true,
       false,
       {"Start Y-coordinate(1) value shall be in the range of 2 to 479."}},
      {"left -1 and bottom 480",
       -1,
       MRect(-1, 381, 100, 100),
       true,
       false,
       {"Start X-coordinate(-1) value shall be in the range of 0 to 719.",
        "End Y-coordinate(480) value shall be in the range of 2 to 479."}},
      {"trackless bottom 479", -1, MRect(10, 380, 100, 100), true, true, {}},
      {"NTSC bottom 479", kResolutionNTSC, MRect(0, 2, 720, 478), true, true, {}},
      {"NTSC bottom 480",
       kResolutionNTSC,
       MRect(10, 381, 100, 100),
       true,
       false,
       {"End Y-coordinate(480) value shall be in the range of 2 to 479."}},
      {"PAL bottom 574", kResolutionPAL, MRect(10, 475, 100, 100), true, true, {}},
      {"PAL bottom 575",
       kResolutionPAL,
       MRect(10, 476, 100, 100),
       true,
       false,
       {"End Y-coordinate(575) value shall be in the range of 2 to 574."}},
      {"unchecked top 1", kResolutionNTSC, MRect(10, 1, 100, 100), false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OTrack* track = c.track < 0 ? nullptr : VideoTrack(resolution_t(c.track));
    OHighlightPlay* play = WithButtons(1, track ? dmReachHighlightStream(track) : nullptr);
    OButton* button = play->GetButton(0);
    ASSERT_NE(button, nullptr);
    // Set before the change, so that the test can see whether the change clears it. A stored area
    // does, a refused one must not.
    if (track) track->SetMultiplexed(true);
    const dmHeardChange heard =
        dmHearChange(button, [&] { return button->SetHighlightAreaRect(0, c.area, c.clamp); });
    EXPECT_EQ(heard.answer, c.stored);
    EXPECT_EQ(heard.texts, c.errors);
    // The fallback is the area every new button starts with, so a refused change leaves exactly
    // that.
    EXPECT_EQ(AreaOf(button), c.stored ? c.area : MRect(10, 10, 100, 100));
    // A refusal leaves the track multiplexed and tells nobody.
    if (track) {
      EXPECT_EQ(track->IsMultiplexedStored(), !c.stored);
    }
    // Listeners are told of a change only when the area was really stored.
    EXPECT_EQ(heard.sent.empty(), !c.stored);
  }

  // A refused rectangle given as an area takes the stored values back.
  OHighlightPlay* play = WithButtons(1);
  // The other way in: an area object instead of a rectangle. Top 1 is refused here too, and group
  // 1 keeps its starting area.
  OButton* button = play->GetButton(0);
  auto* given = Keep(dynamic_cast<ORect*>(ooObj::CreateHeld(kORectClassId)));
  given->SetRect(MRect(10, 1, 100, 100));
  EXPECT_FALSE(button->SetHighlightArea(1, given, true));
  EXPECT_EQ(AreaOf(button, 1), MRect(10, 10, 100, 100));
  // The text gives the last column and line, not the size: 10 + 100 - 1 = 109.
  EXPECT_EQ(button->GetAreaText(1).ToUtf8(), "button 1: 10, 10, 109, 109");
}

TEST_F(HighlightPlays, ANewButtonLinksToItselfAndAnImportedOneKeepsOffTheTopLines) {
  OHighlightPlay* play = WithButtons(1);
  OButton* button = play->GetButton(0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetObjectText().ToUtf8(), "Button 1");
  for (OButton* linked :
       {button->GetLeftButton(), button->GetRightButton(), button->GetUpButton(), button->GetDownButton()})
    EXPECT_EQ(linked, button);
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
    EXPECT_EQ(AreaOf(button, group), MRect(10, 10, 100, 100));
    // Set on the area directly, which gets past the screen check and leaves values such as an
    // import may bring: tops of 0, 0 and 5.
    button->GetHighlightArea(group)->SetTop(int16_t(group == 2 ? 5 : 0), false);
  }
  CPropertyEntry importing;
  // The flag tells the clean-up that the button comes from an import.
  importing.SetImporting(true);
  EXPECT_TRUE(button->CleanUp(&importing, kMessageTargetDefault));
  EXPECT_EQ(AreaOf(button, 0).GetTop(), 2);
  EXPECT_EQ(AreaOf(button, 1).GetTop(), 2);
  EXPECT_EQ(AreaOf(button, 2).GetTop(), 5);
}

// Numbers must stay without gaps, since buttons are found by number. Removing number 2 of five
// turns 3 into 2 and 4 into 3, and the search has to agree with the new numbers.
TEST_F(HighlightPlays, RemovalMovesHigherNumbersDownWhereSearchesFindThem) {
  OHighlightPlay* play = WithButtons(5);
  const std::vector<OButton*> b = Buttons(play);
  ASSERT_EQ(b.size(), 5u);
  // Two links lead to the button about to go, and one leads to a button that stays. The first two
  // must fall back to their own button and the third must be left alone.
  ASSERT_TRUE(b[0]->SetRightButton(b[2]));
  ASSERT_TRUE(b[4]->SetLeftButton(b[2]));
  ASSERT_TRUE(b[3]->SetUpButton(b[1]));
  ASSERT_TRUE(play->RemoveButton(2));
  EXPECT_EQ(NumbersOf({b[0], b[1], b[3], b[4]}), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(play->GetButton(2), b[3]);
  EXPECT_EQ(play->GetButton(3), b[4]);
  EXPECT_EQ(play->GetButton(4), nullptr);
  EXPECT_EQ(b[0]->GetRightButton(), b[0]);
  EXPECT_EQ(b[4]->GetLeftButton(), b[4]);
  // Links follow the button and not its number, so the renumbering does not disturb this one.
  EXPECT_EQ(b[3]->GetUpButton(), b[1]);
  // The count of buttons that can be selected by number follows the removal from 5 to 4.
  EXPECT_EQ(play->GetNumericalSelectButtons(), 4);
  // Four buttons are left, with numbers 0 to 3, so number 4 no longer exists.
  EXPECT_FALSE(play->RemoveButton(4));
}

TEST_F(HighlightPlays, AMovedButtonShiftsThoseBetween) {
  OHighlightPlay* play = WithButtons(5);
  const std::vector<OButton*> b = Buttons(play);
  // Moving button 0 to 3 shifts 1, 2 and 3 down by one and leaves 4 where it is. The numbers stay
  // a full row from 0 to 4.
  EXPECT_TRUE(play->RenumberButton(b[0], 3));
  EXPECT_EQ(NumbersOf(b), (std::vector<int32_t>{3, 0, 1, 2, 4}));
  EXPECT_EQ(Buttons(play), (std::vector<OButton*>{b[1], b[2], b[3], b[0], b[4]}));
  // Back through the displayed number of a user's edit (1-based).
  CPropertyEntry edit;
  int16_t shown = 1;
  // The edited value is one higher than the stored number: 1 puts the button back at 0, which
  // restores the first order.
  EXPECT_TRUE(b[0]->SetPropertyValue(&edit, kOButtonNumberId, &shown));
  EXPECT_EQ(Buttons(play), b);
  // Shown as 6 means number 5, one past the last of five buttons. It is refused like the direct
  // call below, and no number changes.
  shown = 6;
  EXPECT_FALSE(b[0]->SetPropertyValue(&edit, kOButtonNumberId, &shown));
  EXPECT_FALSE(play->RenumberButton(b[0], 5));
  EXPECT_EQ(NumbersOf(b), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(HighlightPlays, APastedButtonGoesLastAndTakesItsLinksByNumber) {
  OHighlightPlay* source = WithButtons(4);
  OHighlightPlay* target = WithButtons(3);
  const std::vector<OButton*> from = Buttons(source);
  const std::vector<OButton*> to = Buttons(target);
  auto* pasted = Keep(dynamic_cast<OButton*>(ooObj::CreateHeld(kOButtonClassId)));
  // Number 1 is already used in the target, as it may be for a copied button. The clean-up must
  // replace it.
  pasted->StoreButtonNumber(1);
  target->GetButtonList()->Add(pasted, true);
  CPropertyEntry pasting;
  // The flag makes the clean-up treat the button as pasted and give it the next free number: the
  // target has 0 to 2, so it gets 3.
  pasting.SetPasting(true);
  EXPECT_TRUE(pasted->CleanUp(&pasting, kMessageTargetDefault));
  EXPECT_EQ(pasted->GetButtonNumber(), 3);
  EXPECT_EQ(target->GetButton(3), pasted);
  // Links restored after the paste: a button of the source play is taken
  // by its number here, one of this play as it is.
  pasted->LinkObject(from[1], kOButtonLeftButtonId, 0);
  pasted->LinkObject(from[3], kOButtonRightButtonId, 0);
  pasted->LinkObject(to[2], kOButtonUpButtonId, 0);
  // Number 1 of the source leads to number 1 of the target. Number 3 is the pasted button's own
  // number here, so its right link leads to itself.
  EXPECT_EQ(pasted->GetLeftButton(), to[1]);
  EXPECT_EQ(pasted->GetRightButton(), pasted);
  EXPECT_EQ(pasted->GetUpButton(), to[2]);
}

// The groups share 36 entries, so one group allows 36 buttons, two allow 18 each and three allow
// 12 each. One button more is refused with an error sent by the play, and the count stays at the
// limit.
TEST_F(HighlightPlays, EachButtonGroupCountHasItsLimit) {
  struct Case {
    uint16_t total;
    int32_t most;
    const char* refusal;
  };
  const Case cases[] = {{1, 36, "Maximum Number of Buttons is 36 in case of button group 1."},
                        {2, 18, "Maximum Number of Buttons is 18 in case of button group 2."},
                        {3, 12, "Maximum Number of Buttons is 12 in case of button group 3."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    OHighlightPlay* play = Highlight();
    // A new play already has one group, so setting 1 changes nothing and its answer is not
    // required to be true.
    ASSERT_TRUE(play->SetTotal(c.total, true) || c.total == 1);
    for (int32_t n = 0; n < c.most; ++n) ASSERT_NE(Keep(play->CreateButton(nullptr)), nullptr) << n;
    const dmHeardChange refused = dmHearChange(play, [&] { return play->CreateButton(nullptr) != nullptr; });
    EXPECT_FALSE(refused.answer);
    EXPECT_EQ(refused.texts, std::vector<std::string>{c.refusal});
    EXPECT_EQ(refused.senders, std::vector<const void*>{static_cast<const void*>(play)});
    EXPECT_EQ(play->GetButtonCount(), c.most);
    EXPECT_EQ(play->GetButton(c.most - 1)->GetButtonNumber(), c.most - 1);
  }
}

// A free link is one that leads to its own button. Left and up go to the button before, right and
// down to the one after, and both ends wrap round: with three buttons, button 0 gets 2 on its left
// and 1 on its right.
TEST_F(HighlightPlays, LinkingFillsOnlyFreeLinksInNumberOrder) {
  // Left, right, up, down of buttons 0, 1 and 2; -1: the button itself.
  using Links = std::array<std::array<int32_t, 4>, 3>;
  struct Case {
    const char* what;
    int32_t mode;
    bool leftOfFirstPreset;  // button 0's left already points to button 1
    Links links;
  };
  const Case cases[] = {
      {"all four", 0, false, {{{2, 1, 2, 1}, {0, 2, 0, 2}, {1, 0, 1, 0}}}},
      {"left and right", 1, false, {{{2, 1, -1, -1}, {0, 2, -1, -1}, {1, 0, -1, -1}}}},
      {"up and down", 2, false, {{{-1, -1, 2, 1}, {-1, -1, 0, 2}, {-1, -1, 1, 0}}}},
      {"a set link stays", 0, true, {{{1, 1, 2, 1}, {0, 2, 0, 2}, {1, 0, 1, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OHighlightPlay* play = WithButtons(3);
    const std::vector<OButton*> b = Buttons(play);
    // Linking would choose button 2 here. The link set beforehand must survive.
    if (c.leftOfFirstPreset) b[0]->SetLeftButton(b[1]);
    // Mode 0 fills all four directions, 1 just left and right, 2 just up and down. The directions
    // left out keep leading to the button itself.
    play->LinkButtons(c.mode);
    for (size_t n = 0; n < b.size(); ++n) {
      const std::array<OButton*, 4> got = {b[n]->GetLeftButton(), b[n]->GetRightButton(), b[n]->GetUpButton(),
                                           b[n]->GetDownButton()};
      for (size_t d = 0; d < 4; ++d) {
        const int32_t want = c.links[n][d];
        EXPECT_EQ(got[d], want < 0 ? b[n] : b[size_t(want)]) << "button " << n << " direction " << d;
      }
    }
  }
  // With one button, the one before and the one after are the button itself, so its links stay as
  // they were.
  OHighlightPlay* single = WithButtons(1);
  OButton* only = single->GetButton(0);
  single->LinkButtons(0);
  EXPECT_EQ(only->GetLeftButton(), only);
  EXPECT_EQ(only->GetDownButton(), only);
}

// The upper limit for the forced and numerical-select values is the number of buttons, here 3. A
// refused value leaves the stored one as it was.
TEST_F(HighlightPlays, ValidatedSettersKeepTheStoredValueForWhatTheButtonsDoNotAllow) {
  OHighlightPlay* play = WithButtons(3);
  EXPECT_EQ(play->GetNumericalSelectButtons(), 3);
  // 63 is taken although there are only three buttons. It is a special value, offered as
  // "Selected" among the choices, and not a button number.
  EXPECT_TRUE(play->SetForcedActivatedButton(63, true));
  EXPECT_FALSE(play->SetForcedActivatedButton(4, true));
  EXPECT_EQ(play->GetForcedActivatedButton(), 63);
  EXPECT_TRUE(play->SetForcedActivatedButton(3, true));
  EXPECT_FALSE(play->SetForcedSelectedButton(4, true));
  // 1 is the value a new play starts with, so the refused 4 was not stored.
  EXPECT_EQ(play->GetForcedSelectedButton(), 1);
  EXPECT_FALSE(play->SetNumericalSelectButtons(4, true));
  EXPECT_FALSE(play->SetTotal(4, true));
  // 255 is the highest offset that is taken, and 256 is one too many.
  EXPECT_FALSE(play->SetOffsetNumber(256, true));
  EXPECT_TRUE(play->SetOffsetNumber(255, true));
  // Validated, a mode the mode texts name (0 to 7) is taken and any other
  // keeps the stored one; unvalidated any is taken.
  EXPECT_TRUE(play->SetButtonMode(1, 2, true));
  EXPECT_EQ(play->GetButtonMode(1), 2);
  EXPECT_TRUE(play->SetButtonMode(1, 7, true));
  EXPECT_FALSE(play->SetButtonMode(1, 8, true));
  EXPECT_EQ(play->GetButtonMode(1), 7);
  EXPECT_TRUE(play->SetButtonMode(1, 8, false));
  EXPECT_EQ(play->GetButtonMode(1), 8);
  // There are three groups, 0 to 2. A group that does not exist is refused even without
  // validation.
  EXPECT_FALSE(play->SetButtonMode(3, 2, false));
  ASSERT_TRUE(play->RemoveButton(0));
  EXPECT_EQ(play->GetNumericalSelectButtons(), 2);
}

// The group count of a navigation pack is two bits: a Total outside 1 to 3
// never gets stored, whichever road it takes. One already stored (a file
// written elsewhere) counts as one group, for the button limit too.
TEST_F(HighlightPlays, TotalOutsideOneToThreeIsRefusedOnEveryRoad) {
  OHighlightPlay* play = Highlight();
  ASSERT_TRUE(play->SetTotal(2, true));
  CPropertyEntry movingIn;
  // An import sets properties by another way than a direct call, so the entry is marked as one to
  // cover that way too.
  movingIn.SetImporting(true);
  for (const uint16_t total : {0, 4, 12, 13, 36}) {
    SCOPED_TRACE(total);
    const std::string refusal =
        "Total<" + std::to_string(total) + "> is refused: a highlight has 1 to 3 button groups.";
    // The validation flag makes no difference here: both settings give the same refusal and the
    // same error.
    for (const bool validate : {true, false}) {
      const dmHeardChange refused = dmHearChange(play, [&] { return play->SetTotal(total, validate); });
      EXPECT_FALSE(refused.answer);
      EXPECT_EQ(refused.texts, std::vector<std::string>{refusal});
    }
    uint16_t value = total;
    EXPECT_FALSE(play->SetPropertyValue(&movingIn, kOHighlightPlayTotalId, &value));
    // Without a property entry the value is refused just the same.
    EXPECT_FALSE(play->SetPropertyValue(nullptr, kOHighlightPlayTotalId, &value));
    EXPECT_EQ(play->GetTotal(), 2);
  }
  uint16_t three = 3;
  EXPECT_TRUE(play->SetPropertyValue(&movingIn, kOHighlightPlayTotalId, &three));
  EXPECT_EQ(play->GetButtonGroupCount(), 3);

  OHighlightPlay* stored = Highlight();
  // Written straight into the member, because the setters would refuse 36. This stands for a value
  // that was read from a file.
  dmPokeMember(stored, kOHighlightPlayTotalId, uint16_t(36));
  ASSERT_EQ(stored->GetTotal(), 36);
  EXPECT_EQ(stored->GetButtonGroupCount(), 1);
  // Counted as one group, the play still holds 36 buttons and then reports that no more can be
  // added.
  for (int32_t n = 0; n < 36; ++n) ASSERT_NE(Keep(stored->CreateButton(nullptr)), nullptr) << n;
  EXPECT_FALSE(stored->CanAddButton());
  // The build's check refuses it.
  const dmHeardChange checked =
      dmHearChange(stored, [&] { return stored->CheckValidity(kMessageTargetBuild); });
  EXPECT_FALSE(checked.answer);
  ASSERT_FALSE(checked.texts.empty());
  // The text begins with words that name the highlight, so just the part after them is compared.
  EXPECT_NE(checked.texts[0].find(" has Total<36>; a highlight has 1 to 3 button groups."), std::string::npos)
      << checked.texts[0];
}

// The groups share a navigation pack's 36 button entries: a validated
// Total whose groups cannot hold the play's buttons is refused with the
// limit's error, as the button beyond it is; one that can is taken.
TEST_F(HighlightPlays, AValidatedTotalMustHoldTheButtons) {
  struct Case {
    int32_t buttons;
    uint16_t total;
    const char* refusal;  // null: taken
  };
  // 36 shared entries give 12 per group for three groups and 18 for two. The pairs lie on both
  // sides of the limit: 19 in two groups is refused and 18 is taken.
  const Case cases[] = {{36, 3, "Maximum Number of Buttons is 12 in case of button group 3."},
                        {36, 2, "Maximum Number of Buttons is 18 in case of button group 2."},
                        {19, 2, "Maximum Number of Buttons is 18 in case of button group 2."},
                        {13, 3, "Maximum Number of Buttons is 12 in case of button group 3."},
                        {18, 2, nullptr},
                        {12, 3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.buttons << " in " << c.total);
    // The buttons are made while the play has one group, which allows all 36. Setting the total
    // first would stop them earlier.
    OHighlightPlay* play = WithButtons(c.buttons);
    const dmHeardChange heard = dmHearChange(play, [&] { return play->SetTotal(c.total, true); });
    EXPECT_EQ(heard.answer, c.refusal == nullptr);
    EXPECT_EQ(heard.texts, c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
    // A refused total leaves the single group of a new play.
    EXPECT_EQ(play->GetTotal(), c.refusal ? 1 : c.total);
  }
}

// The groups are counted from the first mode up to the first 0: modes 1, 2, 0 give two groups.
// When the first mode is already 0 nothing is counted, and the stored total of 1 stays in spite of
// the modes after it.
TEST_F(HighlightPlays, AnImportedPlayCountsItsGroupsFromTheModes) {
  struct Case {
    const char* what;
    std::array<uint8_t, 3> modes;
    uint16_t total;
  };
  const Case cases[] = {{"modes 1, 4, 2", {1, 4, 2}, 3},
                        {"modes 1, 2, 0", {1, 2, 0}, 2},
                        {"mode 1 of 0 keeps Total", {0, 4, 2}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OHighlightPlay* play = Highlight();
    // Set without validation, so the clean-up finds the modes just as they are listed.
    for (int32_t g = 0; g < 3; ++g) play->SetButtonMode(g, c.modes[size_t(g)], false);
    CPropertyEntry importing;
    importing.SetImporting(true);
    EXPECT_TRUE(play->CleanUp(&importing, kMessageTargetDefault));
    EXPECT_EQ(play->GetTotal(), c.total);
  }
}

TEST_F(HighlightPlays, ANewPlayTakesTheTrackEditorsColourSets) {
  ODefaultInfoTE* defaults = ODefaultInfo::GetRoot(database.Get())->GetDefaultInfoTE();
  for (uint16_t n = 0; n < 3; ++n)
    for (int32_t i = 0; i < 4; ++i) defaults->GetButtonColor(n)->GetActionColor()->SetIndex(i, 1 + i + 4 * n);
  // Made after the defaults were changed, because the play takes its sets when it is created.
  OHighlightPlay* play = Highlight();
  for (uint16_t n = 0; n < 3; ++n)
    EXPECT_EQ(dmReadColorSet(play->GetButtonColor(n)), dmReadColorSet(defaults->GetButtonColor(n))) << n;
}

TEST_F(HighlightPlays, ButtonsAreNamedAfterTheSubPictureUnderThePlay) {
  OTrack* track = NewTrack();
  // A sub-picture without display stop lasts to the end of its scene: the
  // second highlight stands in the next scene.
  Keep(dmAddScene(track, HpFrame(0), u"first"));
  Keep(dmAddScene(track, HpFrame(150), u"second"));
  OSubPicStream* first = Keep(dmAddSubPicStream(track, 1));
  OHighlightPlay* over = Highlight(dmReachHighlightStream(track), 30, 60);
  // Starts at frame 200, in the scene that begins at 150. The sub-picture, shown from 30 to 90 in
  // the first scene, does not reach it.
  OHighlightPlay* beside = Highlight(dmReachHighlightStream(track), 200, 60);
  OSubPic* subPic = SubPic(true, true);
  subPic->SetName(u"Menu1", false, false);
  Play(first, kOSubPicPlayClassId, HpFrame(30), subPic, HpFrame(0), HpFrame(60));
  EXPECT_EQ(over->GetSubPicData(1), subPic);
  EXPECT_EQ(beside->GetSubPicData(1), nullptr);
  // The number of the sub-picture's dependents is part of the button names. It is read once the
  // sub-picture is in use, and not written as a fixed number.
  const std::string refs = std::to_string(subPic->GetDependentCount());
  const std::u16string taken = u"Menu1_btn_" + std::u16string(refs.begin(), refs.end()) + u"_0";
  // The buttons are made in the order written, since the elements of a braced list are evaluated
  // from left to right. The numbers in the names depend on that order. The last button asks for a
  // name that the first one already has.
  const std::vector<std::string> names = {dmNameOf(Keep(over->CreateButton(nullptr))).ToUtf8(),
                                          dmNameOf(Keep(over->CreateButton(nullptr))).ToUtf8(),
                                          dmNameOf(Keep(beside->CreateButton(nullptr))).ToUtf8(),
                                          dmNameOf(Keep(beside->CreateButton(nullptr))).ToUtf8(),
                                          dmNameOf(Keep(beside->CreateButton(taken.c_str()))).ToUtf8()};
  EXPECT_EQ(names, (std::vector<std::string>{"Menu1_btn_" + refs + "_0", "Menu1_btn_" + refs + "_1", "Button",
                                             "Button_1", "Menu1_btn_" + refs + "_0_1"}));
  // Without a sub-picture at its start a highlight counts as stopped.
  EXPECT_TRUE(over->HasDisplayStop());
  EXPECT_TRUE(beside->HasDisplayStop());
  // A stop time of zero takes the display stop away, so the highlight over this sub-picture no
  // longer has one.
  ASSERT_TRUE(subPic->SetDisplayStopTime(CTimecode(0, 0, 0, 0, kFrameType30)));
  EXPECT_FALSE(over->HasDisplayStop());
}

// Covers what the play and its buttons offer to an editor: the rows, the choices for a row, which
// rows can be seen or changed, and the commands that undo links.
TEST_F(HighlightPlays, RowsChoicesAndCommands) {
  OHighlightPlay* play = WithButtons(3);
  struct Case {
    const char* what;
    bool moving;
  };
  for (const Case& c : {Case{"edited", false}, Case{"pasted", true}}) {
    SCOPED_TRACE(c.what);
    dmRowRecorder rows;
    rows.SetPasting(c.moving);
    play->AddPropertyEntry(&rows);
    const auto has = [&](uint32_t id) {
      return std::any_of(rows.rows.begin(), rows.rows.end(), [id](const auto& row) { return row.id == id; });
    };
    // The icon row is left out when the rows are collected for a paste. The other rows listed
    // below appear both times, and the total appears in neither.
    EXPECT_EQ(has(kOHighlightPlayIconId), !c.moving);
    for (const uint32_t id : {kOHighlightPlayButtonModeId + 2, kOHighlightPlayButtonColorId + 2,
                              kOHighlightPlayButtonsId, kOHighlightPlayForcedActivatedButtonId})
      EXPECT_TRUE(has(id)) << std::hex << id;
    EXPECT_FALSE(has(kOHighlightPlayTotalId));
  }
  struct Choices {
    uint32_t id;
    std::vector<int32_t> first;
    std::vector<std::string> texts;
  };
  // The values of the modes are sums: 1 wide, 2 letterbox and 4 pan, so 5 is Wide/Pan and 7 is all
  // three. The single modes are offered first, which is why 4 comes before 3.
  const Choices choices[] = {
      {kOHighlightPlayButtonModeId + 1,
       {0, 1, 2, 4, 3, 5, 6, 7},
       {"Normal", "Wide", "Letter", "Pan", "Wide/Letter", "Wide/Pan", "Letter/Pan", "Wide/Letter/Pan"}},
      {kOHighlightPlayForcedSelectedButtonId, {0, 1, 2}, {"Nonexistent", "1", "2"}},
      {kOHighlightPlayForcedActivatedButtonId, {0, 1, 2}, {"Nonexistent", "1", "2"}},
  };
  for (const Choices& c : choices) {
    dmRowRecorder entry;
    entry.SetTag(c.id);
    play->AddEnum(&entry);
    ASSERT_GE(entry.choices.size(), c.first.size());
    EXPECT_EQ(
        std::vector<int32_t>(entry.choices.begin(), entry.choices.begin() + std::ptrdiff_t(c.first.size())),
        c.first);
    EXPECT_EQ(
        std::vector<std::string>(entry.texts.begin(), entry.texts.begin() + std::ptrdiff_t(c.texts.size())),
        c.texts);
    // The activated button has one more choice at the end, the value 63. The list for the selected
    // button ends at 36, although this play has just three buttons.
    if (c.id == kOHighlightPlayForcedActivatedButtonId) {
      EXPECT_EQ(entry.choices.back(), 63);
      EXPECT_EQ(entry.texts.back(), "Selected");
    } else if (c.id == kOHighlightPlayForcedSelectedButtonId) {
      EXPECT_EQ(entry.texts.back(), "36");
    }
  }
  for (const uint32_t id : {kOHighlightPlayHasStopId, kOHighlightPlayTotalId, kOHighlightPlayButtonModeId,
                            uint32_t(kOPlayStartTimeId)})
    EXPECT_FALSE(play->CanShow(nullptr, id)) << std::hex << id;
  // The total cannot be edited by hand.
  EXPECT_FALSE(play->CanModify(nullptr, kOHighlightPlayTotalId));
  EXPECT_TRUE(play->CanModify(nullptr, kOHighlightPlayEndTimeOfSelectId));
  // On a still menu track the end time of the selection cannot be changed, while the play that
  // stands alone allows it.
  OTrack* stillMenu = NewTrack(kOStillMenuTrackClassId);
  OHighlightPlay* onStill = Highlight(dmReachHighlightStream(stillMenu));
  ASSERT_NE(onStill, nullptr);
  EXPECT_FALSE(onStill->CanModify(nullptr, kOHighlightPlayEndTimeOfSelectId));

  const std::vector<OButton*> b = Buttons(play);
  EXPECT_FALSE(b[0]->CanShow(nullptr, kOElementNameId));
  dmRowRecorder colours;
  // The choices for a button's colour set are shown from 1, although the stored index starts at 0.
  colours.SetTag(kOButtonColorIndexId);
  b[0]->AddEnum(&colours);
  EXPECT_EQ(colours.texts, (std::vector<std::string>{"1", "2", "3"}));
  play->LinkButtons(0);
  MString command(u"Remove Up Link");
  // Just the up link goes back to the button itself. Its down link to button 2 must stay.
  EXPECT_TRUE(b[1]->DoCommand(command, 0));
  EXPECT_EQ(b[1]->GetUpButton(), b[1]);
  EXPECT_EQ(b[1]->GetDownButton(), b[2]);
  command = MString(u"Remove All Button Links");
  EXPECT_TRUE(play->DoCommand(command, 0));
  for (OButton* button : b)
    EXPECT_EQ((std::vector<OButton*>{button->GetLeftButton(), button->GetRightButton(), button->GetUpButton(),
                                     button->GetDownButton()}),
              std::vector<OButton*>(4, button));
}

// The places a highlight can lie in: a track's own highlight stream, or
// that of a story or an angle play; each with sub-picture streams 1 and 2.
class HighlightChecks : public HighlightPlays {
 protected:
  // Holds what MakePlace built, so a test can reach each part. The video member stays null when
  // the highlight lies directly on the track.
  struct Place {
    OTrack* track = nullptr;
    OAlternativeVideoPlay* video = nullptr;
    OHighlightPlay* highlight = nullptr;
    OSubPicStream* streams[2] = {};
  };
  // Kind 0 is the track itself, 1 a story and 2 an angle. Sub-picture streams are numbered from 1
  // and stored from 0, so stream 2 is streams[1].
  Place MakePlace(int32_t kind, bool withScene = true) {
    Place place;
    auto* track = dynamic_cast<OVideoTrack*>(NewTrack(kOVideoTrackClassId, u"T"));
    place.track = track;
    // The sub-pictures are looked up within their scene.
    if (withScene) Keep(dmAddScene(track, HpFrame(0), u"S"));
    ODataStream* highlights = nullptr;
    if (kind == 0) {
      for (int16_t n = 1; n <= 2; ++n) place.streams[n - 1] = Keep(dmAddSubPicStream(track, n));
      highlights = dmReachHighlightStream(track);
    } else {
      ODataStream* holder = kind == 1 ? static_cast<ODataStream*>(Keep(dmAddStory(track, 1)))
                                      : static_cast<ODataStream*>(Keep(dmAddAngle(track, 2)));
      // This play runs over frames 0 to 300, which covers the highlight placed at 30 to 90 below.
      // It also supplies the sub-picture and highlight streams, in place of the track's own.
      auto* video = dynamic_cast<OAlternativeVideoPlay*>(
          Play(holder, kind == 1 ? kOStoryPlayClassId : kOAnglePlayClassId, HpFrame(0), nullptr, HpFrame(0),
               HpFrame(300)));
      place.video = video;
      for (int32_t n = 1; n <= 2; ++n)
        place.streams[n - 1] = Keep(dynamic_cast<OSubPicStream*>(video->GetSubPicStream(n, true)));
      highlights = dynamic_cast<ODataStream*>(video->GetHighlightStream());
    }
    // Starting at frame 30 puts the highlight at 00:00:01:00, the time that the expected errors
    // name.
    place.highlight = Highlight(highlights, 30, 60);
    return place;
  }
};

// Each case runs in all three places, and one failure must not hide the next: the check goes on
// and reports the missing buttons first, then stream 1, then stream 2.
TEST_F(HighlightChecks, EveryFailureAgainstTheSubPicturesIsReported) {
  struct Case {
    const char* what;
    int32_t buttons;
    // A sub-picture must match the highlight's length to the frame. One extra frame, 61 against
    // 60, already counts as having no valid sub-picture.
    std::array<int32_t, 2> extraFrames;  // sub-picture length beyond the highlight's
    std::array<bool, 2> forced;
    std::array<bool, 2> stop;
    std::vector<std::string> errors;  // "%T" stands for the track and its story or angle
    uint16_t total = 1;               // set unvalidated, as an import sets it
  };
  const Case cases[] = {
      {"valid", 1, {0, 0}, {true, true}, {false, false}, {}},
      {"no buttons",
       0,
       {0, 0},
       {true, true},
       {false, false},
       {"There are no buttons in Highlight 00:00:01:00 in %T."}},
      {"stream 2 a frame late",
       1,
       {0, 1},
       {true, true},
       {false, false},
       {"No valid Sub-Picture exists for highlight 00:00:01:00 in %T Sub-Picture stream 2."}},
      {"no forced start",
       1,
       {0, 0},
       {false, true},
       {false, false},
       {"The Sub-Picture 00:00:01:00 in %T Sub-Picture stream 1 does not have 'Forced Start'."}},
      {"stop on stream 2 only",
       1,
       {0, 0},
       {true, true},
       {false, true},
       {"The Sub-Picture 00:00:01:00 in %T Sub-Picture stream 2 does not have a consistance display stop to "
        "match the Sub-Picture in Sub-Picture Stream 1"}},
      {"stops on both", 1, {0, 0}, {true, true}, {true, true}, {}},
      {"all at once",
       0,
       {0, 1},
       {false, true},
       {false, false},
       {"There are no buttons in Highlight 00:00:01:00 in %T.",
        "The Sub-Picture 00:00:01:00 in %T Sub-Picture stream 1 does not have 'Forced Start'.",
        "No valid Sub-Picture exists for highlight 00:00:01:00 in %T Sub-Picture stream 2."}},
      {"19 buttons in two groups",
       19,
       {0, 0},
       {true, true},
       {false, false},
       {"Highlight 00:00:01:00 in %T has 19 buttons, but 2 button groups hold 18."},
       2},
      {"18 buttons in two groups", 18, {0, 0}, {true, true}, {false, false}, {}, 2},
  };
  const char* places[] = {"", " Story 1", " Angle 2"};
  for (int32_t kind = 0; kind < 3; ++kind) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(places[kind]) + ": " + c.what);
      Place place = MakePlace(kind);
      // The buttons come before the total, and the total is set without validation. Otherwise 19
      // buttons with two groups could not be brought together, and that is what the check has to
      // find.
      for (int32_t n = 0; n < c.buttons; ++n) Keep(place.highlight->CreateButton(nullptr));
      ASSERT_TRUE(place.highlight->SetTotal(c.total, false) || c.total == 1);
      for (size_t s = 0; s < 2; ++s) {
        OSubPic* subPic = SubPic(c.forced[s], c.stop[s]);
        Play(place.streams[s], kOSubPicPlayClassId, HpFrame(30), subPic, HpFrame(0),
             HpFrame(60 + c.extraFrames[s]));
      }
      // Track names are made unique in the project.
      char16_t name[256] = {};
      const std::string where =
          "Track(" + MString(place.highlight->GetTrack()->GetName(name)).ToUtf8() + ")" + places[kind];
      std::vector<std::string> expected;
      // The text is a copy, so the case table stays as it is for the next place. Each expected
      // error must contain the mark, because replace throws when it is not found.
      for (std::string text : c.errors) expected.push_back(text.replace(text.find("%T"), 2, where));
      const dmHeardChange checked =
          dmHearChange(place.highlight, [&] { return place.highlight->CheckValidity(kMessageTargetBuild); });
      EXPECT_EQ(checked.answer, c.errors.empty());
      EXPECT_EQ(checked.texts, expected);
      // These errors name the highlight in their text and come without a sender, unlike the
      // refusal of one button too many, which names the play.
      for (const void* sender : checked.senders) EXPECT_EQ(sender, nullptr);
    }
  }
}

// The track's scene at the highlight's start, inside a story or angle play
// the story or angle scene of that stream in it.
TEST_F(HighlightChecks, TheSceneOfAHighlightIsTheOneOfItsStream) {
  for (int32_t kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    // Made without a scene, so that the first lookup has nothing to find and answers null.
    Place place = MakePlace(kind, false);
    EXPECT_EQ(place.highlight->GetScene(), nullptr);
    Keep(dmAddScene(place.track, HpFrame(0), u"before"));
    // The highlight starts at frame 30. Both scenes begin before it, and the later one, from frame
    // 20, is the one it lies in.
    OScene* scene = Keep(dmAddScene(place.track, HpFrame(20), u"at"));
    ooObj* expected = scene;
    if (kind != 0) {
      // The story or angle scene goes into the list of the matching kind within the track's scene.
      // The lookup must then return this scene instead of the one around it.
      auto* blockScene = Keep(dynamic_cast<OVideoScene*>(
          ooObj::CreateHeld(kind == 1 ? kOStorySceneClassId : kOAngleSceneClassId)));
      (kind == 1 ? scene->GetStorySceneList() : scene->GetAngleSceneList())->Add(blockScene, true);
      // The link to the play tells which story or angle the scene belongs to, and so joins it to
      // the highlight's stream.
      blockScene->LinkObject(place.video, kOVideoSceneVideoPlayId, 0);
      expected = blockScene;
    }
    EXPECT_EQ(place.highlight->GetScene(), expected);
  }
}

TEST_F(HighlightPlays, AHighlightReadsBackAfterReopening) {
  OHighlightPlay* play = WithButtons(3);
  const std::vector<OButton*> b = Buttons(play);
  // Mode 1 sets left and right only. After reopening, up must still lead to the button itself, so
  // links that were not set are tested too.
  play->LinkButtons(1);
  ASSERT_TRUE(b[1]->SetHighlightAreaRect(2, MRect(100, 200, 50, 40), true));
  ASSERT_TRUE(b[2]->SetColorIndex(2));
  ASSERT_TRUE(b[2]->SetAutoActionMode(1));
  play->GetButtonColor(2)->GetSelectionContrast()->SetContrast(3, 4);
  ASSERT_TRUE(play->SetScreenSize(720, 576));
  // Two by two pixels with three bytes each, 12 bytes in all, which is also the size of the
  // buffers that read them back.
  const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  play->GetIcon()->SetPixels(pixels, 2, 2);
  std::array<unsigned char, 12> drawn{};
  unsigned short width = 0, height = 0;
  // The comparison uses what the icon returns before closing and not the bytes put in, so the test
  // checks the storing and not how the icon keeps its pixels.
  play->GetIcon()->GetPixels(drawn.data(), width, height);
  const dmColorSet colours = dmReadColorSet(play->GetButtonColor(2));
  // Pointers do not outlast the reopening. The id does, and serves to find the play again.
  const int32_t id = play->GetObjectID();

  ASSERT_NE(Reopen(), nullptr);
  auto* read = Keep(
      dynamic_cast<OHighlightPlay*>(ooObj::FindObject(database.Get(), kOHighlightPlayClassId, id, false)));
  ASSERT_NE(read, nullptr);
  const std::vector<OButton*> r = Buttons(read);
  ASSERT_EQ(r.size(), 3u);
  // With three buttons the left link of the first wraps round to the last, and the right link of
  // the last to the first. Both must lead to the newly read buttons.
  EXPECT_EQ(r[0]->GetLeftButton(), r[2]);
  EXPECT_EQ(r[0]->GetRightButton(), r[1]);
  EXPECT_EQ(r[0]->GetUpButton(), r[0]);
  EXPECT_EQ(r[2]->GetRightButton(), r[0]);
  EXPECT_EQ(AreaOf(r[1], 2), MRect(100, 200, 50, 40));
  EXPECT_EQ(r[2]->GetColorIndex(), 2);
  EXPECT_EQ(r[2]->GetAutoActionMode(), 1);
  EXPECT_EQ(dmReadColorSet(read->GetButtonColor(2)), colours);
  EXPECT_EQ(read->GetScreenSize()->GetHeight(), 576);
  EXPECT_EQ(read->GetNumericalSelectButtons(), 3);
  std::array<unsigned char, 12> readBack{};
  read->GetIcon()->GetPixels(readBack.data(), width, height);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(readBack, drawn);
}

}  // namespace
