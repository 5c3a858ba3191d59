// Title sets: the names of their parts of title, "program@title".
#include "OTitle.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "MString.h"
#include "MStringList.h"

// Gathers each title's part names in a fresh list and adds them to names, such as "Intro@Main", in
// title list order; an entry that dmAt gives as null is skipped.
void OVTS::GetPTTNames(MStringList& names) {
  ooList* titles = GetTitleList();
  for (int32_t t = 0, n = dmCount(titles); t < n; ++t) {
    auto* title = dmAt<OTitle>(titles, t);
    if (!title) continue;
    MStringList parts;
    title->GetPTTNames(parts);
    const MString titleName = dmNameOf(title);
    for (MString* part = parts.GetHead(); part; part = parts.GetNext())
      names.AddFormat(u"%s@%s", *part, titleName);
  }
}
