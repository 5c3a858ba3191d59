// The AC-3 reader (see AC3File.h).
#include "AC3File.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AppBits.h"
#include "AudioReadAhead.h"
#include "AudioStartTime.h"
#include "File.h"
#include "FileSpec.h"

namespace {

// Reads AC-3 frames of either byte order, with or without a time stamp header before each, and
// hands them out in normal byte order. Open comes first, then ExtractAttributes, which sets the
// byte order, file type and frame stride that seeking, read-ahead and time stamps depend on.
// Frames then come either through a plain block buffer or through the read-ahead object, and the
// two keep separate positions. Both paths use mFrame as the shared work buffer, so a frame lasts
// there until the next read. WalkFrames counts frames from their headers without reading them
// through mFrame.
constexpr int32_t kHeaderBytes = 8;
constexpr int32_t kSamplesPerFrame = 1536;
constexpr int32_t kWindowFrames = 256;
// Must exceed the longest request WalkFrames makes, which is one header.
constexpr int32_t kWalkBlockBytes = 1 << 20;
// The block of plain reads.
constexpr int32_t kPlainBlockBytes = 256 << 10;
// bsid up to 16 (E-AC-3 included); higher values are no AC-3 stream.
constexpr int kLargestBsid = 16;

// kbit/s by frame size code (two codes a rate).
constexpr int32_t kBitRates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                   192, 224, 256, 320, 384, 448, 512, 576, 640};
// Indexed by fscod; code 3 has no entry, so callers test for it first.
constexpr int32_t kSampleRates[3] = {48000, 44100, 32000};

bool IsSync(const uint8_t* b) { return b[0] == 0x0B && b[1] == 0x77; }
bool IsSwappedSync(const uint8_t* b) { return b[0] == 0x77 && b[1] == 0x0B; }

// Works in place, and a second call restores the bytes. An odd last byte would stay as it is.
void SwapWords(uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// Two BCD digits whose tens digit has tensBits bits.
uint16_t FromBcd(uint8_t value, int tensBits) {
  // The mask drops flag bits above the tens digit: 0xA3 with 2 bits gives (10 & 3) * 10 + 3 = 23.
  // The digits themselves are not checked.
  return static_cast<uint16_t>(((value >> 4) & ((1 << tensBits) - 1)) * 10 + (value & 0x0F));
}

}  // namespace

CAC3File::CAC3File() : mReadAhead(std::make_unique<CAudioReadAhead>()) {}

CAC3File::~CAC3File() = default;

// The size is in 16-bit words, or 0 for a code outside the tables, which callers take as damage.
// At 48 kHz code 30 means 448 kbit/s and 896 words (1792 bytes); at 44.1 kHz code 0 gives 69 words
// and code 1 gives 70.
int32_t CAC3File::CalcFrameSize(int fscod, int frmsizecod) {
  if (fscod < 0 || fscod > 2 || frmsizecod < 0 || frmsizecod > 37) return 0;
  const int32_t rate = kBitRates[frmsizecod / 2];
  // A frame lasts 1536 samples; 44.1 kHz frames are one word longer at
  // every odd code.
  const int32_t words =
      static_cast<int32_t>(int64_t{rate} * 1000 * kSamplesPerFrame / (int64_t{kSampleRates[fscod]} * 16));
  return fscod == 1 ? words + (frmsizecod & 1) : words;
}

int CAC3File::Open(MFileSpecWin& spec) {
  mReadAhead->Stop();
  // Without this, reads could be answered with bytes of the file open before.
  DropPlainBlock();
  SetFileSpec(spec);
  return mFile.FOpen(MFile::kReadBinary) == 0 ? 0 : -1;
}

void CAC3File::Close() {
  DropPlainBlock();
  mFile.FClose();
}

int64_t CAC3File::Rewind() {
  mFrameNumber = 0;
  return PlainSeek(0);
}

// The position is the frame number times the first frame's stride, so it meets a frame start only
// where all frames before it have that size: with 1792 bytes, frame 10 is at 17920. With readAhead
// set, the plain position stays where it was.
int64_t CAC3File::SeekToFrame(int frame, int readAhead) {
  mFrameNumber = frame;
  const int64_t position = int64_t{mFrameStride} * frame;
  mReadAhead->SetPosition(position);
  if (readAhead != 0) return position;
  return PlainSeek(position);
}

int64_t CAC3File::GetReadAheadPosition() const { return mReadAhead->GetPosition(); }

// --- Attributes ---------------------------------------------------------------------------

