// The UDF area of a directory: its file entry, the file identifier
// descriptors of its entries packed into sectors, and the file entries of
// its files, each entry followed by its extended-attribute sectors (the
// Macintosh kinds); laid out from a first free sector and written in that
// order. The Macintosh directory also fills the volume's unique-ID table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "DirBox.h"
#include "DiscFields.h"
#include "File.h"
#include "MessageAction.h"
#include "LayoutMessages.h"

using namespace std::literals;

namespace {

// Plans a directory's UDF area and later writes it, in two separate passes. LayoutUdfDirectory
// fixes the sector of each file entry and stores it in the boxes; WriteUdfDirectory then puts out
// the directory's own entry, the identifier descriptors and the files' entries in that same order.
// The descriptors point to the entries of subdirectories, so those must be laid out before this
// directory is written. Both passes have to count the same sectors, or the stored locations no
// longer match the disc. The Macintosh class adds the unique-ID table, which its root fills from
// the finished layout.
bool Written(MFileUniv& writer, const uint8_t* data) {
  return writer.FWrite(reinterpret_cast<const char*>(data), disc::kSectorSize) == disc::kSectorSize;
}

// The entry of the directory itself, which has no identifier descriptor.
bool IsDotEntry(const FileBox* entry) { return entry->GetIdentifier().view() == u"."sv; }

// The sectors of an entry's file entry and its extended-attribute sectors.
int32_t IcbSectors(const FileBox* entry) { return entry ? std::max(1, entry->GetIcbSectorCount()) : 1; }

// Writes an entry's extended-attribute sectors from first on and closes
// their source: their number, or -1 after an error message.
int32_t PutEaSectors(MFileUniv& writer, FileBox& entry, int32_t first, const char16_t* failure) {
  const int32_t count = entry.GetEaSectorCount();
  if (count == 0) {
    // The source is closed even when there is nothing to write, as it is after a failure below.
    entry.CloseEaSource();
    return 0;
  }
  std::vector<uint8_t> buffer(disc::kSectorSize, 0);
  int32_t written = 0;
  for (; written < count; ++written) {
    if (entry.PutEaSector(buffer.data(), written, first + written) < 0) break;
    if (!Written(writer, buffer.data())) {
      LayoutError(failure);
      break;
    }
  }
  entry.CloseEaSource();
  // A break above leaves written short of count, which is how a failed sector is told from a
  // complete run.
  return written == count ? count : -1;
}

bool IsVideoTs(const FileBox* entry) {
  const std::u16string_view path = entry->GetDiscPath().view();
  return path == u"VIDEO_TS"sv || path == u"VIDEO_TS\\"sv || path == u"\\VIDEO_TS"sv ||
         path == u"\\VIDEO_TS\\"sv;
}

}  // namespace

// A plain sum without padding, since descriptors may run across sector ends. It must leave out the
// same entry as PutFileIDDescriptor, or the area reserved would differ from the one written.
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

// With first 300 and three files that need 1, 3 and 1 sectors, the entries go to 300, 301 and 304,
// and 5 is returned.
int32_t UDFDirBox::AssignFileIcbs(int32_t first, int32_t partitionStart) {
  int32_t used = 0;
  for (FileBox* entry : GetEntries()) {
    if (entry->GetKind() != FileBox::kFileKind) continue;
    entry->SetIcbLocation(first + used);
    entry->SetPartitionStart(partitionStart);
    used += IcbSectors(entry);
  }
  return used;
}

// With nextSector 300, an own entry of one sector and 3000 bytes of descriptors in 2048-byte
// sectors, the descriptors take 301 and 302 and the files' entries start at 303. If those need 5
// sectors, the area is 8 long and nextSector becomes 308.
int32_t UDFDirBox::LayoutUdfDirectory(int32_t& nextSector, int32_t partitionStart) {
  mFidAreaBytes = GetFidAreaSize();
  const int32_t areaSectors =
      static_cast<int32_t>((mFidAreaBytes + disc::kSectorSize - 1) / disc::kSectorSize);
  mUdfSectors = IcbSectors(GetSelfEntry()) + areaSectors;
  for (FileBox* self : GetSelfEntries()) {
    // These boxes also stand in the lists of the parent and the subdirectories, so descriptors
    // written there find this directory's file entry through them.
    self->SetIcbLocation(nextSector);
    self->SetDirectorySize(mFidAreaBytes);
    self->SetPartitionStart(partitionStart);
  }
  mFileIcbCount = AssignFileIcbs(nextSector + mUdfSectors, partitionStart);
  mUdfSectors += mFileIcbCount;
  nextSector += mUdfSectors;
  mFileCount = CountFiles();
  return mFileCount;
}

