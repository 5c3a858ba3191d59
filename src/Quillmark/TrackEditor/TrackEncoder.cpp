// The installed encoder of the track's list writer.
#include "TrackEncoder.h"

#include <atomic>

namespace {
std::atomic<ITrackEncoder*> gEncoder{nullptr};
}

void SetTrackEncoder(ITrackEncoder* encoder) { gEncoder.store(encoder); }
ITrackEncoder* GetTrackEncoder() { return gEncoder.load(); }
