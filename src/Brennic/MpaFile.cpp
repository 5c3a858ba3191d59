// The MPEG audio reader (see MpaFile.h): opening the three streams with
// their first-frame checks, reading and counting frames.
#include "MpaFile.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <new>

#include "AudioReadAhead.h"
#include "File.h"
#include "FileSpec.h"
#include "MessageAction.h"

namespace {

constexpr int32_t kReadAheadWindow = 0x40000;
// At 0.024 s a frame this limit comes to 12672 bits, or 1584 bytes, for one extension frame.
constexpr int32_t kMaxExtBitrate = 528000;
// These bytes are read first because they hold the frame's length. A length below 5 is refused,
// since the count of bytes still to read would be negative.
constexpr int32_t kExtHeaderBytes = 5;
constexpr int32_t kDvdFrequency = 48000;

// The DVD range of the main bit rate for the main channel count.
bool InDvdRange(int32_t channels, int32_t bitrate) {
  // 224000 is refused for one channel and accepted for two. A rate of 0 fails for both, so it does
  // not get as far as the frame size.
  if (channels == 1) return bitrate >= 64000 && bitrate <= 192000;
  if (channels == 2) return bitrate >= 64000 && bitrate <= 384000;
  return true;
}

char* Bytes(uint8_t* buffer) { return reinterpret_cast<char*>(buffer); }

}  // namespace

CMpaFile::CMpaFile() = default;

CMpaFile::~CMpaFile() {
  Close();
  ReleaseMpegAudioBuffer();
}

void CMpaFile::ReleaseMpegAudioBuffer() {
  for (SStream* stream : {&mMain, &mExt, &mCombined}) stream->frame.buffer.reset();
}

// Allocates all three buffers whichever stream is opened, because opening the combined stream also
// writes into the buffers of mMain and mExt. Buffers that exist are kept, so repeated calls cost
// little, and a call after a failure goes on with those still absent.
int CMpaFile::MemAllocations() {
  for (SStream* stream : {&mMain, &mExt, &mCombined}) {
    if (stream->frame.buffer) continue;
    stream->frame.buffer.reset(new (std::nothrow) uint8_t[mpa::kFrameBufferSize]());
    if (!stream->frame.buffer) return -1;
  }
  return 0;
}

// Drops the file and the path but keeps the frame buffer, the data offset and length, and the head
// and tail bytes.
void CMpaFile::CloseStream(SStream& stream) {
  if (stream.file) stream.file->FClose();
  stream.file.reset();
  stream.path.reset();
  stream.readable = false;
  stream.writable = false;
}

void CMpaFile::Close() {
  CloseStream(mMain);
  CloseStream(mExt);
  CloseStream(mCombined);
  // Without a reader object, the next read with read-ahead makes a new one in StartReadAhead.
  mReadAhead.reset();
}

int CMpaFile::OpenPathOf(SStream& stream, const char16_t* path) {
  if (!path) return -2;
  // This destroys the stream's old path string, so the path argument must not point into it.
  CloseStream(stream);
  stream.path.reset(new (std::nothrow) MString(path));
  stream.file.reset(new (std::nothrow) MFileUniv);
  if (!stream.path || !stream.file) return -1;
  return 0;
}

int CMpaFile::OpenMain(const char16_t* path, openMode_t mode) {
  if (const int result = OpenPathOf(mMain, path); result != 0) return result;
  MFileSpecWin spec(path);
  return OpenMain(spec, mode);
}

int CMpaFile::OpenExt(const char16_t* path, openMode_t mode) {
  if (const int result = OpenPathOf(mExt, path); result != 0) return result;
  MFileSpecWin spec(path);
  return OpenExt(spec, mode);
}

int CMpaFile::Open(const char16_t* path, openMode_t mode) {
  if (const int result = OpenPathOf(mCombined, path); result != 0) return result;
  MFileSpecWin spec(path);
  return Open(spec, mode);
}

// An offset and length of 0 describe a bare stream: the audio starts at the first byte and has no
// known end.
void CMpaFile::ForgetData(SStream& stream) {
  stream.dataOffset = 0;
  stream.dataLength = 0;
}

