// MuxVob and MuxTimeNode: see MuxVob.h.
#include "MuxVob.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ArgBase.h"
#include "InfoLine.h"
#include "MakeVob.h"
#include "MakeVobText.h"
#include "MuxIlv.h"

// Runs the multiplexer for one stream of a block and works out which sectors bound the stream's
// part. DoMux fills the argument record from the members, calls the engine, then has
// GetOutListInfo turn the out list's rows into sector bounds kept in the members. OutIlvList
// prints those bounds, so it belongs after DoMux. A stream that is not the main one copies its
// offset sectors from m_main, which therefore has to be run first.
MuxVob::~MuxVob() = default;

void MuxVob::FillMuxArg(MMuxArg& arg) const {
  arg.m_muxListFile = m_muxListFile;
  arg.m_cellListFile = m_cellListFile;
  arg.m_navListFile = m_navListFile;
  arg.m_outputFile = m_outputFile;
  arg.m_outListFile = m_outListFile;
  if (m_logGiven) arg.m_logFile = m_logFile;
  if (m_work && !m_work->GetMessageFile().IsEmpty()) arg.m_messageFile = m_work->GetMessageFile();
  arg.m_firstVobId = m_vobId;
  arg.m_lbnBase = m_firstLbn;
  arg.m_outListLbnOffset = m_outListLbnOffset;
  arg.m_outListNoOffset = m_outListNoOffset;
  arg.m_deleteTempFiles = m_deleteLists;
  arg.m_pesScrambling = m_pesScrambling ? 1 : 0;
  arg.m_adaptationId = m_adaptationId;
  // The main stream of an interleaved block gets number 1: as an angle when the block has SM or
  // NSM angles, as an interleave number otherwise. Without interleaving neither is set for it, and
  // the record keeps its own values.
  if (m_vobType == makevob::kVobMain && m_interleaveType != 0) {
    if (m_blockHasSeamlessAngles) {
      arg.m_angleNo = 1;
    } else {
      arg.m_interleaveNo = 1;
    }
  } else if (m_vobType == makevob::kVobPrn || m_vobType == makevob::kVobMlt) {
    arg.m_interleaveNo = 1;
  } else if (m_vobType == makevob::kVobSm || m_vobType == makevob::kVobNsm) {
    arg.m_angleNo = m_angleNo;
  }
  if (m_blockNo != 0) arg.m_append = m_blockNo;
  arg.m_partSectors = m_partSectors;
  // Start counts 1 and end counts 2, and m_forceSeamless replaces only the start: forced with
  // m_seamlessEnd 1 gives 1 + 2 = 3. The values 2 and 3 tested below thus mean a seamless end.
  const int32_t seamless = (m_forceSeamless ? 1 : m_seamlessStart) + 2 * m_seamlessEnd;
  arg.m_seamlessFlags = seamless;
  arg.m_preUnit = m_entersAngleBlock && m_interleaveType == 0 ? 1 : 0;
  arg.m_stripSeqEnd =
      m_endsInAngleOrSeamless || m_interleaveType != 0 || seamless == 2 || seamless == 3 ? 1 : 0;
  if (m_parameterGiven) arg.m_parameterFile = m_parameterFile;
  if (m_nextParameterGiven) arg.m_nextParameterFile = m_nextParameterFile;
  if (GetStopFlagPtr()) arg.SetStopFlagPtr(GetStopFlagPtr());
  arg.SetCanKillPtr(GetCanKillPtr());
}

int MuxVob::DoMux() {
  MMuxArg arg;
  FillMuxArg(arg);
  const int code = GetMakeVobEngines().mux(&arg);
  // Stored before the code is tested, so a failed run also leaves its last pack number.
  m_result = arg.m_lastPackNo;
  if (code != 0) return code;
  const int info = GetOutListInfo();
  if (info != 0) {
    ShowMakeVobError(u"MuxVob : GetOutListInfo Error : DoMux");
    return info;
  }
  return 0;
}

