// One video title set's IFO and VOB files (see VtsInfo.h).
#include "VtsInfo.h"

#include <algorithm>
#include <new>

#include "GenFormat.h"
#include "LayoutLog.h"
#include "MenuPgciUnitTab.h"
#include "PgcInfoTab.h"
#include "PttTabInfo.h"
#include "TitleKeyFile.h"
#include "TMapTabInfo.h"
#include "VobSet.h"
#include "VtsInfoMgrTab.h"

namespace {

// Rounds up to whole 2048-byte sectors: 0 bytes give 0, 2048 give 1 and 2049 give 2.
int VtsSectorsOf(long long bytes) { return static_cast<int>((bytes + 2047) / 2048); }

}  // namespace

C_VtsInfo::C_VtsInfo(const std::string& name)
    : mName(name), mMat(new C_VtsInfoMgrTab), mPtt(new C_PttTabInfo), mPgcit(new C_PgcInfoTab) {}

C_VtsInfo::~C_VtsInfo() = default;

const unsigned char* C_VtsInfo::GetVtsiMatImage() const { return mMat ? mMat->GetImage() : nullptr; }

// The menu and title VOB sets must be assigned before this call, because the tables are built from
// them. Without a project view it returns -1 and leaves the existing tables alone; a failure in
// UploadTables() deletes them all.
int C_VtsInfo::UploadFromDB(VideoSpaceHandle vts) {
  ScenarioView* view = GetView();
  if (!view) {
    GenError("The project could not be reached.(C_VtsInfo::UploadFromDB())");
    return -1;
  }
  mName = view->GetName(vts);
  GenInform(GenFormat("Reading Database for VTS<%s> \r\n", mName.c_str()));
  const int st = UploadTables(*view, vts);
  if (st != 0) {
    // This removes the management and PTT tables too, so GetIfoSize(), LayoutIt() and Write()
    // return -1 afterwards. GetMgrTab() and GetPttTab() dereference their pointers, so ask
    // HasMgrTab() or HasPttTab() first.
    DeleteTables();
    return st;
  }
  UploadTitleCopyManagement(*view, vts);
  return 0;
}

namespace {

// A new table of the set with the set's run and stop flag; null after the
// allocation error naming its member.
template <class Table>
std::unique_ptr<Table> NewTable(const C_VtsInfo& owner, const char* member) {
  std::unique_ptr<Table> table(new (std::nothrow) Table);
  if (!table) {
    GenError(GenFormat("Memory Allocation failed.(%s, C_VtsInfo::UploadFromDB())", member));
    return nullptr;
  }
  // Must precede the table's upload: C_VtsInfoMgrTab::UploadFromDB(), for one, starts with
  // GetView() and fails without a view.
  table->CopyCommon(owner);
  return table;
}

}  // namespace

int C_VtsInfo::UploadTables(ScenarioView& view, VideoSpaceHandle vts) {
  const int displayMode = view.GetDisplayMode(vts);
  const int applicationType = view.GetApplicationType(vts);
  // The two optional tables are dropped first, so a repeated upload cannot keep one that the
  // project no longer calls for. The other three are replaced below in any case.
  mMenuPgciUt.reset();
  mTmapt.reset();
  mMat = NewTable<C_VtsInfoMgrTab>(*this, "m_vtsInfoMgrTab");
  if (!mMat) return -1;
  // The management table goes first because it stores the TV system in mMenuVideo and mTitleVideo,
  // which the title chains, the menu unit table and the time map receive below.
  int st = mMat->UploadFromDB(mMenuSet, mTitleSet, vts, &mMenuVideo, &mTitleVideo);
  if (st != 0) return st;
  mPtt = NewTable<C_PttTabInfo>(*this, "m_pttTabInfo");
  if (!mPtt) return -1;
  st = mPtt->UploadFromDB(vts);
  if (st != 0) return st;
  mPgcit = NewTable<C_PgcInfoTab>(*this, "m_pgcInfoTab");
  if (!mPgcit) return -1;
  st = mPgcit->UploadFromDB(3, vts, LanguageHandle{}, mTitleSet, &mTitleVideo, displayMode, applicationType);
  // Only a negative status is a failure here and for the menu unit table; a positive one passes
  // and the method still ends with 0. The management, PTT and time map tables fail on any nonzero
  // status.
  if (st < 0) return st;
  if (view.GetMenuLanguageCount(vts) > 0) {
    mMenuPgciUt = NewTable<C_MenuPgciUnitTab>(*this, "m_menuPgcUnitTab");
    if (!mMenuPgciUt) return -1;
    st = mMenuPgciUt->UploadFromDB(vts, mMenuSet, &mMenuVideo);
    if (st < 0) return st;
  }
  if (view.HasOneSequentialPgcTitle(vts)) {
    mTmapt = NewTable<C_TMAPTabInfo>(*this, "m_tmapTabInfo");
    if (!mTmapt) return -1;
    st = mTmapt->UploadFromDB(vts, mTitleSet, &mTitleVideo);
    if (st != 0) {
      GenError("TimeMap table could not be created");
      return st;
    }
  }
  return 0;
}

