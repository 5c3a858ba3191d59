// The generator's entry and driver, its set-up, pre-check and the disc
// information it reads and rewrites (see GenFilesDriver.h).
#include "GenFilesDriver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ConvertSegLoc.h"
#include "DiscInfo.h"
#include "DvdGenFiles.h"
#include "DvdGenJacket.h"
#include "FileSpec.h"
#include "GenFsList.h"
#include "GenFilesParams.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "LocationOrder.h"
#include "MessageAction.h"
#include "PGCBox.h"
#include "ScenarioView.h"
#include "ThreadStatus.h"
#include "TTTabInfo.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "VobLocationInfo.h"
#include "VobSet.h"
#include "VtsInfo.h"

namespace {

std::string Utf8(const MString& text) { return text.ToUtf8(); }

// The path with one directory separator at its end ("" stays "").
std::string WithTrailingSeparator(const std::string& path) {
  // CreateFolder compares this form with "/" to recognise the root.
  return AddDirectorySeparator(GenWide(path).c_str(), true, 1).ToUtf8();
}

// Creates a directory unless it is the file system's root; an existing
// one is kept. 0 or -1 with the error.
int CreateFolder(const std::string& withSeparator) {
  if (withSeparator == "/") return 0;
  std::error_code error;
  std::filesystem::create_directory(withSeparator, error);
  if (error && !std::filesystem::is_directory(withSeparator)) {
    GenError(GenFormat("%s could not be created.\n", withSeparator.c_str()));
    return -1;
  }
  return 0;
}

void BuildWarning(const std::string& text) {
  CMessageAction::Warning(nullptr, GenWide(text).c_str(), kMessageTargetBuild);
}

}  // namespace

CDvdGenFiles::CDvdGenFiles() = default;

CDvdGenFiles::~CDvdGenFiles() {
  // The tables first: they point into the VOB sets.
  m_pVmg.reset();
  vtsList.clear();
  vobSets.clear();
  discInfo.reset();
  vobLocation.reset();
}

// Runs both halves of the set-up without a pre-check between them. GenFiles calls the halves
// itself so that PreCheck can refuse a project before PrepareOutput changes the disk.
int CDvdGenFiles::Init(GenFilesParams* params) {
  const int st = TakeParams(params);
  return st < 0 ? st : PrepareOutput();
}

// Copies the settings into this object and reads the disc information file, but creates and
// deletes nothing on disk. The stop and kill flags are taken as pointers, so they must outlive the
// run.
int CDvdGenFiles::TakeParams(GenFilesParams* params) {
  if (!params) return -1;
  view = MakeScenarioView(*params);
  if (!view) {
    GenError("The project could not be reached.(CDvdGenFiles::Init())");
    return -1;
  }
  // The run borrows the view; this object keeps the ownership.
  if (GetRun()) GetRun()->view = view.get();
  SetStopFlagPtr(params->GetStopFlagPtr());
  SetCanKillPtr(params->GetCanKillPtr());
  m_targetDirPath = Utf8(params->m_targetDir);
  dvdRoot = Utf8(params->m_dvdRootDir);
  m_muxDirPath = Utf8(params->m_muxDir);
  logFile = Utf8(params->m_muxLogPath);
  fsListName = Utf8(params->m_fsListPath);
  segLocPath = Utf8(params->m_segLocPath);
  jacketOption = Utf8(params->m_jacketListPath);
  layoutLogPath = Utf8(params->m_layoutLogPath);
  adaptation = params->m_adaptation;
  muxParamPath = WithTrailingSeparator(m_targetDirPath) + "muxparam.lst";

  // The environment's value is a file name joined to the target folder, while the parameter is a
  // path used as it stands. The parameter is looked at second, so it wins when both are given.
  if (const char* order = std::getenv("LOCATION_ORDER_FILE"))
    locationOrderPath = WithTrailingSeparator(m_targetDirPath) + order;
  if (!params->m_locationOrderPath.IsEmpty()) locationOrderPath = Utf8(params->m_locationOrderPath);

  discInfoPath = Utf8(params->m_discInfoPath);
  // Bit 1 of the options is what Finish tests before it deletes the multiplexer's folder.
  if (params->m_deleteMuxDir) options |= 1;
  vobLocationPath = Utf8(params->m_vobLocationPath);
  // Without a path vobLocation stays null, which WriteVobLocationInfo takes as nothing to do and
  // not as a failure.
  if (!vobLocationPath.empty()) {
    vobLocation = std::make_unique<CVobLocationInfo>();
    vobLocation->SetFilePath(vobLocationPath);
  }

  if (!discInfoPath.empty()) {
    const int st = ReadDiscInfo();
    if (st < 0) return st;
    // Set after the file has been read, so that the file's own status cannot replace it.
    // SetDiscInfoFromVmg later keeps a 3 when the project has an encrypted title set.
    if (params->m_withoutCss) discInfo->SetScrambleStatus(3);
  }
  return 0;
}

