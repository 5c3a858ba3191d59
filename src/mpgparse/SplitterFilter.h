// CMPEG2SplitterFilter: the VOB splitter as a filter. Its input pin pulls
// a program stream from an upstream byte source into the sequential ring;
// the parser, made when the input connects, creates the output pins
// ("Video", "AC3", "Subpicture") and hands them packets that point into
// the ring; each output pin delivers through a queue on its own thread.
// The client learns of every navigation pack and of the end of playback
// through a notification sink.
//
// Locks, in order: the filter lock, then the receive lock (state changes)
// or the pin-list lock (pin creation and removal). Receive and EndOfStream
// hold the receive lock; the end wait of EndOfStream does not, and Stop, a
// flush or destruction cancels it (no end notice follows).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <variant>
#include <vector>

#include "Filter.h"
#include "OutputQueue.h"
#include "ProgramStreamParser.h"
#include "PullPin.h"
#include "SequentialAllocator.h"
#include "SplitterInterfaces.h"
#include "SplitterSetup.h"

// The client's side of the notices; the window messages they stand for.
class ISplitterNotificationSink {
 public:
  static constexpr uint32_t kNavigationPackMessage = 0x40E;
  static constexpr uint32_t kEndOfPlaybackMessage = 0x40F;
  virtual ~ISplitterNotificationSink() = default;
  // After each navigation pack read while paused or running, on the
  // filter's notice thread: the streaming thread only queues the notice.
  virtual void OnNavigationPack() = 0;
  // The end notice, sent (called at once).
  virtual void OnEndOfPlayback() = 0;
};

// The settings shared by every splitter in the process.
struct SplitterSettings {
  std::atomic<int32_t> videoFormat{0};
  std::atomic<int32_t> videoFlagsMode{0};
  std::atomic<int64_t> startOffset{0};  // bytes
  std::atomic<int64_t> stopOffset{0};   // bytes
  std::atomic<int32_t> noEndNotice{0};
  std::atomic<bool> stillFlag{false};
  std::atomic<int64_t> lastSampleTime{0};
  std::atomic<CProgramStreamParser*> timerParser{nullptr};

  static SplitterSettings& Shared();
};

// The client's control of a splitter by numbered codes, each with its own
// argument type. Every call answers S_OK: an unknown code, or an argument
// of another type than the code takes, does nothing.
class IVobSplitterControl {
 public:
  static constexpr Guid kInterfaceId{
      0x56006895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x66}};
  using HighlightBytes = std::span<uint8_t, 1907>;
  // Codes 1, 2, 3, 14: 16-bit numbers; 6: the notification sink; 7, 8,
  // 19, 20: 32-bit integers; 16, 18: 64-bit offsets; 22, 24, 25, 26: none.
  using SetArgument = std::variant<std::monostate, uint16_t, int32_t, int64_t, ISplitterNotificationSink*>;
  // Code 5: the bytes; 15: a 32-bit number; 17, 23: 64-bit integers.
  using GetArgument = std::variant<HighlightBytes, uint32_t*, int64_t*>;

  virtual ~IVobSplitterControl() = default;
  virtual HRESULT SetValue(int32_t code, const SetArgument& data) = 0;
  virtual HRESULT GetValue(int32_t code, const GetArgument& data) = 0;
};

class CMPEG2SplitterFilter;

class CSplitterOutputPin : public CBaseOutputPin, public IPacketSink {
 public:
  static constexpr int kQueueBatch = 50;
  static constexpr int32_t kBuffers = 100;
  static constexpr int32_t kBufferBytes = 65536;
  static constexpr int64_t kSegmentStop = 0x7F00000000000000LL;

  CSplitterOutputPin(CMPEG2SplitterFilter* filter, std::recursive_mutex* lock, const char* name);
  ~CSplitterOutputPin() override;

  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT GetMediaType(int position, CMediaType* type) override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  HRESULT DeliverPacket(uint8_t* data, int32_t length, int64_t time, bool hasTime) override;
  HRESULT AddMediaType(const CMediaType& type) override;
  HRESULT SetMediaType(const CMediaType& type) override;
  HRESULT GetConnectionMediaType(CMediaType* type) override;

