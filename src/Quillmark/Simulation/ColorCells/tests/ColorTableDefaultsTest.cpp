// "Set as default" of the colour tables over a built project: what a
// bitmap and a text sub-picture store, what a highlight stores, that the
// stored values are copies (read back from the saved project after the
// originals changed), and that nothing is stored without an object.
#include <gtest/gtest.h>

#include "ColorTableDefaults.h"
#include "OButtonColor.h"
#include "OConversion.h"
#include "ODefaultInfo.h"
#include "ODefaultInfoDE.h"
#include "ODefaultInfoTE.h"
#include "ODefaultSubtitleText.h"
#include "OHighlightPlay.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "dmAssetTest.h"
#include "dmButtonColorSets.h"
#include "dmScriptText.h"

namespace {

class ColorTableDefaults : public dmAssetTest {
 protected:
  OSubPic* AddSubPicture(int32_t imageType) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->SetImageType(imageType);
    return made;
  }
  // Distinct levels and conversions, none of them a default.
  static void Paint(OSubPic* subPicture, int32_t base) {
    OSubPicDcsDisplayStart* start = subPicture->GetDisplayStart();
    for (int32_t slot = 0; slot < 4; ++slot) {
      start->GetColor()->SetLevel(slot, base + slot);
      start->GetContrast()->SetLevel(slot, base + 4 + slot);
      OConversion* conversion = subPicture->GetConversionRule()->GetConversion(slot);
      conversion->SetRed(kOConversionLess);
      conversion->SetBlue(kOConversionGreater);
      ORGBColor color;
      color.SetRed(int16_t(base * 10 + slot));
      color.SetGreen(int16_t(200 - slot));
      conversion->SetRGBColor(color);
    }
  }
  static std::array<int32_t, 6> ConversionOf(OConversion* c) {
    return {c->GetRed(),
            c->GetGreen(),
            c->GetBlue(),
            c->GetRGBColor()->GetRed(),
            c->GetRGBColor()->GetGreen(),
            c->GetRGBColor()->GetBlue()};
  }
  ODefaultInfoDE* DataEditorDefaults() {
    return ODefaultInfo::GetRoot(database.Get())->GetDataEditorDefaults();
  }
};

TEST_F(ColorTableDefaults, NothingIsStoredWithoutAnObjectOrAProject) {
  const std::u16string before = dmScriptOf(ODefaultInfo::GetRoot(database.Get()));
  EXPECT_FALSE(StoreSubPictureDefaults(nullptr));
  EXPECT_FALSE(StoreButtonColorDefaults(nullptr));
  EXPECT_EQ(ProjectDefaultsOf(nullptr), nullptr);
  // A highlight made in memory belongs to no project.
  TZuzSwizzler<ooObj> loose(ooObj::CreateHeld(kOHighlightPlayClassId));
  EXPECT_FALSE(StoreButtonColorDefaults(dynamic_cast<OHighlightPlay*>(loose.Get())));
  EXPECT_EQ(dmScriptOf(ODefaultInfo::GetRoot(database.Get())), before);
  if (auto* play = dynamic_cast<OHighlightPlay*>(loose.Get())) play->DeleteContents();
}

