// The installed encoders of the asset designer. See DesignerEncoder.h.
#include "DesignerEncoder.h"

#include <atomic>

namespace {
std::atomic<IDesignerEncoder*> gEncoder{nullptr};
}  // namespace

IDesignerEncoder::~IDesignerEncoder() = default;

IDesignerEncoder* SetDesignerEncoder(IDesignerEncoder* encoder) { return gEncoder.exchange(encoder); }

IDesignerEncoder* GetDesignerEncoder() { return gEncoder.load(); }
