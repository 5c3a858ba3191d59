// The video manager's parental management table (PTL_MAIT):
// C_PtlMgrInfoTabInfo holds one C_PtlMgrInfo per parental country. Each
// country has an 8-byte search pointer (country code and the offset of
// its PTL_MAI) and its PTL_MAI: for the parental levels 8 down to 1 a row
// of 2-byte parental ID fields, the video manager's first, then one per
// title set. A player compares the field of its own country and level
// with the parental mask of the video space, which holds the bits of every
// country: so a level's field holds its bit (level + 8) only from the
// level the space is given in that country up, and a space given no level
// there, not restricted in that country, has its whole mask at every
// level.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"
#include "ScenarioView.h"

class MFile;

class C_PtlMgrInfo : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kLevels = 8;

  C_PtlMgrInfo();
  ~C_PtlMgrInfo() override;

  // The country from the project: its name and code, and for the levels
  // 8 down to 1 the parental ID fields of the video manager (only with a
  // context) and of every title set, as above. 0.
  int UploadFromDB(ParentalCountryHandle country, bool context = true);
  // The country's name (for the log) and its two-letter code.
  void SetCountry(const std::string& name, const std::string& code);
  // n title sets: every row gets n + 1 zero fields.
  void SetTitleSetCount(int count);
  // The row of a level (1..8) from parental ID bit numbers (0 for none):
  // the field of bit b is 1 << (b - 1). vtsBits holds one per title set;
  // missing ones give 0, extra ones are ignored.
  void SetLevelBits(int level, int vmgBit, const std::vector<int>& vtsBits);
  // The row of a level (1..8) from its fields as they are written.
  void SetLevelFields(int level, uint16_t vmgField, const std::vector<uint16_t>& vtsFields);
  const std::vector<uint16_t>& GetRow(int level) const { return mRows[static_cast<size_t>(level - 1)]; }

  // (n + 1) x 16 bytes.
  int GetSize() const;
  // Stores the 16-bit start offset of the PTL_MAI into the search pointer.
  void SetStartAddress(int offset);
  // The log line and the 8-byte search pointer: 8 or a negative status.
  int WriteSearchPointer(MFile& file);
  // The rows of levels 8 down to 1: the bytes written or a negative status.
  int Write(MFile& file);

  const unsigned char* GetSearchPointer() const { return mSrp; }
  C_PtlMgrInfo* Next() const { return dynamic_cast<C_PtlMgrInfo*>(GetNext()); }

 private:
  std::string mName;
  unsigned char mSrp[8] = {};
  int mTitleSets = 0;
  std::array<std::vector<uint16_t>, kLevels> mRows;
};

class C_PtlMgrInfoTabInfo : public CDvdGenFilesCommon {
 public:
  C_PtlMgrInfoTabInfo();
  ~C_PtlMgrInfoTabInfo() override;

  // The title set count and one country per parental country of the
  // project, in order: 0 or a country's negative status.
  int UploadFromDB();
  // Appends a country (owned; a null one is ignored).
  void Add(C_PtlMgrInfo* country);
  void SetTitleSetCount(int count) { mTitleSets = count; }

  // 8 + the sum of 8 + each PTL_MAI.
  int GetSize() const;
  // CTY_Ns, VTS_Ns, PTL_MAIT_EA, then each country's start offset. 0.
  int SetAddress();
  // The header, the search pointers and the PTL_MAIs, without padding:
  // the bytes written or the first negative status.
  int Write(MFile& file);

  int GetCountryCount() const { return mCountries; }
  C_PtlMgrInfo* GetFirstCountry() const { return mHead; }

 private:
  unsigned char mInfo[8] = {};
  C_PtlMgrInfo* mHead = nullptr;
  C_PtlMgrInfo* mTail = nullptr;
  int mCountries = 0;
  int mTitleSets = 0;
};
