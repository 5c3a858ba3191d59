// The AIFF PCM reader and the AIFF attribute holder (see AudioFile.h).
#include "AudioFile.h"

#include "lowlevel/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "File.h"
#include "FileSpec.h"
#include "LpcmPacking.h"

namespace {

// Chunks start behind the 12 bytes that ReadFormHeader checks: "FORM", the form size and "AIFF".
constexpr int64_t kFirstChunk = 12;
constexpr int32_t kCommSize = 18;
constexpr int32_t kAiffStep = 2;  // AIFF chunks start at even offsets
constexpr int32_t kAc3SamplesPerFrame = 1536;
// Sound data at least this many times the packed 20-bit size holds 20-bit
// samples padded into 3 bytes.
constexpr double kPaddedRatio = 1.19;

uint32_t Big32(const uint8_t* b) { return lowlevel::LoadBE32(b); }
int16_t Big16(const uint8_t* b) { return static_cast<int16_t>(lowlevel::LoadBE16(b)); }

// The bytes are put in order as a 64-bit integer first and only then taken as a double, so the
// result does not depend on the machine's byte order.
double BigDouble(const uint8_t* b) { return std::bit_cast<double>(lowlevel::LoadBE64(b)); }

// A sampling rate as the integer part of its value; rates no integer can
// hold (infinite, negative, not a number) read as 0.
int32_t RateOf(double value) {
  // The test is written as a negated range because each comparison with a NaN is false, so a NaN
  // lands here too. The upper bound is 2 to the power 31; casting a larger value to int32_t would
  // be undefined.
  if (!(value >= 0.0 && value < 2147483648.0)) return 0;
  return static_cast<int32_t>(value);
}

bool IsSampleSize(int32_t size) { return size == 16 || size == 20 || size == 24; }

// Both DVD rates give frames of 1/600 second: 80 / 48000 and 160 / 96000. The lower rates that
// Open accepts also get 80.
int32_t SamplesPerFrameAt(int32_t frequency) { return frequency == 96000 ? 160 : 80; }

}  // namespace

CAudioFile::CAudioFile() = default;

CAudioFile::~CAudioFile() { CAudioFile::Close(); }

// The 64-bit mantissa has its integer bit at the top and the exponent bias is 16383, so the high
// word is scaled by exponent - 16383 - 31 and the low word by 32 less. For 48000 the exponent is
// 16398 and the high word 0xBB800000, which is 48000 x 65536; scaled by 2 to the power -16 it
// gives 48000 again. An exponent of 0x7FFF gives infinity, whatever the mantissa holds.
double CAudioFile::ExtendedToDouble(const uint8_t* bytes) {
  const int32_t exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  const uint32_t high = Big32(bytes + 2);
  const uint32_t low = Big32(bytes + 6);
  if (exponent == 0 && high == 0 && low == 0) return 0.0;
  double value = HUGE_VAL;
  if (exponent != 0x7FFF) {
    value = std::ldexp(static_cast<double>(high), exponent - 16414) +
            std::ldexp(static_cast<double>(low), exponent - 16446);
  }
  return (bytes[0] & 0x80) != 0 ? -value : value;
}

// These fields must go back to their defaults between files: GetSMPTE leaves the start time and
// codes untouched when a file has no "OFFS" chunk, so old values would otherwise show up in the
// next file.
void CAudioFile::ResetAiff() {
  mPath = MString();
  mFileLength = 0;
  mFormEnd = 0;
  mSoundTag = -1;
  mSoundOffset = 0;
  mAvailableData = 0;
  mStartTime = 0.0;
  mFirstCode = 0;
  mSecondTime = 0.0;
  mSecondCode = 0;
  mOffsetSampleFrames = 0;
  mCommChannels = 0;
  mCommSampleSize = 0;
  mCommFrequency = 0;
}

void CAudioFile::Close() {
  CLpcmFile::Close();
  ResetAiff();
}

// --- Opening --------------------------------------------------------------------------------

