// A splitter filter wired for tests, benches and fuzz drivers: a byte
// source upstream, recording renderers downstream of its outputs and a
// recording notification sink.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Filter.h"
#include "MediaSeeking.h"
#include "SourceFilter.h"
#include "SplitterFilter.h"

namespace splittertest {

// One input sample a renderer received.
struct ReceivedSample {
  std::vector<uint8_t> bytes;
  bool hasTime;
  int64_t start;
  int64_t end;
  bool syncPoint;
  bool discontinuity;
};

// A downstream filter with one input pin that takes any type and records
// what arrives (or only counts it, when draining).
class RecordingRenderer : public CBaseFilter {
 public:
  class In : public CBaseInputPin {
   public:
    explicit In(RecordingRenderer* f) : CBaseInputPin(f, &f->mLock, "In"), mOwner(f) {}
    HRESULT CheckMediaType(const CMediaType&) override { return S_OK; }
    HRESULT Receive(CMediaSample* sample) override {
      const HRESULT hr = CBaseInputPin::Receive(sample);
      if (hr != S_OK) return hr;
      ReceivedSample got{{}, false, 0, 0, sample->IsSyncPoint(), sample->IsDiscontinuity()};
      got.hasTime = sample->GetTime(&got.start, &got.end) == S_OK;
      std::lock_guard<std::mutex> guard(mOwner->mRecordLock);
      if (!mOwner->draining) {
        got.bytes.assign(sample->GetPointer(), sample->GetPointer() + sample->GetActualDataLength());
        mOwner->samples.push_back(std::move(got));
        mOwner->events.push_back("sample");
      }
      ++mOwner->count;
      mOwner->bytes += static_cast<uint64_t>(sample->GetActualDataLength());
      mOwner->mArrived.notify_all();
      return S_OK;
    }
    HRESULT NewSegment(int64_t start, int64_t stop, double rate) override {
      std::lock_guard<std::mutex> guard(mOwner->mRecordLock);
      mOwner->events.push_back("segment " + std::to_string(start) + " " + std::to_string(stop) + " " +
                               std::to_string(rate));
      return S_OK;
    }
    HRESULT EndOfStream() override {
      std::lock_guard<std::mutex> guard(mOwner->mRecordLock);
      mOwner->events.push_back("eos");
      return S_OK;
    }
    IMediaSeeking* MediaSeeking() override { return mOwner->seeking; }

   private:
    RecordingRenderer* mOwner;
  };

  RecordingRenderer() : CBaseFilter("RecordingRenderer", &mLock, guids::kNull), in(this) {}
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &in : nullptr; }

  // Waits until count samples have arrived; false after a minute (a
  // hang, not a timing: the samples are already on their way).
  bool WaitForCount(size_t wanted) {
    std::unique_lock<std::mutex> guard(mRecordLock);
    return mArrived.wait_for(guard, std::chrono::minutes(1), [&] { return count >= wanted; });
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> guard(mRecordLock);
    return events;
  }
  std::vector<ReceivedSample> Samples() {
    std::lock_guard<std::mutex> guard(mRecordLock);
    return samples;
  }

  bool draining = false;             // set before running: count only
  IMediaSeeking* seeking = nullptr;  // what the input pin answers for seeking
  size_t count = 0;
  uint64_t bytes = 0;

 private:
  std::recursive_mutex mLock;
  std::mutex mRecordLock;
  std::condition_variable mArrived;
  std::vector<ReceivedSample> samples;
  std::vector<std::string> events;

 public:
  In in;
};

class RecordingNotices : public ISplitterNotificationSink {
 public:
  void OnNavigationPack() override { ++navigation; }
  void OnEndOfPlayback() override {
    std::lock_guard<std::mutex> guard(mLock);
    ++endOfPlayback;
    mEnded.notify_all();
  }
  // Waits for the count of end notices; false after a minute (a hang).
  bool WaitForEndNotices(int wanted) {
    std::unique_lock<std::mutex> guard(mLock);
    return mEnded.wait_for(guard, std::chrono::minutes(1), [&] { return endOfPlayback >= wanted; });
  }
  std::atomic<int> navigation{0};
  std::atomic<int> endOfPlayback{0};

