// CMPEG2SplitterFilter and its pins.
#include "SplitterFilter.h"

#include <new>
#include <system_error>

#include "Clock.h"
#include "ThreadTimers.h"

// The local static is built once, on first use, even when several threads arrive together. Its
// fields are atomics, so they are read and written without a lock, but two fields read in turn may
// come from different moments.
SplitterSettings& SplitterSettings::Shared() {
  static SplitterSettings settings;
  return settings;
}

// ---------------------------------------------------------------- output pin

CSplitterOutputPin::CSplitterOutputPin(CMPEG2SplitterFilter* filter, std::recursive_mutex* lock,
                                       const char* name)
    : CBaseOutputPin(filter, lock, name), mSplitter(filter) {}

CSplitterOutputPin::~CSplitterOutputPin() {
  std::lock_guard<std::mutex> guard(mPinLock);
  mQueue.reset();
}

HRESULT CSplitterOutputPin::CheckMediaType(const CMediaType& type) {
  for (const CMediaType& own : mMediaTypes)
    if (own == type) return S_OK;
  // S_FALSE is a success code, so a caller has to compare with S_OK instead of testing Failed.
  return S_FALSE;
}

HRESULT CSplitterOutputPin::GetMediaType(int position, CMediaType* type) {
  if (!type) return E_POINTER;
  // With two types, positions 0 and 1 are answered and 2 ends the enumeration.
  if (position < 0 || position >= static_cast<int>(mMediaTypes.size())) return VFW_S_NO_MORE_ITEMS;
  *type = mMediaTypes[static_cast<size_t>(position)];
  return S_OK;
}