int CMpaFile::CheckMain(MFileSpecWin& spec) {
  ForgetData(mMain);
  return OpenMain(spec, kOpenRead);
}

int CMpaFile::CheckMain(const char16_t* path) {
  ForgetData(mMain);
  return OpenMain(path, kOpenRead);
}

int CMpaFile::CheckExt(MFileSpecWin& spec) {
  ForgetData(mExt);
  return OpenExt(spec, kOpenRead);
}

int CMpaFile::CheckExt(const char16_t* path) {
  ForgetData(mExt);
  return OpenExt(path, kOpenRead);
}

// --- Opening ----------------------------------------------------------------------

int CMpaFile::PrepareStream(SStream& stream, MFileSpecWin& spec) {
  if (MemAllocations() != 0) return -1;
  // A file object made by OpenPathOf or left from an earlier open is used again.
  if (!stream.file) stream.file.reset(new (std::nothrow) MFileUniv);
  if (!stream.file) return -1;
  if (!stream.path || *stream.path != spec.GetFilePath()) {
    stream.path.reset(new (std::nothrow) MString(spec.GetFilePath()));
    if (!stream.path) return -1;
  }
  // Both flags stay down until the open has succeeded, so after a failure halfway the frame
  // readers return -11 instead of reading from an unchecked position.
  stream.readable = false;
  stream.writable = false;
  stream.frame.endOfStream = false;
  return 0;
}

// Finds where the audio data starts. The scan opens the file through an object of its own, so
// stream.file need not be open yet. A file without the AIFF-C tags gives start 0 and length 0 and
// is then read as a bare stream from its first byte.
int CMpaFile::ScanStream(SStream& stream, MFileSpecWin& spec) {
  const int start =
      GetMpegAudioTimeCode(spec, stream.dataLength, stream.head, stream.tail, &stream.tailComplete);
  if (start < 0) return start;
  stream.dataOffset = start;
  return 0;
}

// The multichannel header is parsed only when the first frame has room for it. Without this reset,
// a file with no such header would keep the words of the file before it, and the frame readers
// would look for extension frames that are not there.
void CMpaFile::ResetFirstFrameWords() {
  mMcHeader = mpegMcHeader();
  mDrc = drc();
  mExtChannels = 0;
  mMpegType = 0;
}

int CMpaFile::FinishOpen(SStream& stream) {
  // The checks have consumed the first frame, so the position goes back to let the first read
  // deliver it again.
  if (stream.file->FSeek64(stream.dataOffset, MFile::kSeekStart) < 0) return -5;
  stream.frame.endOfStream = false;
  stream.readable = true;
  return 0;
}

int CMpaFile::OpenMain(MFileSpecWin& spec, openMode_t mode) {
  if (const int result = PrepareStream(mMain, spec); result != 0) return result;
  // Writing only creates the file: there is no scan or first-frame check, and readable stays
  // false.
  if (mode == kOpenWrite) {
    if (mMain.file->FOpen(spec, MFile::kCreateBinaryToo) != 0) return -3;
    mMain.writable = true;
    return 0;
  }
  if (mode != kOpenRead) return -4;
  ResetFirstFrameWords();
  if (const int result = ScanStream(mMain, spec); result != 0) return result;
  if (mMain.file->FOpen(spec, MFile::kReadBinary) != 0) return -3;
  if (mMain.file->FSeek64(mMain.dataOffset, MFile::kSeekStart) < 0) return -5;
  // The result 4 is the number of header bytes already read, which stand at the front of the
  // buffer; the next read fills in the rest of the frame behind them.
  if (const int result = ReadMainAttribute(); result != 4) return result;
  const int32_t size = mMain.frame.size;
  if (mMain.file->FRead(Bytes(mMain.frame.buffer.get()) + 4, size - 4) != size - 4) return -5;
  int64_t p = 0;
  if (RoomForMcHeader(size, p)) {
    TakeMcHeader(p, size);
    const bool extension = mMcHeader.ext_bit_stream_present != 0;
    if (mExtChannels != 0 && extension) mMpegType = 1;
    // An extension flag without any extension channel is cleared, because the readers go by this
    // flag when they decide whether an extension frame follows.
    if (mExtChannels == 0 && extension) mMcHeader.ext_bit_stream_present = 0;
  }
  return FinishOpen(mMain);
}

