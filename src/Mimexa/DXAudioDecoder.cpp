// The preview audio decoders (WAVE, PCM, AIFF, AC-3, MPEG audio).
#include "DXAudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Ac3Decoder.h"
#include "AudioFile.h"
#include "ByteFields.h"
#include "File.h"
#include "MpaDecoder.h"

namespace {

// Turns audio files into blocks of PCM bytes of the size the caller asks for. Create opens a file
// and checks its format, Decode delivers the next bytes, and SeekTo moves to a time in
// milliseconds. AC-3 and MPEG audio pass the work to library decoders, while WAVE, AIFF and raw
// PCM read the file here. A Decode that comes up short fills the rest of the buffer with silence
// and returns false, with the real byte count in delivered. Raw PCM has no header, so its format
// must be set before Create.
constexpr uint16_t kFormatPcm = 1;
constexpr uint32_t kAc3SamplesPerFrame = 1536;

// Packs the first character into the lowest byte, to match a little-endian read of the file:
// "RIFF" becomes 0x46464952. The array size admits only four-character literals.
constexpr uint32_t Tag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

// A file opened for reading, or null.
std::unique_ptr<MFileUniv> OpenForReading(const char16_t* path) {
  if (path == nullptr) return nullptr;
  auto file = std::make_unique<MFileUniv>();
  if (file->FOpen(path, MFile::kReadBinary) != 0) return nullptr;
  return file;
}

// Reads up to count bytes at position; the bytes read (0 on failure).
uint32_t ReadAt(MFileUniv& file, int64_t position, uint8_t* buffer, uint32_t count) {
  // The seek must land exactly on the position, or nothing is read; callers see that as 0 bytes.
  if (count == 0 || file.FSeek64(position, MFile::kSeekStart) != position) return 0;
  const int32_t n = file.FRead(reinterpret_cast<char*>(buffer), static_cast<int32_t>(count));
  return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// Eight-bit wave samples are unsigned with their midpoint at 0x80; wider ones are signed and
// silent at 0. The test also keeps size - from from wrapping round.
void FillSilence(uint8_t* buffer, uint32_t from, uint32_t size, uint16_t bits) {
  if (from < size) std::memset(buffer + from, bits == 8 ? 0x80 : 0, size - from);
}

// The milliseconds of bytes at avgBytesPerSec (64-bit product, truncated).
uint32_t BytesToMs(uint64_t bytes, uint32_t avgBytesPerSec) {
  // A rate of 0 gives 0 instead of a division by zero. At 176400 bytes a second, 441000 bytes make
  // 2500 ms.
  return avgBytesPerSec == 0 ? 0 : static_cast<uint32_t>(bytes * 1000 / avgBytesPerSec);
}

// The byte offset of ms, rounded down to whole blocks.
uint64_t MsToBytes(uint32_t ms, uint32_t avgBytesPerSec, uint16_t blockAlign) {
  // At 176400 bytes a second and 4-byte blocks, 5 ms is 882 bytes, which is cut to 880 so that a
  // seek does not land inside a sample frame.
  uint64_t offset = uint64_t(avgBytesPerSec) * ms / 1000;
  if (blockAlign > 0) offset -= offset % blockAlign;
  return offset;
}

// Two bytes per sample and channel: stereo at 44100 Hz gives blocks of 4 bytes and 176400 bytes a
// second.
void SixteenBitFormat(SWaveFormat& format, uint32_t channels, uint32_t samplesPerSec) {
  format = SWaveFormat{};
  format.formatTag = kFormatPcm;
  format.channels = static_cast<uint16_t>(channels);
  format.samplesPerSec = samplesPerSec;
  format.bitsPerSample = 16;
  format.blockAlign = static_cast<uint16_t>(channels * 2);
  format.avgBytesPerSec = channels * samplesPerSec * 2;
}

// These three fields feed the time and offset calculations; a zero in one of them would make
// lengths or seeks meaningless.
bool UsableFormat(const SWaveFormat& format) {
  return format.channels > 0 && format.blockAlign > 0 && format.avgBytesPerSec > 0;
}

// Decode and format of the AC-3 and MPEG audio decoders, whose library
// decoders answer alike.
template <class Library, class Size>
bool DecodeThrough(Library* library, uint8_t* buffer, uint32_t size, uint32_t& delivered) {
  // Starts at zero so that a missing library yields a buffer of pure silence. Size is the integer
  // type the library's own decode call takes.
  delivered = 0;
  if (library != nullptr) library->DecodeNFrames(buffer, static_cast<Size>(size), &delivered);
  // The clamp keeps the reported count within the caller's buffer, whatever the library answers.
  delivered = std::min(delivered, size);
  if (delivered == size) return true;
  FillSilence(buffer, delivered, size, 16);
  return false;
}

// The format given is 16-bit PCM built from the library's channels and frequency, matching the
// 16-bit silence of DecodeThrough. Without a library it returns false and leaves format untouched.
template <class Library>
bool FormatThrough(Library* library, SWaveFormat& format) {
  if (library == nullptr) return false;
  SixteenBitFormat(format, uint32_t(library->GetNumOfChannels()), uint32_t(library->GetSamplingFrequency()));
  return true;
}

}  // namespace

CDXDecoder::~CDXDecoder() = default;

bool CDXAudioDecoder::SetAudioAttr(const SWaveFormat* format, unsigned long /*flag*/) {
  // A null format keeps the one already held, and the call still succeeds. The move also copes
  // with a pointer to mFormat itself.
  if (format != nullptr) std::memmove(&mFormat, format, sizeof(SWaveFormat));
  return true;
}

// ---- AC-3 ----

CDXAC3Decoder::~CDXAC3Decoder() { Destroy(); }

void CDXAC3Decoder::Destroy() {
  // Create and the destructor both call this, so it has to accept a decoder that is already gone.
  if (mDecoder == nullptr) return;
  mDecoder->CloseAc3File();
  delete mDecoder;
  mDecoder = nullptr;
}

bool CDXAC3Decoder::Create(const char16_t* path) {
  Destroy();
  mTotalTime = 0;
  mDecoder = new Ac3_decoder;
  // Zero means success here, whereas OpenMpaFile answers zero for failure. On failure the decoder
  // object stays allocated until the next Create or the destructor.
  if (path == nullptr || mDecoder->OpenAc3File(path, 0) != 0) return false;
  const int frequency = mDecoder->GetSamplingFrequency();
  if (frequency <= 0 || mDecoder->GetNumOfChannels() <= 0) return false;
  // Each frame holds 1536 samples per channel, so 1000 frames at 48000 Hz last 32000 ms. The
  // product is 64-bit because it soon outgrows 32 bits, and a negative frame count is taken as 0.
  mTotalTime = static_cast<uint32_t>(uint64_t(std::max(mDecoder->GetTotalFrames(), 0)) * kAc3SamplesPerFrame *
                                     1000 / uint64_t(frequency));
  return true;
}

bool CDXAC3Decoder::Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) {
  return DecodeThrough<Ac3_decoder, int>(mDecoder, buffer, size, delivered);
}

