// VolumeBoxList: the UDF descriptors of the region (volume recognition
// sequence, the descriptors of the two sequences, the integrity
// descriptor, the anchor) and the file set descriptor.
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ByteFields.h"
#include "DirBox.h"
#include "DiscFields.h"
#include "File.h"
#include "FileBox.h"
#include "VolumeBoxList.h"

namespace {

// Each Put method fills one zeroed sector buffer at fixed offsets and hands it to WriteSector.
// Where a descriptor has a tag, the tag is put last, because its CRC covers the body bytes behind
// it. Sequence numbers run through mSequenceCounter, which PutUdfPrimaryDescriptor resets and the
// numbered descriptors increment, so the primary must open a sequence. Tags record mCurrentSector,
// which must therefore already be the sector about to be written. Setting TIME_ZERO replaces the
// time digits of the volume set identifier with zeros.
bool UdfTimeZero() { return std::getenv("TIME_ZERO") != nullptr; }

// The buffer must come zeroed, since only seven bytes are set: type 0, five identifier characters
// without their terminator, and version 1. These structures carry no tag.
void PutStructure(uint8_t* s, const char* identifier) {
  s[0] = 0;
  std::memcpy(s + 1, identifier, 5);
  s[6] = 1;
}

// The creation time in UTC as an MS-DOS date and time.
uint32_t DosTime(int64_t time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm utc{};
  if (!::gmtime_r(&value, &utc)) return 0;
  // The format counts years from 1980, so an earlier year becomes 0 while its month and day are
  // kept.
  const uint32_t years = utc.tm_year >= 80 ? static_cast<uint32_t>(utc.tm_year - 80) : 0;
  // Months turn from 0-based to 1-based and seconds are halved to fit five bits: 2000-01-01
  // 00:00:00 gives 20 << 25 | 1 << 21 | 1 << 16 = 0x28210000.
  return (years << 25) | (static_cast<uint32_t>(utc.tm_mon + 1) << 21) |
         (static_cast<uint32_t>(utc.tm_mday) << 16) | (static_cast<uint32_t>(utc.tm_hour) << 11) |
         (static_cast<uint32_t>(utc.tm_min) << 5) | static_cast<uint32_t>(utc.tm_sec / 2);
}

}  // namespace

// A leading space counts as a blank name, so a field of nothing but padding also yields UNDEFINED.
std::string VolumeBoxList::VolumeIdentifier(const VolHead& head) const {
  const std::string name = head.GetPVDVolumeName();
  return name.empty() || name[0] == ' ' ? std::string("UNDEFINED") : name;
}

int32_t VolumeBoxList::PutBeginningExtended(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  PutStructure(s, "BEA01");
  return WriteSector(writer, s, u"PutBeginningExtended");
}

// NSR02 has to agree with the +NSR02 contents identifier in PutPartitionDescriptor; both name the
// same edition of the standard.
int32_t VolumeBoxList::PutNsrDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  PutStructure(s, "NSR02");
  return WriteSector(writer, s, u"PutNsrDescriptor");
}

int32_t VolumeBoxList::PutTerminatingExtended(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  PutStructure(s, "TEA01");
  return WriteSector(writer, s, u"PutTerminatingExtended");
}

// A d-string (compression id 8): the creation time's 8 hexadecimal digits,
// which readers take as the volume's unique part, then the volume set
// text; the length byte counts only these characters.
void VolumeBoxList::PutVolumeSetId(uint8_t* buffer) const {
  std::memset(buffer, 0, 128);
  buffer[0] = 8;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08x", UdfTimeZero() ? 0u : DosTime(mCreationTime));
  std::memcpy(buffer + 1, digits, 8);
  // Room is 127 - 9 = 118 characters, so the text stops before the length byte at 127. A
  // 10-character text stores 19 there: the compression id, 8 digits and the text.
  const std::string text = std::string(mVolHead->GetPVDVolumeSet()).substr(0, 127 - 9);
  std::memcpy(buffer + 9, text.data(), text.size());
  buffer[127] = static_cast<uint8_t>(9 + text.size());
}