// The main stream must be opened first: the extension's bit rate is worked out from
// mSamplingFrequency, and the totals from the main frame's size and bit rate. The file is opened
// for reading in either mode, but only kOpenRead scans for the data start; otherwise the offset
// the stream already holds is used.
int CMpaFile::OpenExt(MFileSpecWin& spec, openMode_t mode) {
  if (const int result = PrepareStream(mExt, spec); result != 0) return result;
  if (mode == kOpenRead) {
    if (const int result = ScanStream(mExt, spec); result != 0) return result;
  }
  if (mExt.file->FOpen(spec, MFile::kReadBinary) != 0) {
    mExt.file.reset();
    return -16;
  }
  if (mExt.file->FSeek64(mExt.dataOffset, MFile::kSeekStart) < 0) return -5;
  if (const int result = ReadExtAttribute(); result != 5) return result;
  return FinishOpen(mExt);
}

int CMpaFile::Open(MFileSpecWin& spec, openMode_t mode) {
  if (const int result = PrepareStream(mCombined, spec); result != 0) return result;
  // A new combined stream: nothing read or counted of an earlier one counts.
  mReadAhead.reset();
  mTotalFrames = 0;
  mMaxBitrate = 0;
  mMaxMainBitrate = 0;
  if (mode == kOpenWrite) {
    if (mCombined.file->FOpen(spec, MFile::kCreateBinaryToo) != 0) {
      mCombined.file.reset();
      return -3;
    }
    mCombined.writable = true;
    return 0;
  }
  if (mode != kOpenRead) return -4;
  // Stays 1 unless a second main frame header turns up where the extension header belongs.
  mExtHeaderFlag = 1;
  ResetFirstFrameWords();
  if (const int result = ScanStream(mCombined, spec); result != 0) return result;
  if (mCombined.file->FOpen(spec, MFile::kReadBinary) != 0) {
    mCombined.file.reset();
    return -3;
  }
  if (mCombined.file->FSeek64(mCombined.dataOffset, MFile::kSeekStart) < 0) return -5;
  if (const int result = ReadFirstHeader(mCombined, true); result != 0) return result;
  const int32_t size = mCombined.frame.size;
  uint8_t* frame = mCombined.frame.buffer.get();
  if (mCombined.file->FRead(Bytes(frame) + 4, size - 4) != size - 4) return -5;
  // RoomForMcHeader, TakeDRC and TakeMcHeader read the main stream's buffer, so the frame has to
  // be there before they run.
  std::memcpy(mMain.frame.buffer.get(), frame, static_cast<size_t>(size));

  int64_t p = 0;
  if (!RoomForMcHeader(size, p)) return FinishOpen(mCombined);
  // An MPEG-1 Layer II header right behind the frame: no extension frame.
  uint8_t next[2] = {};
  // The mask drops the lowest bit, the protection bit, so both FF FC and FF FD match. On a match
  // the multichannel words keep their reset values and the stream is read as main frames only. A
  // file that ends after one frame fails the two-byte read and goes on below.
  if (mCombined.file->FRead(Bytes(next), 2) == 2 && ((next[0] << 8 | next[1]) & 0xFFFE) == 0xFFFC) {
    return FinishOpen(mCombined);
  }
  // Steps back over the two bytes just looked at, since the extension header would begin there.
  if (mCombined.file->FSeek64(mCombined.dataOffset + size, MFile::kSeekStart) < 0) return -5;
  // Moves p onward through the reference; the flags at the end of this method are found relative
  // to it.
  TakeMcHeader(p, size);
  if (mExtChannels == 0) {
    mMcHeader.ext_bit_stream_present = 0;
    return FinishOpen(mCombined);
  }
  if (mMcHeader.ext_bit_stream_present == 0) return FinishOpen(mCombined);

  mMpegType = 1;
  uint8_t* ext = mExt.frame.buffer.get();
  if (mCombined.file->FRead(Bytes(ext), kExtHeaderBytes) != kExtHeaderBytes) return -5;
  const mpegExtHeader header = mpa::ParseExtHeader(ext);
  // The flag reaches CheckDVDStandard as kDvdExtHeader if a caller asks for the mask after this
  // failure.
  if (header.ext_syncword == mpa::kSyncWord) {
    mExtHeaderFlag = 0;
    return -12;
  }
  if (header.ext_syncword != mpa::kExtSyncWord || header.ext_length < kExtHeaderBytes) return -20;
  mExtHeader = header;
  mExt.frame.size = static_cast<int32_t>(header.ext_length);
  mCombined.frame.size = size + mExt.frame.size;
  mExtBitrate = mpa::ExtBitrate(mExt.frame.size, mSamplingFrequency);
  // Refused before FinishOpen, so the stream does not become readable.
  if (mExtBitrate > kMaxExtBitrate) return -18;
  mTotalBitrate = mMainBitrate + mExtBitrate;
  // Behind the multichannel header: mc_crc_check, then the three flags.
  p += 16;
  const uint8_t* main = mMain.frame.buffer.get();
  mTcSbgrSelect = mpa::get_bits(main, 1, p);
  mDynCrossOn = mpa::get_bits(main, 1, p + 1);
  mMcPredictionOn = mpa::get_bits(main, 1, p + 2);
  return FinishOpen(mCombined);
}

