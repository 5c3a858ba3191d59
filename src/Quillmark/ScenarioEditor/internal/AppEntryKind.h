// The factory, the registration pointer and the kind query of one of the
// application's entry classes (declared with DECLARE_ENTRY_KIND). The
// factory answers null when the entry cannot be allocated.
#pragma once

#include <new>

#include "PropertyEntryMeta.h"

#define QM_DEFINE_APP_ENTRY_KIND(Class)                             \
  CPropertyEntryMetaClass* Class::sMeta = nullptr;                  \
  CPropertyEntry* Class::New() { return new (std::nothrow) Class; } \
  uint32_t Class::GetType() { return KindOf(sMeta); }
