// VolumeBoxList: the region plan, the writing of the region, and the ISO
// 9660 and Joliet descriptors. The UDF descriptors are in
// VolumeBoxListUdf.cpp.
#include "VolumeBoxList.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "DirBox.h"
#include "DiscFields.h"
#include "File.h"
#include "MessageAction.h"
#include "LayoutMessages.h"

namespace {

bool TimeZero() { return std::getenv("TIME_ZERO") != nullptr; }

// A primary descriptor text: blanks, then the text cut to the field; a
// A warning names the field when the text was longer.
void PutPadded(uint8_t* field, size_t size, const std::string& text, const char16_t* fieldName) {
  std::memset(field, ' ', size);
  if (text.size() > size) {
    MString message;
    message.Format(u"The %s has %d characters; the primary volume descriptor keeps the first %d.\n",
                   fieldName, static_cast<int32_t>(text.size()), static_cast<int32_t>(size));
    CMessageAction::Warning(nullptr, message.c_str(), kMessageTargetDefault);
  }
  std::memcpy(field, text.data(), std::min(text.size(), size));
}

// Joliet: count characters of text (blank-led or empty gives "UNDEFINED"
// and 7 blanks when undefinedWhenEmpty).
void PutJolietText(uint8_t* field, int count, const std::string& text, bool undefinedWhenEmpty) {
  if (undefinedWhenEmpty && (text.empty() || text[0] == ' ')) {
    disc::AsciiToUcs2Big(field, "UNDEFINED       ", 16);
    return;
  }
  disc::AsciiToUcs2Big(field, text, count);
}

void PutDates(uint8_t* p, const VolHead& head, bool always) {
  std::memset(p, 0, 68);
  if (!always && TimeZero()) return;
  head.GetPVDCreation(reinterpret_cast<char*>(p));
  head.GetPVDModification(reinterpret_cast<char*>(p + 17));
  head.GetPVDExpiration(reinterpret_cast<char*>(p + 34));
  head.GetPVDEffective(reinterpret_cast<char*>(p + 51));
}

}  // namespace

VolumeBoxList::VolumeBoxList(int32_t fileSystem)
    : mFileSystem(fileSystem),
      mSystemFlag(fileSystem == 2),
      mCreationTime(static_cast<int64_t>(std::time(nullptr))),
      mVolHead(std::make_unique<VolHead>()) {}

VolumeBoxList::~VolumeBoxList() = default;

void VolumeBoxList::PlanVolumeArea(int32_t kind) {
  mBoxes.clear();
  mStartSector = 0;
  auto add = [&](int32_t type, int32_t count) { AppendVolumeBox(std::make_unique<VolumeBox>(type, count)); };
  if (kind >= 0 && kind <= 5) {
    mStartSector = 150;
    add(kBlank, 16);
    add(kIsoPrimary, 1);
    add(kIsoTerminator, 1);
    return;
  }
  const bool joliet = mFileSystem == 1;
  if (kind == 8 || kind == 11) {
    // The recognition sequence starts at sector 16 (a reader ends it at
    // the first blank sector) and the main sequence at 32, whatever the
    // file system value.
    add(kBlank, 16);
    add(kBeginningExtended, 1);
    add(kNsr, 1);
    add(kTerminatingExtended, 1);
    add(kBlank, 13);
  } else {
    add(kBlank, 16);
    add(kIsoPrimary, 1);
    if (joliet) add(kJoliet, 1);
    add(kIsoTerminator, 1);
    add(kBeginningExtended, 1);
    add(kNsr, 1);
    add(kTerminatingExtended, 1);
    add(kBlank, joliet ? 10 : 11);
  }
  for (int sequence = 0; sequence < 2; ++sequence) {
    for (int32_t type :
         {kUdfPrimary, kImplementationUse, kPartition, kLogicalVolume, kUnallocatedSpace, kTerminating}) {
      add(type, 1);
    }
    add(kBlank, 10);
  }
  add(kIntegrity, 1);
  add(kTerminating, 1);
  add(kBlank, 190);
  add(kAnchor, 1);
}

void VolumeBoxList::AppendVolumeBox(std::unique_ptr<VolumeBox> box) {
  if (box) mBoxes.push_back(std::move(box));
}

int32_t VolumeBoxList::GetAreaSectors() const {
  int32_t sum = 0;
  for (const auto& box : mBoxes) sum += box->GetSectorCount();
  return sum;
}

