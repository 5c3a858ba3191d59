// The interactive-list and chapter-break kinds.
#include "ChapterBreaksPropertyEntry.h"

#include "AppEntryKind.h"

QM_DEFINE_APP_ENTRY_KIND(CInteractiveListPropertyEntry)
QM_DEFINE_APP_ENTRY_KIND(CChapterBreaksPropertyEntry)