namespace {

// One counting row of an out list.
struct OutRow {
  int number = 0;
  int first = 0;
  int last = 0;
  int frames = 0;
};

bool ParseOutRow(const std::string& line, OutRow& row) {
  if (line.empty() || line[0] == '#') return false;
  char type[64], cell[64];
  int vobId = 0, cellId = 0, consumed = 0;
  // The %n count is not part of sscanf's return value, so a full match is 7. It marks where the
  // quoted names begin, whose blanks %s would split.
  if (std::sscanf(line.c_str(), "%63s %d %d %d %63s %d %d%n", type, &row.number, &row.first, &row.last, cell,
                  &vobId, &cellId, &consumed) != 7)
    return false;
  size_t at = static_cast<size_t>(consumed);
  std::string scene, data;
  if (!makevob::NextQuoted(line, at, scene) || !makevob::NextQuoted(line, at, data)) return false;
  int streamId = 0;
  return std::sscanf(line.c_str() + at, "%d %d", &streamId, &row.frames) == 2;
}

}  // namespace

// Adds up the rows' frame counts and moves each part frame to the nearer row boundary. With rows
// of 15 frames in sectors 0-99 and 100-199, frame 25 is 5 from the second row's end and 10 from
// its beginning, so a start gives 200 and an end 199; frame 20 gives 100 and 99. A list without
// rows leaves m_startLbn and m_endLbn as they were.
int MuxVob::GetOutListInfo() {
  std::vector<std::string> lines;
  if (!makevob::ReadLines(m_outListFile.ToUtf8(), lines)) return 22;
  const int startFrame = m_partStart;
  const int endFrame = m_partEnd;
  bool first = true, startFixed = false, endFixed = false;
  long long before = 0;
  for (const std::string& line : lines) {
    OutRow row;
    if (!ParseOutRow(line, row)) continue;
    const long long after = before + row.frames;
    if (first) {
      m_startLbn = m_offsetStartLbn = row.first;
      m_endLbn = m_offsetEndLbn = row.last;
    }
    if (!startFixed) {
      if (startFrame >= before && startFrame < after) {
        m_startLbn = after - startFrame < startFrame - before ? row.last + 1 : row.first;
        startFixed = true;
      } else {
        m_startLbn = row.first;
      }
    }
    if (!endFixed) {
      if (endFrame >= before && endFrame < after) {
        // Nearer the row's beginning: the previous row's last sector stays.
        if (after - endFrame < endFrame - before || first) m_endLbn = row.last;
        endFixed = true;
      } else {
        m_endLbn = row.last;
      }
    }
    m_lastRowNo = row.number;
    before = after;
    first = false;
  }
  if (m_vobType == makevob::kVobMain) {
    m_offsetStartLbn = m_startLbn;
    m_offsetEndLbn = m_endLbn;
    return 0;
  }
  if (!m_main) {
    ShowMakeVobError(u"MuxVob : m_main_mux_vob is NULL : GetOutListInfo");
    return 4;
  }
  // The main stream's own GetOutListInfo must have run by now, or these are not yet its bounds.
  m_main->GetMuxOffsetLbn(m_offsetStartLbn, m_offsetEndLbn);
  return 0;
}

// Appends to ilvList, so the order of calls is the order of rows. The sector before the file names
// is m_offsetEndLbn, the one after them this stream's own m_endLbn; GetOutListInfo makes both
// equal for the main stream.
int MuxVob::OutIlvList(std::string& ilvList) const {
  const char* word = makevob::WordOfVobType(m_vobType);
  if (!word) {
    ShowMakeVobError(u"MuxVob : illegal Interleave type : OutIlvList");
    return 4;
  }
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%s %d %d %d ", word, m_vobType == makevob::kVobMain ? 0 : m_angleNo,
                0, m_offsetEndLbn);
  char tail[64];
  std::snprintf(tail, sizeof tail, " %d %d %d\n", 0, m_endLbn, m_interval);
  ilvList += std::string(numbers) + "\"" + makevob::ToAnsi(m_outputFile) + "\" \"" +
             makevob::ToAnsi(m_outListFile) + "\"" + tail;
  return 0;
}

// The node takes ownership; a null pointer is refused before it can enter m_vobs.
int MuxTimeNode::AddMuxVob(std::unique_ptr<MuxVob> vob) {
  if (!vob) {
    ShowMakeVobError(u"MuxTimeNode : mux_vob is NULL : AddMuxVob");
    return 4;
  }
  m_vobs.push_back(std::move(vob));
  return 0;
}
