// The video manager (see VmgInfo.h).
#include "VmgInfo.h"

#include <fstream>

#include "File.h"
#include "GenFsList.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "IfoImage.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "MenuPgciUnitTab.h"
#include "PtlMgrInfo.h"
#include "ScenarioView.h"
#include "TTTabInfo.h"
#include "TextMgrInfo.h"
#include "VTSAtr.h"
#include "VmgInfoMgrTab.h"
#include "VobSet.h"

namespace {

// Rounds up to whole 2048-byte sectors: 0 bytes give 0, 1 and 2048 give 1, 2049 gives 2.
int Sectors(long long bytes) { return static_cast<int>((bytes + 2047) / 2048); }

// Pads a written table to its sector and adds both to total: false (with
// status set) on a negative result. A table that pads itself needs none.
bool Padded(MFile& file, int written, int& total, int& status) {
  if (written < 0) {
    status = written;
    return false;
  }
  const int pad = LayoutPutPad(file, written);
  if (pad < 0) {
    status = pad;
    return false;
  }
  total += written + pad;
  return true;
}

}  // namespace

C_VmgInfo::C_VmgInfo() = default;

C_VmgInfo::~C_VmgInfo() = default;

void C_VmgInfo::Adopt(CDvdGenFilesCommon* table) {
  // The null check lets a setter be used to clear a table.
  if (table) table->CopyCommon(*this);
}

void C_VmgInfo::SetVmgiMat(std::unique_ptr<C_VmgInfoMgrTab> table) {
  mVmgiMat = std::move(table);
  Adopt(mVmgiMat.get());
}

void C_VmgInfo::SetTitleSearchPointers(std::unique_ptr<C_TTTabInfo> table) {
  mTtSrpt = std::move(table);
  Adopt(mTtSrpt.get());
}

// Takes the table without Adopt, so whoever made it must have called CopyCommon on it already, as
// UploadFromDB does.
void C_VmgInfo::SetMenuPgciUnits(std::unique_ptr<CIfoTable> table) { mMenuPgciUt = std::move(table); }

void C_VmgInfo::SetParentalManagement(std::unique_ptr<C_PtlMgrInfoTabInfo> table) {
  mPtlMait = std::move(table);
  Adopt(mPtlMait.get());
}

void C_VmgInfo::SetVtsAttributes(std::unique_ptr<C_VTSAtrTab> table) {
  mVtsAtrt = std::move(table);
  Adopt(mVtsAtrt.get());
}

void C_VmgInfo::SetTextData(std::unique_ptr<CIfoTable> table) { mTextData = std::move(table); }

// Each table is built in the same pattern: give it the common data first, so that its own upload
// finds the view, then upload it, hand it to its setter, and test the status last. A failed table
// is thus already owned by this object and goes with the rest in fail.
int C_VmgInfo::UploadFromDB(C_VtsInfo* firstVts) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const VideoSpaceHandle vmg = view->GetVideoManager();
  if (!vmg) return -1;
  // The first failure deletes what this call made.
  const auto fail = [this](int status) {
    mTextData.reset();
    mVtsAtrt.reset();
    mPtlMait.reset();
    mMenuPgciUt.reset();
    mTtSrpt.reset();
    mVmgiMat.reset();
    return status;
  };
  auto mat = std::make_unique<C_VmgInfoMgrTab>();
  mat->CopyCommon(*this);
  // The adaptation has to be in the table before its upload, because the upload writes it into the
  // record.
  mat->SetAdaptation(mAdaptation);
  // This upload comes before the menu units because it sets the TV system in mMenuVideoAttr, and
  // the same record is then passed on to their upload.
  int status = mat->UploadFromDB(mMenuVobSet, &mMenuVideoAttr);
  SetVmgiMat(std::move(mat));
  if (status != 0) return fail(status);

  auto titles = std::make_unique<C_TTTabInfo>();
  titles->CopyCommon(*this);
  status = titles->UploadFromDB(firstVts);
  SetTitleSearchPointers(std::move(titles));
  if (status != 0) return fail(status);

  // Without menu languages no table is made; LayoutIt then stores start address 0 and Write leaves
  // a log line instead.
  if (!view->GetLanguages(vmg).empty()) {
    auto menus = std::make_unique<C_MenuPgciUnitTab>();
    menus->CopyCommon(*this);
    status = menus->UploadFromDB(vmg, mMenuVobSet, &mMenuVideoAttr);
    SetMenuPgciUnits(std::move(menus));
    // A disc whose menu VOBs have no chains to play them is no success:
    // the upload stops after the table's own messages.
    if (status < 0) return fail(status);
  }

  if (!view->GetParentalCountries().empty()) {
    auto parental = std::make_unique<C_PtlMgrInfoTabInfo>();
    parental->CopyCommon(*this);
    status = parental->UploadFromDB();
    SetParentalManagement(std::move(parental));
    if (status != 0) return fail(status);
  }

  auto attributes = std::make_unique<C_VTSAtrTab>();
  attributes->CopyCommon(*this);
  status = attributes->UploadFromDB(firstVts);
  SetVtsAttributes(std::move(attributes));
  if (status != 0) return fail(status);

  if (IsTextDataOn()) {
    auto text = std::make_unique<C_TextMgrInfo>();
    text->CopyCommon(*this);
    std::string path;
    status = GetTextDataPath(path);
    if (status != 0) return fail(status);
    status = text->UploadFromDB(path);
    SetTextData(std::move(text));
    // A positive result counts as success here, as for the menu units, whereas the other tables
    // must return exactly 0.
    if (status < 0) return fail(status);
  }

  // Fills mCopyManagement, from which GetCopyField makes the copy field that WriteVobs and
  // WriteVmgFiles use.
  status = UploadCopyManagement();
  if (status < 0) return fail(status);
  return 0;
}

