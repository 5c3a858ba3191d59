// The layout entry `sectorist` and its driver: the steps of one run in
// their fixed order, with the cancel points, the target choice, the
// removal of an earlier image and every status and message of the run.
// One run at a time in the process: the message sets and the layout's
// shared buffers are module state.
#include <unistd.h>

#include <mutex>

#include "FileSpec.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MessageCatalogue.h"
#include "Sectorist.h"
#include "SectoristParams.h"
#include "TextCodec.h"
#include "LayoutMessages.h"

namespace {

constexpr int32_t kCancelled = -10000;

bool CancelPoint(const Sectorist& layout) {
  if (!layout.IsStop()) return false;
  LayoutInform(u"Cancel accepted");
  return true;
}

// Removes an image or volume file with every part of it.
void RemoveImage(const MString& path) {
  MFiles image;
  if (image.FOpen(path, MFile::kCreateBinary) == 0) image.FDelete();
}

int32_t Run(const SectoristParams& params, Sectorist& layout) {
  const MString folder = AddDirectorySeparator(params.m_workFolder.c_str(), true, 1);
  auto inFolder = [&](const char16_t* name) {
    MString path = folder;
    path += name;
    return path;
  };
  layout.SetVolumeHeaderPath(inFolder(u"vhead.lst"));
  layout.SetImagePath(inFolder(u"DiscImage.dvd"));
  if (layout.LoadDiscInfo(inFolder(u"discinfo.ifo")) < 0) return 1;
  layout.SetOptions(1, Sectorist::kRunModeMask);
  layout.SetOptions(params.m_flags & (SectoristParams::kRemoveSources | SectoristParams::kVolumeOnly),
                    Sectorist::kFlagMask);
  if (layout.CreateRootDirBox(params.m_fileNameMode) < 0) return -1;
  if (!params.m_inputListPath.IsEmpty()) {
    LayoutInform(u"Reading file list");
    const int read = layout.ReadInputList(params.m_inputListPath, params.m_fileNameMode);
    if (read < 0) return read;
  }
  if (!params.m_searchFolder.IsEmpty()) LayoutInform(u"Finding Files");
  if (CancelPoint(layout)) return kCancelled;
  if (layout.ChkFileBox("Assertion Check") > 0) {
    LayoutError(u"CheckFileBox() failed.");
    return 2;
  }
  if (layout.ConvertFileNames(params.m_fileNameMode) < 0) {
    LayoutError(u"Convert file name failed.");
    return 2;
  }
  const int32_t firstFree = layout.PlanVolumeArea();
  if (CancelPoint(layout)) return kCancelled;
  if (layout.LayoutFileSystem(firstFree, params.m_fileNameMode) < 0) {
    LayoutError(u"LayoutFileSystem failed.");
    return 2;
  }
  if (layout.CheckFileSystem() < 0) {
    LayoutError(u"CheckFileSystem error returned.");
    return 2;
  }
  layout.SetAnchorPath(inFolder(u"ANCHOR"));
  layout.SetVolumePath(inFolder(u"VOLUME"));
  // Lists that cannot be written stop the run here; they reach the disk
  // while the image is written, and their syncs and renames follow it.
  if (layout.WriteLocationList(inFolder(u"track1.lst")) < 0 ||
      layout.WriteCGMSInfo(inFolder(u"cgmsinfo.lst")) < 0) {
    LayoutError(u"Write location file failed.");
    return 5;
  }
  if (CancelPoint(layout)) return kCancelled;
  LayoutInform(MString(TextCodec::FromWindows1252(GetMessage(31))).c_str());
  const bool volumeOnly = layout.TestOptions(SectoristParams::kVolumeOnly) != 0;
  const MString target = volumeOnly ? layout.GetVolumePath() : layout.GetImagePath();
  if (CancelPoint(layout)) return kCancelled;
  // No earlier image survives, with all its parts.
  RemoveImage(target);
  if (!volumeOnly && !layout.HasDiskSpace(params.m_workFolder, layout.GetTotalSectors())) {
    LayoutError(u"Insufficient space on the selected disc.");
    return 2;
  }
  // Nothing of a broken or cancelled image stays behind.
  const auto dropImage = [&] {
    RemoveImage(target);
    if (volumeOnly) ::unlink(layout.GetAnchorPath().ToUtf8().c_str());
  };
  if (layout.WriteFileSystem(target, 16) < 0) {
    dropImage();
    if (layout.IsStop()) return kCancelled;
    LayoutError(u"Failed to write file system");
    return 5;
  }
  if (CancelPoint(layout)) {
    RemoveImage(target);
    return kCancelled;
  }
  if (layout.FinishLists() < 0) {
    dropImage();
    LayoutError(u"Write location file failed.");
    return 5;
  }
  if (layout.IsDvdKind()) {
    if (layout.WriteDiscInfo(target) < 0) {
      LayoutError(u"Disc info file could not be created");
      RemoveImage(target);
      return 5;
    }
  } else {
    const MString trackInfo = inFolder(u"trackdata.info");
    if (layout.WriteTrackInfo(trackInfo, target) < 0) {
      MString text;
      text.Format(u"Write location file failed. (file:%s)\n", trackInfo);
      LayoutError(text.c_str());
      RemoveImage(target);
      return 5;
    }
  }
  // The sources go only once the disc and its information are written.
  layout.RemoveCopiedSources();
  return 0;
}

}  // namespace

int32_t RunSectorist(const SectoristParams* params, const SectoristFactory& factory) {
  static std::mutex runLock;
  std::lock_guard<std::mutex> hold(runLock);
  if (!params) return -1;
  OpenMessages(kSectoristCategory, "SECTORIST", kSectoristMessages);
  std::unique_ptr<Sectorist> layout = factory(params->m_kind, params->m_fileNameMode, params->m_fileSystem);
  if (!layout) return -1;
  layout->SetStopFlagPtr(params->GetStopFlagPtr());
  layout->SetCanKillPtr(params->GetCanKillPtr());
  return Run(*params, *layout);
}

int32_t sectorist(SectoristParams* params) {
  return RunSectorist(params, [](int32_t kind, int32_t mode, int32_t fileSystem) {
    return std::make_unique<Sectorist>(kind, mode, fileSystem);
  });
}