int32_t UDFDirBox::PutOwnICB(MFileUniv& writer, int32_t sector) const {
  std::vector<uint8_t> buffer(disc::kSectorSize, 0);
  FileBox* self = GetSelfEntry();
  // Without a self entry a sector of zeros is written, which keeps to the one sector that
  // IcbSectors reserves for a null entry.
  if (self && self->PutFileEntry(buffer.data(), sector) < 0) return -1;
  if (!Written(writer, buffer.data())) {
    LayoutError(u"UDFDirBox::PutOwnICB: Write failed.\n");
    return -1;
  }
  if (!self) return 1;
  const int32_t attributes = PutEaSectors(
      writer, *self, sector + 1, u"MacUDFDirBox::PutOwnICB: Write of Extended Attribute sector failed.\n");
  return attributes < 0 ? -1 : 1 + attributes;
}

// Descriptors are packed end to end in a buffer of a little over two sectors, and a sector goes
// out once more than one is filled. The part that spills over moves to the front and is continued
// by the next descriptor.
int32_t UDFDirBox::PutFileIDDescriptor(MFileUniv& writer, int32_t sector) const {
  std::vector<uint8_t> buffer(2 * disc::kSectorSize + 512, 0);
  int32_t used = 0;
  int32_t written = 0;
  int64_t before = 0;
  for (const FileBox* entry : GetEntries()) {
    if (IsDotEntry(entry)) continue;
    // The bytes before this descriptor decide: the warning comes when VIDEO_TS starts more than
    // one sector into the root's descriptors.
    if (IsRoot() && entry->IsDirectory() && IsVideoTs(entry) && before > disc::kSectorSize) {
      CMessageAction::Warning(
          nullptr,
          u"Warning: Too many files/folders in root directory. Some DVD players may not play this disc.\n",
          kMessageTargetDefault);
    }
    // The location is that of the sector in which the descriptor starts. When the buffer holds
    // exactly one full sector not yet written, used / kSectorSize is 1 and names the sector after
    // it.
    const int length = entry->PutFid(buffer.data() + used, sector + written + used / disc::kSectorSize,
                                     entry->GetIcbLocation());
    used += length;
    before += length;
    if (used > disc::kSectorSize) {
      if (!Written(writer, buffer.data())) {
        LayoutError(u"UDFDirBox::PutFileIDDescriptor: Write failed.\n");
        return -1;
      }
      ++written;
      used -= disc::kSectorSize;
      std::memmove(buffer.data(), buffer.data() + disc::kSectorSize, used);
      // Wipes what the move left behind, so that the last sector ends in zeros and not in old
      // descriptor bytes.
      std::memset(buffer.data() + used, 0, buffer.size() - used);
    }
  }
  // Writes the part-filled last sector, or a full one that the loop held back. With no descriptors
  // nothing is written, in line with the zero sectors laid out.
  if (used > 0) {
    if (!Written(writer, buffer.data())) {
      LayoutError(u"UDFDirBox::PutFileIDDescriptor: Write failed.\n");
      return -1;
    }
    ++written;
  }
  return written;
}

// Takes the sectors from the locations stored by AssignFileIcbs, not from the parameter, so the
// writer must already stand at the first of them.
int32_t UDFDirBox::PutICB(MFileUniv& writer, int32_t /*sector*/) const {
  std::vector<uint8_t> buffer(disc::kSectorSize, 0);
  int32_t written = 0;
  for (FileBox* entry : GetEntries()) {
    if (entry->GetKind() != FileBox::kFileKind) continue;
    if (entry->PutFileEntry(buffer.data(), entry->GetIcbLocation()) < 0) return -1;
    if (!Written(writer, buffer.data())) {
      LayoutError(u"UDFDirBox::PutICB: Write failed.\n");
      return -1;
    }
    const int32_t attributes =
        PutEaSectors(writer, *entry, entry->GetIcbLocation() + 1,
                     u"MacUDFDirBox::PutICB: Write of Extended Attribute sector failed.\n");
    if (attributes < 0) return -1;
    written += 1 + attributes;
  }
  return written;
}

