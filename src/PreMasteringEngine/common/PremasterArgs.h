// The premastering argument records: MMorphaneArg, which the program fills
// and hands to the disc converter's entry; MOlvaneArg, which the program
// fills and hands to the premastering entry; and the four records premastering
// builds from it for its steps (MMkLeadinArg for the lead-in maker,
// MDDPFormatArg for the DDP set, MMIDFormatArg for the MID premaster and
// MDumpToMediaArg for the tape and DVD-R writers). Fields keep their order
// and fixed widths; every field has a setter named Set<Field> answering
// true and a getter Get<Field>; texts are set from and read back as
// pointers that stay valid while the record lives (a null text sets the
// field empty). A record never owns what its pointer fields point to.
#pragma once

#include <cstdint>

#include "ArgBase.h"
#include "MString.h"
#include "MStringArray.h"

struct SScsiDeviceInfo;
class CEncryptSectorMap;

// The setter and getter of a text field.
#define PREMASTER_TEXT_FIELD(Name, member) \
  bool Set##Name(const char16_t* text) {   \
    member = text ? text : u"";            \
    return true;                           \
  }                                        \
  const char16_t* Get##Name() const { return member.c_str(); }

// The setter and getter of a number or pointer field.
#define PREMASTER_VALUE_FIELD(Name, Type, member) \
  bool Set##Name(Type value) {                    \
    member = value;                               \
    return true;                                  \
  }                                               \
  Type Get##Name() const { return member; }

class MMorphaneArg : public MArgBase {
 public:
  MMorphaneArg() = default;
  ~MMorphaneArg() override;
  bool IsValid() const override { return true; }

  PREMASTER_TEXT_FIELD(DiscInfoPath, m_discInfoPath)
  PREMASTER_TEXT_FIELD(CgmsInfoPath, m_cgmsInfoPath)
  PREMASTER_VALUE_FIELD(PartialEncryption, int32_t, m_partialEncryption)
  PREMASTER_TEXT_FIELD(SourceImagePath, m_sourceImagePath)
  PREMASTER_TEXT_FIELD(DestinationPath, m_destinationPath)
  PREMASTER_VALUE_FIELD(SourceSectorSize, int32_t, m_sourceSectorSize)
  PREMASTER_VALUE_FIELD(DestinationSectorSize, int32_t, m_destinationSectorSize)
  PREMASTER_VALUE_FIELD(Reserved, int32_t, m_reserved)
  PREMASTER_VALUE_FIELD(DeleteSources, uint8_t, m_deleteSources)

 private:
  MString m_discInfoPath;                // read and updated; empty: none
  MString m_cgmsInfoPath;                // set: the image is built file by file from this list
  int32_t m_partialEncryption = -1;      // 1: only part of each VOB unit is marked
  MString m_sourceImagePath;             // converted whole when no list is given
  MString m_destinationPath;             // the converted image
  int32_t m_sourceSectorSize = -1;       // 0 2048, 1 2054, else 2048
  int32_t m_destinationSectorSize = -1;  // 0 2048, 1 2054, else 2054
  int32_t m_reserved = 0;                // filled by the program, never read
  uint8_t m_deleteSources = 0;           // remove the list's removable files
};

class MOlvaneArg : public MArgBase {
 public:
  static constexpr int kDeviceFlagWords = 4;

  MOlvaneArg() = default;
  ~MOlvaneArg() override;
  bool IsValid() const override { return true; }

