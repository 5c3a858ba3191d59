// C_TextMgrInfo: the text data manager of the video manager (TXTDT_MG),
// built from the user's text data file: one text language unit per
// language of the file. It is one of the video manager's tables.
//
// Layout (big-endian): TXTDT_ID (12: the file's TextID, zeros without
// one), reserved (2), TXTDT_LU_Ns (2), TXTDT_MG_EA (4: size - 1), per unit
// an 8-byte TXTDT_LU_SRP (language code (2), reserved (1), character set
// (1), TXTDT_LU_SA (4)), then the units.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "DvdGenFilesCommon.h"
#include "IfoTable.h"

class CTextInfoFile;
class C_TextLUInfo;
class MFile;

class C_TextMgrInfo : public CDvdGenFilesCommon, public CIfoTable {
 public:
  static constexpr int kInfoSize = 20;
  static constexpr int kRecordSize = 8;
  // A unit's end address and item offsets are 16-bit fields.
  static constexpr int kUnitLimit = 65536;

  C_TextMgrInfo();
  ~C_TextMgrInfo() override;

  // Reads the text data file at path and makes a unit per language: 0 or
  // a negative status.
  int UploadFromDB(const std::string& path);
  // 20 + 8 per unit + the units' sizes.
  int GetSize() const override;
  // TXTDT_LU_Ns, TXTDT_MG_EA, every unit's layout and the search pointer
  // records: 0 or a negative status (-1 for a unit too large for its
  // 16-bit fields, with an error naming the text data file).
  int SetAddress() override;
  // The layout-log dump, TXTDT_MGI, the records and the units: the bytes
  // written or the first negative status.
  int Write(MFile& file) override;

  int GetCount() const { return mCount; }
  const unsigned char* GetInfo() const { return mInfo; }
  C_TextLUInfo* GetFirstUnit() const { return mHead; }

 private:
  std::unique_ptr<CTextInfoFile> mReader;
  std::string mPath;
  unsigned char mInfo[kInfoSize] = {};
  std::vector<std::array<unsigned char, kRecordSize>> mRecords;
  C_TextLUInfo* mHead = nullptr;
  C_TextLUInfo* mTail = nullptr;
  int mCount = 0;
};
