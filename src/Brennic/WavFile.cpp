// The WAV PCM reader (see WavFile.h).
#include "WavFile.h"

#include <algorithm>
#include <cstring>

#include "File.h"
#include "FileSpec.h"
#include "LpcmPacking.h"

namespace {

// Reads RIFF/WAVE files as linear PCM and also probes them for DTS. ReadHeaders stores the RIFF
// header and format record, from which small decoding methods take their values on demand. Open
// goes on to set the data range, validate the format and allocate the read buffer, while SetPath
// only checks the format and IsDtsAudio only inspects the first sound bytes. ReadHeaders ends with
// the file positioned at the first sound byte; Open and IsDtsAudio rely on this, so nothing may
// move the file in between.
constexpr int64_t kWavFirstChunk = 12;
constexpr int32_t kFormatPcm = 1;
constexpr int32_t kFormatExtensible = 0xFFFE;
// The sub-format of an extensible format record that names PCM, stored
// from its 24th byte on.
constexpr int64_t kSubFormatOffset = 32;
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr int32_t kDtsProbeBytes = 4096;
constexpr int32_t kDtsSlot = 2048;
// The DTS sync word 0x7FFE8001 in 16-bit little-endian words.
constexpr uint8_t kDtsSyncLittle[4] = {0xFE, 0x7F, 0x01, 0x80};

// The top byte is widened to unsigned before the shift; as a promoted int, a value of 0x80 or more
// would reach the sign bit.
uint32_t WavLittle32(const uint8_t* b) {
  return uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
}

uint32_t Little16(const uint8_t* b) { return uint32_t{b[1]} << 8 | b[0]; }

bool IsWavSampleSize(int32_t size) { return size == 16 || size == 20 || size == 24; }

}  // namespace

CWavFile::CWavFile() = default;

CWavFile::~CWavFile() { CWavFile::Close(); }

// With the format record zeroed, the decoding methods give 0, and SampleSizeOf stops at its zero
// test instead of dividing.
void CWavFile::Close() {
  CLpcmFile::Close();
  mDataSize = 0;
  mDataEnd = 0;
  std::memset(mRiffHeader, 0, sizeof mRiffHeader);
  std::memset(mFormat, 0, sizeof mFormat);
  mExtensiblePcm = false;
}

// --- Format record ---------------------------------------------------------------------------

int32_t CWavFile::FormatTag() const { return static_cast<int32_t>(Little16(mFormat + 8)); }

// mFormat begins with the 8-byte chunk header, so each field lies 8 bytes further on than in the
// record itself: the channel count at byte 2 is read at 10.
int32_t CWavFile::ChannelsOf() const { return static_cast<int32_t>(Little16(mFormat + 10)); }

int32_t CWavFile::FrequencyOf() const { return static_cast<int32_t>(WavLittle32(mFormat + 12)); }

uint32_t CWavFile::ByteRateOf() const { return WavLittle32(mFormat + 16); }

// The size is derived from the byte rate, not from a stored bit count: 192000 bytes/s x 8 / 48000
// Hz / 2 channels = 16. Samples kept in 3 bytes therefore count as 24 bits. 0 means that the
// frequency or channel count is zero.
int32_t CWavFile::SampleSizeOf() const {
  const uint32_t frequency = WavLittle32(mFormat + 12);
  const uint32_t channels = Little16(mFormat + 10);
  if (frequency == 0 || channels == 0) return 0;
  return static_cast<int32_t>(ByteRateOf() * 8u / frequency / channels);
}

