// The parental management table (see PtlMgrInfo.h).
#include "PtlMgrInfo.h"

#include <memory>

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "OwnedChain.h"

namespace {

// Bit 9 gives 0x0100 and bit 16 gives 0x8000. Bit 0 and numbers outside 1 to 16 give an empty
// field, which also keeps the shift count in range.
uint16_t BitField(int bit) { return bit > 0 && bit <= 16 ? static_cast<uint16_t>(1u << (bit - 1)) : 0; }

}  // namespace

// Gives each row its video manager field at once, so the rows can be read and written before a
// title set count is known.
C_PtlMgrInfo::C_PtlMgrInfo() { SetTitleSetCount(0); }

C_PtlMgrInfo::~C_PtlMgrInfo() = default;

void C_PtlMgrInfo::SetCountry(const std::string& name, const std::string& code) {
  mName = name;
  // A code shorter than two characters leaves zero bytes, and characters after the second are
  // dropped.
  mSrp[0] = code.size() > 0 ? static_cast<unsigned char>(code[0]) : 0;
  mSrp[1] = code.size() > 1 ? static_cast<unsigned char>(code[1]) : 0;
}

void C_PtlMgrInfo::SetTitleSetCount(int count) {
  // Every row is cleared as well as resized, so this has to be called before the levels are
  // filled, not after. A negative count is taken as 0; a count of 2 gives rows of three fields.
  mTitleSets = count < 0 ? 0 : count;
  for (std::vector<uint16_t>& row : mRows) row.assign(static_cast<size_t>(mTitleSets) + 1, 0);
}

void C_PtlMgrInfo::SetLevelBits(int level, int vmgBit, const std::vector<int>& vtsBits) {
  std::vector<uint16_t> fields;
  // Bits that BitField refuses still add a zero field, so each field keeps the position of its
  // title set.
  for (int bit : vtsBits) fields.push_back(BitField(bit));
  SetLevelFields(level, BitField(vmgBit), fields);
}

void C_PtlMgrInfo::SetLevelFields(int level, uint16_t vmgField, const std::vector<uint16_t>& vtsFields) {
  if (level < 1 || level > kLevels) return;
  // Level 1 is kept at index 0 and level 8 at index 7; Write walks them in the opposite direction.
  std::vector<uint16_t>& row = mRows[static_cast<size_t>(level - 1)];
  // Zeroing first clears what an earlier call left. With three title sets and two given fields the
  // row becomes video manager, first, second, 0.
  row.assign(static_cast<size_t>(mTitleSets) + 1, 0);
  row[0] = vmgField;
  for (size_t v = 0; v < vtsFields.size() && v < static_cast<size_t>(mTitleSets); ++v)
    row[v + 1] = vtsFields[v];
}

// One 2-byte field at each of the 8 levels makes 16 bytes for each video space; two title sets and
// the video manager take 48.
int C_PtlMgrInfo::GetSize() const { return (mTitleSets + 1) * 16; }

// The field has 16 bits, so an offset must not exceed 65535 to be stored whole.
void C_PtlMgrInfo::SetStartAddress(int offset) { SetShort(mSrp + 4, static_cast<int16_t>(offset)); }

int C_PtlMgrInfo::WriteSearchPointer(MFile& file) {
  // The cast to unsigned keeps an offset of 0x8000 or more from being shown as a negative number.
  const unsigned offset = static_cast<uint16_t>(GetShort(mSrp + 4));
  WriteLayoutLog(GetLayoutLog(), GenFormat("      Country Code: %s <%c%c>(0x%02x), PTL_MAI_SA: 0x%02x \n",
                                           mName.c_str(), mSrp[0], mSrp[1], offset, offset));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mSrp), sizeof mSrp);
  if (status != static_cast<int32_t>(sizeof mSrp)) {
    GenError(GenFormat("Write failed. (PTL_MAI_SRP, st=%d)", status));
    return status < 0 ? status : -1;
  }
  return status;
}