int32_t VolumeBoxList::PutUdfPrimaryDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  // Restarting at 0 gives the second copy of the sequence the same numbers as the first.
  mSequenceCounter = 0;
  SetLB32(s + 16, static_cast<uint32_t>(mSequenceCounter));
  disc::PutDStringField(s + 24, 32, VolumeIdentifier(*mVolHead));
  SetLB16(s + 56, 1);
  SetLB16(s + 58, 1);
  SetLB16(s + 60, 2);
  SetLB16(s + 62, 2);
  SetLB32(s + 64, 1);
  SetLB32(s + 68, 1);
  PutVolumeSetId(s + 72);
  disc::PutCharSpec(s + 200);
  disc::PutCharSpec(s + 264);
  // Without the file the extent stays zero, which means none. With it, the file's location must be
  // settled before this runs.
  if (mAbstractFile) {
    disc::PutExtentAd(s + 328, static_cast<uint32_t>(mAbstractFile->GetSize(false)),
                      static_cast<uint32_t>(mAbstractFile->GetLocation()));
  }
  if (mCopyrightFile) {
    disc::PutExtentAd(s + 336, static_cast<uint32_t>(mCopyrightFile->GetSize(false)),
                      static_cast<uint32_t>(mCopyrightFile->GetLocation()));
  }
  disc::PutUdfTimestamp(s + 376, mCreationTime);
  disc::PutImplementationId(s + 388);
  // 496 is the 512-byte descriptor less its 16-byte tag.
  disc::PutDescriptorTag(s, 1, static_cast<uint32_t>(mCurrentSector), 496);
  return WriteSector(writer, s, u"PutUdfPrimaryDescriptor");
}

int32_t VolumeBoxList::PutImplementationUseDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  SetLB32(s + 16, static_cast<uint32_t>(++mSequenceCounter));
  disc::PutUdfId(s + 20, "*UDF LV Info");
  disc::PutCharSpec(s + 52);
  disc::PutDStringField(s + 116, 128, VolumeIdentifier(*mVolHead));
  disc::PutImplementationId(s + 352);
  disc::PutDescriptorTag(s, 4, static_cast<uint32_t>(mCurrentSector), 496);
  return WriteSector(writer, s, u"PutImplementationUseDescriptor");
}

int32_t VolumeBoxList::PutPartitionDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  SetLB32(s + 16, static_cast<uint32_t>(++mSequenceCounter));
  SetLB16(s + 20, 1);
  SetLB16(s + 22, 0);
  s[24] = 2;
  std::memcpy(s + 25, "+NSR02", 6);
  SetLB32(s + 184, 1);
  SetLB32(s + 188, static_cast<uint32_t>(mPartitionStart));
  // The volume's last sector stays outside the partition: size 1000 and start 300 give 699
  // sectors, 300 to 998.
  SetLB32(s + 192, static_cast<uint32_t>(mVolumeSpaceSize - mPartitionStart - 1));
  disc::PutImplementationId(s + 196);
  disc::PutDescriptorTag(s, 5, static_cast<uint32_t>(mCurrentSector), 496);
  return WriteSector(writer, s, u"PutPartitionDescriptor");
}

int32_t VolumeBoxList::PutLogicalVolumeDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  SetLB32(s + 16, static_cast<uint32_t>(++mSequenceCounter));
  disc::PutCharSpec(s + 20);
  disc::PutDStringField(s + 84, 128, VolumeIdentifier(*mVolHead));
  SetLB32(s + 212, 2048);
  disc::PutDomainId(s + 216);
  // The file set descriptor's extent starts at block 0 of the partition and spans 4096 bytes, two
  // sectors.
  disc::PutLongAd(s + 248, 0, 4096, 0, 0);
  // There is one partition map of 6 bytes, written at 440; its partition number 0 must match the
  // one in PutPartitionDescriptor. The map ends at 446, hence the tag's 430 = 446 - 16.
  SetLB32(s + 264, 6);
  SetLB32(s + 268, 1);
  disc::PutImplementationId(s + 272);
  disc::PutExtentAd(s + 432, 4096, static_cast<uint32_t>(FindAreaSector(kIntegrity, 0)));
  s[440] = 1;
  s[441] = 6;
  SetLB16(s + 442, 1);
  SetLB16(s + 444, 0);
  disc::PutDescriptorTag(s, 6, static_cast<uint32_t>(mCurrentSector), 430);
  return WriteSector(writer, s, u"PutLogicalVolumeDescriptor");
}

int32_t VolumeBoxList::PutUnallocatedSpaceDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  SetLB32(s + 16, static_cast<uint32_t>(++mSequenceCounter));
  // No extents are listed, so the descriptor ends at byte 24 and the tag covers 24 - 16 = 8 bytes.
  SetLB32(s + 20, 0);
  disc::PutDescriptorTag(s, 7, static_cast<uint32_t>(mCurrentSector), 8);
  return WriteSector(writer, s, u"PutUnallocatedSpaceDescriptor");
}