bool CDXAC3Decoder::SeekTo(uint32_t ms) { return mDecoder != nullptr && mDecoder->SeekTo(ms); }

bool CDXAC3Decoder::GetWaveFormatEx(SWaveFormat& format) { return FormatThrough(mDecoder, format); }

MFileSpecWin& CDXAC3Decoder::GetAudioFile() {
  // The method returns a reference, so mNoFile stands in while there is no decoder.
  return mDecoder != nullptr ? mDecoder->GetAudioFile() : mNoFile;
}

// ---- MPEG audio ----

CDXMPADecoder::~CDXMPADecoder() { Destroy(); }

void CDXMPADecoder::Destroy() {
  if (mDecoder == nullptr) return;
  mDecoder->CloseMpaFile();
  delete mDecoder;
  mDecoder = nullptr;
}

bool CDXMPADecoder::Create(const char16_t* path) {
  Destroy();
  mDecoder = new mpa_decoder;
  // A nonzero answer means the file opened, the reverse of the AC-3 library.
  if (path == nullptr || mDecoder->OpenMpaFile(path, 0) == 0) return false;
  return mDecoder->GetSamplingFrequency() > 0 && mDecoder->GetNumOfChannels() > 0;
}

bool CDXMPADecoder::Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) {
  return DecodeThrough<mpa_decoder, uint32_t>(mDecoder, buffer, size, delivered);
}

