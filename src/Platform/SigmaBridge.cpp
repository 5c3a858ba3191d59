// The hardware decoder bridge's functions: no board exists here (see
// SigmaBridge.h).
#include "SigmaBridge.h"

namespace CSigmaDecode {

bool SigmaLoadHardwareDecoder() { return false; }

bool SigmaCreateHardwareDecoder(void* /*window*/, ISigmaBridgeDecoder** decoder) {
  if (decoder) *decoder = nullptr;
  return false;
}

void SigmaCloseHardwareDecoder(ISigmaBridgeDecoder* decoder) { delete decoder; }

}  // namespace CSigmaDecode
