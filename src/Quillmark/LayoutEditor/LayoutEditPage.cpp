// The layout page's record builders and its disc information file.
#include "LayoutEditPage.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "Clock.h"
#include "DiscInfo.h"
#include "GenFilesParams.h"
#include "LayoutBuildFiles.h"
#include "LayoutOlvaneArg.h"
#include "MessageAction.h"
#include "ODiscInfo.h"
#include "OJacketInfo.h"
#include "PremasterArgs.h"
#include "SectoristParams.h"
#include "ZuzDatabase.h"

namespace {

using namespace LayoutBuildFiles;

constexpr char16_t kDefaultDiscName[] = u"DEFAULT";

// The premastering format mode of the page's DLT format (-1 for none).
int32_t FormatModeOfDlt(int32_t dltFormat) {
  // The result goes to the premaster type of the record in MakeOlvaneArg, for tape devices only.
  switch (dltFormat) {
    case SLayoutPageSettings::kDdp20:
      return 0;
    case SLayoutPageSettings::kMid:
      return 20;
    case SLayoutPageSettings::kDdp21:
      return 1;
    case SLayoutPageSettings::kDdv10:
      return 2;
    default:
      return -1;
  }
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// The last component of a folder path, its trailing separators ignored;
// "\" separates too (paths read from projects written elsewhere).
MString LastComponent(const MString& folder) {
  // "C:\disc\PC/" loses its last separator and gives "PC". A path made of separators alone, or an
  // empty one, gives an empty name, which GetDiscName turns into the default.
  std::u16string path = folder.c_str();
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  return MString(path.substr(start));
}

// A project file's name cut before its first full stop, whole when it
// has none or begins with one.
MString NameBeforeFirstStop(const MString& fileName) {
  // The folders are cut off first, so a full stop in a folder name does not count:
  // "/v1.2/show.final.x" gives "show", while ".hidden" stays whole.
  const std::u16string name = LastComponent(fileName).c_str();
  const size_t stop = name.find(u'.');
  if (stop == std::u16string::npos || stop == 0) return MString(name);
  return MString(name.substr(0, stop));
}

}  // namespace

MString CLayoutEditPage::TodayAsMidDate() {
  // The day is the local one of the page's clock. A time that cannot be converted gives an empty
  // text.
  const std::time_t now = static_cast<std::time_t>(CClock::Get().NowSeconds());
  std::tm day{};
  if (!localtime_r(&now, &day)) return MString();
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 5 give "2024/03/05".
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  return MString::FromUtf8(text);
}

// Answers 0 for a setting outside the three sizes. The callers handle that themselves:
// MakeMorphaneArg passes on the code -1, and WriteDiscInfoFile falls back to 2048.
int32_t SLayoutPageSettings::GetSectorBytes() const {
  switch (sectorSize) {
    case kSector2048:
      return 2048;
    case kSector2054:
      return 2054;
    case kSector2064:
      return 2064;
    default:
      return 0;
  }
}

CLayoutEditPage::CLayoutEditPage() {
  // The date is the day on which the page is constructed.
  midTexts[0] = TodayAsMidDate();
  midTexts[1] = midTexts[2] = midTexts[3] = MString(u"Unknown");
  midTexts[4] = MString(u"1");
  CreateControls();
}

// Without a database the disc information is null as well, which is why the record builders test
// mDiscInfo before each use.
void CLayoutEditPage::SetProject(CZuzDatabaseBase* database) {
  mDatabase = database;
  mDiscInfo = database ? ODiscInfo::GetDiscInfo(database) : nullptr;
}

ODiscInfo* CLayoutEditPage::GetDiscInfo() const { return mDiscInfo.Get(); }

MString CLayoutEditPage::PathInTarget(const char16_t* name) const {
  return PathIn(settings.targetDirectory, name);
}

// Joins the names with the target directory as it is now, so it has to run again after that
// setting changes and before MakeGenFilesParams, which copies these paths. The format list's path
// is set in MakeSectoristParams instead.
void CLayoutEditPage::PreparePaths() {
  paths.layoutLog = PathInTarget(kLayoutLog);
  paths.muxLog = PathInTarget(kMultiplexLog);
  paths.discInfoFile = PathInTarget(kDiscInfo);
  paths.fileList = PathInTarget(kFileList);
  paths.jacketList = PathInTarget(kJacketFileList);
  paths.segmentList = PathInTarget(kSegmentInfo);
  // The variable holds a name inside the target directory. When it is not set the path is emptied,
  // so no earlier order file lingers.
  const char* order = std::getenv("LOCATIONORDER_FILENAME");
  paths.locationOrder = order ? PathInTarget(MString::FromUtf8(order).c_str()) : MString();
}

// A page without disc information counts as single layer.
bool CLayoutEditPage::IsDualLayer() const { return mDiscInfo && mDiscInfo->GetLayerType() == 1; }

// Fills the record from the settings and the paths of PreparePaths, and writes the disc
// information file on the way. The caller owns the result; null means that memory ran out or that
// the file could not be written, and the half-filled record is then freed.
GenFilesParams* CLayoutEditPage::MakeGenFilesParams() {
  std::unique_ptr<GenFilesParams> record(new (std::nothrow) GenFilesParams);
  if (!record) return nullptr;
  record->m_pProjectDatabase = mDatabase;
  record->m_targetDir = settings.targetDirectory;
  record->m_dvdRootDir = settings.dvdRootDirectory;
  record->m_muxDir = settings.muxDirectory;
  record->m_fsListPath = paths.fileList;
  record->m_layoutLogPath = paths.layoutLog;
  record->m_muxLogPath = paths.muxLog;
  record->m_discInfoPath = paths.discInfoFile;
  record->m_locationOrderPath = paths.locationOrder;
  record->m_segLocPath = paths.segmentList;
  if (settings.vtsLog) record->m_vobLocationPath = PathInTarget(kVobLocation);
  // This setting says keep and the record says delete, so the test is inverted; the next one is
  // not.
  record->m_deleteDvdRoot = settings.keepDvdRoot == 0;
  record->m_deleteMuxDir = settings.deleteMux != 0;
  record->m_withoutCss = settings.key == SLayoutPageSettings::kWithoutCss;
  record->m_jacketListPath = paths.jacketList;
  // Any result but 0 is a failure, including the one for an empty path, which is what arrives here
  // if PreparePaths has not filled it in.
  if (WriteDiscInfoFile(record->m_discInfoPath) != 0) {
    CMessageAction::Error(this, u"Could not write the disc info file");
    return nullptr;
  }
  return record.release();
}

// Besides building the record this updates the page's format list path and jacket flag and
// rewrites the volume header file. The two page fields are set before the first failure exit, so
// they change even when null is returned. The caller owns the record.
SectoristParams* CLayoutEditPage::MakeSectoristParams() {
  paths.formatList = PathInTarget(kFormatFileList);
  OJacketInfo* jacket = mDatabase ? OJacketInfo::GetJacketInfo(mDatabase) : nullptr;
  paths.jacketPresent = jacket && jacket->GetJacketInformationExists() == 1;

  std::unique_ptr<SectoristParams> record(new (std::nothrow) SectoristParams);
  if (!record) return nullptr;
  record->m_kind = settings.formatKind == SLayoutPageSettings::kDvdRom ? 6 : 7;
  record->m_inputListPath = paths.formatList;

  const MString volumeHeaderFile = PathInTarget(kVolumeHeader);
  volumeHeader.UploadFromFile(volumeHeaderFile, 0);  // none: the page's texts are written
  // Set after the load and before the write, so the project's volume name replaces one read from
  // the file, while the other texts stay as loaded.
  if (mDiscInfo) volumeHeader.SetVolumeName(mDiscInfo->GetVolumeName().c_str());
  if (volumeHeader.WriteToFile(volumeHeaderFile) != 0) {
    CMessageAction::Error(this, u"Could not write the vhead file");
    return nullptr;
  }

  record->m_fileNameMode = mDiscInfo ? mDiscInfo->GetFileNames() : 0;
  record->m_workFolder = settings.targetDirectory;
  record->m_flags = 0;
  record->m_secondFolder = settings.pcDirectory;
  record->m_layerOption = settings.split;
  // The two flags are independent bits and are joined with OR, so both may be set at once.
  if (paths.intermediateLayout) record->m_flags |= SectoristParams::kVolumeOnly;
  if (settings.keepDvdRoot == 0) record->m_flags |= SectoristParams::kRemoveSources;
  record->m_fileSystem = mDiscInfo ? mDiscInfo->GetFileSystem() : 0;
  return record.release();
}

// Reads the target directory directly rather than the stored paths, so it does not depend on
// PreparePaths. The caller owns the record, and null means that memory ran out.
MMorphaneArg* CLayoutEditPage::MakeMorphaneArg() {
  std::unique_ptr<MMorphaneArg> record(new (std::nothrow) MMorphaneArg);
  if (!record) return nullptr;
  record->SetDiscInfoPath(PathInTarget(kDiscInfo).c_str());
  record->SetCgmsInfoPath(PathInTarget(kCgmsInfo).c_str());
  record->SetPartialEncryption(settings.scrambleType);
  record->SetDestinationPath(PathInTarget(kDiscImage).c_str());
  // 2048 gives code 0 and 2054 code 1; 2064 or an unset size gives -1.
  record->SetDestinationSectorSize(ConverterSectorSizeCode(settings.GetSectorBytes()));
  record->SetReserved(settings.split);
  record->SetDeleteSources(settings.keepDvdRoot == 0 ? 1 : 0);
  return record.release();
}

bool CLayoutEditPage::PrepareLayerFiles(int layer, MString& discInfo, MString& dumpList,
                                        MString& leadin) const {
  // A single-layer disc uses these whole-disc names as they are: the function returns at once,
  // ignores layer and touches no file. On a dual-layer disc the names are replaced further down,
  // so the caller may use them only after a true result.
  discInfo = PathInTarget(kDiscInfo);
  dumpList = PathInTarget(kDumpList);
  leadin = PathInTarget(kLeadin);
  if (!IsDualLayer()) return true;
  // The disc's file limited to the layer, written beside it. A file that
  // cannot be read, a record without tracks or a failed write leaves no
  // layer file to premaster from (each reported where it happened).
  DiscInfo whole;
  // Reads the file that MakeGenFilesParams writes into the target directory, so on a dual-layer
  // disc that step has to come first.
  if (whole.ReadFrom(discInfo) < 0) return false;
  DiscInfo copy;
  copy.CopyFrom(whole);
  if (copy.SelectLayer(layer) < 0) return false;
  const bool second = layer == 1;
  discInfo = PathInTarget(second ? kDiscInfoLayer1 : kDiscInfoLayer0);
  dumpList = PathInTarget(second ? kDumpListLayer1 : kDumpListLayer0);
  leadin = PathInTarget(second ? kLeadinLayer1 : kLeadinLayer0);
  // Written under the layer's own name, so the whole-disc file stays intact for the call that
  // prepares the other layer.
  return copy.WriteTo(discInfo) == 0;
}

// Builds the record for one layer. The device is looked up before anything is written, so a
// missing one leaves no layer files behind. The caller owns the result, and null stands for a
// missing device, a failed layer file or lack of memory.
MOlvaneArg* CLayoutEditPage::MakeOlvaneArg(int layer) {
  const CScsiDeviceListItem* device = devices.GetAt(settings.deviceIndex);
  if (!device) {
    CMessageAction::Error(this, u"SCSI Target Device not found\n");
    return nullptr;
  }
  MString discInfo, dumpList, leadin;
  if (!PrepareLayerFiles(layer, discInfo, dumpList, leadin)) return nullptr;

  std::unique_ptr<CLayoutOlvaneArg> record(new (std::nothrow) CLayoutOlvaneArg);
  if (!record) return nullptr;
  // An empty name makes PathIn return the target directory with its closing separator.
  record->SetWorkFolder(PathInTarget(u"").c_str());
  // Both layers use the same image; only the disc information, dump list and lead-in paths differ
  // between them.
  record->SetDiscImagePath(PathInTarget(kDiscImage).c_str());
  record->SetDiscInfoPath(discInfo.c_str());
  record->SetDumpListPath(dumpList.c_str());
  record->SetLeadinPath(leadin.c_str());
  record->SetDvdrOption(settings.simulatedWrite != 0 ? 1 : 0);
  record->SetCgmsInfoPath(PathInTarget(kCgmsInfo).c_str());
  record->SetOwnedDevice(device->Device());

  // A later flag overrides an earlier one.
  const uint32_t flags = device->GetFlags();
  // With 0x1, tape and Exabyte set, the kind goes from 2 to 3, and a DVD-R flag on top makes it 1.
  // A tape that is neither DLT nor Exabyte keeps the kind it had.
  if (flags & 0x1) record->SetDeviceKind(2);
  if (flags & CScsiDeviceListItem::kTape) {
    if (flags & CScsiDeviceListItem::kDlt)
      record->SetDeviceKind(0);
    else if (flags & CScsiDeviceListItem::kExabyte)
      record->SetDeviceKind(3);
    // Set for every tape device, not just DLT; other devices keep the record's initial value.
    record->SetPremasterType(FormatModeOfDlt(settings.dltFormat));
  }
  if (flags & CScsiDeviceListItem::kDvdr) record->SetDeviceKind(1);

  record->SetLeadinOption(mDiscInfo && mDiscInfo->GetBCAFlag() == 1 ? 1 : 0);
  uint32_t words[CScsiDeviceListItem::kWords];
  record->SetDeviceFlags(device->GetCapabilities(words));
  return record.release();
}

// A DVD-ROM is named after its PC files folder, any other disc after the project file:
// "/data/Holiday/" gives "Holiday" and "/work/show.v2" gives "show". A DVD-ROM without a folder
// takes the default name and does not fall back to the project's.
MString CLayoutEditPage::GetDiscName() const {
  MString name;
  if (settings.formatKind == SLayoutPageSettings::kDvdRom) {
    if (!settings.pcDirectory.IsEmpty()) name = LastComponent(settings.pcDirectory);
  } else if (mDatabase) {
    name = NameBeforeFirstStop(MString(mDatabase->GetPathName().c_str()));
  }
  return name.IsEmpty() ? MString(kDefaultDiscName) : name;
}

// Returns 0 when the file is written and another value otherwise; both the empty path and a failed
// write count as failures for MakeGenFilesParams.
uint16_t CLayoutEditPage::WriteDiscInfoFile(const MString& path) {
  if (path.IsEmpty()) return 0xFFFD;
  DiscInfo info;
  info.SetMediaType(DiscInfo::kMediaDVD);
  // Without a project these fields keep what a new DiscInfo holds, and the file is written all the
  // same.
  if (mDiscInfo) {
    info.SetMediaSize(mDiscInfo->GetDiscSize());
    info.SetMediaSide(mDiscInfo->GetDiscSide());
    // Side B of a record of one side is no record its reader takes.
    info.SetNumberOfSide(mDiscInfo->GetNumberOfDiscSide());
    info.SetLayerType(mDiscInfo->GetLayerType());
    info.SetTrackPath(mDiscInfo->GetTrackPath());
    info.SetNameType(mDiscInfo->GetFileNames());
  }
  const int32_t bytes = settings.GetSectorBytes();
  // 2054 and 2064 are kept, and everything else, the unset 0 included, is stored as 2048. The
  // converter's code in MakeMorphaneArg treats 2064 differently, so the two mappings cannot be
  // merged.
  info.SetSectorSizeField(bytes == 2054 || bytes == 2064 ? bytes : 2048);
  info.SetText(DiscInfo::kDiscName, GetDiscName());
  const int32_t kind = settings.formatKind;
  info.SetDiscType(kind == SLayoutPageSettings::kDvdRom        ? 1
                   : kind == SLayoutPageSettings::kEnhancedDvd ? 2
                                                               : 0);
  // The cast wraps a negative result to a large one, -1 to 0xFFFF, so callers should compare with
  // 0 and not test the sign.
  return static_cast<uint16_t>(info.WriteTo(path));
}
