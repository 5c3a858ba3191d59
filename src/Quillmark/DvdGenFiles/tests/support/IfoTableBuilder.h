// Fills a title set's IFO tables by hand, so that a test describes them in
// a few lines: for now the part-of-title table, one title unit per title
// with one entry per chapter (program chain n of the title, program k).
#pragma once

#include <string>
#include <vector>

#include "PttTabInfo.h"

namespace gentest {

// Appends a title unit per entry of chapters (its number of chapters), each
// chapter k of title t pointing at program chain t, program k; every new
// object takes the table's run and stop flag.
inline void FillPttTable(C_PttTabInfo& table, const std::vector<int>& chapters) {
  for (size_t t = 0; t < chapters.size(); ++t) {
    auto* unit = new C_TTU_SRP;
    unit->CopyCommon(table);
    const int title = static_cast<int>(t) + 1;
    unit->SetVtsTitleNumber(title);
    unit->SetTitleNumber(title);
    for (int k = 0; k < chapters[t]; ++k) {
      auto* entry = new C_PttSRP;
      entry->CopyCommon(table);
      entry->SetTitlePtt(title, k);
      entry->SetPGC(title, "pgc" + std::to_string(title));
      entry->SetProgram(k + 1, "pg" + std::to_string(k + 1));
      unit->AddPttSRP(entry);
    }
    table.Add(unit);
  }
}

}  // namespace gentest
