// The DTS reader (see DtsFile.h).
#include "DtsFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AppBits.h"
#include "AudioReadAhead.h"
#include "AudioStartTime.h"
#include "Duration.h"
#include "File.h"
#include "FileSpec.h"
#include "WavFile.h"

namespace {

// Twenty whole slots of 2048 bytes. CountTotalFrames steps back through the file by this amount,
// so it must stay a multiple of the slot size or the blocks would no longer begin on slot
// boundaries.
constexpr int32_t kSearchBytes = 40960;
constexpr int32_t kDtsWalkBlockBytes = 1 << 20;
// More than the 13 bytes that get parsed, and even, because ReadDtsData refuses odd counts inside
// a WAV file.
constexpr int32_t kHeaderReadBytes = 16;
// The fields GetAttributes takes add up to 104 bits, from the 32-bit sync word through the 4-bit
// dialnorm, which is exactly 13 bytes.
constexpr int32_t kDtsHeaderBytes = 13;
constexpr int32_t kDtsWindowFrames = 512;
constexpr int32_t kSampleRate = 48000;
// The smallest core frame a header can describe (FSIZE 95).
constexpr int32_t kSmallestFrame = 96;
// Reaches through burst[17], the low byte of the sample offset, so InitStartTime can index the
// whole burst once this many bytes remain in the slot.
constexpr int32_t kBurstBytes = 18;
constexpr uint8_t kSync[4] = {0x7F, 0xFE, 0x80, 0x01};
constexpr uint8_t kBurstPreamble[4] = {0xF8, 0x72, 0x4E, 0x1F};

// The DVD-Video DTS frame sizes by bit rate index; bit rate = size x 750.
constexpr int32_t kFrameSizes[6] = {2013, 1006, 671, 503, 335, 251};

// Channels by AMODE 0 to 15; 16 and above (user-defined) count 9.
constexpr int32_t kChannelsOfAmode[16] = {1, 2, 2, 2, 2, 3, 3, 4, 4, 5, 6, 6, 6, 7, 8, 8};

// Needs four readable bytes in big-endian word order; data from a WAV file must have gone through
// ReadDtsData first.
bool AtDtsSync(const uint8_t* bytes) { return std::memcmp(bytes, kSync, 4) == 0; }

// SFREQ codes of 8 to 48 kHz; the others are invalid.
bool IsSamplingCode(uint32_t code) {
  return code == 1 || code == 2 || code == 3 || code == 6 || code == 7 || code == 8 || code == 11 ||
         code == 12 || code == 13;
}
// NBLKS: at least 6 blocks of 32 samples (the field holds blocks - 1).
constexpr uint32_t kFewestBlocks = 5;
// RATE codes above 29 are invalid.
constexpr uint32_t kLargestRateCode = 29;

// Two BCD digits whose tens digit has tensBits bits.
uint16_t DtsFromBcd(uint8_t value, int tensBits) {
  // The mask drops bits above the tens digit. With tensBits 3, 0x59 gives 5 * 10 + 9 = 59; with
  // tensBits 2, 0xC1 keeps none of the upper bits and gives 1.
  return static_cast<uint16_t>(((value >> 4) & ((1 << tensBits) - 1)) * 10 + (value & 0x0F));
}

// Reads bytes 5 to 7, so the caller must hold at least 8 bytes. Bytes 5 to 7 of 0x00, 0x3E, 0xD0
// give 0x3ED = 1005, and the frame is 1006 bytes because the field stores the size less one.
int32_t FrameSizeAt(const uint8_t* header) {
  // FSIZE: 14 bits from bit 46 of the frame.
  const uint32_t fsize =
      (uint32_t{header[5]} & 0x03) << 12 | uint32_t{header[6]} << 4 | uint32_t{header[7]} >> 4;
  return static_cast<int32_t>(fsize) + 1;
}

}  // namespace

CDtsFile::CDtsFile() : mReadAhead(std::make_unique<CAudioReadAhead>()) {}

// Defined here, where CAudioReadAhead is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
CDtsFile::~CDtsFile() { Close(); }

