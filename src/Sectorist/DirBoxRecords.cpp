// The ISO 9660 and Joliet side of a directory box: the size of its
// directory extent, its records written sector by sector, its root record
// and its path table record.
#include <cstring>
#include <string>
#include <vector>

#include "DirBox.h"
#include "DiscFields.h"
#include "File.h"
#include "MessageAction.h"
#include "TextCodec.h"
#include "LayoutMessages.h"

namespace {

// Where a record of length bytes starts when the previous ended at
// position: records never cross a sector end.
int32_t RecordStart(int32_t position, int32_t length) {
  // A position on a sector boundary belongs to the sector it opens. With 2048-byte sectors, a
  // 40-byte record after position 2030 would end at 2070 and so starts at 2048; one that ends
  // exactly at 2048 stays where it is.
  const int32_t sectorEnd = (position / disc::kSectorSize + 1) * disc::kSectorSize;
  return position + length > sectorEnd ? sectorEnd : position;
}

}  // namespace

void DirBox::ComputeDirectorySize(int32_t& size, int32_t& systemUse, int32_t tree) {
  int32_t position = 0;
  systemUse = 0;
  for (const FileBox* entry : GetEntries()) {
    int32_t length = 0;
    int32_t use = 0;
    entry->GetRecordLengths(length, use, tree);
    position = RecordStart(position, length) + length;
    systemUse += use;
  }
  // The end of the last record, with the gaps left at sector ends counted in but no rounding up to
  // a full sector.
  size = position;
  mDirectorySize[tree == 1 ? 1 : 0] = size;
  // The entry in the parent, "." and the subdirectories' ".." all describe this same extent, so
  // they must carry the same size.
  for (FileBox* self : mSelfEntries) self->SetSize(size, tree == 1);
}

// Repeats the packing of ComputeDirectorySize with one sector in memory. That method must have run
// for the same tree and the same entries, since the returned sector count comes from the size it
// stored.
int32_t DirBox::PutDirectoryRecord(MFileUniv& writer, int32_t tree) const {
  std::vector<uint8_t> sector(disc::kSectorSize, 0);
  uint8_t record[256];
  int32_t position = 0;
  auto flush = [&]() {
    if (writer.FWrite(reinterpret_cast<const char*>(sector.data()), disc::kSectorSize) != disc::kSectorSize) {
      LayoutError(MString(u"DirBox::PutDirectoryRecord: Write failed.\n"));
      return false;
    }
    // Clearing the buffer leaves zeros behind the last record of a sector; a zero length byte
    // tells a reader to go on with the next sector.
    std::fill(sector.begin(), sector.end(), 0);
    return true;
  };
  for (const FileBox* entry : GetEntries()) {
    const int length = entry->FormatDirectoryRecord(record, tree);
    if (length < 0) return length;
    const int32_t start = RecordStart(position, length);
    // The second test is for a sector filled to its last byte: the next record then starts at
    // position itself, yet the buffer is full and has to go out first.
    if (start != position || (position > 0 && position % disc::kSectorSize == 0)) {
      if (!flush()) return -1;
    }
    std::memcpy(sector.data() + start % disc::kSectorSize, record, length);
    position = start + length;
  }
  // The last sector is still in the buffer here, since the loop writes one only when a further
  // record needs the room.
  if (!flush()) return -1;
  return (GetDirectorySize(tree) + disc::kSectorSize - 1) / disc::kSectorSize;
}

int DirBox::PutRootRecord(uint8_t* buffer, int32_t tree) const {
  const FileBox* first = GetFirstFile();
  return first ? first->PutJolietRootRecord(buffer, tree) : 0;
}

namespace {

// The identifier bytes of a path table record.
std::string PathIdentifier(const MString& identifier, int32_t tree) {
  if (tree != 1) return TextCodec::ToEightBit(identifier.view(), false);
  // Joliet identifiers take two bytes a character, high byte first, so "ABC" gives 6 bytes.
  std::string bytes(identifier.GetLength() * 2, '\0');
  disc::ToUcs2Big(reinterpret_cast<uint8_t*>(bytes.data()), identifier.view(), identifier.GetLength());
  return bytes;
}

}  // namespace

int32_t DirBox::GetPathTableSize(int32_t tree) const {
  if (mPath.IsEmpty()) {
    LayoutError(MString(u"DirBox::GetPathTableSize: No pathname. (null)\n"));
    return -1;
  }
  // Eight fixed bytes, the root's one-byte identifier and one byte of padding.
  if (IsRoot()) return 10;
  const int32_t length = static_cast<int32_t>(PathIdentifier(GetIdentifier(tree), tree).size());
  // Records have an even length: an identifier of 3 bytes gives 8 + 3 + 1 = 12, one of 4 bytes
  // also 12.
  return 8 + length + (length & 1);
}

// The buffer must have room for GetPathTableSize bytes. The directory must already have its self
// location and its parent the final number, because both are copied into the record.
int32_t DirBox::PutPathTable(uint8_t* buffer, int32_t tree, int32_t type) const {
  const int32_t size = GetPathTableSize(tree);
  if (size < 0) return size;
  const std::string identifier = IsRoot() ? std::string(1, '\0') : PathIdentifier(GetIdentifier(tree), tree);
  // Clears the padding byte and the fields not set below, including both numbers when the type is
  // neither 1 nor 2.
  std::memset(buffer, 0, size);
  buffer[0] = static_cast<uint8_t>(identifier.size());
  // Self locations include mLocationOffset, which the record leaves out: with DirBox's 150, sector
  // 172 is recorded as 22. UDFDirBox sets the offset to 0.
  const uint32_t sector = static_cast<uint32_t>(GetSelfLocation(tree) - mLocationOffset);
  const uint16_t parent = static_cast<uint16_t>(GetParentNumber());
  if (type == 1) {
    disc::PutLittle32(buffer + 2, sector);
    disc::PutLittle16(buffer + 6, parent);
  } else if (type == 2) {
    disc::PutBig32(buffer + 2, sector);
    disc::PutBig16(buffer + 6, parent);
  } else {
    MString text;
    text.Format(u"DirBox::PutPathTable: Invalid PathTable type. (File:%s)\n", mPath);
    LayoutError(text);
  }
  std::memcpy(buffer + 8, identifier.data(), identifier.size());
  return size;
}