bool CDXMPADecoder::SeekTo(uint32_t ms) { return mDecoder != nullptr && mDecoder->SeekTo(ms); }

bool CDXMPADecoder::GetWaveFormatEx(SWaveFormat& format) { return FormatThrough(mDecoder, format); }

MFileSpecWin& CDXMPADecoder::GetAudioFile() {
  return mDecoder != nullptr ? mDecoder->GetAudioFile() : mNoFile;
}

// ---- WAVE ----

CDXWAVEDecoder::CDXWAVEDecoder() : CDXAudioDecoder(kWAVE) {}

CDXWAVEDecoder::~CDXWAVEDecoder() { Destroy(); }

void CDXWAVEDecoder::Destroy() {
  if (mFile) mFile->FClose();
  mFile.reset();
  // With position and end both zero, Decode finds nothing left to read.
  mPosition = mDataEnd = mFileSize = 0;
}

// Reads one chunk header at offset and returns where to look next, or 0 on failure. Containers are
// entered, "data" stops at its first sample byte, and other chunks are skipped whole. The tag is
// left unchanged if fewer than 4 bytes can be read.
int64_t CDXWAVEDecoder::ParseTag(int64_t offset, uint32_t& tag) {
  // Enough for the 8 bytes of chunk header and the 16 bytes of basic "fmt " fields; a short read
  // is accepted for smaller chunks near the end of the file.
  uint8_t header[24] = {};
  const uint32_t got = ReadAt(*mFile, offset, header, sizeof header);
  if (got < 4) return 0;
  tag = static_cast<uint32_t>(GetLB32(header));
  // The form type is a bare tag with no size after it, so it is handled before 8 bytes are
  // required and moves on by only 4.
  if (tag == Tag("WAVE")) return offset + 4;
  if (got < 8) return 0;
  const uint32_t size = static_cast<uint32_t>(GetLB32(header + 4));
  if (tag == Tag("RIFF")) return offset + 8;
  if (tag == Tag("data")) {
    if (mFmtAvgBytesPerSec == 0) return 0;  // no usable "fmt " chunk before the data
    mDataSize = size;
    mDataOffset = static_cast<uint32_t>(offset + 8);
    return offset + 8;
  }
  if (tag == Tag("fmt ")) {
    // Both the declared size and the bytes read must cover the fields through bits per sample, or
    // the values below would come from outside the chunk.
    if (size < 16 || got < 24) return 0;
    mFmtTag = static_cast<uint16_t>(GetLB16(header + 8));
    mFmtChannels = static_cast<uint16_t>(GetLB16(header + 10));
    mFmtSamplesPerSec = static_cast<uint32_t>(GetLB32(header + 12));
    mFmtAvgBytesPerSec = static_cast<uint32_t>(GetLB32(header + 16));
    mFmtBlockAlign = static_cast<uint16_t>(GetLB16(header + 20));
    mFmtBitsPerSample = static_cast<uint16_t>(GetLB16(header + 22));
    if (mFmtTag != kFormatPcm || mFmtChannels == 0 || mFmtBlockAlign == 0 || mFmtAvgBytesPerSec == 0)
      return 0;
  }
  // Any other chunk is passed over, with the pad byte after an odd size.
  return offset + 8 + int64_t(size) + (size & 1);
}

