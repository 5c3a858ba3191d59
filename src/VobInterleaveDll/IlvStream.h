// IlvStream: one program stream of the interleaver. An input stream (the
// main stream or one row of a time node) reads a multiplexed VOB and its
// VOBU list into its content tree; the output stream receives the moved
// cells, writes the interleaved VOB and its out list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IlvInfoTree.h"
#include "IlvMuxStream.h"
#include "MString.h"

class MFileUniv;

namespace weftwise {

class DvdIlv;

class IlvStream {
 public:
  IlvStream();
  IlvStream(const IlvStream&) = delete;
  IlvStream& operator=(const IlvStream&) = delete;
  ~IlvStream();

  // outMode 0 an input (read and its tree built), 1 the output created,
  // 2 the output appended to.
  int SetUpStream(const char16_t* muxFile, const char16_t* vobuList, int streamNo, uint32_t rangeStart,
                  uint32_t rangeEnd, int n6, int ilvType, int outMode);
  int SetMuxFile(const char16_t* path, int outMode);
  int SetVobuListFile(const char16_t* path, int outMode);
  // Reads the VOBU list into the tree; 0 or a code.
  int CreateVobSetInfo();
  void SeekToRangeStart();
  // Writes the out list; 0, 4 or 21.
  int OutIlvResults();

  // Takes the first cell of the first block's first VOB out of the tree
  // (null when none is left).
  IlvCellInfo* RemoveCell();
  // Adds the cell to the current block; 0 or 1.
  int PutCell(IlvCellInfo* cell);
  // Appends a new block and makes it current; 0 or 1.
  int CreateBlock();
  IlvCellInfo* GetFirstCell() const;
  // New sectors, VOB and cell ids of every VOBU along the set's chain,
  // then the renumbering from vobId; 0, 16 or 4.
  int RewriteInfoTree(int vobId, uint32_t firstSector);

  // Copies the packs of every VOBU along the chain into the output,
  // rewriting the navigation packs and checking the angles; 0, 33, 34,
  // -10000 when stopped, or a read or write failure.
  int WriteMuxStream();
  // Reads the output back: every pack header and the SCR order; 0, 30,
  // 43 or a read failure.
  int CheckPackHeaders();

  // The figures of one group of ILVUs (angles 1 to 9, audio streams 1 to
  // 8; other stream numbers are left out of the checks).
  struct WriteChecks {
    uint32_t startPts[10] = {};
    uint32_t audioPacks[10][9] = {};
    double firstScr[10] = {};
    bool firstScrSet[10] = {};
    double lastScr = 0.0;
    int lastScrAngle = 0;
    double previousLastScr = 0.0;
    int previousAngle = 0;
  };
  WriteChecks m_checks;

  void SetOwner(DvdIlv* owner) { m_owner = owner; }
  DvdIlv* GetOwner() const { return m_owner; }
  void SetAppend(bool append) { m_append = append; }
  void SetBases(int32_t listSectorBase, int32_t vobuNoBase) {
    m_listSectorBase = listSectorBase;
    m_vobuNoBase = vobuNoBase;
  }

  IlvMuxStream* GetMuxStream() const { return m_stream.get(); }
  IlvVobSetInfo* GetVobSet() const { return m_vob_set.get(); }
  int GetStreamNo() const { return m_streamNo; }
  int GetIlvType() const { return m_ilvType; }
  uint32_t GetRangeStart() const { return m_rangeStart; }
  uint32_t GetRangeEnd() const { return m_rangeEnd; }
  int GetN6() const { return m_n6; }
  const std::string& GetSceneText() const { return m_scene; }
  const std::string& GetDataText() const { return m_data; }
  uint32_t GetLastSector() const { return m_lastSector; }
  uint32_t GetLastSectorCopy() const { return m_lastSectorCopy; }
  int32_t GetNextVobuNo() const { return m_nextVobuNo; }
  const std::string& GetErrorText() const { return m_errorText; }
  const MString& GetVobuListPath() const { return m_vobuListPath; }

  // The least SCR step between two consecutive packs, in 90 kHz units.
  double m_min_delta_scr = 146.28571428571428;

 private:
  std::unique_ptr<IlvMuxStream> m_stream;
  std::unique_ptr<MFileUniv> m_vobu_list;
  MString m_vobuListPath;
  std::unique_ptr<IlvVobSetInfo> m_vob_set;
  std::string m_scene;
  std::string m_data;
  bool m_textsSet = false;
  int m_streamNo = 1;
  uint32_t m_rangeStart = 0;
  uint32_t m_rangeEnd = 0;
  int m_n6 = 5;
  int m_ilvType = 1;
  DvdIlv* m_owner = nullptr;
  bool m_append = false;
  uint32_t m_firstSector = 0;
  uint32_t m_lastSector = 0;
  uint32_t m_lastSectorCopy = 0;
  int32_t m_nextVobuNo = 0;
  int32_t m_listSectorBase = 0;
  int32_t m_vobuNoBase = 0;
  std::string m_errorText;
  std::string m_traceText;
  std::string m_finalErrorText;
};

}  // namespace weftwise
