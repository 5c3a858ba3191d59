// The asset designer's encoders. See DesignerEncoder.h.
#include "DesignerEncoder.h"

IDesignerEncoder::~IDesignerEncoder() = default;
