// Domains: the most streams of a kind that any of their program chains
// plays.
#include "ODomain.h"

#include "OPGCAbstract.h"
#include "dmListReads.h"

#include <algorithm>

int32_t ODomain::GetMaxStreamCount(int32_t kind) {
  ooList* chains = GetPGCList();
  int32_t most = 0;
  for (int32_t i = 0, n = dmCount(chains); i < n; ++i)
    if (auto* chain = dmAt<OPGCAbstract>(chains, i)) most = std::max(most, chain->GetStreamCount(kind));
  return most;
}
