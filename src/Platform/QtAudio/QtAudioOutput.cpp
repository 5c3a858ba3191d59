// The sound output on Qt Multimedia: a ring the sink pulls from, on a Qt
// thread of its own.
#include "QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

// Named, not anonymous: the state below holds these types.
namespace qtaudio {

// The looping buffer as the sink reads it.
class CRingDevice : public QIODevice {
 public:
  explicit CRingDevice(std::vector<uint8_t>& ring) : mRing(ring) {}

  qint64 readData(char* data, qint64 maxSize) override {
    std::lock_guard lock(mMutex);
    if (mRing.empty()) return 0;
    qint64 done = 0;
    while (done < maxSize) {
      const uint64_t at = (mStart + mPulled) % mRing.size();
      const qint64 run = std::min<qint64>(maxSize - done, qint64(mRing.size() - at));
      std::copy(mRing.begin() + qint64(at), mRing.begin() + qint64(at) + run, data + done);
      done += run;
      mPulled += uint64_t(run);
    }
    return done;
  }
  qint64 writeData(const char*, qint64) override { return -1; }
  qint64 bytesAvailable() const override { return qint64(mRing.size()) + QIODevice::bytesAvailable(); }
  bool isSequential() const override { return true; }

  void Reset(uint32_t start) {
    std::lock_guard lock(mMutex);
    mStart = start;
    mPulled = 0;
  }
  uint64_t GetPulled() const {
    std::lock_guard lock(mMutex);
    return mPulled;
  }
  uint32_t GetCursor() const {
    std::lock_guard lock(mMutex);
    return mRing.empty() ? 0 : uint32_t((mStart + mPulled) % mRing.size());
  }

 private:
  std::vector<uint8_t>& mRing;
  mutable std::mutex mMutex;
  uint32_t mStart = 0;
  uint64_t mPulled = 0;
};

}  // namespace qtaudio

struct CQtAudioOutput::SState {
  QThread thread;
  QObject* context = nullptr;  // lives on the thread
  std::vector<uint8_t> ring;
  std::unique_ptr<qtaudio::CRingDevice> device;
  QAudioSink* sink = nullptr;  // lives on the thread

  // Runs call on the Qt thread and waits for it.
  void Run(const std::function<void()>& call) {
    if (context == nullptr) return;
    QMetaObject::invokeMethod(context, call, Qt::BlockingQueuedConnection);
  }
};

CQtAudioOutput::CQtAudioOutput() : mState(std::make_unique<SState>()) {
  if (QCoreApplication::instance() == nullptr) return;
  mState->thread.start();
  mState->context = new QObject;
  mState->context->moveToThread(&mState->thread);
}

CQtAudioOutput::~CQtAudioOutput() {
  ReleaseBuffer();
  if (mState->context != nullptr) {
    QObject* context = mState->context;
    QMetaObject::invokeMethod(
        context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    mState->context = nullptr;
  }
  mState->thread.quit();
  mState->thread.wait();
}

bool CQtAudioOutput::CreateBuffer(const SAudioFormat& format, uint32_t size) {
  ReleaseBuffer();
  if (mState->context == nullptr) {
    mLastError = "no Qt application: no sound output";
    return false;
  }
  bool made = false;
  mState->Run([&] {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      mLastError = "no sound output device";
      return;
    }
    QAudioFormat qt;
    qt.setSampleRate(int(format.samplesPerSec));
    qt.setChannelCount(format.channels);
    qt.setSampleFormat(format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
      mLastError = "sample width not supported";
      return;
    }
    if (!device.isFormatSupported(qt)) {
      mLastError = "format not supported by " + device.description().toStdString();
      return;
    }
    mState->ring.assign(size, format.bitsPerSample == 8 ? 0x80 : 0);
    mState->device = std::make_unique<qtaudio::CRingDevice>(mState->ring);
    mState->device->open(QIODevice::ReadOnly);
    mState->sink = new QAudioSink(device, qt);
    made = true;
  });
  return made;
}

void CQtAudioOutput::ReleaseBuffer() {
  mState->Run([&] {
    if (mState->sink != nullptr) {
      mState->sink->stop();
      delete mState->sink;
      mState->sink = nullptr;
    }
    mState->device.reset();
  });
  mState->ring.clear();
}

bool CQtAudioOutput::HasBuffer() const { return mState->sink != nullptr; }

bool CQtAudioOutput::SetPlayPosition(uint32_t offset) {
  if (!HasBuffer() || offset >= mState->ring.size()) return false;
  mState->device->Reset(offset);
  return true;
}

bool CQtAudioOutput::GetPlayCursor(uint32_t& cursor) {
  if (!HasBuffer()) return false;
  cursor = mState->device->GetCursor();
  return true;
}

uint64_t CQtAudioOutput::GetPlayedBytes() { return HasBuffer() ? mState->device->GetPulled() : 0; }

IAudioOutput::LockResult CQtAudioOutput::Lock(uint32_t offset, uint32_t bytes, uint8_t*& region) {
  if (!HasBuffer() || uint64_t(offset) + bytes > mState->ring.size()) return LockResult::kFailed;
  region = mState->ring.data() + offset;
  return LockResult::kLocked;
}

bool CQtAudioOutput::Unlock(uint32_t offset, uint32_t written) {
  return HasBuffer() && uint64_t(offset) + written <= mState->ring.size();
}

bool CQtAudioOutput::Play() {
  if (!HasBuffer()) return false;
  mState->device->Reset(mState->device->GetCursor());
  bool started = false;
  mState->Run([&] {
    mState->sink->start(mState->device.get());
    started = mState->sink->error() == QAudio::NoError;
  });
  return started;
}

bool CQtAudioOutput::Stop() {
  if (!HasBuffer()) return false;
  mState->Run([&] { mState->sink->stop(); });
  return true;
}

bool CQtAudioOutput::SetVolume(int32_t attenuation) {
  if (!HasBuffer()) return false;
  const double gain = attenuation <= -10000 ? 0.0 : std::pow(10.0, attenuation / 2000.0);
  mState->Run([&] { mState->sink->setVolume(gain); });
  return true;
}
