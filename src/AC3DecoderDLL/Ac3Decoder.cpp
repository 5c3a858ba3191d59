// Ac3_decoder: AC-3 files to 16-bit PCM through the frame engine.
#include "Ac3Decoder.h"

#include <algorithm>
#include <cstring>

#include "AC3File.h"
#include "Ac3Engine.h"
#include "MString.h"

namespace {

constexpr int kTimeStampBytes = 16;
constexpr int kMaxFrameWords = 1920;

}  // namespace

Ac3_decoder::Ac3_decoder() : mEngine(std::make_unique<ac3::Ac3Engine>()) {}

// A file left open by the caller is closed here, so that it is not leaked.
Ac3_decoder::~Ac3_decoder() { CloseAc3File(); }

size_t Ac3_decoder::Read(uint8_t* destination, size_t count) {
  return mFile == nullptr ? 0 : std::fread(destination, 1, count, mFile);
}

void Ac3_decoder::ResetEngine() {
  mEngine->ac3_engine(ac3::kCommandReset, nullptr);
  mKeptBytes = 0;
}

int Ac3_decoder::OpenAc3File(const char16_t* path, long startFrame) {
  mDecodedFrames = 0;
  mOutputMode = ac3::kOutputStereo;
  mStartFrame = static_cast<int>(std::max(0L, startFrame));
  mAudioFile.SetFilePath(path);
  {
    CAC3File reader;
    if (reader.Open(mAudioFile) != 0) return -1;
    if (!reader.ExtractAttributes()) {
      reader.Close();
      return -1;
    }
    mFrequency = reader.GetSampleRate();
    mFileType = reader.GetAc3FileType();
    mFrameSize = reader.GetFrameStride() - (HasTimeStamps() ? kTimeStampBytes : 0);
    const ac3_channel_t mode = reader.GetChannel();
    mChannels = mode == kAc3DualMono || mode == kAc3Mono ? 1 : 2;
    mOutputMode = mChannels == 1 ? ac3::kOutputMono : ac3::kOutputStereo;
    mFileFrames = reader.GetTotalFrame();
    mTotalFrames = mFileFrames - mStartFrame;
    reader.Close();
  }
  if (mFile != nullptr) std::fclose(mFile);
  mFile = std::fopen(MString::ToUtf8(path).c_str(), "rb");
  if (mFile == nullptr) return -1;
  // Frames are read a few hundred bytes at a time: a larger buffer saves
  // most of the reads from the system.
  std::setvbuf(mFile, nullptr, _IOFBF, 64 * 1024);
  if (HasTimeStamps()) std::fseek(mFile, kTimeStampBytes, SEEK_SET);
  uint8_t first[2];
  if (Read(first, 2) < 2) {
    CloseAc3File();
    return -1;
  }
  mByteOrder = first[0] == 0x77 ? 1 : 0;
  std::fseek(mFile, 0, SEEK_END);
  mFileLength = static_cast<int>(std::ftell(mFile));
  ResetAc3File();
  ResetEngine();
  mFrameBytes = mChannels * 3072;
  mFrameValues = mChannels * 1536;
  mFrameBuffer.assign(static_cast<size_t>(mFrameBytes), 0);
  return 0;
}

int Ac3_decoder::CloseAc3File() {
  if (mFile != nullptr) std::fclose(mFile);
  mFile = nullptr;
  return 0;
}

int Ac3_decoder::ResetAc3File() {
  if (mFile == nullptr) return 0;
  const long stride = mFrameSize + (HasTimeStamps() ? kTimeStampBytes : 0);
  std::fseek(mFile, static_cast<long>(mStartFrame) * stride, SEEK_SET);
  return 0;
}

