// The comparison choices of a conversion rule (see ConversionChoices.h).
#include "ConversionChoices.h"

#include "OConversion.h"

namespace {
struct Choice {
  const char16_t* text;
  int32_t value;
};
// "n/a" must stay last, because kNoneIndex is taken from the count and both lookups treat that row
// as the fallback.
constexpr Choice kChoices[kConversionChoiceCount] = {{u"and", kOConversionAnd},
                                                     {u"=", kOConversionEqual},
                                                     {u"<", kOConversionLess},
                                                     {u">", kOConversionGreater},
                                                     {u"n/a", kOConversionNone}};
constexpr int32_t kNoneIndex = kConversionChoiceCount - 1;
}  // namespace

// Stops before the "n/a" row, so an unknown value shows as "n/a", index 4.
int32_t ConversionIndexOfValue(int32_t value) {
  for (int32_t i = 0; i < kNoneIndex; ++i)
    if (kChoices[i].value == value) return i;
  return kNoneIndex;
}

// An unknown value does not survive a round trip: it reads as index 4 and comes back as
// kOConversionNone.
int32_t ConversionValueOfIndex(int32_t index) {
  if (index < 0 || index >= kNoneIndex) return kOConversionNone;
  return kChoices[index].value;
}

// Unlike the value lookup, this accepts index 4 as a real row; -1 or 5 gives an empty string.
MString ConversionChoiceText(int32_t index) {
  if (index < 0 || index >= kConversionChoiceCount) return MString();
  return MString(kChoices[index].text);
}