  // Flushing and the push at the end of each input sample.
  void BeginFlush();
  void EndFlush();
  void SendAnyway();

 protected:
  HRESULT InitAllocator(RefPtr<CBaseAllocator>* allocator) override;
  HRESULT DecideBufferSize(CBaseAllocator* allocator, AllocatorProperties* props) override;
  bool SamplesReadOnly() const override { return true; }

 private:
  CMPEG2SplitterFilter* mSplitter;
  std::vector<CMediaType> mMediaTypes;
  std::mutex mPinLock;  // the queue's creation and removal
  std::unique_ptr<COutputQueue> mQueue;
  std::atomic<bool> mDiscontinuity{false};
};

class CSplitterInputPin : public CBaseInputPin {
 public:
  CSplitterInputPin(CMPEG2SplitterFilter* filter, std::recursive_mutex* lock);
  ~CSplitterInputPin() override;

  // No pushed samples: the pin only pulls.
  CBaseInputPin* MemInputPin() override { return nullptr; }
  HRESULT CheckConnect(CBasePin* peer) override;
  HRESULT CheckMediaType(const CMediaType& type) override;
  HRESULT CompleteConnect(CBasePin* peer) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  CSequentialAllocator* Ring() const { return mRing.get(); }
  IAsyncReader* SourceReader() const { return mReader; }
  // Connects the pull pin again to the kept reader with the ring.
  HRESULT ReconnectPull();

 private:
  // The pull pin, handing what it reads to the filter.
  class Puller : public CPullPin {
   public:
    explicit Puller(CSplitterInputPin* pin) : mPin(pin) {}
    ~Puller() override { Disconnect(); }

   protected:
    HRESULT Receive(CMediaSample* sample) override;
    HRESULT EndOfStream() override;
    // Reported as EC_ERRORABORT, then the stream ends; VFW_E_WRONG_STATE
    // is ignored.
    void OnError(HRESULT hr) override;

   private:
    CSplitterInputPin* mPin;
  };

  CMPEG2SplitterFilter* mSplitter;
  Puller mPull{this};
  RefPtr<CSequentialAllocator> mRing;
  IAsyncReader* mReader = nullptr;
  int64_t mStartPosition = 0;
};