void CAC3File::ExtractBigAttributes() {
  // The fields are taken strictly in stream order, so each skipped field must still be flushed.
  // mFrame must already be in normal byte order.
  CAppBits bits(mFrame, kHeaderBytes);
  bits.FlushBits(16);  // syncword
  bits.FlushBits(16);  // crc1
  const uint32_t fscod = bits.GetBits(2, CBITS_GET);
  if (fscod < 3) mSampleRate = kSampleRates[fscod];
  const uint32_t frmsizecod = bits.GetBits(6, CBITS_GET);
  // Codes 38 and up have no rate; ExtractAttributes turns such a header down afterwards.
  mBitRate = frmsizecod < 38 ? kBitRates[frmsizecod / 2] : -1;
  bits.FlushBits(5);  // bsid
  mBsmod = static_cast<ac3_bsmod_t>(bits.GetBits(3, CBITS_GET));
  const uint32_t acmod = bits.GetBits(3, CBITS_GET);
  mChannel = static_cast<ac3_channel_t>(acmod);
  // These fields exist only for some channel modes. With acmod 7 both mix levels are present, and
  // the LFE flag is bit 56 of the header's 64; skipping the wrong ones would read the flag from
  // another field.
  if ((acmod & 1) != 0 && acmod != 1) bits.FlushBits(2);  // cmixlev
  if ((acmod & 4) != 0) bits.FlushBits(2);                // surmixlev
  if (acmod == 2) bits.FlushBits(2);                      // dsurmod
  mLfeOn = static_cast<int32_t>(bits.GetBits(1, CBITS_GET));
}

void CAC3File::ExtractLittleAttributes() {
  SwapWords(mFrame, kHeaderBytes);
  ExtractBigAttributes();
}

// Clears the old values, checks the first header, measures the first frame, then walks the file.
// False means the file is not accepted, though some attributes may already be set.
bool CAC3File::ExtractAttributes() {
  mByteOrder = 0;
  mFileType = 0;
  mChannel = kAc3DualMono;
  mLfeOn = 0;
  mBsmod = kAc3MainComplete;
  mBitRate = 0;
  mSampleRate = 0;
  mTotalFrames = 0;
  mVBR = false;
  mFrameStride = 0;
  mStartOffsetSamples = 0;
  mStartOffsetFrames = 0;

  // The first byte becomes the file type, and ReadTimecodePack later picks the time stamp layout
  // by it.
  uint8_t first = 0;
  if (PlainRead(&first, 1) != 1) return false;
  mFileType = first;
  PlainSeek(0);
  if (HasTimeStamps()) {
    PlainSeek(kTimeStampBytes);
  } else if (first != 0x0B && first != 0x77) {
    return false;
  }
  if (PlainRead(mFrame, kHeaderBytes) != kHeaderBytes) return false;
  if (IsSync(mFrame)) {
    mByteOrder = 1;
    ExtractBigAttributes();
  } else if (IsSwappedSync(mFrame)) {
    mByteOrder = 0;
    ExtractLittleAttributes();
  } else {
    return false;
  }
  // mFrame holds the header in normal order now.
  const int fscod = mFrame[4] >> 6;
  const int bsid = mFrame[5] >> 3;
  // Refuses the codes for which CalcFrameSize gives 0, so a usable frame size is certain from here
  // on.
  if (fscod == 3 || (mFrame[4] & 0x3F) > 37 || bsid > kLargestBsid) return false;

  Rewind();
  int32_t words = 0;
  // If the first frame is cut short, stride and count stay 0 and the division is not reached.
  if (ReadOneAC3Frame(words, 0) == 1) {
    mFrameStride = 2 * words + (HasTimeStamps() ? kTimeStampBytes : 0);
    // A provisional count, needed by DetermineAc3VBR to find the last frame; the walk replaces it.
    mTotalFrames = static_cast<int32_t>(mFile.GetSize() / mFrameStride);
  }
  DetermineAc3VBR();
  // Counting walks every frame, so that it agrees with reading.
  mTotalFrames = WalkFrames();
  // A first frame followed by bytes that are no frame is no AC-3 stream.
  if (mDamagedFrame == 1) return false;
  Rewind();
  mFirstFrameTime.SetFrameType(kFrameType30);
  ReadFirstFrameTimecode(mFirstFrameTime);
  // Reading the time stamp moved the plain position, and the next reader expects frame 0.
  Rewind();
  return true;
}

