// The DDP set assembly: the record factory, the record list of each level,
// the map stream entries, the removal of unused tape files, the record
// files and the dump list.
#include "DdpControl.h"

#include <iterator>
#include <mutex>

#include "DdpDiscImage.h"
#include "DdpIdRecord.h"
#include "DdpMapStream.h"
#include "DdpRecord.h"
#include "DdpTapeLabels.h"
#include "DdvTextFile.h"
#include "DdvVobTable.h"
#include "DiscInfo.h"
#include "DumpList.h"
#include "MessageAction.h"
#include "PremasterArgs.h"
#include "QuillmarkProfile.h"
#include "PremasterMessages.h"

namespace {

constexpr int32_t kFm = CddpType::kFileMark;
constexpr int32_t kHdr1 = CddpType::kHdr1;
constexpr int32_t kHdr2 = CddpType::kHdr2;
constexpr int32_t kEof1 = CddpType::kEof1;
constexpr int32_t kEof2 = CddpType::kEof2;
constexpr int32_t kMs = CddpType::kMapStream;

// clang-format off
// One framed tape file around its data record.
#define QM_TAPE_FILE(data) kHdr1, kHdr2, kFm, data, kFm, kEof1, kEof2, kFm

// The order here is a contract. Other functions find a record by its kind and its position among
// records of that kind, so moving an item changes the ordinals they pass. In this list the
// identifier is tape file 0, the lead-in 1 and the image 2, while map stream entry 0 belongs to
// the lead-in and entry 1 to the image.
constexpr int32_t kList200[] = {
    CddpType::kVol1,
    kHdr1, kHdr2, kFm, CddpType::kDdpId, kMs, kMs, kFm, kEof1, kEof2, kFm,
    QM_TAPE_FILE(CddpType::kLeadin),
    QM_TAPE_FILE(CddpType::kDiscImage),
    kFm,
};

// Tape files run 0 identifier, 1 text file, 2 VOB location table, 3 lead-in, 4 image, and map
// stream entries 0 to 3 describe files 1 to 4 in the same order. Each file holds three file marks,
// so file n starts at mark 3n: the table at 6 and the lead-in at 9, the numbers RemoveUnusedFiles
// passes.
constexpr int32_t kList210[] = {
    CddpType::kVol1,
    kHdr1, kHdr2, kFm, CddpType::kDdpId, kMs, kMs, kMs, kMs, kFm, kEof1, kEof2, kFm,
    QM_TAPE_FILE(CddpType::kDdvText),
    QM_TAPE_FILE(CddpType::kVobTable),
    QM_TAPE_FILE(CddpType::kLeadin),
    QM_TAPE_FILE(CddpType::kDiscImage),
    kFm,
};

#undef QM_TAPE_FILE
// clang-format on

// The running set assembly: one at a time per process.
std::mutex& RunLock() {
  // A function-local static is built on first use, and C++ makes that initialisation thread-safe.
  static std::mutex lock;
  return lock;
}

}  // namespace

// The kind code alone decides the class. Callers rely on that when they static_cast the result of
// FindRecord, so a new kind needs its case here before it can go into a list: Initialize uses the
// result without a null check.
CddpType* CreateDdpRecord(int32_t kind, const MDDPFormatArg& arg) {
  switch (kind) {
    case CddpType::kFileMark:
      return new Cddp_fm;
    case CddpType::kVol1:
      return new Cddp_vol1;
    case CddpType::kHdr1:
      return new Cddp_hdr1;
    case CddpType::kHdr2:
      return new Cddp_hdr2;
    case CddpType::kEof1:
      return new Cddp_eof1;
    case CddpType::kEof2:
      return new Cddp_eof2;
    case CddpType::kDdpId:
      return new Cddp_ddpid(arg);
    case CddpType::kMapStream:
      return new Cddp_ddpms(arg);
    case CddpType::kLeadin:
      return new Cddp_leadin;
    case CddpType::kDiscImage:
      return new Cddp_disc;
    case CddpType::kDdvText:
      return new Cddv_t5txt;
    case CddpType::kVobTable:
      return new Cddv_vobtbl(arg);
    default:
      return nullptr;
  }
}

void DestroyDdpRecord(CddpType* record) { delete record; }

