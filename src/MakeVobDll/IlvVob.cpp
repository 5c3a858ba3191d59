// IlvVob: see IlvVob.h.
#include "IlvVob.h"

#include "ArgBase.h"
#include "MakeVob.h"
#include "MuxIlv.h"

// Copies the block's settings into an interleaver argument, runs the engine on it and takes the
// resulting counters back.
IlvVob::~IlvVob() = default;

void IlvVob::FillIlvArg(MIlvArg& arg) const {
  arg.m_ilvListFile = m_ilvListFile;
  arg.m_outputFile = m_outputFile;
  arg.m_outListFile = m_outListFile;
  if (m_logGiven) arg.m_logFile = m_logFile;
  if (m_work && !m_work->GetMessageFile().IsEmpty()) arg.m_messageFile = m_work->GetMessageFile();
  // A VOB id of 0 counts as not set and becomes 1.
  arg.m_firstVobId = m_vobId != 0 ? m_vobId : 1;
  arg.m_lbnBase = m_firstLbn != 0 ? m_firstLbn : 0;
  arg.m_append = m_blockIndex;
  arg.m_vobuNoBase = m_vobuNoBase;
  arg.m_listSectorBase = m_listSectorBase;
  arg.m_lastSector = 0;
  // The stop flag is handed over only if there is one, while the can-kill pointer is passed on
  // regardless.
  if (GetStopFlagPtr()) arg.SetStopFlagPtr(GetStopFlagPtr());
  arg.SetCanKillPtr(GetCanKillPtr());
}

int IlvVob::DoIlv() {
  MIlvArg arg;
  FillIlvArg(arg);
  const int code = GetMakeVobEngines().ilv(&arg);
  // On failure the three counters keep their earlier values.
  if (code != 0) return code;
  m_lastSector = arg.m_lastSector;
  m_lastSectorCopy = arg.m_lastSectorCopy;
  m_nextVobuNo = arg.m_nextVobuNo;
  return 0;
}
