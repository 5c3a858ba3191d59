// The MID premaster of one layer: CAppPMID reads the disc information and
// the copy-management list of the build, makes the padding file that
// rounds the image up to whole 32 KB blocks, builds the Mastering
// Information Descriptor and writes the MID info file and the "#PMID" dump
// list that puts the MID info, lead-in, image and padding files on tape.
// MakeMIDPremaster is the step's entry.
#pragma once

#include <cstdint>
#include <memory>

#include "FsList.h"
#include "MString.h"
#include "PMIDElement.h"
#include "PMIDFile.h"

class DiscInfo;
class MMIDFormatArg;

class CAppPMID {
 public:
  static constexpr int64_t kBlockBytes = 32768;
  // The size the descriptor gives the MID data.
  static constexpr int64_t kMidDataSize = 32765;

  CAppPMID();
  ~CAppPMID();
  CAppPMID(const CAppPMID&) = delete;
  CAppPMID& operator=(const CAppPMID&) = delete;

  // Takes the record's paths: 0, or -1 without a target directory.
  int SetArg(const MMIDFormatArg& arg);
  // Reads the build, makes the padding file and the descriptor: 0 or a
  // negative status.
  int Make();
  // Reads the copy-management list in its own form: 0 or a negative
  // status.
  int UploadCGMSInfo(const MString& path);
  int UploadCGMSInfo200(const MString& path);
  int UploadCGMSInfo300(const MString& path);
  // Fills the descriptor: 0, or the lead-in entry's negative status.
  int BuildDescription();
  // The MID info file, then the dump list: 0 or a negative status.
  int WriteFiles();
  int WritePMIDInfo();
  int WriteDumpList();

  const MString& GetMidInfoPath() const { return m_midInfoPath; }
  const MString& GetPaddingPath() const { return m_paddingPath; }
  const MString& GetCgmsInfoPath() const { return m_cgmsInfoPath; }
  CPMIDList& GetDescription() { return m_description; }
  const FsList& GetCgmsList() const { return m_cgmsList; }

 private:
  int ReadCgmsLines(const MString& path, int form);
  MString Folder() const;
  bool CarriesControlData() const;
  int MakePadding(int64_t dataBytes);
  void AddEvents();

  MString m_targetFolder;
  MString m_discInfoPath;
  MString m_leadinPath;
  MString m_dumpListPath;
  MString m_midInfoPath;
  MString m_cgmsInfoPath;
  MString m_paddingPath;
  CPMIDFile m_midInfoEntry;
  CLeadinFile m_leadinEntry;
  CDiscFile m_discEntry;
  CPaddingFile m_paddingEntry;
  CPMIDList m_description;
  std::unique_ptr<DiscInfo> m_discInfo;
  FsList m_cgmsList;
};

// The MID formatting step: SetArg, Make and WriteFiles in turn; 0, or the
// first negative status.
int MakeMIDPremaster(const MMIDFormatArg& arg);
