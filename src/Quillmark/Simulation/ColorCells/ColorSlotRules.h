// The rules behind the colour cells of sub-picture and highlight colour
// slots (0 background, 1 pattern, 2 emphasis 1, 3 emphasis 2): each slot
// has a palette index and a contrast, 0 to 15. A cell shows the slot's
// palette colour labelled with the contrast as a percentage; a row shows a
// slot's conversion, title and cells, bound to a sub-picture or to given
// colour sets, and for highlights to a button colour set.
#pragma once

#include <cstdint>

#include "MString.h"

class OButtonColor;
class OColor;
class OColorPalette;
class OContrast;
class OConversion;
class OConversionRule;
class ORGBColor;
class OSubPic;
class OSubPicDcsDisplayStart;

// What the colour lookup answers when no palette entry has the colour.
inline constexpr int32_t kNoPaletteIndex = 0xFFFF;

// The integer part of contrast x 6.66666666 + 0.5: 0 is 0, 8 is 53, 15 is
// 100.
int32_t ContrastPercent(int32_t contrast);
// The percentage and a percent sign: "53%".
MString ContrastLabel(int32_t contrast);

// The colour as a colour word, red in the low byte, then green, then blue;
// 0 (black) without a colour.
uint32_t ColorWordOf(const ORGBColor* color);
// The palette's colour at the slot's index of the colour set; null without
// palette or colour set.
ORGBColor* SlotPaletteColor(OColorPalette* palette, OColor* colors, int32_t slot);
// The first palette index whose colour has exactly these channels;
// kNoPaletteIndex when none has (or without a palette).
int32_t PaletteIndexOf(OColorPalette* palette, int32_t red, int32_t green, int32_t blue);
// The default palette of the database that holds the colour set, or else
// of the one that holds the contrast set; null without either (or outside
// a project).
OColorPalette* DefaultPaletteFor(OColor* colors, OContrast* contrasts);
// A colour cell is shown only with all four.
bool IsColorCellShown(const OColorPalette* palette, const OColor* colors, const ORGBColor* shown,
                      const OContrast* contrasts);

// A row's title of the slot: "Bg(Background)", "P(Face)", "E1(Inner
// Edge)", "E2(Outer Edge)" named, "Bg(Color 4)" ... "E2(Color 1)"
// numbered, "Error" outside 0 to 3.
MString SlotTitle(int32_t slot, bool named);
// Named for a sub-picture of text drawn into an image (image type 1);
// numbered for any other and for a row without a sub-picture.
bool UsesNamedSlotTitles(const OSubPic* subPicture);
// A row's conversion is editable without a sub-picture or for an image
// sub-picture (image type 0).
bool IsConversionEditable(const OSubPic* subPicture);

// The rule's conversion of the slot; null without a rule.
OConversion* SlotConversion(OConversionRule* rule, int32_t slot);

// What a row shows of a sub-picture: its conversion rule, the rule's
// conversion of the slot, its display-start command and that command's
// colour and contrast sets. All null without a sub-picture.
struct SSubPicSlotBinding {
  OConversionRule* rule = nullptr;
  OConversion* conversion = nullptr;
  OSubPicDcsDisplayStart* displayStart = nullptr;
  OColor* colors = nullptr;
  OContrast* contrasts = nullptr;
};
SSubPicSlotBinding BindSubPictureSlot(OSubPic* subPicture, int32_t slot);

// What a highlight row shows of a button colour set: the selection and
// action colour and contrast sets. All null without a set.
struct SButtonColorBinding {
  OColor* selectionColors = nullptr;
  OContrast* selectionContrasts = nullptr;
  OColor* actionColors = nullptr;
  OContrast* actionContrasts = nullptr;
};
SButtonColorBinding BindButtonColor(OButtonColor* buttonColor);
