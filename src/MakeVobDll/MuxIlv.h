// MuxIlv: the VOB maker's work object for one MakeVob call. It holds the
// call's paths and the counters carried from block to block (VOB_ID, first
// sector, second sector counter, carried out-list row number), the block
// table read from the info list, the current block's streams (a main
// stream and its angle groups) and its interleaver run, and the message
// front through which it writes to the caller's message file.
//
// The info list's handling (reorder, block table, block preparation) is in
// MuxIlvInfoList.cpp; the block loop's steps in MuxIlv.cpp.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "InfoLine.h"
#include "MString.h"
#include "MuxVob.h"
#include "QuillmarkTaskBase.h"

class IlvVob;

class MuxIlv : public MQuillmarkTaskBase {
 public:
  static constexpr int kMaxBlocks = 64;

  struct Block {
    int interleaved = 0;
    int order = 0;
    int start = 0;  // frames, both inclusive
    int end = 0;
  };

  // What SetCmdOption takes from the record.
  struct Options {
    MString outputFile;
    MString outListFile;
    MString infoListFile;  // the info-list road
    MString muxListFile;   // the mux-list road
    MString navListFile;
    MString cellListFile;
    MString logFile;
    MString parameterFile;
    int32_t vobId = 0;
    int32_t firstLbn = 0;
    int32_t pesScrambling = 0;
    int32_t adaptationId = 0;
    int32_t entersAngleBlock = 0;
    int32_t endsInAngleOrSeamless = 0;
    int32_t partSectors = 0;  // passed on for a VOB made by one plain run
    std::atomic<bool>* stopFlag = nullptr;
    std::atomic<bool>* canKill = nullptr;
  };

  MuxIlv();
  MuxIlv(const MuxIlv&) = delete;
  MuxIlv& operator=(const MuxIlv&) = delete;
  ~MuxIlv() override;

  void SetCmdOption(const Options& options);
  void SetSeamless(int start, int end) {
    m_seamlessStart = start;
    m_seamlessEnd = end;
  }
  void SetMessageFile(const MString& path) { m_messageFile = path; }
  const MString& GetMessageFile() const { return m_messageFile; }
  // Writes "prefix : text" with the kind through the message manager and,
  // when a message file is set, to it.
  void Report(int kind, const char16_t* text);

  // The info list (MuxIlvInfoList.cpp).
  int ReorderInfoList(const std::string& tempPath);
  int CopyBackInfoList(const std::string& tempPath);
  int ReadInfoListFile();
  // 44 after reporting every pair of neighbouring interleaved blocks.
  int CheckBlockTable();
  int PrepareBlock();
  // Before a block of a job of several blocks: the block's mux, cell and
  // nav lists at the MAIN line's paths, cut from ".tmp" copies made before
  // the first block (and removed after the last).
  int CutMainLists(const makevob::InfoLine& line);
  // Removes the ".tmp" copies (also when a job stops before its last block).
  void RemoveMainListCopies();
  // The mux-list road's single block: the given lists into the final files.
  int PrepareMuxListBlock();
  int ReadVideoStandard(const std::string& muxList);

  // The block loop's steps (MuxIlv.cpp).
  void SetBlockSeamless(int index);
  int DoMux();
  int Interleave();
  void DeleteBlockTemporaries();
  void DestroyBlock();
  void DeleteDerivedParameterFile();

  // The streams (MuxIlv.cpp).
  int ReadMuxListFile(const makevob::InfoLine& line, const MString& streamOutList,
                      const MString& streamOutput);
  int AddMuxVob(const makevob::InfoLine& line, int streamType, const MString& streamOutList,
                const MString& streamOutput);
  void LinkAngles();
  int MakeIlvList();
  int AppendAngleParameters();
  void DeleteAngleParameters();

  const std::vector<Block>& GetBlocks() const { return m_blocks; }
  int GetBlockCount() const { return m_blockCount; }
  void SetBlockCount(int count) { m_blockCount = count; }
  void SetCurrentBlock(int index) { m_currentBlock = index; }
  int GetVideoStandard() const { return m_videoStandard; }
  MuxVob* GetMainMuxVob() const { return m_main_mux_vob.get(); }
  const std::vector<std::unique_ptr<MuxTimeNode>>& GetMuxVobList() const { return m_mux_vob_list; }
  const MString& GetParameterFile() const { return m_parameterFile; }

  // Paths (termination reads them).
  MString m_outputFile;
  MString m_outListFile;
  MString m_infoListFile;
  MString m_muxListFile;
  MString m_navListFile;
  MString m_cellListFile;
  MString m_logFile;
  bool m_logGiven = false;
  MString m_parameterFile;
  bool m_parameterGiven = false;
  MString m_ilvListFile;
  MString m_derivedParameterFile;

  // Counters carried across blocks.
  int32_t m_vobId = 1;
  int32_t m_firstLbn = 0;
  int32_t m_outListLbnOffset = 0;
  int32_t m_outListNoOffset = 0;
  int32_t m_partSectors = 0;

 private:
  int ParseLineAt(const std::string& line, makevob::InfoLine& info) const;
  MString FolderOfInfoList() const;
  bool CurrentBlockInterleaved() const;

  int32_t m_pesScrambling = 0;
  int32_t m_adaptationId = 0;
  int32_t m_entersAngleBlock = 0;
  int32_t m_endsInAngleOrSeamless = 0;
  int32_t m_seamlessStart = 0;
  int32_t m_seamlessEnd = 0;
  int32_t m_blockSeamlessStart = 0;
  int32_t m_blockSeamlessEnd = 0;
  int m_streamsMultiplexed = 0;
  int m_currentBlock = 0;
  int m_blockCount = 0;
  int m_videoStandard = makevob::kStandardNone;

  std::unique_ptr<MuxVob> m_main_mux_vob;
  std::vector<std::unique_ptr<MuxTimeNode>> m_mux_vob_list;
  bool m_hasSeamlessAngles = false;
  std::unique_ptr<IlvVob> m_ilv_vob;
  std::vector<Block> m_blocks;
  std::vector<MString> m_angleParameterCopies;
  std::vector<std::string> m_mainListCopies;

  MString m_messageFile;
  MString m_prefix;
};