// The first step that changes the disk: CreateDVDDir deletes the previous VIDEO_TS and AUDIO_TS,
// so the project must have passed PreCheck by now. A run must be set, because the layout log lives
// in it.
int CDvdGenFiles::PrepareOutput() {
  int st = CreateDVDDir();
  if (st < 0) return st;
  st = CreateMUXDir();
  if (st < 0) return st;
  if (!GetRun()) return -1;
  if (layoutLogPath.empty()) {
    GenError("The layout log file is not set.(CDvdGenFiles::PrepareOutput())");
    return -1;
  }
  st = OpenLayoutLog(GetRun()->layoutLog, layoutLogPath, CLayoutLog::kModeFile);
  if (st < 0) return st;
  ShowSizeEstimate();
  return 0;
}

// Creates the object on first use and fills it from the file. SetDiscInfoFromVmg later updates
// this same object, so fields it does not set keep what was read here.
int CDvdGenFiles::ReadDiscInfo() {
  if (!discInfo) discInfo = std::make_unique<DiscInfo>();
  const int st = discInfo->ReadFrom(GenWide(discInfoPath));
  if (st < 0) GenError(GenFormat("Disc Info File<%s> Read Failed", discInfoPath.c_str()));
  return st;
}

int CDvdGenFiles::CreateDVDDir() {
  if (m_targetDirPath.empty()) {
    GenError("m_targetDirPath is not set.(CDvdGenFiles::CreateDVDDir())");
    return -1;
  }
  // CreateFolder makes one level, so the parent of the DVD root must exist.
  const std::string root = WithTrailingSeparator(dvdRoot);
  if (CreateFolder(root) < 0) return -1;
  for (const char* name : {"VIDEO_TS", "AUDIO_TS"}) {
    const std::string dir = root + name;
    // Deleting first keeps files of an earlier generation, such as a title set the project no
    // longer has, out of the new disc. Other folders in the DVD root are left alone.
    DeleteDirectory(GenWide(dir).c_str());
    std::error_code error;
    std::filesystem::create_directory(dir, error);
    if (error && !std::filesystem::is_directory(dir)) {
      GenError(GenFormat("%s could not be created.\n", dir.c_str()));
      return -1;
    }
  }
  return 0;
}

int CDvdGenFiles::CreateMUXDir() {
  if (m_muxDirPath.empty()) {
    GenError("m_muxDirPath is not set.(CDvdGenFiles::CreateMUXDir())");
    return -1;
  }
  // An existing folder is kept with its contents, unlike VIDEO_TS and AUDIO_TS.
  return CreateFolder(WithTrailingSeparator(m_muxDirPath));
}

// Sets up the progress display. The range covers the sum of both estimates, while the text shows
// the plain one alone; without a view both count as 0.
void CDvdGenFiles::ShowSizeEstimate() {
  const int64_t muxed = view ? view->EstimateDvdVideoSize(1) : 0;
  const int64_t plain = view ? view->EstimateDvdVideoSize(0) : 0;
  CThreadStatus::SetRange(muxed + plain, 2048);
  // The integer division drops a partial kilobyte, then the result is scaled to megabytes of 1024
  // * 1024 bytes: 1572864 / 1024 = 1536, and 1536 / 1024 = 1.5.
  const double megabytes = static_cast<double>(plain / 1024) * (1.0 / 1024);
  CThreadStatus::SetStatus(GenWide(GenFormat("DVD-Video size %4.1f MB", megabytes)).c_str());
  CThreadStatus::SetPosition(0);
}

