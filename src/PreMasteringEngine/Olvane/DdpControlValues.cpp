// The DDP set assembly's values: the label date, the labels of every tape
// file, the identifier, the DDV text file and the VOB location table.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Clock.h"
#include "DateTime.h"
#include "DdpControl.h"
#include "DdpDiscImage.h"
#include "DdpIdRecord.h"
#include "DdpTapeLabels.h"
#include "DdvTextFile.h"
#include "DdvVobTable.h"
#include "DiscInfo.h"
#include "MessageAction.h"
#include "PremasterMessages.h"

namespace {

// The format must hold exactly one %d, as the value is its only argument.
void ErrorNumber(const char16_t* format, int32_t value) {
  MString text;
  text.Format(format, value);
  PremasterError(text.c_str());
}

}  // namespace

// The four labels that frame one tape file. The pointers are borrowed from the record list and
// dangle once that file is removed.
struct CddpControl::SLabels {
  Cddp_hdr1* hdr1 = nullptr;
  Cddp_hdr2* hdr2 = nullptr;
  Cddp_eof1* eof1 = nullptr;
  Cddp_eof2* eof2 = nullptr;
};

// What differs from one tape file's labels to the next; the date is shared and comes from m_date.
// sequence counts from 1 over the files that stay in the set, unlike the list position passed to
// FindLabels.
struct CddpControl::SLabelValues {
  const char* fid;
  int32_t blockLength;
  int32_t recordLength;
  int32_t blockCount;
  int32_t sequence;
};

// file is the position in the full list, which holds because SetValues runs before
// RemoveUnusedFiles. The first missing label is reported under prefix and gives -1, so after a 0
// all four pointers can be used.
int32_t CddpControl::FindLabels(int32_t file, const char* prefix, SLabels& labels) const {
  labels.hdr1 = static_cast<Cddp_hdr1*>(FindRecord(CddpType::kHdr1, file));
  labels.hdr2 = static_cast<Cddp_hdr2*>(FindRecord(CddpType::kHdr2, file));
  labels.eof1 = static_cast<Cddp_eof1*>(FindRecord(CddpType::kEof1, file));
  labels.eof2 = static_cast<Cddp_eof2*>(FindRecord(CddpType::kEof2, file));
  const struct {
    const void* label;
    const char* name;
  } checks[] = {{labels.hdr1, "hdr1"}, {labels.hdr2, "hdr2"}, {labels.eof1, "eof1"}, {labels.eof2, "eof2"}};
  for (const auto& check : checks) {
    if (check.label) continue;
    MString text;
    text.Format(u"%s %s null.\n", MString::FromUtf8(prefix), MString::FromUtf8(check.name));
    PremasterError(text.c_str());
    return -1;
  }
  return 0;
}

// Header and end labels get the same values, so they agree for each file; only the block count
// goes to eof1 alone. The labels must come from a successful FindLabels, as no pointer is checked
// here.
void CddpControl::SetLabelValues(const SLabels& labels, const SLabelValues& values) const {
  const int32_t fidLength = static_cast<int32_t>(std::strlen(values.fid));
  for (CddpFileLabel1* label :
       {static_cast<CddpFileLabel1*>(labels.hdr1), static_cast<CddpFileLabel1*>(labels.eof1)}) {
    label->SetFID(values.fid, fidLength);
    label->SetFSQN(values.sequence);
    // Six characters are the whole date text, a space, two year digits and three day digits, so
    // SetLabelDate has to run first.
    label->SetCD(m_date, 6);
    label->SetED(m_date, 6);
  }
  for (CddpFileLabel2* label :
       {static_cast<CddpFileLabel2*>(labels.hdr2), static_cast<CddpFileLabel2*>(labels.eof2)}) {
    label->SetBS(values.blockLength);
    label->SetRS(values.recordLength);
  }
  labels.eof1->SetBC(values.blockCount);
}

// Each step runs only while the status is still 0, so the first failure is what the caller gets.
// The date comes first because every label copies it.
int32_t CddpControl::SetValues() {
  int32_t status = SetLabelDate();
  if (status == 0) status = SetValues_ddpid(m_discInfo.get());
  if (status == 0 && IsLaterLevel()) status = SetValues_t5txt(m_discInfo.get());
  if (status == 0 && IsLaterLevel()) status = SetValues_vobtbl(m_discInfo.get());
  if (status == 0 && HasLeadin()) status = SetValues_leadin(m_discInfo.get());
  if (status == 0) status = SetValues_image(m_discInfo.get());
  return status;
}

int32_t CddpControl::SetLabelDate() {
  const std::time_t now = static_cast<std::time_t>(CClock::Get().NowSeconds());
  // Year 24 and day 65 give " 24065"; the zero padding keeps the text at six characters.
  std::snprintf(m_date, sizeof m_date, " %02d%03d", GetYearWithinCentury(now), GetDayNumberofYear(now));
  return 0;
}