// An index outside 0 to 5 gives 0, which BitRateOfIndex passes on as a bit rate of 0.
int32_t CDtsFile::FrameSizeOfIndex(int32_t index) {
  return index >= 0 && index <= 5 ? kFrameSizes[index] : 0;
}

// At 48 kHz there are 93.75 frames of 512 samples a second, and 93.75 * 8 bits = 750. Index 1
// gives 1006 * 750 = 754500 bits a second.
int32_t CDtsFile::BitRateOfIndex(int32_t index) { return FrameSizeOfIndex(index) * 750; }

// Run before a new file is opened, so that a failed Open leaves no attributes, damage report or
// start time of the previous file behind.
void CDtsFile::ResetAttributes() {
  mChannels = mLfeOn = mAcmod = mBitRateIndex = mFrameSize = mBitRate = mTotalFrames = 0;
  mSamplingFrequency = kSampleRate;
  mEndOfData = false;
  mFrameStride = kSlotBytes;
  mFirstFrameOffset = 0;
  mSyncWord = 0;
  mHeader = dtsHeader_t();
  mSlotted = false;
  mWavContainer = false;
  mFirstFrameTime.SetTotalFrame(1, kFrameType30);
  mStartOffsetSamples = 0;
  mStartOffsetFrames = 0;
  mFrameNumber = 0;
  mDamagedFrame = -1;
  mErrorText = MString();
}

// The steps depend on each other: the search settles offset and layout, ExtractAttributes needs
// both, and InitStartTime needs the frame size to know where the first frame ends. The last two
// move the file position, hence the closing Rewind.
int CDtsFile::Open(MFileSpecWin& spec) {
  mReadAhead->Stop();
  ResetAttributes();
  SetFileSpec(spec);
  if (mFile.FOpen(MFile::kReadBinary) != 0) return kCannotOpen;
  if (const int found = SeekToFirstFrame(); found != 0) return found;
  if (!ExtractAttributes()) return kNoFrameHeader;
  InitStartTime();
  Rewind();
  return 0;
}

void CDtsFile::Close() {
  // Transfers still under way finish before the file goes.
  mReadAhead->Stop();
  mFile.FClose();
}

// The frame number goes back together with the position, because ReadOneFrame works out the byte
// offset of a damaged frame from it.
void CDtsFile::Rewind() {
  mFrameNumber = 0;
  mFile.FSeek64(mFirstFrameOffset, MFile::kSeekStart);
}

int64_t CDtsFile::GetReadAheadPosition() const { return mReadAhead->GetPosition(); }

// In a WAV file the stored bytes FE 7F 01 80 come back as 7F FE 80 01, so the callers can compare
// and parse as for a bare file. A short read of odd length leaves its last byte unswapped, and a
// negative result passes through unchanged.
int32_t CDtsFile::ReadDtsData(uint8_t* buffer, int32_t count) {
  const int32_t got = mFile.FRead(reinterpret_cast<char*>(buffer), count);
  if (!mWavContainer) return got;
  if (count % 2 != 0) return -1;
  for (int32_t i = 0; i + 1 < got; i += 2) std::swap(buffer[i], buffer[i + 1]);
  return got;
}

// Moves the file position, so callers seek again afterwards. It reads without swapping words and
// therefore serves bare files only.
bool CDtsFile::SyncAt(int64_t offset) {
  uint8_t bytes[4];
  return mFile.FSeek64(offset, MFile::kSeekStart) == offset &&
         mFile.FRead(reinterpret_cast<char*>(bytes), 4) == 4 && AtDtsSync(bytes);
}

// --- Finding the first frame -------------------------------------------------------------------

int CDtsFile::SeekToFirstFrame() {
  mFirstFrameOffset = 0;
  uint8_t tag[4] = {};
  if (mFile.FSeek64(0, MFile::kSeekStart) != 0) return kNoFirstFrame;
  const int32_t got = mFile.FRead(reinterpret_cast<char*>(tag), 4);
  // Set before the search starts, since ReadDtsData decides by this flag whether to swap words.
  mWavContainer = got == 4 && std::memcmp(tag, "RIFF", 4) == 0;
  return mWavContainer ? SearchWav() : SearchBare();
}