// The order of steps matters. The disc information decides the record list, so it is read before
// Initialize. The Set...File calls fill the map stream entries and may still drop the VOB location
// table, which SetValues needs settled for its counts. Unused files go only after SetValues,
// because the labels are looked up by their position in the full list.
int32_t FormatDDPSet(MDDPFormatArg* arg) {
  if (!arg) return -1;
  // Declared before control, so the lock is still held while the control's destructor deletes the
  // records.
  std::lock_guard<std::mutex> running(RunLock());
  CddpControl control(arg);
  int32_t status = control.ReadDiscInfo(arg->GetDiscInfoPath());
  if (status < 0) return status;
  if ((status = control.Initialize()) < 0) return status;
  if (control.GetDdpType() == 1 || control.GetDdpType() == 2) {
    if ((status = control.SetT5TXTFile(arg->GetLeadinPath())) < 0) return status;
    if ((status = control.SetVOBTblFile(arg->GetLeadinPath())) < 0) return status;
  }
  if ((status = control.SetLeadinFile(arg->GetLeadinPath())) < 0) return status;
  if (!*arg->GetWorkFolder()) {
    PremasterError(u"arguments invalid.n");
    return -1;
  }
  if ((status = control.SetValues()) < 0) return status;
  control.RemoveUnusedFiles();
  status = control.WriteDumpList(arg->GetWorkFolder(), arg->GetDumpListPath());
  return status < 0 ? status : 0;
}

CddpControl::CddpControl(MDDPFormatArg* arg)
    : m_ddpType(arg ? arg->GetPremasterType() : -1), m_discInfo(std::make_unique<DiscInfo>()), m_arg(arg) {}

CddpControl::~CddpControl() { DestroyRecords(); }

void CddpControl::DestroyRecords() {
  while (m_records) {
    // The link is read before the record is deleted, since it lives inside the record.
    CddpType* next = m_records->m_next;
    DestroyDdpRecord(m_records);
    m_records = next;
  }
}

void CddpControl::AppendRecord(CddpType* record) {
  // Walking the address of the link rather than the record lets an empty list take the same path:
  // the new record then lands in m_records itself.
  CddpType** end = &m_records;
  while (*end) end = &(*end)->m_next;
  *end = record;
}

int32_t CddpControl::GetRecordCount() const {
  int32_t count = 0;
  for (const CddpType* r = m_records; r; r = r->m_next) ++count;
  return count;
}

int32_t CddpControl::ReadDiscInfo(const MString& path) {
  const int status = m_discInfo->ReadFrom(path);
  return status < 0 ? status : 0;
}

bool CddpControl::IsOppositeSecondLayer() const {
  return m_discInfo->GetLayerType() == 1 && m_discInfo->GetTrackPath() == 1 &&
         m_discInfo->GetLayerNumber() == 1;
}

// The code that goes into the SSM field of both the lead-in and the image entry, chosen by sector
// size alone: 2048 gives 0, 2054 gives 1, 2064 gives 6 and any other size 7.
int32_t CddpControl::StorageMode() const {
  switch (m_discInfo->GetSectorSize()) {
    case 2048:
      return 0;
    case 2054:
      return 1;
    case 2064:
      return 6;
    default:
      return 7;
  }
}

int32_t CddpControl::Initialize() {
  // An empty or absent key is stored as ON, so the setting shows up in the profile for a user to
  // edit. SetImageFiles, called at the end of this method, reads the same key.
  if (CQuillmarkProfile::GetProfileStringW(kProfileSection, kDslFixKey, u"").IsEmpty())
    CQuillmarkProfile::WriteProfileStringW(kProfileSection, kDslFixKey, u"ON");

  const int32_t* first = nullptr;
  const int32_t* last = nullptr;
  if (m_ddpType == 0) {
    first = std::begin(kList200);
    last = std::end(kList200);
  } else if (IsLaterLevel()) {
    first = std::begin(kList210);
    last = std::end(kList210);
    // The table goes with copy-management headers in the sectors, unless
    // nothing is to be scrambled.
    m_vobTableOff = m_discInfo->GetSectorSize() == 2048 || m_discInfo->GetScrambleStatus() == 0 ? 1 : 0;
  } else {
    PremasterError(u"Unknown DDP Type!!");
    return -1;
  }
  // Dropping any earlier list keeps a second call from appending a whole set behind the first.
  DestroyRecords();
  for (const int32_t* kind = first; kind != last; ++kind) {
    CddpType* record = CreateDdpRecord(*kind, *m_arg);
    // FindRecord and RemoveRecord match on this code, so a record without it could not be found
    // again.
    record->m_kind = *kind;
    AppendRecord(record);
  }
  // The image file is that of the first track, so disc information without tracks fails here. The
  // list must already be built, since SetImageFiles looks up the image record and its map stream
  // entry.
  if (m_discInfo->GetTracks().empty()) return -1;
  const int32_t status = SetImageFiles(m_discInfo->GetTracks().front().file);
  return status < 0 ? status : 0;
}