void CAC3File::DetermineAc3VBR() {
  // Constant frame sizes put a sync word (behind a time stamp header when
  // there are some) at the last frame's computed place.
  const int64_t last = mTotalFrames > 0 ? int64_t{mTotalFrames - 1} * mFrameStride : 0;
  // Room for a time stamp header and the sync word behind it, so one read serves both layouts.
  uint8_t bytes[kTimeStampBytes + 2] = {};
  int32_t got = -1;
  // With 100 frames of 1792 bytes the probe is at 99 * 1792 = 177408. A failed seek leaves got at
  // -1, which counts as variable.
  if (PlainSeek(last) >= 0) got = PlainRead(bytes, sizeof bytes);
  // The length tests keep bytes that were not read out of the comparison.
  const bool synced = (got >= 2 && (IsSync(bytes) || IsSwappedSync(bytes))) ||
                      (got >= 18 && (IsSync(bytes + 16) || IsSwappedSync(bytes + 16)));
  mVBR = !synced;
}

// --- Frames ---------------------------------------------------------------------------------

int32_t CAC3File::ReadBytes(uint8_t* destination, int32_t count, bool readAhead) {
  if (count == 0) return 0;
  char* bytes = reinterpret_cast<char*>(destination);
  return readAhead ? mReadAhead->Read(bytes, count) : PlainRead(destination, count);
}

// mPlainPosition is where the next plain read starts; mFilePosition is where the file object
// stands, and -1 means unknown, which forces a seek before the next fill.
void CAC3File::DropPlainBlock() {
  mPlainBlockStart = 0;
  mPlainBlockBytes = 0;
  mPlainPosition = 0;
  mFilePosition = -1;
}

int64_t CAC3File::PlainSeek(int64_t position) {
  // The file object answers whether the position can be taken; the block
  // is kept, as it still holds the file's bytes where it started.
  const int64_t result = mFile.FSeek64(position, MFile::kSeekStart);
  mFilePosition = result;
  // A refused seek leaves the plain position unchanged.
  if (result >= 0) mPlainPosition = result;
  return result;
}

// Returns fewer bytes than asked at the end of the file; 0 or a negative value comes back only
// when nothing was copied. A read of 8 bytes at 262140 can take 4 from the block, refill at 262144
// and take the other 4.
int32_t CAC3File::PlainRead(uint8_t* destination, int32_t count) {
  int32_t got = 0;
  while (got < count) {
    const int64_t blockEnd = mPlainBlockStart + mPlainBlockBytes;
    if (mPlainPosition >= mPlainBlockStart && mPlainPosition < blockEnd) {
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(count - got, blockEnd - mPlainPosition));
      std::memcpy(destination + got, mPlainBlock.data() + (mPlainPosition - mPlainBlockStart),
                  static_cast<size_t>(n));
      got += n;
      mPlainPosition += n;
      continue;
    }
    // Fill the block from the plain position.
    if (mPlainBlock.empty()) mPlainBlock.resize(kPlainBlockBytes);
    // The two positions part when reads are served from the block after a seek, or when other code
    // moved the file object.
    if (mFilePosition != mPlainPosition) {
      mFilePosition = mFile.FSeek64(mPlainPosition, MFile::kSeekStart);
      if (mFilePosition != mPlainPosition) {
        mFilePosition = -1;
        return got > 0 ? got : -1;
      }
    }
    const int32_t n = mFile.FRead(reinterpret_cast<char*>(mPlainBlock.data()), kPlainBlockBytes);
    mPlainBlockStart = mPlainPosition;
    // A failed read leaves the block empty, so its old bytes are not served for the new place.
    mPlainBlockBytes = std::max(n, 0);
    mFilePosition = n > 0 ? mPlainPosition + n : -1;
    if (n <= 0) return got > 0 ? got : n;
  }
  return got;
}