void C_VtsInfo::UploadTitleCopyManagement(ScenarioView& view, VideoSpaceHandle vts) {
  ScenarioView::SCopyManagementData copy;
  if (view.GetCopyManagement(vts, &copy)) {
    mTitleCopy.SetCpm(copy.cpm);
    mTitleCopy.SetCpSec(copy.cpSec);
    mTitleCopy.SetCgms(copy.cgms);
  }
  // Keys are set only when the record's CpSec is 1. If the project gave no copy management data,
  // this tests the value the record already held.
  if (mTitleCopy.GetCpSec() != 1) return;
  std::string key = TitleKeyText(view, vts);
  mTitleCopy.SetTitleKeyText(key.empty() ? "0000000000" : key);
  // Overwrites the digits in this local string once they have been handed on; TitleKeyText() does
  // the same with its array.
  std::fill(key.begin(), key.end(), '\0');
  const std::string name = view.GetEncryptKeyName(vts);
  // A longer name is cut to kMaxKeyText characters.
  mTitleCopy.SetKeyText(name.c_str(),
                        static_cast<int>(std::min<size_t>(name.size(), CCopyManagement::kMaxKeyText)));
}

// The key is chosen by the set's position among the project's title sets: the third set asks the
// file for index 2, and a set that is not in the list asks for -1.
std::string C_VtsInfo::TitleKeyText(ScenarioView& view, VideoSpaceHandle vts) {
  const std::string path = view.GetTitleKeyFilePath();
  // A path that begins with a blank or a tab counts as not set.
  if (path.empty() || path[0] == ' ' || path[0] == '\t') return std::string();
  CTitleKeyFile file;
  if (file.Read(path) != 0) return std::string();
  const std::vector<VideoSpaceHandle> sets = view.GetTitleSets();
  const auto at = std::find(sets.begin(), sets.end(), vts);
  const int index = at == sets.end() ? -1 : static_cast<int>(at - sets.begin());
  // Room for ten digits and the terminating zero.
  char text[11];
  file.GetKeyText(index, text);
  std::string key(text);
  std::fill(std::begin(text), std::end(text), '\0');
  return key;
}

void C_VtsInfo::DeleteTables() {
  mTmapt.reset();
  mMenuPgciUt.reset();
  mPgcit.reset();
  mPtt.reset();
  mMat.reset();
}

// Takes ownership: the table must come from new and must not be deleted elsewhere. Passing the
// table already held would delete it and leave a dangling pointer. The next two setters follow the
// same rule.
void C_VtsInfo::SetPgcInfoTab(C_PgcInfoTab* table) { mPgcit.reset(table); }

void C_VtsInfo::SetMenuPgciUnitTab(C_MenuPgciUnitTab* table) { mMenuPgciUt.reset(table); }

void C_VtsInfo::SetTMapTab(C_TMAPTabInfo* table) { mTmapt.reset(table); }

// Each table is rounded up on its own: tables of 3000 and 100 bytes take 2 + 1 = 3 sectors, not
// the 2 that their sum would need. The tables counted here must match those LayoutIt() walks
// through and Write() emits.
int C_VtsInfo::GetIfoSize() {
  if (!mMat || !mPtt) return -1;
  if (!mTitleSet) {
    GenError("VOB is needed in VTS title.");
    return -1;
  }
  int sectors = VtsSectorsOf(mMat->GetSize()) + VtsSectorsOf(mPtt->GetSize());
  if (mPgcit) sectors += VtsSectorsOf(mPgcit->GetSize());
  if (mMenuPgciUt) sectors += VtsSectorsOf(mMenuPgciUt->GetSize());
  if (mTmapt) sectors += VtsSectorsOf(mTmapt->GetSize());
  if (mMenuSet) sectors += VtsSectorsOf(mMenuSet->GetCAdtSize()) + VtsSectorsOf(mMenuSet->GetVobuAdmapSize());
  sectors += VtsSectorsOf(mTitleSet->GetCAdtSize()) + VtsSectorsOf(mTitleSet->GetVobuAdmapSize());
  return sectors * 2048;
}

