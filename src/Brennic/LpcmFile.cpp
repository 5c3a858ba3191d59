// What the PCM readers share (see LpcmFile.h).
#include "LpcmFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Duration.h"
#include "File.h"

namespace {

// Frames larger than this (far beyond 8 channels of 24-bit samples at 96
// kHz, or an AC-3 block) come only from nonsense parameters: no frames.
constexpr int64_t kLargestFrame = 1 << 20;
constexpr int32_t kScanBlock = 65536;
constexpr int32_t kTagScanBlock = 1 << 20;
constexpr int32_t kTagBytes = 4;

double VideoRateOf(frame_type_t type) {
  if (type == kFrameType24) return 23.976;
  return type == kFrameType25 ? 25.0 : 29.97;
}

// A frame count from a computed value, held within what a timecode's
// frame number can take.
int32_t FramesOf(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 2147483646.0) return 2147483646;
  return static_cast<int32_t>(value);
}

uint32_t SizeAt(const uint8_t* bytes, bool bigEndian) {
  if (bigEndian) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  }
  return uint32_t{bytes[3]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
}

// Chunk tags are four printable ASCII characters.
bool IsChunkTag(const uint8_t* bytes) {
  for (int i = 0; i < kTagBytes; ++i) {
    if (bytes[i] < 0x20 || bytes[i] > 0x7E) return false;
  }
  return true;
}

// The chunk headers are read from blocks, so that a file of many small
// chunks is read once, not 8 bytes a call; bytes that are no chunk tag end
// the walk.
int64_t WalkChunks(MFileUniv& file, int64_t from, int64_t end, const char* tag, bool bigEndian) {
  std::vector<uint8_t> block(kScanBlock);
  int64_t blockStart = -1;
  int32_t blockBytes = 0;
  for (int64_t at = from; at >= 0 && at < end;) {
    if (blockStart < 0 || at < blockStart || at + 8 > blockStart + blockBytes) {
      if (file.FSeek64(at, MFile::kSeekStart) != at) return -1;
      blockBytes = file.FRead(reinterpret_cast<char*>(block.data()), kScanBlock);
      blockStart = at;
      if (blockBytes < 8) return -1;
    }
    const uint8_t* header = block.data() + (at - blockStart);
    if (std::memcmp(header, tag, kTagBytes) == 0) return at;
    if (!IsChunkTag(header)) return -1;
    const int64_t size = SizeAt(header + 4, bigEndian);
    at += 8 + size + (size & 1);
  }
  return -1;
}

// A descriptor of its own on the file at path, to find the holes of a
// sparse file (SEEK_DATA); none when it cannot be opened.
class HoleFinder {
 public:
  explicit HoleFinder(const MString& path)
      : mDescriptor(::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~HoleFinder() {
    if (mDescriptor >= 0) ::close(mDescriptor);
  }
  HoleFinder(const HoleFinder&) = delete;
  HoleFinder& operator=(const HoleFinder&) = delete;
  // The first position at or after position that is not in a hole; -1
  // when only holes follow; position itself when that cannot be told.
  int64_t NextData(int64_t position) const {
    if (mDescriptor < 0) return position;
    const off_t data = ::lseek(mDescriptor, position, SEEK_DATA);
    if (data < 0) return errno == ENXIO ? -1 : position;
    return data;
  }

 private:
  int mDescriptor;
};

// Holes (zeros) hold no tag: they are skipped, not read.
int64_t ScanForTag(MFileUniv& file, int64_t from, int64_t end, const char* tag, int32_t step) {
  const HoleFinder holes(file.GetFilePath());
  std::vector<char> block(kTagScanBlock + kTagBytes);
  int64_t next = from;  // the file position read next
  int64_t base = from;  // the file position of block[0]
  int32_t held = 0;     // bytes kept from the previous block
  while (next < end) {
    const int64_t data = holes.NextData(next);
    if (data < 0) break;
    if (data > next) {
      next = data;
      base = next;
      held = 0;
    }
    if (next >= end) break;
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(kTagScanBlock, end - next));
    if (file.FSeek64(next, MFile::kSeekStart) != next) return -1;
    const int32_t got = file.FRead(block.data() + held, want);
    if (got <= 0) return -1;
    const int32_t count = held + got;
    for (int32_t i = 0; i + kTagBytes <= count; ++i) {
      if ((base + i - from) % step == 0 && std::memcmp(block.data() + i, tag, kTagBytes) == 0) {
        return base + i;
      }
    }
    next += got;
    held = std::min(count, kTagBytes - 1);
    std::memmove(block.data(), block.data() + count - held, static_cast<size_t>(held));
    base = next - held;
    if (got < want) break;
  }
  return -1;
}

}  // namespace