int CWavFile::ReadHeaders(MFileUniv& file) {
  if (file.FSeek64(0, MFile::kSeekStart) != 0) return kAfFileStructure;
  if (file.FRead(reinterpret_cast<char*>(mRiffHeader), 12) != 12 ||
      std::memcmp(mRiffHeader, "RIFF", 4) != 0 || std::memcmp(mRiffHeader + 8, "WAVE", 4) != 0) {
    return kAfFileStructure;
  }
  const int64_t end = file.GetSize();
  const int64_t format = FindChunk(file, kWavFirstChunk, end, "fmt ", false, 1);
  if (format < 0 || file.FSeek64(format, MFile::kSeekStart) != format ||
      file.FRead(reinterpret_cast<char*>(mFormat), kFormatRecordBytes) != kFormatRecordBytes) {
    return kAfFileStructure;
  }
  mExtensiblePcm = false;
  if (FormatTag() == kFormatExtensible) {
    uint8_t subFormat[16] = {};
    mExtensiblePcm =
        file.FSeek64(format + kSubFormatOffset, MFile::kSeekStart) == format + kSubFormatOffset &&
        file.FRead(reinterpret_cast<char*>(subFormat), 16) == 16 &&
        std::memcmp(subFormat, kPcmSubFormat, 16) == 0;
  }
  // The search starts at the format chunk, so the data chunk is expected after it. Reading the
  // size field at data + 4 leaves the file at data + 8, the first sound byte.
  const int64_t data = FindChunk(file, format, end, "data", false, 1);
  uint8_t size[4];
  if (data < 0 || file.FSeek64(data + 4, MFile::kSeekStart) != data + 4 ||
      file.FRead(reinterpret_cast<char*>(size), 4) != 4) {
    return kAfNoSound;
  }
  mDataSize = WavLittle32(size);
  // A data chunk that claims more than the file holds: the bytes present.
  const int64_t present = std::max<int64_t>(end - (data + 8), 0);
  // With a file end of 1044 and the chunk at 36, 1000 bytes are present; a claimed 4000 becomes
  // 1000 and mDataCut is set.
  mDataCut = static_cast<int64_t>(mDataSize) > present;
  if (mDataCut) mDataSize = static_cast<uint64_t>(present);
  return mDataSize == 0 ? kAfNoSound : kAfNoError;
}

// --- Opening ----------------------------------------------------------------------------------

int CWavFile::SetPath(const char16_t* path) {
  Close();
  if (!path) return kAfNoPath;
  if (mFile.FOpen(path, MFile::kReadBinary) != 0) {
    Close();
    return kAfCannotOpen;
  }
  mOpen = true;
  const int result = ReadHeaders(mFile);
  // Unlike in Open, a header error leaves mOpen set; the next Close, SetPath or Open, or the
  // destructor, ends that state.
  if (result != kAfNoError) return result;
  mBitRate = static_cast<int32_t>(ByteRateOf() * 8u);
  return CheckDVDStandard();
}

int CWavFile::Open(const char16_t* path, wav_openmode_t mode) {
  Close();
  if (!path) return kAfNoPath;
  // Creating only opens the file; no header is written here.
  if (mode == kWavOpenCreate) {
    if (mFile.FOpen(path, MFile::kCreateBinary) != 0) {
      Close();
      return kAfCannotOpen;
    }
    mOpen = true;
    return kAfNoError;
  }
  if (mode != kWavOpenRead) return kAfBadMode;
  if (mFile.FOpen(path, MFile::kReadBinary) != 0) {
    Close();
    return kAfCannotOpen;
  }
  mOpen = true;
  int result = ReadHeaders(mFile);
  if (result == kAfNoError) {
    // This must directly follow ReadHeaders, because the current position is taken as the start of
    // the sound data.
    mDataOffset = mFile.FSeek64(0, MFile::kSeekCurrent);
    mDataEnd = mDataOffset + static_cast<int64_t>(mDataSize);
    mRemainingData = static_cast<int64_t>(mDataSize);
    mBitRate = static_cast<int32_t>(ByteRateOf() * 8u);
    result = UpdateAudioInformation();
  }
  if (result == kAfNoError) result = AllocateReadBuffer();
  // A failed read open leaves the reader closed, whichever step failed.
  if (result != kAfNoError) Close();
  return result;
}

// Stops at the first unsuitable value, before any member is changed. It accepts 32000 and 44100
// Hz, which CheckDVDStandard reports as errors.
int CWavFile::UpdateAudioInformation() {
  if (FormatTag() != kFormatPcm && !mExtensiblePcm) return kWavNotPcm;
  const int32_t channels = ChannelsOf();
  if (channels == 0 || channels > 8) return kAfChannels;
  const int32_t frequency = FrequencyOf();
  if (frequency != 32000 && frequency != 44100 && frequency != 48000 && frequency != 96000) {
    return kAfFrequency;
  }
  const int32_t size = SampleSizeOf();
  if (!IsWavSampleSize(size)) return kAfSampleSize;
  mChannels = channels;
  mFrequency = frequency;
  mSampleSize = mStoredSampleSize = size;
  // Both counts last 1/600 s at their DVD rates: 160 / 96000 and 80 / 48000.
  mSamplesPerFrame = frequency == 96000 ? 160 : 80;
  // A sample frame is one sample for each channel: 192000 bytes x 8 / 16 bits / 2 channels =
  // 48000.
  mSampleFrames = mDataSize * 8 / static_cast<uint64_t>(size) / static_cast<uint64_t>(channels);
  ComputeGeometry();
  return kAfNoError;
}

