// The Macintosh file boxes: the Macintosh name and its 16-bit identifier,
// the Macintosh extended attributes of the file entry (volume and Finder
// information, the CGMS attribute of the DVD kind) and the
// extended-attribute sectors that carry the volume's unique-ID table and a
// file's resource fork.
#include <algorithm>
#include <cstring>

#include "ByteFields.h"
#include "DiscFields.h"
#include "FileBox.h"
#include "MacFork.h"

using namespace std::literals;

namespace {

// The volume information's 106 bytes, padded to a multiple of 4 so that
// the root entry's extended-attribute area and the allocation descriptors
// behind it stay 4-byte aligned, as readers require.
constexpr int32_t kVolumeInfoLength = 108;
constexpr int32_t kFinderInfoLength = 96;
constexpr int32_t kMacNameLimit = 127;
// An attribute's header before its data: the fields and the checksum.
constexpr int32_t kAttributeData = 50;
// The payload of the first data sector, behind its attribute's header.
constexpr int32_t kFirstPayload = disc::kSectorSize - kAttributeData;

uint32_t FromBigEndian(uint32_t stored) {
  uint8_t bytes[4];
  std::memcpy(bytes, &stored, 4);
  return GetMB32(bytes);
}

}  // namespace

MacUDFFileBox::MacUDFFileBox(int32_t fileNumber, MacUniqueIdTable* uniqueIds)
    : UDFFileBox(fileNumber), mUniqueIds(uniqueIds) {}

MacUDFFileBox::~MacUDFFileBox() = default;

void MacUDFFileBox::SetName(const MString& baseName) {
  UDFFileBox::SetName(baseName);
  if (!mMacName.IsEmpty()) return;
  const MString last = LastElement(GetDiscPath());
  // "." and ".." are recorded without an identifier.
  if (last.view() == u"."sv || last.view() == u".."sv) return;
  mMacName = last;
}

bool MacUDFFileBox::IsRootSelf() const {
  const std::u16string_view path = GetDiscPath().view();
  return path == u"."sv || path == u"\\."sv;
}

int32_t MacUDFFileBox::PutFidIdentifier(uint8_t* destination) const {
  const std::u16string_view name = mMacName.view().substr(0, kMacNameLimit);
  if (name.empty()) return 0;
  if (destination) {
    uint8_t* out = destination;
    *out++ = 16;
    for (char16_t c : name) {
      *out++ = static_cast<uint8_t>(c >> 8);
      *out++ = static_cast<uint8_t>(c & 0xFF);
    }
  }
  return 1 + 2 * static_cast<int32_t>(name.size());
}

MacFork& MacUDFFileBox::Fork() const {
  if (!mFork) {
    mFork = std::make_unique<MacFork>(GetSourcePath());
    if (mFork->Open() == 0) {
      uint32_t fork = 0;
      uint32_t second = 0;
      mFork->GetFinderInfo(mFinderInfo, fork, second);
      mForkLength = FromBigEndian(fork);
      mSecondLength = FromBigEndian(second);
    }
  }
  return *mFork;
}

void MacUDFFileBox::CloseEaSource() {
  if (mFork) mFork->Close();
}

uint32_t MacUDFFileBox::GetResourceForkLength() const {
  if (GetKind() != kFileKind) return 0;
  Fork();
  return mForkLength;
}

int64_t MacUDFFileBox::EaPayloadBytes() const {
  // The table's first two bytes are its attribute's checksum place.
  if (IsRootSelf())
    return mUniqueIds && mUniqueIds->size() > 2 ? static_cast<int64_t>(mUniqueIds->size()) - 2 : 0;
  return GetResourceForkLength();
}

int32_t MacUDFFileBox::GetEaSectorCount() const {
  const int64_t payload = EaPayloadBytes();
  if (payload <= 0 && !IsRootSelf()) return 0;
  return static_cast<int32_t>((payload + 2097) / disc::kSectorSize + 2);
}

void MacUDFFileBox::ReadPayload(int64_t offset, uint8_t* destination, int32_t count) const {
  if (count <= 0) return;
  if (IsRootSelf()) {
    if (mUniqueIds) std::memcpy(destination, mUniqueIds->data() + 2 + offset, static_cast<size_t>(count));
    return;
  }
  // The fork is read in order, one sector's piece after the other.
  for (int32_t done = 0; done < count;) {
    const int32_t read = Fork().Read(destination + done, count - done);
    if (read <= 0) break;
    done += read;
  }
}