CLpcmFile::CLpcmFile() = default;

CLpcmFile::~CLpcmFile() { CLpcmFile::Close(); }

void CLpcmFile::Close() {
  mFile.FClose();
  mOpen = false;
  ResetLpcm();
}

void CLpcmFile::ResetLpcm() {
  mBitRate = 0;
  mChannels = 2;
  mFrequency = 48000;
  mStoredSampleSize = 16;
  mSampleSize = 0;
  mDataOffset = 0;
  mRemainingData = 0;
  mEmphasis = false;
  mMute = false;
  mDynamicX = 4;
  mDynamicY = 0;
  mFrameSize = 0;
  mGofSize = 0;
  mSamplesPerFrame = 0;
  mFrameInGof = 0;
  mGofNumber = 0;
  mFrameTotal = 0;
  mSampleFrames = 0;
  mGofTotal = 0;
  mEndOfData = false;
  mDataCut = false;
  mBuffer.reset();
  mBufferCapacity = mBufferSize = mCursor = mEnd = 0;
}

void CLpcmFile::ComputeGeometry() {
  int64_t frameSize = int64_t{mSamplesPerFrame} * mStoredSampleSize * mChannels / 8;
  if (frameSize <= 0 || frameSize > kLargestFrame) frameSize = 0;
  mFrameSize = static_cast<int32_t>(frameSize);
  mGofSize = kFramesPerGof * mFrameSize;
  // Without a frame geometry (a rate the reader does not know) there are
  // no frames to count.
  const uint64_t total =
      mSamplesPerFrame > 0 && mFrameSize > 0 ? mSampleFrames / static_cast<uint64_t>(mSamplesPerFrame) : 0;
  mFrameTotal = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
  mGofTotal = static_cast<int32_t>(mFrameTotal / kFramesPerGof + 1);
}

int CLpcmFile::AllocateReadBuffer() {
  const int64_t size = int64_t{kGofsPerBuffer} * mGofSize;
  mBuffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(std::max<int64_t>(size, 1))]);
  if (!mBuffer) return kAfNoMemory;
  mBufferCapacity = mBufferSize = size;
  mCursor = mEnd = size;
  return kAfNoError;
}

int CLpcmFile::ReadFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount,
                         bool inverse) {
  if (!mOpen || !mBuffer) return kAfNotOpen;
  frameInGof = mFrameInGof;
  gofNumber = mGofNumber;
  if (mCursor >= mEnd) {
    if (mRemainingData <= 0) {
      if (mDataCut) return CutShort(byteCount);
      mEndOfData = true;
      byteCount = 0;
      return kAfNoError;
    }
    // The last fill takes what is left, and the buffer stays that small.
    if (mRemainingData < mBufferSize) mBufferSize = mRemainingData;
    mRemainingData -= mBufferSize;
    const int32_t got =
        mFile.FRead(reinterpret_cast<char*>(mBuffer.get()), static_cast<int32_t>(mBufferSize));
    if (got != mBufferSize) {
      Close();
      byteCount = 0;
      return kAfShortRead;
    }
    mCursor = 0;
    mEnd = got;
  }
  if (mFrameSize <= 0 || mEnd - mCursor < mFrameSize) {
    // A part of a frame at the end of the data is never delivered.
    if (mDataCut) return CutShort(byteCount);
    mRemainingData = 0;
    mEndOfData = true;
    byteCount = 0;
    return kAfNoError;
  }
  std::memcpy(buffer, mBuffer.get() + mCursor, static_cast<size_t>(mFrameSize));
  byteCount = PackFrame(buffer, inverse);
  mCursor += mFrameSize;
  if (++mFrameInGof == kFramesPerGof) {
    mFrameInGof = 0;
    ++mGofNumber;
  }
  return kAfNoError;
}

