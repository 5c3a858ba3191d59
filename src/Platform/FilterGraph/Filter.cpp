// The base filter and its pins.
#include "Filter.h"

#include <new>
#include <utility>

// Implements the state changes of a filter and the handshake that joins two pins for pushing
// samples. The output side leads: it proposes a type, the receiver checks and records it, and only
// then does the output pin create an allocator, size it and hand it over. Leaving the stopped
// state commits that allocator through the pins, and stopping decommits it. Samples and stream
// events then go by direct calls from the output pin to the input pin it remembered. Connecting
// and disconnecting are refused unless the filter is stopped.
CBaseFilter::CBaseFilter(const char* objectName, std::recursive_mutex* lock, const Guid& classId)
    : mObjectName(objectName), mLock(lock), mClassId(classId) {}

// One pin's failure does not end the loop: the rest are still deactivated, the state still becomes
// stopped, and the first failure is returned.
HRESULT CBaseFilter::Stop() {
  std::lock_guard<std::recursive_mutex> guard(*mLock);
  HRESULT result = S_OK;
  if (!IsStopped()) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        const HRESULT hr = pin->Inactive();
        if (Failed(hr) && Succeeded(result)) result = hr;
      }
    }
  }
  SetState(FilterState::kStopped);
  return result;
}

HRESULT CBaseFilter::Pause() {
  std::lock_guard<std::recursive_mutex> guard(*mLock);
  // Pins are activated only on the way out of the stopped state; going from running to paused
  // changes nothing but the state.
  if (IsStopped()) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        const HRESULT hr = pin->Active();
        if (Failed(hr)) return hr;
      }
    }
  }
  SetState(FilterState::kPaused);
  return S_OK;
}

HRESULT CBaseFilter::Run(int64_t /*start*/) {
  std::lock_guard<std::recursive_mutex> guard(*mLock);
  if (IsStopped()) {
    // Pause takes the same lock again, which works because the mutex is recursive.
    const HRESULT hr = Pause();
    if (Failed(hr)) return hr;
  }
  SetState(FilterState::kRunning);
  return S_OK;
}

HRESULT CBaseFilter::GetState(uint32_t /*timeoutMs*/, FilterState* state) {
  if (!state) return E_POINTER;
  *state = State();
  return S_OK;
}

HRESULT CBaseFilter::NotifyEvent(long code, intptr_t param1, intptr_t param2) {
  // Loaded once, so the null test and the call use the same pointer even if SetEventSink runs in
  // between.
  IFilterEventSink* sink = mEventSink.load(std::memory_order_acquire);
  if (!sink) return S_FALSE;
  sink->Notify(code, param1, param2);
  return S_OK;
}

CBasePin::CBasePin(CBaseFilter* filter, std::recursive_mutex* lock, std::string name, PinDirection direction)
    : mFilter(filter), mLock(lock), mName(std::move(name)), mDirection(direction) {}

HRESULT CBasePin::GetMediaType(int /*position*/, CMediaType* /*type*/) { return VFW_S_NO_MORE_ITEMS; }

HRESULT CBasePin::SetMediaType(const CMediaType& type) {
  mType = type;
  return S_OK;
}