int32_t UDFDirBox::WriteUdfDirectory(MFileUniv& writer, int32_t firstSector) const {
  int32_t sector = firstSector;
  // A call through a member pointer still dispatches virtually, so a Macintosh directory runs its
  // own PutOwnICB, and with it the table filling, here.
  for (auto part : {&UDFDirBox::PutOwnICB, &UDFDirBox::PutFileIDDescriptor, &UDFDirBox::PutICB}) {
    const int32_t written = (this->*part)(writer, sector);
    if (written < 0) return -1;
    sector += written;
  }
  return sector - firstSector;
}

void MacUDFDirBox::AddSelfEntry(FileBox* entry) {
  const std::u16string_view path = entry->GetDiscPath().view();
  // Matches "." and paths such as "A\.", but not "A\..", whose last two characters are both full
  // stops. Being in front makes the box the one GetSelfEntry returns and PutOwnICB writes.
  const bool self = path == u"."sv || path.ends_with(u"\\."sv);
  self ? AddFirstSelfEntry(entry) : DirBox::AddSelfEntry(entry);
}

int32_t MacUDFDirBox::LayoutUdfDirectory(int32_t& nextSector, int32_t partitionStart) {
  // AddFile gave the entries the number the directory had at that time; this replaces it with the
  // present one.
  for (FileBox* entry : GetEntries()) entry->SetTreeNumber(GetNumber());
  return UDFDirBox::LayoutUdfDirectory(nextSector, partitionStart);
}

int32_t MacUDFDirBox::PutOwnICB(MFileUniv& writer, int32_t sector) const {
  // The root numbers every entry before any file entry is written, also
  // when the list gave it no "." entry to record the table.
  if (IsRoot() && FillUniqueIdTable() < 0) return -1;
  return UDFDirBox::PutOwnICB(writer, sector);
}

int32_t MacUDFDirBox::FillUniqueIdTable() const {
  // Without a table there is nothing to record, and 0 lets PutOwnICB carry on.
  if (!mUniqueIds) return 0;
  MacUniqueIdTable& table = *mUniqueIds;
  std::fill(table.begin(), table.end(), 0);
  int32_t number = 0;
  bool fits = true;
  auto record = [&](FileBox* entry) {
    // Slots are 8 bytes wide behind an 8-byte header: number 0 lies at byte 8 and number 16 at
    // byte 136. The slots between them stay zero from the fill above.
    const size_t at = 8 + 8 * static_cast<size_t>(number);
    if (at + 8 > table.size()) {
      fits = false;
      return;
    }
    // Records the length in sectors and a position counted from the partition start, so the whole
    // chain must have been laid out before.
    disc::PutShortAd(table.data() + at, 0, static_cast<uint32_t>(IcbSectors(entry)),
                     static_cast<uint32_t>(entry->GetIcbLocation() - entry->GetPartitionStart()));
    if (auto* box = dynamic_cast<UDFFileBox*>(entry)) box->SetFileNumber(number);
    // Numbers 1 to 15 are reserved.
    number = number == 0 ? 16 : number + 1;
  };
  // Each directory comes before its files, so the directory the walk starts from takes number 0
  // when it has a self entry. Subdirectory entries are passed over here, as they are recorded
  // through their own box in the chain.
  for (const DirBox* dir = this; dir && fits; dir = dir->GetNextUdf()) {
    if (FileBox* self = dir->GetSelfEntry()) record(self);
    for (FileBox* entry : dir->GetEntries()) {
      if (entry->GetKind() == FileBox::kFileKind) record(entry);
    }
  }
  // The size test also covers a table too small for the header, whose bytes 4 to 7 are written
  // below.
  if (!fits || table.size() < 8) {
    LayoutError(u"MacUDFDirBox::FillUniqueIdTable: The unique-ID table cannot hold every entry.\n");
    return -1;
  }
  // By now number is the next unused one: a root with two files takes 0, 16 and 17, so 18 is
  // stored and returned.
  disc::PutLittle32(table.data() + 4, static_cast<uint32_t>(number));
  return number;
}