bool CDXWAVEDecoder::Create(const char16_t* path) {
  Destroy();
  // ParseTag uses this field to tell whether a "fmt " chunk came before the data, so a value from
  // an earlier file must not remain.
  mFmtAvgBytesPerSec = 0;
  mDataSize = mDataOffset = 0;
  mTotalTime = 0;
  mFile = OpenForReading(path);
  if (!mFile) return false;
  mFileSize = mFile->GetSize();
  // The form must be a RIFF "WAVE" one.
  uint32_t tag = 0;
  int64_t offset = ParseTag(0, tag);
  // The comma expression closes the file and then yields false as the return value.
  if (tag != Tag("RIFF") || offset == 0) return Destroy(), false;
  offset = ParseTag(offset, tag);
  if (tag != Tag("WAVE") || offset == 0) return Destroy(), false;
  // Chunks are walked until "data"; each successful step moves forward, so the loop ends at the
  // sound data, at the end of the file or on an error.
  while (tag != Tag("data")) {
    if (offset >= mFileSize) return Destroy(), false;
    offset = ParseTag(offset, tag);
    if (offset == 0) return Destroy(), false;
  }
  mAudioFile.SetFilePathName(path);
  // A declared data size reaching past the end of the file is cut to what the file holds, so
  // Decode stops there.
  mDataEnd = std::min<int64_t>(int64_t(mDataOffset) + mDataSize, mFileSize);
  mPosition = mDataOffset;
  mTotalTime = BytesToMs(mDataSize, mFmtAvgBytesPerSec);
  return true;
}

bool CDXWAVEDecoder::Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) {
  delivered = 0;
  if (mFile && mPosition < mDataEnd) {
    // Reading stops at the end of the data chunk, so chunks stored after it are not played as
    // sound.
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(size, mDataEnd - mPosition));
    delivered = ReadAt(*mFile, mPosition, buffer, wanted);
    // ReadAt seeks each time, so mPosition alone decides where the next read starts and SeekTo
    // needs only to change it.
    mPosition += delivered;
  }
  if (delivered == size) return true;
  FillSilence(buffer, delivered, size, mFmtBitsPerSample);
  return false;
}

bool CDXWAVEDecoder::SeekTo(uint32_t ms) {
  const uint64_t offset = MsToBytes(ms, mFmtAvgBytesPerSec, mFmtBlockAlign);
  // An offset equal to the data size is accepted; the next Decode then delivers silence and
  // returns false.
  if (!mFile || mDataSize < offset) return false;
  mPosition = int64_t(mDataOffset) + int64_t(offset);
  return true;
}

bool CDXWAVEDecoder::GetWaveFormatEx(SWaveFormat& format) {
  format = SWaveFormat{};
  format.formatTag = mFmtTag;
  format.channels = mFmtChannels;
  format.samplesPerSec = mFmtSamplesPerSec;
  format.avgBytesPerSec = mFmtAvgBytesPerSec;
  format.blockAlign = mFmtBlockAlign;
  format.bitsPerSample = mFmtBitsPerSample;
  return true;
}

// ---- AIFF ----

CDXAIFFDecoder::CDXAIFFDecoder() : CDXAudioDecoder(kAIFF) {}

CDXAIFFDecoder::~CDXAIFFDecoder() { Destroy(); }

void CDXAIFFDecoder::Destroy() {
  if (mFile) mFile->FClose();
  mFile.reset();
  mRemaining = 0;
}

