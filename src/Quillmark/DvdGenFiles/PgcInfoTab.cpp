// The program chain information table (see PgcInfoTab.h).
#include "PgcInfoTab.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "OwnedChain.h"
#include "PGCBox.h"

namespace {

// Where a chain of a parental block stands in it, from PGC_CAT byte 1
// (bits 5-4 01: a parental block; bits 7-6: its place), quoted; empty
// outside a block.
std::string BlockPhrase(const unsigned char* category) {
  const unsigned char byte = category[1];
  // Byte 0x50 gives "The first PGC in the block", 0xD0 the last; 0x90, and 0x10 with place bits 0,
  // both give the neutral phrase.
  if (((byte >> 4) & 3) != 1) return "";
  switch (byte >> 6) {
    case 1:
      return "\"The first PGC in the block\"";
    case 3:
      return "\"The last PGC in the block\"";
    default:
      return "\"PGC in the block\"";
  }
}

}  // namespace

C_PgcInfoTab::C_PgcInfoTab() = default;

// The table owns its boxes, so a box passed to Add must not be deleted elsewhere.
C_PgcInfoTab::~C_PgcInfoTab() { DeleteChain(mHead); }

void C_PgcInfoTab::Add(C_PGCBox* pgc) {
  if (!pgc) return;
  AppendToChain(mHead, mTail, pgc);
  // mCount must stay equal to the chain's length: the header's count, the size and the first
  // chain's offset are all computed from it.
  ++mCount;
}

int C_PgcInfoTab::GetSize() const {
  // Two chains of 300 and 500 bytes give 8 + 16 + 800 = 824.
  int size = 8 + 8 * mCount;
  for (C_PGCBox* pgc = mHead; pgc; pgc = pgc->Next()) size += pgc->GetSize();
  return size;
}

int C_PgcInfoTab::WriteTableInfo(MFile& file) {
  const int size = GetSize();
  SetShort(mInfo, static_cast<int16_t>(mCount));
  SetShort(mInfo + 2, 0);
  // The end address is the offset of the last byte, so a table of 824 bytes stores 823.
  SetLong(mInfo + 4, size - 1);
  WriteLayoutLog(GetLayoutLog(),
                 GenFormat("PGCI Table Information: num=%d, size=%d, tatal_size=%d\n", mCount, 8, size));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), sizeof mInfo);
  if (status != static_cast<int32_t>(sizeof mInfo)) {
    GenError("C_PgcInfoTab::WriteTableInfo: Write failed.\n");
    // A short write gives a count that is not negative, so it is turned into -1; callers test only
    // for a status below zero.
    return status < 0 ? status : -1;
  }
  return status;
}

int C_PgcInfoTab::WriteSRP(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("PGCI Search Pointer: num=%d, size=%d\n", mCount, 8 * mCount));
  // The first chain follows the header and all pointers: with two chains it starts at 24, and if
  // it takes 300 bytes the second starts at 324.
  int offset = 8 + 8 * mCount;
  int number = 0;
  for (C_PGCBox* pgc = mHead; pgc; pgc = pgc->Next()) {
    ++number;
    unsigned char* pointer = pgc->GetSearchPointer();
    // Only bytes 4 to 7 of the box's own search pointer are set here; the category in the bytes
    // before them stays as the box holds it. This must come before the write below.
    SetLong(pointer + 4, offset);
    WriteLayoutLog(log, GenFormat("    %2d    %8d (0x%08x) [%s] \n", number, offset,
                                  static_cast<unsigned>(offset), pgc->GetName().ToUtf8().c_str()));
    WriteLayoutLog(log, GenFormat("               PGC_CAT: 0x%08x %s \n", pgc->GetCategory(),
                                  BlockPhrase(pointer).c_str()));
    if (file.FWrite(reinterpret_cast<const char*>(pointer), 8) != 8) {
      GenError(GenFormat("C_PgcInfoTab::WriteSRP(): Write Failed. (cnt=%d)\n", number));
      return -1;
    }
    // The offsets hold only if each box later writes exactly GetSize bytes.
    offset += pgc->GetSize();
  }
  return 8 * mCount;
}

int C_PgcInfoTab::WriteParts(MFile& file) {
  // Header, pointers and chains must go out in this order, because the stored offsets count from
  // the header's first byte and assume it.
  int status = WriteTableInfo(file);
  if (status < 0) return status;
  int total = status;
  status = WriteSRP(file);
  if (status < 0) return status;
  total += status;
  int number = 0;
  for (C_PGCBox* pgc = mHead; pgc; pgc = pgc->Next()) {
    ++number;
    status = pgc->Write(file);
    if (status < 0) {
      GenError(GenFormat("Write failed. (%dth PGC)", number));
      return status;
    }
    total += status;
  }
  return total;
}

int C_PgcInfoTab::Write(MFile& file) { return WriteParts(file); }

int C_PgcInfoTab::WriteWithAlign(MFile& file) {
  const int size = GetSize();
  const int total = WriteParts(file);
  if (total < 0) return total;
  // The end address and the chain offsets already written come from GetSize, so a different total
  // means they do not match the data. The bytes are in the file by the time this is found.
  if (total != size) {
    GenError(GenFormat("C_PgcInfoTab::WriteWithAlign(): size error. (total:%d <-> %d:size", total, size));
    return -1;
  }
  const int pad = LayoutPutPad(file, size);
  if (pad < 0) return pad;
  return total + pad;
}

int C_PgcInfoTab::UploadFromDB(int domainKind, VideoSpaceHandle vts, LanguageHandle language,
                               C_VobSet* vobSet, CLayoutVideoAttr* tvSystem, int mode, int application) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  domain = domainKind;
  displayMode = mode;
  applicationType = application;
  std::vector<PgcHandle> pgcs;
  // Only the title domain uses vts, and only the menu kinds use language.
  if (domainKind == kTitleDomain) {
    for (TitleHandle title : view->GetTitles(vts)) {
      for (PgcHandle pgc : view->GetPgcs(title)) pgcs.push_back(pgc);
    }
  } else {
    pgcs = view->GetLanguagePgcs(language);
  }
  int counter = 0;
  for (PgcHandle pgc : pgcs) {
    auto* box = new C_PGCBox(counter, domainKind, applicationType, displayMode);
    box->CopyCommon(*this);
    const int status = box->UploadFromDB(pgc, vobSet, tvSystem);
    if (status < 0) {
      GenError(domainKind == kTitleDomain ? "C_PgcInfoTab::UploadFromDB TT_DOM failed"
                                          : "C_PgcInfoTab::UploadFromDB VTSM_DOM failed");
      // The box is not in the chain yet, so it has to be freed here. Boxes added before it stay in
      // the table and are freed by the destructor.
      delete box;
      return status;
    }
    Add(box);
    ++counter;
  }
  return counter;
}