// --- Checks and times ---------------------------------------------------------------------------

int CWavFile::CheckDVDStandard() {
  // Collects the problems in a mask instead of stopping at the first, and stores the values even
  // when they are refused, so a 44100 Hz file still gets its sample size and length.
  int mask = 0;
  mChannels = ChannelsOf();
  mFrequency = FrequencyOf();
  if (mChannels == 0 || mChannels > 8) mask |= kAfChannels;
  if (mFrequency != 48000 && mFrequency != 96000) mask |= kAfFrequency;
  const int32_t size = SampleSizeOf();
  mSampleSize = mStoredSampleSize = size;
  // This return also guards the division below: with no channels SampleSizeOf gives 0, so
  // mChannels is not 0 beyond this point.
  if (!IsWavSampleSize(size)) return mask | kAfSampleSize;
  mSamplesPerFrame = mFrequency == 96000 ? 160 : 80;
  mSampleFrames = mDataSize * 8 / static_cast<uint64_t>(size) / static_cast<uint64_t>(mChannels);
  return mask;
}

void CWavFile::GetDuration(CDuration* duration, frame_type_t type) const {
  FillDuration(duration, type, 0.0);
}

// --- Frames ---------------------------------------------------------------------------------------

int CWavFile::ReadPCMFrame(uint8_t* buffer, int32_t& frameInGof, int32_t& gofNumber, int32_t& byteCount) {
  return ReadFrame(buffer, frameInGof, gofNumber, byteCount, false);
}

int32_t CWavFile::PackFrame(uint8_t* frame, bool) {
  // The sizes exclude each other, so at most one packer runs on the frame.
  if (mSampleSize == 16) lpcm::PackLittle16(frame, mFrameSize);
  if (mSampleSize == 24) lpcm::PackLittle24(frame, mFrameSize, mChannels);
  if (mSampleSize == 20) lpcm::PackLittle20(frame, mFrameSize, mChannels);
  return mFrameSize;
}

int CWavFile::Reset() {
  if (!mOpen) return kAfNotOpen;
  // A failed seek returns before the frame counters are touched.
  if (mFile.FSeek64(mDataOffset, MFile::kSeekStart) != mDataOffset) return kAfSeekFailed;
  mFrameInGof = mGofNumber = 0;
  RestartData(mDataOffset, mDataEnd);
  return kAfNoError;
}

int CWavFile::SeekToFrame(int32_t frame) { return SeekFrame(frame, mDataEnd, false); }

// --- Data of other readers --------------------------------------------------------------------

int CWavFile::SkipToData(MFileUniv* file) {
  if (!file) return -1;
  // Parsing another reader's file still overwrites this object's headers, mDataSize and mDataCut.
  // An empty data chunk also gives -1.
  return ReadHeaders(*file) == kAfNoError ? 0 : -1;
}

int CWavFile::IsDtsAudio(MFileSpecWin spec) {
  Close();
  if (mFile.FOpen(spec, MFile::kReadBinary) != 0) {
    Close();
    return 0;
  }
  // The file stays open after the probe, whatever the answer; the caller closes the reader.
  mOpen = true;
  if (SkipToData(&mFile) != 0) return 0;
  uint8_t bytes[kDtsProbeBytes];
  const int32_t got = mFile.FRead(reinterpret_cast<char*>(bytes), kDtsProbeBytes);
  // Both sync words must fit, which takes 2048 + 4 = 2052 bytes of the probe; shorter sound data
  // counts as not DTS.
  if (got < kDtsSlot + 4) return 0;
  // The sync word must stand at the very first sound byte and again 2048 bytes on, so one chance
  // match in PCM samples is not enough. The format tag plays no part.
  return std::memcmp(bytes, kDtsSyncLittle, 4) == 0 && std::memcmp(bytes + kDtsSlot, kDtsSyncLittle, 4) == 0
             ? 1
             : 0;
}