class CMPEG2SplitterFilter : public CBaseFilter,
                             public ISplitterPinFactory,
                             public ISplitterOwner,
                             public IVobSplitterControl {
 public:
  static constexpr Guid kClassId{
      0x587BB500, 0xD847, 0x11D3, {0xA6, 0x26, 0x00, 0x60, 0x08, 0xAC, 0x7B, 0xA3}};
  static constexpr int64_t kEndWaitMs = 7000;

  CMPEG2SplitterFilter();
  ~CMPEG2SplitterFilter() override;

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  // VFW_S_STATE_INTERMEDIATE while paused.
  HRESULT GetState(uint32_t timeoutMs, FilterState* state) override;

  // S_OK for a program stream (or an unnamed subtype of a stream), else
  // S_FALSE.
  virtual HRESULT CheckInputType(const CMediaType& type);
  virtual HRESULT CreateParser();
  HRESULT CreateOutputPin(const char* name, IPacketSink** sink) override;
  virtual HRESULT BreakConnect();
  virtual HRESULT Reinitialise();
  virtual HRESULT CompleteConnect();
  virtual HRESULT Receive(CMediaSample* sample);
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  virtual HRESULT EndOfStream();
  virtual void SendEndNotice();
  virtual void NotifyEndOfPlayback();

  // IVobSplitterControl, and the typed operations behind its codes.
  HRESULT SetValue(int32_t code, const SetArgument& data) override;
  HRESULT GetValue(int32_t code, const GetArgument& data) override;
  // Installs the sink (null: none). Once it returns, the sink it replaced
  // is called no more: a notice being handed to it is waited for, and
  // notices still queued go to the new sink.
  void SetNotificationSink(ISplitterNotificationSink* sink);
  // Waits until every navigation notice queued so far has reached the
  // sink. Not from inside the sink's own calls.
  void WaitForNotices();
  // Notices queued beyond this many, not yet delivered, are dropped, as a
  // full message queue drops what is posted to it.
  static constexpr int64_t kNoticeQueueLimit = 10000;
  const SetupFilter& GetSetupData() const { return SplitterSetupData(); }
  // The seeking pass-through, made at the first request on the "Video"
  // pin; E_NOINTERFACE while there is no such pin.
  HRESULT QuerySeeking(CSplitterPosPassThru** seeking);
  virtual void OnGetCurrentPosition(int64_t* /*position*/) {}
  virtual HRESULT OnSetPositions(int64_t /*position*/) { return S_OK; }
  void SetAudioNumber(uint16_t number);
  void SetSubPictureNumber(uint16_t number);
  void SetAngle(uint16_t angle);
  void SetAngleMode(uint16_t mode);
  static void SetVideoFormat(int32_t format);
  static void SetVideoFlagsMode(int32_t mode);
  static void SetStartOffset(int64_t bytes);
  static void SetStopOffset(int64_t bytes);
  static void SetNoEndNotice(int32_t on);
  // The still timer: a periodic 1000 ms timer of the calling thread's
  // timers (start and stop it on one thread, which fires it); once the
  // seconds since its start exceed the still's duration it sends the end
  // notice and stops.
  void StartStillTimer();
  void StopStillTimer();
  // Each leaves its argument untouched without a parser.
  void GetHighlightBytes(HighlightBytes out);
  void GetSpSyncAddress(uint32_t* address);
  static void GetLastSampleTime(int64_t* time);
  void GetVobuBytes(int64_t* bytes);

  CProgramStreamParser* Parser() const { return mParser.get(); }
  CSplitterInputPin* InputPin() const { return mInput.get(); }

  // ISplitterOwner.
  bool IsStopped() const override { return CBaseFilter::IsStopped(); }
  void PostNavigationNotice() override;
  void SetStillFlag(bool still) override;
  void SetTimerParser(CProgramStreamParser* parser) override;
  streamformats::VideoSettings GetVideoSettings() const override;

 private:
  friend class CSplitterInputPin;
  // Ends a wait for the end notice, and keeps later ones from starting
  // until AllowEndWait.
  void CancelEndWait();
  void AllowEndWait();
  void RemoveOutputPins();

  std::recursive_mutex mFilterLock;
  std::mutex mReceiveLock;
  std::mutex mPinListLock;
  std::unique_ptr<CSplitterInputPin> mInput;
  std::vector<std::unique_ptr<CSplitterOutputPin>> mOutputs;
  std::unique_ptr<CProgramStreamParser> mParser;
  std::atomic<ISplitterNotificationSink*> mSink{nullptr};
  void OnStillTimer(uint32_t timerId);

  std::unique_ptr<CSplitterPosPassThru> mPosPassThru;
  std::mutex mTimerLock;  // the still timer's start and stop
  class CThreadTimers* mTimers = nullptr;
  uint32_t mTimerId = 0;
  int64_t mTimerStartSeconds = 0;
  std::mutex mEndWaitLock;
  std::condition_variable mEndWaitChanged;
  bool mEndWaitCancelled = false;

  // The posted navigation notices: a count the streaming thread raises
  // and the notice thread (started with the first notice) hands on.
  void DeliverNotices();
  std::mutex mNoticeLock;
  std::condition_variable mNoticeChanged;
  int64_t mNoticesQueued = 0;
  bool mDelivering = false;
  int mSinkChangers = 0;
  bool mNoticeQuit = false;
  std::thread mNoticeThread;
};
