// The layout page's settings snapshot.
#include "LayoutSettings.h"

#include <algorithm>

// Copies a path into a fixed field after zeroing it whole, which supplies the terminator and
// clears any longer earlier path.
bool SLayoutSettings::SetText(char16_t (&field)[kDirectoryUnits], const MString& text) {
  const std::u16string_view units = text.view();
  if (units.size() >= static_cast<size_t>(kDirectoryUnits)) return false;
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy(units.begin(), units.end(), field);
  return true;
}