// This descriptor has no sequence number field, so the counter is left alone.
int32_t VolumeBoxList::PutTerminatingDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  disc::PutDescriptorTag(s, 8, static_cast<uint32_t>(mCurrentSector), 496);
  return WriteSector(writer, s, u"PutTerminatingDescriptor");
}

int32_t VolumeBoxList::PutIntegrityDescriptor(MFileUniv& writer) {
  // ECMA-167 3/10.10 offsets: recording time 16, integrity type 28, next
  // extent 32, contents use 40, then the partition tables from 72.
  uint8_t s[disc::kSectorSize] = {};
  disc::PutUdfTimestamp(s + 16, mCreationTime);
  // Type 1 marks the volume closed, which readers take as cleanly finished.
  SetLB32(s + 28, 1);
  disc::PutLittle64Full(s + 40, static_cast<uint64_t>(mUniqueIdBase) + 16);
  SetLB32(s + 72, 1);
  // The implementation use area is the 32-byte identifier, two 4-byte counts and three 2-byte
  // revisions: 46 bytes from 88 to 134. The tag's 118 is 134 - 16, so a change of this area
  // changes both numbers.
  SetLB32(s + 76, 46);
  SetLB32(s + 80, 0);
  SetLB32(s + 84, static_cast<uint32_t>(mVolumeSpaceSize - mPartitionStart));
  disc::PutImplementationId(s + 88);
  SetLB32(s + 120, static_cast<uint32_t>(mFileCount));
  SetLB32(s + 124, static_cast<uint32_t>(mDirectoryCount));
  SetLB16(s + 128, 0x0102);
  SetLB16(s + 130, 0x0102);
  SetLB16(s + 132, 0x0102);
  disc::PutDescriptorTag(s, 9, static_cast<uint32_t>(mCurrentSector), 118);
  return WriteSector(writer, s, u"PutIntegrityDescriptor");
}

int32_t VolumeBoxList::PutAnchorPointer(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  // Both sequences get 32768 bytes, 16 sectors of 2048. The tag holds the anchor's own sector, so
  // an anchor must be built anew for each place it is written to.
  disc::PutExtentAd(s + 16, 32768, static_cast<uint32_t>(FindAreaSector(kUdfPrimary, 0)));
  disc::PutExtentAd(s + 24, 32768, static_cast<uint32_t>(FindAreaSector(kUdfPrimary, 1)));
  disc::PutDescriptorTag(s, 2, static_cast<uint32_t>(mCurrentSector), 496);
  return WriteSector(writer, s, u"PutAnchorPointer");
}

int32_t VolumeBoxList::PutFileSetDescriptor(MFileUniv& writer) {
  VolHead head;
  // The header is read again from its path; a failure returns before anything is written.
  if (!mVolumeHeaderPath.IsEmpty() && head.UploadFromFile(mVolumeHeaderPath, 1) < 0) return -1;
  const std::string identifier = VolumeIdentifier(head);
  uint8_t s[disc::kSectorSize] = {};
  disc::PutUdfTimestamp(s + 16, mCreationTime);
  SetLB16(s + 28, 3);
  SetLB16(s + 30, 3);
  SetLB32(s + 32, 1);
  SetLB32(s + 36, 1);
  disc::PutCharSpec(s + 48);
  disc::PutDStringField(s + 112, 128, identifier);
  disc::PutCharSpec(s + 240);
  disc::PutDStringField(s + 304, 32, identifier);
  char text[40] = {};
  head.GetPVDCopyright(text, sizeof text);
  disc::PutDStringField(s + 336, 32, text);
  std::memset(text, 0, sizeof text);
  head.GetPVDAbstract(text, sizeof text);
  disc::PutDStringField(s + 368, 32, text);
  const UDFDirBox* root = dynamic_cast<const UDFDirBox*>(mRoot);
  const int32_t rootIcb = root ? root->GetDirectoryIcb() : mPartitionStart;
  // Addresses inside the partition count from its start: an ICB at sector 300 with the partition
  // at 257 is block 43. The tag location below is relative too, unlike those of the volume
  // descriptors.
  disc::PutLongAd(s + 400, 0, 2048, static_cast<uint32_t>(rootIcb - mPartitionStart), 0);
  disc::PutDomainId(s + 416);
  disc::PutDescriptorTag(s, 256, static_cast<uint32_t>(mCurrentSector - mPartitionStart), 496);
  return WriteSector(writer, s, u"PutFileSetDescriptor");
}