// --- The first frame ----------------------------------------------------------------

int CMpaFile::ReadFirstHeader(SStream& stream, bool report) {
  // Sets the words both kinds of open share and leaves the file four bytes into the frame. The
  // order matters: the bit rate range depends on the channel count, and the frame size on the bit
  // rate and the frequency. Only a wrong layer or frequency shows a message, and only with report
  // set.
  uint8_t* frame = stream.frame.buffer.get();
  if (stream.file->FRead(Bytes(frame), 4) != 4) return -5;
  mHeader = mpa::ParseFrameHeader(frame);
  if (mHeader.syncword != mpa::kSyncWord) return -13;
  if (mHeader.layer != mpa::kLayerTwoCode) {
    if (report) CMessageAction::Error(nullptr, u"MPEG Audio isn't Layer II");
    return -7;
  }
  mMainChannels = mpa::MainChannelsOf(mHeader.mode);
  mTotalChannels = mMainChannels;
  if (mMainChannels < 1 || mMainChannels > 8) return -10;
  mMainBitrate = mpa::BitrateOf(mHeader.bitrate_index);
  mTotalBitrate = mMainBitrate;
  if (!InDvdRange(mMainChannels, mMainBitrate)) return -8;
  mSamplingFrequency = mpa::SamplingFrequencyOf(mHeader.sampling_frequency);
  if (mSamplingFrequency != kDvdFrequency) {
    if (report) {
      MString text;
      text.Format(u"Sampling frequency is %d, must be 48000", mSamplingFrequency);
      CMessageAction::Error(nullptr, text);
    }
    return -9;
  }
  // A Layer II frame holds 1152 samples, so 224000 bit/s at 48000 Hz gives 144 * 224000 / 48000 =
  // 672 bytes.
  mMain.frame.size = mpa::MainFrameSize(mMainBitrate, mSamplingFrequency);
  mCombined.frame.size = mMain.frame.size;
  return 0;
}

// Sets p to the bit where the multichannel header would start and tells whether 35 bits are left
// there. With 16 to 34 bits left only the dynamic range word is taken: in a frame of 672 bytes, or
// 5376 bits, p = 5350 leaves 26, so mDrc is set and the result is false.
bool CMpaFile::RoomForMcHeader(int32_t frameSize, int64_t& p) {
  p = mpa::seekMpeg2Header(mMain.frame.buffer.get(), mHeader);
  const int64_t room = int64_t{frameSize} * 8 - p;
  if (room >= 35) return true;
  if (room >= 16) TakeDRC(frameSize);
  return false;
}

