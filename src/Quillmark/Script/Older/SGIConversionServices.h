// The services every script class of an older workstation script uses
// while its tree is converted into a project (with the conversion's
// context published): finding the project object an element became,
// progress output on the Import page, and copying the script's colour,
// contrast, area and colour-conversion values into project objects.
//
// The script's colour and contrast tuples list emphasis 2, emphasis 1,
// pattern and background, in that order; colours are palette numbers
// counted from 1. A script colour-conversion rule ("DefaultConversionRule",
// "ConversionRule") is kept in a CConversionRules: four entries
// (background, pattern, emphasis 1, emphasis 2) of three channel words,
// the value in the low byte and the comparison flags in the high byte.
#pragma once

#include <cstdint>

#include "MString.h"

class CConversionRules;
class CZuzDatabaseBase;
class MElement;
class OColor;
class OContrast;
class OConversion;
class OConversionRule;
class OPixelArea;
class ORect;
class ooObj;

// The object of the class (or a subclass) whose "Name" is the project name
// the running conversion registered for the element's lookup key; null
// when the key is not registered (or no conversion runs) or no object
// matches. Reports nothing: the caller names what it missed.
ooObj* FindConvertedObject(CZuzDatabaseBase* database, const MElement& element, int32_t classId);
// The same for a lookup key the caller formed ("%s %d %s").
ooObj* FindConvertedObjectByKey(CZuzDatabaseBase* database, const MString& key, int32_t classId);

// One more item of a long conversion: "*" on every 100th call, "." on
// every other 10th, on one line of the Import page.
void StepProgress(uint32_t& counter);
// Ends the Import page's line when the counter reached 10.
void EndProgress(uint32_t counter);

// Palette numbers from 1 into the colour's indexes from 0; true.
bool SetColorFromTuple(const int32_t (&tuple)[4], OColor& color);
bool SetContrastFromTuple(const int32_t (&tuple)[4], OContrast& contrast);
// Left from the first value, top from the second, with notification; true.
bool SetDisplayAreaFromTuple(const int32_t (&values)[2], ORect& area);
// Top and bottom lines stored without validation; true.
bool SetPixelAreaFromPair(int32_t top, int32_t bottom, OPixelArea& area);

// The four entries of a script rule into the project's rule; false at the
// first entry that fails.
bool ConvertConversionRule(const CConversionRules& rule, OConversionRule& project);
// One entry (0 to 3): its flag words become the conversion's red, green
// and blue comparison codes, its values the red, green and blue of the
// conversion's colour; false for an entry outside 0 to 3.
bool ConvertConversionEntry(const CConversionRules& rule, int32_t entry, OConversion& conversion);
// ORs flag words into the high bytes of an entry's three channel words,
// their values kept; false for an entry outside 0 to 3.
bool AddConversionFlags(CConversionRules& rule, int32_t entry, uint16_t red, uint16_t green, uint16_t blue);