// A WAV file is accepted only in slots: sync words must stand at the start of the data and 2048
// bytes later, which takes at least 2052 bytes of data.
int CDtsFile::SearchWav() {
  CWavFile wav;
  if (wav.SkipToData(&mFile) != 0) return kNoFirstFrame;
  mFirstFrameOffset = mFile.FSeek64(0, MFile::kSeekCurrent);
  std::vector<uint8_t> bytes(kSearchBytes);
  const int32_t got = ReadDtsData(bytes.data(), kSearchBytes);
  const bool found = got >= kSlotBytes + 4 && AtDtsSync(bytes.data()) && AtDtsSync(&bytes[kSlotBytes]);
  if (found) mSlotted = true;
  mFile.FSeek64(mFirstFrameOffset, MFile::kSeekStart);
  return found ? 0 : kNoFirstFrame;
}

int CDtsFile::SearchBare() {
  std::vector<uint8_t> bytes(kSearchBytes);
  if (mFile.FSeek64(0, MFile::kSeekStart) != 0) return kNoFirstFrame;
  int32_t count = mFile.FRead(reinterpret_cast<char*>(bytes.data()), kSearchBytes);
  if (count >= 4 && AtDtsSync(bytes.data())) {
    // Frames back to back whose size divides 2048 also put a sync word at
    // 2048: a sync word right behind the first frame tells them from slots.
    const int32_t frameSize = count >= 8 ? FrameSizeAt(bytes.data()) : 0;
    // With 1024-byte frames, sync words stand at 0, 1024 and 2048; the one at 1024 proves the
    // frames are back to back. A frame of exactly 2048 bytes counts as slotted, which gives the
    // same stride. The lower limit of 4 keeps the second sync word from overlapping the first.
    const bool backToBack =
        frameSize >= 4 && frameSize < kSlotBytes && frameSize + 4 <= count && AtDtsSync(&bytes[frameSize]);
    mSlotted = !backToBack && count >= kSlotBytes + 4 && AtDtsSync(&bytes[kSlotBytes]);
    mFile.FSeek64(0, MFile::kSeekStart);
    return 0;
  }
  // A file that does not start with a frame is taken only in slots.
  mSlotted = true;
  int64_t base = 0;  // the file offset of bytes[0]
  while (count >= 4) {
    for (int32_t i = 0; i + 4 <= count; ++i) {
      if (!AtDtsSync(&bytes[i])) continue;
      mFirstFrameOffset = base + i;
      // The first sync word decides: without another one a slot later the search ends, and later
      // candidates are not tried.
      if (!SyncAt(mFirstFrameOffset + kSlotBytes)) return kNoFirstFrame;
      mFile.FSeek64(mFirstFrameOffset, MFile::kSeekStart);
      return 0;
    }
    // The last three bytes move to the front so that a sync word split between two reads is still
    // found. After a full first block, base becomes 40957 and the next read fills in from
    // bytes[3].
    std::memmove(bytes.data(), &bytes[count - 3], 3);
    base += count - 3;
    const int32_t more = mFile.FRead(reinterpret_cast<char*>(&bytes[3]), kSearchBytes - 3);
    if (more <= 0) break;
    count = 3 + more;
  }
  return kNoFirstFrame;
}

// --- Attributes --------------------------------------------------------------------------------