int Ac3_decoder::DecodeOneFrame(int16_t* samples) {
  if (mFile == nullptr) return 0;
  if (HasTimeStamps()) {
    uint8_t header[kTimeStampBytes];
    if (Read(header, kTimeStampBytes) < kTimeStampBytes) return mDecodedFrames > 0 ? 1 : 0;
  }
  uint8_t bytes[2 * kMaxFrameWords];
  if (Read(bytes, 20) < 20) return mDecodedFrames > 0 ? 1 : 0;
  const bool plain = bytes[0] == 0x0B && bytes[1] == 0x77;
  const bool swapped = bytes[0] == 0x77 && bytes[1] == 0x0B;
  if (!plain && !swapped) return 0;
  uint16_t words[kMaxFrameWords];
  auto convert = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      const uint16_t w = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      words[i] = mByteOrder ? w : static_cast<uint16_t>((w >> 8) | (w << 8));
    }
  };
  convert(0, 10);
  const ac3::Ac3HeaderInfo* info = nullptr;
  mEngine->ac3_engine(ac3::kCommandHeader, words, &info);
  // A reserved rate or size code gives no size: taken as a bad sync word.
  if (info == nullptr || info->frameWords < 10 || info->frameWords > kMaxFrameWords) return 0;
  const int frameWords = info->frameWords;
  const int crc1Words = info->crc1Words;
  const size_t rest = 2 * static_cast<size_t>(frameWords - 10);
  if (Read(bytes + 20, rest) < rest) return 0;
  convert(10, frameWords);
  if (mDecodedFrames >= mTotalFrames) return 0;

  ac3::Ac3BlockRecord record;
  record.frame = words;
  record.frameWords = frameWords;
  record.outputMode = mOutputMode;
  record.slot[1] = mOutputMode == ac3::kOutputMono ? 0 : 1;
  // The output channels interleaved as the PCM is, so that its conversion
  // reads them in a row.
  for (int& stride : record.stride) stride = mChannels;
  uint32_t error = 0;
  uint32_t crc = 0;
  for (int n = 0; n < 6; ++n) {
    if (n == 0) {
      const ac3::Ac3CrcRecord first{words + 1, crc1Words};
      crc = mEngine->ac3_engine(ac3::kCommandCrc, &first) >> 16;
      if (crc != 0) error = 1;
    } else if (n == 2) {
      const ac3::Ac3CrcRecord second{words + crc1Words + 1, frameWords - crc1Words - 1};
      if ((mEngine->ac3_engine(ac3::kCommandCrc | (crc << 16), &second) >> 16) != 0) error = 1;
    }
    record.blockNumber = n;
    record.pcm = samples + n * 256 * mChannels;
    mEngine->ac3_engine(ac3::kCommandBlock | (error << 16), &record);
  }
  ++mDecodedFrames;
  return mFrameValues;
}

int Ac3_decoder::DecodeNFrames(uint8_t* buffer, int size, uint32_t* written) {
  int done = 0;
  if (written != nullptr) *written = 0;
  if (buffer == nullptr || size <= 0 || mFrameBytes == 0) return 0;
  const int fromKept = std::min(mKeptBytes, size);
  if (fromKept > 0) {
    std::memcpy(buffer, mFrameBuffer.data() + (mFrameBytes - mKeptBytes), static_cast<size_t>(fromKept));
    mKeptBytes -= fromKept;
    done = fromKept;
  }
  std::vector<int16_t>& frame = mFrameScratch;
  frame.resize(static_cast<size_t>(mFrameValues));
  auto finish = [&] {
    if (written != nullptr) *written = static_cast<uint32_t>(done);
    return done;
  };
  for (int whole = (size - done) / mFrameBytes; whole > 0; --whole) {
    // Straight into the caller's buffer where it is aligned for samples.
    auto* target = reinterpret_cast<int16_t*>(buffer + done);
    const bool direct = reinterpret_cast<uintptr_t>(target) % alignof(int16_t) == 0;
    if (DecodeOneFrame(direct ? target : frame.data()) != mFrameValues) return finish();
    if (!direct) std::memcpy(buffer + done, frame.data(), static_cast<size_t>(mFrameBytes));
    done += mFrameBytes;
  }
  const int part = (size - fromKept) % mFrameBytes;
  if (part > 0) {
    if (DecodeOneFrame(frame.data()) != mFrameValues) return finish();
    std::memcpy(mFrameBuffer.data(), frame.data(), static_cast<size_t>(mFrameBytes));
    std::memcpy(buffer + done, mFrameBuffer.data(), static_cast<size_t>(part));
    done += part;
    mKeptBytes = mFrameBytes - part;
  }
  return finish();
}

bool Ac3_decoder::SeekTo(unsigned long milliseconds) {
  if (mFile == nullptr) return false;
  // The frame holding the time: one frame lasts 1536 samples.
  const int64_t target = static_cast<int64_t>(milliseconds) * mFrequency / (1000 * 1536);
  if (target > mFileFrames) return false;
  int64_t offset = 0;
  // The file's start needs no walk (opening the reader walks the whole
  // file to count its frames, a cost a rewind need not pay).
  if (target > 0 && !FrameOffset(target, offset)) return false;
  if (std::fseek(mFile, static_cast<long>(offset), SEEK_SET) != 0) return false;
  // Nothing decoded before the seek follows it: the kept bytes go, the
  // engine starts afresh, and the counter follows the new position.
  ResetEngine();
  mDecodedFrames = static_cast<int>(target) - mStartFrame;
  return true;
}

bool Ac3_decoder::FrameOffset(int64_t target, int64_t& offset) {
  CAC3File reader;
  if (reader.Open(mAudioFile) != 0) return false;
  if (!reader.ExtractAttributes()) {
    reader.Close();
    return false;
  }
  std::vector<uint8_t> frame(CAC3File::kMaxFrameBytes);
  offset = 0;
  for (int64_t k = 0; k < target; ++k) {
    const int bytes = reader.ReadOneFrame(frame.data(), 0);
    if (bytes <= 0) {
      reader.Close();
      return false;
    }
    offset += bytes + (HasTimeStamps() ? kTimeStampBytes : 0);
  }
  reader.Close();
  return true;
}