bool CDXAIFFDecoder::Create(const char16_t* path) {
  Destroy();
  mTotalTime = 0;
  if (path == nullptr) return false;
  uint64_t dataSize = 0;
  {
    // CAudioFile serves only to read the header fields. It is closed at the end of this block, and
    // the file is opened again below for raw reading.
    CAudioFile audio;
    if (audio.Open(path, kAfOpenRead) != 0) return false;
    const int32_t channels = audio.GetNumberOfChannels();
    const int32_t rate = audio.GetSamplingFrequency();
    int32_t bits = audio.GetSampleQuantization();
    if (bits == 20 && audio.GetStoredSampleSize() != 20) bits = 24;  // padded into 24-bit words
    mStoredBits = bits;
    mFormat = SWaveFormat{};
    mFormat.formatTag = kFormatPcm;
    mFormat.channels = static_cast<uint16_t>(std::max(channels, 0));
    mFormat.samplesPerSec = static_cast<uint32_t>(std::max(rate, 0));
    mFormat.bitsPerSample = static_cast<uint16_t>(std::max(bits, 0));
    // This describes the samples as stored, so 24-bit stereo gives 6 bytes; SeekTo depends on
    // that. GetWaveFormatEx reports the 16-bit output instead.
    mFormat.blockAlign = static_cast<uint16_t>(uint32_t(mFormat.bitsPerSample) * mFormat.channels / 8);
    mFormat.avgBytesPerSec = uint32_t(mFormat.blockAlign) * mFormat.samplesPerSec;
    mSoundDataStart = static_cast<uint32_t>(std::max<int64_t>(audio.GetDataOffset(), 0));
    mSoundDataEnd = audio.GetFileLength();
    dataSize = uint64_t(audio.GetTotalAIFFFrames()) * uint64_t(std::max(audio.GetStoredSampleSize(), 0)) *
               mFormat.channels / 8;
    audio.Close();
  }
  // A file giving no bytes a second cannot be played or timed.
  if (!UsableFormat(mFormat)) return false;
  mTotalTime = BytesToMs(dataSize, mFormat.avgBytesPerSec);
  // The sound data ends with the "SSND" samples, not with the file.
  mSoundDataEnd = std::min<int64_t>(mSoundDataEnd, int64_t(mSoundDataStart) + int64_t(dataSize));
  mFile = OpenForReading(path);
  if (!mFile || mFile->FSeek64(mSoundDataStart, MFile::kSeekStart) != mSoundDataStart)
    return Destroy(), false;
  // Decode counts this down with each read, and SeekTo works it out anew from the same end
  // position.
  mRemaining = mSoundDataEnd - mSoundDataStart;
  mAudioFile.SetFilePathName(path);
  return true;
}

bool CDXAIFFDecoder::Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) {
  delivered = 0;
  uint64_t toRead = size;
  // Output is 16-bit, so more must be read than is delivered: 4096 output bytes need 5120 stored
  // ones at 20 bits and 6144 at 24.
  if (mStoredBits == 20)
    toRead = uint64_t(size) * 5 / 4;
  else if (mStoredBits == 24)
    toRead = uint64_t(size) * 3 / 2;
  toRead = std::min<uint64_t>(toRead, uint64_t(std::max<int64_t>(mRemaining, 0)));
  const bool converted = mStoredBits == 20 || mStoredBits == 24;
  // Packed samples take more room than the output, so they go through a separate buffer. Other
  // sizes are read straight into the caller's.
  std::vector<uint8_t> source(converted ? toRead : 0);
  uint8_t* target = converted ? source.data() : buffer;
  int32_t read = 0;
  if (mFile && toRead > 0) read = mFile->FRead(reinterpret_cast<char*>(target), static_cast<int32_t>(toRead));
  if (read < 0) read = 0;
  mRemaining -= read;
  const auto bytes = static_cast<uint32_t>(read);
  if (mStoredBits == 16) {
    // AIFF stores samples with the high byte first, while the output has the low byte first.
    for (uint32_t i = 0; i + 1 < bytes; i += 2) std::swap(buffer[i], buffer[i + 1]);
    // An odd last byte is half a sample and is not counted, so silence overwrites it.
    delivered = bytes & ~1u;
  } else if (mStoredBits == 20) {
    // Two packed samples in every 5 bytes; each gives its top 16 bits.
    uint32_t out = 0;
    // The bytes 12 34 56 78 9A hold the samples 12345 and 6789A in hex. Their top 16 bits, 1234
    // and 6789, go out as 34 12 89 67. An incomplete group at the end is left out.
    for (uint32_t i = 0; i + 5 <= bytes; i += 5) {
      const uint8_t* s = source.data() + i;
      buffer[out++] = s[1];
      buffer[out++] = s[0];
      const uint32_t second = uint32_t(s[2] & 0x0F) << 12 | uint32_t(s[3]) << 4 | uint32_t(s[4]) >> 4;
      buffer[out++] = static_cast<uint8_t>(second & 0xFF);
      buffer[out++] = static_cast<uint8_t>(second >> 8);
    }
    delivered = out;
  } else if (mStoredBits == 24) {
    uint32_t out = 0;
    // The stored bytes 12 34 56 go out as 34 12: the lowest byte is dropped and the other two
    // change places.
    for (uint32_t i = 0; i + 3 <= bytes; i += 3) {
      buffer[out++] = source[i + 1];
      buffer[out++] = source[i];
    }
    delivered = out;
  } else {
    delivered = bytes;
  }
  if (delivered == size) return true;
  FillSilence(buffer, delivered, size, 16);
  return false;
}

