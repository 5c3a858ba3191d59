// The software audio preview thread: decoding into a looping buffer by
// halves, the end of play, the volume.
#include "SWAudioThread.h"

#include <cstring>
#include <utility>

#include "AudioOutput.h"
#include "MessageAction.h"
#include "QuillmarkFileType.h"

namespace {

std::mutex gAudioFactoryMutex;
CQuillmarkSWAudioThread::OutputFactory gAudioFactory;

constexpr int32_t kAttenuation[11] = {-10000, -2000, -560, -320, -179, -100, -100, -56, -32, -18, 0};

SAudioFormat ToAudioFormat(const SWaveFormat& format) {
  SAudioFormat out;
  out.channels = format.channels;
  out.samplesPerSec = format.samplesPerSec;
  out.bitsPerSample = format.bitsPerSample;
  out.blockAlign = format.blockAlign;
  out.avgBytesPerSec = format.avgBytesPerSec;
  return out;
}

}  // namespace

CQuillmarkSWAudioThread::OutputFactory CQuillmarkSWAudioThread::SetOutputFactory(OutputFactory factory) {
  std::lock_guard lock(gAudioFactoryMutex);
  return std::exchange(gAudioFactory, std::move(factory));
}

int32_t CQuillmarkSWAudioThread::GetAttenuation(long level) {
  return level >= 0 && level <= 10 ? kAttenuation[level] : 0;
}

CQuillmarkSWAudioThread::CQuillmarkSWAudioThread() = default;

// The thread decodes into this object's buffers: it ends before they go.
CQuillmarkSWAudioThread::~CQuillmarkSWAudioThread() { EndThread(); }

void CQuillmarkSWAudioThread::SetAudioFile(const MFileSpecWin& file, long start, long end) {
  {
    std::lock_guard lock(mFileMutex);
    mAudioFile = file;
    mStart = start;
    mEnd = end;
  }
  if (mPlaying.load()) SelfMessage(kMsgResetAudio, 0, 0);
}

void CQuillmarkSWAudioThread::SetVolume(long level) {
  if (mVolume.exchange(level) == level) return;
  SelfMessage(kMsgSetVolume, 0, 0);
}

CDXDecoder::Type CQuillmarkSWAudioThread::GetDecoderType(const MFileSpecWin& file) {
  switch (static_cast<int32_t>(UQuillmarkFileType::GetFileType(file))) {
    case 3:
    case 6:
      return CDXDecoder::kMPEG;
    case 18:
    case 19:
      return CDXDecoder::kAIFF;
    case 20:
      return CDXDecoder::kWAVE;
    case 22:
      return CDXDecoder::kAC3;
    default:
      return CDXDecoder::kNone;
  }
}

bool CQuillmarkSWAudioThread::InitInstance() {
  CQuillmarkWinThread::InitInstance();
  OutputFactory factory;
  {
    std::lock_guard lock(gAudioFactoryMutex);
    factory = gAudioFactory;
  }
  if (factory) mOutput = factory();
  mSoundReady = mOutput != nullptr;
  return true;
}

int CQuillmarkSWAudioThread::ExitInstance() {
  CloseAudio();
  if (mOutput) mOutput->ReleaseBuffer();
  mOutput.reset();
  return CQuillmarkWinThread::ExitInstance();
}

void CQuillmarkSWAudioThread::OnThreadMessage(uint32_t message, uintptr_t first, intptr_t second) {
  const auto w = static_cast<unsigned>(first);
  const auto l = static_cast<long>(second);
  switch (message) {
    case kMsgPlay:
      OnPlay(w, l);
      break;
    case kMsgStop:
      OnStop(w, l);
      break;
    case kMsgSetVolume:
      OnSetVolume(w, l);
      break;
    case kMsgResetAudio:
      OnResetAudio(w, l);
      break;
    default:
      CQuillmarkWinThread::OnThreadMessage(message, first, second);
      break;
  }
}

bool CQuillmarkSWAudioThread::CreateSoundBuffer() {
  if (!mDecoder) return false;
  SWaveFormat format{};
  bool made = mDecoder->GetWaveFormatEx(format) && format.channels > 0 && format.samplesPerSec > 0;
  if (made && format.bitsPerSample > 16) {
    // Wider samples are narrowed to 16 bits through two seconds of source.
    mSourceSampleBytes = format.bitsPerSample / 8u;
    mConversion.assign(size_t(format.channels) * format.samplesPerSec * mSourceSampleBytes * 2, 0);
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(format.channels * 16 / 8);
    format.avgBytesPerSec = uint32_t(format.blockAlign) * format.samplesPerSec;
  }
  mWaveFormat = format;
  mBufferSize = format.avgBytesPerSec * 2;
  made = made && mSoundReady && format.blockAlign > 0 &&
         mOutput->CreateBuffer(ToAudioFormat(format), mBufferSize);
  if (!made) {
    CMessageAction::Error(nullptr, kBufferError, 0);
    mBufferSize = 0;
  }
  return made;
}

