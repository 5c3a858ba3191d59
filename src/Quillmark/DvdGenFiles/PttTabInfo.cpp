// The part-of-title search pointer table (see PttTabInfo.h).
#include "PttTabInfo.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "OwnedChain.h"

C_PttSRP::C_PttSRP() {
  // A new entry points to program 1 of chain 1, the bytes 00 01 00 01. Byte 2 is not touched by
  // the setters and stays 0.
  SetShort(mImage, 1);
  mImage[3] = 1;
}

C_PttSRP::~C_PttSRP() = default;

void C_PttSRP::SetTitlePtt(int title, int ptt) {
  // These two numbers appear only in the log line; the four bytes written do not depend on them.
  mTitle = title;
  mPtt = ptt;
}

void C_PttSRP::SetPGC(int pgcn, const std::string& name) {
  SetShort(mImage, static_cast<int16_t>(pgcn));
  mPgcName = name;
}

void C_PttSRP::SetProgram(int pgn, const std::string& name) {
  // The program number has a single byte, so it must not exceed 255 to be stored whole.
  mImage[3] = static_cast<unsigned char>(pgn);
  mProgramName = name;
}

// Sets the same bytes as SetPGC and SetProgram but leaves the names for the log unchanged.
int C_PttSRP::SetNumbers(int pgcn, int pgn) {
  SetShort(mImage, static_cast<int16_t>(pgcn));
  mImage[3] = static_cast<unsigned char>(pgn);
  return 0;
}

int C_PttSRP::Write(MFile& file) {
  // Read back as unsigned, so that a chain number of 0x8000 or more is not logged as negative.
  const int pgcn = static_cast<uint16_t>(GetShort(mImage));
  WriteLayoutLog(GetLayoutLog(), GenFormat("    %2d - %-5d   %d [%s]    %d [%s]\n", mTitle, mPtt + 1, pgcn,
                                           mPgcName.c_str(), mImage[3], mProgramName.c_str()));
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mImage), kSize);
  if (status != kSize) {
    GenError(GenFormat("Write failed. (PTT_SRP, st=%d)\n", status));
    // A partial write is reported as -1, since C_TTU_SRP::Write stops only on a negative status.
    return status < 0 ? status : -1;
  }
  return status;
}

C_TTU_SRP::~C_TTU_SRP() { DeleteChain(mHead); }

int C_TTU_SRP::AddPttSRP(C_PttSRP* entry) {
  if (!entry) return 0;
  AppendToChain(mHead, mTail, entry);
  // mPttCount starts at 1 and mEntries at 0; from the first entry on both hold the real number.
  // Sizes use mEntries, so an empty unit takes 0 bytes.
  mPttCount = ++mEntries;
  return 0;
}

int C_TTU_SRP::GetSize() const { return C_PttSRP::kSize * mEntries; }

int C_TTU_SRP::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(), GenFormat("  -- Title Unit #%d :  num=%d, size=%d\n", mVtsTitleNumber,
                                           mPttCount, GetSize()));
  int total = 0;
  for (C_PttSRP* entry = mHead; entry; entry = entry->Next()) {
    const int status = entry->Write(file);
    if (status < 0) return status;
    total += status;
  }
  return total;
}

C_PttTabInfo::C_PttTabInfo() { SetShort(mInfo, 1); }

C_PttTabInfo::~C_PttTabInfo() { DeleteChain(mHead); }

void C_PttTabInfo::Add(C_TTU_SRP* unit) {
  if (!unit) return;
  // The count starts at 1 without a unit, so the first Add resets it before counting: it goes 1,
  // 0, 1, and the second unit makes it 2.
  if (!mCounting) {
    mCounting = true;
    mCount = 0;
  }
  AppendToChain(mHead, mTail, unit);
  ++mCount;
}

int C_PttTabInfo::GetSize() const {
  int size = 8;
  // The 4 bytes are the unit's start address. Titles with 3 and 5 parts give 8 + (4 + 12) + (4 +
  // 20) = 48.
  for (C_TTU_SRP* unit = mHead; unit; unit = unit->Next()) size += 4 + unit->GetSize();
  return size;
}