int CDtsFile::GetAttributes() {
  uint8_t bytes[kHeaderReadBytes] = {};
  if (ReadDtsData(bytes, kHeaderReadBytes) != kHeaderReadBytes) return kNoFrameHeader;
  CAppBits bits(bytes, kDtsHeaderBytes);
  auto get = [&bits](int n) { return bits.GetBits(n, CBITS_GET); };
  // Each get takes the next bits of the stream, so the order of these calls is the header layout
  // and must not change.
  mSyncWord = get(32);
  dtsHeader_t& h = mHeader;
  h.ftype = get(1);
  h.shortCount = get(5);
  h.cpf = get(1);
  h.nblks = get(7);
  h.fsize = get(14);
  h.amode = get(6);
  h.sfreq = get(4);
  h.rate = get(5);
  h.fixedBit = get(1);
  h.dynf = get(1);
  h.timef = get(1);
  h.auxf = get(1);
  h.hdcdExtAudioId = get(4);
  h.extAudio = get(1);
  h.aspf = get(1);
  h.lff = get(2);
  h.hflag = get(1);
  // With CPF set the header CRC stands here; it is not skipped (the DVD
  // check refuses such streams).
  h.filts = get(1);
  h.vernum = get(4);
  h.chist = get(2);
  h.pcmr = get(3);
  h.sumf = get(1);
  h.sums = get(1);
  h.dialnorm = get(4);

  mAcmod = static_cast<int32_t>(h.amode);
  mChannels = h.amode < 16 ? kChannelsOfAmode[h.amode] : 9;
  if (h.lff != 0) mLfeOn = static_cast<int32_t>(h.lff);
  mFrameSize = static_cast<int32_t>(h.fsize) + 1;
  // Index 5 stands both for 251 bytes and for a size not in the table: 671 gives 2, but 1000 also
  // gives 5. CheckDVDStandard looks the size up again to tell these apart.
  mBitRateIndex = 5;
  for (int32_t i = 0; i < 5; ++i) {
    if (kFrameSizes[i] == mFrameSize) mBitRateIndex = i;
  }
  // No core frame is smaller; random bytes behind a sync word name a
  // sampling frequency, a block count or a bit rate that no stream has.
  if (mFrameSize < kSmallestFrame || !IsSamplingCode(h.sfreq) || h.nblks < kFewestBlocks ||
      h.rate > kLargestRateCode) {
    return kNoFrameHeader;
  }
  return 0;
}

bool CDtsFile::ExtractAttributes() {
  mChannels = mLfeOn = mBitRateIndex = mFrameSize = 0;
  mEndOfData = false;
  // Fixed at 48000 and not derived from the header; CheckDVDStandard reports a stream whose
  // sampling code differs.
  mSamplingFrequency = kSampleRate;
  Rewind();
  if (GetAttributes() != 0) return false;
  // Relies on SeekToFirstFrame having set the offset and the slot flag. WAV files are slotted, so
  // the unswapped SyncAt below is not used on them.
  const bool backToBack = mFirstFrameOffset == 0 && !mSlotted;
  // A frame must fit its slot: a larger one would be handed out beyond
  // the bytes read.
  if (!backToBack && mFrameSize > kSlotBytes) return false;
  mFrameStride = backToBack ? mFrameSize : kSlotBytes;
  // Back to back, a second frame follows the first where the file goes on.
  // A first frame larger than the file is none.
  if (backToBack &&
      (mFile.GetSize() < mFrameSize || (mFile.GetSize() > int64_t{mFrameSize} + 4 && !SyncAt(mFrameSize)))) {
    return false;
  }
  mBitRate = BitRateOfIndex(mBitRateIndex);
  CountTotalFrames();
  Rewind();
  return true;
}

void CDtsFile::CountTotalFrames() {
  const int64_t size = mFile.GetSize();
  // Whole strides only; a partial one at the end of the file is not counted.
  int64_t total = size > mFirstFrameOffset ? (size - mFirstFrameOffset) / mFrameStride : 0;
  if (mFrameStride == kSlotBytes) {
    // Slots at the end that do not begin with a sync word are padding.
    std::vector<uint8_t> block(kSearchBytes);
    int64_t end = mFirstFrameOffset + total * kSlotBytes;
    bool synced = false;
    while (total > 0 && !synced) {
      // Works backwards from the last slot. With 25 slots from offset 0, the first block covers
      // slots 5 to 24; if 23 and 24 have no sync word, the total drops to 23 and the loop stops at
      // slot 22.
      const int64_t start = std::max(mFirstFrameOffset, end - kSearchBytes);
      const int32_t want = static_cast<int32_t>(end - start);
      if (mFile.FSeek64(start, MFile::kSeekStart) != start || ReadDtsData(block.data(), want) != want) {
        break;
      }
      for (int32_t slot = want - kSlotBytes; slot >= 0 && !synced; slot -= kSlotBytes) {
        synced = AtDtsSync(&block[static_cast<size_t>(slot)]);
        if (!synced) --total;
      }
      end = start;
    }
  }
  // Padding is trimmed before this walk, otherwise its missing sync words would be reported as a
  // damaged frame.
  total = std::min(total, CountSyncedFrames(total));
  mTotalFrames = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
  Rewind();
}

