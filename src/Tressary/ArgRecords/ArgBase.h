// The argument records of the build steps: MArgBase, MMuxBaseArg and the
// four leaves MMuxArg (dvd_mux), MMakeVobArg (MakeVob), MIlvArg (dvd_ilv)
// and MRemakeVobArg (ReMakeVob). The caller constructs a record, fills its
// public fields, hands it by pointer to one entry on its worker thread and
// reads the result fields afterwards; the entry only reads it, apart from
// the fields named as written by the entry.
//
// Header only, needing nothing but MString, so that every build-step
// library and the navigation file generator share one layout without
// linking the multiplexer. Integers are 32-bit signed; texts are MString
// unless said otherwise.
#pragma once

#include <atomic>
#include <cstdint>

#include "MString.h"

class MArgBase {
 public:
  MArgBase() = default;
  MArgBase(const MArgBase&) = default;
  MArgBase& operator=(const MArgBase&) = default;
  virtual ~MArgBase() = default;

  // Every record of the family accepts itself; an entry refuses a record
  // that answers false.
  virtual bool IsValid() const { return true; }

  // The caller's stop (cancel) flag. A null pointer is refused: nothing
  // changes and the answer is false.
  bool SetStopFlagPtr(std::atomic<bool>* flag) {
    if (!flag) return false;
    m_pStopFlag = flag;
    return true;
  }
  std::atomic<bool>* GetStopFlagPtr() const { return m_pStopFlag; }
  // The flag's value; false without a flag.
  bool IsStop() const { return m_pStopFlag && m_pStopFlag->load(); }

  // The caller's can-kill flag (null accepted).
  void SetCanKillPtr(std::atomic<bool>* flag) { m_pCanKill = flag; }
  std::atomic<bool>* GetCanKillPtr() const { return m_pCanKill; }

  std::atomic<bool>* m_pStopFlag = nullptr;
  std::atomic<bool>* m_pCanKill = nullptr;
};

class MMuxBaseArg : public MArgBase {
 public:
  MString m_outputFile;            // the output VOB
  MString m_outListFile;           // the out list beside it; empty: none
  MString m_logFile;               // the step's log; empty: none
  MString m_messageFile;           // the message file; empty: none
  int32_t m_firstVobId = 1;        // VOB_IDN of the first VOB written (below 1: 1)
  int32_t m_lbnBase = 0;           // first sector of the step's first pack (negative: 0)
  int32_t m_outListLbnOffset = 0;  // added to the sector columns of the out list
  int32_t m_outListNoOffset = 0;   // added to the running number of the out list
  int32_t m_deleteTempFiles = 1;   // delete the input lists (and templates) at the end
  int32_t m_generatorOption = 0;   // set by the navigation file generator for the VOB maker
  int32_t m_started = 0;           // written by the entry: 1 once it runs
  MString m_text1;
  MString m_text2;
  MString m_text3;              // the VOB maker's room for its own error text
  int32_t m_pesScrambling = 0;  // mark PES packets as scrambled
  int32_t m_adaptationId = 0;   // 0 read-only disc, 1 recordable disc
  // 0: the output is one file. Else a new output made by one multiplexer
  // run is written in parts, the next one starting where a VOBU's last
  // sector would reach the part's first sector plus this many (the split
  // of a title set's VOB files), so that each part can become a file.
  int32_t m_partSectors = 0;
};

class MMuxArg : public MMuxBaseArg {
 public:
  static constexpr int kAudioFileCount = 8;

  MString m_muxListFile;                  // when set, the streams come from it
  MString m_cellListFile;                 // empty: dvd_mux writes a default one and names it here
  MString m_navListFile;                  // PCI and DSI template files
  MString m_videoFile;                    // single-file form: video stream 1
  MString m_audioFiles[kAudioFileCount];  // single-file form; the first empty one ends them
  MString m_subpictFile;                  // single-file form: sub-picture stream 1
  MString m_parameterFile;                // timing state from the previous job
  MString m_nextParameterFile;            // timing state for the next job
  int32_t m_angleNo = 0;                  // 1..9 in a multi-angle block, else 0
  int32_t m_interleaveNo = 0;             // 1.. in an interleaved block; ignored with an angle
  int32_t m_append = 0;                   // block number (the VOB maker's block index); non-zero appends
  int32_t m_seamlessFlags = 0;            // 1 seamless start, 2 seamless end, 3 both
  int32_t m_preUnit = 0;                  // the VOB enters an angle block: last 1.5 s as pre-unit
  int32_t m_stripSeqEnd = 0;              // angle or seamless end: drop the final sequence end code
  int32_t m_stillMode = 0;                // a still picture: rate from its size, no navigation rewrite
  int32_t m_unused = 0;                   // always 0; read by no step
  int32_t m_lastPackNo = 0;               // written on success: the last pack of the last VOBU
};

class MMakeVobArg : public MMuxBaseArg {
 public:
  MString m_infoListFile;
  MString m_muxListFile;
  MString m_navListFile;
  MString m_cellListFile;
  MString m_parameterFile;
  MString m_vobInfoFile;        // the VOF file written beside the out list
  int32_t m_seamlessFlags = 0;  // as MMuxArg::m_seamlessFlags
  int32_t m_preUnit = 0;        // passed on as MMuxArg::m_preUnit
  int32_t m_stripSeqEnd = 0;    // passed on as MMuxArg::m_stripSeqEnd
  int32_t m_unused = 0;         // always 0; read by no step
};

class MIlvArg : public MMuxBaseArg {
 public:
  MString m_ilvListFile;
  int32_t m_append = 0;          // in: the VOB maker's block index; non-zero appends
  int32_t m_lastSector = 0;      // out: last sector written, relative to the first pack
  int32_t m_listSectorBase = 0;  // in: added to the out list's sector columns
  int32_t m_lastSectorCopy = 0;  // out: the same value as m_lastSector
  int32_t m_vobuNoBase = 0;      // in: added to the out list's VOBU numbers
  int32_t m_nextVobuNo = 0;      // out: the base plus the VOBU rows written
};

class MRemakeVobArg : public MMuxBaseArg {
 public:
  // Plain texts owned by the caller.
  const char16_t* m_vobPath = nullptr;
  const char16_t* m_vobuListPath = nullptr;
  const char16_t* m_logPath = nullptr;
  int32_t m_vobId = 1;
  int32_t m_firstLbn = 0;
  int32_t m_remakeOption = 0;  // the APS type, 0..3
};
