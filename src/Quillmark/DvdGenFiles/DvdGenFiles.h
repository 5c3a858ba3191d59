// CDvdGenFiles: the navigation file generator's driver. It writes the
// files of the disc's video manager and title sets under the DVD root
// (the folder holding VIDEO_TS) and records them in the run's
// file-system list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DvdGenFilesCommon.h"
#include "ScenarioView.h"

class C_VmgInfo;
class C_VobSet;
class C_VtsInfo;
class CVobLocationInfo;
class DiscInfo;
class GenFilesParams;

class CDvdGenFiles : public CDvdGenFilesCommon {
 public:
  // VTS_nn_0.IFO, the title set's VOB files and VTS_nn_0.BUP, each with
  // its list entry: twice the IFO write's result plus the VOB sectors, or
  // a negative status.
  int WriteVTS(C_VtsInfo* vts, int n);
  // VIDEO_TS.IFO, VIDEO_TS.BUP and the menu VOBs VIDEO_TS.VOB, each with
  // its list entry (the backup's with "@+16"): twice the IFO write's
  // result plus the menu sectors, or a negative status (-1 without a
  // video manager).
  int WriteVMG(C_VmgInfo* vmg);

  std::string dvdRoot;

  // The driver, its set-up and the disc information (GenFilesDriver.cpp).
  CDvdGenFiles();
  ~CDvdGenFiles() override;
  // TakeParams, then PrepareOutput. The driver runs the pre-check
  // between the two, so that a refused project leaves every folder as it
  // was.
  int Init(GenFilesParams* params);
  // The record's paths and options taken, the disc information read;
  // nothing is written.
  int TakeParams(GenFilesParams* params);
  // The DVD root's VIDEO_TS and AUDIO_TS made empty, the multiplexer's
  // folder made, the layout log opened, the size estimate shown.
  int PrepareOutput();
  int ReadDiscInfo();
  int CreateDVDDir();
  int CreateMUXDir();
  void ShowSizeEstimate();
  int PreCheck();
  // Whether every video of the video manager and the title sets is of the
  // default video standard that the attributes and chain times are
  // written in; each one that is not is reported.
  bool CheckVideoStandards();
  // Whether no title chain's "Custom" availability flags make a stream
  // available that the chain's video does not carry; each one is
  // reported.
  bool CheckStreamAvailability();
  int MuxFromDB();
  int Upload();
  int UploadVtsFromDB();
  int UploadVmgFromDB();
  int UploadJacketFromDB();
  int LayoutIt();
  int Write();
  int MakeJacket();
  int SetDiscInfoFromVmg();
  int WriteDiscInfo();
  int WriteVobLocationInfo();
  virtual void Finish(bool succeeded);

  // VOB production from the scenario (DvdGenFilesMux.cpp).
  int MuxVMGMenu();
  int MuxVTS();
  int MuxVTSDomain(int number, VideoSpaceHandle vts, int domain, int* vobId);
  int MuxTrack(int kind, VideoSpaceHandle space, TrackHandle track, const std::string& vobPath,
               const std::string& outListPath, const std::string& vofPath, int vobId, int firstSector,
               int reserved, int aps);
  int CheckVobSize(int sectors, const std::string& path);
  int vtsCount = 0;

  std::string discName;
  std::string m_targetDirPath;
  std::string m_muxDirPath;
  std::string logFile;
  std::string fsListName;
  std::string discInfoPath;
  std::string segLocPath;
  std::string muxParamPath;
  std::string locationOrderPath;
  std::string vobLocationPath;
  std::unique_ptr<CVobLocationInfo> vobLocation;
  // Bit value 1: delete the multiplex directory after a successful run.
  uint32_t options = 0;
  std::unique_ptr<DiscInfo> discInfo;
  std::vector<std::unique_ptr<C_VobSet>> vobSets;
  std::unique_ptr<C_VmgInfo> m_pVmg;
  std::vector<std::unique_ptr<C_VtsInfo>> vtsList;  // title sets 1 to 99
  std::string jacketOption;
  std::string layoutLogPath;
  bool jacketFlag = false;
  uint32_t adaptation = 0;
  // The run's view of the project (its root).
  std::shared_ptr<ScenarioView> view;
};
