// The conversion services of the older script's classes.
#include "SGIConversionServices.h"

#include <string_view>

#include "ConversionRules.h"
#include "MElement.h"
#include "MessageAction.h"
#include "OConversion.h"
#include "ODcsStream.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "SGIConversionContext.h"
#include "ooKey.h"
#include "ooObj.h"
#include "ooReferenceLink.h"

// Helpers that the script classes share while converting: finding the project object an element
// became, showing progress, and turning script tuples and conversion rules into project values. A
// lookup goes from the element's key through the published name map to the project name, and from
// there into the database, so it finds something only while a conversion context is published.
ooObj* FindConvertedObject(CZuzDatabaseBase* database, const MElement& element, int32_t classId) {
  MString key;
  element.GetLookupKey(key);
  return FindConvertedObjectByKey(database, key, classId);
}

ooObj* FindConvertedObjectByKey(CZuzDatabaseBase* database, const MString& key, int32_t classId) {
  SGIElementNameMap* names = GetSGIElementNameMap();
  if (!database || !names) return nullptr;
  const auto found = names->find(key);
  if (found == names->end()) return nullptr;
  // The search uses the name the project object took, which can differ from the one in the script.
  ooStringKey name(kOElementNameId, found->second.view());
  return ooObj::FindObjectByKey(database, classId, name.GetZuzKey(), true);
}

// The hundreds are tested first because they are multiples of ten too: counts 10 to 90 print nine
// dots, and 100 prints a star in place of a tenth.
void StepProgress(uint32_t& counter) {
  ++counter;
  if (counter % 100 == 0)
    CMessageAction::SimpleOutput(nullptr, u"*", kMessageTargetImport);
  else if (counter % 10 == 0)
    CMessageAction::SimpleOutput(nullptr, u".", kMessageTargetImport);
}

void EndProgress(uint32_t counter) {
  // Below 10 no mark was printed, so there is no line to end.
  if (counter >= 10) CMessageAction::Return(kMessageTargetImport);
}

// Script order: emphasis 2, emphasis 1, pattern, background; the levels'
// order is background (0), pattern, emphasis 1, emphasis 2.
bool SetColorFromTuple(const int32_t (&tuple)[4], OColor& color) {
  // Script colours count from 1 and the project's indices from 0. The tuple 4, 3, 2, 1 sets levels
  // 0 to 3 to 0, 1, 2, 3.
  for (int32_t level = 0; level < 4; ++level) color.SetIndex(level, tuple[3 - level] - 1);
  return true;
}

bool SetContrastFromTuple(const int32_t (&tuple)[4], OContrast& contrast) {
  // Reversed like the colours but without the subtraction: 15, 10, 5, 0 becomes 0, 5, 10, 15.
  for (int32_t level = 0; level < 4; ++level) contrast.SetContrast(level, tuple[3 - level]);
  return true;
}

bool SetDisplayAreaFromTuple(const int32_t (&values)[2], ORect& area) {
  // The pair is stored left first, then top: 10, 40 gives left 10 and top 40.
  area.SetTop(static_cast<int16_t>(values[1]), true);
  area.SetLeft(static_cast<int16_t>(values[0]), true);
  return true;
}

bool SetPixelAreaFromPair(int32_t top, int32_t bottom, OPixelArea& area) {
  area.SetLines(static_cast<int16_t>(top), static_cast<int16_t>(bottom));
  return true;
}

bool ConvertConversionRule(const CConversionRules& rule, OConversionRule& project) {
  for (int32_t entry = 0; entry < CConversionRules::kRuleCount; ++entry) {
    OConversion* conversion = project.GetConversion(entry);
    // Entries before the failing one keep their converted values.
    if (!conversion || !ConvertConversionEntry(rule, entry, *conversion)) return false;
  }
  return true;
}

bool ConvertConversionEntry(const CConversionRules& rule, int32_t entry, OConversion& conversion) {
  uint16_t flags[3] = {};
  uint16_t words[3] = {};
  // Both reads come before the first write, so an entry that cannot be read leaves the project's
  // conversion as it was.
  if (!rule.GetCompare(entry, flags[0], flags[1], flags[2])) return false;
  if (!rule.GetValues(entry, words[0], words[1], words[2])) return false;
  conversion.SetRed(flags[0]);
  conversion.SetGreen(flags[1]);
  conversion.SetBlue(flags[2]);
  ORGBColor colour;
  // Only the low byte of each word is the colour value: 0x0180 gives 128.
  colour.SetRed(static_cast<int16_t>(words[0] & 0xFF));
  colour.SetGreen(static_cast<int16_t>(words[1] & 0xFF));
  colour.SetBlue(static_cast<int16_t>(words[2] & 0xFF));
  conversion.SetRGBColor(colour);
  return true;
}

bool AddConversionFlags(CConversionRules& rule, int32_t entry, uint16_t red, uint16_t green, uint16_t blue) {
  uint16_t flags[3] = {};
  if (!rule.GetCompare(entry, flags[0], flags[1], flags[2])) return false;
  // Keeps just the compare bits of a word, so that its other bits do not reach the flags.
  const auto high = [](uint16_t word) {
    return static_cast<uint16_t>(word & CConversionRules::kCompareMask);
  };
  // The new bits are joined to those read above: a flag already set stays set, and a word without
  // compare bits changes nothing.
  return rule.SetCompare(entry, flags[0] | high(red), flags[1] | high(green), flags[2] | high(blue));
}
