// CPropertyDisplay: the general property row (see PropertyDisplay.h).
#include "PropertyDisplay.h"

#include "PropertyEntry.h"

CPropertyDisplayMetaClass* CPropertyDisplay::sMeta = nullptr;

CPropertyDisplay* CPropertyDisplay::New() { return new CPropertyDisplay; }

void CPropertyDisplay::SetShowLevel(int32_t) {}

uint16_t CPropertyDisplay::GetHeight() { return mEntry && mEntry->CanShow() ? mHeight : 0; }
