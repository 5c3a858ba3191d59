// The element-rename map in use.
#include "ooElementRenameMap.h"

#include "ObjectLayerServices.h"

ooElementRenameMap* ooElementRenameMap::Get() { return *ObjectLayerServices().elementRenameMap; }