// The word is taken from the last two bytes of the frame, at byte 670 of a 672-byte frame.
void CMpaFile::TakeDRC(int32_t frameSize) { mDrc = mpa::SetDRC(mMain.frame.buffer.get(), frameSize - 2); }

// Expects the 35 bits RoomForMcHeader has checked, and the frame in the main stream's buffer.
void CMpaFile::TakeMcHeader(int64_t& p, int32_t frameSize) {
  const uint8_t* frame = mMain.frame.buffer.get();
  mMcHeader.ext_bit_stream_present = mpa::get_bits(frame, 1, p);
  p += 1;
  if (mMcHeader.ext_bit_stream_present != 0) {
    // The 35 bits checked before are the flag and 34 more. With the flag set, 8 bits of n_ad_bytes
    // come in between, so 8 + 34 = 42 must be left. With fewer, the flag is cleared and
    // mExtChannels keeps the 0 from the reset.
    if (int64_t{frameSize} * 8 - p < 42) {
      TakeDRC(frameSize);
      mMcHeader.ext_bit_stream_present = 0;
      return;
    }
    mMcHeader.n_ad_bytes = mpa::get_bits(frame, 8, p);
    p += 8;
  }
  // With an extension the word is read only if n_ad_bytes leaves room for its two bytes; otherwise
  // mDrc keeps its reset value.
  if (mMcHeader.ext_bit_stream_present == 0 || mMcHeader.n_ad_bytes >= 2) TakeDRC(frameSize);
  mpa::ReadMcHeaderRest(frame, p, mMcHeader);
  // Center 1, surround 2 and lfe 1 give 1 + 2 + 1 = 4, which with two main channels makes 6. Other
  // codes add nothing.
  mExtChannels = (mMcHeader.center == 1 ? 1 : 0) +
                 (mMcHeader.surround == 1   ? 1
                  : mMcHeader.surround == 2 ? 2
                                            : 0) +
                 (mMcHeader.lfe == 1 ? 1 : 0);
  mTotalChannels = mMainChannels + mExtChannels;
}

int CMpaFile::ReadMainAttribute() {
  if (!mMain.file) return -11;
  if (const int result = ReadFirstHeader(mMain, false); result != 0) return result;
  // A protection bit of 0 means the frame carries a CRC. A separate main stream without one is
  // refused here, while a combined file opens and gets kDvdNoCrc from CheckDVDStandard.
  return mHeader.protection_bit == 0 ? 4 : -14;
}

// Returns 5, the header bytes read, on success. The sizes and bit rates are stored before the
// limit is tested, so they are also set when the result is -18.
int CMpaFile::ReadExtAttribute() {
  if (!mExt.file) return -19;
  uint8_t* ext = mExt.frame.buffer.get();
  if (mExt.file->FRead(Bytes(ext), kExtHeaderBytes) != kExtHeaderBytes) return -17;
  const mpegExtHeader header = mpa::ParseExtHeader(ext);
  if (header.ext_syncword != mpa::kExtSyncWord || header.ext_length < kExtHeaderBytes) return -20;
  mExtHeader = header;
  mExt.frame.size = static_cast<int32_t>(header.ext_length);
  mCombined.frame.size = mMain.frame.size + mExt.frame.size;
  mExtBitrate = mpa::ExtBitrate(mExt.frame.size, mSamplingFrequency);
  mTotalBitrate = mMainBitrate + mExtBitrate;
  return mExtBitrate > kMaxExtBitrate ? -18 : 5;
}

