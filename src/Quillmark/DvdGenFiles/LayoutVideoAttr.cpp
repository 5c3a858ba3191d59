// The television-system record (see LayoutVideoAttr.h); plain data.
#include "LayoutVideoAttr.h"
