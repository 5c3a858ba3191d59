// IlvMuxStream: see RemakeMuxStream.h.
#include "RemakeMuxStream.h"

#include <sys/stat.h>

#include <algorithm>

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
  partEnds.clear();
  int64_t end = 0;
  for (int32_t part = 1; part <= file.GetFileNames().GetCount(); ++part) {
    void* const* item = static_cast<void* const*>(file.GetFileNames().GetItemPtr(part));
    struct stat partStatus {};
    if (!item ||
        ::stat(static_cast<MFileSpecWin*>(*item)->GetFilePath().ToUtf8().c_str(), &partStatus) != 0) {
      file.FClose();
      return -1;
    }
    end += partStatus.st_size;
    partEnds.push_back(end);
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
  const int64_t offset = std::min(sector * kPackBytes, size);
  if (SeekInto(offset) != 0) return -1;
  position = offset;
  return 0;
}

int32_t IlvMuxStream::ReadPacks(uint8_t* buffer, int32_t count) {
  if (!open) return -1;
  const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(count) * kPackBytes, size - position);
  if (wanted <= 0) return 0;
  const int32_t read = file.FRead(reinterpret_cast<char*>(buffer), static_cast<int32_t>(wanted));
  if (read > 0) position += read;
  return read;
}

bool IlvMuxStream::IsInnerPartEnd(int64_t offset) const {
  return !partEnds.empty() && offset != partEnds.back() &&
         std::binary_search(partEnds.begin(), partEnds.end(), offset);
}

int IlvMuxStream::SeekInto(int64_t offset) {
  // A seek to the very end of a part stays in that part, where a write
  // would extend it: step into the next part and back to its start.
  if (!IsInnerPartEnd(offset)) return file.FSeek64(offset, MFile::kSeekStart) == offset ? 0 : -1;
  if (file.FSeek64(offset + 1, MFile::kSeekStart) != offset + 1) return -1;
  return file.FSeek64(-1, MFile::kSeekCurrent) == offset ? 0 : -1;
}

int32_t IlvMuxStream::WritePack(const uint8_t* pack) { return WritePacks(pack, 1); }

int32_t IlvMuxStream::WritePacks(const uint8_t* packs, int32_t count) {
  if (!open || count <= 0) return -1;
  const int64_t bytes = static_cast<int64_t>(count) * kPackBytes;
  // Each piece within one part: a part ends where it ended.
  int64_t written = 0;
  while (written < bytes) {
    int64_t room = bytes - written;
    const auto end = std::upper_bound(partEnds.begin(), partEnds.end(), position);
    if (end != partEnds.end()) room = std::min(room, *end - position);
    if (IsInnerPartEnd(position) && SeekInto(position) != 0) break;
    const int32_t piece =
        file.FWrite(reinterpret_cast<const char*>(packs) + written, static_cast<int32_t>(room));
    if (piece < 0) break;
    written += piece;
    position += piece;
    if (piece < room) break;
  }
  return written > 0 || bytes == 0 ? static_cast<int32_t>(written) : -1;
}