bool C_VmgInfo::IsTextDataOn() const {
  ScenarioView* view = GetView();
  return view && view->GetTextDataMode() == 1;
}

int C_VmgInfo::GetTextDataPath(std::string& path) const {
  ScenarioView* view = GetView();
  path = view ? view->GetTextDataPath() : std::string();
  return 0;
}

int C_VmgInfo::UploadCopyManagement() {
  ScenarioView* view = GetView();
  if (!view) return 0;
  ScenarioView::SCopyManagementData cmi;
  if (view->GetCopyManagement(view->GetVideoManager(), &cmi)) {
    mCopyManagement.SetCpm(cmi.cpm);
    mCopyManagement.SetCpSec(cmi.cpSec);
    mCopyManagement.SetCgms(cmi.cgms);
  }
  return 0;
}

unsigned char C_VmgInfo::GetRegionMask() const { return mVmgiMat ? mVmgiMat->GetRegionMask() : 0; }

int32_t C_VmgInfo::GetCpSec() const { return mVmgiMat ? mVmgiMat->GetCpSec() : 0; }

int32_t C_VmgInfo::GetCpm() const { return mVmgiMat ? mVmgiMat->GetCpm() : 0; }

int32_t C_VmgInfo::GetCgms() const { return mVmgiMat ? mVmgiMat->GetCgms() : 0; }

const int64_t* C_VmgInfo::GetDiscKey() const { return mVmgiMat ? mVmgiMat->GetDiscKey() : nullptr; }

std::string& C_VmgInfo::GetDiscKeyFilePath(std::string& path) const {
  ScenarioView* view = GetView();
  path = view ? view->GetEncryptedDiscKeyPath() : std::string();
  return path;
}

int8_t C_VmgInfo::GetKeyFileByte() const {
  ScenarioView* view = GetView();
  const std::string path = view ? view->GetAuthenticationKeyPath() : std::string();
  if (path.empty()) return 0;
  std::ifstream in(path, std::ios::binary);
  char byte = 0;
  // An unopened or empty file fails here, so the caller cannot tell it from a file whose first
  // byte is zero.
  if (!in.get(byte)) return 0;
  // The cast makes bytes from 0x80 up negative: 0xFF comes back as -1.
  return static_cast<int8_t>(byte);
}