int CAudioFile::OpenFile(const char16_t* path, afopenmode_t mode) {
  // Closing comes first, because Close also clears mPath and would wipe a path stored before it.
  // The failure exits below rely on the same effect to leave no path behind.
  Close();
  if (!path) return kAfNoPath;
  mPath = MString(path);
  MFile::file_open_t fileMode = MFile::kReadBinary;
  if (mode == kAfOpenCreate) {
    fileMode = MFile::kCreateBinary;
  } else if (mode != kAfOpenRead) {
    Close();
    return kAfBadMode;
  }
  if (mFile.FOpen(path, fileMode) != 0) {
    Close();
    return kAfCannotOpen;
  }
  mOpen = true;
  // A negative size from the file object counts as an empty file.
  mFileLength = std::max<int64_t>(mFile.GetSize(), 0);
  return kAfNoError;
}

int CAudioFile::OpenAiff(const char16_t* path, afopenmode_t mode, Walk walk) {
  int result = OpenFile(path, mode);
  // A file just created has no chunks to parse, so it is returned open with no format fields set.
  if (result != kAfNoError || mode == kAfOpenCreate) return result;
  result = UpdateAudioInformation(walk);
  if (result == kAfNoError) result = AllocateReadBuffer();
  // UpdateAudioInformation has already located the sound data through GetSMPTE, but the search for
  // "OFFS" moved the file position. This second pass puts the file back at the first sample.
  if (result == kAfNoError) result = FindSoundData();
  if (result != kAfNoError) Close();
  return result;
}

int CAudioFile::Open(const char16_t* path, afopenmode_t mode) { return OpenAiff(path, mode, Walk::kLpcm); }

int CAudioFile::OpenForAC3(const char16_t* path, afopenmode_t mode) {
  return OpenAiff(path, mode, Walk::kAC3);
}

int CAudioFile::OpenPcm(const char16_t* path, afopenmode_t mode, int16_t channels, int32_t frequency,
                        int32_t sampleSize) {
  const int result = OpenFile(path, mode);
  if (result != kAfNoError) return result;
  mChannels = channels;
  mFrequency = frequency;
  mSampleSize = mStoredSampleSize = sampleSize;
  mSamplesPerFrame = frequency == 48000 ? 80 : 160;
  mBitRate = static_cast<int32_t>(int64_t{frequency} * sampleSize * channels);
  ComputeGeometry();
  // Whole frames only.
  const int64_t frames = mFrameSize > 0 ? mFileLength / mFrameSize : 0;
  mFrameTotal = static_cast<uint32_t>(std::min<int64_t>(frames, UINT32_MAX));
  mSampleFrames = mFrameTotal;
  mGofTotal = static_cast<int32_t>(mFrameTotal / kFramesPerGof + 1);
  mAvailableData = mRemainingData = int64_t{mFrameTotal} * mFrameSize;
  // A raw file has no header, so its data starts at the first byte.
  mDataOffset = 0;
  if (AllocateReadBuffer() != kAfNoError) {
    Close();
    return kAfNoMemory;
  }
  return kAfNoError;
}

int CAudioFile::SetPath(const char16_t* path) {
  Close();
  if (!path) return kAfNoPath;
  mPath = MString(path);
  if (mFile.FOpen(path, MFile::kReadBinary) != 0) {
    Close();
    return kAfBadMode;
  }
  mOpen = true;
  mFileLength = std::max<int64_t>(mFile.GetSize(), 0);
  return CheckDVDStandard();
}

// --- Chunks ---------------------------------------------------------------------------------