int64_t CDtsFile::CountSyncedFrames(int64_t limit) {
  // Frames are read in blocks of whole strides (even, for the words of a
  // WAV container).
  const int64_t perBlock = std::max<int64_t>(kDtsWalkBlockBytes / mFrameStride, 1);
  // One byte more for an odd stride's even read.
  std::vector<uint8_t> block(static_cast<size_t>(perBlock * mFrameStride) + 1);
  for (int64_t frame = 0; frame < limit;) {
    const int64_t start = mFirstFrameOffset + frame * mFrameStride;
    const int32_t want = static_cast<int32_t>(std::min(limit - frame, perBlock) * mFrameStride);
    // Seeks for each block, because the read before may have taken one byte beyond the last frame
    // to stay even.
    if (mFile.FSeek64(start, MFile::kSeekStart) != start) return frame;
    const int32_t got = ReadDtsData(block.data(), want + (want & 1));
    for (int32_t at = 0; at + 4 <= got && frame < limit; at += mFrameStride, ++frame) {
      if (!AtDtsSync(&block[static_cast<size_t>(at)])) {
        mDamagedFrame = static_cast<int32_t>(std::min<int64_t>(frame, INT32_MAX));
        mErrorText.Format(u"%s : Damaged DTS frame %d at byte offset %s.", mFile.GetFilePath(), mDamagedFrame,
                          MString::FromUtf8(std::to_string(start + at)));
        return frame;
      }
    }
    // A short read ends the count without noting damage. It also keeps the loop from repeating
    // forever when nothing more can be read.
    if (got < want) return frame;
  }
  return limit;
}

// --- Frames ----------------------------------------------------------------------------------------

int CDtsFile::ReadOneFrame(uint8_t* buffer, int readAhead) {
  return ReadOneFrame(buffer, kSlotBytes, readAhead);
}

int CDtsFile::ReadOneFrame(uint8_t* buffer, int32_t bufferBytes, int readAhead) {
  // The buffer must hold a stride, not just a frame: a slotted stream of 1006-byte frames still
  // needs 2048 bytes.
  if (!buffer || bufferBytes < mFrameStride) return kBufferTooSmall;
  int32_t got = 0;
  // Read-ahead data does not pass through ReadDtsData, which does the word swapping, so WAV files
  // take the plain path.
  if (readAhead != 0 && !mWavContainer) {
    // Started by the first call that asks for it, and from the first frame, wherever plain reading
    // stands.
    if (!mReadAhead->IsStarted()) {
      mReadAhead->SetPosition(mFirstFrameOffset);
      const int32_t started = mReadAhead->Start(mFile, mFrameStride * kDtsWindowFrames);
      if (started == CAudioReadAhead::kReopenFailed) return kCannotReopen;
      if (started != CAudioReadAhead::kStarted) return kNoReadAhead;
    }
    got = mReadAhead->Read(reinterpret_cast<char*>(buffer), mFrameStride);
  } else {
    got = ReadDtsData(buffer, mFrameStride);
  }
  if (got < 0) return kReadError;
  if (got < mFrameStride) {
    mEndOfData = true;
    return 0;
  }
  if (!AtDtsSync(buffer)) {
    mDamagedFrame = mFrameNumber;
    // Widened before multiplying: frame 1048576 of a slotted stream lies 2147483648 bytes in, one
    // more than an int32_t holds.
    const int64_t offset = mFirstFrameOffset + int64_t{mFrameNumber} * mFrameStride;
    mErrorText.Format(u"%s : Damaged DTS frame %d at byte offset %s.", mFile.GetFilePath(), mFrameNumber,
                      MString::FromUtf8(std::to_string(offset)));
    return kNoSync;
  }
  ++mFrameNumber;
  return mFrameSize;
}