CddpType* CddpControl::FindRecord(int32_t kind, int32_t ordinal) const {
  for (CddpType* r = m_records; r; r = r->m_next) {
    // The ordinal is counted down only on a matching kind, because && skips the decrement
    // otherwise. With ordinal 2, two matches are passed over and the third is returned.
    if (r->m_kind == kind && ordinal-- == 0) return r;
  }
  return nullptr;
}

int32_t CddpControl::RemoveRecord(int32_t kind, int32_t ordinal) {
  // link points at the pointer that leads to the current record, either m_records or a
  // predecessor's m_next, so the first record is unlinked in the same way as a later one.
  for (CddpType** link = &m_records; *link; link = &(*link)->m_next) {
    if ((*link)->m_kind == kind && ordinal-- == 0) {
      CddpType* gone = *link;
      *link = gone->m_next;
      DestroyDdpRecord(gone);
      break;
    }
  }
  return 0;
}

int32_t CddpControl::SetImageFiles(const MString& path) {
  auto* disc = static_cast<Cddp_disc*>(FindRecord(CddpType::kDiscImage, 0));
  // The image's entry is the last one of either list: the fourth in a later-level set, the second
  // in a 2.00 set.
  auto* entry = static_cast<Cddp_ddpms*>(FindRecord(kMs, IsLaterLevel() ? 3 : 1));
  if (!disc || !entry) {
    PremasterError(u"ddpms for discimage is NULL!! (CddpControl::SetImageFiles()) \n");
    return -1;
  }
  disc->AddFile(path);
  int32_t length = m_discInfo->GetEndSector() - m_discInfo->GetStartSector();
  // Only OFF keeps the exact length, and it costs the user a warning on each run.
  if (CQuillmarkProfile::GetProfileStringW(kProfileSection, kDslFixKey, u"").CaseCmp(u"OFF") == 1) {
    static const char16_t* const kWarnings[] = {
        u"DSL for MAIN.DAT in DDPID is forced to set the size of",
        u"the DiscImage file. This should work for all replicators,",
        u"but is technically incorrect. To correct this, please",
        u"edit Quillmark.ini and set DdpDslMultiple16Fix=ON under [Layout Editor].",
    };
    for (const char16_t* line : kWarnings) CMessageAction::Warning(nullptr, line);
  } else {
    // Rounds up to whole groups of 16 sectors: 100 becomes 115 / 16 = 7 groups, so 112, and 96
    // stays 96. SetValues_image counts its blocks with the same rounding.
    length = (length + 15) / 16 * 16;
  }
  // Only layer 1 of a dual-layer disc with track path 1 gets a start derived from its own start
  // sector; every other image starts at 0x30000.
  const int32_t start = IsOppositeSecondLayer() ? m_discInfo->GetStartSector() + 0x2FFFF : 0x30000;
  entry->SetDST("D0");
  entry->SetDSL(length);
  entry->SetDSS(start);
  entry->SetCDM("DV");
  entry->SetSSM(StorageMode());
  entry->SetSCR(0);
  entry->SetDSI(IsLaterLevel() ? "IMAGE.DAT" : "MAIN.DAT");
  return 0;
}

int32_t CddpControl::SetLeadinFile(const MString& path) {
  // Without a lead-in the entry stays unfilled, which does no harm as RemoveUnusedFiles takes it
  // out with the rest of that tape file.
  if (!HasLeadin()) return 0;
  auto* leadin = static_cast<Cddp_leadin*>(FindRecord(CddpType::kLeadin, 0));
  if (!leadin) {
    PremasterError(u"pLeadin is NULL!!(CddpControl::SetLeadinFile()) \n");
    return -1;
  }
  leadin->SetFileName(path);
  auto* entry = static_cast<Cddp_ddpms*>(FindRecord(kMs, IsLaterLevel() ? 2 : 0));
  if (!entry) {
    PremasterError(u"ddpms for leadin is NULL!! (CddpControl::SetLeadinFile()) \n");
    return -1;
  }
  entry->SetDST("D2");
  entry->SetDSL(16);
  entry->SetDSS(0x2F200);
  entry->SetCDM("DV");
  entry->SetSSM(StorageMode());
  entry->SetSCR(0);
  entry->SetDSI("CONTROL.DAT");
  return 0;
}

