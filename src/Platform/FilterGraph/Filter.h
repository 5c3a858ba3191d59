// The base filter and its pins: a filter with three states under one
// filter lock and a pin version raised whenever its pin list changes;
// pins that connect in pairs (an output pin to an input pin) on one
// media type; an input pin that receives samples pushed to it, and an
// output pin that decides the allocator of the connection and delivers.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "AsyncReader.h"
#include "FilterResults.h"
#include "Guid.h"
#include "MediaType.h"
#include "MemAllocator.h"
#include "RefPtr.h"

enum class FilterState { kStopped, kPaused, kRunning };
enum class PinDirection { kInput, kOutput };

// The graph's side of a filter: where it reports events.
class IFilterEventSink {
 public:
  virtual ~IFilterEventSink() = default;
  virtual void Notify(long code, intptr_t param1, intptr_t param2) = 0;
};

class CBasePin;

class CBaseFilter {
 public:
  CBaseFilter(const char* objectName, std::recursive_mutex* lock, const Guid& classId);
  CBaseFilter(const CBaseFilter&) = delete;
  CBaseFilter& operator=(const CBaseFilter&) = delete;
  virtual ~CBaseFilter() = default;

  virtual int GetPinCount() = 0;
  // The pin at n, null out of range.
  virtual CBasePin* GetPin(int n) = 0;

  // Stop deactivates the connected pins, Pause from Stopped activates
  // them, Run pauses first when stopped.
  virtual HRESULT Stop();
  virtual HRESULT Pause();
  virtual HRESULT Run(int64_t start);
  virtual HRESULT GetState(uint32_t timeoutMs, FilterState* state);

  FilterState State() const { return mState.load(std::memory_order_acquire); }
  bool IsStopped() const { return State() == FilterState::kStopped; }
  const char* ObjectName() const { return mObjectName; }
  const Guid& ClassId() const { return mClassId; }
  std::recursive_mutex* FilterLock() const { return mLock; }

  int GetPinVersion() const { return mPinVersion.load(std::memory_order_acquire); }
  void IncrementPinVersion() { mPinVersion.fetch_add(1, std::memory_order_acq_rel); }

  void SetEventSink(IFilterEventSink* sink) { mEventSink.store(sink, std::memory_order_release); }
  // Reports an event to the graph; E_NOTIMPL-like S_FALSE without one.
  HRESULT NotifyEvent(long code, intptr_t param1, intptr_t param2);

 protected:
  void SetState(FilterState state) { mState.store(state, std::memory_order_release); }

 private:
  const char* mObjectName;
  std::recursive_mutex* mLock;
  Guid mClassId;
  std::atomic<FilterState> mState{FilterState::kStopped};
  std::atomic<int> mPinVersion{1};
  std::atomic<IFilterEventSink*> mEventSink{nullptr};
};

class CBaseInputPin;
class IMediaSeeking;

class CBasePin {
 public:
  CBasePin(CBaseFilter* filter, std::recursive_mutex* lock, std::string name, PinDirection direction);
  CBasePin(const CBasePin&) = delete;
  CBasePin& operator=(const CBasePin&) = delete;
  virtual ~CBasePin() = default;

  const std::string& Name() const { return mName; }
  PinDirection Direction() const { return mDirection; }
  CBaseFilter* Filter() const { return mFilter; }
  bool IsConnected() const { return mConnected != nullptr; }
  CBasePin* ConnectedTo() const { return mConnected; }
  const CMediaType& ConnectionMediaType() const { return mType; }
  bool IsStopped() const { return mFilter->IsStopped(); }

  // The output side's connection: the type given, else each of this pin's
  // types and then each of the receiver's, until both sides accept one.
  virtual HRESULT Connect(CBasePin* receiver, const CMediaType* type);
  // The input side's: checks the connector and the type, completes.
  virtual HRESULT ReceiveConnection(CBasePin* connector, const CMediaType& type);
  // Breaks this side's connection; S_FALSE when there was none.
  virtual HRESULT Disconnect();