// With 100 menu sectors, 5000 title sectors and an IFO of 12, the result is 100 + 5000 + 2 * 12 =
// 5124. Without a title set the error is reported and only the menu sectors are returned. A
// GetIfoSize() of -1 divides to 0, so the IFO then adds nothing.
int C_VtsInfo::GetVtsSectors() {
  int title = 0;
  int ifo = 0;
  if (mTitleSet) {
    title = mTitleSet->GetTotalSectors();
    ifo = GetIfoSize() / 2048;
  } else {
    GenError(GenFormat("No video found. (Name: %s)", mName.c_str()));
  }
  return (mMenuSet ? mMenuSet->GetTotalSectors() : 0) + title + 2 * ifo;
}

// Keeps a running sector count in s: each start address is the count before its table, whose size
// is then added. With one sector each for VTSI_MAT and the PTT table and two for the chains, PTT
// starts at 1, the chains at 2 and the next table at 4. Run it after the upload and before
// Write(), since the addresses are stored in the VTSI_MAT image.
int C_VtsInfo::LayoutIt() {
  if (!mMat || !mPtt) return -1;
  C_VtsInfoMgrTab& mat = *mMat;
  // Exactly twelve characters are copied, without a terminating zero.
  std::copy_n("DVDVIDEO-VTS", 12, mat.GetImage() + C_VtsInfoMgrTab::kVtsId);
  int s = VtsSectorsOf(mat.GetSize());
  mat.SetField32(C_VtsInfoMgrTab::kVtsPttSrptSa, s);
  s += VtsSectorsOf(mPtt->GetSize());
  mat.SetField32(C_VtsInfoMgrTab::kVtsPgcitSa, s);
  if (mPgcit) s += VtsSectorsOf(mPgcit->GetSize());
  // Address 0 marks an absent table, and s then stays where it is.
  mat.SetField32(C_VtsInfoMgrTab::kVtsmPgciUtSa, mMenuPgciUt ? s : 0);
  if (mMenuPgciUt) s += VtsSectorsOf(mMenuPgciUt->GetSize());
  int status = 0;
  if (mTmapt) {
    status = mTmapt->SetAddress();
    if (status < 0) return status;
    mat.SetField32(C_VtsInfoMgrTab::kVtsTmaptSa, s);
    s += VtsSectorsOf(mTmapt->GetSize());
  } else {
    mat.SetField32(C_VtsInfoMgrTab::kVtsTmaptSa, 0);
  }
  if (mMenuSet) {
    mat.SetField32(C_VtsInfoMgrTab::kVtsmCAdtSa, s);
    s += VtsSectorsOf(mMenuSet->GetCAdtSize());
    mat.SetField32(C_VtsInfoMgrTab::kVtsmVobuAdmapSa, s);
    s += VtsSectorsOf(mMenuSet->GetVobuAdmapSize());
  } else {
    GenInform("No VTS Language found");
    mat.SetField32(C_VtsInfoMgrTab::kVtsmCAdtSa, 0);
    mat.SetField32(C_VtsInfoMgrTab::kVtsmVobuAdmapSa, 0);
  }
  mat.SetField32(C_VtsInfoMgrTab::kVtsCAdtSa, s);
  if (!mTitleSet) {
    GenError("VOB is needed in VTS Title.");
    return -1;
  }
  s += VtsSectorsOf(mTitleSet->GetCAdtSize());
  mat.SetField32(C_VtsInfoMgrTab::kVtsVobuAdmapSa, s);
  s += VtsSectorsOf(mTitleSet->GetVobuAdmapSize());
  mat.SetField32(C_VtsInfoMgrTab::kVtsmVobsSa, mMenuSet ? s : 0);
  if (mMenuSet) s += mMenuSet->GetTotalSectors();
  mat.SetField32(C_VtsInfoMgrTab::kVtsttVobsSa, s);
  s += mTitleSet->GetTotalSectors();
  // By now s holds the IFO, menu and title sectors, so adding ifo once more covers the backup, and
  // the -1 gives the last sector rather than the count. With 12, 100 and 5000 sectors, s is 5112,
  // VTSI_EA 11 and VTS_EA 5123, which fits the 5124 of GetVtsSectors().
  const int ifo = GetIfoSize() / 2048;
  mat.SetField32(C_VtsInfoMgrTab::kVtsiEa, ifo - 1);
  mat.SetField32(C_VtsInfoMgrTab::kVtsEa, ifo + s - 1);
  return status;
}

