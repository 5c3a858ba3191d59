// Button colour sets: the class defaults of sets never initialised against
// the button defaults, the setters' copy, notification and track hook (also
// for an unchanged value), the quiet copy, the navigation-pack pairs, the
// rows, and the sets of a highlight surviving commit and reopening.
#include "dmAssetTest.h"
#include "dmButtonColorSets.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "OButtonColor.h"
#include "ODefaultInfoTE.h"
#include "OHighlightPlay.h"
#include "dmReach.h"

#include "ORGBColor.h"

#include "Color.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// The colours and contrasts of a CButtonColor in its storage order.
std::array<int, 8> bcPacked(const CButtonColor& colors) {
  // Slots 0 to 3 take the colours and 4 to 7 the contrasts, so a single array comparison covers
  // both halves.
  std::array<int, 8> v{};
  colors.GetColor(&v[0], &v[1], &v[2], &v[3]);
  colors.GetContrast(&v[4], &v[5], &v[6], &v[7]);
  return v;
}

// One of the four setters, given levels that it copies.
struct bcSetter {
  const char* name;
  // The message a change of this member sends; the tests expect it, and it alone, from a call of
  // the setter.
  uint32_t id;
  int32_t index;  // in dmReadColorSet's order
  // Hands on the setter's own answer, which dmHearChange returns as `answer`.
  std::function<bool(OButtonColor*, const dmLevels&)> set;
};

// A free-standing colour (class 125) or contrast (class 124) holding the
// values.
TZuzSwizzler<OSubPictureLevels> bcMake(int32_t classId, const dmLevels& values) {
  // classId has to name a class derived from OSubPictureLevels; for another class the cast gives
  // null and the loop below has no object to write to.
  TZuzSwizzler<OSubPictureLevels> levels(dynamic_cast<OSubPictureLevels*>(ooObj::CreateHeld(classId)));
  for (int32_t i = 0; i < 4; ++i) levels->SetLevel(i, values[size_t(i)]);
  return levels;
}
// Casting to a reference throws std::bad_cast if the object is not a colour, where a pointer cast
// would give null. The result refers to the object `levels` holds, so it must not be kept beyond
// `levels`.
const OColor& bcColor(const TZuzSwizzler<OSubPictureLevels>& levels) {
  return dynamic_cast<const OColor&>(*levels.Get());
}
const OContrast& bcContrast(const TZuzSwizzler<OSubPictureLevels>& levels) {
  return dynamic_cast<const OContrast&>(*levels.Get());
}

// Built once, on the first call, and shared by the tests. The order matches `index`: selection
// colour, selection contrast, action colour, action contrast.
const std::vector<bcSetter>& bcSetters() {
  static const std::vector<bcSetter> setters = {
      {"selection colour", kOButtonColorSelectionColorId, 0,
       [](OButtonColor* s, const dmLevels& v) {
         // The temporary from bcMake lives until the end of this statement, so it outlasts the
         // setter call but nothing more. Values read from the set afterwards can therefore only be
         // its own copy.
         return s->SetSelectionColor(bcColor(bcMake(kOColorClassId, v)));
       }},
      {"selection contrast", kOButtonColorSelectionContrastId, 1,
       [](OButtonColor* s, const dmLevels& v) {
         return s->SetSelectionContrast(bcContrast(bcMake(kOContrastClassId, v)));
       }},
      {"action colour", kOButtonColorActionColorId, 2,
       [](OButtonColor* s, const dmLevels& v) {
         return s->SetActionColor(bcColor(bcMake(kOColorClassId, v)));
       }},
      {"action contrast", kOButtonColorActionContrastId, 3, [](OButtonColor* s, const dmLevels& v) {
         return s->SetActionContrast(bcContrast(bcMake(kOContrastClassId, v)));
       }}};
  return setters;
}

// Fixture that ties a button colour set to a track: the set belongs to a highlight play, the play
// to a stream, the stream to the track whose multiplexed flag the tests watch.
class ButtonColors : public dmAssetTest {
 protected:
  // A highlight play in the highlight stream of a plain track of a new
  // folder; the track is marked multiplexed.
  OHighlightPlay* HighlightOnTrack() {
    auto* folder = Keep(OTrackGroup::Create());
    ooObj::InsertIntoDatabase(database.Get(), folder);
    track = Keep(dmAddTrack(folder, kOTrackClassId, u"Menu"));
    ODataStream* stream = Keep(dmReachHighlightStream(track));
    // Null goes back to the test, which asserts on it before it touches the play.
    if (!stream) return nullptr;
    auto* play = dynamic_cast<OHighlightPlay*>(
        Keep(dmAddPlay(stream, kOHighlightPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30))));
    // Set last, once the play is in place, so that a test starts from a marked track whatever the
    // building steps did to the flag.
    track->SetMultiplexed(true);
    return play;
  }

  // Null until HighlightOnTrack has run; tests that look at the flag call it first.
  OTrack* track = nullptr;
};