  // S_OK when the type is accepted, else S_FALSE or a failure.
  virtual HRESULT CheckMediaType(const CMediaType& type) = 0;
  // The type at position; VFW_S_NO_MORE_ITEMS past the last.
  virtual HRESULT GetMediaType(int position, CMediaType* type);
  virtual HRESULT SetMediaType(const CMediaType& type);
  virtual HRESULT CheckConnect(CBasePin* peer);
  virtual HRESULT CompleteConnect(CBasePin* /*receiver*/) { return S_OK; }
  virtual HRESULT BreakConnect() { return S_OK; }
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }

  // What a source's output pin gives to be read by position; null for
  // pins that push.
  virtual IAsyncReader* AsyncReader() { return nullptr; }
  // This pin as one that takes pushed samples; null when it takes none.
  virtual CBaseInputPin* MemInputPin() { return nullptr; }
  // The seeking of the stream through this pin; null when it cannot seek.
  virtual IMediaSeeking* MediaSeeking() { return nullptr; }

 protected:
  std::recursive_mutex* PinLock() const { return mLock; }

 private:
  HRESULT AttemptConnection(CBasePin* receiver, const CMediaType& type);
  HRESULT TryTypesOf(CBasePin* offering, CBasePin* receiver);

  CBaseFilter* mFilter;
  std::recursive_mutex* mLock;
  std::string mName;
  PinDirection mDirection;
  CBasePin* mConnected = nullptr;
  CMediaType mType;
};

class CBaseInputPin : public CBasePin {
 public:
  CBaseInputPin(CBaseFilter* filter, std::recursive_mutex* lock, std::string name);

  CBaseInputPin* MemInputPin() override { return this; }
  // Takes the allocator the output side decided on.
  virtual HRESULT NotifyAllocator(CBaseAllocator* allocator, bool readOnly);
  CBaseAllocator* Allocator() const { return mAllocator.get(); }
  bool IsReadOnly() const { return mReadOnly; }

  // A pushed sample; the base checks the pin is streaming.
  virtual HRESULT Receive(CMediaSample* sample);
  virtual HRESULT EndOfStream() { return S_OK; }
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  virtual HRESULT NewSegment(int64_t start, int64_t stop, double rate);

  // VFW_E_NOT_CONNECTED, VFW_E_WRONG_STATE when stopped, S_FALSE while
  // flushing, VFW_E_RUNTIME_ERROR after a run-time error, else S_OK.
  HRESULT CheckStreaming() const;
  bool IsFlushing() const { return mFlushing.load(std::memory_order_acquire); }
  void SetRuntimeError() { mRuntimeError.store(true, std::memory_order_release); }

  HRESULT Inactive() override;
  HRESULT BreakConnect() override;

 private:
  RefPtr<CBaseAllocator> mAllocator;
  bool mReadOnly = false;
  std::atomic<bool> mFlushing{false};
  std::atomic<bool> mRuntimeError{false};
};

class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(CBaseFilter* filter, std::recursive_mutex* lock, std::string name);

  HRESULT CheckConnect(CBasePin* peer) override;
  HRESULT CompleteConnect(CBasePin* receiver) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  // The downstream input pin of the connection, null unconnected.
  CBaseInputPin* ConnectedInput() const { return mInput; }
  CBaseAllocator* Allocator() const { return mAllocator.get(); }

  HRESULT Deliver(CMediaSample* sample);
  HRESULT DeliverEndOfStream();
  HRESULT DeliverBeginFlush();
  HRESULT DeliverEndFlush();
  HRESULT DeliverNewSegment(int64_t start, int64_t stop, double rate);

 protected:
  // Makes this pin's allocator (a memory allocator unless overridden).
  virtual HRESULT InitAllocator(RefPtr<CBaseAllocator>* allocator);
  // Sets the layout on the allocator.
  virtual HRESULT DecideBufferSize(CBaseAllocator* allocator, AllocatorProperties* props) = 0;
  // Whether the downstream pin is told the samples are read-only.
  virtual bool SamplesReadOnly() const { return false; }

 private:
  CBaseInputPin* mInput = nullptr;
  RefPtr<CBaseAllocator> mAllocator;
};
