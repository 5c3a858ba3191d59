// MPEG audio in AIFF-C files (see MpaFile.h): the container scan that every
// open for reading runs, the kind test, and the joiner that writes a main
// and an extension stream as one combined AIFF-C file.
//
// The container as it is read (big-endian numbers; a chunk is a tag and a
// 32-bit size):
//   "FORM", "FVER", "COMM" and "SSND" tags at even offsets within the
//   first 512 bytes;
//   COMM: size, 18 bytes (channels, sample frames, sample size, rate), the
//   compression type, and its name: a count byte and "MPEG-2 layer II";
//   SSND: size, offset, block size; the audio data starts offset bytes
//   behind them and is size - offset - 8 bytes long;
//   behind the audio data: "MCHE" with its bytes, then "APPL" whose data
//   holds, at an even distance from its start, "STRT", the length 12, the
//   hours (1 byte), minutes, seconds and frames (16 bits each) and 5 more
//   bytes.
// The head is the file up to the audio data; the tail everything behind it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "File.h"
#include "FileSpec.h"
#include "MpaFile.h"
#include "lowlevel/ByteOrder.h"

namespace {

constexpr int32_t kTagSearchPairs = 256;
constexpr int32_t kCommBytes = 4 + 18 + 4 + 16;  // size, fields, type, name
constexpr char kMpegCompressionName[] = "MPEG-2 layer II";
constexpr int32_t kStartRecordLength = 12;

uint32_t AiffBig32(const uint8_t* b) { return lowlevel::LoadBE32(b); }
int16_t AiffBig16(const uint8_t* b) { return static_cast<int16_t>(lowlevel::LoadBE16(b)); }

// Reads the file from its start two bytes at a time: the position just
// behind the tag, or -1 when it does not end within the first 512 bytes.
int64_t FindTag(MFileUniv& file, const char* tag) {
  if (file.FSeek64(0, MFile::kSeekStart) < 0) return -1;
  bool firstHalf = false;
  for (int32_t pairs = 1; pairs <= kTagSearchPairs; ++pairs) {
    char pair[2];
    if (file.FRead(pair, 2) != 2) return -1;
    if (firstHalf && pair[0] == tag[2] && pair[1] == tag[3]) return int64_t{pairs} * 2;
    firstHalf = pair[0] == tag[0] && pair[1] == tag[1];
  }
  return -1;
}

// The compression of the COMM chunk behind the file position is MPEG Layer II.
bool IsMpegComm(MFileUniv& file) {
  uint8_t comm[kCommBytes];
  if (file.FRead(reinterpret_cast<char*>(comm), kCommBytes) != kCommBytes) return false;
  const uint8_t* name = comm + kCommBytes - 16;
  return std::memcmp(name + 1, kMpegCompressionName, 15) == 0;
}

// The SSND fields behind the file position (which is tagEnd): the data
// start and the data length. False when they cannot be read.
bool ReadSoundFields(MFileUniv& file, int64_t tagEnd, int64_t& dataStart, uint32_t& dataLength) {
  uint8_t fields[12];
  if (file.FRead(reinterpret_cast<char*>(fields), 12) != 12) return false;
  const uint32_t size = AiffBig32(fields);
  const uint32_t offset = AiffBig32(fields + 4);
  dataLength = size - offset - 8;
  dataStart = tagEnd + 12 + offset;
  return true;
}

// Appends count bytes read at the file position to bytes: false when fewer
// arrive.
bool Append(MFileUniv& file, std::vector<uint8_t>& bytes, int64_t count) {
  if (count <= 0) return count == 0;
  const size_t at = bytes.size();
  bytes.resize(at + static_cast<size_t>(count));
  const int32_t got = file.FRead(reinterpret_cast<char*>(bytes.data() + at), static_cast<int32_t>(count));
  bytes.resize(at + static_cast<size_t>(std::max(got, 0)));
  return got == count;
}

// Adds value to the 32-bit size behind the first tag in bytes.
void GrowChunkSize(std::vector<uint8_t>& bytes, const char* tag, uint32_t value) {
  for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
    if (std::memcmp(bytes.data() + i, tag, 4) != 0) continue;
    const uint32_t size = AiffBig32(bytes.data() + i + 4) + value;
    for (int b = 0; b < 4; ++b) bytes[i + 4 + b] = static_cast<uint8_t>(size >> (24 - 8 * b));
    return;
  }
}

}  // namespace