// Gives 1 for a whole frame, 0 at the end, -1 when read-ahead cannot be set up, and kFrameDamaged
// for bytes that are no frame.
int CAC3File::ReadOneAC3Frame(int32_t& words, int readAhead) {
  const bool ahead = readAhead != 0;
  if (ahead && !mReadAhead->IsStarted()) {
    // Read-ahead starts with the first frame that asks for it; its window is sized by the stride,
    // which must be known by then.
    const int32_t started = mReadAhead->Start(mFile, mFrameStride * kWindowFrames);
    if (started == CAudioReadAhead::kReopenFailed || started == CAudioReadAhead::kNoBuffer) {
      return -1;
    }
    if (started != CAudioReadAhead::kStarted) return 0;
  }
  // Starting read-ahead opens the file again.
  if (ahead) mFilePosition = -1;
  // Taken before the time stamp, so a damage report names the start of the whole unit.
  const int64_t start = ahead ? mReadAhead->GetPosition() : mPlainPosition;
  if (HasTimeStamps()) {
    if (ahead) {
      mReadAhead->Read(reinterpret_cast<char*>(mTimeStamp.bytes), kTimeStampBytes);
    } else {
      // The plain path skips the time stamp without reading it; mTimeStamp is filled on the
      // read-ahead path only.
      mPlainPosition += kTimeStampBytes;
    }
  }
  const int32_t got = ReadBytes(mFrame, kHeaderBytes, ahead);
  // The end, or a last frame cut inside its header.
  if (got != kHeaderBytes) return 0;
  int result = kFrameDamaged;
  // At most one of the two readers runs: the first leaves 0B 77 in mFrame, which the second test
  // does not match.
  if (IsSync(mFrame)) result = ReadBigOneAC3Frame(words, readAhead);
  if (IsSwappedSync(mFrame)) result = ReadLittleOneAC3Frame(words, readAhead);
  if (result == kFrameDamaged) NoteDamage(mFrameNumber, start);
  // Only whole frames count, so after damage the number still names the damaged frame.
  if (result == 1) ++mFrameNumber;
  return result;
}

// Holds one damage at a time; a later one replaces it, and WalkFrames clears it.
void CAC3File::NoteDamage(int32_t frame, int64_t offset) {
  mDamagedFrame = frame;
  mDamagedOffset = offset;
  mErrorText.Format(u"%s : Damaged AC-3 frame %d at byte offset %s.", mFile.GetFilePath(), frame,
                    MString::FromUtf8(std::to_string(offset)));
}

int32_t CAC3File::WalkFrames() {
  mDamagedFrame = -1;
  mDamagedOffset = -1;
  mErrorText = MString();
  const int32_t skip = HasTimeStamps() ? kTimeStampBytes : 0;
  std::vector<uint8_t> block(kWalkBlockBytes);
  int64_t blockStart = 0;
  int32_t blockBytes = 0;
  // The count bytes at position, read into the block when they are not
  // there; false when the file ends first.
  // It reads past the plain block; the file object's position is its own.
  mFilePosition = -1;
  // The pointer lasts until the next call, which may refill the block. A refill starts at the
  // wanted position, so a request that straddles the block's end is read whole.
  auto at = [&](int64_t position, int32_t count) -> const uint8_t* {
    if (position < blockStart || position + count > blockStart + blockBytes) {
      if (mFile.FSeek64(position, MFile::kSeekStart) != position) return nullptr;
      blockBytes = std::max(mFile.FRead(reinterpret_cast<char*>(block.data()), kWalkBlockBytes), 0);
      blockStart = position;
      if (count > blockBytes) return nullptr;
    }
    return block.data() + (position - blockStart);
  };
  int32_t frames = 0;
  for (int64_t position = 0;; ++frames) {
    const uint8_t* header = at(position + skip, kHeaderBytes);
    if (!header) break;  // the end, or a last frame cut inside its header
    uint8_t bytes[kHeaderBytes];
    // Copied so that swapping does not change the block, where the same bytes may be looked at
    // again.
    std::memcpy(bytes, header, kHeaderBytes);
    const bool swapped = IsSwappedSync(bytes);
    if (swapped) SwapWords(bytes, kHeaderBytes);
    // A missing sync word and an impossible size code both end up as 0 words, hence as damage.
    const int32_t words = IsSync(bytes) ? CalcFrameSize(bytes[4] >> 6, bytes[4] & 0x3F) : 0;
    if (words == 0) {
      NoteDamage(frames, position);
      break;
    }
    // Only the frame's last byte is asked for, which proves the frame complete without touching
    // its body. Leaving the loop here skips the increment, so a cut frame is not counted.
    const int64_t next = position + skip + 2 * int64_t{words};
    // A last frame cut short ends the stream.
    if (!at(next - 1, 1)) break;
    position = next;
  }
  // The walk moved the file object, so plain reading is set back to the start.
  Rewind();
  return frames;
}

int CAC3File::ReadBigOneAC3Frame(int32_t& words, int readAhead) {
  return ReadFrameBody(words, readAhead != 0, false);
}

int CAC3File::ReadLittleOneAC3Frame(int32_t& words, int readAhead) {
  // The header has to be swapped first, because ReadFrameBody takes the frame size from it.
  SwapWords(mFrame, kHeaderBytes);
  return ReadFrameBody(words, readAhead != 0, true);
}