int CAudioFile::ReadFormHeader() {
  uint8_t header[12];
  if (mFile.FSeek64(0, MFile::kSeekStart) != 0) return kAfFileStructure;
  if (mFile.FRead(reinterpret_cast<char*>(header), 12) != 12) return kAfFileStructure;
  if (std::memcmp(header, "FORM", 4) != 0 || std::memcmp(header + 8, "AIFF", 4) != 0) {
    return kAfFileStructure;
  }
  // The form size does not count the tag and the size field themselves, hence the 8. The sum is
  // made in 64 bits, as a size near 4 GiB would wrap in 32. mFormEnd bounds the chunk searches, so
  // this method has to run before them.
  mFormEnd = int64_t{Big32(header + 4)} + 8;
  return kAfNoError;
}

int CAudioFile::ReadCommonChunk() {
  const int64_t tag = FindChunk(mFile, kFirstChunk, mFormEnd, "COMM", true, kAiffStep);
  // FindChunk gives the offset of the tag; the size field follows 4 bytes later.
  if (tag < 0 || mFile.FSeek64(tag + 4, MFile::kSeekStart) != tag + 4) return kAfFileStructure;
  uint8_t fields[4 + kCommSize];
  if (mFile.FRead(reinterpret_cast<char*>(fields), 4) != 4) return kAfFileStructure;
  // Only a chunk of exactly 18 bytes is accepted; a longer "COMM" is refused as a structure error.
  if (static_cast<int32_t>(Big32(fields)) != kCommSize) return kAfFileStructure;
  if (mFile.FRead(reinterpret_cast<char*>(fields + 4), kCommSize) != kCommSize) {
    return kAfFileStructure;
  }
  mCommChannels = Big16(fields + 4);
  mSampleFrames = Big32(fields + 6);
  mCommSampleSize = Big16(fields + 10);
  mCommFrequency = RateOf(ExtendedToDouble(fields + 12));
  mChannels = mCommChannels;
  // The stored size starts out equal to the nominal one. FindSoundData raises it to 24 when it
  // finds padded 20-bit samples.
  mSampleSize = mStoredSampleSize = mCommSampleSize;
  mFrequency = mCommFrequency;
  return kAfNoError;
}

// The first check that fails decides the code, unlike in CheckDVDStandard, which collects the
// violations. The fields must come from ReadCommonChunk before GetSMPTE runs, since the sound data
// is measured against them.
int CAudioFile::UpdateAudioInformation(Walk walk) {
  if (ReadFormHeader() != kAfNoError || ReadCommonChunk() != kAfNoError) return kAfFileStructure;
  const bool ac3 = walk == Walk::kAC3;
  if (ac3 ? (mChannels < 1 || mChannels > 2) : (mChannels < 1 || mChannels > 8)) {
    return kAfChannels;
  }
  if (mSampleFrames == 0) return kAfNoSound;
  if (ac3 ? mSampleSize != 16 : !IsSampleSize(mSampleSize)) return kAfSampleSize;
  const bool known =
      mFrequency == 32000 || mFrequency == 44100 || mFrequency == 48000 || (!ac3 && mFrequency == 96000);
  if (!known) return kAfFrequency;
  mSamplesPerFrame = ac3 ? kAc3SamplesPerFrame : SamplesPerFrameAt(mFrequency);
  mBitRate = mFrequency * mSampleSize * mChannels;
  ComputeGeometry();
  return GetSMPTE();
}

