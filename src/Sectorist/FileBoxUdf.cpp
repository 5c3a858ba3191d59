// The UDF structures of the file boxes: file identifier descriptors, the
// DVD classes' file entries with their extended attributes and the
// allocation descriptors of large files.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ByteFields.h"
#include "DiscFields.h"
#include "FileBox.h"
#include "MessageAction.h"
#include "LayoutMessages.h"

using namespace std::literals;

namespace {

// A short allocation descriptor has 30 bits for its extent's length, the top two being the
// extent's type, so one extent must stay below this size.
constexpr int64_t kOneGiB = int64_t{1} << 30;
constexpr int64_t kDefaultChunk = 0x40000;
// In sectors: with 2048 bytes each this is 1 GiB less one sector, the largest whole-sector extent
// a descriptor can hold.
constexpr int64_t kLargestChunk = 0x7FFFF;
constexpr int kFixedPart = 176;

bool IsSelf(const MString& name) { return name.view() == u"."sv || name.view() == u".."sv; }

// The host mode is tested beside the kind, and the regular file first, so a regular host file gets
// 5 (a byte sequence) even where the kind is a directory; 4 is a directory and 0 leaves the type
// unspecified.
uint8_t IcbFileType(int32_t kind, uint32_t hostMode) {
  if (kind == FileBox::kFileKind || S_ISREG(hostMode)) return 5;
  if (kind == FileBox::kDirectoryKind || S_ISDIR(hostMode)) return 4;
  return 0;
}

}  // namespace

// UDF has five permission bits each for others, group and owner. 0x14A5 sets read and execute in
// all three, 0x1084 read alone; the host's own permission bits are not carried over.
uint32_t UDFFileBox::GetPermissions(uint32_t hostMode) { return (hostMode & 0x4000) ? 0x14A5 : 0x1084; }

// Edits the text in place and returns its new length in characters: "DIR\" becomes "DIR" and gives
// 3, a lone "\" becomes empty and gives 0. Only one trailing separator is taken off.
int32_t UDFFileBox::TrimPath(MString& text) {
  if (IsSelf(text)) {
    text = MString();
    return 0;
  }
  std::u16string value(text.view());
  if (!value.empty() && value.back() == u'\\') value.pop_back();
  text = MString(value);
  return static_cast<int32_t>(value.size());
}

// Cuts the name at the same limit that PutFidIdentifier passes on for writing, so that the
// measured length and the written bytes agree.
int32_t UDFFileBox::GetIdentifierBytes(const MString& name) {
  return disc::CompressedLength(name.view().substr(0, FidNameLimit(name)));
}

int32_t UDFFileBox::FidNameLimit(const MString& name) {
  // The descriptor's one-byte identifier length: 254 characters of 8 bits
  // or 127 of 16 bits.
  const std::u16string_view text = name.view();
  // A single wide character puts the whole name in 16 bits: 200 characters with one of them above
  // 0xFF are cut to 127. One byte goes to the compression ID, so both limits fill 255 bytes.
  const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
  return wide ? 127 : 254;
}

int32_t UDFFileBox::PutImplementationUse(uint8_t* buffer) const {
  disc::PutImplementationId(buffer);
  return 32;
}

const MString& UDFFileBox::FidName() const {
  if (GetJolietFlag() == 0) return GetIdentifier();
  // File system 2 forms no Joliet identifiers: its names stand in.
  const MString& joliet = GetJolietIdentifier(1);
  return joliet.IsEmpty() ? GetJolietName(3) : joliet;
}

// With a null destination nothing is written and only the length is returned; GetFidLength and the
// length byte in PutFid rely on this.
int32_t UDFFileBox::PutFidIdentifier(uint8_t* destination) const {
  const MString& name = FidName();
  const int32_t bytes = GetIdentifierBytes(name);
  if (destination && bytes > 0) disc::CompressUnicode(name.view(), FidNameLimit(name), destination);
  return bytes;
}

