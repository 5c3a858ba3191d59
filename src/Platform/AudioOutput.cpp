// The sound output interface and its file sink.
#include "AudioOutput.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Clock.h"

namespace {

// Simulates a playing sound device by turning elapsed clock time into bytes consumed from a ring
// buffer, and records those bytes as a WAV file. No thread runs here: the position moves only when
// a call reaches Advance, which copies the newly played stretch to the file. Calls that move the
// start, hand out ring memory or drop the buffer therefore advance first. The header goes out with
// a zero size on creation and again with the real one on closing.
void PutLe(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>(value >> (8 * i) & 0xFF), file);
}

// The 44-byte header of a PCM WAV file holding dataBytes.
void WriteWaveHeader(std::FILE* file, const SAudioFormat& format, uint64_t dataBytes) {
  // Capped so that data + 36, the RIFF size written below, still fits in 32 bits.
  const auto data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
  std::fseek(file, 0, SEEK_SET);
  std::fwrite("RIFF", 1, 4, file);
  PutLe(file, data + 36, 4);
  std::fwrite("WAVEfmt ", 1, 8, file);
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);
  PutLe(file, format.channels, 2);
  PutLe(file, format.samplesPerSec, 4);
  PutLe(file, format.avgBytesPerSec, 4);
  PutLe(file, format.blockAlign, 2);
  PutLe(file, format.bitsPerSample, 2);
  std::fwrite("data", 1, 4, file);
  PutLe(file, data, 4);
}

}  // namespace

IAudioOutput::~IAudioOutput() = default;

CFileAudioSink::CFileAudioSink(std::string path) : mPath(std::move(path)) {}

CFileAudioSink::~CFileAudioSink() { CloseFile(); }

void CFileAudioSink::CloseFile() {
  if (mFile == nullptr) return;
  WriteWaveHeader(mFile, mFormat, mFileBytes);
  std::fclose(mFile);
  mFile = nullptr;
}

bool CFileAudioSink::CreateBuffer(const SAudioFormat& format, uint32_t size) {
  // Must come before mFormat changes, since the old buffer's last stretch is timed with the old
  // format.
  ReleaseBuffer();
  if (size == 0 || format.blockAlign == 0 || format.avgBytesPerSec == 0) return false;
  mFormat = format;
  // Unsigned 8-bit samples rest at 0x80, so zero would not be silence there.
  mRing.assign(size, format.bitsPerSample == 8 ? 0x80 : 0);
  mPlaying = false;
  mPlayed = 0;
  mStartOffset = 0;
  if (!mPath.empty()) {
    mFile = std::fopen(mPath.c_str(), "wb");
    if (mFile == nullptr) {
      mRing.clear();
      return false;
    }
    mFileBytes = 0;
    WriteWaveHeader(mFile, mFormat, 0);
  }
  return true;
}

void CFileAudioSink::ReleaseBuffer() {
  Advance();
  CloseFile();
  mRing.clear();
  mPlaying = false;
}

bool CFileAudioSink::SetPlayPosition(uint32_t offset) {
  if (mRing.empty() || offset >= mRing.size()) return false;
  Advance();
  mStartOffset = offset;
  mStartMs = CClock::Get().NowMilliseconds();
  mPlayed = 0;
  return true;
}

void CFileAudioSink::Advance() {
  if (!mPlaying || mRing.empty()) return;
  const int64_t elapsed = CClock::Get().NowMilliseconds() - mStartMs;
  uint64_t played = elapsed <= 0 ? 0 : uint64_t(elapsed) * mFormat.avgBytesPerSec / 1000;
  // Whole blocks only: at 176400 bytes per second with blockAlign 4, 15 ms gives 2646, cut to
  // 2644.
  played -= played % mFormat.blockAlign;
  const uint64_t size = mRing.size();
  while (mPlayed < played) {
    const uint64_t at = (mStartOffset + mPlayed) % size;
    // A run ends at the ring's end, so a lap is split: with size 4000, start 3000 and 2644 to
    // play, 1000 bytes go out, then 1644 from offset 0.
    const uint64_t run = std::min(played - mPlayed, size - at);
    if (mFile != nullptr) {
      std::fwrite(mRing.data() + at, 1, run, mFile);
      mFileBytes += run;
    }
    mPlayed += run;
  }
}

bool CFileAudioSink::GetPlayCursor(uint32_t& cursor) {
  if (mRing.empty()) return false;
  Advance();
  cursor = static_cast<uint32_t>((mStartOffset + mPlayed) % mRing.size());
  return true;
}

uint64_t CFileAudioSink::GetPlayedBytes() {
  Advance();
  return mPlayed;
}

IAudioOutput::LockResult CFileAudioSink::Lock(uint32_t offset, uint32_t bytes, uint8_t*& region) {
  // Widened to 64 bits because offset 0xFFFFFFF0 plus 0x20 would otherwise wrap to 0x10 and pass.
  if (mRing.empty() || uint64_t(offset) + bytes > mRing.size()) return LockResult::kFailed;
  Advance();  // what was played before the write is kept as it was
  region = mRing.data() + offset;
  return LockResult::kLocked;
}

bool CFileAudioSink::Unlock(uint32_t offset, uint32_t written) {
  return !mRing.empty() && uint64_t(offset) + written <= mRing.size();
}

bool CFileAudioSink::Play() {
  if (mRing.empty()) return false;
  if (mPlaying) return true;
  mPlaying = true;
  mStartMs = CClock::Get().NowMilliseconds();
  mPlayed = 0;
  return true;
}

bool CFileAudioSink::Stop() {
  if (mRing.empty()) return false;
  Advance();
  if (mPlaying) mStartOffset = static_cast<uint32_t>((mStartOffset + mPlayed) % mRing.size());
  mPlaying = false;
  return true;
}

// Kept for GetVolume alone; the bytes written to the file are not scaled by it.
bool CFileAudioSink::SetVolume(int32_t attenuation) {
  if (mRing.empty()) return false;
  mAttenuation = attenuation;
  return true;
}
