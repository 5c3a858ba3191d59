// C_MenuPgciUnitTab: the menu program chain unit table (PGCI_UT) of the
// video manager or of a title set: one language unit per menu language.
// Layout (big-endian): PGCI_LU_Ns (2), reserved (2), PGCI_UT_EA (4: size -
// 1), one 8-byte LU_SRP per unit (the unit's record, whose last 4 bytes
// take the unit's offset from the table's start), then the units.
#pragma once

#include "DvdGenFilesCommon.h"
#include "IfoTable.h"
#include "ScenarioView.h"

class C_VobSet;
class CLayoutVideoAttr;
class C_LanguageUnit;
class MFile;

class C_MenuPgciUnitTab : public CDvdGenFilesCommon, public CIfoTable {
 public:
  // One language unit per menu language of the video space: the number
  // of units, or a negative status.
  int UploadFromDB(VideoSpaceHandle space, C_VobSet* vobSet, CLayoutVideoAttr* tvSystem);
  // PGCI_LU_Ns 1, no units.
  C_MenuPgciUnitTab();
  ~C_MenuPgciUnitTab() override;

  // Appends a unit (owned); a null one is ignored.
  void Add(C_LanguageUnit* unit);
  // 8 + 8 per unit + the units' sizes.
  int GetSize() const override;
  // The table and its padding to the next sector: the bytes written plus
  // the padding, or a negative status (-1 when the bytes written differ
  // from GetSize).
  int Write(MFile& file) override;
  // The units' search pointers: 8 per unit, or a negative status. After
  // each pointer a unit whose chain pointers would stride a sector is
  // warned about.
  int WriteLU_SRP(MFile& file);

  int GetCount() const { return mCount; }
  C_LanguageUnit* GetFirstUnit() const { return mHead; }

 private:
  void CheckSectorStride(const C_LanguageUnit& unit, int start, int end) const;

  int mCount = 0;
  C_LanguageUnit* mHead = nullptr;
  C_LanguageUnit* mTail = nullptr;
  unsigned char mInfo[8] = {0, 1, 0, 0, 0, 0, 0, 0};
};