int32_t UDFFileBox::GetFidLength(int32_t /*tree*/) const {
  const int32_t implementationUse = PutImplementationUse(nullptr);
  const int32_t length = 38 + implementationUse + PutFidIdentifier(nullptr);
  // Descriptors are padded to a multiple of 4: an identifier of 11 bytes gives 38 + 32 + 11 = 81,
  // recorded as 84.
  return (length + 3) / 4 * 4;
}

int UDFFileBox::PutFid(uint8_t* buffer, int32_t sector, int32_t icbSector) const {
  const int32_t length = GetFidLength(0);
  // Clears the padding too; the buffer must have room for the whole rounded length.
  std::memset(buffer, 0, length);
  const MString& name = FidName();
  SetLB16(buffer + 16, 1);
  // Characteristics: 8 marks the parent entry and 2 a directory, so ".." of a directory gets 10.
  buffer[18] = static_cast<uint8_t>((name.view() == u".."sv ? 8 : 0) + (IsDirectory() ? 2 : 0));
  buffer[19] = static_cast<uint8_t>(PutFidIdentifier(nullptr));
  disc::PutLongAd(buffer + 20, 0, disc::kSectorSize, static_cast<uint32_t>(icbSector - GetPartitionStart()),
                  0);
  const int32_t implementationUse = PutImplementationUse(buffer + 38);
  SetLB16(buffer + 36, static_cast<uint32_t>(implementationUse));
  PutFidIdentifier(buffer + 38 + implementationUse);
  // The tag goes last, because its checksum covers the descriptor's bytes behind the 16-byte tag,
  // padding included.
  disc::PutDescriptorTag(buffer, 257, static_cast<uint32_t>(sector - GetPartitionStart()),
                         static_cast<uint16_t>(length - 16));
  return length;
}

// For a directory this is the size of its identifier area, which must be set before the file entry
// is made. A negative file size counts as 0.
int64_t UDFFileBox::GetInformationLength() const {
  if (IsDirectory()) return mFidAreaSize;
  const int64_t size = GetSize(false);
  return size > 0 ? size : 0;
}

int64_t DVDFileBox::ChunkSectors() {
  const char* value = std::getenv("OVER_1GB_FILES");
  if (!value) return kDefaultChunk;
  // Text that is no number parses as 0 and so gets the default; 524288 or more is cut to 524287 to
  // keep an extent below 1 GiB.
  const long long sectors = std::strtoll(value, nullptr, 10);
  if (sectors < 1) return kDefaultChunk;
  return sectors >= 0x80000 ? kLargestChunk : sectors;
}

int DVDFileBox::PutDvdExtendedAttributes(uint8_t* area, uint32_t location) const {
  return disc::PutDvdExtendedAttributes(area, location, GetCgmsInfo());
}

int32_t DVDFileBox::PutExtendedAttributes(uint8_t* area, uint32_t location) const {
  if (area) PutDvdExtendedAttributes(area, location);
  return disc::kDvdExtendedAttributesLength;
}

uint64_t UDFFileBox::GetUniqueId() const {
  // UDF keeps 0 for the root directory and leaves the values up to 15 reserved, so file number 1
  // becomes 16.
  return GetFileNumber() != 0 ? static_cast<uint64_t>(GetFileNumber()) + 15 : 0;
}