int32_t CddpControl::SetValues_ddpid(DiscInfo* info) {
  SLabels labels;
  if (FindLabels(0, "ddpid", labels) < 0) return -1;
  const bool leadin = HasLeadin();
  // One block for the identifier and one for each map stream entry that stays: a full later-level
  // set has 1 + 4 = 5, and 3 without table and lead-in. A 2.00 set has 3, or 2 without the
  // lead-in.
  const int32_t blocks = IsLaterLevel() ? 5 - m_vobTableOff - (leadin ? 0 : 1) : (leadin ? 3 : 2);
  SetLabelValues(labels, {m_ddpType == 2 ? "DDVID" : "DDPID", 128, 128, blocks, 1});
  auto* id = static_cast<Cddp_ddpid*>(FindRecord(CddpType::kDdpId, 0));
  if (!id) {
    PremasterError(u"ddpid null(CddpControl :: SetValues_ddpid())");
    return -1;
  }

  // The scenario in the ANSI code page, printable ASCII only.
  MString scenario = info->GetText(DiscInfo::kScenario);
  if (scenario.GetLength() > 200) scenario.Cut(0, 200);
  // One byte more than the export limit and zeroed, so the text stays terminated even at 200
  // bytes.
  char mid[201] = {};
  const int length = scenario.ExportASCII(mid, 200, kWindowsCharacterSet);
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(mid[i]);
    // Bytes outside 32 to 126 become spaces, which keeps the length. A scenario made only of such
    // bytes therefore ends up as spaces, not as UNKNOWN.
    if (c < 32 || c > 126) mid[i] = ' ';
  }
  id->SetMID(length > 0 ? mid : "UNKNOWN");

  char text[16] = {};
  const int32_t sides = info->GetNumberOfSide();
  if (sides >= 0 && sides < 3) {
    std::snprintf(text, sizeof text, "%d", sides);
    id->SetNSIDE(text);
  } else {
    // A bad side count or side is only reported and the set goes on without that field being set,
    // whereas a bad layer number below ends the job.
    ErrorNumber(u"Too many number of disc side. (number=%d)\n", sides);
  }
  const int32_t side = info->GetMediaSide();
  if (side >= 0 && side <= 2)
    id->SetSIDE(info->GetSideNumber() == 2 ? "1" : "0");
  else
    ErrorNumber(u"Bad disc side. (side=%d)\n", side);
  const bool dual = info->GetLayerType() == 1;
  id->SetNLAYER(dual ? "2" : "1");
  const int32_t layer = info->GetLayerNumber();
  if (layer < 0 || layer >= 2) {
    ErrorNumber(u"Bad layer number. (layer: %d)\n", layer);
    return -1;
  }
  id->SetLAYER(layer == 1 ? "1" : "0");
  // The opposite direction needs two layers; a single-layer disc gets "I" whatever its track path
  // says.
  id->SetDIR(info->GetTrackPath() == 1 && dual ? "O" : "I");
  id->SetDSIZE(info->GetMediaSize() == 0 ? "B" : "A");
  const int32_t scramble = info->GetScrambleStatus();
  static const char* const kStatus200[] = {"0", "1", "2", "3"};
  static const char* const kStatusLater[] = {"0", "4", "5", "4"};
  // Any status outside 0 to 3 is treated as 0, which keeps the table index in range. Status 2
  // gives "2" in a 2.00 set and "5" in a later one, where 1 and 3 share "4".
  const int32_t index = scramble >= 0 && scramble <= 3 ? scramble : 0;
  id->SetSSCRST(IsLaterLevel() ? kStatusLater[index] : kStatus200[index]);
  if (IsLaterLevel()) {
    const bool headers = info->GetSectorSize() == 2054;
    id->SetSectorMark(headers ? "V" : " ");
    id->SetScrambleFlag(headers && scramble != 0 ? "01" : "00");
    // Two upper-case hex digits padded with a space, not a zero: a mask of 5 becomes " 5" and 0xFE
    // becomes "FE".
    std::snprintf(text, sizeof text, "%2X", info->GetRegionMask());
    id->SetRegionCode(text);
  }
  return 0;
}

int32_t CddpControl::SetValues_t5txt(DiscInfo* info) {
  SLabels labels;
  if (FindLabels(1, "T5TXT", labels) < 0) return -1;
  // The sequence is fixed at 2, since the identifier before it is always carried and the text file
  // is never taken out of a later-level set.
  SetLabelValues(labels, {"T5TXT.DAT", 1024, 1024, 1, 2});
  auto* text = static_cast<Cddv_t5txt*>(FindRecord(CddpType::kDdvText, 0));
  if (!text) {
    PremasterError(u"pT5TXT is NULL!!(CddpControl::SetValues_t5txt())\n");
    return -1;
  }
  static const char* const kDiscTypes[] = {"DVDVideo", "DVDROM", "Enhanced"};
  const int32_t type = info->GetDiscType();
  // A disc type outside the table is passed on as null instead of indexing past its end.
  text->SetDiscType(type >= 0 && type <= 2 ? kDiscTypes[type] : nullptr);
  text->SetDiscID("Disc ID");
  text->SetTitleName("Title name");
  text->SetCustomerName("Customer name");
  text->SetAuthoringStudio("Authoring studio");
  text->SetDate(1998, 2, 29);
  text->SetVolumeCount(info->GetNumberOfVolume());
  text->SetVolumeNumber(info->GetVolumeNumber());
  text->SetMedium("Tape");
  text->SetText("");
  return 0;
}