int CDvdGenFiles::PreCheck() {
  // The variable's presence decides, not its value: even an empty one skips the checks.
  if (std::getenv("NO_PRELAYOUT_CHECK")) {
    BuildWarning("Skip PreLayout Check");
    return 0;
  }
  // The null test has to come first, since CheckRootTree and the two checks below use the view
  // without testing it again.
  if (!view || !view->ValidateRoot(kMessageTargetBuild)) {
    GenError("Validate From DB failed");
    return -1;
  }
  if (!view->CheckRootTree(kMessageTargetBuild)) {
    GenError("PreCheck From DB failed");
    return -1;
  }
  // Both are asked, so that every fault is told at once.
  const bool standards = CheckVideoStandards();
  // The call stands first in the condition on purpose: behind !standards the || would skip it
  // whenever the standards check had failed.
  if (!CheckStreamAvailability() || !standards) {
    GenError("PreCheck From DB failed");
    return -1;
  }
  return 0;
}

// A title chain marks a stream available that its video does not carry
// only when the author asked for it with the title's own flags: a player
// that selects it finds nothing to decode.
bool CDvdGenFiles::CheckStreamAvailability() {
  bool passes = true;
  for (const VideoSpaceHandle vts : view->GetTitleSets()) {
    // The largest stream count among the set's title tracks: tracks with 2 and 3 streams give 3.
    // Each chain of the set is measured against this one figure, not against its own track.
    int audioStreams = 0;
    for (const TrackHandle track : view->GetTitleTracks(vts))
      audioStreams = std::max(audioStreams, view->GetAudioStreamCount(track));
    for (const TitleHandle title : view->GetTitles(vts)) {
      for (const PgcHandle pgc : view->GetPgcs(title)) {
        for (const std::string& missing : C_PGCBox::MissingCustomStreams(*view, pgc, audioStreams)) {
          GenError(missing);
          // The loops go on after a fault, so one build reports the missing streams of all title
          // sets.
          passes = false;
        }
      }
    }
  }
  return passes;
}

namespace {

const char* StandardName(int standard) { return standard == 0 ? "NTSC" : standard == 1 ? "PAL" : "unknown"; }

}  // namespace

// The video attributes, the chain and cell times and the time maps are all
// written in the project's default standard: a video of the other
// standard would be described as what it is not.
bool CDvdGenFiles::CheckVideoStandards() {
  const int standard = view->GetDefaultResolution();
  // With a default that is neither 0 nor 1 there is nothing to compare against, so the check
  // passes.
  if (standard != 0 && standard != 1) return true;
  const VideoSpaceHandle manager = view->GetVideoManager();
  std::vector<VideoSpaceHandle> spaces;
  if (manager) spaces.push_back(manager);
  for (const VideoSpaceHandle vts : view->GetTitleSets()) spaces.push_back(vts);
  bool passes = true;
  for (const VideoSpaceHandle space : spaces) {
    std::vector<TrackHandle> tracks = view->GetMenuTracks(space);
    // The manager contributes its menu tracks alone; title sets add their title tracks as well.
    if (space != manager)
      for (const TrackHandle track : view->GetTitleTracks(space)) tracks.push_back(track);
    for (const TrackHandle track : tracks) {
      ScenarioView::STrackVideoData video;
      if (!view->GetTrackVideoData(track, &video)) continue;
      // A video whose standard is unknown is not reported. With a default of 0, a video of 1 is a
      // fault, while one of 2 is passed over.
      if ((video.resolution != 0 && video.resolution != 1) || video.resolution == standard) continue;
      GenError(
          GenFormat("Video<%s> of Track<%s> in <%s> is %s, but the project's default video standard is "
                    "%s.",
                    video.path.c_str(), view->GetName(track).c_str(), view->GetName(space).c_str(),
                    StandardName(video.resolution), StandardName(standard)));
      passes = false;
    }
  }
  return passes;
}

