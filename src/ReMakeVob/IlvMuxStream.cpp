// IlvMuxStream: see IlvMuxStream.h.
#include "IlvMuxStream.h"

#include <sys/stat.h>

#include <algorithm>

// Reads and writes one file as a row of fixed-size packs. Open takes an existing regular file and
// records its size, SeekPack picks the pack, and ReadPacks and WritePack carry on from the file's
// own position. Close does nothing on a closed stream, so Open can begin with it.
IlvMuxStream::~IlvMuxStream() { Close(); }

int IlvMuxStream::Open(const MString& path) {
  Close();
  struct stat status {};
  if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  if (file.FOpen(path, MFile::kReadWriteBinary) != 0) return -1;
  size = file.GetSize();
  if (size < 0) {
    file.FClose();
    return -1;
  }
  open = true;
  return 0;
}

void IlvMuxStream::Close() {
  if (open) file.FClose();
  open = false;
}

int IlvMuxStream::SeekPack(int64_t sector) {
  if (!open || sector < 0) return -1;
  // A sector beyond the end is clamped to the end, where ReadPacks returns 0 rather than an error.
  const int64_t offset = std::min(sector * kPackBytes, size);
  return file.FSeek64(offset, MFile::kSeekStart) == offset ? 0 : -1;
}

int32_t IlvMuxStream::ReadPacks(uint8_t* buffer, int32_t count) {
  if (!open) return -1;
  int64_t position = 0;
  if (file.FTell64(position) < 0) return -1;
  const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(count) * kPackBytes, size - position);
  if (wanted <= 0) return 0;
  return file.FRead(reinterpret_cast<char*>(buffer), static_cast<int32_t>(wanted));
}

int32_t IlvMuxStream::WritePack(const uint8_t* pack) {
  if (!open) return -1;
  return file.FWrite(reinterpret_cast<const char*>(pack), kPackBytes);
}
