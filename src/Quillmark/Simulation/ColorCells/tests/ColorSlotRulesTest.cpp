// The colour slot rules over a project the data model's builder makes: the
// contrast percentages, the palette lookup of a chosen colour, the titles
// and editability by sub-picture kind, and what a row binds.
#include <gtest/gtest.h>

#include "ColorSlotRules.h"
#include "OButtonColor.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ODefaultInfoTE.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "dmAssetTest.h"

namespace {

class ColorSlotRules : public dmAssetTest {
 protected:
  OSubPic* AddSubPicture(int32_t imageType) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    root->AddData(made);
    made->SetImageType(imageType);
    return made;
  }
};

TEST(ColorSlotRulesPlain, ContrastPercentagesAndLabels) {
  const struct {
    int32_t contrast;
    int32_t percent;
    const char* label;
  } table[] = {{0, 0, "0%"}, {1, 7, "7%"}, {8, 53, "53%"}, {14, 93, "93%"}, {15, 100, "100%"}};
  for (const auto& row : table) {
    EXPECT_EQ(ContrastPercent(row.contrast), row.percent) << row.contrast;
    EXPECT_EQ(ContrastLabel(row.contrast).ToUtf8(), row.label) << row.contrast;
  }
}

TEST(ColorSlotRulesPlain, SlotTitlesNamedAndNumbered) {
  const char* named[] = {"Bg(Background)", "P(Face)", "E1(Inner Edge)", "E2(Outer Edge)"};
  const char* numbered[] = {"Bg(Color 4)", "P(Color 3)", "E1(Color 2)", "E2(Color 1)"};
  for (int32_t slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(SlotTitle(slot, true).ToUtf8(), named[slot]);
    EXPECT_EQ(SlotTitle(slot, false).ToUtf8(), numbered[slot]);
  }
  for (int32_t slot : {-1, 4, 0xFFFF}) {
    EXPECT_EQ(SlotTitle(slot, true).ToUtf8(), "Error") << slot;
    EXPECT_EQ(SlotTitle(slot, false).ToUtf8(), "Error") << slot;
  }
  EXPECT_FALSE(UsesNamedSlotTitles(nullptr)) << "a row without a sub-picture is numbered";
  EXPECT_TRUE(IsConversionEditable(nullptr));
}

// A colour in two entries finds the lower; a colour in none finds no entry
// although the palette itself answers 0 for it; entry 0's own colour is 0.
TEST_F(ColorSlotRules, APaletteColourIsFoundOnlyWhereItIs) {
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(palette, nullptr);
  palette->GetColor(3)->CopyRGB(*palette->GetColor(9));
  const ORGBColor* twice = palette->GetColor(9);
  EXPECT_EQ(PaletteIndexOf(palette, twice->GetRed(), twice->GetGreen(), twice->GetBlue()), 3);
  const ORGBColor* first = palette->GetColor(0);
  EXPECT_EQ(PaletteIndexOf(palette, first->GetRed(), first->GetGreen(), first->GetBlue()), 0);
  int32_t missing = 0;
  while (palette->FindColorIndex(int16_t(missing), 1, 2) != 0 || first->GetRed() == missing) ++missing;
  ASSERT_EQ(palette->FindColorIndex(int16_t(missing), 1, 2), 0);
  EXPECT_EQ(PaletteIndexOf(palette, missing, 1, 2), kNoPaletteIndex);
  EXPECT_EQ(PaletteIndexOf(nullptr, 0, 0, 0), kNoPaletteIndex);

  OColor* colors = AddSubPicture(0)->GetDisplayStart()->GetColor();
  colors->SetIndex(2, 9);
  EXPECT_EQ(SlotPaletteColor(palette, colors, 2), palette->GetColor(9));
  EXPECT_EQ(SlotPaletteColor(nullptr, colors, 2), nullptr);
  EXPECT_EQ(SlotPaletteColor(palette, nullptr, 2), nullptr);
}

// The default palette comes from the colour set's project, or the
// contrast set's; objects made in memory have none.
TEST_F(ColorSlotRules, TheDefaultPaletteOfTheSetsProject) {
  OSubPicDcsDisplayStart* start = AddSubPicture(0)->GetDisplayStart();
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  EXPECT_EQ(DefaultPaletteFor(start->GetColor(), nullptr), palette);
  EXPECT_EQ(DefaultPaletteFor(nullptr, start->GetContrast()), palette);
  EXPECT_EQ(DefaultPaletteFor(nullptr, nullptr), nullptr);
  TZuzSwizzler<ooObj> scratch;
  OColor::New(scratch);
  EXPECT_EQ(DefaultPaletteFor(dynamic_cast<OColor*>(scratch.Get()), nullptr), nullptr);
}

// A text sub-picture is named and its conversion fixed; an image one is
// numbered and editable; the row binds the rule's slot conversion and the
// display start's sets.
TEST_F(ColorSlotRules, SubPictureKindsAndBindings) {
  const struct {
    int32_t imageType;
    bool named;
    bool editable;
  } kinds[] = {{0, false, true}, {1, true, false}, {2, false, false}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.imageType);
    OSubPic* subPicture = AddSubPicture(kind.imageType);
    ASSERT_EQ(subPicture->GetImageType(), kind.imageType);
    EXPECT_EQ(UsesNamedSlotTitles(subPicture), kind.named);
    EXPECT_EQ(IsConversionEditable(subPicture), kind.editable);
    const SSubPicSlotBinding bound = BindSubPictureSlot(subPicture, 1);
    EXPECT_EQ(bound.rule, subPicture->GetConversionRule());
    EXPECT_EQ(bound.conversion, subPicture->GetConversionRule()->GetPattern());
    EXPECT_EQ(bound.colors, subPicture->GetDisplayStart()->GetColor());
    EXPECT_EQ(bound.contrasts, subPicture->GetDisplayStart()->GetContrast());
  }
  const SSubPicSlotBinding none = BindSubPictureSlot(nullptr, 1);
  EXPECT_TRUE(!none.rule && !none.conversion && !none.colors && !none.contrasts);
  EXPECT_EQ(SlotConversion(nullptr, 0), nullptr);

  OButtonColor* buttons = ODefaultInfoTE::GetDefaultInfoTE(database.Get())->GetButtonColor(0);
  ASSERT_NE(buttons, nullptr);
  const SButtonColorBinding set = BindButtonColor(buttons);
  EXPECT_EQ(set.selectionColors, buttons->GetSelectionColor());
  EXPECT_EQ(set.selectionContrasts, buttons->GetSelectionContrast());
  EXPECT_EQ(set.actionColors, buttons->GetActionColor());
  EXPECT_EQ(set.actionContrasts, buttons->GetActionContrast());
  const SButtonColorBinding empty = BindButtonColor(nullptr);
  EXPECT_TRUE(!empty.selectionColors && !empty.selectionContrasts && !empty.actionColors &&
              !empty.actionContrasts);
}

}  // namespace