// Reads one whole frame at the current file position, leaves it joined in the combined buffer and
// returns its size. Unlike ReadMainBody it checks the layer and the frequency again.
int CMpaFile::ReadAttribute() {
  if (!mCombined.file) return -11;
  if (const int result = ReadFirstHeader(mCombined, false); result != 0) return result;
  const int32_t size = mMain.frame.size;
  uint8_t* frame = mCombined.frame.buffer.get();
  if (mCombined.file->FRead(Bytes(frame) + 4, size - 4) != size - 4) return -5;
  if (mMcHeader.ext_bit_stream_present == 0) return mCombined.frame.size;
  uint8_t* ext = mExt.frame.buffer.get();
  if (mCombined.file->FRead(Bytes(ext), kExtHeaderBytes) != kExtHeaderBytes) return -5;
  const mpegExtHeader header = mpa::ParseExtHeader(ext);
  if (header.ext_syncword != mpa::kExtSyncWord || header.ext_length < kExtHeaderBytes) return -20;
  mExtHeader = header;
  const int32_t length = static_cast<int32_t>(header.ext_length);
  if (mCombined.file->FRead(Bytes(ext) + kExtHeaderBytes, length - kExtHeaderBytes) !=
      length - kExtHeaderBytes) {
    return -5;
  }
  std::memcpy(frame + size, ext, static_cast<size_t>(length));
  mExt.frame.size = length;
  mCombined.frame.size = size + length;
  mExtBitrate = mpa::ExtBitrate(length, mSamplingFrequency);
  mTotalBitrate = mMainBitrate + mExtBitrate;
  return mExtBitrate > kMaxExtBitrate ? -18 : mCombined.frame.size;
}

// --- Reading --------------------------------------------------------------------------

int32_t CMpaFile::ReadBytes(SStream& stream, uint8_t* destination, int32_t count, bool readAhead) {
  // An extension frame of exactly 5 bytes has nothing behind its header; the 0 equals the count
  // asked for and passes as a full read.
  if (count == 0) return 0;
  return readAhead ? mReadAhead->Read(Bytes(destination), count)
                   : stream.file->FRead(Bytes(destination), count);
}

// Callers hand this 0 on as their own result, which is how the end of a stream differs from a
// negative error.
int CMpaFile::EndOf(SStream& stream) {
  stream.frame.endOfStream = true;
  return 0;
}

// Decides whether an unreadable header is damage or just the end of the audio data. back is the
// number of header bytes already read, so the offset is that of the frame's start: position 5004
// with back 4 gives 5000. With data from 4096 and a length of 904, that is the end, and the result
// is 0.
int CMpaFile::Damaged(SStream& stream, bool readAhead, int32_t back) {
  int64_t position = -1;
  // With read-ahead the bytes came from the reader, so the position is asked of it and not of the
  // file.
  if (readAhead && mReadAhead) {
    position = mReadAhead->GetPosition();
  } else if (stream.file) {
    stream.file->FTell64(position);
  }
  // An unknown position gives -1, which cannot pass the end test below and is reported as damage.
  const int64_t offset = position >= back ? position - back : -1;
  // Bytes behind the audio data of a container (its other chunks) end it.
  if (stream.dataLength > 0 && offset >= stream.dataOffset + int64_t{stream.dataLength}) {
    return EndOf(stream);
  }
  // Counts from zero: after 10 good main frames from the start, a broken main header is reported
  // as frame 10.
  mDamagedFrame = stream.frame.number;
  mDamagedOffset = offset;
  mErrorText.Format(u"%s : Damaged MPEG audio frame %d at byte offset %s.",
                    stream.path ? *stream.path : MString(), mDamagedFrame,
                    MString::FromUtf8(std::to_string(mDamagedOffset)));
  stream.frame.endOfStream = true;
  return kDamagedFrame;
}

// Reads one main frame into the buffer of the given stream. Channel count and sampling frequency
// are those found at opening; only the bit rate, and with it the size, may change from frame to
// frame.
int CMpaFile::ReadMainBody(SStream& stream, bool readAhead) {
  uint8_t* frame = stream.frame.buffer.get();
  int32_t got = ReadBytes(stream, frame, 4, readAhead);
  if (got < 0) return -5;
  if (got < 4) return EndOf(stream);
  // A broken header is a damaged frame, and the last good header stays.
  const mpegAduioHeader header = mpa::ParseFrameHeader(frame);
  if (header.syncword != mpa::kSyncWord) return Damaged(stream, readAhead, 4);
  mHeader = header;
  mMainBitrate = mpa::BitrateOf(header.bitrate_index);
  mTotalBitrate = mMainBitrate;
  if (!InDvdRange(mMainChannels, mMainBitrate)) return -8;
  const int32_t size = mpa::MainFrameSize(mMainBitrate, mSamplingFrequency);
  // Keeps the next read inside the buffer and its count from going negative.
  if (size < 4 || size > mpa::kFrameBufferSize) return Damaged(stream, readAhead, 4);
  mMain.frame.size = size;
  mCombined.frame.size = size;
  got = ReadBytes(stream, frame + 4, size - 4, readAhead);
  if (got < 0) return -5;
  // A frame cut off by the end of the file is not delivered and does not raise the frame number.
  if (got < size - 4) return EndOf(stream);
  ++stream.frame.number;
  return size;
}