// Finds the first sample, tells how 20-bit samples are stored and limits the sample frames to
// those present. It leaves the file at the first sample and needs the "COMM" fields to be set.
int CAudioFile::FindSoundData() {
  if (ReadFormHeader() != kAfNoError) return kAfFileStructure;
  mSoundTag = FindChunk(mFile, kFirstChunk, mFormEnd, "SSND", true, kAiffStep);
  if (mSoundTag < 0) return kAfNoSound;
  uint8_t fields[8];
  if (mFile.FSeek64(mSoundTag + 4, MFile::kSeekStart) != mSoundTag + 4 ||
      mFile.FRead(reinterpret_cast<char*>(fields), 8) != 8) {
    return kAfFileStructure;
  }
  // Sizes and offsets are unsigned: sound of 2 GiB and more is read whole.
  const uint32_t chunkSize = Big32(fields);
  mSoundOffset = Big32(fields + 4);
  mAvailableData = chunkSize;
  // Negative values are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned numbers.
  const uint64_t channels = static_cast<uint64_t>(std::max(mChannels, 0));
  const uint64_t expected =
      mSampleFrames * channels * static_cast<uint64_t>(std::max(mStoredSampleSize, 0)) / 8;
  // The chunk size counts the offset and block size fields, 8 bytes, and the padding. 1000 stereo
  // frames of 16 bits with offset 0 need at least 4008. This tests the declared size only; a file
  // that ends early passes here and is handled further down.
  if (uint64_t{chunkSize} < expected + mSoundOffset + 8) return kAfShortSound;

  // The 16 bytes are the tag, size, offset and block size, 4 each.
  mDataOffset = mSoundTag + 16 + int64_t{mSoundOffset};
  mFile.FSeek64(mDataOffset, MFile::kSeekStart);
  mAvailableData = mRemainingData = std::max<int64_t>(mFileLength - mDataOffset, 0);

  if (mSampleSize == 20) {
    // Padded 20-bit samples take 3 bytes where packed ones take 2.5.
    const uint64_t packed = mSampleFrames * channels * 20 / 8;
    // 1000 stereo frames take 5000 bytes packed and 6000 padded, a ratio of 1.2, which is just
    // above the threshold.
    const double ratio = packed > 0 ? static_cast<double>(mAvailableData) / static_cast<double>(packed) : 0.0;
    mStoredSampleSize = ratio >= kPaddedRatio ? 24 : 20;
    ComputeGeometry();
  }
  // A file cut inside the sound data: the whole sample frames present.
  const uint64_t frameBits = channels * static_cast<uint64_t>(std::max(mStoredSampleSize, 0));
  // The division drops a partial sample frame: 1002 bytes of 16-bit stereo are 8016 bits, or 250
  // frames of 32.
  const uint64_t present = frameBits > 0 ? static_cast<uint64_t>(mAvailableData) * 8 / frameBits : 0;
  if (present < mSampleFrames) {
    mSampleFrames = present;
    mDataCut = true;
    ComputeGeometry();
  }
  return kAfNoError;
}

int CAudioFile::GetSMPTE() {
  const int result = FindSoundData();
  if (result != kAfNoError) return result;
  if (mFile.FSeek64(kFirstChunk, MFile::kSeekStart) != kFirstChunk) {
    Close();
    return kAfFileStructure;
  }
  // Only a start offset before the sound data counts.
  const int64_t tag = FindChunk(mFile, kFirstChunk, mSoundTag, "OFFS", true, kAiffStep);
  uint8_t fields[24];
  if (tag < 0 || mFile.FSeek64(tag + 4, MFile::kSeekStart) != tag + 4 ||
      mFile.FRead(reinterpret_cast<char*>(fields), 24) != 24) {
    // The start offset is optional: without a complete one the start time stays as it was and the
    // result is still success.
    return kAfNoError;
  }
  mStartTime = BigDouble(fields + 4);
  mFirstCode = Big16(fields + 12);
  mSecondTime = BigDouble(fields + 14);
  mSecondCode = Big16(fields + 22);
  // The start time is that of the first delivered sample: the padding of
  // the sound offset included.
  const int64_t divisor = int64_t{mSampleSize} * mChannels;
  // With 16-bit stereo, an offset of 192 bytes is 1536 / 32 = 48 sample frames, which adds 0.001
  // seconds at 48000 Hz.
  mOffsetSampleFrames = divisor > 0 ? int64_t{mSoundOffset} * 8 / divisor : 0;
  if (mFrequency > 0) {
    mStartTime += static_cast<double>(mOffsetSampleFrames) / static_cast<double>(mFrequency);
  }
  return kAfNoError;
}

// --- Checks and times ----------------------------------------------------------------------