HRESULT CSplitterOutputPin::AddMediaType(const CMediaType& type) {
  try {
    mMediaTypes.push_back(type);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// The chosen type replaces the whole list, so from here on CheckMediaType accepts this type alone.
HRESULT CSplitterOutputPin::SetMediaType(const CMediaType& type) {
  mMediaTypes.clear();
  const HRESULT hr = AddMediaType(type);
  if (Failed(hr)) return hr;
  return CBaseOutputPin::SetMediaType(type);
}

HRESULT CSplitterOutputPin::GetConnectionMediaType(CMediaType* type) {
  if (!type) return E_POINTER;
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  *type = ConnectionMediaType();
  return S_OK;
}

HRESULT CSplitterOutputPin::InitAllocator(RefPtr<CBaseAllocator>* allocator) {
  // The ring is made in the input pin's CheckConnect, so an output pin can get its allocator only
  // after that. DeliverPacket casts Allocator() to the class made here; another kind of allocator
  // would break that cast.
  CSequentialAllocator* ring = mSplitter->InputPin()->Ring();
  if (!ring) return VFW_E_NOT_CONNECTED;
  CBaseAllocator* made = new (std::nothrow) CPacketSampleAllocator(ring);
  if (!made) return E_OUTOFMEMORY;
  *allocator = RefPtr<CBaseAllocator>(made);
  return S_OK;
}

HRESULT CSplitterOutputPin::DecideBufferSize(CBaseAllocator* allocator, AllocatorProperties* props) {
  // These figures reserve no memory: the packet allocator has none of its own, and its samples
  // point into the ring.
  const AllocatorProperties asked{kBuffers, kBufferBytes, 1, 0};
  return allocator->SetProperties(asked, props);
}

HRESULT CSplitterOutputPin::Active() {
  // Set even for an unconnected pin. The first packet delivered afterwards opens a new segment.
  mDiscontinuity.store(true, std::memory_order_release);
  if (!IsConnected()) return S_OK;
  const HRESULT hr = CBaseOutputPin::Active();
  if (Failed(hr)) return hr;
  std::lock_guard<std::mutex> guard(mPinLock);
  mQueue.reset(new (std::nothrow) COutputQueue(ConnectedInput(), kQueueBatch, true));
  return mQueue ? S_OK : E_OUTOFMEMORY;
}

HRESULT CSplitterOutputPin::Inactive() {
  const HRESULT hr = CBaseOutputPin::Inactive();
  std::lock_guard<std::mutex> guard(mPinLock);
  mQueue.reset();
  return hr;
}

// Runs without mPinLock. Packets come from the parser inside Receive, under the filter's receive
// lock, and Stop holds that same lock when it calls Inactive, so the queue is not removed in the
// middle of a delivery.
HRESULT CSplitterOutputPin::DeliverPacket(uint8_t* data, int32_t length, int64_t time, bool hasTime) {
  if (!IsConnected()) return S_FALSE;
  if (!mQueue) return VFW_E_WRONG_STATE;
  CMediaSample* sample = nullptr;
  const HRESULT hr = static_cast<CPacketSampleAllocator*>(Allocator())->GetSample(data, length, &sample);
  if (Failed(hr)) return hr;
  if (hasTime) {
    // A packet has a start but no known duration, so it gets the shortest interval: time 9000
    // becomes 9000 to 9001. A packet without a time gets neither times nor a sync point.
    sample->SetTime(time, time + 1);
    SplitterSettings::Shared().lastSampleTime.store(time, std::memory_order_relaxed);
    sample->SetSyncPoint(true);
  }
  // The exchange reads and clears the flag in one step, so just one packet after Active or
  // EndFlush carries the mark. NewSegment goes into the queue ahead of that sample.
  if (mDiscontinuity.exchange(false, std::memory_order_acq_rel)) {
    sample->SetDiscontinuity(true);
    mQueue->NewSegment(0, kSegmentStop, 1.0);
  }
  return mQueue->Receive(sample);
}

void CSplitterOutputPin::BeginFlush() {
  if (mQueue) mQueue->BeginFlush();
}

void CSplitterOutputPin::EndFlush() {
  // Raised before the queue accepts data again, so the first packet after the flush finds it set.
  mDiscontinuity.store(true, std::memory_order_release);
  if (mQueue) mQueue->EndFlush();
}

void CSplitterOutputPin::SendAnyway() {
  // The queue gathers batches of 50. Without this push, 12 packets from one input buffer would
  // wait there until 38 more had come.
  if (mQueue) mQueue->SendAnyway();
}

// ----------------------------------------------------------------- input pin

CSplitterInputPin::CSplitterInputPin(CMPEG2SplitterFilter* filter, std::recursive_mutex* lock)
    : CBaseInputPin(filter, lock, "Input"), mSplitter(filter) {}

// mRing is declared after mPull and so is destroyed before it. Disconnecting here ends the pull
// pin's use of the ring while the ring is still held.
CSplitterInputPin::~CSplitterInputPin() { mPull.Disconnect(); }

HRESULT CSplitterInputPin::CheckConnect(CBasePin* peer) {
  HRESULT hr = CBaseInputPin::CheckConnect(peer);
  if (Failed(hr)) return hr;
  // The pin only pulls, so a peer without an asynchronous reader cannot be connected.
  IAsyncReader* reader = peer->AsyncReader();
  if (!reader) return E_NOINTERFACE;
  auto* ring = new (std::nothrow) CSequentialAllocator();
  if (!ring) return E_OUTOFMEMORY;
  mRing = RefPtr<CSequentialAllocator>(ring);
  hr = mPull.Connect(reader, ring, true);
  if (Failed(hr)) {
    // Leaves Ring() null after a failed connection, which the output pins and the filter take to
    // mean that there is no input.
    mRing.reset();
    return hr;
  }
  mReader = reader;
  return S_OK;
}

// Keeps the same reader and the same ring and renews only the pull pin's connection, so packet
// allocators that already refer to the ring stay matched to it.
HRESULT CSplitterInputPin::ReconnectPull() {
  if (!mReader || !mRing) return VFW_E_NOT_CONNECTED;
  mPull.Disconnect();
  return mPull.Connect(mReader, mRing.get(), true);
}

HRESULT CSplitterInputPin::CheckMediaType(const CMediaType& type) { return mSplitter->CheckInputType(type); }

HRESULT CSplitterInputPin::CompleteConnect(CBasePin* /*peer*/) { return mSplitter->CompleteConnect(); }

HRESULT CSplitterInputPin::BreakConnect() {
  // The filter goes first: it drops the parser, which works on the ring's bytes, and the output
  // pins, whose allocators refer to the ring. Only then do the pull pin and this pin let go of the
  // ring and the reader.
  mSplitter->BreakConnect();
  mPull.Disconnect();
  mRing.reset();
  mReader = nullptr;
  return CBaseInputPin::BreakConnect();
}

HRESULT CSplitterInputPin::Active() {
  constexpr int64_t kUnits = CPullPin::kUnitsPerByte;
  // The settings are in bytes, while Duration and Seek count kUnitsPerByte units to the byte, so
  // both are scaled before any comparison.
  const int64_t start = SplitterSettings::Shared().startOffset.load() * kUnits;
  const int64_t stop = SplitterSettings::Shared().stopOffset.load() * kUnits;
  int64_t duration = 0;
  HRESULT hr = mPull.Duration(&duration);
  if (Failed(hr)) return hr;
  if (start > 0 && start < duration) mStartPosition = start;
  // A stop that does not lie beyond the start means the end of the stream: start 4096 with stop 0
  // reads to the end, start 4096 with stop 8192 reads 4096 bytes.
  const int64_t end = stop > start ? stop : duration;
  // Also met by an empty stream, where 0 >= 0. S_FALSE is not a failure, so Pause goes on to the
  // paused state with no reader started.
  if (mStartPosition >= duration) return S_FALSE;
  hr = mPull.Seek(mStartPosition, end);
  mStartPosition = 0;
  if (Failed(hr)) return hr;
  // Stopping leaves the end wait cancelled. Unless that is undone before reading starts, the wait
  // at the end of the stream would finish at once and no end notice would follow.
  mSplitter->AllowEndWait();
  hr = mPull.Active();
  if (Failed(hr)) return hr;
  return CBaseInputPin::Active();
}

HRESULT CSplitterInputPin::Inactive() {
  // The reading thread may be inside the wait of EndOfStream, which lasts up to 7000 ms.
  // Cancelling first lets it return before the pull pin is stopped.
  mSplitter->CancelEndWait();
  mPull.Inactive();
  return CBaseInputPin::Inactive();
}

HRESULT CSplitterInputPin::Puller::Receive(CMediaSample* sample) { return mPin->mSplitter->Receive(sample); }

HRESULT CSplitterInputPin::Puller::EndOfStream() {
  const HRESULT hr = mPin->CheckStreaming();
  // Any answer but S_OK, success codes included, means the pin is not streaming, and the end is
  // then not processed.
  if (hr != S_OK) return hr;
  return mPin->mSplitter->EndOfStream();
}

void CSplitterInputPin::Puller::OnError(HRESULT hr) {
  if (hr == VFW_E_WRONG_STATE) return;
  mPin->mSplitter->NotifyEvent(EC_ERRORABORT, hr, 0);
  EndOfStream();
}

// -------------------------------------------------------------------- filter

CMPEG2SplitterFilter::CMPEG2SplitterFilter()
    : CBaseFilter("CMPEG2SplitterFilter", &mFilterLock, kClassId),
      mInput(std::make_unique<CSplitterInputPin>(this, &mFilterLock)) {}

CMPEG2SplitterFilter::~CMPEG2SplitterFilter() {
  {
    // Notices not yet delivered go with the filter.
    std::lock_guard<std::mutex> guard(mNoticeLock);
    mNoticeQuit = true;
  }
  mNoticeChanged.notify_all();
  // Joined with mNoticeLock released, since the thread needs that lock to see mNoticeQuit. The
  // filter must therefore not be destroyed from inside OnNavigationPack, where the thread would be
  // joining itself.
  if (mNoticeThread.joinable()) mNoticeThread.join();
  {
    // A still timer still running belongs to this thread's timers.
    std::lock_guard<std::mutex> guard(mTimerLock);
    if (mTimers && mTimerId) mTimers->KillTimer(mTimerId);
  }
  CancelEndWait();
  CMPEG2SplitterFilter::Stop();
  mPosPassThru.reset();
  mInput.reset();
  RemoveOutputPins();
  CProgramStreamParser* ours = mParser.get();
  // The exchange clears the shared pointer only if it still names this filter's parser, so one
  // registered by another splitter stays. It must come before mParser is freed, or a still timer
  // could pick up a dead pointer.
  SplitterSettings::Shared().timerParser.compare_exchange_strong(ours, nullptr);
}

int CMPEG2SplitterFilter::GetPinCount() {
  std::lock_guard<std::mutex> guard(mPinListLock);
  return (mInput ? 1 : 0) + static_cast<int>(mOutputs.size());
}

CBasePin* CMPEG2SplitterFilter::GetPin(int n) {
  std::lock_guard<std::mutex> guard(mPinListLock);
  // Pin 0 is the input and the outputs follow from 1: with three outputs, pin 3 is mOutputs[2] and
  // pin 4 is null.
  if (n == 0) return mInput.get();
  if (n < 1 || n > static_cast<int>(mOutputs.size())) return nullptr;
  return mOutputs[static_cast<size_t>(n - 1)].get();
}

HRESULT CMPEG2SplitterFilter::CheckInputType(const CMediaType& type) {
  if (type.majortype != guids::kMediaTypeStream) return S_FALSE;
  // A null subtype is let through here because CompleteConnect probes the stream itself and fails
  // the connection if the probe fails.
  return type.subtype == guids::kSubtypeMpeg2Program || type.subtype == guids::kNull ? S_OK : S_FALSE;
}

HRESULT CMPEG2SplitterFilter::CreateParser() {
  mParser.reset(new (std::nothrow) CProgramStreamParser(this, this));
  return mParser ? S_OK : E_OUTOFMEMORY;
}

// The filter owns the pin; the sink handed back is a plain pointer, good until RemoveOutputPins.
// If the list cannot grow, the new pin is destroyed and the sink stays null.
HRESULT CMPEG2SplitterFilter::CreateOutputPin(const char* name, IPacketSink** sink) {
  if (!sink) return E_POINTER;
  *sink = nullptr;
  auto pin =
      std::unique_ptr<CSplitterOutputPin>(new (std::nothrow) CSplitterOutputPin(this, &mFilterLock, name));
  if (!pin) return E_OUTOFMEMORY;
  std::lock_guard<std::recursive_mutex> filter(mFilterLock);
  std::lock_guard<std::mutex> list(mPinListLock);
  IncrementPinVersion();
  try {
    mOutputs.push_back(std::move(pin));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  *sink = mOutputs.back().get();
  return S_OK;
}

HRESULT CMPEG2SplitterFilter::QuerySeeking(CSplitterPosPassThru** seeking) {
  if (!seeking) return E_POINTER;
  *seeking = nullptr;
  std::lock_guard<std::recursive_mutex> filter(mFilterLock);
  if (!mPosPassThru) {
    CSplitterOutputPin* video = nullptr;
    {
      // The list lock covers only the search. The filter lock, held throughout, keeps
      // RemoveOutputPins from deleting the pin that was found before the pass-through is built on
      // it.
      std::lock_guard<std::mutex> list(mPinListLock);
      for (auto& pin : mOutputs)
        if (pin->Name() == "Video") video = pin.get();
    }
    if (!video) return E_NOINTERFACE;
    mPosPassThru.reset(new (std::nothrow) CSplitterPosPassThru(this, video));
    if (!mPosPassThru) return E_OUTOFMEMORY;
  }
  *seeking = mPosPassThru.get();
  return S_OK;
}

void CMPEG2SplitterFilter::RemoveOutputPins() {
  std::lock_guard<std::recursive_mutex> filter(mFilterLock);
  mPosPassThru.reset();  // it answers for the "Video" pin
  // The pins are swapped out under the list lock and disconnected after it is released, so a
  // GetPin or GetPinCount made during a disconnection does not block on it. They are destroyed
  // when this vector goes out of scope.
  std::vector<std::unique_ptr<CSplitterOutputPin>> removed;
  {
    std::lock_guard<std::mutex> list(mPinListLock);
    removed.swap(mOutputs);
  }
  for (auto& pin : removed) {
    IncrementPinVersion();
    if (CBasePin* peer = pin->ConnectedTo()) {
      peer->Disconnect();
      pin->Disconnect();
    }
  }
}

HRESULT CMPEG2SplitterFilter::BreakConnect() {
  {
    // The receive lock keeps the parser from being deleted while Receive is inside Process. It is
    // released before RemoveOutputPins, which takes the filter lock, and that one comes first in
    // the lock order.
    std::lock_guard<std::mutex> receive(mReceiveLock);
    CProgramStreamParser* ours = mParser.get();
    SplitterSettings::Shared().timerParser.compare_exchange_strong(ours, nullptr);
    mParser.reset();
  }
  RemoveOutputPins();
  return S_OK;
}

// Runs both at connection and for control code 22. The pull pin is reconnected before the probe
// reads from the source, and the ring gets its buffer layout only after the probe has succeeded.
HRESULT CMPEG2SplitterFilter::Reinitialise() {
  if (!mParser) return VFW_E_NOT_CONNECTED;
  HRESULT hr = mInput->ReconnectPull();
  if (Failed(hr)) return hr;
  CSourceStreamReader reader(mInput->SourceReader());
  hr = mParser->Probe(reader);
  if (Failed(hr)) return hr;
  CSequentialAllocator* ring = mInput->Ring();
  // Starts from the present properties because GetBufferLayout fills in only the size and the
  // count; the remaining fields are passed back unchanged.
  AllocatorProperties props = ring->GetProperties();
  CProgramStreamParser::GetBufferLayout(&props.cbBuffer, &props.cBuffers);
  return ring->SetProperties(props, &props);
}

HRESULT CMPEG2SplitterFilter::CompleteConnect() {
  const HRESULT hr = CreateParser();
  if (Failed(hr)) return hr;
  return Reinitialise();
}

HRESULT CMPEG2SplitterFilter::Receive(CMediaSample* sample) {
  std::lock_guard<std::mutex> receive(mReceiveLock);
  HRESULT hr = mInput->CheckStreaming();
  if (hr != S_OK) return hr;
  CSequentialAllocator* ring = mInput->Ring();
  ring->AddSample(sample);
  size_t length = 0;
  // The span is what earlier calls left over plus the new buffer. With 100 bytes left and 2048
  // added the parser sees 2148; if it consumes 2000, the last 148 lead the next span.
  uint8_t* data = ring->GetValid(&length);
  size_t consumed = 0;
  hr = mParser->Process(data, length, &consumed);
  // Returns without advancing, so the span keeps its bytes until a flush drops them.
  if (hr != S_OK) return hr;
  hr = ring->Advance(consumed);
  if (Failed(hr)) return hr;
  std::lock_guard<std::mutex> list(mPinListLock);
  for (auto& pin : mOutputs) pin->SendAnyway();
  return S_OK;
}

HRESULT CMPEG2SplitterFilter::BeginFlush() {
  // Takes no receive lock here or below, since a Receive in progress may be holding it while the
  // flush comes in.
  CancelEndWait();
  std::lock_guard<std::mutex> list(mPinListLock);
  for (auto& pin : mOutputs)
    if (pin->IsConnected()) pin->BeginFlush();
  return S_OK;
}

HRESULT CMPEG2SplitterFilter::EndFlush() {
  {
    // The bytes and the parser's state go under one hold of the lock, so no Receive can meet an
    // empty span with a parser still in the middle of the old data.
    std::lock_guard<std::mutex> receive(mReceiveLock);
    if (CSequentialAllocator* ring = mInput->Ring()) ring->Flush();
    if (mParser) mParser->Reset();
  }
  std::lock_guard<std::mutex> list(mPinListLock);
  for (auto& pin : mOutputs)
    if (pin->IsConnected()) pin->EndFlush();
  AllowEndWait();
  return S_OK;
}

HRESULT CMPEG2SplitterFilter::EndOfStream() {
  {
    std::lock_guard<std::mutex> receive(mReceiveLock);
    mInput->Ring()->Flush();
    if (mParser) mParser->Reset();
    // No end of stream goes downstream: the decoder keeps its last picture.
  }
  // During a still the end notice is left to the still timer, so the wait is skipped.
  if (SplitterSettings::Shared().noEndNotice.load() || SplitterSettings::Shared().stillFlag.load())
    return S_OK;
  CClock& clock = CClock::Get();
  std::unique_lock<std::mutex> lock(mEndWaitLock);
  // The receive lock is already free here, so Stop is not held up by the wait. The result is the
  // predicate's: true means cancelled, false means the 7000 ms ran out and the notice is due.
  const bool cancelled = clock.WaitUntil(lock, mEndWaitChanged, clock.NowMilliseconds() + kEndWaitMs,
                                         [this] { return mEndWaitCancelled; });
  // CancelEndWait takes this lock, so it is released before the sink is called; a cancel that
  // arrives during the notice then does not block.
  lock.unlock();
  if (!cancelled) NotifyEndOfPlayback();
  return S_OK;
}

void CMPEG2SplitterFilter::CancelEndWait() {
  {
    std::lock_guard<std::mutex> lock(mEndWaitLock);
    mEndWaitCancelled = true;
  }
  mEndWaitChanged.notify_all();
}

void CMPEG2SplitterFilter::AllowEndWait() {
  std::lock_guard<std::mutex> lock(mEndWaitLock);
  mEndWaitCancelled = false;
}

void CMPEG2SplitterFilter::SendEndNotice() {
  if (ISplitterNotificationSink* sink = mSink.load(std::memory_order_acquire)) sink->OnEndOfPlayback();
}

void CMPEG2SplitterFilter::NotifyEndOfPlayback() {
  // A filter that is paused or stopped sends the notice only during a still. Control code 24 calls
  // SendEndNotice directly and skips these tests.
  const bool running = State() == FilterState::kRunning;
  if ((running || SplitterSettings::Shared().stillFlag.load()) &&
      !SplitterSettings::Shared().noEndNotice.load())
    SendEndNotice();
}

void CMPEG2SplitterFilter::PostNavigationNotice() {
  if (IsStopped() || !mSink.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> guard(mNoticeLock);
  // With 10000 notices waiting the next is dropped, so the streaming thread never waits for a slow
  // sink.
  if (mNoticeQuit || mNoticesQueued >= kNoticeQueueLimit) return;
  if (!mNoticeThread.joinable()) {
    try {
      mNoticeThread = std::thread([this] { DeliverNotices(); });
    } catch (const std::system_error&) {
      return;  // no thread to deliver it: dropped, the stream goes on
    }
  }
  ++mNoticesQueued;
  mNoticeChanged.notify_all();
}

void CMPEG2SplitterFilter::DeliverNotices() {
  std::unique_lock<std::mutex> lock(mNoticeLock);
  for (;;) {
    // One notice at a time, each to the sink installed when it is handed
    // on; a change of sink goes first.
    mNoticeChanged.wait(lock, [this] { return mNoticeQuit || (mNoticesQueued > 0 && mSinkChangers == 0); });
    if (mNoticeQuit) return;
    ISplitterNotificationSink* sink = mSink.load(std::memory_order_acquire);
    --mNoticesQueued;
    mDelivering = true;
    // Released for the call, so the streaming thread can go on queuing and the sink can itself
    // call SetNotificationSink. mDelivering tells the others that a call is under way.
    lock.unlock();
    // With no sink installed the notice is used up without a call.
    if (sink) sink->OnNavigationPack();
    lock.lock();
    mDelivering = false;
    mNoticeChanged.notify_all();
  }
}

void CMPEG2SplitterFilter::SetNotificationSink(ISplitterNotificationSink* sink) {
  std::unique_lock<std::mutex> lock(mNoticeLock);
  // From the sink's own call on the notice thread the delivery is this
  // very call: nothing to wait for.
  if (std::this_thread::get_id() != mNoticeThread.get_id()) {
    ++mSinkChangers;
    mNoticeChanged.wait(lock, [this] { return !mDelivering || mNoticeQuit; });
    --mSinkChangers;
  }
  // Stored under the lock held since the wait ended, so no delivery can begin with the old sink in
  // between.
  mSink.store(sink, std::memory_order_release);
  mNoticeChanged.notify_all();
}

void CMPEG2SplitterFilter::WaitForNotices() {
  std::unique_lock<std::mutex> lock(mNoticeLock);
  // The count drops before the sink is called, so a zero count alone would end this wait while the
  // last notice is still in the sink's hands.
  mNoticeChanged.wait(lock, [this] { return (mNoticesQueued == 0 && !mDelivering) || mNoticeQuit; });
}

void CMPEG2SplitterFilter::SetStillFlag(bool still) { SplitterSettings::Shared().stillFlag.store(still); }

void CMPEG2SplitterFilter::SetTimerParser(CProgramStreamParser* parser) {
  SplitterSettings::Shared().timerParser.store(parser);
}

streamformats::VideoSettings CMPEG2SplitterFilter::GetVideoSettings() const {
  return {SplitterSettings::Shared().videoFormat.load(), SplitterSettings::Shared().videoFlagsMode.load()};
}

HRESULT CMPEG2SplitterFilter::Pause() {
  std::lock_guard<std::recursive_mutex> filter(mFilterLock);
  if (IsStopped()) {
    {
      std::lock_guard<std::mutex> list(mPinListLock);
      for (auto& pin : mOutputs) {
        if (!pin->IsConnected()) continue;
        // The output pins start before the reader: a packet that reached a pin without a queue
        // would be refused with VFW_E_WRONG_STATE.
        const HRESULT hr = pin->Active();
        if (Failed(hr)) return hr;
      }
    }
    // Held until the state is set. A buffer read at once waits in Receive until then, so its
    // navigation notices are not dropped for a filter that still counts as stopped.
    std::lock_guard<std::mutex> receive(mReceiveLock);
    // The ring is emptied before the reader starts: once it runs, its
    // GetBuffer moves the ring's front, which a flush must not race.
    if (CSequentialAllocator* ring = mInput->Ring()) ring->Flush();
    if (mParser) mParser->Reset();
    if (mInput->IsConnected()) {
      const HRESULT hr = mInput->Active();
      if (Failed(hr)) return hr;
    }
    SetState(FilterState::kPaused);
    return S_OK;
  }
  // From running, only the state changes; the reader and the queues keep working.
  SetState(FilterState::kPaused);
  return S_OK;
}

HRESULT CMPEG2SplitterFilter::Stop() {
  std::lock_guard<std::recursive_mutex> filter(mFilterLock);
  if (IsStopped()) return S_OK;
  // Done before the receive lock is taken, because the reading thread may need that lock to finish
  // the Receive it is in.
  mInput->Inactive();
  // The offsets serve one run. They are shared by the process, so this clears them for other
  // splitters too.
  SplitterSettings::Shared().startOffset.store(0);
  SplitterSettings::Shared().stopOffset.store(0);
  std::lock_guard<std::mutex> receive(mReceiveLock);
  {
    std::lock_guard<std::mutex> list(mPinListLock);
    for (auto& pin : mOutputs)
      if (pin->IsConnected()) pin->Inactive();
  }
  if (CSequentialAllocator* ring = mInput->Ring()) ring->Flush();
  if (mParser) mParser->Reset();
  SetState(FilterState::kStopped);
  return S_OK;
}

HRESULT CMPEG2SplitterFilter::GetState(uint32_t timeoutMs, FilterState* state) {
  const HRESULT hr = CBaseFilter::GetState(timeoutMs, state);
  if (Failed(hr)) return hr;
  // The intermediate code is a success code, and the state is filled in as usual.
  return *state == FilterState::kPaused ? VFW_S_STATE_INTERMEDIATE : S_OK;
}