// The bytes come from the given stream but go into mExt's buffer, also for the combined stream;
// ReadOneFrame then copies them behind the main frame.
int CMpaFile::ReadExtBody(SStream& stream, bool readAhead) {
  uint8_t* ext = mExt.frame.buffer.get();
  int32_t got = ReadBytes(stream, ext, kExtHeaderBytes, readAhead);
  if (got < 0) return -5;
  if (got < kExtHeaderBytes) return EndOf(stream);
  // A wrong sync word, or a length shorter than the header itself, is no
  // extension frame: the stream ends there.
  const mpegExtHeader header = mpa::ParseExtHeader(ext);
  if (header.ext_syncword != mpa::kExtSyncWord || header.ext_length < kExtHeaderBytes) {
    return Damaged(stream, readAhead, kExtHeaderBytes);
  }
  mExtHeader = header;
  const int32_t length = static_cast<int32_t>(header.ext_length);
  mExt.frame.size = length;
  got = ReadBytes(stream, ext + kExtHeaderBytes, length - kExtHeaderBytes, readAhead);
  if (got < 0) return -5;
  if (got < length - kExtHeaderBytes) return EndOf(stream);
  mExtBitrate = mpa::ExtBitrate(length, mSamplingFrequency);
  return mExtBitrate > kMaxExtBitrate ? -18 : length;
}

int CMpaFile::StartReadAhead() {
  if (!mReadAhead) mReadAhead.reset(new (std::nothrow) CAudioReadAhead);
  if (!mReadAhead) return -1;
  // Read-ahead begins at the first frame, wherever earlier plain reads have left the file, so the
  // position must be set before the start.
  mReadAhead->SetPosition(mCombined.dataOffset);
  const int32_t result = mReadAhead->Start(*mCombined.file, kReadAheadWindow);
  if (result == CAudioReadAhead::kStarted) return 0;
  return result == CAudioReadAhead::kReopenFailed ? -3 : -1;
}

// The caller's buffer must hold a whole main and extension frame, as no size is passed. It is
// written only once the frame is complete. Whether extension frames are expected was settled by
// the first frame at opening.
int CMpaFile::ReadOneFrame(char* buffer, int readAhead) {
  if (!mCombined.file || !mCombined.readable) return -11;
  const bool ahead = readAhead != 0;
  if (ahead && !(mReadAhead && mReadAhead->IsStarted())) {
    if (const int result = StartReadAhead(); result != 0) return result;
  }
  const int main = ReadMainBody(mCombined, ahead);
  if (main <= 0) return main;
  uint8_t* frame = mCombined.frame.buffer.get();
  if (mMcHeader.ext_bit_stream_present != 0) {
    const int ext = ReadExtBody(mCombined, ahead);
    if (ext <= 0) return ext;
    std::memcpy(frame + main, mExt.frame.buffer.get(), static_cast<size_t>(ext));
    mCombined.frame.size = main + ext;
    mTotalBitrate = mMainBitrate + mExtBitrate;
  }
  std::memcpy(buffer, frame, static_cast<size_t>(mCombined.frame.size));
  // The maxima cover the frames delivered since the open, so a count from start to end yields
  // those of the whole stream.
  if (mMainBitrate > mMaxMainBitrate) mMaxMainBitrate = mMainBitrate;
  if (mTotalBitrate > mMaxBitrate) mMaxBitrate = mTotalBitrate;
  return mCombined.frame.size;
}

