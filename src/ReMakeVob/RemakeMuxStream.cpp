// IlvMuxStream: see RemakeMuxStream.h.
#include "RemakeMuxStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "MFiles.h"

IlvMuxStream::~IlvMuxStream() { Close(); }

int IlvMuxStream::Open(const MString& path) {
  Close();
  struct stat status {};
  if (path.IsEmpty() || ::stat(path.ToUtf8().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  // The multi-part file class names the parts (and refuses a set it cannot
  // open for writing); the transfers go to each part's own descriptor.
  std::vector<std::string> parts;
  {
    MFiles file;
    if (file.FOpen(path, MFile::kReadWriteBinary) != 0) return -1;
    for (int32_t part = 1; part <= file.GetFileNames().GetCount(); ++part) {
      void* const* item = static_cast<void* const*>(file.GetFileNames().GetItemPtr(part));
      if (!item) return -1;
      parts.push_back(static_cast<MFileSpecWin*>(*item)->GetFilePath().ToUtf8());
    }
  }
  if (parts.empty()) return -1;
  int64_t end = 0;
  for (const std::string& part : parts) {
    const int descriptor = ::open(part.c_str(), O_RDWR | O_CLOEXEC);
    struct stat partStatus {};
    if (descriptor < 0 || ::fstat(descriptor, &partStatus) != 0) {
      if (descriptor >= 0) ::close(descriptor);
      Close();
      return -1;
    }
    descriptors.push_back(descriptor);
    end += partStatus.st_size;
    partEnds.push_back(end);
  }
  size = end;
  position = 0;
  open = true;
  return 0;
}

void IlvMuxStream::Close() {
  for (const int descriptor : descriptors) ::close(descriptor);
  descriptors.clear();
  partEnds.clear();
  size = 0;
  position = 0;
  open = false;
}

int IlvMuxStream::SeekPack(int64_t sector) {
  if (!open || sector < 0) return -1;
  position = std::min(sector * kPackBytes, size);
  return 0;
}

size_t IlvMuxStream::PartAt(int64_t offset) const {
  // A part's end belongs to the next part: a write there never extends it.
  const auto end = std::upper_bound(partEnds.begin(), partEnds.end(), offset);
  return std::min(static_cast<size_t>(end - partEnds.begin()), partEnds.size() - 1);
}

int32_t IlvMuxStream::ReadPacks(uint8_t* buffer, int32_t count) {
  if (!open) return -1;
  const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(count) * kPackBytes, size - position);
  if (wanted <= 0) return 0;
  int64_t read = 0;
  while (read < wanted) {
    const size_t part = PartAt(position);
    const int64_t room = std::min(wanted - read, partEnds[part] - position);
    if (room <= 0) break;
    const ssize_t got =
        ::pread(descriptors[part], buffer + read, static_cast<size_t>(room), position - PartStart(part));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;  // the part is shorter than when it was opened
    read += got;
    position += got;
  }
  return static_cast<int32_t>(read);
}

int32_t IlvMuxStream::WritePack(const uint8_t* pack) { return WritePacks(pack, 1); }

int32_t IlvMuxStream::WritePacks(const uint8_t* packs, int32_t count) {
  if (!open || count <= 0) return -1;
  const int64_t bytes = static_cast<int64_t>(count) * kPackBytes;
  // Each piece within one part: a part ends where it ended (the last part
  // takes what goes beyond the end).
  int64_t written = 0;
  while (written < bytes) {
    const size_t part = PartAt(position);
    int64_t room = bytes - written;
    if (part + 1 < partEnds.size()) room = std::min(room, partEnds[part] - position);
    const ssize_t piece =
        ::pwrite(descriptors[part], packs + written, static_cast<size_t>(room), position - PartStart(part));
    if (piece < 0 && errno == EINTR) continue;
    if (piece <= 0) break;
    written += piece;
    position += piece;
  }
  return written > 0 ? static_cast<int32_t>(written) : -1;
}
