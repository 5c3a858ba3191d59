// MuxVob: one multiplexer run of the VOB maker (the main stream of a block,
// or one angle or story of an interleaved block), and MuxTimeNode: the
// angle streams of one interleave order of a block.
//
// A run fills an MMuxArg, calls the multiplexer and reads its out list back
// for the sectors that bound the block (GetOutListInfo). Before an
// interleaved block's interleaver run each stream writes its row of the
// ilv list (OutIlvList).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MString.h"
#include "QuillmarkTaskBase.h"

class MuxIlv;
class MMuxArg;

class MuxVob : public MQuillmarkTaskBase {
 public:
  MuxVob() = default;
  MuxVob(const MuxVob&) = delete;
  MuxVob& operator=(const MuxVob&) = delete;
  ~MuxVob() override;

  // Fills the record, runs the multiplexer and reads its out list back.
  int DoMux();
  // The record DoMux hands to the multiplexer.
  void FillMuxArg(MMuxArg& arg) const;
  // The sectors of the out list that bound the stream's part (see the
  // definition); 22 when the out list cannot be read, 4 for an angle
  // without its main stream.
  int GetOutListInfo();
  void GetMuxOffsetLbn(int32_t& start, int32_t& end) const {
    start = m_offsetStartLbn;
    end = m_offsetEndLbn;
  }
  // Writes this stream's ilv list row; 4 for another VOB type, 32 when
  // the row cannot be written.
  int OutIlvList(std::string& ilvList) const;

  MString m_outputFile;
  MString m_outListFile;
  MString m_muxListFile;
  MString m_navListFile;
  MString m_cellListFile;
  MString m_logFile;
  bool m_logGiven = false;
  MString m_parameterFile;
  bool m_parameterGiven = false;
  MString m_nextParameterFile;
  bool m_nextParameterGiven = false;
  int32_t m_vobId = 1;
  int32_t m_firstLbn = 0;
  int32_t m_pesScrambling = 0;
  int32_t m_adaptationId = 0;
  int32_t m_entersAngleBlock = 0;
  int32_t m_endsInAngleOrSeamless = 0;
  int32_t m_forceSeamless = 0;
  int32_t m_seamlessStart = 0;
  int32_t m_seamlessEnd = 0;
  int32_t m_vobType = 0;         // 1 MAIN, 2 SM, 3 NSM, 4 PRN, 5 MLT
  int32_t m_interleaveType = 0;  // 0 none, 1 SM and NSM, 2 PRN and MLT
  int32_t m_streamNo = 0;
  int32_t m_angleNo = 0;   // 2, 3, ... within its group
  int32_t m_interval = 3;  // the interleave interval
  int32_t m_videoStandard = 0;
  int32_t m_partStart = 0;  // frames on the VOB's time line
  int32_t m_partEnd = 0;
  int32_t m_ilvLength = 0;
  int32_t m_deleteLists = 1;
  int32_t m_result = 0;  // the multiplexer's last pack number
  int32_t m_startLbn = 0;
  int32_t m_endLbn = 0;
  int32_t m_offsetStartLbn = 0;
  int32_t m_offsetEndLbn = 0;
  int32_t m_lastRowNo = 0;
  int32_t m_blockNo = 0;
  int32_t m_partSectors = 0;       // MMuxArg::m_partSectors
  int32_t m_outListLbnOffset = 0;  // the work object's second sector counter
  int32_t m_outListNoOffset = 0;   // the work object's carried value
  MuxIlv* m_work = nullptr;
  MuxVob* m_main = nullptr;  // an angle stream's main stream
  // Whether the block of the main stream has an angle of type SM or NSM.
  bool m_blockHasSeamlessAngles = false;
};

class MuxTimeNode {
 public:
  MuxTimeNode(int order, int partStart, int partEnd)
      : m_order(order), m_partStart(partStart), m_partEnd(partEnd) {}

  // 4 without a stream, else 0.
  int AddMuxVob(std::unique_ptr<MuxVob> vob);

  int m_order;
  int m_partStart;
  int m_partEnd;
  std::vector<std::unique_ptr<MuxVob>> m_vobs;
};