int32_t VolumeBoxList::GetAreaEnd() const { return mStartSector + GetAreaSectors(); }

int32_t VolumeBoxList::FindAreaSector(int32_t type, int32_t n) const {
  int32_t sector = mStartSector;
  int32_t seen = 0;
  for (const auto& box : mBoxes) {
    if (box->GetAreaType() == type && seen++ == n) return sector;
    sector += box->GetSectorCount();
  }
  return sector;
}

void VolumeBoxList::SetPathTable(int32_t tree, int32_t sector, int32_t size) {
  const int index = tree == 1 ? 1 : 0;
  mPathTableSector[index] = sector;
  mPathTableSize[index] = size;
}

int32_t VolumeBoxList::PathTableSectors(int32_t tree) const {
  return (mPathTableSize[tree] + disc::kSectorSize - 1) / disc::kSectorSize;
}

int32_t VolumeBoxList::LoadVolumeHeader() {
  mVolHead = std::make_unique<VolHead>();
  if (!mVolumeHeaderPath.IsEmpty() && mVolHead->UploadFromFile(mVolumeHeaderPath, 1) < 0) return -1;
  return 0;
}

int32_t VolumeBoxList::WriteVolumeArea(MFileUniv& writer, int32_t start) {
  if (LoadVolumeHeader() < 0) return -1;
  const std::string identifier = VolumeIdentifier(*mVolHead);
  if (mBoxes.size() > 0 && identifier.size() > 30 && FindAreaSector(kUdfPrimary, 0) < GetAreaEnd()) {
    MString text;
    text.Format(u"The volume name has %d characters; the UDF volume identifier keeps the first 30.\n",
                static_cast<int32_t>(identifier.size()));
    CMessageAction::Warning(nullptr, text.c_str(), kMessageTargetDefault);
  }
  mCurrentSector = start;
  for (const auto& box : mBoxes) {
    const int32_t written = WriteBox(writer, *box);
    if (written < 0) return -1;
    mCurrentSector += written;
  }
  return mCurrentSector;
}

int32_t VolumeBoxList::WriteBox(MFileUniv& writer, const VolumeBox& box) {
  switch (box.GetAreaType()) {
    case kUdfPrimary:
      return PutUdfPrimaryDescriptor(writer);
    case kAnchor:
      return PutAnchorPointer(writer);
    case kImplementationUse:
      return PutImplementationUseDescriptor(writer);
    case kPartition:
      return PutPartitionDescriptor(writer);
    case kLogicalVolume:
      return PutLogicalVolumeDescriptor(writer);
    case kUnallocatedSpace:
      return PutUnallocatedSpaceDescriptor(writer);
    case kTerminating:
      return PutTerminatingDescriptor(writer);
    case kIntegrity:
      return PutIntegrityDescriptor(writer);
    case kBlank:
      return PutBlankSectors(writer, box.GetSectorCount());
    case kIsoPrimary:
      return PutIsoPrimaryDescriptor(writer);
    case kJoliet:
      return PutJolietDescriptor(writer);
    case kIsoTerminator:
      return PutIsoTerminator(writer);
    case kBeginningExtended:
      return PutBeginningExtended(writer);
    case kNsr:
      return PutNsrDescriptor(writer);
    case kTerminatingExtended:
      return PutTerminatingExtended(writer);
    default:
      return 0;
  }
}

int32_t VolumeBoxList::WriteSector(MFileUniv& writer, const uint8_t* sector, const char16_t* name) {
  if (writer.FWrite(reinterpret_cast<const char*>(sector), disc::kSectorSize) == disc::kSectorSize) return 1;
  MString text;
  text.Format(u"VolumeBoxList::%s: Write failed.\n", name);
  LayoutError(text);
  return -1;
}

int32_t VolumeBoxList::PutBlankSectors(MFileUniv& writer, int32_t count) {
  static const uint8_t zeros[disc::kSectorSize] = {};
  for (int32_t k = 0; k < count; ++k) {
    if (WriteSector(writer, zeros, u"PutBlankSectors") < 0) return -1;
  }
  return count;
}