int C_PttTabInfo::Write(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  const int size = GetSize();
  WriteLayoutLog(log, GenFormat("Part_of_Title Search Pointer Table: num=%d, size=%d, tatal size=%d\n",
                                mCount, 8, size));
  SetShort(mInfo, static_cast<int16_t>(mCount));
  // Stores the offset of the last byte, 47 for a table of 48 bytes; padding is not counted.
  SetLong(mInfo + 4, size - 1);
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), sizeof mInfo);
  if (status != static_cast<int32_t>(sizeof mInfo)) {
    GenError(GenFormat("Write failed. (PTT_SRPTI, st=%d)\n", status));
    return status < 0 ? status : -1;
  }
  int total = status;

  WriteLayoutLog(log, GenFormat("Title Unit Search Pointer: num=%d, size=%d\n", mCount, 4 * mCount));
  WriteLayoutLog(log, "    TTU    StartAddress\n");
  // Units start after the header and all start addresses: with two units the first is at 16, and
  // if it has 3 entries the second is at 28.
  int offset = 8 + 4 * mCount;
  int index = 0;
  for (C_TTU_SRP* unit = mHead; unit; unit = unit->Next()) {
    unsigned char pointer[4] = {};
    SetLong(pointer, offset);
    status = file.FWrite(reinterpret_cast<const char*>(pointer), sizeof pointer);
    ++index;
    if (status != static_cast<int32_t>(sizeof pointer)) {
      GenError(GenFormat("Write failed. (TTU_SRP#%d, st=%d)", index, status));
      return status < 0 ? status : -1;
    }
    WriteLayoutLog(log, GenFormat("    %2d    %8d (0x%08x)\n", index, offset, static_cast<unsigned>(offset)));
    // Must advance by the same size that the unit writes below, or the later start addresses point
    // into the wrong unit.
    offset += unit->GetSize();
  }
  total += 4 * mCount;

  for (C_TTU_SRP* unit = mHead; unit; unit = unit->Next()) {
    status = unit->Write(file);
    if (status < 0) return status;
    total += status;
  }
  if (total != size) {
    GenError(GenFormat("C_PttTabInfo::WritePTT_SRP: size error: (total:%d <-> %d:size)\n", total, size));
  }
  // The padding is worked out from the computed size and not from the bytes counted while writing.
  const int pad = LayoutPutPad(file, size);
  if (pad < 0) return pad;
  return total + pad;
}

int C_TTU_SRP::CheckPTT(TitleHandle title) {
  // The view is used without a test here, so a caller must make sure there is one, as UploadFromDB
  // does.
  ScenarioView* view = GetView();
  for (ProgramHandle program : view->GetPartsOfTitle(title)) {
    const PgcHandle pgc = view->GetPgcOfProgram(program);
    if (!pgc) return -1;
    const int mode = view->GetPgcAttributes(pgc).playbackMode;
    const std::vector<ProgramHandle> programs = view->GetPrograms(pgc);
    // In a random (1) or shuffle (2) chain only the first program may begin a part of title. The
    // test for an empty list has to come first, because front() needs an element.
    if ((mode == 1 || mode == 2) && (programs.empty() || !(programs.front() == program))) {
      GenError(GenFormat(
          "Program<%s>(not first Program) must not have the PTT because PGC<%s> is Random/Shuffle PGC, "
          "Title<%s> \n",
          view->GetName(program).c_str(), view->GetName(pgc).c_str(), view->GetName(title).c_str()));
      return -1;
    }
  }
  return 0;
}

int C_TTU_SRP::UploadFromDB(TitleHandle title) {
  ScenarioView* view = GetView();
  if (!view || !title) return -1;
  // The whole title is checked before an entry is made, so a refused title leaves the unit without
  // new entries.
  const int status = CheckPTT(title);
  if (status < 0) return status;
  for (ProgramHandle program : view->GetPartsOfTitle(title)) {
    const PgcHandle pgc = view->GetPgcOfProgram(program);
    if (!pgc) continue;
    const std::vector<ProgramHandle> programs = view->GetPrograms(pgc);
    // Program numbers count from 1 in the chain's own order, so the third program of the chain
    // gets 3 even when it is the title's first part.
    int pgn = 1;
    while (pgn <= static_cast<int>(programs.size()) && !(programs[pgn - 1] == program)) ++pgn;
    const int pgcn = view->GetPgcNumber(pgc);
    auto* entry = new C_PttSRP;
    entry->CopyCommon(*this);
    entry->SetNumbers(pgcn, pgn);
    // mEntries is read before AddPttSRP raises it, which makes it the 0-based index of this entry;
    // the log adds 1.
    entry->SetTitlePtt(mVtsTitleNumber, mEntries);
    entry->SetPGC(pgcn, view->GetName(pgc));
    entry->SetProgram(pgn, view->GetName(program));
    AddPttSRP(entry);
  }
  // Reached with no entries when the title has no parts, since the check passes an empty list.
  if (mEntries == 0) {
    GenError(GenFormat("Title does not have at least 1 PTT. (Title: %s)\n", view->GetName(title).c_str()));
    return -1;
  }
  return 0;
}

int C_PttTabInfo::UploadFromDB(VideoSpaceHandle vts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const std::vector<TitleHandle> titles = view->GetTitles(vts);
  if (titles.empty()) return -1;
  int status = 0;
  int position = 0;
  for (TitleHandle title : titles) {
    auto* unit = new C_TTU_SRP;
    unit->CopyCommon(*this);
    // The position within the title set, from 1, while the next line stores the number over the
    // disc. It must be set before the upload, which copies it into each entry.
    unit->SetVtsTitleNumber(++position);
    unit->SetTitleNumber(view->GetTitleNumber(title));
    status = unit->UploadFromDB(title);
    if (status < 0) {
      // The unit is not in the chain yet and would leak; units added earlier stay with the table.
      delete unit;
      return status;
    }
    Add(unit);
  }
  return status;
}
