// The kinds of interactive lists: 'ilst', a kind only used as the parent
// kind of 'chap', and 'chap', the Chapter Breaks of a video asset. Both
// add nothing but their kind, which picks their display and editor: the
// chapter-break row reads and writes its list as a list row does.
#pragma once

#include <cstdint>

#include "PropertyEntry.h"
#include "ooListEntry.h"

class CInteractiveListPropertyEntry : public CObjectPropertyEntry {
 public:
  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;
  uint32_t GetType() override;
};

class CChapterBreaksPropertyEntry : public CListPropertyEntry {
 public:
  static CPropertyEntry* New();
  static CPropertyEntryMetaClass* sMeta;
  uint32_t GetType() override;
};