// Walks the tables in the order Write emits them, with s as the next free sector counted from the
// start of the video manager. Each start address is stored before the table's own size is added,
// so the order here and in Write must stay the same. An absent optional table gets address 0 and
// takes no sectors.
int C_VmgInfo::LayoutIt() {
  if (!mVmgiMat || !mTtSrpt) return -1;
  C_VmgInfoMgrTab& mat = *mVmgiMat;
  // The management table lies at sector 0, so its size, first-play chain included, gives the start
  // of TT_SRPT: 1260 bytes lead to sector 1.
  int s = Sectors(mat.GetSize());
  mat.SetField32(C_VmgInfoMgrTab::kTtSrptSa, static_cast<uint32_t>(s));
  if (!mVtsAtrt) return -1;
  int status = mat.SetFirstPlayAddress();
  if (status < 0) return status;
  s += Sectors(mTtSrpt->GetSize());
  mat.SetField32(C_VmgInfoMgrTab::kVmgmPgciUtSa, mMenuPgciUt ? static_cast<uint32_t>(s) : 0);
  if (mMenuPgciUt) s += Sectors(mMenuPgciUt->GetSize());
  mat.SetField32(C_VmgInfoMgrTab::kPtlMaitSa, mPtlMait ? static_cast<uint32_t>(s) : 0);
  if (mPtlMait) {
    s += Sectors(mPtlMait->GetSize());
    status = mPtlMait->SetAddress();
    if (status < 0) return status;
  }
  mat.SetField32(C_VmgInfoMgrTab::kVtsAtrtSa, static_cast<uint32_t>(s));
  s += Sectors(mVtsAtrt->GetSize());
  mat.SetField32(C_VmgInfoMgrTab::kTxtdtMgSa, mTextData ? static_cast<uint32_t>(s) : 0);
  if (mTextData) {
    s += Sectors(mTextData->GetSize());
    status = mTextData->SetAddress();
    if (status < 0) return status;
  }
  if (mMenuVobSet) {
    mat.SetField32(C_VmgInfoMgrTab::kVmgmCAdtSa, static_cast<uint32_t>(s));
    s += Sectors(mMenuVobSet->GetCAdtSize());
    mat.SetField32(C_VmgInfoMgrTab::kVmgmVobuAdmapSa, static_cast<uint32_t>(s));
    s += Sectors(mMenuVobSet->GetVobuAdmapSize());
    mat.SetField32(C_VmgInfoMgrTab::kVmgmVobsSa, static_cast<uint32_t>(s));
    // This size is already in sectors, unlike the two address tables before it, whose sizes are in
    // bytes.
    s += mMenuVobSet->GetTotalSectors();
  } else {
    mat.SetField32(C_VmgInfoMgrTab::kVmgmCAdtSa, 0);
    mat.SetField32(C_VmgInfoMgrTab::kVmgmVobuAdmapSa, 0);
    mat.SetField32(C_VmgInfoMgrTab::kVmgmVobsSa, 0);
  }
  const int ifo = Sectors(GetIfoSize());
  // End addresses name the last sector, hence the -1. With 10 IFO sectors and 100 menu VOB
  // sectors, s is 110, VMGI_EA is 9 and VMG_EA is 110 + 16 + 10 - 1 = 135.
  mat.SetField32(C_VmgInfoMgrTab::kVmgiEa, static_cast<uint32_t>(ifo - 1));
  mat.SetField32(C_VmgInfoMgrTab::kVmgEa, static_cast<uint32_t>(s + kBackupGap + ifo - 1));
  // The first title set follows the backup directly: sector 136 in that example.
  return mTtSrpt->SetAddress(s + kBackupGap + ifo);
}

// Rounds each table up on its own before summing, as Write pads each one: tables of 100 and 3000
// bytes take 1 + 2 sectors, so 6144 bytes, where rounding their sum of 3100 would give 4096.
int C_VmgInfo::GetIfoSize() const {
  long long sectors = 0;
  if (mVmgiMat) sectors += Sectors(mVmgiMat->GetSize());
  if (mTtSrpt) sectors += Sectors(mTtSrpt->GetSize());
  if (mMenuPgciUt) sectors += Sectors(mMenuPgciUt->GetSize());
  if (mPtlMait) sectors += Sectors(mPtlMait->GetSize());
  if (mVtsAtrt) sectors += Sectors(mVtsAtrt->GetSize());
  if (mTextData) sectors += Sectors(mTextData->GetSize());
  if (mMenuVobSet) sectors += Sectors(mMenuVobSet->GetCAdtSize()) + Sectors(mMenuVobSet->GetVobuAdmapSize());
  return static_cast<int>(sectors * 2048);
}