  PREMASTER_TEXT_FIELD(WorkFolder, m_workFolder)
  PREMASTER_TEXT_FIELD(DiscImagePath, m_discImagePath)
  PREMASTER_TEXT_FIELD(DiscInfoPath, m_discInfoPath)
  PREMASTER_TEXT_FIELD(DumpListPath, m_dumpListPath)
  PREMASTER_TEXT_FIELD(LeadinPath, m_leadinPath)
  PREMASTER_VALUE_FIELD(Device, SScsiDeviceInfo*, m_device)
  PREMASTER_VALUE_FIELD(DeviceKind, int32_t, m_deviceKind)
  // The four flag words are copied in and out together.
  bool SetDeviceFlags(const uint32_t flags[kDeviceFlagWords]);
  void GetDeviceFlags(uint32_t flags[kDeviceFlagWords]) const;
  PREMASTER_VALUE_FIELD(PremasterType, int32_t, m_premasterType)
  PREMASTER_TEXT_FIELD(MidExtraPath, m_midExtraPath)
  PREMASTER_TEXT_FIELD(CgmsInfoPath, m_cgmsInfoPath)
  PREMASTER_VALUE_FIELD(DvdrOption, uint8_t, m_dvdrOption)
  PREMASTER_VALUE_FIELD(OperationMask, uint32_t, m_operationMask)
  PREMASTER_VALUE_FIELD(LeadinOption, uint8_t, m_leadinOption)

 private:
  MString m_workFolder;  // ends in a path separator
  MString m_discImagePath;
  MString m_discInfoPath;
  MString m_dumpListPath;
  MString m_leadinPath;
  SScsiDeviceInfo* m_device = nullptr;
  int32_t m_deviceKind = -1;                      // 0 tape, 1 DVD-R, 2 unsupported, 3 tape of the second kind
  uint32_t m_deviceFlags[kDeviceFlagWords] = {};  // word 2 bit 0x20: read-only DVD-R target
  int32_t m_premasterType = -1;                   // 0 DDP 2.00, 1 DDP 2.10, 2 DDV, 20 MID, 100 none
  MString m_midExtraPath;                         // empty: the MID writer's default name
  MString m_cgmsInfoPath;
  uint8_t m_dvdrOption = 0;  // not 0: a test write
  uint8_t m_reserved1 = 0;
  uint32_t m_operationMask = 0;
  uint8_t m_leadinOption = 0;  // the burst-cutting-area flag of the lead-in
  uint32_t m_reserved2 = 0;
};

class MMkLeadinArg : public MArgBase {
 public:
  MMkLeadinArg() = default;
  ~MMkLeadinArg() override;
  bool IsValid() const override { return true; }

  PREMASTER_TEXT_FIELD(DiscInfoPath, m_discInfoPath)
  PREMASTER_TEXT_FIELD(LeadinPath, m_leadinPath)
  PREMASTER_VALUE_FIELD(PremasterType, int32_t, m_premasterType)
  PREMASTER_VALUE_FIELD(LeadinOption, uint8_t, m_leadinOption)

 private:
  MString m_discInfoPath;
  MString m_leadinPath;  // the lead-in output file
  int32_t m_premasterType = -1;
  uint8_t m_leadinOption = 0;
};

class MDDPFormatArg : public MArgBase {
 public:
  MDDPFormatArg() = default;
  ~MDDPFormatArg() override;
  bool IsValid() const override { return true; }

  PREMASTER_TEXT_FIELD(WorkFolder, m_workFolder)
  PREMASTER_TEXT_FIELD(DiscImagePath, m_discImagePath)
  PREMASTER_TEXT_FIELD(DiscInfoPath, m_discInfoPath)
  PREMASTER_TEXT_FIELD(DumpListPath, m_dumpListPath)
  PREMASTER_TEXT_FIELD(LeadinPath, m_leadinPath)
  PREMASTER_TEXT_FIELD(CgmsInfoPath, m_cgmsInfoPath)
  PREMASTER_VALUE_FIELD(PremasterType, int32_t, m_premasterType)

 private:
  MString m_workFolder;
  MString m_discImagePath;
  MString m_discInfoPath;
  MString m_dumpListPath;
  MString m_leadinPath;
  MString m_cgmsInfoPath;
  int32_t m_premasterType = -1;  // always set by its creator; -1 until then
};