// --- The container scan ---------------------------------------------------------------

int CMpaFile::GetMpegAudioTimeCode(const char16_t* path, uint32_t& dataLength, std::vector<uint8_t>& head,
                                   std::vector<uint8_t>& tail, bool* tailComplete) {
  if (!path) return -3;
  MFileSpecWin spec(path);
  return GetMpegAudioTimeCode(spec, dataLength, head, tail, tailComplete);
}

int CMpaFile::GetMpegAudioTimeCode(MFileSpecWin& spec, uint32_t& dataLength, std::vector<uint8_t>& head,
                                   std::vector<uint8_t>& tail, bool* tailComplete) {
  dataLength = 0;
  head.clear();
  tail.clear();
  if (tailComplete) *tailComplete = false;
  std::unique_ptr<MFileUniv> file(new (std::nothrow) MFileUniv);
  if (!file) return -1;
  if (file->FOpen(spec, MFile::kReadBinary) != 0) return -3;
  try {
    return ScanContainer(*file, dataLength, head, tail, tailComplete);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int CMpaFile::ScanContainer(MFileUniv& file, uint32_t& dataLength, std::vector<uint8_t>& head,
                            std::vector<uint8_t>& tail, bool* tailComplete) {
  const int64_t fileSize = file.GetSize();
  if (FindTag(file, "FORM") < 0 || FindTag(file, "FVER") < 0 || FindTag(file, "COMM") < 0) {
    return 0;
  }
  if (!IsMpegComm(file)) return 0;
  const int64_t soundTag = FindTag(file, "SSND");
  if (soundTag < 0) return 0;
  int64_t dataStart = 0;
  uint32_t length = 0;
  if (!ReadSoundFields(file, soundTag, dataStart, length)) return 0;
  if (dataStart > INT32_MAX) return 0;
  dataLength = length;
  // The head: every byte before the audio data that the file holds.
  if (file.FSeek64(0, MFile::kSeekStart) < 0) return 0;
  Append(file, head, std::min(dataStart, fileSize));
  ScanTail(file, dataStart + length, fileSize, tail, tailComplete);
  return static_cast<int>(dataStart);
}

void CMpaFile::ScanTail(MFileUniv& file, int64_t tailStart, int64_t fileSize, std::vector<uint8_t>& tail,
                        bool* tailComplete) {
  if (file.FSeek64(tailStart, MFile::kSeekStart) < 0) return;
  auto remaining = [&] { return fileSize - tailStart - static_cast<int64_t>(tail.size()); };
  auto chunk = [&](const char* tag, uint32_t& size) {
    if (!Append(file, tail, 8)) return false;
    const uint8_t* last = tail.data() + tail.size() - 8;
    size = AiffBig32(last + 4);
    return std::memcmp(last, tag, 4) == 0;
  };
  uint32_t mcheSize = 0;
  uint32_t applSize = 0;
  if (!Append(file, tail, 4) || std::memcmp(tail.data(), "MCHE", 4) != 0) return;
  if (!Append(file, tail, 4)) return;
  mcheSize = AiffBig32(tail.data() + 4);
  if (mcheSize > remaining() || !Append(file, tail, mcheSize)) return;
  if (!chunk("APPL", applSize)) return;
  // The start record: "ST" "RT" at an even distance within the APPL data.
  bool found = false;
  bool firstHalf = false;
  for (uint32_t consumed = 0; consumed < applSize && !found; consumed += 2) {
    if (!Append(file, tail, 2)) return;
    const uint8_t* pair = tail.data() + tail.size() - 2;
    found = firstHalf && pair[0] == 'R' && pair[1] == 'T';
    firstHalf = pair[0] == 'S' && pair[1] == 'T';
  }
  if (!found || !Append(file, tail, 4)) return;
  if (AiffBig32(tail.data() + tail.size() - 4) != kStartRecordLength) return;
  if (!Append(file, tail, 7)) return;
  const uint8_t* record = tail.data() + tail.size() - 7;
  mStartHours = static_cast<int8_t>(record[0]);
  mStartMinutes = AiffBig16(record + 1);
  mStartSeconds = AiffBig16(record + 3);
  mStartFrames = AiffBig16(record + 5);
  Append(file, tail, remaining());
  if (tailComplete) *tailComplete = true;
}

// --- The kind test ----------------------------------------------------------------------

int CMpaFile::MPEGOrPCM(const char16_t* path) {
  if (!path) return -2;
  return MPEGOrPCM(MFileSpecWin(path));
}

int CMpaFile::MPEGOrPCM(MFileSpecWin spec) {
  std::unique_ptr<MFileUniv> file(new (std::nothrow) MFileUniv);
  if (!file) return -1;
  if (file->FOpen(spec, MFile::kReadBinary) != 0) return -3;
  return MPEGOrPCM(file.get());
}

int CMpaFile::MPEGOrPCM(MFileUniv* file) {
  if (!file) return -2;
  if (MemAllocations() != 0) return -1;
  const int result = ClassifyContainer(*file);
  file->FClose();
  return result;
}

int CMpaFile::ClassifyContainer(MFileUniv& file) {
  if (FindTag(file, "COMM") < 0 || !IsMpegComm(file)) return kOtherAiffC;
  const int64_t soundTag = FindTag(file, "SSND");
  int64_t dataStart = 0;
  uint32_t length = 0;
  if (soundTag < 0 || !ReadSoundFields(file, soundTag, dataStart, length)) return kNoMpegFrame;
  if (file.FSeek64(dataStart, MFile::kSeekStart) < 0) return kNoMpegFrame;
  uint8_t* frame = mMain.frame.buffer.get();
  if (file.FRead(reinterpret_cast<char*>(frame), 4) != 4) return kNoMpegFrame;
  const mpegAduioHeader header = mpa::ParseFrameHeader(frame);
  if (header.syncword != mpa::kSyncWord) return kNoMpegFrame;
  const int32_t bitrate = mpa::BitrateOf(header.bitrate_index);
  const int32_t frequency = mpa::SamplingFrequencyOf(header.sampling_frequency);
  if (bitrate == 0 || frequency == 0) return kNoMpegFrame;
  const int32_t size = mpa::MainFrameSize(bitrate, frequency);
  if (file.FRead(reinterpret_cast<char*>(frame) + 4, size - 4) != size - 4) return kNoMpegFrame;
  const int64_t p = mpa::seekMpeg2Header(frame, header);
  mMcHeader.ext_bit_stream_present = p < int64_t{size} * 8 ? mpa::get_bits(frame, 1, p) : 0;
  return mMcHeader.ext_bit_stream_present != 0 ? kMpegMultichannel : kMpegPlain;
}

// --- Joining a main and an extension stream ------------------------------------------

int CMpaFile::WriteAiffHead() {
  if (!mCombined.file || !mCombined.writable) return -11;
  std::vector<uint8_t> head = mMain.head;
  GrowChunkSize(head, "FORM", mExt.dataLength);
  GrowChunkSize(head, "SSND", mExt.dataLength);
  mCombined.file->FWrite(reinterpret_cast<const char*>(head.data()), static_cast<int32_t>(head.size()));
  return 0;
}

int CMpaFile::WriteOneFrame(char* buffer) {
  if (!mCombined.file || !mCombined.writable) return -11;
  const int main = ReadOneMainFrame(buffer);
  if (main <= 0) return main;
  int ext = 0;
  if (mMcHeader.ext_bit_stream_present != 0) {
    // Once the extension stream has ended the main frames go alone, so the
    // sound data keeps the length the head announces.
    ext = ReadOneExtFrame(buffer + main);
    if (ext < 0) return ext;
  }
  const int32_t count = main + ext;
  return mCombined.file->FWrite(buffer, count) == count ? count : -6;
}

int CMpaFile::WriteAiffTail() {
  if (!mCombined.file || !mCombined.writable) return -11;
  if (mMain.tailComplete) {
    mCombined.file->FWrite(reinterpret_cast<const char*>(mMain.tail.data()),
                           static_cast<int32_t>(mMain.tail.size()));
  }
  return 0;
}