int32_t CddpControl::SetT5TXTFile(const MString&) {
  if (!IsLaterLevel()) {
    PremasterError(u" VOB Location Table is mandatory only DDV Format");
    return -1;
  }
  auto* entry = static_cast<Cddp_ddpms*>(FindRecord(kMs, 0));
  if (!entry) {
    PremasterError(u"ddpms for T5TXT is NULL!! (CddpControl::SetT5TXTFile()) \n");
    return -1;
  }
  entry->SetDST("T5");
  // The same 1024 that SetValues_t5txt gives as block and record length of this file.
  entry->SetDSL(1024);
  entry->SetDSI("T5TXT.DAT");
  return 0;
}

int32_t CddpControl::SetVOBTblFile(const MString&) {
  if (!IsLaterLevel()) {
    PremasterError(u" VOB Location Table is mandatory only DDV Format");
    return -1;
  }
  // Initialize has already ruled the table out, so its entry needs no values.
  if (m_vobTableOff == 1) return 0;
  auto* table = static_cast<Cddv_vobtbl*>(FindRecord(CddpType::kVobTable, 0));
  auto* entry = static_cast<Cddp_ddpms*>(FindRecord(kMs, 1));
  if (!table || !entry) {
    PremasterError(u"ddpms for VOB location table is NULL!! (CddpControl::SetVOBTblFile()) \n");
    return -1;
  }
  const int32_t size = table->GetTableSize();
  if (size < 0) return -1;
  if (size == Cddv_vobtbl::kEntrySize) {
    // No file carries copy-management data: the set goes without the
    // table, and its labels and identifier are counted that way.
    m_vobTableOff = 1;
    return 0;
  }
  entry->SetDST("D5");
  entry->SetDSL(size);
  // The name depends on the level and has to match the one SetValues_vobtbl puts in the labels.
  entry->SetDSI(m_ddpType == 2 ? "VOBTBL.DAT" : "VOBTABLE.DAT");
  return 0;
}

bool CddpControl::HasLeadin() const { return m_forceLeadin || m_discInfo->HasLeadinArea(); }

// Takes out nine records: the map stream entry, four labels, three file marks and the data record.
// file is the tape file's position in the list as it stands now, and firstMark the position of its
// first file mark.
int32_t CddpControl::RemoveTapeFile(int32_t file, int32_t firstMark, int32_t dataKind, int32_t mapEntry) {
  RemoveRecord(kMs, mapEntry);
  for (int32_t kind : {kHdr1, kHdr2, kEof1, kEof2}) RemoveRecord(kind, file);
  // The same ordinal is used three times because each removal moves the next mark into that
  // position.
  for (int i = 0; i < 3; ++i) RemoveRecord(kFm, firstMark);
  return RemoveRecord(dataKind, 0);
}

int32_t CddpControl::RemoveUnusedFiles() {
  // The lead-in goes before the table. It lies behind the table in the list, so its removal leaves
  // the table's ordinals (file 2, mark 6, entry 1) valid; the other way round, the lead-in's would
  // have shifted.
  if (!HasLeadin()) {
    if (IsLaterLevel())
      RemoveTapeFile(3, 9, CddpType::kLeadin, 2);
    else
      RemoveTapeFile(1, 3, CddpType::kLeadin, 0);
  }
  if (!IsLaterLevel()) return 0;
  auto* table = static_cast<Cddv_vobtbl*>(FindRecord(CddpType::kVobTable, 0));
  if (!table) {
    PremasterError(u"pVOBTbl is NULL!!(CddpControl::RemoveUnusedFiles())\n");
    return -1;
  }
  if (m_vobTableOff == 1 || table->CountEntries() == 0) RemoveTapeFile(2, 6, CddpType::kVobTable, 1);
  return 0;
}

int32_t CddpControl::WriteDumpList(const MString& folder, const MString& path) {
  const char16_t* kind = m_ddpType == 2 ? u"#DDV" : u"#DDP";
  const char16_t* version = m_ddpType == 2 ? u"0093" : m_ddpType == 1 ? u"0210" : u"0200";
  CDumpListWriter writer(kind, version);
  // Layer 0 numbers its records from 1 and layer 1 from 101. The longest list has 46 records, so
  // the two ranges cannot meet in one folder.
  int32_t number = 100 * m_discInfo->GetLayerNumber();
  for (CddpType* record = m_records; record; record = record->m_next) {
    ++number;
    int32_t status = record->WriteRecordFile(folder, number);
    if (status < 0) return status;
    char16_t line[CddpType::kListLineCapacity] = {};
    // The image's list line gets an empty folder and number 0 in place of a record file's, yet the
    // image still uses up a number in the sequence.
    const bool image = record->m_kind == CddpType::kDiscImage;
    status = record->MakeListLine(line, image ? MString() : folder, image ? 0 : number);
    if (status < 0) return status;
    writer.AddLines(line);
  }
  return writer.Write(path) ? 0 : -1;
}
