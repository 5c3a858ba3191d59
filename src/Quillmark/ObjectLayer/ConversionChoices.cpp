// The comparison choices of a conversion rule (see ConversionChoices.h).
#include "ConversionChoices.h"

#include "OConversion.h"

namespace {
// Translates between a conversion rule's stored comparison code, its position in the editors' list
// and its text, all through one table whose order is the list's order.
struct SConversionChoice {
  const char16_t* text;
  int32_t value;
};
// The "n/a" entry has to stay last, because its index is computed as the count minus one.
constexpr SConversionChoice kConversionChoices[kConversionChoiceCount] = {{u"and", kOConversionAnd},
                                                                          {u"=", kOConversionEqual},
                                                                          {u"<", kOConversionLess},
                                                                          {u">", kOConversionGreater},
                                                                          {u"n/a", kOConversionNone}};
constexpr int32_t kConversionNoneIndex = kConversionChoiceCount - 1;
}  // namespace

int32_t ConversionIndexOfValue(int32_t value) {
  // The loop stops before "n/a", so that entry's own code and unknown codes both fall through to
  // index 4.
  for (int32_t i = 0; i < kConversionNoneIndex; ++i)
    if (kConversionChoices[i].value == value) return i;
  return kConversionNoneIndex;
}

int32_t ConversionValueOfIndex(int32_t index) {
  // Index 4 is caught here together with -1 and anything past the end.
  if (index < 0 || index >= kConversionNoneIndex) return kOConversionNone;
  return kConversionChoices[index].value;
}

MString ConversionChoiceText(int32_t index) {
  if (index < 0 || index >= kConversionChoiceCount) return MString();
  return MString(kConversionChoices[index].text);
}