int CAudioFile::CheckDVDStandard() {
  if (ReadFormHeader() != kAfNoError || ReadCommonChunk() != kAfNoError) {
    Close();
    return kAfFileStructure;
  }
  // Violations are gathered as bits so that the caller learns of several at once. 32000 and 44100
  // Hz are reported here although Open accepts them.
  int mask = 0;
  if (mChannels < 1 || mChannels > 8) mask |= kAfChannels;
  if (!IsSampleSize(mSampleSize)) mask |= kAfSampleSize;
  if (mFrequency == 48000 || mFrequency == 96000) {
    mSamplesPerFrame = SamplesPerFrameAt(mFrequency);
  } else {
    mask |= kAfFrequency;
  }
  mBitRate = static_cast<int32_t>(int64_t{mFrequency} * mChannels * mSampleSize);
  const int found = GetSMPTE();
  // Format violations alone leave the reader open; it is closed when the sound data cannot be
  // used.
  if (found != kAfNoError) Close();
  return mask | found;
}

void CAudioFile::GetDuration(CDuration* duration, frame_type_t type) const {
  FillDuration(duration, type, mStartTime);
}

uint64_t CAudioFile::GetAudioDataSize() const {
  return mSampleFrames * static_cast<uint64_t>(std::max(mStoredSampleSize, 0)) *
         static_cast<uint64_t>(std::max(mChannels, 0)) / 8;
}

// --- Frames ---------------------------------------------------------------------------------

int CAudioFile::ReadPCMFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount) {
  return ReadFrame(buffer, frameInGof, gofNumber, byteCount, false);
}

int CAudioFile::PcmToAiffFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount) {
  return ReadFrame(buffer, frameInGof, gofNumber, byteCount, true);
}

// Converts one frame in place and returns its size in bytes. 16-bit samples pass through unchanged
// in both directions.
int32_t CAudioFile::PackFrame(uint8_t* frame, bool inverse) {
  if (inverse) {
    if (mStoredSampleSize == 24) lpcm::UnpackBig24(frame, mFrameSize, mChannels);
    if (mStoredSampleSize == 20) lpcm::UnpackBig20(frame, mFrameSize, mChannels);
    return mFrameSize;
  }
  if (mSampleSize == 24) {
    lpcm::PackBig24(frame, mFrameSize, mChannels);
  } else if (mSampleSize == 20 && mStoredSampleSize == 24) {
    // The size comes from the packing routine here, because dropping the padding makes the frame
    // shorter than the mFrameSize bytes read.
    return lpcm::PackBigPadded20(frame, mFrameSize, mChannels);
  } else if (mSampleSize == 20 && mStoredSampleSize == 20) {
    lpcm::PackBig20(frame, mFrameSize, mChannels);
  }
  return mFrameSize;
}

int CAudioFile::Rewind() {
  if (!mOpen) return kAfNotOpen;
  // A failed seek closes the reader, so it has to be opened again before further use.
  if (mFile.FSeek64(mDataOffset, MFile::kSeekStart) < 0) {
    Close();
    return kAfSeekFailed;
  }
  mFrameInGof = mGofNumber = 0;
  RestartData(mDataOffset, mDataOffset + mAvailableData);
  return kAfNoError;
}

int CAudioFile::SeekToFrame(int32_t frame) { return SeekFrame(frame, mDataOffset + mAvailableData, true); }

// --- CAiffFile -------------------------------------------------------------------------------

CAiffFile::CAiffFile() = default;

CAiffFile::~CAiffFile() = default;

int CAiffFile::SetFile(MFileSpecWin&) { return 0; }

bool CAiffFile::ExtractAttributes() {
  // Opening only proves that the file can be read; the attributes are constants, whatever it
  // contains.
  if (mFile.FOpen(MFile::kReadBinary) != 0) return false;
  mChannel = 1;
  mSampleRate = 48;
  mQuantization = 16;
  mFurther = 0;
  mDuration = CDuration();
  mFile.FClose();
  return true;
}

CDuration& CAiffFile::GetDuration(frame_type_t) { return mDuration; }