TEST_F(ButtonColors, NewSetsTakeTheirDefaultsAndHandThemToTheNavigationPacks) {
  // Made by the factory without InitNew: each part has its class's values.
  TZuzSwizzler<ooObj> raw;
  OButtonColor::New(raw);
  auto* bare = dynamic_cast<OButtonColor*>(raw.Get());
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(dmReadColorSet(bare), kdmLevelClassDefaults);

  TZuzSwizzler<OButtonColor> set(OButtonColor::Create());
  EXPECT_EQ(dmReadColorSet(set.Get()), kdmButtonDefaults);
  EXPECT_EQ(set->GetHighlightPlay(), nullptr);

  CButtonColor selection;
  // The comparison is with a new CButtonColor, so the four colours are overwritten beforehand; the
  // call has to fill them in again.
  selection.SetColor(0, 0, 0, 0);
  set->GetSelectionColors(selection);
  EXPECT_EQ(bcPacked(selection), bcPacked(CButtonColor()));
  CButtonColor action;
  set->GetActionColors(action);
  // Colours 9, 10, 11, 12 fill slots 0 to 3, contrasts 13, 13, 13, 7 fill slots 4 to 7.
  EXPECT_EQ(bcPacked(action), (std::array<int, 8>{9, 10, 11, 12, 13, 13, 13, 7}));
}

TEST_F(ButtonColors, SettersCopyNotifyAndUnmultiplexTheHighlightsTrackEvenWhenNothingChanges) {
  OHighlightPlay* play = HighlightOnTrack();
  ASSERT_NE(play, nullptr);
  OButtonColor* set = play->GetButtonColor(1);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetHighlightPlay(), play);
  for (const bcSetter& setter : bcSetters()) {
    SCOPED_TRACE(setter.name);
    // The same values come twice: the first round changes the part, the second finds it already
    // equal and must still answer true, send its message and clear the flag.
    for (const dmLevels& values : {dmLevels{4, 12, 14, 2}, dmLevels{4, 12, 14, 2}}) {
      // Each round clears the flag, so it is set again before the next one. On the very first
      // round it is already set, hence the stored flag is accepted in place of a true answer.
      ASSERT_TRUE(track->SetMultiplexed(true) || track->IsMultiplexedStored());
      const dmHeardChange heard = dmHearChange(set, [&] { return setter.set(set, values); });
      EXPECT_TRUE(heard.answer);
      EXPECT_EQ(heard.sent, std::vector<int32_t>{int32_t(setter.id)});
      EXPECT_EQ(dmReadColorSet(set)[size_t(setter.index)], values);
      EXPECT_FALSE(track->IsMultiplexedStored());
    }
  }
}

TEST_F(ButtonColors, SetsOutsideAHighlightAndCopiesLeaveTheTrackAlone) {
  OHighlightPlay* play = HighlightOnTrack();
  ASSERT_NE(play, nullptr);
  OButtonColor* own = play->GetButtonColor(0);
  auto* defaults =
      dynamic_cast<OButtonColor*>(ODefaultInfoTE::GetDefaultInfoTE(database.Get())->GetButtonColor(0));
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->GetHighlightPlay(), nullptr);
  for (const bcSetter& setter : bcSetters()) {
    SCOPED_TRACE(setter.name);
    // This set has no highlight play, so the setter can reach no track; it must still send its
    // message.
    const dmHeardChange heard = dmHearChange(defaults, [&] { return setter.set(defaults, {1, 2, 3, 4}); });
    EXPECT_EQ(heard.sent, std::vector<int32_t>{int32_t(setter.id)});
  }
  EXPECT_TRUE(track->IsMultiplexedStored());

  // The copy: every value, no message, no hook.
  const dmHeardChange copied = dmHearChange(own, [&] {
    // The lambda returns true only because dmHearChange wants an answer; what counts here is that
    // nothing was sent.
    own->CopyFrom(*defaults);
    return true;
  });
  EXPECT_TRUE(copied.sent.empty());
  EXPECT_EQ(dmReadColorSet(own), dmReadColorSet(defaults));
  EXPECT_TRUE(track->IsMultiplexedStored());
}