HRESULT CBasePin::CheckConnect(CBasePin* peer) {
  if (!peer) return E_POINTER;
  return peer->Direction() == mDirection ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::Connect(CBasePin* receiver, const CMediaType* type) {
  if (!receiver) return E_POINTER;
  std::lock_guard<std::recursive_mutex> guard(*mLock);
  if (mConnected) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_WRONG_STATE;
  HRESULT hr = CheckConnect(receiver);
  if (Failed(hr)) {
    // BreakConnect is virtual, so this lets a derived pin drop whatever its CheckConnect had
    // already taken.
    BreakConnect();
    return hr;
  }
  if (type) {
    hr = AttemptConnection(receiver, *type);
  } else {
    hr = TryTypesOf(this, receiver);
    // The receiver stays the pin to connect to; only the source of the proposed types changes.
    if (hr != S_OK) hr = TryTypesOf(receiver, receiver);
  }
  if (hr != S_OK) {
    BreakConnect();
    return Failed(hr) ? hr : VFW_E_NO_ACCEPTABLE_TYPES;
  }
  return S_OK;
}

HRESULT CBasePin::TryTypesOf(CBasePin* offering, CBasePin* receiver) {
  CMediaType type;
  // Compared with S_OK rather than tested by Succeeded, because VFW_S_NO_MORE_ITEMS is itself a
  // success code and would keep the loop going.
  for (int i = 0; offering->GetMediaType(i, &type) == S_OK; ++i)
    if (AttemptConnection(receiver, type) == S_OK) return S_OK;
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT CBasePin::AttemptConnection(CBasePin* receiver, const CMediaType& type) {
  if (CheckMediaType(type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  HRESULT hr = SetMediaType(type);
  if (Failed(hr)) return hr;
  // Set before the receiver is called, so that during its checks this pin already counts as
  // connected; every failing path from here on clears it again.
  mConnected = receiver;
  hr = receiver->ReceiveConnection(this, type);
  if (hr == S_OK) {
    hr = CompleteConnect(receiver);
    if (hr == S_OK) return S_OK;
    // The receiver has already recorded the connection by now, so it must be undone there too, or
    // it would refuse the next type as already connected.
    receiver->Disconnect();
  }
  mConnected = nullptr;
  return Failed(hr) ? hr : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CBasePin::ReceiveConnection(CBasePin* connector, const CMediaType& type) {
  if (!connector) return E_POINTER;
  std::lock_guard<std::recursive_mutex> guard(*mLock);
  // These two refusals return directly, without the cleanup at the end, so a connection that
  // already exists keeps its type and allocator.
  if (mConnected) return VFW_E_ALREADY_CONNECTED;
  if (!IsStopped()) return VFW_E_WRONG_STATE;
  HRESULT hr = CheckConnect(connector);
  if (Succeeded(hr)) hr = CheckMediaType(type) == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  if (Succeeded(hr)) hr = SetMediaType(type);
  if (Succeeded(hr)) {
    mConnected = connector;
    hr = CompleteConnect(connector);
    if (Succeeded(hr)) return S_OK;
    mConnected = nullptr;
  }
  BreakConnect();
  mType = CMediaType();
  return hr;
}

// Only this pin is cleared; the peer keeps its own pointer until Disconnect is called on it as
// well. If BreakConnect fails, this side stays connected.
HRESULT CBasePin::Disconnect() {
  std::lock_guard<std::recursive_mutex> guard(*mLock);
  if (!IsStopped()) return VFW_E_WRONG_STATE;
  if (!mConnected) return S_FALSE;
  const HRESULT hr = BreakConnect();
  if (Failed(hr)) return hr;
  mConnected = nullptr;
  mType = CMediaType();
  return S_OK;
}

CBaseInputPin::CBaseInputPin(CBaseFilter* filter, std::recursive_mutex* lock, std::string name)
    : CBasePin(filter, lock, std::move(name), PinDirection::kInput) {}

HRESULT CBaseInputPin::NotifyAllocator(CBaseAllocator* allocator, bool readOnly) {
  if (!allocator) return E_POINTER;
  std::lock_guard<std::recursive_mutex> guard(*PinLock());
  mAllocator = RefPtr<CBaseAllocator>(allocator);
  mReadOnly = readOnly;
  return S_OK;
}

// The order decides the answer when several conditions hold: a pin that is flushing after a
// run-time error gives S_FALSE, not the error.
HRESULT CBaseInputPin::CheckStreaming() const {
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  if (IsStopped()) return VFW_E_WRONG_STATE;
  if (IsFlushing()) return S_FALSE;
  if (mRuntimeError.load(std::memory_order_acquire)) return VFW_E_RUNTIME_ERROR;
  return S_OK;
}

HRESULT CBaseInputPin::Receive(CMediaSample* sample) {
  if (!sample) return E_POINTER;
  return CheckStreaming();
}

HRESULT CBaseInputPin::BeginFlush() {
  mFlushing.store(true, std::memory_order_release);
  return S_OK;
}

HRESULT CBaseInputPin::EndFlush() {
  mFlushing.store(false, std::memory_order_release);
  // A flush also ends the error condition, so samples are accepted again afterwards without a
  // stop.
  mRuntimeError.store(false, std::memory_order_release);
  return S_OK;
}

HRESULT CBaseInputPin::NewSegment(int64_t /*start*/, int64_t /*stop*/, double /*rate*/) { return S_OK; }

HRESULT CBaseInputPin::Inactive() {
  mRuntimeError.store(false, std::memory_order_release);
  mFlushing.store(false, std::memory_order_release);
  return S_OK;
}

HRESULT CBaseInputPin::BreakConnect() {
  mAllocator.reset();
  mReadOnly = false;
  return S_OK;
}

CBaseOutputPin::CBaseOutputPin(CBaseFilter* filter, std::recursive_mutex* lock, std::string name)
    : CBasePin(filter, lock, std::move(name), PinDirection::kOutput) {}

HRESULT CBaseOutputPin::CheckConnect(CBasePin* peer) {
  // The base check comes first because it rejects a null peer, which is dereferenced below.
  const HRESULT hr = CBasePin::CheckConnect(peer);
  if (Failed(hr)) return hr;
  return peer->MemInputPin() ? S_OK : VFW_E_NO_TRANSPORT;
}

HRESULT CBaseOutputPin::InitAllocator(RefPtr<CBaseAllocator>* allocator) {
  CBaseAllocator* made = new (std::nothrow) CMemAllocator();
  if (!made) return E_OUTOFMEMORY;
  *allocator = RefPtr<CBaseAllocator>(made);
  return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(CBasePin* receiver) {
  CBaseInputPin* input = receiver->MemInputPin();
  if (!input) return VFW_E_NO_TRANSPORT;
  RefPtr<CBaseAllocator> allocator;
  HRESULT hr = InitAllocator(&allocator);
  if (Failed(hr)) return hr;
  AllocatorProperties props;
  // The layout is settled before the input pin hears of the allocator, so NotifyAllocator can
  // already rely on it.
  hr = DecideBufferSize(allocator.get(), &props);
  if (Failed(hr)) return hr;
  hr = input->NotifyAllocator(allocator.get(), SamplesReadOnly());
  if (Failed(hr)) return hr;
  // Stored only after every step has succeeded; an earlier failure leaves both members as they
  // were.
  mAllocator = allocator;
  mInput = input;
  return S_OK;
}

HRESULT CBaseOutputPin::BreakConnect() {
  if (mAllocator) mAllocator->Decommit();
  mAllocator.reset();
  mInput = nullptr;
  return S_OK;
}

// Without an allocator, activating fails but deactivating succeeds, as there is nothing to
// decommit.
HRESULT CBaseOutputPin::Active() { return mAllocator ? mAllocator->Commit() : VFW_E_NOT_CONNECTED; }

HRESULT CBaseOutputPin::Inactive() { return mAllocator ? mAllocator->Decommit() : S_OK; }

// The input pin's result is passed back unchanged, so the caller sees S_FALSE while the base input
// pin is flushing. No lock is taken here.
HRESULT CBaseOutputPin::Deliver(CMediaSample* sample) {
  return mInput ? mInput->Receive(sample) : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndOfStream() { return mInput ? mInput->EndOfStream() : VFW_E_NOT_CONNECTED; }

HRESULT CBaseOutputPin::DeliverBeginFlush() { return mInput ? mInput->BeginFlush() : VFW_E_NOT_CONNECTED; }

HRESULT CBaseOutputPin::DeliverEndFlush() { return mInput ? mInput->EndFlush() : VFW_E_NOT_CONNECTED; }

HRESULT CBaseOutputPin::DeliverNewSegment(int64_t start, int64_t stop, double rate) {
  return mInput ? mInput->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}
