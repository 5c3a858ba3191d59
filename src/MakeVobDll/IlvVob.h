// IlvVob: the interleaver run of one interleaved block. It fills an MIlvArg
// with the block's ilv list, the final VOB and out list, the counters at
// the start of the block and the block index, calls the interleaver and
// keeps its three returned values (last sector, its copy, next VOBU
// number) for the work object's counters.
#pragma once

#include <cstdint>

#include "MString.h"
#include "QuillmarkTaskBase.h"

class MIlvArg;
class MuxIlv;

class IlvVob : public MQuillmarkTaskBase {
 public:
  IlvVob() = default;
  IlvVob(const IlvVob&) = delete;
  IlvVob& operator=(const IlvVob&) = delete;
  ~IlvVob() override;

  void FillIlvArg(MIlvArg& arg) const;
  // The interleaver's code; the returned values are kept on success.
  int DoIlv();

  MString m_outputFile;
  MString m_outListFile;
  MString m_logFile;
  bool m_logGiven = false;
  MString m_ilvListFile;
  int32_t m_vobId = 1;
  int32_t m_firstLbn = 0;
  int32_t m_blockIndex = 0;
  int32_t m_listSectorBase = 0;  // the second sector counter
  int32_t m_vobuNoBase = 0;      // the carried value
  int32_t m_lastSector = 0;
  int32_t m_lastSectorCopy = 0;
  int32_t m_nextVobuNo = 0;
  MuxIlv* m_work = nullptr;
};