bool CDXAIFFDecoder::SeekTo(uint32_t ms) {
  if (!mFile) return false;
  // Whole sample frames only, so that the samples stay in step.
  const int64_t position =
      int64_t(mSoundDataStart) + int64_t(MsToBytes(ms, mFormat.avgBytesPerSec, mFormat.blockAlign));
  mRemaining = mSoundDataEnd - position;
  // Seeking to the end or beyond fails, and zeroing mRemaining makes later Decode calls return
  // silence until a seek succeeds.
  if (mRemaining < 1 || mFile->FSeek64(position, MFile::kSeekStart) != position) {
    mRemaining = 0;
    return false;
  }
  return true;
}

bool CDXAIFFDecoder::GetWaveFormatEx(SWaveFormat& format) {
  // Decode reduces 20 and 24 bits to 16, so the format must say 16 and its block size and byte
  // rate are recalculated: 24-bit stereo drops from 6 bytes a frame to 4.
  const uint32_t bits =
      (mStoredBits == 16 || mStoredBits == 20 || mStoredBits == 24) ? 16 : mFormat.bitsPerSample;
  format = SWaveFormat{};
  format.formatTag = kFormatPcm;
  format.channels = mFormat.channels;
  format.samplesPerSec = mFormat.samplesPerSec;
  format.bitsPerSample = static_cast<uint16_t>(bits);
  format.blockAlign = static_cast<uint16_t>(mFormat.channels * bits / 8);
  format.avgBytesPerSec = uint32_t(format.blockAlign) * format.samplesPerSec;
  return true;
}

// ---- PCM ----

CDXPCMDecoder::CDXPCMDecoder() : CDXAudioDecoder(kPCM) {}

CDXPCMDecoder::~CDXPCMDecoder() { Destroy(); }

void CDXPCMDecoder::Destroy() {
  if (mFile) mFile->FClose();
  mFile.reset();
}

bool CDXPCMDecoder::SetAudioAttr(const SWaveFormat* format, unsigned long flag) {
  // Only the flag is kept here; the base class copies the format, which Create needs to find
  // already in place.
  mFlag = flag != 0;
  return CDXAudioDecoder::SetAudioAttr(format, flag);
}

bool CDXPCMDecoder::Create(const char16_t* path) {
  Destroy();
  mTotalTime = 0;
  if (!UsableFormat(mFormat)) return false;  // no format given
  mFile = OpenForReading(path);
  if (!mFile) return false;
  // The whole file counts as sound, so its size alone gives the playing time; a negative size is
  // taken as 0.
  mTotalTime = BytesToMs(uint64_t(std::max<int64_t>(mFile->GetSize(), 0)), mFormat.avgBytesPerSec);
  return mFile->FSeek64(0, MFile::kSeekStart) == 0;
}

bool CDXPCMDecoder::Decode(uint8_t* buffer, uint32_t size, uint32_t& delivered) {
  delivered = 0;
  // Reading carries on from the file's current position, which Create sets to 0 and SeekTo moves.
  if (mFile && size > 0) {
    const int32_t n = mFile->FRead(reinterpret_cast<char*>(buffer), static_cast<int32_t>(size));
    delivered = n > 0 ? static_cast<uint32_t>(n) : 0;
  }
  if (delivered == size) return true;
  FillSilence(buffer, delivered, size, mFormat.bitsPerSample);
  return false;
}

bool CDXPCMDecoder::SeekTo(uint32_t ms) {
  if (!mFile) return false;
  // With no header in front of the samples, the byte offset is also the file position.
  const auto offset = static_cast<int64_t>(MsToBytes(ms, mFormat.avgBytesPerSec, mFormat.blockAlign));
  return mFile->FSeek64(offset, MFile::kSeekStart) == offset;
}

bool CDXPCMDecoder::GetWaveFormatEx(SWaveFormat& format) {
  format = mFormat;
  return true;
}
