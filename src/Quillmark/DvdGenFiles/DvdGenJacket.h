// The jacket pictures: the project's six jacket pictures (large, medium
// and small, for NTSC and PAL) become MPEG stills in a JACKET_P folder
// beside VIDEO_TS, each multiplexed by dvd_mux as one still, and a small
// UTF-16LE file list names the folder and the stills for the disc layout.
#pragma once

#include <string>

#include "ArgBase.h"
#include "DvdGenFilesCommon.h"

class ScenarioView;

class MDvdGenJacketArg : public MArgBase {
 public:
  // The project (through its view; not owned).
  ScenarioView* view = nullptr;
  MString targetDir;
  MString muxDir;
  MString dvdRootDir;
  MString muxLogPath;
  MString fsListPath;
};

class MDvdGenJacket : public CDvdGenFilesCommon {
 public:
  // The whole step: Init, the folder lines, the pictures, the list; 0 or
  // the first negative status.
  int Run(const MDvdGenJacketArg& arg);
  int Init(const MDvdGenJacketArg& arg);
  void AddFolderLines();
  int MakePictures();
  int WriteFsList();
  // The still multiplexed into the output file: dvd_mux's result, or -1
  // for a positive one (after the multiplexer's text).
  int MuxStill(const std::string& still, const std::string& output);

 private:
  ScenarioView* m_view = nullptr;
  std::string m_targetDir;
  std::string m_muxDir;
  std::string m_dvdRootDir;
  std::string m_fsListPath;
  std::string m_muxLogPath;
  std::string m_jacketDir;
  std::string m_sources[6];
  std::u16string m_list;
};

// The output file name of picture index 1 to 6 ("J00___5L.MP2" ...).
const char* JacketOutputName(int index);
