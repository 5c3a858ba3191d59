// CAppMorphaneCtrl: one run of the disc converter. It turns a disc image,
// whole or file by file from the copy-management list, into 2048- or
// 2054-byte sectors; a 2054-byte sector gets the 6-byte copy-management
// header, and the sectors the plant must scramble are marked in it. At the
// end the title keys go to the key files and the disc information file is
// updated to describe the converted image.
//
// Stages, each run only after the one before answered 0: SetArgument,
// Prepare (loads the list, checks and creates the destination), DoConvert,
// Finish; then DeleteMarkedSources removes the list's removable files.
// Keys are never shown in a message.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KeyFile.h"
#include "MString.h"
#include "QuillmarkTaskBase.h"

class DiscInfo;
class FsList;
class MMorphaneArg;

class CAppMorphaneCtrl : public MQuillmarkTaskBase {
 public:
  static constexpr int kPassSectors = 164;
  static constexpr int kMaxScrambled = 150;

  CAppMorphaneCtrl();
  ~CAppMorphaneCtrl() override;
  CAppMorphaneCtrl(const CAppMorphaneCtrl&) = delete;
  CAppMorphaneCtrl& operator=(const CAppMorphaneCtrl&) = delete;

  // -1 without a source image and a list (no message); a disc information
  // file that does not read ends the call with its status.
  int SetArgument(const MMorphaneArg* arg);
  int Prepare();
  int DoConvert();
  int Finish();
  // Removes the files DoConvert noted as removable; a file that cannot be
  // removed is a warning.
  void DeleteMarkedSources();

  // Creates the destination.
  int FOpen();
  // Appends the records of a copy-management list.
  int UploadCGMSInfo(const MString& path);
  // Writes count zero sectors of size bytes.
  int PutDummySectors(int64_t count, int32_t size);
  // Converts count sectors (0: to the end) of the open source from sector
  // first on; header null or byte 0 zero: no copy-management data. The
  // title key is the plant's business and is not used here.
  int DoConvertTo(int64_t& bytes, int32_t first, int32_t count, const uint8_t* header, const uint8_t* key);
  // The scramble rule of one sector: a the marking budget of the VOB unit,
  // counter the sectors marked so far in it, index the sector's index in it.
  bool IsScrambled(int32_t a, int32_t& counter, int32_t index, const uint8_t* header) const;

  bool HasMarkedSectors() const { return m_marked; }
  int64_t GetBytesWritten() const { return m_bytesWritten; }

 private:
  int CheckDestination() const;
  int ConvertRecord(size_t index);
  void MakeHeader(size_t index, uint8_t header[6], bool& haveKey, uint8_t key[5]);
  int WriteAll(const uint8_t* data, size_t size);
  void MarkSector(uint8_t* sector, bool scrambled, bool navPack, const uint8_t* header);

  bool m_partial = false;
  bool m_marked = false;
  bool m_deleteSources = false;
  MString m_cgmsInfoPath;
  MString m_sourcePath;
  int32_t m_sourceSize = 2048;
  int m_source = -1;
  MString m_destinationPath = u"disc.img";
  int32_t m_destinationSize = 2054;
  int m_destination = -1;
  int64_t m_bytesWritten = 0;
  MString m_discInfoPath;
  std::unique_ptr<DiscInfo> m_discInfo;
  std::unique_ptr<FsList> m_cgmsList;
  CKeyFile m_keyFile;
  CEncKeyFile m_encKeyFile;
  std::vector<MString> m_removable;
  // The VOB unit being converted.
  int32_t m_budget = 0;
  int32_t m_counter = 0;
  int32_t m_index = 0;
};

// The entry fetched by name: runs the four stages on one controller; 0, or
// the first negative status.
extern "C" int morphanemain(MMorphaneArg* arg);