int C_VmgInfo::Write(MFile& file) {
  // LayoutIt must have filled the address fields by now, since VMGI_MAT goes out as it stands.
  if (!mVmgiMat || !mTtSrpt) return -1;
  CLayoutLog* log = GetLayoutLog();
  int total = 0;
  int status = 0;
  if (!Padded(file, mVmgiMat->Write(file), total, status)) return status;
  if (!Padded(file, mTtSrpt->Write(file), total, status)) return status;
  if (mMenuPgciUt) {
    if (!Padded(file, mMenuPgciUt->Write(file), total, status)) return status;
  } else {
    WriteLayoutLog(log, "** No PGC in Menu.\n");
  }
  if (mPtlMait) {
    if (!Padded(file, mPtlMait->Write(file), total, status)) return status;
  } else {
    WriteLayoutLog(log, "** No Parental Management Information in VMG.\n");
  }
  if (mVtsAtrt) {
    if (!Padded(file, mVtsAtrt->Write(file), total, status)) return status;
  } else {
    WriteLayoutLog(log, "** No Video Title Set Attribute.\n");
  }
  if (mTextData) {
    if (!Padded(file, mTextData->Write(file), total, status)) return status;
  } else {
    WriteLayoutLog(log, "** No Text Data Management Information in VMG.\n");
  }
  if (mMenuVobSet) {
    status = mMenuVobSet->WriteAddressTables(file);
    if (status < 0) return status;
  } else {
    WriteLayoutLog(log, "** No Video Object in Menu.\n");
  }
  return total;
}

int C_VmgInfo::WriteVobs(const std::string& dir, const std::string& name) {
  if (!mMenuVobSet) return 0;
  const auto refuse = [](int sectors) {
    GenError(
        GenFormat("VMG Menu(VMGM_VOBS) must be less than %dBlocks(1GB), but this scenario's VMGM_VOBS size "
                  "is <%d> blocks",
                  kMenuVobsLimit, sectors));
    return -1;
  };
  // Checked before the copy: the file name has no number, so a set that
  // reached the split limit would overwrite its own first file.
  const int total = mMenuVobSet->GetTotalSectors();
  if (total >= kMenuVobsLimit) return refuse(total);
  const int menu = 0;
  const int written = mMenuVobSet->WriteVobFiles(dir, name, &menu, GetCopyField(), std::string());
  // The same limit is applied to the count the copy reports, in case it differs from the total
  // asked for before.
  if (written >= kMenuVobsLimit) return refuse(written);
  return written;
}

// Expects the tables to be uploaded and laid out already. It stops at the first failure and leaves
// the files written so far in place.
int WriteVmgFiles(C_VmgInfo& vmg, const std::string& dvdRoot) {
  std::string field = vmg.GetCopyField();
  // Only this local copy, used for the IFO and BUP entries, gets '0' as its fourth character;
  // WriteVobs fetches the field anew and passes it on unchanged.
  if (field.size() > 3) field[3] = '0';
  const std::string dir = dvdRoot + "/VIDEO_TS";
  const std::string ifoPath = dir + "/VIDEO_TS.IFO";
  MFileUniv ifo;
  const int32_t opened = ifo.FOpen(GenWide(ifoPath), MFile::kCreateBinary);
  if (opened < 0) {
    GenError(GenFormat("Error: Fail to open. (File: %s)\r\n", ifoPath.c_str()));
    return opened;
  }
  GenInform(GenFormat("Creating Video Manager Information. (File: %s)\r\n", "VIDEO_TS.IFO"));
  // The tables are collected in memory and go to the IFO and to its backup
  // copy in one write each.
  C_IfoImage image;
  const int written = vmg.Write(image);
  const int32_t size = static_cast<int32_t>(image.GetBytes().size());
  // Nothing is stored when building the tables failed. The file is closed in either case, before a
  // failure is returned.
  const bool stored = written < 0 || ifo.FWrite(image.GetBytes().data(), size) == size;
  ifo.FClose();
  if (written < 0) return written;
  if (!stored) {
    GenError(GenFormat("Write failed. (File: %s)", ifoPath.c_str()));
    return -1;
  }
  // Without a run there is no file-system list, and the two table files are written with no
  // entries from here.
  C_FsList* list = vmg.GetRun() ? &vmg.GetRun()->fsList : nullptr;
  if (list && LayoutFAddEntry(*list, "VIDEO_TS\\VIDEO_TS.IFO", 'f', field, std::string()) < 0) return -1;
  if (image.WriteTo(dir + "/VIDEO_TS.BUP") < 0) {
    GenInform("VIDEO_TS.IFO could not be copied to VIDEO_TS.BUP.");
    return -1;
  }
  const int menu = vmg.WriteVobs(dir, "VIDEO_TS.VOB");
  if (menu < 0) return menu;
  // The BUP entry is added after the menu VOBs have been copied. Its text "@+16" carries the same
  // number as kBackupGap, which LayoutIt counted into the addresses, so the two must agree.
  if (list && LayoutFAddEntry(*list, "VIDEO_TS\\VIDEO_TS.BUP", 'f', field, GenFormat("@+%d", 16)) < 0)
    return -1;
  // The tables count twice, for the IFO and for the backup.
  return 2 * written + menu;
}