// Expects the header in mFrame in normal order. The largest size, 640 kbit/s at 32 kHz, is 1920
// words, so mFrame needs 3840 bytes.
int CAC3File::ReadFrameBody(int32_t& words, bool readAhead, bool swapped) {
  const int fscod = mFrame[4] >> 6;
  const int frmsizecod = mFrame[4] & 0x3F;
  words = CalcFrameSize(fscod, frmsizecod);
  if (words == 0) return kFrameDamaged;
  const int32_t rest = 2 * words - kHeaderBytes;
  // A body cut short is the end of the stream, not damage.
  if (ReadBytes(mFrame + kHeaderBytes, rest, readAhead) != rest) return 0;
  if (swapped) SwapWords(mFrame + kHeaderBytes, rest);
  return 1;
}

// Translates the results for callers: -1 at the end, kDamagedFrame for damage, 0 when read-ahead
// could not be set up, otherwise the bytes copied. The buffer must take the largest frame; the
// time stamp is not included.
int CAC3File::ReadOneFrame(uint8_t* buffer, int readAhead) {
  int32_t words = 0;
  const int result = ReadOneAC3Frame(words, readAhead);
  if (result == 0) return -1;
  if (result == kFrameDamaged) return kDamagedFrame;
  if (result < 0) return 0;
  std::memcpy(buffer, mFrame, static_cast<size_t>(2 * words));
  return 2 * words;
}

// --- Times ------------------------------------------------------------------------------------

void CAC3File::ReadFirstFrameTimecode(CTimecode& time) {
  // Reads at the plain position, so the caller rewinds first.
  if (HasTimeStamps()) {
    timeFrame_t header = {};
    if (PlainRead(header.bytes, kTimeStampBytes) != kTimeStampBytes) {
      time.SetTime(0, 0, 0, 0, kFrameType30);
      return;
    }
    ReadTimecodePack(header, time);
  } else if (mFileType == 0x0B) {
    time.SetTime(0, 0, 0, 0, kFrameType30);
  }
}

void CAC3File::ReadTimecodePack(const timeFrame_t& header, CTimecode& time) {
  const uint8_t* b = header.bytes;
  // In this layout the BCD values sit in the odd bytes 1 to 7 and there is no sample offset.
  if (mFileType == 0) {
    time.SetTime(FromBcd(b[1], 2), FromBcd(b[3], 3), FromBcd(b[5], 3), FromBcd(b[7], 2));
    return;
  }
  // Words in the stream's byte order; each value in a word's low byte.
  auto word = [&](int at) {
    // The bytes 03 20 give 800 in normal order, while swapped streams hold the same value as 20
    // 03.
    return static_cast<uint16_t>(mByteOrder == 1 ? (b[at] << 8) | b[at + 1] : b[at] | (b[at + 1] << 8));
  };
  auto low = [&](int at) { return static_cast<uint8_t>(word(at) & 0xFF); };
  mStartOffsetSamples = word(10);
  time.SetTime(FromBcd(low(2), 2), FromBcd(low(4), 3), FromBcd(low(6), 3), FromBcd(low(8), 2));
}

int32_t CAC3File::GetStartTimeOffset(frame_type_t type) const {
  return StartOffsetFrames(mStartOffsetSamples, mSampleRate, type);
}

// The result refers to a member that the next call overwrites.
CDuration& CAC3File::GetDuration(frame_type_t type) {
  const double seconds =
      mSampleRate > 0 ? static_cast<double>(mTotalFrames) * kSamplesPerFrame / mSampleRate : 0.0;
  CTimecode length;
  double rate = 0.0;
  if (type == kFrameType24)
    rate = 24.0;
  else if (type == kFrameType25)
    rate = 25.0;
  else if (type == kFrameType30)
    rate = 29.97;
  if (rate > 0.0) {
    // Rounded to the nearest frame: 1000 AC-3 frames at 48 kHz last 32 s, which makes 959 frames
    // at 29.97.
    const int32_t frames = static_cast<int32_t>(seconds * rate + 0.5);
    length.SetTotalFrame(frames + 1, type);
  }
  // Kept for DisplayStartTimeOffset, which shows the value of the latest call here.
  mStartOffsetFrames = GetStartTimeOffset(type);
  mFirstFrameTime.SetFrameType(type);
  // The start moves back by the offset, while mFirstFrameTime keeps the time read from the file.
  const CTimecode start = mFirstFrameTime - mStartOffsetFrames;
  mDuration.SetFrameType(type);
  mDuration.SetStartTime(start);
  mDuration.SetDuration(length);
  return mDuration;
}

void CAC3File::DisplayStartTimeOffset() { InformStartTimeAdjusted(mFile.GetFilePath(), mStartOffsetFrames); }