int32_t CLpcmFile::ReadLastPart(uint8_t* buffer) {
  if (!mOpen || !mBuffer || !buffer || !mEndOfData || mDataCut || mChannels <= 0) return 0;
  // Samples are packed in pairs above 16 bits: a group is what one packing
  // step takes.
  const int32_t group = (mSampleSize == 16 ? 1 : 2) * mChannels * mStoredSampleSize / 8;
  const int64_t left = mEnd - mCursor;
  const int32_t part = group > 0 && left < mFrameSize ? static_cast<int32_t>(left / group * group) : 0;
  if (part <= 0) return 0;
  std::memcpy(buffer, mBuffer.get() + mCursor, static_cast<size_t>(part));
  mCursor = mEnd;
  // The packing steps of a frame, over the part's bytes.
  const int32_t frameSize = mFrameSize;
  mFrameSize = part;
  const int32_t delivered = PackFrame(buffer, false);
  mFrameSize = frameSize;
  return delivered;
}

int CLpcmFile::CutShort(int32_t& byteCount) {
  Close();
  byteCount = 0;
  return kAfShortRead;
}

void CLpcmFile::RestartData(int64_t position, int64_t dataEnd) {
  mRemainingData = std::max<int64_t>(dataEnd - position, 0);
  mBufferSize = mBufferCapacity;
  mCursor = mEnd = mBufferCapacity;
  mEndOfData = false;
}

int CLpcmFile::SeekFrame(int32_t frame, int64_t dataEnd, bool restartNumbers) {
  if (!mOpen) return kAfNotOpen;
  if (frame < 0 || static_cast<uint32_t>(frame) > mFrameTotal) return kAfBeyondLast;
  const int64_t position = mDataOffset + int64_t{frame} * mFrameSize;
  if (mFile.FSeek64(position, MFile::kSeekStart) < 0) {
    Close();
    return kAfSeekFailed;
  }
  if (restartNumbers) mFrameInGof = mGofNumber = 0;
  RestartData(position, dataEnd);
  return kAfNoError;
}

void CLpcmFile::FillDuration(CDuration* duration, frame_type_t type, double startSeconds) const {
  if (!duration) return;
  const double rate = VideoRateOf(type);
  const int32_t startFrames = FramesOf(std::trunc(rate * startSeconds));
  const double seconds =
      mFrequency > 0 ? static_cast<double>(mSampleFrames) / static_cast<double>(mFrequency) : 0.0;
  const int32_t lengthFrames = FramesOf(std::trunc(rate * seconds + 0.5));
  CTimecode start;
  start.SetTotalFrame(startFrames + 1, type);
  CTimecode length;
  length.SetTotalFrame(lengthFrames + 1, type);
  duration->SetFrameType(type);
  duration->SetStartTime(start);
  duration->SetDuration(length);
}

int64_t CLpcmFile::FindChunk(MFileUniv& file, int64_t from, int64_t end, const char* tag, bool bigEndianSizes,
                             int32_t step) {
  const int64_t walked = WalkChunks(file, from, end, tag, bigEndianSizes);
  if (walked >= 0) return walked;
  return ScanForTag(file, from, end, tag, step < 1 ? 1 : step);
}
