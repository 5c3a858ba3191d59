// dvd_ilv: see DvdIlv.h.
#include "DvdIlv.h"

namespace {

// The interleaver's "internal error" code.
constexpr int kIlvInternalError = 4;

}  // namespace

extern "C" int dvd_ilv(MIlvArg* arg) {
  if (!arg || !arg->IsValid()) return 3;
  arg->m_started = 1;
  // PLACEHOLDER(interleaver): no block is interleaved yet; every call
  // answers "internal error" until the interleaver's engine is in.
  return kIlvInternalError;
}