// Builds one C_VtsInfo for each title set, in project order and numbered from 1. The VOB sets are
// found by name, so vobSets must be filled before this runs.
int CDvdGenFiles::UploadVtsFromDB() {
  if (!view) return -1;
  // The scene where layer 1 begins, when the disc's layer break lies at a
  // scene.
  const SceneHandle layerScene = view->GetDualScene();
  std::string layerName;
  int layerDomain = 0;
  VideoSpaceHandle layerSpace;
  if (layerScene && view->GetDiscLayerMode() == 1) {
    layerName = view->GetName(layerScene);
    layerDomain = view->GetDualSceneDomain();
    // An unknown domain is refused before the first title set is built, so vtsList is still
    // untouched.
    if (layerDomain != C_VtsInfo::kLayerInMenu && layerDomain != C_VtsInfo::kLayerInTitle) {
      GenError(GenFormat("Unknown (dual scene)domain<%d>", layerDomain));
      return -1;
    }
    layerSpace = view->GetDualSceneVideoSpace();
  }
  // A null answer is normal and means that the title set has no such VOB set; Write later reads a
  // null menu set as no menu and a null title set as 0 files.
  const auto setNamed = [this](const std::string& name) -> C_VobSet* {
    for (const std::unique_ptr<C_VobSet>& set : vobSets)
      if (set->GetName() == name) return set.get();
    return nullptr;
  };
  int number = 0;
  for (const VideoSpaceHandle vts : view->GetTitleSets()) {
    ++number;
    auto info = std::make_unique<C_VtsInfo>();
    info->CopyCommon(*this);
    // The names carry the two-digit title set number, so the third set looks for "vts03_menu" and
    // "vts03_title".
    info->SetMenuVobSet(setNamed(GenFormat("vts%02d_menu", number)));
    info->SetTitleVobSet(setNamed(GenFormat("vts%02d_title", number)));
    const int st = info->UploadFromDB(vts);
    if (st != 0) {
      GenError(GenFormat("UploadFromDB failed. st<%d>", st));
      return st;
    }
    // An empty layerName means that there is no layer break at a scene; otherwise just the title
    // set holding that scene is told about it.
    if (!layerName.empty() && vts == layerSpace) {
      info->SetLayerScene(layerName);
      info->SetLayerDomain(layerDomain);
      if (view->GetFirstScene(vts) == layerScene) info->SetLayerAtStart(true);
    }
    // The link must be made before the push, while back() is still the predecessor. The raw
    // pointers survive growth of the vector because it holds unique_ptrs and the objects
    // themselves do not move.
    if (!vtsList.empty()) vtsList.back()->SetNext(info.get());
    vtsList.push_back(std::move(info));
  }
  vtsCount = number;
  return 0;
}

// Must follow UploadVtsFromDB, because the manager's tables are loaded with the first title set as
// the head of the chain, or null when there is none.
int CDvdGenFiles::UploadVmgFromDB() {
  m_pVmg = std::make_unique<C_VmgInfo>();
  m_pVmg->CopyCommon(*this);
  C_VobSet* menu = nullptr;
  for (const std::unique_ptr<C_VobSet>& set : vobSets)
    if (set->GetName() == "volMgr_menu") menu = set.get();
  m_pVmg->SetMenuVobSet(menu);
  m_pVmg->SetAdaptation(static_cast<int>(adaptation));
  // The title sets are walked as a chain from the first.
  for (size_t i = 0; i + 1 < vtsList.size(); ++i) vtsList[i]->SetNext(vtsList[i + 1].get());
  return m_pVmg->UploadFromDB(vtsList.empty() ? nullptr : vtsList.front().get());
}

int CDvdGenFiles::UploadJacketFromDB() {
  const int mode = view ? view->GetJacketMode() : 0;
  // A mode other than 0 and 1 leaves the flag as it was. Without a view the mode counts as 0, so
  // no jacket is made.
  if (mode == 0) jacketFlag = false;
  if (mode == 1) jacketFlag = true;
  return 0;
}

int CDvdGenFiles::Upload() {
  int st = UploadVtsFromDB();
  if (st != 0) {
    GenError("VTS Upload failed");
    return st;
  }
  st = UploadVmgFromDB();
  if (st != 0) {
    GenError("VMG Upload failed");
    return st;
  }
  st = UploadJacketFromDB();
  if (st != 0) {
    GenError("Jacket Upload failed");
    return st;
  }
  return 0;
}

