// The UDF area of a directory: its file entry, the file identifier
// descriptors of its entries packed into sectors, and the file entries of
// its files; laid out from a first free sector and written in that order.
#include <cstring>
#include <vector>

#include "DirBox.h"
#include "DiscFields.h"
#include "File.h"
#include "MessageAction.h"

using namespace std::literals;

namespace {

void Error(const char16_t* text) { CMessageAction::Error(nullptr, text, kMessageTargetDefault); }

bool Written(MFileUniv& writer, const uint8_t* data) {
  return writer.FWrite(reinterpret_cast<const char*>(data), disc::kSectorSize) == disc::kSectorSize;
}

// The entry of the directory itself, which has no identifier descriptor.
bool IsDotEntry(const FileBox* entry) { return entry->GetIdentifier().view() == u"."sv; }

bool IsVideoTs(const FileBox* entry) {
  const std::u16string_view path = entry->GetDiscPath().view();
  return path == u"VIDEO_TS"sv || path == u"VIDEO_TS\\"sv || path == u"\\VIDEO_TS"sv ||
         path == u"\\VIDEO_TS\\"sv;
}

}  // namespace

int64_t UDFDirBox::GetFidAreaSize() const {
  int64_t size = 0;
  for (const FileBox* entry : GetEntries()) {
    if (!IsDotEntry(entry)) size += entry->GetFidLength(0);
  }
  return size;
}

int32_t UDFDirBox::CountFiles() const {
  int32_t count = 0;
  for (const FileBox* entry : GetEntries()) count += entry->GetKind() == FileBox::kFileKind ? 1 : 0;
  return count;
}

int32_t UDFDirBox::GetDirectoryIcb() const {
  const FileBox* self = GetSelfEntry();
  return self ? self->GetIcbLocation() : 0;
}

int32_t UDFDirBox::AssignFileIcbs(int32_t first, int32_t partitionStart) {
  int32_t count = 0;
  for (FileBox* entry : GetEntries()) {
    if (entry->GetKind() != FileBox::kFileKind) continue;
    entry->SetIcbLocation(first + count++);
    entry->SetPartitionStart(partitionStart);
  }
  return count;
}

int32_t UDFDirBox::LayoutUdfDirectory(int32_t& nextSector, int32_t partitionStart) {
  mFidAreaBytes = GetFidAreaSize();
  const int32_t areaSectors =
      static_cast<int32_t>((mFidAreaBytes + disc::kSectorSize - 1) / disc::kSectorSize);
  mUdfSectors = 1 + areaSectors;
  for (FileBox* self : GetSelfEntries()) {
    self->SetIcbLocation(nextSector);
    self->SetDirectorySize(mFidAreaBytes);
    self->SetPartitionStart(partitionStart);
  }
  mFileIcbCount = AssignFileIcbs(nextSector + mUdfSectors, partitionStart);
  mUdfSectors += mFileIcbCount;
  nextSector += mUdfSectors;
  mFileCount = mFileIcbCount;
  return mFileCount;
}

int32_t UDFDirBox::PutOwnICB(MFileUniv& writer, int32_t sector) const {
  std::vector<uint8_t> buffer(disc::kSectorSize, 0);
  const FileBox* self = GetSelfEntry();
  if (self && self->PutFileEntry(buffer.data(), sector) < 0) return -1;
  if (!Written(writer, buffer.data())) {
    Error(u"UDFDirBox::PutOwnICB: Write failed.\n");
    return -1;
  }
  return 1;
}

int32_t UDFDirBox::PutFileIDDescriptor(MFileUniv& writer, int32_t sector) const {
  std::vector<uint8_t> buffer(2 * disc::kSectorSize + 512, 0);
  int32_t used = 0;
  int32_t written = 0;
  int64_t before = 0;
  for (const FileBox* entry : GetEntries()) {
    if (IsDotEntry(entry)) continue;
    if (IsRoot() && entry->IsDirectory() && IsVideoTs(entry) && before > disc::kSectorSize) {
      CMessageAction::Warning(
          nullptr,
          u"Warning: Too many files/folders in root directory. Some DVD players may not play this disc.\n",
          kMessageTargetDefault);
    }
    const int length = entry->PutFid(buffer.data() + used, sector + written + used / disc::kSectorSize,
                                     entry->GetIcbLocation());
    used += length;
    before += length;
    if (used > disc::kSectorSize) {
      if (!Written(writer, buffer.data())) {
        Error(u"UDFDirBox::PutFileIDDescriptor: Write failed.\n");
        return -1;
      }
      ++written;
      used -= disc::kSectorSize;
      std::memmove(buffer.data(), buffer.data() + disc::kSectorSize, used);
      std::memset(buffer.data() + used, 0, buffer.size() - used);
    }
  }
  if (used > 0) {
    if (!Written(writer, buffer.data())) {
      Error(u"UDFDirBox::PutFileIDDescriptor: Write failed.\n");
      return -1;
    }
    ++written;
  }
  return written;
}

int32_t UDFDirBox::PutICB(MFileUniv& writer, int32_t /*sector*/) const {
  std::vector<uint8_t> buffer(disc::kSectorSize, 0);
  int32_t written = 0;
  for (const FileBox* entry : GetEntries()) {
    if (entry->GetKind() != FileBox::kFileKind) continue;
    if (entry->PutFileEntry(buffer.data(), entry->GetIcbLocation()) < 0) return -1;
    if (!Written(writer, buffer.data())) {
      Error(u"UDFDirBox::PutICB: Write failed.\n");
      return -1;
    }
    ++written;
  }
  return written;
}

int32_t UDFDirBox::WriteUdfDirectory(MFileUniv& writer, int32_t firstSector) const {
  int32_t sector = firstSector;
  for (auto part : {&UDFDirBox::PutOwnICB, &UDFDirBox::PutFileIDDescriptor, &UDFDirBox::PutICB}) {
    const int32_t written = (this->*part)(writer, sector);
    if (written < 0) return -1;
    sector += written;
  }
  return sector - firstSector;
}
