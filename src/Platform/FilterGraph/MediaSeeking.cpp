// CPosPassThru: seeking requests passed on to the connected pin.
#include "MediaSeeking.h"

#include "Filter.h"

// Forwards the seeking requests of one pin to the pin it is connected to. Each public method wraps
// its call in a lambda and gives it to PassOn with the result of PeerSeeking, so the null checks
// sit in those two helpers alone. The peer is looked up anew for each request and nothing is
// cached, so a new connection takes effect with the next call. The peer's result code comes back
// unchanged.
IMediaSeeking* CPosPassThru::PeerSeeking() const {
  CBasePin* peer = mPin ? mPin->ConnectedTo() : nullptr;
  return peer ? peer->MediaSeeking() : nullptr;
}

namespace {

// The callable runs only with a non-null peer, so the lambdas below use their argument unchecked.
// It runs before PassOn returns, which is why they can capture the caller's parameters by
// reference.
template <typename Call>
HRESULT PassOn(IMediaSeeking* peer, Call call) {
  // Without a peer the output parameters stay untouched, so a caller must look at the result
  // before reading them.
  return peer ? call(peer) : E_NOTIMPL;
}

}  // namespace

HRESULT CPosPassThru::GetCapabilities(uint32_t* capabilities) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetCapabilities(capabilities); });
}
HRESULT CPosPassThru::CheckCapabilities(uint32_t* capabilities) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->CheckCapabilities(capabilities); });
}
HRESULT CPosPassThru::IsFormatSupported(const Guid& format) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->IsFormatSupported(format); });
}
HRESULT CPosPassThru::QueryPreferredFormat(Guid* format) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->QueryPreferredFormat(format); });
}
HRESULT CPosPassThru::GetTimeFormat(Guid* format) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetTimeFormat(format); });
}
HRESULT CPosPassThru::IsUsingTimeFormat(const Guid& format) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->IsUsingTimeFormat(format); });
}
HRESULT CPosPassThru::SetTimeFormat(const Guid& format) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->SetTimeFormat(format); });
}
HRESULT CPosPassThru::GetDuration(int64_t* duration) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetDuration(duration); });
}
HRESULT CPosPassThru::GetStopPosition(int64_t* stop) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetStopPosition(stop); });
}
HRESULT CPosPassThru::GetCurrentPosition(int64_t* current) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetCurrentPosition(current); });
}
HRESULT CPosPassThru::ConvertTimeFormat(int64_t* target, const Guid* targetFormat, int64_t source,
                                        const Guid* sourceFormat) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) {
    return s->ConvertTimeFormat(target, targetFormat, source, sourceFormat);
  });
}
// Positions and flags reach the peer exactly as given. No conversion happens here, so the values
// must be in the time format the peer is using.
HRESULT CPosPassThru::SetPositions(int64_t* current, uint32_t currentFlags, int64_t* stop,
                                   uint32_t stopFlags) {
  return PassOn(PeerSeeking(),
                [&](IMediaSeeking* s) { return s->SetPositions(current, currentFlags, stop, stopFlags); });
}
HRESULT CPosPassThru::GetPositions(int64_t* current, int64_t* stop) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetPositions(current, stop); });
}
HRESULT CPosPassThru::GetAvailable(int64_t* earliest, int64_t* latest) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetAvailable(earliest, latest); });
}
HRESULT CPosPassThru::SetRate(double rate) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->SetRate(rate); });
}
HRESULT CPosPassThru::GetRate(double* rate) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetRate(rate); });
}
HRESULT CPosPassThru::GetPreroll(int64_t* preroll) {
  return PassOn(PeerSeeking(), [&](IMediaSeeking* s) { return s->GetPreroll(preroll); });
}
