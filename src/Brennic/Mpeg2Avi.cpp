// MPEG-2 video inside an AVI file (see Mpeg2Avi.h).
#include "Mpeg2Avi.h"

#include <cstring>
#include <new>

#include "File.h"
#include "FileSpec.h"

namespace {

constexpr int32_t kProbeBytes = 2048;

char AviLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The four bytes at p equal the tag, ignoring case.
bool IsTag(const uint8_t* p, const char* tag) {
  for (int i = 0; i < 4; ++i) {
    if (AviLowerAscii(static_cast<char>(p[i])) != AviLowerAscii(tag[i])) return false;
  }
  return true;
}

uint32_t Little32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Seeks to position and reads exactly count bytes.
bool ReadAviAt(MFile& file, int64_t position, uint8_t* buffer, int32_t count) {
  if (file.FSeek64(position, MFile::kSeekStart) < 0) return false;
  return file.FRead(reinterpret_cast<char*>(buffer), count) == count;
}

// "RIFF" size "avi " "LIST" size "hdrl" "avih" size: the start of every
// AVI file this reader accepts.
bool IsAviStart(const uint8_t* head) {
  return IsTag(head, "RIFF") && IsTag(head + 8, "avi ") && IsTag(head + 12, "LIST") &&
         IsTag(head + 20, "hdrl") && IsTag(head + 24, "avih");
}

}  // namespace

Mpeg2Avi::Mpeg2Avi() = default;

Mpeg2Avi::~Mpeg2Avi() { Close(); }

int Mpeg2Avi::OpenPath(const char16_t* path) {
  if (mFile) return 0;
  std::unique_ptr<MFileUniv> file(new (std::nothrow) MFileUniv());
  if (!file || file->FOpen(path, MFile::kReadBinary) != 0) return -1;
  mFile = std::move(file);
  return 0;
}

int Mpeg2Avi::SetFile(const char16_t* path) {
  if (mFile) return 0;
  if (!path) return -1;
  return OpenPath(path);
}

int Mpeg2Avi::SetFile(const MFileSpecWin& spec) { return OpenPath(spec.GetFilePath().c_str()); }

bool Mpeg2Avi::IsMpeg2Avi(const char16_t* path) {
  if (!mFile && SetFile(path) != 0) return false;
  return IsContainer();
}

bool Mpeg2Avi::IsMpeg2Avi(const MFileSpecWin& spec) {
  if (!mFile && SetFile(spec) != 0) return false;
  return IsContainer();
}

bool Mpeg2Avi::IsMpeg2AviFile(MFile& file) {
  uint8_t head[32];
  if (!ReadAviAt(file, 0, head, 32) || !IsAviStart(head)) return false;
  // The first stream list follows the main AVI header.
  uint8_t stream[28];
  if (!ReadAviAt(file, int64_t{Little32(head + 28)} + 32, stream, 28)) return false;
  return IsTag(stream, "LIST") && IsTag(stream + 8, "strl") && IsTag(stream + 12, "strh") &&
         IsTag(stream + 20, "vids") && IsTag(stream + 24, "MMES");
}

bool Mpeg2Avi::IsContainer() {
  if (!mFile || !IsMpeg2AviFile(*mFile)) return false;
  return mFile->FSeek64(0, MFile::kSeekStart) == 0;
}

int Mpeg2Avi::SeekFirstSequenceHeader() {
  if (!mFile) return -1;
  const int64_t fileSize = mFile->GetSize();
  uint8_t head[32];
  if (!ReadAviAt(*mFile, 0, head, 32) || !IsAviStart(head)) return -1;

  // Walk the chunks that follow the header list up to the first video
  // chunk, entering the movie list.
  int64_t position = int64_t{Little32(head + 16)} + 20;
  int64_t chunkSize = 0;
  for (;;) {
    uint8_t chunk[32];
    if (!ReadAviAt(*mFile, position, chunk, 32)) return -1;
    if (IsTag(chunk, "LIST") && IsTag(chunk + 8, "movi")) {
      position += 12;
    } else if (IsTag(chunk, "LIST") || IsTag(chunk, "JUNK")) {
      const int64_t size = Little32(chunk + 4);
      position += size + 8;
      // RIFF pads odd-sized chunks to an even size; a writer that did not
      // pad leaves the next tag at the odd position.
      if (size % 2 != 0) {
        uint8_t tag[4];
        if (!ReadAviAt(*mFile, position, tag, 4) ||
            (!IsTag(tag, "LIST") && !IsTag(tag, "JUNK") && !IsTag(tag, "00dc"))) {
          ++position;
        }
      }
    } else if (IsTag(chunk, "00dc")) {
      chunkSize = Little32(chunk + 4);
      position += 8;
      break;
    } else {
      return -1;
    }
  }

  // The stream starts at the first sequence header start code of the
  // chunk's first bytes (all four bytes within what was read and within
  // the chunk).
  uint8_t data[kProbeBytes];
  if (mFile->FSeek64(position, MFile::kSeekStart) < 0) return -1;
  const int32_t got = mFile->FRead(reinterpret_cast<char*>(data), kProbeBytes);
  if (got < 4) return -1;
  const int64_t searchable = chunkSize < got ? chunkSize : got;
  int64_t found = -1;
  for (int64_t i = 0; i + 4 <= searchable; ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xB3) {
      found = i;
      break;
    }
  }
  if (found < 0) return -1;

  mDataOffset = position + found;
  mDataSize = chunkSize - found;
  // A chunk that claims more than the file holds ends with the file.
  if (fileSize >= 0 && mDataOffset + mDataSize > fileSize) mDataSize = fileSize - mDataOffset;
  mEndOffset = mDataOffset + mDataSize;
  return mFile->FSeek64(mDataOffset, MFile::kSeekStart) == mDataOffset ? 0 : -1;
}

void Mpeg2Avi::Close() {
  if (!mFile) return;
  mFile->FClose();
  mFile.reset();
}
