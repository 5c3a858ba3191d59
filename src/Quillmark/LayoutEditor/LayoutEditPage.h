// CLayoutEditPage: what the layout page holds without its window: the
// author's choices on the three-step page (SLayoutPageSettings), the
// project it is bound to with its disc information, the primary volume
// descriptor texts, the premastering device list, the MID texts, and the
// work-file paths a build prepares from the target directory. Its record
// builders turn them into the argument records of the build steps, writing
// on the way the files those steps expect: the disc information file
// ("discinfo.ifo", and per layer for a dual-layer disc) and the volume
// header file ("vhead.lst"). The layout page's window forwards to them.
//
// Every work file is the target directory joined with one separator and
// the file's name (LayoutBuildFiles::PathIn). Builders report a failure on
// the default message page and answer null; the records they answer are
// the caller's.
//
// Threads: the user-interface (engine) thread, when Start prepares a build.
#pragma once

#include <cstdint>

#include "MString.h"
#include "ScsiDeviceList.h"
#include "VolHead.h"
#include "ZuzSwizzler.h"

class CZuzDatabaseBase;
class GenFilesParams;
class MMorphaneArg;
class MOlvaneArg;
class ODiscInfo;
class SectoristParams;

// The page's settings, as the page starts.
struct SLayoutPageSettings {
  enum format_kind_t : int32_t { kDvdVideo = 0, kDvdRom = 1, kEnhancedDvd = 2 };
  enum dlt_format_t : int32_t { kDdp20 = 0, kMid = 1, kDdp21 = 2, kDdv10 = 3 };
  enum sector_size_t : int32_t { kSector2048 = 1, kSector2054 = 2, kSector2064 = 3, kNoSectorSize = -1 };
  enum key_t : int32_t { kWithoutCss = 0, kWithCss = 1, kOtherKey = 10 };

  int32_t formatKind = kDvdVideo;
  int32_t createDvdVideo = 0;
  int32_t createDiscImage = 0;
  int32_t premastering = 0;
  int32_t simulatedWrite = 0;
  int32_t keepDvdRoot = 1;  // "Delete When Done" of the DVD root not ticked
  int32_t deleteMux = 0;    // "Delete When Done" of the multiplexer directory
  int32_t vtsLog = 0;
  int32_t split = 0;  // "Split into 2GB Files"
  int32_t volumeAnchorOnly = 0;
  int32_t deviceIndex = -1;  // in the device list; -1 none
  int32_t dltFormat = -1;    // dlt_format_t; -1 until chosen
  int32_t scrambleType = 1;  // 1 Partial, 2 Full, -1 other
  int32_t key = kWithoutCss;
  int32_t sectorSize = kSector2048;
  MString targetDirectory;
  MString dvdRootDirectory;
  MString muxDirectory;
  MString pcDirectory;

  // 2048, 2054 or 2064 bytes; 0 for no size.
  int32_t GetSectorBytes() const;
};

// What a build prepares before the records are made (the generator's
// paths are copied from here).
struct SLayoutBuildPaths {
  MString discInfoFile;
  MString layoutLog;
  MString muxLog;
  MString fileList;
  MString jacketList;
  MString segmentList;
  MString formatList;
  MString locationOrder;  // empty without "LOCATIONORDER_FILENAME"
  // Lay out only the volume and anchor files (the converter makes the
  // image, or the author asked for them alone).
  bool intermediateLayout = false;
  bool jacketPresent = false;
};

class CLayoutEditPage {
 public:
  static constexpr int kMidTexts = 5;

  // The MID texts start as today ("%Y/%m/%d", local time on the injectable
  // clock), "Unknown", "Unknown", "Unknown" and "1".
  CLayoutEditPage();
  CLayoutEditPage(const CLayoutEditPage&) = delete;
  CLayoutEditPage& operator=(const CLayoutEditPage&) = delete;
  ~CLayoutEditPage();

  // Binds the page to a project's database and its disc information (none:
  // both references emptied).
  void SetProject(CZuzDatabaseBase* database);
  CZuzDatabaseBase* GetDatabase() const { return mDatabase; }
  ODiscInfo* GetDiscInfo() const;

  // The paths of the disc information file, the logs and the lists, from
  // the target directory; the location order file from the environment.
  void PreparePaths();

  // The generator's record; the disc information file written to its path.
  GenFilesParams* MakeGenFilesParams();
  // The layout library's record; "vhead.lst" loaded, named and written.
  SectoristParams* MakeSectoristParams();
  // The disc converter's record.
  MMorphaneArg* MakeMorphaneArg();
  // The premastering record of the selected device for a layer (which
  // matters only for a dual-layer disc, whose per-layer disc information
  // file is written here).
  MOlvaneArg* MakeOlvaneArg(int layer);
  // Writes the disc information of the project and the page to the path:
  // 0, 0xFFFD without a path, else the writer's status.
  uint16_t WriteDiscInfoFile(const MString& path);

  SLayoutPageSettings settings;
  SLayoutBuildPaths paths;
  VolHead volumeHeader;
  CScsiDeviceList devices;
  MString midTexts[kMidTexts];

 private:
  MString PathInTarget(const char16_t* name) const;
  MString GetDiscName() const;
  bool IsDualLayer() const;
  // The layer's disc information file, dump list and lead-in (the record's
  // fields 3 to 5); false after a reported failure.
  bool PrepareLayerFiles(int layer, MString& discInfo, MString& dumpList, MString& leadin) const;

  CZuzDatabaseBase* mDatabase = nullptr;
  TZuzSwizzler<ODiscInfo> mDiscInfo;
};