 private:
  std::mutex mLock;
  std::condition_variable mEnded;
};

// Seeking that records the name of every request and answers S_OK; the
// duration is 1234.
class RecordingSeeking : public IMediaSeeking {
 public:
  HRESULT GetCapabilities(uint32_t*) override { return Note("GetCapabilities"); }
  HRESULT CheckCapabilities(uint32_t*) override { return Note("CheckCapabilities"); }
  HRESULT IsFormatSupported(const Guid&) override { return Note("IsFormatSupported"); }
  HRESULT QueryPreferredFormat(Guid*) override { return Note("QueryPreferredFormat"); }
  HRESULT GetTimeFormat(Guid*) override { return Note("GetTimeFormat"); }
  HRESULT IsUsingTimeFormat(const Guid&) override { return Note("IsUsingTimeFormat"); }
  HRESULT SetTimeFormat(const Guid&) override { return Note("SetTimeFormat"); }
  HRESULT GetDuration(int64_t* duration) override {
    *duration = 1234;
    return Note("GetDuration");
  }
  HRESULT GetStopPosition(int64_t*) override { return Note("GetStopPosition"); }
  HRESULT GetCurrentPosition(int64_t*) override { return Note("GetCurrentPosition"); }
  HRESULT ConvertTimeFormat(int64_t*, const Guid*, int64_t, const Guid*) override {
    return Note("ConvertTimeFormat");
  }
  HRESULT SetPositions(int64_t*, uint32_t, int64_t*, uint32_t) override { return Note("SetPositions"); }
  HRESULT GetPositions(int64_t*, int64_t*) override { return Note("GetPositions"); }
  HRESULT GetAvailable(int64_t*, int64_t*) override { return Note("GetAvailable"); }
  HRESULT SetRate(double) override { return Note("SetRate"); }
  HRESULT GetRate(double*) override { return Note("GetRate"); }
  HRESULT GetPreroll(int64_t*) override { return Note("GetPreroll"); }

  std::vector<std::string> calls;

 private:
  HRESULT Note(const char* name) {
    calls.emplace_back(name);
    return S_OK;
  }
};

inline CMediaType ProgramStreamType() {
  CMediaType type;
  type.majortype = guids::kMediaTypeStream;
  type.subtype = guids::kSubtypeMpeg2Program;
  return type;
}

// The splitter between a source over reader and a renderer on each output.
struct FilterRig {
  explicit FilterRig(IAsyncReader* reader, const CMediaType& type = ProgramStreamType())
      : source(reader, type) {
    splitter.SetNotificationSink(&notices);
  }
  ~FilterRig() {
    splitter.Stop();
    for (auto& r : renderers) r->Stop();
  }
  HRESULT Connect() { return source.GetPin(0)->Connect(splitter.GetPin(0), nullptr); }
  // A renderer on every output pin, keyed by the pin's name.
  void ConnectOutputs(bool draining = false) {
    for (int i = 1; i < splitter.GetPinCount(); ++i) {
      renderers.push_back(std::make_unique<RecordingRenderer>());
      renderers.back()->draining = draining;
      names.push_back(splitter.GetPin(i)->Name());
      splitter.GetPin(i)->Connect(&renderers.back()->in, nullptr);
    }
  }
  RecordingRenderer* Renderer(const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return renderers[i].get();
    return nullptr;
  }
  HRESULT Run() {
    for (auto& r : renderers) r->Run(0);
    HRESULT hr = splitter.Pause();
    if (Failed(hr)) return hr;
    return splitter.Run(0);
  }

  // In this order: the splitter goes first, disconnecting from the rest.
  CAsyncSourceFilter source;
  RecordingNotices notices;
  std::vector<std::unique_ptr<RecordingRenderer>> renderers;
  std::vector<std::string> names;
  CMPEG2SplitterFilter splitter;
};

}  // namespace splittertest
