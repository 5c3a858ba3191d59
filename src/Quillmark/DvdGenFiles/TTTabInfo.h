// The video manager's title search pointer table (TT_SRPT): C_TTTabInfo
// holds one 12-byte C_TTSRP per title of the disc, in disc order. Each
// entry names its title set and the title within it, and receives the
// start sector of its title set from the first title set's sector and the
// sizes of the title sets before its own.
#pragma once

#include <cstdint>
#include <functional>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"
#include "ScenarioView.h"

class C_VtsInfo;
class MFile;

// The sectors of title set n (from 1), as the title set's layout gives them.
using VtsSectorsFunction = std::function<int(int vtsNumber)>;

class C_TTSRP : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kSize = 12;

  // Playback type 0, one angle, one part of title, parental field 0,
  // title set 1, title 1, start sector 0.
  C_TTSRP();
  ~C_TTSRP() override;

  // The limits of a title's parts of title.
  static constexpr int kMaxPttsOneSequential = 99;
  static constexpr int kMaxPtts = 999;
  // The longest title whose time map is empty (under 2 seconds).
  static constexpr int64_t kShortNtscFrames = 60;
  static constexpr int64_t kShortPalFrames = 50;

  // Fills the pointer from one title of the project: its playback type,
  // angles (all angle blocks of a title must agree), parts of title,
  // parental field and numbers. A title set without title VOBs is reported
  // and the upload goes on. 0 or -1 after its message.
  int UploadFromDB(C_VtsInfo* firstVts, int vtsNumber, int titleNumber, int vtsTitleNumber,
                   TitleHandle title);
  // The angle count of the title's angle blocks: 0 or -1 after its message.
  int CheckAngles(ScenarioView& view, TitleHandle title);
  int GetAngleCount() const { return mAngles; }

  // The fields the upload fills.
  void SetPlaybackType(unsigned char type) { mImage[0] = type; }
  void SetAngleCount(int angles) { mImage[1] = static_cast<unsigned char>(angles); }
  void SetPttCount(int parts);
  // The title set's parental mask, its two bytes as built (big-endian).
  void SetParentalField(uint16_t field);
  void SetVtsNumber(int number) { mImage[6] = static_cast<unsigned char>(number); }
  void SetVtsTitleNumber(int number) { mImage[7] = static_cast<unsigned char>(number); }
  int GetVtsNumber() const { return mImage[6]; }

  // Start sector := first + the sectors of every title set before this
  // title's (none counted without a sectors function). 0.
  int SetAddress(int firstSector, const VtsSectorsFunction& vtsSectors);
  uint32_t GetStartSector() const;
  // The layout-log line and the 12 bytes: 12 or a negative status.
  int Write(MFile& file);

  const unsigned char* GetImage() const { return mImage; }
  C_TTSRP* Next() const { return dynamic_cast<C_TTSRP*>(GetNext()); }

 private:
  unsigned char mImage[kSize] = {};
  C_VtsInfo* mFirstVts = nullptr;
  int mAngles = 1;
  int mPtts = 0;
};

class C_TTTabInfo : public CDvdGenFilesCommon {
 public:
  // TT_Ns 1, TT_SRPT_EA 0, no entries.
  C_TTTabInfo();
  ~C_TTTabInfo() override;

  // One entry per title of the project, title sets and titles in order;
  // the title sets' sizes are taken from the list that starts at firstVts.
  // 0 or the first negative entry status.
  int UploadFromDB(C_VtsInfo* firstVts);
  // Appends an entry (owned; a null one is ignored); TT_Ns follows.
  void Add(C_TTSRP* entry);
  // The upload's last step: TT_Ns := the number of entries (0 for none).
  void EndUpload();
  // Where SetAddress takes the sizes of the title sets from.
  void SetVtsSectors(VtsSectorsFunction function) { mVtsSectors = std::move(function); }
  // The title sets of the disc, chained from the first (not owned): title
  // set n's sectors are the n-th set's GetVtsSectors, 0 past the list's end.
  void SetVtsList(C_VtsInfo* first);

  // 8 + 12 per entry.
  int GetSize() const;
  // TT_SRPT_EA := 12 per entry + 7, then every entry's start sector; 0 or
  // the first negative entry result.
  int SetAddress(int firstSector);
  // The header and the entries, without padding: the bytes written, the
  // header's failing status, or -1 when an entry fails.
  int Write(MFile& file);

  int GetCount() const { return mCount; }
  C_TTSRP* GetFirstEntry() const { return mHead; }
  const unsigned char* GetInfo() const { return mInfo; }

 private:
  unsigned char mInfo[8] = {};
  C_TTSRP* mHead = nullptr;
  C_TTSRP* mTail = nullptr;
  int mCount = 0;
  VtsSectorsFunction mVtsSectors;
};
