// The text data manager (see TextMgrInfo.h).
#include "TextMgrInfo.h"

#include <algorithm>
#include <cstring>

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "OwnedChain.h"
#include "TextDataInfo.h"
#include "TextElement.h"
#include "TextInfoFile.h"
#include "TextLUInfo.h"

// Turns the user's text data file into one table: a 20-byte head, an 8-byte pointer record per
// language, then the language units. UploadFromDB reads the file and chains up a unit per
// language, SetAddress computes sizes and addresses once the chain is complete, and Write puts
// everything out in chain order. SetAddress has to come before Write, because it alone makes the
// pointer records that Write puts out.
C_TextMgrInfo::C_TextMgrInfo() = default;

C_TextMgrInfo::~C_TextMgrInfo() { DeleteChain(mHead); }

int C_TextMgrInfo::UploadFromDB(const std::string& path) {
  mPath = path;
  mReader = std::make_unique<CTextInfoFile>();
  int status = mReader->SetInfoFilePath(path.c_str());
  if (status < 0) return status;
  status = mReader->Read();
  if (status < 0) return status;
  const std::string& id = mReader->GetTextID();
  // At most 12 bytes are taken, without a terminating zero; a shorter identifier leaves the rest
  // of the field as it was, zero in a new object.
  std::copy_n(id.begin(), std::min<size_t>(id.size(), 12), mInfo);
  for (CTextLang* lang = mReader->GetFirstLang(); lang; lang = mReader->GetNextLang()) {
    auto* unit = new C_TextLUInfo;
    unit->CopyCommon(*this);
    // The unit joins the chain before it is filled, so one whose upload fails still belongs to the
    // manager and is counted.
    AppendToChain(mHead, mTail, unit);
    ++mCount;
    status = unit->UploadFromDB(*lang);
    if (status < 0) return status;
  }
  return 0;
}

int C_TextMgrInfo::GetSize() const {
  int size = kInfoSize + kRecordSize * mCount;
  for (C_TextLUInfo* unit = mHead; unit; unit = unit->Next()) size += unit->GetSize();
  return size;
}

int C_TextMgrInfo::SetAddress() {
  SetShort(mInfo + 14, static_cast<int16_t>(mCount));
  SetLong(mInfo + 16, GetSize() - 1);
  // Emptied first so that a repeated call does not append a second set of records.
  mRecords.clear();
  // The first unit starts behind all the records: with two units at 20 + 2 * 8 = 36. If the first
  // is 300 bytes long, the second starts at 336.
  int offset = kInfoSize + kRecordSize * mCount;
  for (C_TextLUInfo* unit = mHead; unit; unit = unit->Next()) {
    // Checked before the unit narrows its addresses to 16 bits. Exactly 65536 bytes still passes,
    // since the last byte is then at 65535.
    if (unit->GetSize() > kUnitLimit) {
      GenError(GenFormat("The text language unit<%s> of the text data file<%s> is over than %d bytes \n",
                         unit->GetLangName().c_str(), mPath.c_str(), kUnitLimit));
      return -1;
    }
    const int status = unit->SetAddresses();
    if (status < 0) return status;
    std::array<unsigned char, kRecordSize> record = {};
    const std::string& code = unit->GetLangCode();
    // A code shorter than two characters leaves zeros in its place; byte 2 of the record stays
    // zero as the reserved byte.
    for (size_t i = 0; i < 2 && i < code.size(); ++i) record[i] = static_cast<unsigned char>(code[i]);
    record[3] = static_cast<unsigned char>(unit->GetCharSetCode());
    SetLong(record.data() + 4, offset);
    mRecords.push_back(record);
    offset += unit->GetSize();
  }
  return 0;
}

int C_TextMgrInfo::Write(MFile& file) {
  SetShort(mInfo + 14, static_cast<int16_t>(mCount));
  CLayoutLog* log = GetLayoutLog();
  // The length is capped at 12 because a full-length identifier has no zero behind it within the
  // field.
  const std::string id(reinterpret_cast<const char*>(mInfo),
                       strnlen(reinterpret_cast<const char*>(mInfo), 12));
  WriteLayoutLog(log, "\nText Data Manager Information: \n");
  WriteLayoutLog(log,
                 GenFormat("  TextDataID:<%s>, numoflu:<%d>, size<%d> \n", id.c_str(), mCount, GetSize()));
  WriteLayoutLog(log, " TXTDT_LU_SRP: \n");
  WriteLayoutLog(log, "  TXTDT_LCD  CHRS  TXTDT_LU_SA \n");
  for (const auto& r : mRecords) {
    const int sa = GetLong(r.data() + 4);
    WriteLayoutLog(log, GenFormat("     %c%c      0x%x     0x%08x(%d) \n", r[0], r[1], r[3], sa, sa));
  }
  WriteLayoutLog(log, "\n");
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), kInfoSize);
  if (status != kInfoSize) {
    GenError(GenFormat("Write failed. (TXTDT_MGI, st=%d)", status));
    return status < 0 ? status : -1;
  }
  int total = status;
  for (const auto& r : mRecords) {
    status = file.FWrite(reinterpret_cast<const char*>(r.data()), kRecordSize);
    if (status != kRecordSize) {
      GenError(GenFormat("Write failed. (TXTDT_LU_SRP, st=%d)", status));
      return status < 0 ? status : -1;
    }
    total += status;
  }
  // The units must follow in the same chain order in which SetAddress added up their offsets.
  for (C_TextLUInfo* unit = mHead; unit; unit = unit->Next()) {
    status = unit->Write(file);
    if (status < 0) return status;
    total += status;
  }
  return total;
}