bool CQuillmarkSWAudioThread::OpenAudio() {
  CloseAudio();
  MFileSpecWin file;
  {
    std::lock_guard lock(mFileMutex);
    file = mAudioFile;
  }
  switch (GetDecoderType(file)) {
    case CDXDecoder::kAIFF:
      mDecoder = std::make_unique<CDXAIFFDecoder>();
      break;
    case CDXDecoder::kWAVE:
      mDecoder = std::make_unique<CDXWAVEDecoder>();
      break;
    case CDXDecoder::kAC3:
      mDecoder = std::make_unique<CDXAC3Decoder>();
      break;
    case CDXDecoder::kMPEG:
      mDecoder = std::make_unique<CDXMPADecoder>();
      break;
    default:
      return false;
  }
  if (!mDecoder->Create(file.GetFilePath().c_str())) return false;
  if (mOutput) mOutput->ReleaseBuffer();
  if (!CreateSoundBuffer()) return false;
  mNextHalf = 0;
  if (!mOutput->SetPlayPosition(0)) return false;
  return mOutput->Play();
}

bool CQuillmarkSWAudioThread::CloseAudio() {
  mDecoder.reset();
  mConversion.clear();
  mConversion.shrink_to_fit();
  mSourceSampleBytes = 0;
  return !mOutput || !mOutput->HasBuffer() || mOutput->Stop();
}

bool CQuillmarkSWAudioThread::SeekTo(uint32_t ms) { return mDecoder && mDecoder->SeekTo(ms); }

void CQuillmarkSWAudioThread::OnPlay(unsigned /*wParam*/, long /*lParam*/) {
  if (mPlaying.load()) return;
  mEndOfData = false;
  mStopPosted = false;
  mNextHalf = 0;
  mDecodedBytes = 0;
  if (!OpenAudio()) return;
  long start = 0;
  {
    std::lock_guard lock(mFileMutex);
    start = mStart;
  }
  SeekTo(static_cast<uint32_t>(std::max(start, 0L)));
  mPlaying.store(true);
  OnSetVolume(0, 0);
}

void CQuillmarkSWAudioThread::OnStop(unsigned /*wParam*/, long /*lParam*/) {
  if (!mPlaying.load()) return;
  CloseAudio();
  mPlaying.store(false);
}

void CQuillmarkSWAudioThread::OnResetAudio(unsigned wParam, long lParam) {
  OnStop(wParam, lParam);
  OnPlay(wParam, lParam);
}

void CQuillmarkSWAudioThread::OnSetVolume(unsigned /*wParam*/, long /*lParam*/) {
  if (mOutput && mOutput->HasBuffer()) mOutput->SetVolume(GetAttenuation(mVolume.load()));
}

bool CQuillmarkSWAudioThread::Decode(uint32_t offset, uint32_t bytes, uint32_t& written) {
  uint8_t* region = nullptr;
  IAudioOutput::LockResult locked = mOutput->Lock(offset, bytes, region);
  if (locked == IAudioOutput::LockResult::kLost && mOutput->Restore())
    locked = mOutput->Lock(offset, bytes, region);
  if (locked != IAudioOutput::LockResult::kLocked) return false;
  bool more = false;
  uint32_t count = 0;
  if (mConversion.empty()) {
    more = mDecoder && mDecoder->Decode(region, bytes, count);
  } else {
    const uint32_t sourceBytes = mSourceSampleBytes * bytes / 2;
    uint32_t delivered = 0;
    if (sourceBytes <= mConversion.size() && mDecoder)
      more = mDecoder->Decode(mConversion.data(), sourceBytes, delivered);
    CompactTo16Bits(region, sourceBytes);
    count = delivered * 2 / mSourceSampleBytes;
  }
  const bool unlocked = mOutput->Unlock(offset, bytes);
  written = count;
  return more && unlocked;
}

void CQuillmarkSWAudioThread::CompactTo16Bits(uint8_t* destination, uint32_t bytes) const {
  if (mSourceSampleBytes < 2) return;
  const uint8_t* source = mConversion.data();
  for (uint32_t i = 0; i < bytes / mSourceSampleBytes; ++i, source += mSourceSampleBytes) {
    destination[2 * i] = source[mSourceSampleBytes - 2];
    destination[2 * i + 1] = source[mSourceSampleBytes - 1];
  }
}

bool CQuillmarkSWAudioThread::OnIdle(long count) {
  CQuillmarkWinThread::OnIdle(count);
  if (!mPlaying.load() || !mSoundReady || !mOutput || !mOutput->HasBuffer()) return false;
  uint32_t cursor = 0;
  if (!mOutput->GetPlayCursor(cursor)) return true;
  const uint32_t half = mBufferSize / 2;
  // The half to fill must not hold the cursor: the first half once the
  // cursor is in the second, the second once it is back in the first.
  const bool cursorAllows = mNextHalf == 0 ? cursor >= half : cursor < half;
  if (mEndOfData) {
    if (!mStopPosted && mOutput->GetPlayedBytes() >= mDecodedBytes) mStopPosted = SelfMessage(kMsgStop, 0, 0);
    if (cursorAllows) {
      // What follows the last block is silence.
      uint8_t* region = nullptr;
      if (mOutput->Lock(mNextHalf, half, region) == IAudioOutput::LockResult::kLocked) {
        std::memset(region, mWaveFormat.bitsPerSample == 8 ? 0x80 : 0, half);
        mOutput->Unlock(mNextHalf, half);
      }
      mNextHalf = mNextHalf == 0 ? half : 0;
    }
    return true;
  }
  if (mDecodedBytes > 0 && !cursorAllows) return true;
  uint32_t written = 0;
  mEndOfData = !Decode(mNextHalf, half, written);
  mDecodedBytes += written;
  mNextHalf = mNextHalf == 0 ? half : 0;
  return true;
}
