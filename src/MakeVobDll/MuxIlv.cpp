// MuxIlv's options, message front, block steps and streams: see MuxIlv.h.
#include "MuxIlv.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "IlvVob.h"
#include "MakeVobText.h"
#include "MessageAction.h"
#include "MessageMgr.h"

using makevob::FromAnsi;

namespace {

void Inform(const char16_t* text) { CMessageAction::Inform(nullptr, text, kMessageTargetDefault); }

// Mux list stream types the VOB maker makes a stream of: "V" 1, "S" 2,
// "MN" 3, "SL" 4, "ST" 5 (compared without regard to case); 0 for others.
int StreamTypeOfWord(const std::string& word) {
  // The order of the table is the numbering: "mn" is raised to "MN", matches index 2 and gives 3.
  // Inserting a word anywhere but at the end renumbers the types after it, and the loop bound must
  // follow the table's size.
  static const char* const kWords[] = {"V", "S", "MN", "SL", "ST"};
  std::string upper = word;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int i = 0; i < 5; ++i) {
    if (upper == kWords[i]) return i + 1;
  }
  return 0;
}

// A file counts as existing when it opens for reading, so one that is there but cannot be opened
// is treated like a missing one.
bool FileExists(const MString& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace

MuxIlv::MuxIlv() = default;
MuxIlv::~MuxIlv() = default;

// Must run before the block steps: it sets the paths, the starting counters and the stop flags
// that each stream is later given. Empty log and parameter paths leave their "given" flags false,
// except for the parameter path derived on the info-list road.
void MuxIlv::SetCmdOption(const Options& options) {
  m_outputFile = options.outputFile;
  m_outListFile = options.outListFile;
  m_infoListFile = options.infoListFile;
  m_muxListFile = options.muxListFile;
  m_navListFile = options.navListFile;
  m_cellListFile = options.cellListFile;
  if (!options.logFile.IsEmpty()) {
    m_logFile = options.logFile;
    m_logGiven = true;
  }
  if (!options.parameterFile.IsEmpty()) {
    m_parameterFile = options.parameterFile;
    m_parameterGiven = true;
  } else if (!m_infoListFile.IsEmpty()) {
    // An info list "job/info.txt" gives "job/params.txt". Only a path derived here is noted in
    // m_derivedParameterFile, which is how DeleteDerivedParameterFile tells it from one the caller
    // named. On the mux-list road without a parameter file the path stays empty.
    m_parameterFile = FolderOfInfoList() + u"params.txt";
    m_derivedParameterFile = m_parameterFile;
    m_parameterGiven = true;
  }
  m_ilvListFile = m_outListFile + u".ilv";
  // A zero id keeps the default of 1. The test on the current block keeps a later call from
  // resetting an id that has already moved on.
  if (options.vobId != 0 && m_currentBlock == 0) m_vobId = options.vobId;
  if (options.firstLbn != 0 && m_firstLbn == 0) m_firstLbn = options.firstLbn;
  m_pesScrambling = options.pesScrambling;
  m_adaptationId = options.adaptationId;
  m_entersAngleBlock = options.entersAngleBlock;
  m_endsInAngleOrSeamless = options.endsInAngleOrSeamless;
  m_partSectors = options.partSectors;
  SetStopFlagPtr(options.stopFlag);
  SetCanKillPtr(options.canKill);
  // The message front names the VOB being made.
  const std::u16string_view out = m_outputFile.view();
  // "out/a.vob" gives the prefix "a.vob"; a path without a separator is used whole.
  const size_t slash = out.find_last_of(u"/\\");
  m_prefix = MString(slash == std::u16string_view::npos ? out : out.substr(slash + 1));
}

MString MuxIlv::FolderOfInfoList() const { return makevob::FolderOf(m_infoListFile); }

void MuxIlv::Report(int kind, const char16_t* text) {
  MString message;
  message.Format(u"%s : %s", m_prefix, text);
  GetMessageMgr().ReportTo(kind, message.c_str(), m_messageFile.c_str());
}

// A current block outside the table counts as not interleaved.
bool MuxIlv::CurrentBlockInterleaved() const {
  return m_currentBlock < static_cast<int>(m_blocks.size()) &&
         m_blocks[static_cast<size_t>(m_currentBlock)].interleaved != 0;
}

// Joins between blocks of one job are always seamless; only the job's outer ends follow the
// caller. With three blocks, block 0 gets the caller's start and end 1, block 1 gets 1 and 1, and
// block 2 gets start 1 and the caller's end. A single block keeps both of the caller's values.
void MuxIlv::SetBlockSeamless(int index) {
  m_currentBlock = index;
  m_blockSeamlessStart = m_seamlessStart;
  m_blockSeamlessEnd = m_seamlessEnd;
  if (m_blockCount <= 1) return;
  if (index == 0) {
    m_blockSeamlessEnd = 1;
  } else if (index == m_blockCount - 1) {
    m_blockSeamlessStart = 1;
  } else {
    m_blockSeamlessStart = 1;
    m_blockSeamlessEnd = 1;
  }
}

// Runs the main stream first, then the angles group by group, and stops at the first failure. The
// sector and row counters move on here only for a block without angles; for a block with angles
// Interleave does it, since the final sectors are known only after interleaving.
int MuxIlv::DoMux() {
  MuxVob* main = m_main_mux_vob.get();
  if (!main) {
    ShowMakeVobError(u"m_main_mux_vob is NULL in DoMux()");
    return 4;
  }
  m_streamsMultiplexed = 0;
  const bool interleaved = CurrentBlockInterleaved();
  // Without angles the main stream writes straight into the final files. With angles it keeps the
  // numbered stream files from PrepareBlock, because those are the interleaver's input.
  if (!interleaved || m_mux_vob_list.empty()) {
    main->m_outputFile = m_outputFile;
    main->m_outListFile = m_outListFile;
  }
  if (!interleaved && m_currentBlock != 0) main->m_blockNo = m_currentBlock;
  // Only a VOB that one plain run makes whole may be written in parts:
  // later blocks append to it.
  main->m_partSectors = !interleaved && m_blockCount <= 1 ? m_partSectors : 0;
  if (!interleaved) {
    main->m_outListNoOffset = m_outListNoOffset;
    main->m_outListLbnOffset = m_outListLbnOffset;
    // The last plain block has no successor, so the index is checked against both the table and
    // the block count before the next block is looked at.
    const size_t next = static_cast<size_t>(m_currentBlock) + 1;
    if (next < m_blocks.size() && static_cast<int>(next) < m_blockCount && m_blocks[next].interleaved)
      main->m_entersAngleBlock = 1;
  }
  Inform(u"Multiplexing VOB Main Stream");
  main->SetStopFlagPtr(GetStopFlagPtr());
  main->SetCanKillPtr(GetCanKillPtr());
  int code = main->DoMux();
  if (code != 0) {
    // A stop by the caller also comes back as a nonzero code, but it is no error to show.
    if (!IsStop()) ShowMakeVobError(u"MuxIlv : Do Multiplexer Error : DoMux");
    return code;
  }
  // Counts the main stream and then each finished angle, so the first angle is announced as number
  // 1. Interleave adds the total to m_vobId: with a main stream and two angles, id 1 becomes 4 for
  // the next block.
  m_streamsMultiplexed = 1;
  if (interleaved && !m_mux_vob_list.empty()) {
    for (const auto& group : m_mux_vob_list) {
      for (const auto& vob : group->m_vobs) {
        MString text;
        text.Format(u"Multiplexing VOB Angle Stream %d", m_streamsMultiplexed);
        Inform(text.c_str());
        vob->SetStopFlagPtr(GetStopFlagPtr());
        vob->SetCanKillPtr(GetCanKillPtr());
        if ((code = vob->DoMux()) != 0) return code;
        ++m_streamsMultiplexed;
      }
    }
    return AppendAngleParameters();
  }
  // m_result is taken as the last sector's number, hence the added one: 999 moves both counters on
  // by 1000. The two differ by the caller's first sector, as m_outListLbnOffset starts from 0 in
  // each job.
  m_firstLbn += main->m_result + 1;
  m_outListLbnOffset += main->m_result + 1;
  m_outListNoOffset = main->m_lastRowNo;
  return 0;
}

// Acts only in the last block, since the streams of every block are given this same path and a
// later block may still need what earlier ones left in it.
void MuxIlv::DeleteDerivedParameterFile() {
  if (m_currentBlock == m_blockCount - 1 && !m_derivedParameterFile.IsEmpty())
    makevob::RemoveFile(m_derivedParameterFile);
}

// Follows a successful DoMux, whose stream count it uses. Order matters: the list of streams must
// be written before the run that reads it, and the counters move on only after that run succeeds,
// because the bases handed to it belong to the current block.
int MuxIlv::Interleave() {
  // Nothing to interleave: DoMux has already moved the sectors on, so only the VOB ids remain to
  // be advanced.
  if (!CurrentBlockInterleaved() || m_mux_vob_list.empty()) {
    m_vobId += m_streamsMultiplexed;
    DeleteDerivedParameterFile();
    return 0;
  }
  int code = MakeIlvList();
  if (code != 0) return code;
  if (!m_ilv_vob) {
    ShowMakeVobError(u"Cannot Allocate Memeory for m_ilv_vob");
    return 1;
  }
  m_ilv_vob->m_blockIndex = m_currentBlock;
  m_ilv_vob->m_vobuNoBase = m_outListNoOffset;
  m_ilv_vob->m_listSectorBase = m_outListLbnOffset;
  MString text;
  text.Format(u"Interleaving VOB, Block No %d", m_currentBlock + 1);
  Inform(text.c_str());
  m_ilv_vob->SetStopFlagPtr(GetStopFlagPtr());
  m_ilv_vob->SetCanKillPtr(GetCanKillPtr());
  if ((code = m_ilv_vob->DoIlv()) != 0) return code;
  m_firstLbn += m_ilv_vob->m_lastSector + 1;
  m_outListLbnOffset += m_ilv_vob->m_lastSectorCopy + 1;
  m_vobId += m_streamsMultiplexed;
  m_outListNoOffset = m_ilv_vob->m_nextVobuNo;
  DeleteDerivedParameterFile();
  DeleteAngleParameters();
  return 0;
}

// Takes its paths from the block's streams, so it must run before DestroyBlock; afterwards only
// the interleaver list would be removed.
void MuxIlv::DeleteBlockTemporaries() {
  makevob::RemoveFile(m_ilvListFile);
  MuxVob* main = m_main_mux_vob.get();
  if (!main) return;
  makevob::RemoveFile(main->m_muxListFile);
  // A main stream without angles has written into the final VOB and out list. Going on from here
  // would delete the finished result.
  if (m_mux_vob_list.empty()) return;
  makevob::RemoveFile(main->m_outListFile);
  makevob::RemoveFile(main->m_outputFile);
  for (const auto& group : m_mux_vob_list) {
    for (const auto& vob : group->m_vobs) {
      makevob::RemoveFile(vob->m_muxListFile);
      makevob::RemoveFile(vob->m_outListFile);
      makevob::RemoveFile(vob->m_outputFile);
    }
  }
}

// The angles point at the main stream through m_main, so both are dropped together. The
// interleaver object stays until PrepareBlock replaces it for the next block with angles.
void MuxIlv::DestroyBlock() {
  m_main_mux_vob.reset();
  m_mux_vob_list.clear();
  m_hasSeamlessAngles = false;
}

// Only the first row with a known stream type makes a stream; the rows after it are not looked at
// here. A list without such a row returns 0 and adds nothing, so callers that need a stream must
// check for it.
int MuxIlv::ReadMuxListFile(const makevob::InfoLine& line, const MString& streamOutList,
                            const MString& streamOutput) {
  std::vector<std::string> lines;
  if (!makevob::ReadLines(FromAnsi(line.muxList).ToUtf8(), lines)) {
    MString text;
    text.Format(u"MuxIlv : Cannot Open Mux_list File : %s", FromAnsi(line.muxList));
    ShowMakeVobError(text.c_str());
    return 9;
  }
  for (const std::string& raw : lines) {
    if (raw.empty() || raw[0] == '#') continue;
    char word[64], time[64];
    int number = 0;
    // The width 63 leaves room for the terminating zero in the 64-byte buffers. Rows with fewer
    // than three readable fields are skipped.
    if (std::sscanf(raw.c_str(), "%63s %d %63s", word, &number, time) != 3) continue;
    const int streamType = StreamTypeOfWord(word);
    if (streamType >= 1 && streamType <= 5) return AddMuxVob(line, streamType, streamOutList, streamOutput);
  }
  return 0;
}

int MuxIlv::AddMuxVob(const makevob::InfoLine& line, int streamType, const MString& streamOutList,
                      const MString& streamOutput) {
  if (line.vobType == makevob::kVobNone || streamType == 0) return 0;
  // A block that does not join onto earlier material starts without old parameters. As this comes
  // before the copying below, an angle of such a block gets a path for its copy but no file yet.
  if (m_blockSeamlessStart == 0) makevob::RemoveFile(m_parameterFile);
  MString parameterFile = m_parameterFile;
  // Each angle works on its own parameter file, "params.txt.1", "params.txt.2" and so on, while
  // MAIN uses the file itself. The copies are made while the block is prepared, before any stream
  // runs, so an angle starts from the state before the block and not from what MAIN adds.
  if (line.vobType != makevob::kVobMain) {
    MString copy;
    copy.Format(u"%s.%d", m_parameterFile, static_cast<int>(m_angleParameterCopies.size()) + 1);
    m_angleParameterCopies.push_back(copy);
    parameterFile = copy;
    if (FileExists(m_parameterFile)) {
      std::vector<std::string> lines;
      int code = 0;
      MString text;
      if (!makevob::ReadLines(m_parameterFile.ToUtf8(), lines)) {
        text.Format(u"Cannot Open Read Param File : %s", m_parameterFile);
        code = 35;
      } else {
        std::string all;
        for (const std::string& l : lines) all += l;
        if (!makevob::WriteText(copy.ToUtf8(), all)) {
          text.Format(u"Cannot Create Param File : %s", copy);
          code = 36;
        }
      }
      if (code != 0) {
        ShowMakeVobError(text.c_str());
        text.Format(u"Cannot Copy Param File : %s", m_parameterFile);
        ShowMakeVobError(text.c_str());
        return code;
      }
    }
  }
  auto vob = std::make_unique<MuxVob>();
  if (line.vobType != makevob::kVobMain) {
    vob->m_nextParameterFile = m_parameterFile;
    vob->m_nextParameterGiven = !m_parameterFile.IsEmpty();
  }
  vob->m_outputFile = streamOutput;
  vob->m_outListFile = streamOutList;
  vob->m_muxListFile = FromAnsi(line.muxList);
  vob->m_navListFile = FromAnsi(line.navList);
  vob->m_cellListFile = FromAnsi(line.cellList);
  vob->m_logFile = m_logFile;
  vob->m_logGiven = m_logGiven;
  // A zero id or first sector leaves the stream's own default in place.
  if (m_vobId != 0) vob->m_vobId = m_vobId;
  if (m_firstLbn != 0) vob->m_firstLbn = m_firstLbn;
  vob->m_pesScrambling = m_pesScrambling;
  vob->m_adaptationId = m_adaptationId;
  vob->m_entersAngleBlock = m_entersAngleBlock;
  vob->m_endsInAngleOrSeamless = m_endsInAngleOrSeamless;
  vob->m_forceSeamless = 0;
  vob->m_parameterFile = parameterFile;
  vob->m_parameterGiven = !parameterFile.IsEmpty();
  // The stream points back at this object, which also owns it and therefore outlives it.
  vob->m_work = this;
  vob->m_seamlessStart = m_blockSeamlessStart;
  vob->m_seamlessEnd = m_blockSeamlessEnd;
  vob->m_streamNo = line.streamNo;
  vob->m_vobType = line.vobType;
  // MAIN gets 0 for now; LinkAngles gives it the block's type once all the angles are known.
  vob->m_interleaveType = line.vobType == makevob::kVobSm || line.vobType == makevob::kVobNsm    ? 1
                          : line.vobType == makevob::kVobPrn || line.vobType == makevob::kVobMlt ? 2
                                                                                                 : 0;
  vob->m_videoStandard = m_videoStandard;
  vob->m_partStart = line.partStart;
  vob->m_partEnd = line.partEnd;
  vob->m_ilvLength = line.ilvLength;
  vob->m_interval = line.interval;
  vob->m_deleteLists = 1;
  if (line.vobType == makevob::kVobMain) {
    m_main_mux_vob = std::move(vob);
    return 0;
  }
  // Streams of one order share a group. The search need not stop at a match, as a new group is
  // made only when the order has none yet.
  MuxTimeNode* group = nullptr;
  for (const auto& g : m_mux_vob_list) {
    if (g->m_order == line.order) group = g.get();
  }
  if (!group) {
    m_mux_vob_list.push_back(std::make_unique<MuxTimeNode>(line.order, line.partStart, line.partEnd));
    group = m_mux_vob_list.back().get();
  }
  // All streams of a group must cover the same part. PrepareBlock sets the block's own times on
  // each line, so lines coming from there agree.
  if (group->m_partStart != line.partStart || group->m_partEnd != line.partEnd) {
    const int type = makevob::FrameTypeOfStandard(m_videoStandard);
    MString text;
    text.Format(u"mismatch timecode in the list : start(%s <-> %s)  end(%s <-> %s)",
                FromAnsi(makevob::TimecodeText(line.partStart, type)),
                FromAnsi(makevob::TimecodeText(group->m_partStart, type)),
                FromAnsi(makevob::TimecodeText(line.partEnd, type)),
                FromAnsi(makevob::TimecodeText(group->m_partEnd, type)));
    ShowMakeVobError(text.c_str());
    return 26;
  }
  return group->AddMuxVob(std::move(vob));
}

// Runs after all lines of the block are read, since MAIN's type depends on every angle: a single
// SM or NSM stream in any group makes it 1, otherwise it is 2. Numbers start at 2 in each group,
// so two angles get 2 and 3.
void MuxIlv::LinkAngles() {
  bool seamless = false;
  for (const auto& group : m_mux_vob_list) {
    int angle = 2;
    for (const auto& vob : group->m_vobs) {
      vob->m_main = m_main_mux_vob.get();
      vob->m_angleNo = angle++;
      if (vob->m_vobType == makevob::kVobSm || vob->m_vobType == makevob::kVobNsm) seamless = true;
    }
  }
  m_hasSeamlessAngles = seamless;
  if (!m_mux_vob_list.empty() && m_main_mux_vob) {
    m_main_mux_vob->m_interleaveType = seamless ? 1 : 2;
    m_main_mux_vob->m_blockHasSeamlessAngles = seamless;
  }
}

// Collects the rows in memory, the main stream first and the angles in the order DoMux ran them,
// and writes the file only when every stream has delivered its rows.
int MuxIlv::MakeIlvList() {
  if (!m_main_mux_vob) {
    ShowMakeVobError(u"MuxIlv : main mux stream is NULL : MakeIlvList");
    return 4;
  }
  if (m_ilvListFile.IsEmpty()) {
    ShowMakeVobError(u"MuxIlv : MString Ilv_list is NULL : MakeIlvList");
    return 4;
  }
  std::string rows;
  int code = m_main_mux_vob->OutIlvList(rows);
  for (const auto& group : m_mux_vob_list) {
    for (const auto& vob : group->m_vobs) {
      if (code == 0) code = vob->OutIlvList(rows);
    }
  }
  if (code != 0) return code;
  std::ofstream out(m_ilvListFile.ToUtf8(), std::ios::binary | std::ios::trunc);
  if (!out) {
    MString text;
    text.Format(u"Cannot Open Ilv_list File : %s", m_ilvListFile);
    ShowMakeVobError(text.c_str());
    return 31;
  }
  out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
  out.close();
  // The check comes after close because buffered data may fail only when it is flushed.
  if (out.fail()) {
    ShowMakeVobError(u"MuxVob : Write Ilv_list File Error : OutIlvList");
    return 32;
  }
  return 0;
}

// Called after all angles have run. The copies are added behind MAIN's parameters in the order the
// streams were read, so the next block finds one file holding them all.
int MuxIlv::AppendAngleParameters() {
  for (const MString& copy : m_angleParameterCopies) {
    // A copy is made only of an existing parameter file; without one there
    // is nothing to carry back.
    if (!FileExists(copy)) continue;
    std::vector<std::string> lines;
    MString text;
    if (!makevob::ReadLines(copy.ToUtf8(), lines)) {
      text.Format(u"Cannot Open Read Param File : %s", copy);
      ShowMakeVobError(text.c_str());
      return 35;
    }
    std::ofstream out(m_parameterFile.ToUtf8(), std::ios::binary | std::ios::app);
    for (const std::string& l : lines) out.write(l.data(), static_cast<std::streamsize>(l.size()));
    out.close();
    if (out.fail()) {
      text.Format(u"Cannot Create Param File : %s", m_parameterFile);
      ShowMakeVobError(text.c_str());
      return 36;
    }
  }
  return 0;
}

// Clearing the list also restarts the numbering of the copies at 1 for the next block with angles.
void MuxIlv::DeleteAngleParameters() {
  for (const MString& copy : m_angleParameterCopies) makevob::RemoveFile(copy);
  m_angleParameterCopies.clear();
}
