// The process-wide lock of StGlobalLock.
#include "ScopeLocks.h"

std::recursive_mutex StGlobalLock::sSafe;
