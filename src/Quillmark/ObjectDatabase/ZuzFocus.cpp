// The engine-wide focus of index work: the default tag of tag lists.
#include "ZuzFocus.h"

uint32_t CZuzTagList::GetDefaultTag() { return ZuzGetDefaultTag(); }