int32_t VolumeBoxList::PutIsoPrimaryDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  const VolHead& head = *mVolHead;
  s[0] = 1;
  std::memcpy(s + 1, "CD001", 5);
  s[6] = 1;
  std::memset(s + 8, ' ', 32);
  if (mSystemFlag) std::memcpy(s + 8, "APPLE COMPUTER, INC., TYPE: 0002", 32);
  PutPadded(s + 40, 32, head.GetPVDVolumeName(), u"volume name");
  disc::PutBoth32(s + 80, static_cast<uint32_t>(mVolumeSpaceSize));
  disc::PutBoth16(s + 120, 1);
  disc::PutBoth16(s + 124, 1);
  disc::PutBoth16(s + 128, 2048);
  disc::PutBoth32(s + 132, static_cast<uint32_t>(mPathTableSize[0]));
  disc::PutLittle32(s + 140, static_cast<uint32_t>(mPathTableSector[0]));
  disc::PutBig32(s + 148, static_cast<uint32_t>(mPathTableSector[0] + PathTableSectors(0)));
  if (mRoot && mRoot->PutRootRecord(s + 156, 0) < 0) return -1;
  std::string volumeSet = head.GetPVDVolumeSet();
  PutPadded(s + 190, 128, volumeSet, u"volume set");
  if (s[190] == ' ' && !mCdDescriptor) std::memcpy(s + 190, "UNDEFINED", 9);
  PutPadded(s + 318, 128, head.GetPVDPublisher(), u"publisher");
  PutPadded(s + 446, 128, head.GetPVDPreparer(), u"preparer");
  std::memset(s + 574, ' ', 128);
  for (int field = 0; field < 3; ++field) std::memset(s + 702 + 37 * field, ' ', 37);
  head.GetPVDCopyright(reinterpret_cast<char*>(s + 702), 37);
  head.GetPVDAbstract(reinterpret_cast<char*>(s + 739), 37);
  head.GetPVDBibliograph(reinterpret_cast<char*>(s + 776), 37);
  PutDates(s + 813, head, mCdDescriptor);
  s[881] = 1;
  return WriteSector(writer, s, u"PutIsoPrimaryDescriptor");
}

int32_t VolumeBoxList::PutJolietDescriptor(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  const VolHead& head = *mVolHead;
  s[0] = 2;
  std::memcpy(s + 1, "CD001", 5);
  s[6] = 1;
  s[7] = 2;
  disc::AsciiToUcs2Big(s + 8, std::string(16, ' '), 16);
  PutJolietText(s + 40, 16, head.GetPVDVolumeName(), true);
  disc::PutBoth32(s + 80, static_cast<uint32_t>(mVolumeSpaceSize));
  s[88] = 0x25;
  s[89] = 0x2F;
  s[90] = 0x45;
  disc::PutBoth16(s + 120, 1);
  disc::PutBoth16(s + 124, 1);
  disc::PutBoth16(s + 128, 2048);
  disc::PutBoth32(s + 132, static_cast<uint32_t>(mPathTableSize[1]));
  disc::PutLittle32(s + 140, static_cast<uint32_t>(mPathTableSector[1]));
  disc::PutBig32(s + 148, static_cast<uint32_t>(mPathTableSector[1] + PathTableSectors(1)));
  if (mRoot && mRoot->PutRootRecord(s + 156, 1) < 0) return -1;
  PutJolietText(s + 190, 64, head.GetPVDVolumeSet(), true);
  PutJolietText(s + 318, 64, head.GetPVDPublisher(), false);
  PutJolietText(s + 446, 64, head.GetPVDPreparer(), false);
  disc::AsciiToUcs2Big(s + 574, std::string(64, ' '), 64);
  char identifier[40] = {};
  head.GetSVDCopyright(identifier, sizeof identifier);
  disc::AsciiToUcs2Big(s + 702, identifier, 18);
  std::memset(identifier, 0, sizeof identifier);
  head.GetSVDAbstract(identifier, sizeof identifier);
  disc::AsciiToUcs2Big(s + 739, identifier, 18);
  std::memset(identifier, 0, sizeof identifier);
  head.GetSVDBibliograph(identifier, sizeof identifier);
  disc::AsciiToUcs2Big(s + 776, identifier, 18);
  PutDates(s + 813, head, mCdDescriptor);
  s[881] = 1;
  return WriteSector(writer, s, u"PutJolietDescriptor");
}

int32_t VolumeBoxList::PutIsoTerminator(MFileUniv& writer) {
  uint8_t s[disc::kSectorSize] = {};
  s[0] = 255;
  std::memcpy(s + 1, "CD001", 5);
  s[6] = 1;
  return WriteSector(writer, s, u"PutIsoTerminator");
}