// The title sets are laid out first because the manager's title table asks for their sector counts
// through the callback below.
int CDvdGenFiles::LayoutIt() {
  for (const std::unique_ptr<C_VtsInfo>& vts : vtsList) {
    const int st = vts->LayoutIt();
    if (st != 0) {
      GenError(GenFormat("VTS LayoutIt failed. st<%d>", st));
      return st;
    }
  }
  // Without a video manager the write step reports it.
  if (!m_pVmg) return 0;
  if (C_TTTabInfo* titles = m_pVmg->GetTitleSearchPointers()) {
    // Title set numbers start at 1 while the vector starts at 0: with two sets, 2 reads
    // vtsList[1], and 0 or 3 gives 0. The callback captures this object, so it must not be used
    // after the object is gone.
    titles->SetVtsSectors([this](int v) {
      return v >= 1 && v <= static_cast<int>(vtsList.size())
                 ? vtsList[static_cast<size_t>(v - 1)]->GetVtsSectors()
                 : 0;
    });
  }
  const int st = m_pVmg->LayoutIt();
  if (st != 0) {
    GenError(GenFormat("VMG LayoutIt failed. st<%d>", st));
    return st;
  }
  return 0;
}

int CDvdGenFiles::Write() {
  CGenFilesRun* run = GetRun();
  if (!run) return -1;
  C_FsList& list = run->fsList;
  // Bit 2 is added for this list alone; the stored options, which Finish tests later, do not
  // change.
  LayoutFSetFlags(list, options | 2);
  int st = LayoutFOpenList(list, dvdRoot, fsListName);
  if (st != 0) {
    GenError("LayoutFOpenList() failed.");
    return st;
  }
  // Every return below closes the list.
  struct CloseList {
    // The guard is set up after the open has succeeded, so a failed open returns without a close.
    C_FsList& list;
    ~CloseList() { LayoutFCloseList(list); }
  } close{list};
  if (!m_pVmg) {
    // A run without VIDEO_TS.IFO is a failure.
    GenError("Video Manager Information is NULL?? (CDvdGenFiles::Write())");
    return -1;
  }
  if (LayoutFPutHeader(list) < 0 || AddVideoTsDirectory(list) < 0) return -1;
  st = WriteVmgFiles(*m_pVmg, dvdRoot);
  if (st < 0) return st;
  std::vector<SLocationOrderVts> sets;
  for (size_t i = 0; i < vtsList.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    st = WriteVTS(vtsList[i].get(), n);
    if (st < 0) return st;
    // A result of 0 ends the loop without an error; this set and those after it then do not reach
    // the location order.
    if (st < 1) break;
    C_VobSet* titles = vtsList[i]->GetTitleVobSet();
    // The number is the title set's place on the disc, counted from 1, to match its VTS_nn file
    // names.
    sets.push_back({n, vtsList[i]->GetMenuVobSet() != nullptr, titles ? titles->GetFilesWritten() : 0});
  }
  if (AddAudioTsDirectory(list) < 0) return -1;
  st = WriteSegmentLocations(list, segLocPath);
  if (st != 0) return st;
  if (!locationOrderPath.empty()) {
    GenInform(GenFormat("Creating location order file. (%s)", locationOrderPath.c_str()));
    st = WriteLocationOrder(locationOrderPath, *m_pVmg, sets);
    if (st != 0) return st;
  }
  if (!discInfoPath.empty()) {
    // Fills the object from the manager before WriteDiscInfo stores it, so the file describes the
    // disc just written and not what was read at set-up.
    st = SetDiscInfoFromVmg();
    if (st != 0) return st;
    st = WriteDiscInfo();
    if (st != 0) return st;
  }
  return WriteVobLocationInfo();
}

// The flag comes from UploadJacketFromDB, so Upload must have run.
int CDvdGenFiles::MakeJacket() {
  if (!jacketFlag) return 0;
  MDvdGenJacketArg arg;
  arg.view = view.get();
  arg.targetDir = GenWide(m_targetDirPath);
  arg.muxDir = GenWide(m_muxDirPath);
  arg.dvdRootDir = GenWide(dvdRoot);
  arg.muxLogPath = GenWide(logFile);
  // The jacket step writes a file list of its own at this path, apart from the list that Write
  // fills at fsListName.
  arg.fsListPath = GenWide(jacketOption);
  MDvdGenJacket jacket;
  jacket.CopyCommon(*this);
  return jacket.Run(arg);
}