int32_t CddpControl::SetValues_vobtbl(DiscInfo*) {
  // The table's labels stay unfilled here because RemoveUnusedFiles takes the whole tape file out
  // afterwards.
  if (m_vobTableOff == 1) return 0;
  SLabels labels;
  if (FindLabels(2, "VOBTbl", labels) < 0) return -1;
  auto* table = static_cast<Cddv_vobtbl*>(FindRecord(CddpType::kVobTable, 0));
  if (!table) {
    PremasterError(u"pVOBTbl is NULL!!(CddpControl::SetValues_vobtbl())\n");
    return -1;
  }
  const int32_t size = table->GetTableSize();
  if (size < 0) return -1;
  const bool ddv = m_ddpType == 2;
  // The block count rounds up: a table of 1040 bytes gives 2063 / 1024 = 2 blocks of 1024.
  SetLabelValues(labels, {ddv ? "VOBTBL.DAT" : "VOBTABLE.DAT", 1024, 16, (size + 1023) / 1024, 3});
  return table->MakeTable() < 0 ? -1 : 0;
}

int32_t CddpControl::SetValues_leadin(DiscInfo*) {
  if (!HasLeadin()) return 0;
  SLabels labels;
  if (FindLabels(IsLaterLevel() ? 3 : 1, "leadin", labels) < 0) return -1;
  auto* leadin = static_cast<Cddp_leadin*>(FindRecord(CddpType::kLeadin, 0));
  if (!leadin) {
    PremasterError(u"pLeadin is NULL!!(CddpControl::SetValues_leadin()) \n");
    return -1;
  }
  const int32_t size = leadin->GetFileSize();
  if (size < 0) return size;
  // The lead-in follows the table, so it moves from 4 to 3 when the table is dropped. In a 2.00
  // set it comes right after the identifier.
  const int32_t sequence = IsLaterLevel() ? 4 - m_vobTableOff : 2;
  // The whole file is one block of 16 records, so a file of 32768 bytes gets records of 2048.
  SetLabelValues(labels, {"CONTROL.DAT", size, size / 16, 1, sequence});
  return 0;
}

int32_t CddpControl::SetValues_image(DiscInfo* info) {
  SLabels labels;
  if (FindLabels(IsLaterLevel() ? 4 : 2, "image", labels) < 0) return -1;
  auto* disc = static_cast<Cddp_disc*>(FindRecord(CddpType::kDiscImage, 0));
  if (!disc) {
    PremasterError(u"pdisc is NULL.\n");
    PremasterError(u"    -> CddpControl::SetValues_image()\n");
    return -1;
  }
  const bool plain = info->GetSectorSize() == 2048;
  // A block is 16 sectors: 16 x 2048 = 32768 or 16 x 2054 = 32864. Every sector size other than
  // 2048 is labelled as 2054.
  const int32_t blockSize = plain ? 32768 : 32864;
  disc->SetBlockSize(blockSize);
  // Widened before the subtraction so that it cannot overflow 32 bits. A range of 100 sectors
  // gives 115 / 16 = 7 blocks.
  int64_t blocks = (static_cast<int64_t>(info->GetEndSector()) - info->GetStartSector() + 15) / 16;
  if (blocks < 1) {
    const int64_t total = disc->GetTotalSize();
    // Without a usable sector range the count comes from the image's size, rounded up: 65537 bytes
    // in blocks of 32768 make 3. A failed size query gives 0 blocks and no error.
    blocks = total < 0 ? 0 : (total + blockSize - 1) / blockSize;
  }
  if (const TrackInfo* track = info->FindTrack(0)) {
    disc->SetStartSector(track->sSect);
    disc->SetEndSector(track->eSect);
  }
  const bool leadin = HasLeadin();
  // The image is the last file, so its number drops by one for each file left out before it: 5 in
  // a full later-level set, 3 without table and lead-in.
  const int32_t sequence = IsLaterLevel() ? 5 - m_vobTableOff - (leadin ? 0 : 1) : (leadin ? 3 : 2);
  SetLabelValues(labels, {IsLaterLevel() ? "IMAGE.DAT" : "MAIN.DAT", blockSize, plain ? 2048 : 2054,
                          static_cast<int32_t>(blocks), sequence});
  return 0;
}