int CMpaFile::ReadOneMainFrame(char* buffer) {
  if (!mMain.file || !mMain.readable) return -11;
  const int size = ReadMainBody(mMain, false);
  if (size > 0) std::memcpy(buffer, mMain.frame.buffer.get(), static_cast<size_t>(size));
  return size;
}

int CMpaFile::ReadOneExtFrame(char* buffer) {
  if (!mExt.file || !mExt.readable) return -11;
  // The flag comes from the main stream's first frame, so without it the extension stream reads as
  // ended, and its count is 0.
  if (mMcHeader.ext_bit_stream_present == 0) return 0;
  const int size = ReadExtBody(mExt, false);
  if (size > 0) std::memcpy(buffer, mExt.frame.buffer.get(), static_cast<size_t>(size));
  return size;
}

// --- Counting and positions -----------------------------------------------------------

int CMpaFile::CountFrames(SStream& stream, int (CMpaFile::*read)(char*)) {
  // Reads the stream from its first frame to the end and then seeks back there. A count in the
  // middle of plain reading therefore loses the place, and the next read delivers the first frame
  // again.
  if (stream.file->FSeek64(stream.dataOffset, MFile::kSeekStart) < 0) return -5;
  stream.frame.endOfStream = false;
  stream.frame.number = 0;
  // Cleared before the count but not after it, so a caller can see afterwards whether damage cut
  // the count short.
  mDamagedFrame = -1;
  mDamagedOffset = -1;
  mErrorText = MString();
  char scratch[mpa::kFrameBufferSize];
  int count = 0;
  for (;;) {
    const int result = (this->*read)(scratch);
    // The frames before a damaged one count, as reading delivers them.
    if (result == kDamagedFrame) break;
    if (result < 0) return result;
    if (result == 0) break;
    ++count;
  }
  if (stream.file->FSeek64(stream.dataOffset, MFile::kSeekStart) < 0) return -5;
  stream.frame.endOfStream = false;
  stream.frame.number = 0;
  return count;
}

int CMpaFile::GetTotalFrame() {
  if (!mCombined.file) return -2;
  return CountFrames(mCombined, &CMpaFile::ReadCombinedPlain);
}

int CMpaFile::GetTotalMainFrame() {
  if (!mMain.file) return 0;
  return CountFrames(mMain, &CMpaFile::ReadOneMainFrame);
}

int CMpaFile::GetTotalExtFrame() {
  if (!mExt.file) return 0;
  return CountFrames(mExt, &CMpaFile::ReadOneExtFrame);
}

int CMpaFile::GetMaxBitrate() {
  // 0 means no frame has been read since the open. The count then fills the maximum as a side
  // effect and leaves the file at its first frame.
  if (mMaxBitrate == 0) mTotalFrames = GetTotalFrame();
  return mMaxBitrate;
}

// The frame number restarts only for the stream that owns this file, and only when the offset is
// not beyond its first frame; for later offsets it stays as it is.
int CMpaFile::Rewind(int64_t offset, MFileUniv* file) {
  if (!file) return -5;
  for (SStream* stream : {&mMain, &mExt, &mCombined}) {
    if (stream->file.get() == file && offset <= stream->dataOffset) stream->frame.number = 0;
  }
  return file->FSeek64(offset, MFile::kSeekStart) < 0 ? -5 : 0;
}

// -1 stands for no file or a failed query, as 0 is a valid size.
int64_t CMpaFile::GetFileSize(MFileUniv* file) {
  if (!file) return -1;
  struct stat status {};
  if (file->FStat(status) != 0) return -1;
  return status.st_size;
}

// Gives the word of the first frame, as reading further frames does not change mDrc.
void CMpaFile::GetMpegDRC(drc* word) const {
  if (word) *word = mDrc;
}

// ScanTail fills these fields from the STRT record while a file is opened for reading.
void CMpaFile::GetStartTimeCode(int& hours, int& minutes, int& seconds, int& frames) const {
  hours = mStartHours;
  minutes = mStartMinutes;
  seconds = mStartSeconds;
  frames = mStartFrames;
}