int CDvdGenFiles::SetDiscInfoFromVmg() {
  if (discInfoPath.empty()) return 0;
  if (!discInfo) discInfo = std::make_unique<DiscInfo>();
  // Needs a manager whose VMGI_MAT is loaded, because the region mask and the copy settings are
  // taken from it.
  if (!m_pVmg || !m_pVmg->GetVmgiMat()) return -1;
  const C_VmgInfo& vmg = *m_pVmg;
  discInfo->SetRegionMask(vmg.GetRegionMask());
  discInfo->SetCps(vmg.GetCpSec());
  discInfo->SetCopyrighted(vmg.GetCpm());
  discInfo->SetCgms(vmg.GetCgms());
  if (!view || !view->HasEncryptedTitleSet()) {
    discInfo->SetScrambleStatus(0);
  } else {
    const uint64_t key = static_cast<uint64_t>(*vmg.GetDiscKey());
    discInfo->SetDiscKey(key);
    // The status starts again at 0 and rises to 1 once a key file is named: a 1 read from the file
    // falls back to 0 when there is no key file. A 3 passes through both tests unchanged, and no
    // encrypted key is then recorded.
    if (discInfo->GetScrambleStatus() != 3) discInfo->SetScrambleStatus(0);
    std::string encrypted;
    vmg.GetDiscKeyFilePath(encrypted);
    // Just a warning: the generation goes on and the status stays as set above.
    if (key != 0 && encrypted.empty()) BuildWarning("Encrypted disc key file is not specified.\n");
    if (!encrypted.empty() && discInfo->GetScrambleStatus() != 3) {
      discInfo->SetScrambleStatus(1);
      discInfo->SetEncryptedDiscKey(GenWide(encrypted));
      discInfo->SetAuthentication(static_cast<uint8_t>(vmg.GetKeyFileByte()));
    }
  }
  discInfo->SetAdaptation(static_cast<int32_t>(adaptation));
  discInfo->SetStatus(2);
  return 0;
}

int CDvdGenFiles::WriteDiscInfo() {
  if (!discInfo) return -1;
  return discInfo->WriteTo(GenWide(discInfoPath));
}

int CDvdGenFiles::WriteVobLocationInfo() {
  if (!vobLocation) return 0;
  vobLocation->SetTargetDir(m_targetDirPath);
  vobLocation->SetDvdVideoFilesDir(WithTrailingSeparator(dvdRoot) + "VIDEO_TS");
  vobLocation->SetMuxFilesDir(m_muxDirPath);
  return vobLocation->Write() ? 0 : -1;
}

// After a failure the multiplexer's folder is kept whatever the options say. GenFiles also comes
// here when PreCheck has refused the project, so the layout log may not have been opened.
void CDvdGenFiles::Finish(bool succeeded) {
  if (succeeded && (options & 1)) DeleteDirectory(GenWide(m_muxDirPath).c_str());
  if (GetRun()) CloseLayoutLog(GetRun()->layoutLog);
}

int GenFiles(GenFilesParams* params) {
  // Declared before the generator, which holds a pointer to it, so the generator is destroyed
  // first.
  CGenFilesRun run;
  CDvdGenFiles gen;
  gen.SetRun(&run);
  // The project is checked before anything is written: a refused
  // scenario leaves the DVD root, the multiplexer's folder and the log as
  // they were.
  int st = gen.TakeParams(params);
  if (st < 0) GenError(GenFormat("Init failed. st<%d>", st));
  if (st >= 0) {
    st = gen.PreCheck();
    if (st >= 0) {
      st = gen.PrepareOutput();
      if (st < 0) GenError(GenFormat("Init failed. st<%d>", st));
    }
  }
  if (st >= 0) {
    st = gen.MuxFromDB();
    if (st != 0 && !gen.IsStop()) GenError("Multiplex failed");
    // Here a positive status ends the run too and is passed on as it is, so this branch returns by
    // itself: the last line would turn it into 0. A stop by the user gives no message but still
    // returns the status.
    if (st != 0) {
      gen.Finish(false);
      return st;
    }
    // Each step builds on the one before: the layout needs the uploaded tables and the writing
    // needs the sectors laid out. The first negative status skips the rest.
    st = gen.Upload();
    if (st >= 0) st = gen.LayoutIt();
    if (st >= 0) st = gen.Write();
    if (st >= 0) st = gen.MakeJacket();
  }
  gen.Finish(st >= 0);
  // Positive results of the later steps count as success, so the caller sees 0 or a negative
  // status from here.
  return st < 0 ? st : 0;
}