class MMIDFormatArg : public MArgBase {
 public:
  MMIDFormatArg() = default;
  ~MMIDFormatArg() override;
  bool IsValid() const override { return true; }

  PREMASTER_TEXT_FIELD(WorkFolder, m_workFolder)
  PREMASTER_TEXT_FIELD(DiscInfoPath, m_discInfoPath)
  PREMASTER_TEXT_FIELD(DumpListPath, m_dumpListPath)
  PREMASTER_TEXT_FIELD(LeadinPath, m_leadinPath)
  PREMASTER_TEXT_FIELD(MidExtraPath, m_midExtraPath)
  PREMASTER_TEXT_FIELD(CgmsInfoPath, m_cgmsInfoPath)

 private:
  MString m_workFolder;
  MString m_discInfoPath;
  MString m_dumpListPath;
  MString m_leadinPath;
  MString m_midExtraPath;
  MString m_cgmsInfoPath;
};

class MDumpToMediaArg : public MArgBase {
 public:
  // Tool modes of a tape batch.
  enum ToolMode : int32_t { kToolModeDump = 0, kToolModeWriteFileMark = 1, kToolModeRewind = 2 };

  MDumpToMediaArg() = default;
  ~MDumpToMediaArg() override;
  bool IsValid() const override { return true; }

  PREMASTER_VALUE_FIELD(Device, SScsiDeviceInfo*, m_device)
  PREMASTER_VALUE_FIELD(DeviceKind, int32_t, m_deviceKind)
  // One path: the list then holds exactly that path.
  bool SetFileList(const char16_t* path);
  // The whole list.
  bool SetFileList(const MStringArray& list);
  // The first path; empty when the list is empty.
  const char16_t* GetFileList() const;
  const MStringArray& GetFileListArray() const { return m_fileList; }
  PREMASTER_VALUE_FIELD(DiscImageFlag, uint8_t, m_discImageFlag)
  PREMASTER_VALUE_FIELD(BlockSize, int32_t, m_blockSize)
  PREMASTER_VALUE_FIELD(StartSector, int32_t, m_startSector)
  PREMASTER_VALUE_FIELD(EndSector, int32_t, m_endSector)
  PREMASTER_VALUE_FIELD(ToolMode, int32_t, m_toolMode)
  PREMASTER_VALUE_FIELD(ToolModeArgument, int32_t, m_toolModeArgument)
  PREMASTER_VALUE_FIELD(DvdrTargetType, int32_t, m_dvdrTargetType)
  PREMASTER_VALUE_FIELD(FirstVideoSector, int32_t, m_firstVideoSector)
  PREMASTER_VALUE_FIELD(LastVideoSector, int32_t, m_lastVideoSector)
  PREMASTER_VALUE_FIELD(SectorMap, CEncryptSectorMap*, m_sectorMap)
  PREMASTER_TEXT_FIELD(OutputFolder, m_outputFolder)

 private:
  SScsiDeviceInfo* m_device = nullptr;
  int32_t m_deviceKind = -1;
  MStringArray m_fileList;
  uint8_t m_discImageFlag = 0;  // the batch holds a 2054-byte image (premaster type 1 or 2)
  int32_t m_blockSize = 0;      // tape: bytes a block; DVD-R: the low byte is the simulate flag
  int32_t m_startSector = 0;    // DVD-R: the sector size of the image's first track
  int32_t m_endSector = 0;
  int32_t m_reserved1 = 0;
  uint8_t m_reserved2 = 0;
  int32_t m_toolMode = kToolModeDump;
  int32_t m_toolModeArgument = 0;
  int32_t m_dvdrTargetType = 0;  // 0 read-only target, 1 recordable target
  int32_t m_firstVideoSector = 0;
  int32_t m_lastVideoSector = 0;
  CEncryptSectorMap* m_sectorMap = nullptr;
  MString m_outputFolder;
};

#undef PREMASTER_TEXT_FIELD
#undef PREMASTER_VALUE_FIELD