// --- Times ---------------------------------------------------------------------------------------

void CDtsFile::InitStartTime() {
  mFirstFrameTime.SetTotalFrame(1, kFrameType30);
  mStartOffsetSamples = 0;
  // Without slots there is no padding behind the frame that could hold a burst, so the default
  // start time stays.
  if (!mSlotted) return;
  uint8_t slot[kSlotBytes];
  if (mFile.FSeek64(mFirstFrameOffset, MFile::kSeekStart) != mFirstFrameOffset ||
      ReadDtsData(slot, kSlotBytes) != kSlotBytes) {
    return;
  }
  // Tries each byte position from the end of the frame to the last that leaves room for a whole
  // burst, 2030. ExtractAttributes has made sure that the frame fits in the slot.
  for (int32_t at = mFrameSize; at + kBurstBytes <= kSlotBytes; ++at) {
    const uint8_t* burst = slot + at;
    if (std::memcmp(burst, kBurstPreamble, 4) != 0 || (burst[5] & 0x1F) != 2) continue;
    mStartOffsetSamples = static_cast<uint16_t>(burst[16] << 8 | burst[17]);
    mFirstFrameTime.SetTime(DtsFromBcd(burst[9], 2), DtsFromBcd(burst[11], 3), DtsFromBcd(burst[13], 3),
                            DtsFromBcd(burst[15], 2));
    return;
  }
}

int32_t CDtsFile::GetStartTimeOffset(frame_type_t type) const {
  return StartOffsetFrames(mStartOffsetSamples, mSamplingFrequency, type);
}

int CDtsFile::GetDuration(CDuration* duration, frame_type_t type) {
  double rate = 29.97;
  if (type == kFrameType24)
    rate = 23.976;
  else if (type == kFrameType25)
    rate = 25.0;
  // 1000 frames last 1000 * 512 / 48000 = 10.667 seconds; at 25 a second that is 266.67, which the
  // next line rounds to 267.
  const double seconds = static_cast<double>(mTotalFrames) * kSamplesPerFrame / kSampleRate;
  const int32_t frames = static_cast<int32_t>(std::trunc(seconds * rate + 0.5));
  CTimecode length;
  length.SetTotalFrame(frames + 1, type);
  // Kept for DisplayStartTimeOffset, which reports 0 until this method has run. It is updated even
  // when duration is null.
  mStartOffsetFrames = GetStartTimeOffset(type);
  mFirstFrameTime.SetFrameType(type);
  const CTimecode start = mFirstFrameTime - mStartOffsetFrames;
  if (duration) {
    duration->SetFrameType(type);
    duration->SetStartTime(start);
    duration->SetDuration(length);
  }
  return 0;
}

void CDtsFile::DisplayStartTimeOffset() { InformStartTimeAdjusted(mFile.GetFilePath(), mStartOffsetFrames); }

// --- DVD check --------------------------------------------------------------------------------------

int CDtsFile::CheckDVDStandard() const {
  int mask = 0;
  if (mSyncWord != kSyncWord) mask |= kDvdSync;
  // Returns at once and drops a sync bit already set, so this result is not combined with others.
  if (mHeader.cpf != 0) return kDvdCrcPresent;
  // Counts the channels named by AMODE; the low-frequency channel is held apart in mLfeOn. AMODE 9
  // with 5 channels passes, AMODE 10 with 6 does not.
  if (mChannels > 5) mask |= kDvdChannels;
  if (mBitRateIndex > 5) mask |= kDvdBitRateIndex;
  if (mHeader.sfreq != 13) mask |= kDvdSamplingFrequency;
  // The same fallback as in GetAttributes, so an unlisted size such as 1000 sets kDvdFrameSize but
  // not kDvdIndexMismatch as well.
  int32_t position = 5;
  bool listed = false;
  for (int32_t i = 0; i < 6; ++i) {
    if (kFrameSizes[i] == mFrameSize) {
      position = i;
      listed = true;
      break;
    }
  }
  if (!listed) mask |= kDvdFrameSize;
  if (position != mBitRateIndex) mask |= kDvdIndexMismatch;
  return mask;
}
