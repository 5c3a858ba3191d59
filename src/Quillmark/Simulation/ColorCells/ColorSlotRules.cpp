// The colour slot rules (see ColorSlotRules.h).
#include "ColorSlotRules.h"

#include "OButtonColor.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"

// Adding 0.5 before the cast cuts off the fraction rounds to the nearest percent: 7 gives 46.67,
// then 47.17, then 47.
int32_t ContrastPercent(int32_t contrast) { return int32_t(double(contrast) * 6.66666666 + 0.5); }

MString ContrastLabel(int32_t contrast) {
  MString label;
  label.Format(u"%d%%", ContrastPercent(contrast));
  return label;
}

uint32_t ColorWordOf(const ORGBColor* color) {
  if (!color) return 0;
  // Each channel is cut to its low eight bits, so an out-of-range value cannot spill into its
  // neighbour. Red 255, green 128, blue 0 gives 0x0080FF.
  return (uint32_t(color->GetRed()) & 0xFF) | ((uint32_t(color->GetGreen()) & 0xFF) << 8) |
         ((uint32_t(color->GetBlue()) & 0xFF) << 16);
}

ORGBColor* SlotPaletteColor(OColorPalette* palette, OColor* colors, int32_t slot) {
  if (!palette || !colors) return nullptr;
  return palette->GetColor(colors->GetIndex(slot));
}

int32_t PaletteIndexOf(OColorPalette* palette, int32_t red, int32_t green, int32_t blue) {
  if (!palette) return kNoPaletteIndex;
  // The palette answers 0 for a colour it lacks as for one in its entry 0:
  // the entry it names must really have the colour.
  const int16_t index = palette->FindColorIndex(int16_t(red), int16_t(green), int16_t(blue));
  const ORGBColor* found = palette->GetColor(index);
  // Compares with the arguments as they came, before narrowing to 16 bits: a red of 65791 narrows
  // to 255 but is not taken for it.
  if (!found || found->GetRed() != red || found->GetGreen() != green || found->GetBlue() != blue)
    return kNoPaletteIndex;
  return index;
}

OColorPalette* DefaultPaletteFor(OColor* colors, OContrast* contrasts) {
  CZuzDatabaseBase* database = colors ? colors->GetDatabase() : nullptr;
  // The contrast set is asked when there is no colour set, and also when the colour set belongs to
  // no database.
  if (!database && contrasts) database = contrasts->GetDatabase();
  return database ? OColorPalette::GetDefaultPalette(database) : nullptr;
}

bool IsColorCellShown(const OColorPalette* palette, const OColor* colors, const ORGBColor* shown,
                      const OContrast* contrasts) {
  return palette && colors && shown && contrasts;
}

MString SlotTitle(int32_t slot, bool named) {
  static const char16_t* const kNamed[4] = {u"Bg(Background)", u"P(Face)", u"E1(Inner Edge)",
                                            u"E2(Outer Edge)"};
  static const char16_t* const kNumbered[4] = {u"Bg(Color 4)", u"P(Color 3)", u"E1(Color 2)", u"E2(Color 1)"};
  // Must come before the tables are indexed. The numbered titles run against the slots: slot 0 is
  // Color 4, slot 3 is Color 1.
  if (slot < 0 || slot > 3) return MString(u"Error");
  return MString(named ? kNamed[slot] : kNumbered[slot]);
}

bool UsesNamedSlotTitles(const OSubPic* subPicture) { return subPicture && subPicture->GetImageType() == 1; }

bool IsConversionEditable(const OSubPic* subPicture) {
  // A missing sub-picture counts as editable here, though UsesNamedSlotTitles answers false for
  // it. No image type gets both: type 1 has named titles and a fixed conversion, type 0 the
  // reverse, and other types neither.
  return !subPicture || subPicture->GetImageType() == 0;
}

OConversion* SlotConversion(OConversionRule* rule, int32_t slot) {
  // The slot is handed on unchecked; only the rule is tested.
  return rule ? rule->GetConversion(slot) : nullptr;
}

SSubPicSlotBinding BindSubPictureSlot(OSubPic* subPicture, int32_t slot) {
  SSubPicSlotBinding binding;
  if (!subPicture) return binding;
  binding.rule = subPicture->GetConversionRule();
  binding.conversion = SlotConversion(binding.rule, slot);
  binding.displayStart = subPicture->GetDisplayStart();
  // Without a display-start command the colour and contrast sets stay null while the rule and
  // conversion may be set. IsColorCellShown then hides the cell, but the row can still show its
  // conversion.
  if (OSubPicDcsDisplayStart* start = binding.displayStart) {
    binding.colors = start->GetColor();
    binding.contrasts = start->GetContrast();
  }
  return binding;
}

SButtonColorBinding BindButtonColor(OButtonColor* buttonColor) {
  SButtonColorBinding binding;
  // The early return hands back the struct's null defaults, so callers can test the members
  // without first testing the set.
  if (!buttonColor) return binding;
  binding.selectionColors = buttonColor->GetSelectionColor();
  binding.selectionContrasts = buttonColor->GetSelectionContrast();
  binding.actionColors = buttonColor->GetActionColor();
  binding.actionContrasts = buttonColor->GetActionContrast();
  return binding;
}