// A bitmap sub-picture fills the sub-picture defaults, a text one the
// subtitle text defaults and nothing else; the saved project holds the
// copies after the sub-pictures changed.
TEST_F(ColorTableDefaults, SubPicturesStoreCopiesIntoTheirDefaults) {
  OSubPic* bitmap = AddSubPicture(0);
  OSubPic* text = AddSubPicture(1);
  Paint(bitmap, 1);
  Paint(text, 3);
  ODefaultInfoSubPic* subPictureDefaults = DataEditorDefaults()->GetDefaultSubpicture();
  const dmLevels subPictureColorsBefore =
      dmReadLevels(dynamic_cast<OSubPictureLevels*>(subPictureDefaults->GetDefaultSubpictureColor()));

  ASSERT_TRUE(StoreSubPictureDefaults(text));
  EXPECT_EQ(dmReadLevels(dynamic_cast<OSubPictureLevels*>(subPictureDefaults->GetDefaultSubpictureColor())),
            subPictureColorsBefore)
      << "a text sub-picture leaves the sub-picture defaults";
  ASSERT_TRUE(StoreSubPictureDefaults(bitmap));
  std::array<std::array<int32_t, 6>, 4> conversions;
  for (int32_t slot = 0; slot < 4; ++slot)
    conversions[size_t(slot)] = ConversionOf(bitmap->GetConversionRule()->GetConversion(slot));

  Paint(bitmap, 8);
  Paint(text, 9);
  ASSERT_NE(Reopen(), nullptr);
  ODefaultInfoDE* stored = DataEditorDefaults();
  ODefaultInfoSubPic* subPicture = stored->GetDefaultSubpicture();
  EXPECT_EQ(dmReadLevels(dynamic_cast<OSubPictureLevels*>(subPicture->GetDefaultSubpictureColor())),
            (dmLevels{1, 2, 3, 4}));
  EXPECT_EQ(dmReadLevels(dynamic_cast<OSubPictureLevels*>(subPicture->GetDefaultSubpictureContrast())),
            (dmLevels{5, 6, 7, 8}));
  auto* rule = dynamic_cast<OConversionRule*>(subPicture->GetDefaultSubpictureConversionRule());
  ASSERT_NE(rule, nullptr);
  for (int32_t slot = 0; slot < 4; ++slot)
    EXPECT_EQ(ConversionOf(rule->GetConversion(slot)), conversions[size_t(slot)]) << slot;
  ODefaultSubtitleText* subtitle = stored->GetDefaultSubtitleText();
  EXPECT_EQ(dmReadLevels(dynamic_cast<OSubPictureLevels*>(subtitle->GetDefaultTextColor())),
            (dmLevels{3, 4, 5, 6}));
  EXPECT_EQ(dmReadLevels(dynamic_cast<OSubPictureLevels*>(subtitle->GetDefaultTextContrast())),
            (dmLevels{7, 8, 9, 10}));
}

// The three button colour sets go by value into the track-editor
// defaults of the highlight's project.
TEST_F(ColorTableDefaults, AHighlightStoresItsThreeSets) {
  auto* play = Keep(dynamic_cast<OHighlightPlay*>(ooObj::CreateHeld(kOHighlightPlayClassId)));
  ASSERT_NE(play, nullptr);
  ooObj::InsertIntoDatabase(database.Get(), play);
  std::array<dmColorSet, 3> sets;
  for (int32_t set = 0; set < 3; ++set) {
    OButtonColor* colors = play->GetButtonColor(set);
    ASSERT_NE(colors, nullptr);
    for (int32_t slot = 0; slot < 4; ++slot) {
      colors->GetSelectionColor()->SetLevel(slot, set + slot);
      colors->GetSelectionContrast()->SetLevel(slot, 15 - set - slot);
      colors->GetActionColor()->SetLevel(slot, 4 * set + slot);
      colors->GetActionContrast()->SetLevel(slot, 2 * set + slot);
    }
    sets[size_t(set)] = dmReadColorSet(colors);
  }
  ASSERT_TRUE(StoreButtonColorDefaults(play));
  for (int32_t set = 0; set < 3; ++set) play->GetButtonColor(set)->GetActionColor()->SetLevel(0, 14);
  ASSERT_NE(Reopen(), nullptr);
  ODefaultInfoTE* trackEditor = ODefaultInfo::GetRoot(database.Get())->GetTrackEditorDefaults();
  for (int32_t set = 0; set < 3; ++set)
    EXPECT_EQ(dmReadColorSet(trackEditor->GetButtonColor(uint16_t(set))), sets[size_t(set)]) << set;
}

}  // namespace
