// The installed maker of design views. See DesignViewMaker.h.
#include "DesignViewMaker.h"

#include <atomic>

namespace {
std::atomic<DesignViewMaker> gDesignViewMaker{nullptr};
}  // namespace

DesignViewMaker SetDesignViewMaker(DesignViewMaker maker) { return gDesignViewMaker.exchange(maker); }

DesignViewMaker GetDesignViewMaker() { return gDesignViewMaker.load(); }
