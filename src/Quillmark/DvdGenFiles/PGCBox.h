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
#include <string>
#include <vector>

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
  // The steps of the upload, each on the box's images.
  // The cells' C_PBI and the chain's playback time: 0 or -1.
  int UploadFromDB_CellPBI(C_VobSet* vobSet, PgcHandle pgc);
  // The cells' C_POSI from the VOB units of their scenes: 0 or -1.
  int UploadFromDB_CellPOSIT(C_VobSet* vobSet, PgcHandle pgc);
  // C_PBI bytes 0-3 of the 1-based cell: 0 or a negative status.
  int SetCellCategory(C_VobSet* vobSet, CellHandle cell, int cellNumber);
  // Bits 3 (seamless playback) and 1 (STC discontinuity) of the category's
  // first byte: 0 or -1.
  int SetSeamlessFlags(CellHandle cell, unsigned char* category, C_VobSet* vobSet);
  // Whether a change between a single cell and an angle block has the
  // options it needs (an error names the missing one).
  static bool CheckSingleAngleOptions(bool adjacent, bool connectivity, bool singleToAngle,
                                      bool angleToSingle);
  // False (with an error) when two consecutive angle cells play scenes
  // of different tracks.
  bool CheckAngleCellLink(CellHandle cell, CellHandle previous);
  // The player-limitation warnings of short seamless cells on the page:
  // true when none was given.
  bool CheckCellLimitations(int page, CellHandle cell, C_VobSet* vobSet);
  bool CheckThreeCellSeamless(int page, CellHandle cell, C_VobSet* vobSet);
  bool CheckTwoCellSeamless(int page, CellHandle cell, C_VobSet* vobSet);
  int SetPGC_UOP_CTL(unsigned char* target, PgcHandle pgc);
  // A stream is marked available only when the chain's video carries the
  // stream it decodes (streams: the count of the chain's track): under the
  // title's "Adjust maximum streams" policy the others are left out; a
  // "Custom" flag for one the pre-check refuses (MissingCustomStreams),
  // and the upload, reached without the check, warns and leaves it out.
  int SetPGC_AST_CTLT(unsigned char* target, PgcHandle pgc, int streams);
  int SetPGC_SPST_CTLT(unsigned char* target, PgcHandle pgc, int streams);
  // Whether the chain's audio stream i, and its sub-picture stream i for
  // the track's aspect ratio, decodes a stream of the chain's track.
  static bool CarriesAudio(ScenarioView& view, PgcHandle pgc, int i);
  static bool CarriesSubPicture(ScenarioView& view, PgcHandle pgc, int i);
  // The audio streams (below the title set's count) and sub-picture
  // streams a title chain with content makes available by its title's
  // "Custom" flags that its track does not carry, each as an error text
  // naming the chain and the stream.
  static std::vector<std::string> MissingCustomStreams(ScenarioView& view, PgcHandle pgc, int audioStreams);
  // 0, or -1 for the playback mode 3.
  int SetPGPlaybackMode(unsigned char* target, PgcHandle pgc);
  int UpdateColorPalette(const std::vector<ScenarioView::SPaletteColor>& palette, unsigned char* target);
  int SetProgramMap(PgcHandle pgc);
  // Each copies its list into the slots from first on: the number added.
  int UploadPreCommandFromDB(PgcHandle pgc, int first);
  int UploadPostCommandFromDB(PgcHandle pgc, int first);
  int UploadCellCommandFromDB(PgcHandle pgc, int first);
  CLayoutVideoAttr* GetTvSystem() const { return mTvSystem; }
  const unsigned char* GetCellPlayback(int cell) const { return mCellPlayback[cell]; }
  const unsigned char* GetCellPosition(int cell) const { return mCellPositions[cell]; }
  const MString& GetCellName(int cell) const { return mCellNames[cell]; }
  const unsigned char* GetCommand(int slot) const { return m_command[slot]; }
  int GetListCommandCount(int list) const { return mCommandCounts[list + 1]; }
  const unsigned char* GetProgramMap() const { return mProgramMap; }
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
  bool IsTitleDomain() const { return mDomain == 3; }
  int UploadCommands(PgcHandle pgc, int list, int first);
  std::vector<CellHandle> CellsOf(PgcHandle pgc);
  CellHandle AngleZeroCell(CellHandle cell);
  std::string SceneNameOf(CellHandle cell);
  bool JoinedSeamlessly(CellHandle cell);
  bool AdjacentAndConnected(CellHandle cell, CellHandle previous);
  bool IsDualScene(CellHandle cell);
  int CountVobUnits(const C_VobSet* vobSet, const std::string& scene) const;

  CLayoutVideoAttr* mTvSystem = nullptr;
  PgcHandle mPgc;
  bool mHasContent = false;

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