// The writing order must stay that of LayoutIt(), or the stored start addresses point at the wrong
// tables. The result is not the file size: C_VtsInfoMgrTab::Write(), for one, returns its padding
// call's result.
int C_VtsInfo::Write(MFile& file) {
  if (!mMat || !mPtt) return -1;
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("Video Title Set Information (%s): size=%d\n", mName.c_str(), GetIfoSize()));
  int total = 0;
  const auto add = [&total](int status) {
    if (status < 0) return false;
    total += status;
    return true;
  };
  int status = mMat->Write(file);
  if (!add(status)) return status;
  status = mPtt->Write(file);
  if (!add(status)) return status;
  if (mPgcit) {
    status = mPgcit->WriteWithAlign(file);
    if (!add(status)) return status;
  } else {
    WriteLayoutLog(log, "** No PGC in Title.\n");
  }
  if (mMenuPgciUt) {
    status = mMenuPgciUt->Write(file);
    if (!add(status)) return status;
  } else {
    WriteLayoutLog(log, "** No PGC in Menu.\n");
  }
  if (mTmapt) {
    status = mTmapt->Write(file);
    if (!add(status)) return status;
  }
  if (mMenuSet) {
    WriteLayoutLog(log, "\nMenu ");
    status = mMenuSet->WriteAddressTables(file);
    if (!add(status)) return status;
  } else {
    WriteLayoutLog(log, "** No Video Object in Menu.\n");
  }
  if (mTitleSet) {
    WriteLayoutLog(log, "\nTitle ");
    status = mTitleSet->WriteAddressTables(file);
    if (!add(status)) return status;
  } else {
    WriteLayoutLog(log, "** No Video Object in Tile.\n");
  }
  return total;
}

int C_VtsInfo::WriteVobs(const std::string& dvdRoot, const std::string& titleFormat) {
  const std::string dir = dvdRoot + "/VIDEO_TS";
  const size_t number = titleFormat.find("%d");
  // Replaces the two characters "%d" by "0": "VTS_01_%d.VOB" becomes "VTS_01_0.VOB". A format
  // without "%d" is used unchanged.
  const std::string menuName = number == std::string::npos
                                   ? titleFormat
                                   : titleFormat.substr(0, number) + "0" + titleFormat.substr(number + 2);
  const std::string field = GetTitleCopyField();
  int total = 0;
  if (mMenuSet) {
    GenInform(GenFormat("Creating VTS<%s> Menu", mName.c_str()));
    // The menu file has no number: a set that would be split is refused
    // before its copy could overwrite its own first file.
    const auto tooLarge = [](int sectors) {
      GenError(
          GenFormat("VTS Menu(VTSM_VOBS) must be less than %dBlocks(1GB), but this scenario's VTSM_VOBS "
                    "size is <%d> Blocks \n",
                    kMenuVobsLimit, sectors));
      return -1;
    };
    if (mMenuSet->GetTotalSectors() >= kMenuVobsLimit) return tooLarge(mMenuSet->GetTotalSectors());
    // The scene is passed on only when the layer change lies in this domain and not at the set's
    // start; otherwise the empty string asks for no marker. The title branch below does the same
    // for its own domain.
    const bool layer = mLayerDomain == kLayerInMenu && !mLayerScene.empty() && !mLayerAtStart;
    const int isTitle = 0;
    const int m =
        mMenuSet->WriteVobFiles(dir, menuName, &isTitle, field, layer ? mLayerScene : std::string());
    if (m < 0) return m;
    // Tested again on the sectors really written; 524287 is the largest count that passes.
    if (m >= kMenuVobsLimit) return tooLarge(m);
    total += m;
  }
  if (mTitleSet) {
    GenInform(GenFormat("Creating VTS<%s> Title", mName.c_str()));
    const bool layer = mLayerDomain == kLayerInTitle && !mLayerScene.empty() && !mLayerAtStart;
    const int isTitle = 1;
    const int t =
        mTitleSet->WriteVobFiles(dir, titleFormat, &isTitle, field, layer ? mLayerScene : std::string());
    if (t < 0) return t;
    total += t;
  }
  return total;
}