// Returns the entry's used length, or -1 when the extents cannot be described. The attributes are
// measured first, since their length decides where the descriptors start and how many fit.
int UDFFileBox::PutFileEntry(uint8_t* buffer, int32_t sector) const {
  std::memset(buffer, 0, disc::kSectorSize);
  const int32_t attributes = PutExtendedAttributes(nullptr, 0);
  // The short allocation descriptors that fit behind the fixed part and
  // the extended attributes of one file entry sector.
  const int64_t maxDescriptors = (disc::kSectorSize - kFixedPart - attributes) / 8;
  const int64_t information = GetInformationLength();
  const uint32_t location = static_cast<uint32_t>(sector - GetPartitionStart());
  // A directory's identifiers follow its file entry and the entry's
  // extended-attribute sectors.
  const uint32_t position =
      static_cast<uint32_t>(IsDirectory() ? GetIcbLocation() + GetIcbSectorCount() - GetPartitionStart()
                                          : GetLocation() - GetPartitionStart());

  // The extents: one below 1 GiB, else chunks of the configured size (a
  // larger one when the entry could not hold that many descriptors).
  int64_t chunk = information < kOneGiB ? information / disc::kSectorSize + 1 : DVDFileBox::ChunkSectors();
  const int64_t sectors = (information + disc::kSectorSize - 1) / disc::kSectorSize;
  // 10 GiB is 5242880 sectors, or 20 descriptors at the default chunk. Chunks of 1000 sectors
  // would need 5243; were there room for 200, the chunk would grow to 26215 sectors.
  if (information >= kOneGiB && (sectors + chunk - 1) / chunk > maxDescriptors) {
    chunk = std::max(chunk, (sectors + maxDescriptors - 1) / maxDescriptors);
    if (chunk > kLargestChunk) {
      MString text;
      text.Format(u"UDFFileBox::PutFileEntry: %s needs more than %d allocation descriptors.\n", GetDiscPath(),
                  static_cast<int32_t>(maxDescriptors));
      LayoutError(text);
      return -1;
    }
  }
  uint8_t* ad = buffer + kFixedPart + attributes;
  int32_t count = 0;
  int64_t remaining = information;
  uint32_t at = position;
  // An empty file also gets one descriptor, of length 0.
  if (information < kOneGiB) {
    disc::PutShortAd(ad, 0, static_cast<uint32_t>(information), at);
    count = 1;
  } else {
    const int64_t chunkBytes = chunk * disc::kSectorSize;
    // The comparison is strict, so the last extent is left to the line after the loop: exactly 1
    // GiB in chunks of 512 MiB gives one descriptor here and one there. Only that last extent may
    // end inside a sector.
    while (remaining > chunkBytes) {
      disc::PutShortAd(ad + 8 * count++, 0, static_cast<uint32_t>(chunkBytes), at);
      remaining -= chunkBytes;
      at += static_cast<uint32_t>(chunk);
    }
    if (remaining > 0) disc::PutShortAd(ad + 8 * count++, 0, static_cast<uint32_t>(remaining), at);
  }

  // The low three bits of the flags are 0, which tells readers that the allocation descriptors are
  // short ones.
  disc::PutIcbTag(buffer + 16, IcbFileType(GetKind(), GetHostMode()), 0x0230);
  SetLB32(buffer + 36, OwnerField(GetOwner()));
  SetLB32(buffer + 40, OwnerField(GetGroup()));
  SetLB32(buffer + 44, GetPermissions(GetHostMode()));
  SetLB16(buffer + 48, static_cast<uint32_t>(IsDirectory() ? GetLinkCount() - 1 : GetLinkCount()));
  disc::PutLittle64Full(buffer + 56, static_cast<uint64_t>(information));
  disc::PutLittle64Full(buffer + 64, static_cast<uint64_t>(sectors));
  // Access, modification and attribute times are all the modification time.
  disc::PutUdfTimestamp(buffer + 72, GetModifyTime());
  std::memcpy(buffer + 84, buffer + 72, 12);
  std::memcpy(buffer + 96, buffer + 72, 12);
  SetLB32(buffer + 108, 1);
  PutEaIcb(buffer + 112, location);
  disc::PutImplementationId(buffer + 128);
  disc::PutLittle64Full(buffer + 160, GetUniqueId());
  // Readers find the descriptors by this length, at 176 plus the attributes.
  SetLB32(buffer + 168, static_cast<uint32_t>(attributes));
  SetLB32(buffer + 172, static_cast<uint32_t>(8 * count));
  // Must fill exactly the length measured above with the null area, as the descriptors already
  // stand right behind it.
  PutExtendedAttributes(buffer + kFixedPart, location);
  const int32_t length = kFixedPart + attributes + 8 * count;
  disc::PutDescriptorTag(buffer, 261, location, static_cast<uint16_t>(length - 16));
  return length;
}