TEST_F(ButtonColors, RowsEditThePartsAndOnlyTheFourMembersAnswerForThemselves) {
  TZuzSwizzler<OButtonColor> set(OButtonColor::Create());
  dmRowRecorder base;
  // The qualified call records the base class's rows alone. The set's own four must follow them in
  // this order, without the test fixing what the base rows are.
  set->ooObj::AddPropertyEntry(&base);
  dmRowRecorder rows;
  set->AddPropertyEntry(&rows);
  std::vector<dmRowRecorder::Row> expected = base.rows;
  expected.insert(expected.end(),
                  {{set->GetSelectionColor(), kOButtonColorSelectionColorId, PropertyKind("colr")},
                   {set->GetSelectionContrast(), kOButtonColorSelectionContrastId, PropertyKind("ctst")},
                   {set->GetActionColor(), kOButtonColorActionColorId, PropertyKind("colr")},
                   {set->GetActionContrast(), kOButtonColorActionContrastId, PropertyKind("ctst")}});
  EXPECT_EQ(rows.rows, expected);
  // The range runs one id past each end. It relies on the four ids being consecutive, and for the
  // two neighbours the set must answer as its base does.
  for (uint32_t id = kOButtonColorSelectionColorId - 1; id <= kOButtonColorActionContrastId + 1; ++id) {
    const bool own = id >= kOButtonColorSelectionColorId && id <= kOButtonColorActionContrastId;
    EXPECT_EQ(set->CanModify(nullptr, id), own ? true : set->ooObj::CanModify(nullptr, id)) << std::hex << id;
  }
  EXPECT_TRUE(set->IsInstanceOf(kOButtonColorClassId));
  EXPECT_TRUE(set->IsInstanceOf(kooObjClassId));
}

TEST_F(ButtonColors, AHighlightsSetsReadBackOwningTheirParts) {
  OHighlightPlay* play = HighlightOnTrack();
  ASSERT_NE(play, nullptr);
  // Taken while the play is still at hand: after Reopen it is fetched anew by this id.
  const int32_t playId = play->GetObjectID();
  std::vector<std::array<dmLevels, 4>> written;
  for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
    OButtonColor* set = play->GetButtonColor(group);
    ASSERT_NE(set, nullptr);
    // The group number goes into one colour and one contrast, so that mixed-up sets show: group 2
    // gets colours 2, 1, 2, 3 and contrasts 15, 2, 9, 4. The other two parts keep the values they
    // had.
    set->SetSelectionColor(bcColor(bcMake(kOColorClassId, {group, 1, 2, 3})));
    set->SetActionContrast(bcContrast(bcMake(kOContrastClassId, {15, group, 9, 4})));
    written.push_back(dmReadColorSet(set));
  }
  // A failing ASSERT in here leaves only the lambda; the test itself goes on to its next step.
  const auto check = [&](OHighlightPlay* again, const char* when) {
    for (int32_t group = 0; group < kOHighlightButtonGroups; ++group) {
      OButtonColor* set = again->GetButtonColor(group);
      ASSERT_NE(set, nullptr) << when;
      EXPECT_EQ(dmReadColorSet(set), written[size_t(group)]) << when << " set " << group;
      EXPECT_EQ(set->GetParent(), again) << when;
      for (ooObj* part :
           {static_cast<ooObj*>(set->GetSelectionColor()), static_cast<ooObj*>(set->GetSelectionContrast()),
            static_cast<ooObj*>(set->GetActionColor()), static_cast<ooObj*>(set->GetActionContrast())})
        EXPECT_EQ(part->GetParent(), set) << when << " set " << group;
    }
  };
  // The commit has to come first: set 2 drops its contents next, and the values written above must
  // then be found again.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  play->GetButtonColor(2)->DeleteContents();
  check(play, "after DeleteContents");

  ASSERT_NE(Reopen(), nullptr);
  // `kept` holds the play for as long as `read`, a plain pointer, is used.
  TZuzSwizzler<ooObj> kept(ooObj::FindObject(database.Get(), kOHighlightPlayClassId, playId, false));
  auto* read = dynamic_cast<OHighlightPlay*>(kept.Get());
  ASSERT_NE(read, nullptr);
  check(read, "after reopening");
  EXPECT_EQ(read->GetButtonColor(0)->GetHighlightPlay(), read);
}

}  // namespace