void MacUDFFileBox::PutEaIcb(uint8_t* buffer, uint32_t location) const {
  const int32_t count = GetEaSectorCount();
  if (count > 0) {
    disc::PutLongAd(buffer, 0, static_cast<uint32_t>(count) * disc::kSectorSize, location + 1, 0);
  }
}

int32_t MacUDFFileBox::PutExtendedAttributes(uint8_t* area, uint32_t location) const {
  int32_t length = disc::kEaHeaderDescriptorLength;
  uint8_t* at = area ? area + length : nullptr;
  if (IsRootSelf()) {
    if (at) {
      std::memset(at, 0, kVolumeInfoLength);
      disc::PutEaHeader(at, kVolumeInfoLength, 58, "*UDF Mac VolumeInfo");
      disc::PutUdfTimestamp(at + 50, GetModifyTime());
      disc::PutUdfTimestamp(at + 62, GetModifyTime());
    }
    length += kVolumeInfoLength;
  } else if (GetKind() == kFileKind) {
    if (at) {
      Fork();
      std::memset(at, 0, kFinderInfoLength);
      disc::PutEaHeader(at, kFinderInfoLength, 48, "*UDF Mac FinderInfo");
      SetMB32(at + 52, static_cast<uint32_t>(GetTreeNumber() + 1));
      std::memcpy(at + 56, mFinderInfo, sizeof mFinderInfo);
    }
    length += kFinderInfoLength;
  }
  length += PutCgmsAttribute(area ? area + length : nullptr);
  if (area) disc::PutEaHeaderDescriptor(area, 24, static_cast<uint32_t>(length), location);
  return length;
}

int MacUDFFileBox::PutEaSector(uint8_t* buffer, int32_t n, int32_t sector) const {
  std::memset(buffer, 0, disc::kSectorSize);
  const int32_t count = GetEaSectorCount();
  if (n < 0 || n >= count) return -1;
  const uint32_t block = static_cast<uint32_t>(sector - GetPartitionStart());
  const uint32_t dataBytes = static_cast<uint32_t>(count - 1) * disc::kSectorSize;
  if (n == 0) {
    // The extended-attribute file's entry; its data are the sectors after it.
    disc::PutIcbTag(buffer + 16, 8, 0x0230);
    SetLB32(buffer + 36, 0xFFFFFFFF);
    SetLB32(buffer + 40, 0xFFFFFFFF);
    SetLB32(buffer + 44, GetPermissions(GetHostMode()));
    disc::PutLittle64Full(buffer + 56, dataBytes);
    disc::PutLittle64Full(buffer + 64, static_cast<uint64_t>(count - 1));
    // Access, modification and attribute times are all the modification time.
    disc::PutUdfTimestamp(buffer + 72, GetModifyTime());
    std::memcpy(buffer + 84, buffer + 72, 12);
    std::memcpy(buffer + 96, buffer + 72, 12);
    SetLB32(buffer + 108, 1);
    disc::PutImplementationId(buffer + 128);
    disc::PutLittle64Full(buffer + 160, GetUniqueId());
    SetLB32(buffer + 172, 8);
    disc::PutShortAd(buffer + 176, 0, dataBytes, block + 1);
    disc::PutDescriptorTag(buffer, 261, block, 168);
  } else if (n == 1) {
    // The header descriptor and a free-space attribute filling the sector.
    disc::PutEaHeaderDescriptor(buffer, 24, count > 1 ? dataBytes : 0, block);
    disc::PutEaHeader(buffer + 24, disc::kSectorSize - 24, disc::kSectorSize - 24 - 48, "*UDF FreeEASpace");
  } else {
    const int64_t payload = EaPayloadBytes();
    if (n == 2) {
      disc::PutEaHeader(buffer,
                        static_cast<uint32_t>((payload + 2097) / disc::kSectorSize * disc::kSectorSize),
                        static_cast<uint32_t>(payload + 2),
                        IsRootSelf() ? "*UDF Mac UniqueIDTable" : "*UDF Mac ResourceFork");
      ReadPayload(0, buffer + kAttributeData,
                  static_cast<int32_t>(std::min<int64_t>(payload, kFirstPayload)));
    } else {
      const int64_t offset = kFirstPayload + static_cast<int64_t>(n - 3) * disc::kSectorSize;
      const int64_t rest = std::clamp<int64_t>(payload - offset, 0, disc::kSectorSize);
      ReadPayload(offset, buffer, static_cast<int32_t>(rest));
    }
  }
  return 0;
}

int32_t MacDVDFileBox::PutCgmsAttribute(uint8_t* attribute) const {
  return disc::PutCgmsAttribute(attribute, GetCgmsInfo());
}
