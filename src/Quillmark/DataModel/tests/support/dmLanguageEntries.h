// The language settings of a stream language list read back as plain
// values (language and display modes, in list order), so that tests can
// compare a list with a table.
#pragma once

#include "OTrackLanguage.h"

#include "ooList.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct dmLanguageEntry {
  std::string language;
  int32_t mode;
  bool operator==(const dmLanguageEntry&) const = default;
  friend void PrintTo(const dmLanguageEntry& e, std::ostream* out) { *out << e.language << "/" << e.mode; }
};

inline std::vector<dmLanguageEntry> dmLanguageEntries(ooList* list) {
  std::vector<dmLanguageEntry> entries;
  for (int32_t i = 0, count = list ? list->GetCount() : 0; i < count; ++i)
    if (auto* setting = dynamic_cast<OLanguageSetting*>(list->GetObjectAt(i)))
      entries.push_back({setting->GetLanguage().ToUtf8(), setting->GetDisplayMode()});
  return entries;
}
