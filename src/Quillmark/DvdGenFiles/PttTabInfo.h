// The part-of-title search pointer table of a title set's IFO
// (VTS_PTT_SRPT): C_PttTabInfo holds one C_TTU_SRP title unit per title,
// each holding one 4-byte C_PttSRP entry (program chain and program
// number) per part of title.
#pragma once

#include <string>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"
#include "ScenarioView.h"

class MFile;

class C_PttSRP : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kSize = 4;

  C_PttSRP();
  ~C_PttSRP() override;

  // The title number and the 0-based index, for the layout log.
  void SetTitlePtt(int title, int ptt);
  void SetPGC(int pgcn, const std::string& name);
  void SetProgram(int pgn, const std::string& name);
  int SetNumbers(int pgcn, int pgn);
  // The layout-log line and the 4 bytes: the write's result.
  int Write(MFile& file);

  const unsigned char* GetImage() const { return mImage; }
  C_PttSRP* Next() const { return dynamic_cast<C_PttSRP*>(GetNext()); }

 private:
  unsigned char mImage[kSize] = {};
  int mTitle = 0;
  int mPtt = 0;
  std::string mPgcName;
  std::string mProgramName;
};

class C_TTU_SRP : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  C_TTU_SRP() = default;
  ~C_TTU_SRP() override;

  // One entry per part of title of the title: 0, or -1 (a title without
  // parts of title, or a part the check refuses).
  int UploadFromDB(TitleHandle title);
  // -1 (with an error) when a part of title lies on a later program of a
  // random or shuffle chain, or its program has no chain; else 0.
  int CheckPTT(TitleHandle title);
  // Appends an entry (owned); a null one is ignored. 0.
  int AddPttSRP(C_PttSRP* entry);
  // 4 bytes per entry.
  int GetSize() const;
  // The layout-log line and every entry: the bytes written or the first
  // negative status.
  int Write(MFile& file);

  void SetVtsTitleNumber(int number) { mVtsTitleNumber = number; }
  void SetTitleNumber(int number) { mTitleNumber = number; }
  int GetVtsTitleNumber() const { return mVtsTitleNumber; }
  int GetTitleNumber() const { return mTitleNumber; }
  // The number of parts of title: 1 until the first entry is added.
  int GetPttCount() const { return mPttCount; }
  C_PttSRP* GetFirstEntry() const { return mHead; }
  C_TTU_SRP* Next() const { return dynamic_cast<C_TTU_SRP*>(GetNext()); }

 private:
  int mVtsTitleNumber = 0;
  int mTitleNumber = 0;
  int mPttCount = 1;
  int mEntries = 0;
  C_PttSRP* mHead = nullptr;
  C_PttSRP* mTail = nullptr;
};

class C_PttTabInfo : public CDvdGenFilesCommon {
 public:
  // One title unit per title of the title set: 0, the first negative
  // status, or -1 for a title set without titles.
  int UploadFromDB(VideoSpaceHandle vts);
  C_PttTabInfo();
  ~C_PttTabInfo() override;

  // Appends a title unit (owned); the first one replaces the initial count of 1.
  void Add(C_TTU_SRP* unit);
  // 8 + the sum of 4 + each unit's size.
  int GetSize() const;
  // The table and its padding to the next sector: the bytes of the table
  // plus the padding step's result, or a negative status. A total that
  // differs from GetSize is reported and the write goes on.
  int Write(MFile& file);

  int GetCount() const { return mCount; }
  C_TTU_SRP* GetFirstUnit() const { return mHead; }

 private:
  unsigned char mInfo[8] = {};
  int mCount = 1;
  bool mCounting = false;
  C_TTU_SRP* mHead = nullptr;
  C_TTU_SRP* mTail = nullptr;
};
