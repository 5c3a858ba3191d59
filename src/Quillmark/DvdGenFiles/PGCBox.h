// C_PGCBox: one program chain of the disc held as the byte images of its
// program chain information (PGCI): the general information PGC_GI, the
// command table, the program map, the cell playback information table
// C_PBIT and the cell position table C_POSIT. The box has fixed room for
// 128 commands, 256 programs and 256 cells, so a chain is built without
// further allocation. The upload fills the images through the setters;
// the tables that own boxes lay them out with GetSize and Write.
//
// PGCI layout (big-endian): PGC_GI (236 bytes; the start addresses of the
// parts at 228-235), then the command table (an 8-byte header and 8 bytes
// per command, only with commands), the program map (one byte per program,
// rounded up to even), 24 bytes of C_PBI and 4 bytes of C_POSI per cell.
#pragma once

#include <cstdint>

#include "DvdGenFilesCommon.h"
#include "IfoTable.h"
#include "LinkNode.h"
#include "MString.h"
#include "ScenarioView.h"

class C_VobSet;
class CLayoutVideoAttr;
class MFile;

class C_PGCBox : public U_LinkNode, public CDvdGenFilesCommon, public CIfoTable {
 public:
  // Fills the box from one program chain of the project (the VOB set of
  // its domain, null for the first-play chain; the domain's television
  // system record): 0 or more, or a negative status after its message.
  int UploadFromDB(PgcHandle pgc, C_VobSet* vobSet, CLayoutVideoAttr* tvSystem);
  static constexpr int kGeneralInfoSize = 236;
  static constexpr int kMaxCommands = 128;
  static constexpr int kMaxPrograms = 256;
  static constexpr int kMaxCells = 256;
  static constexpr int kCellPlaybackSize = 24;
  static constexpr int kCellPositionSize = 4;
  // Byte offsets inside PGC_GI.
  enum : int {
    kPrograms = 2,
    kCells = 3,
    kPlaybackTime = 4,
    kUopCtl = 8,
    kAudioControl = 12,
    kSubpictureControl = 28,
    kNextPgcn = 156,
    kPrevPgcn = 158,
    kGoUpPgcn = 160,
    kPlaybackMode = 162,
    kStillTime = 163,
    kColors = 164,
    kCommandTableSa = 228,
    kProgramMapSa = 230,
    kCellPlaybackSa = 232,
    kCellPositionSa = 234,
  };

  // The first-play chain (index 0) and a chain of a table.
  C_PGCBox(int domain, int applicationType, int displayMode);
  C_PGCBox(int index, int domain, int applicationType, int displayMode);
  ~C_PGCBox() override;

  // 236, plus 8 + 8 per command with commands, the program count rounded
  // up to even and 28 per cell.
  int GetSize() const override;
  // PGC_CAT (4 bytes) and the PGCI start address (4 bytes), for the table
  // that owns the box.
  unsigned char* GetSearchPointer() { return mSearchPointer; }
  const unsigned char* GetSearchPointer() const { return mSearchPointer; }
  // PGC_GI bytes 0-3 from the counts; the first program enters at cell 1.
  void SetCounts();
  // PGC_GI bytes 228-235 from the counts.
  void SetStartAddresses();
  // The chain's own layout as a table of the video manager (the first-play
  // chain): its start addresses. 0.
  int SetAddress() override {
    SetStartAddresses();
    return 0;
  }
  // The layout-log dump and the PGCI: the bytes written or the first
  // negative status.
  int Write(MFile& file) override;
  MString GetName() const { return mName; }

  // Fields the upload fills.
  void SetName(const MString& name) { mName = name; }
  void SetSecondName(const MString& name) { mSecondName = name; }
  const MString& GetSecondName() const { return mSecondName; }
  void SetCategory(uint32_t category);
  uint32_t GetCategory() const;
  // Counts are kept within the box's room (0 … 256); SetCounts copies them
  // into PGC_GI.
  void SetProgramCount(int count);
  void SetCellCount(int count);
  int GetProgramCount() const { return mPrograms; }
  int GetCellCount() const { return mCells; }
  // The four BCD bytes: hours, minutes, seconds, then the frame byte
  // (bits 7-6 the rate: 01 25 frames/s, 11 30 frames/s).
  void SetPlaybackTime(const unsigned char time[4]);
  void SetUopCtl(uint32_t flags);
  void SetAudioControl(int stream, uint16_t word);
  void SetSubpictureControl(int stream, uint32_t word);
  void SetLinks(int next, int previous, int goUp);
  void SetPlaybackMode(int mode);
  void SetStillTime(int seconds);
  void SetColor(int index, int y, int cr, int cb);
  // The commands: pre, then post, then cell commands, each 8 bytes. A
  // slot beyond the room is ignored; counts beyond it are refused with -1.
  void SetCommand(int slot, const unsigned char bytes[8]);
  int SetCommandCounts(int pre, int post, int cell);
  int GetCommandCount() const { return mCommandCounts[0]; }
  // The entry cell (1-based) of a 0-based program.
  void SetProgramEntryCell(int program, int cell);
  // One 0-based cell's C_PBI and C_POSI.
  void SetCellPlayback(int cell, uint32_t category, const unsigned char time[4], uint32_t firstVobuStart,
                       uint32_t firstIlvuEnd, uint32_t lastVobuStart, uint32_t lastVobuEnd);
  void SetCellPosition(int cell, int vobId, int cellId);
  void SetCellName(int cell, const MString& name);

  int GetIndex() const { return mIndex; }
  int GetDomain() const { return mDomain; }
  int GetApplicationType() const { return mApplicationType; }
  int GetDisplayMode() const { return mDisplayMode; }
  const unsigned char* GetGeneralInfo() const { return mGeneralInfo; }
  unsigned char* GetGeneralInfo() { return mGeneralInfo; }
  C_PGCBox* Next() const { return dynamic_cast<C_PGCBox*>(GetNext()); }

  int audioCount = 1;
  int subpictureCount = 1;
  int subpictureEntries = 1;

 private:
  int CommandPartSize() const;
  int ProgramMapSize() const;
  void DumpGeneralInfo();
  int WriteCommands(MFile& file);
  int WriteProgramMap(MFile& file);
  int WriteCellPlayback(MFile& file);
  int WriteCellPositions(MFile& file);

  int mDomain;
  int mApplicationType;
  int mDisplayMode;
  int mIndex;
  MString mName;
  MString mSecondName;
  unsigned char mSearchPointer[8] = {};
  unsigned char mGeneralInfo[kGeneralInfoSize] = {};
  // Total, pre, post and cell commands.
  int mCommandCounts[4] = {};
  unsigned char m_pgcNVCmdTab[8] = {};
  unsigned char m_command[kMaxCommands][8] = {};
  int mPrograms = 1;
  unsigned char mProgramMap[kMaxPrograms] = {};
  int mCells = 1;
  MString mCellNames[kMaxCells];
  unsigned char mCellPlayback[kMaxCells][kCellPlaybackSize] = {};
  unsigned char mCellPositions[kMaxCells][kCellPositionSize] = {};
};
