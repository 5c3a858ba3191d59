// The contents of the older script's name lists and country-level lists as
// texts, for comparing in tests.
#pragma once

#include <string>
#include <vector>

#include "MStringList.h"
#include "SGIParental.h"

namespace sgilists {

// Each name of the list, in order.
inline std::vector<std::string> NamesOf(MStringList& list) {
  std::vector<std::string> names;
  for (MString* name = list.GetHead(); name; name = list.GetNext()) names.push_back(name->ToUtf8());
  return names;
}

// "<country name>=<level>" for each pair, in order.
inline std::vector<std::string> PairsOf(CCountryLevelList& list) {
  std::vector<std::string> pairs;
  int32_t level = 0;
  for (const MString* country = list.GetFirst(level); country; country = list.GetNext(level))
    pairs.push_back(country->ToUtf8() + "=" + std::to_string(level));
  return pairs;
}

}  // namespace sgilists
