// The MPEG-2 audio interleaver's stand-in.
#include "AudioInterleave.h"

#include "MessageAction.h"

// Ignores its three unnamed arguments, reports one fixed error and returns false every time.
bool Mpeg2AudioInterleave(const char16_t*, const char16_t*, const char16_t*) {
  CMessageAction::Error(nullptr, u"MPEG-2 audio interleave is not available in this build.");
  return false;
}