int C_PtlMgrInfo::Write(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  int total = 0;
  for (int level = kLevels; level >= 1; --level) {
    const std::vector<uint16_t>& row = GetRow(level);
    std::string line = GenFormat("    Parental Level Information #%d: 0x", level);
    std::string bytes;
    for (uint16_t field : row) {
      line += GenFormat("%04x", field);
      // The high byte goes first whatever the machine's byte order: the field 0x8000 is written as
      // 0x80, 0x00.
      bytes.push_back(static_cast<char>(field >> 8));
      bytes.push_back(static_cast<char>(field & 0xFF));
    }
    WriteLayoutLog(log, line + "\n");
    const int32_t status = file.FWrite(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (status != static_cast<int32_t>(bytes.size())) {
      GenError(GenFormat("Write failed. (PTL_MAI [%d], st=%d)\n", level, status));
      return status < 0 ? status : -1;
    }
    total += status;
  }
  return total;
}

C_PtlMgrInfoTabInfo::C_PtlMgrInfoTabInfo() = default;

C_PtlMgrInfoTabInfo::~C_PtlMgrInfoTabInfo() { DeleteChain(mHead); }

void C_PtlMgrInfoTabInfo::Add(C_PtlMgrInfo* country) {
  if (!country) return;
  AppendToChain(mHead, mTail, country);
  ++mCountries;
}

int C_PtlMgrInfoTabInfo::GetSize() const {
  int size = 8;
  // Each country adds its search pointer and its rows: two countries with two title sets give 8 +
  // 2 x (8 + 48) = 120.
  for (C_PtlMgrInfo* country = mHead; country; country = country->Next()) size += 8 + country->GetSize();
  return size;
}

// Call this after the last Add and before Write, which puts out the header and the pointers as
// they stand and does not compute them. With two countries and two title sets the end address is
// 119 and the rows start at 24 and 72.
int C_PtlMgrInfoTabInfo::SetAddress() {
  SetShort(mInfo, static_cast<int16_t>(mCountries));
  // This count is kept apart from the one in each country, which sets the row length. The two must
  // agree; the upload takes both from GetTitleSets.
  SetShort(mInfo + 2, static_cast<int16_t>(mTitleSets));
  SetLong(mInfo + 4, GetSize() - 1);
  int offset = 8 + 8 * mCountries;
  for (C_PtlMgrInfo* country = mHead; country; country = country->Next()) {
    country->SetStartAddress(offset);
    offset += country->GetSize();
  }
  return 0;
}

int C_PtlMgrInfoTabInfo::Write(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  // The logged values are read back from the header bytes, so the log shows what is written and
  // not the current members.
  const unsigned countries = static_cast<uint16_t>(GetShort(mInfo));
  const unsigned sets = static_cast<uint16_t>(GetShort(mInfo + 2));
  const unsigned end = static_cast<uint32_t>(GetLong(mInfo + 4));
  WriteLayoutLog(log, "Parental Management Information Table:  \n");
  WriteLayoutLog(log, GenFormat("         CTY_Ns: %2d(0x%02x)\n", countries, countries));
  WriteLayoutLog(log, GenFormat("         VTS_NS: %2d(0x%02x)\n", sets, sets));
  WriteLayoutLog(log, GenFormat("    PTL_MAIT_EA: %2d(0x%04x)\n", end, end));
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), sizeof mInfo);
  if (status != static_cast<int32_t>(sizeof mInfo)) {
    GenError(GenFormat("Write failed. (PTL_MAITI), st=%d)\n", status));
    return status < 0 ? status : -1;
  }
  int total = status;
  WriteLayoutLog(log, "    --- PTL_MAI_SRP ---  \n");
  // All search pointers go out before the first country's rows, the layout that SetAddress counted
  // on for its offsets.
  for (C_PtlMgrInfo* country = mHead; country; country = country->Next()) {
    status = country->WriteSearchPointer(file);
    if (status < 0) return status;
    total += status;
  }
  WriteLayoutLog(log, "    --- PTL_MAI ---  \n");
  for (C_PtlMgrInfo* country = mHead; country; country = country->Next()) {
    status = country->Write(file);
    if (status < 0) return status;
    total += status;
  }
  return total;
}

int C_PtlMgrInfo::UploadFromDB(ParentalCountryHandle country, bool context) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  SetCountry(view->GetName(country), view->GetCountrySymbol(country));
  const std::vector<VideoSpaceHandle> sets = view->GetTitleSets();
  // Needed before the levels are filled, because SetLevelFields drops the fields beyond the
  // current title set count.
  SetTitleSetCount(static_cast<int>(sets.size()));
  // A video space's parental mask holds the bits that every country
  // allows, so each country keeps its own levels here: a space given a
  // level in this country has its bit (level + 8) from that level up and
  // none below, and a space given none here, not restricted in this
  // country, has its whole mask at every level.
  struct Space {
    VideoSpaceHandle handle;
    int from;
    uint16_t mask;
  };
  const auto space = [&](VideoSpaceHandle handle) {
    const int from = view->GetAssignedParentalLevel(country, handle);
    // The mask is fetched only for a space without a level here; for the others it stays 0 and is
    // not used by the field computation.
    return Space{handle, from, from == 0 ? view->GetParentalMask(handle) : uint16_t{0}};
  };
  const Space vmg = space(view->GetVideoManager());
  std::vector<Space> spaces;
  for (VideoSpaceHandle vts : sets) spaces.push_back(space(vts));
  const auto field = [](const Space& s, int level, int bit) {
    // A space given level 3, with bit numbers of level + 8, gets 0x8000 at level 8 down to 0x0400
    // at level 3, then 0 at levels 2 and 1. A space without a level and with mask 0x2400 gets
    // 0x2400 in all eight rows.
    return s.from == 0 ? s.mask : level < s.from ? uint16_t{0} : BitField(bit);
  };
  for (int level = kLevels; level >= 1; --level) {
    std::vector<uint16_t> vtsFields;
    for (const Space& s : spaces)
      vtsFields.push_back(field(s, level, view->GetParentalIdBitForVts(country, level, s.handle)));
    // Without a context the video manager's field is 0 at every level, while the title set fields
    // are filled as usual.
    SetLevelFields(level, context ? field(vmg, level, view->GetParentalIdBit(country, level)) : 0, vtsFields);
  }
  return 0;
}

int C_PtlMgrInfoTabInfo::UploadFromDB() {
  ScenarioView* view = GetView();
  if (!view) return -1;
  SetTitleSetCount(static_cast<int>(view->GetTitleSets().size()));
  for (ParentalCountryHandle country : view->GetParentalCountries()) {
    auto entry = std::make_unique<C_PtlMgrInfo>();
    // Comes before the upload, which asks the entry itself for its view.
    entry->CopyCommon(*this);
    const int status = entry->UploadFromDB(country);
    if (status < 0) return status;
    // Ownership passes to the chain only after a successful upload. On a failure the pointer frees
    // the entry, and the countries added before it remain in the table.
    Add(entry.release());
  }
  return 0;
}
