// Trace: see Trace.h.
#include "Trace.h"

void Trace(const char16_t* /*tag*/, const char16_t* /*text*/) {}
