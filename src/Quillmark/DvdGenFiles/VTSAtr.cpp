// The title set attribute table (see VTSAtr.h).
#include "VTSAtr.h"

#include <cstring>

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "OwnedChain.h"
#include "ScenarioView.h"
#include "VtsInfo.h"
#include "VtsInfoMgrTab.h"

namespace {

// Writes the title set attribute table: an 8-byte head, a 4-byte address per title set, then a
// 776-byte record per title set. UploadFromDB makes the records and points each at its title set's
// management table; the table's Write puts out the addresses and then lets each record copy its
// data. That copying happens only during Write, so the management tables must still exist and be
// filled in by then.
constexpr int kAttributesAt = 0x100;
// 776 less the 8-byte header leaves 768 bytes, read from 0x100 to 0x3FF of the image.
constexpr int kAttributesSize = C_VTSAtr::kSize - 8;

int Fail(const char* text, int32_t status) {
  GenError(GenFormat(text, status));
  return status < 0 ? status : -1;
}

}  // namespace

C_VTSAtr::C_VTSAtr() = default;

C_VTSAtr::~C_VTSAtr() = default;

void C_VTSAtr::SetEndAddress(uint32_t value) { SetLong(mHeader, static_cast<int32_t>(value)); }

int C_VTSAtr::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(), GenFormat("  -- Video Title Set: size=%d\n", kSize));
  if (!mVtsiMat) {
    GenError("VTS_ATR: VTSI_MAT is NULL???");
    return -1;
  }
  // The category goes into bytes 4 to 7, behind the end address that SetEndAddress stores in bytes
  // 0 to 3.
  std::memcpy(mHeader + 4, mVtsiMat->GetImage() + C_VtsInfoMgrTab::kVtsCat, 4);
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mHeader), sizeof mHeader);
  if (status != static_cast<int32_t>(sizeof mHeader)) return Fail("Write failed. (VTS_ATR, st=%d)", status);
  status = file.FWrite(reinterpret_cast<const char*>(mVtsiMat->GetImage() + kAttributesAt), kAttributesSize);
  if (status != kAttributesSize) return Fail("Write failed. (VTS_ATR, st=%d)", status);
  return kSize;
}

C_VTSAtrTab::C_VTSAtrTab() = default;

C_VTSAtrTab::~C_VTSAtrTab() { DeleteChain(mHead); }

void C_VTSAtrTab::Add(C_VTSAtr* record) {
  if (!record) return;
  AppendToChain(mHead, mTail, record);
  ++mCount;
}

// Two title sets give 8 + 2 * 780 = 1568 bytes, and so an end address of 1567.
int C_VTSAtrTab::GetSize() const { return 8 + (4 + C_VTSAtr::kSize) * mCount; }

int C_VTSAtrTab::Write(MFile& file) {
  const int size = GetSize();
  WriteLayoutLog(
      GetLayoutLog(),
      GenFormat("\nVideo Title Set Attribute Table: num=%d, size=%d, total_size=%d\n", mCount, 8, size));
  SetShort(mInfo, static_cast<int16_t>(mCount));
  SetLong(mInfo + 4, size - 1);
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), sizeof mInfo);
  if (status != static_cast<int32_t>(sizeof mInfo)) return Fail("Write failed. (VTS_ATRT, st=%d)\n", status);
  int total = status;
  // The first record follows all the pointers: with two title sets it starts at 16 and the second
  // at 792.
  int offset = 8 + 4 * mCount;
  for (C_VTSAtr* record = mHead; record; record = record->Next()) {
    unsigned char pointer[4] = {};
    SetLong(pointer, offset);
    status = file.FWrite(reinterpret_cast<const char*>(pointer), sizeof pointer);
    if (status != static_cast<int32_t>(sizeof pointer)) return Fail("Write failed. (ATR_SRP, st=%d)", status);
    total += status;
    // The end address counts from the record's own start, so it is the same for each; it must be
    // set before the second loop writes the headers.
    record->SetEndAddress(C_VTSAtr::kEndAddress);
    offset += C_VTSAtr::kSize;
  }
  int index = 0;
  // A second pass is needed because the whole pointer list precedes the first record.
  for (C_VTSAtr* record = mHead; record; record = record->Next(), ++index) {
    status = record->Write(file);
    if (status < 0) {
      GenError(GenFormat("Write failed. (ATR#%d, st=%d)", index, status));
      return status;
    }
    total += status;
  }
  return total;
}

int C_VTSAtrTab::UploadFromDB(C_VtsInfo* firstVts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const size_t count = view->GetTitleSets().size();
  C_VtsInfo* vts = firstVts;
  for (size_t i = 0; i < count; ++i) {
    auto* record = new C_VTSAtr;
    record->CopyCommon(*this);
    // When the list is shorter than the project, the remaining records get no table, and
    // C_VTSAtr::Write returns -1 for them.
    record->SetVtsiMat(vts ? &vts->GetMgrTab() : nullptr);
    Add(record);
    if (vts) vts = vts->Next();
  }
  return 0;
}
