// dvd_ilv: the interleaver's entry and the run of its steps; see DvdIlv.h.
#include "DvdIlv.h"

#include <cstdio>

#include "IlvStream.h"
#include "IlvTimeNode.h"
#include "IlvTrace.h"
#include "MessageAction.h"
#include "MessageMgr.h"

namespace weftwise {

namespace {

void Error(const char16_t* text) { CMessageAction::Error(nullptr, text); }

std::string BaseName(const MString& path) {
  const std::string text = path.ToUtf8();
  const size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Ends every run: the termination lines and messages of a failure, then
// the run's object goes.
void TerminateIlv(int code, std::unique_ptr<DvdIlv> ilv, MIlvArg& arg) {
  // Code 0 reports nothing and only lets the object go. A failure is reported up to four ways: the
  // run's log, stderr, a message to the user and the message file.
  if (code != 0) {
    const std::string line = IlvFormat("  DvdIlv Error : %d\n", code);
    // ilv is null when its allocation failed; the log line is then left out, while stderr still
    // gets the same text.
    if (ilv) ilv->WriteLog(line.c_str());
    std::fprintf(stderr, "DVD interleave terminated (error=%d)\n", code);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // A run ended by the user's stop raises no error message here, though the stderr lines above
    // and the message file entry below are still written.
    if (!arg.IsStop())
      CMessageAction::Error(nullptr, MString::FromUtf8(IlvFormat("Terminated Interleaving (%s).",
                                                                 BaseName(arg.m_outputFile).c_str()))
                                         .c_str());
    // The message file's path is read from the run's object, so this must come before the reset
    // below.
    if (ilv && !ilv->GetMessageFile().IsEmpty())
      ReportMessageTo(CMessageMgr::kError, u"Interleaving terminated", ilv->GetMessageFile().c_str());
  }
  ilv.reset();
}

}  // namespace

// Gives the file-local function above external linkage. The object is taken over by value and is
// gone when this returns, so callers must not use it afterwards.
void TerminateIlvRun(int code, std::unique_ptr<DvdIlv> ilv, MIlvArg& arg) {
  TerminateIlv(code, std::move(ilv), arg);
}

// Runs the steps in a fixed order and returns the first non-zero code, worded by IlvResultText. It
// does no termination of its own: dvd_ilv hands the code to TerminateIlvRun on success and failure
// alike.
int DvdIlv::Run(MIlvArg& arg) {
  if (!arg.m_messageFile.IsEmpty()) SetMessageFile(arg.m_messageFile);
  // Only the low 16 bits of the VOB id are kept, so 65537 becomes 1.
  m_vobId = static_cast<uint16_t>(arg.m_firstVobId & 0xFFFF);
  m_firstSector = static_cast<uint32_t>(arg.m_lbnBase);
  if (!arg.m_logFile.IsEmpty()) {
    m_logPath = arg.m_logFile.ToUtf8();
    // A trial opening that finds an unusable log path before any work is done. Mode "a" creates a
    // missing file and keeps the contents of an existing one.
    FILE* file = std::fopen(m_logPath.c_str(), "a");
    if (!file) {
      m_detail = IlvFormat(" (%s)", m_logPath.c_str());
      Error(u"Dvd_ilv : Open Write Log File Error");
      return 23;
    }
    std::fclose(file);
  }
  if (arg.m_ilvListFile.IsEmpty()) {
    Error(u"Dvd_ilv : Input Ilv List File Mem Error");
    return 5;
  }
  // The message is the same for every failure of the list; the code passed on is what tells the
  // causes apart.
  if (const int result = SetInputIlvList(arg.m_ilvListFile.c_str()); result != 0) {
    Error(u"Dvd_ilv : Open Read Input Ilv List File Error");
    return result;
  }
  if (arg.m_outputFile.IsEmpty()) {
    Error(u"Dvd_ilv : Output Ilv Vob File Mem Error");
    return 16;
  }
  if (arg.m_outListFile.IsEmpty()) {
    Error(u"Dvd_ilv : Output Ilv_list File Mem Error");
    return 19;
  }
  {
    // The stream stays local until its setup has succeeded, so a failed setup destroys it on
    // return and it never becomes the run's output stream.
    std::unique_ptr<IlvStream> out(new (std::nothrow) IlvStream());
    if (!out) {
      Error(u"Dvd_ilv : Open Output Ilv_list File Error");
      return 1;
    }
    WriteLog(IlvFormat("\nInterleaving VOB : %s\n", arg.m_outputFile.ToUtf8().c_str()).c_str());
    out->SetOwner(this);
    out->SetAppend(arg.m_append != 0);
    const int result = out->SetUpStream(arg.m_outputFile.c_str(), arg.m_outListFile.c_str(), 1, 0, 0, 0, 1,
                                        arg.m_append != 0 ? 2 : 1);
    if (result != 0) {
      // The error text has to be fetched now, because returning destroys out.
      m_detail = out->GetErrorText();
      Error(u"Dvd_ilv : Open Output Ilv_list File Error");
      return result;
    }
    SetOutStream(std::move(out));
  }
  // Reconfigure: the output tree, its ILVUs and their links.
  int result = m_main_stream ? 0 : 5;
  // Without time nodes both tree steps, this one and the rewrite below, are skipped with result 0,
  // and the run goes on to DoIlv.
  if (result == 0 && !m_time_nodes.empty()) {
    result = GenerateNewInfoTree();
    IlvVobSetInfo* set = result == 0 ? m_out_stream->GetVobSet() : nullptr;
    // A missing VOB set turns into code 4, which also keeps LinkIlvus below from being called on a
    // null pointer.
    if (result == 0 && !set) result = 4;
    // Stops at the first block that fails. The cast is unchecked, so the output tree may hold only
    // IlvBlockInfo objects in this list.
    for (BlockInfo* b = set ? set->blocks.first : nullptr; result == 0 && b; b = b->next)
      result = static_cast<IlvBlockInfo*>(b)->DoIlvBlock();
    // The links are made only once every block has been through DoIlvBlock without an error.
    if (result == 0) result = set->LinkIlvus();
  }
  if (result != 0) {
    Error(u"Dvd_ilv : Reconfig Vobset Tree Error");
    return result;
  }
  result = m_main_stream ? 0 : 5;
  // Uses the VOB id and first sector taken from the record at the start of the run, and the tree
  // that the reconfigure step has just built.
  if (result == 0 && !m_time_nodes.empty()) result = m_out_stream->RewriteInfoTree(m_vobId, m_firstSector);
  if (result != 0) {
    Error(u"Dvd_ilv : Rewrite Vobset Tree Error");
    return result;
  }
  SetStopFlagPtr(arg.GetStopFlagPtr());
  SetCanKillPtr(arg.GetCanKillPtr());
  if ((result = DoIlv()) != 0) {
    // After a stop the code is still returned, only the message is left out, as in TerminateIlv.
    if (!arg.IsStop()) Error(u"Dvd_ilv : Interleaving VOB Stream Error");
    return result;
  }
  m_out_stream->SetBases(arg.m_listSectorBase, arg.m_vobuNoBase);
  result = m_out_stream->OutIlvResults();
  // Copied before the result is checked, so the caller's record is filled even when writing the
  // list failed. A return from an earlier step leaves these three fields as they were.
  arg.m_lastSector = static_cast<int32_t>(m_out_stream->GetLastSector());
  arg.m_lastSectorCopy = static_cast<int32_t>(m_out_stream->GetLastSectorCopy());
  arg.m_nextVobuNo = m_out_stream->GetNextVobuNo();
  if (result != 0) {
    Error(u"Dvd_ilv : Write Output Ilv_list File Error");
    return result;
  }
  return 0;
}

// Returns string literals, so the caller frees nothing, and null for codes without a text, such as
// 2 or 47. A text does not identify its code: 39 and 41 share one, as do 38 and 42.
const char16_t* IlvResultText(int code) {
  switch (code) {
    case 0:
      return u" xxx";
    case 1:
      return u" Can't alloc memory.";
    case 3:
      return u" command argment error.";
    case 4:
      return u" Internal error.";
    case 5:
      return u" Read interleave list file not specified.";
    case 6:
      return u" Can't open interleave list file.";
    case 7:
      return u" Can't read interleave list file.";
    case 8:
      return u" Read mux file not specified.";
    case 9:
      return u" Can't open reading mux_stream file.";
    case 10:
      return u" Can't read reading mux_stream file.";
    case 11:
      return u" Read vobu_list file not specified.";
    case 12:
      return u" Can't open to read vobu_list file.";
    case 13:
      return u" Can't read vobu_list file.";
    case 14:
      return u" Wrong vobu_list file.";
    case 15:
      return u" Wrong mux stream type.";
    case 16:
      return u" Output file not specified.";
    case 17:
      return u" Can't open output file.";
    case 18:
      return u" Can't write output file.";
    case 19:
      return u" out_list file not specified.";
    case 20:
      return u" Can't open out_list file.";
    case 21:
      return u" Can't write out_list file.";
    case 22:
      return u" Log file not specified.";
    case 23:
      return u" Can't open Log file.";
    case 24:
      return u" Can't write Log file.";
    case 25:
      return u" Wrong timecode.";
    case 26:
      return u" Wrong Interleave type in ilv_list.";
    case 27:
      return u" The number of VOBUs in Main stream and Sub stream are different. So can't interleave in "
             u"Multi "
             u"Angle.";
    case 28:
      return u" The number of CELLs in Main stream and Sub stream are different. So can't interleave in "
             u"Multi "
             u"Angle.";
    case 29:
      return u" Can't read VOB file while checking PackHeader in VOB file.";
    case 30:
      return u" PackHeader is wrong for some reason (ex. HDD is not stable).";
    case 31:
      return u" Unknown Pack in VOB before interleave.";
    case 32:
      return u" Number of audio packs in each angle are different. Please reduce the bitrate or the number "
             u"of audio "
             u"or subpicture streams";
    case 33:
      return u" SCR value in each angle are overlaped. Please reduce the bitrate or the number of audio or "
             u"subpicture streams.";
    case 34:
      return u" Start PTS of ILVUs in each angle are deferent. The encoding paremeters should be same "
             u"between "
             u"angles.";
    case 35:
      return u" Can't write messages to the message file.";
    case 36:
      return u" Can't find good number of ILVU to be complied DVD spec. Please reduce the interval of VOBU "
             u"in a "
             u"ILVU.";
    case 37:
      return u" Can't open vob file.";
    case 38:
      return u" Can't open out list file.";
    case 39:
      return u" Can't open vobu list file.";
    case 40:
      return u" Can't read or write vob file.";
    case 41:
      return u" Can't open vobu list file.";
    case 42:
      return u" Can't open out list file.";
    case 43:
      return u" SCR is decreased from SCR of previous pack.";
    case 44:
      return u" SCR difference is less than 146(MuxRate) from previous pack.";
    case 45:
      return u" IVLU size is wrong.";
    case 46:
      return u" Can't make all ILVUs completely.";
    default:
      return nullptr;
  }
}

}  // namespace weftwise

// C entry point. A null or invalid record returns 3 at once, with no message and no termination
// step; other outcomes go through TerminateIlvRun.
extern "C" int dvd_ilv(MIlvArg* arg) {
  if (!arg || !arg->IsValid()) return 3;
  // Set before the allocation, so it reads 1 even when the run ends with code 1 for lack of
  // memory.
  arg->m_started = 1;
  std::unique_ptr<weftwise::DvdIlv> ilv(new (std::nothrow) weftwise::DvdIlv());
  if (!ilv) {
    CMessageAction::Error(nullptr, u"Dvd_ilv : ilv Mem Alloc Error");
    weftwise::TerminateIlvRun(1, nullptr, *arg);
    return 1;
  }
  const int code = ilv->Run(*arg);
  // The code is held in a local because the object is given up here and destroyed before the
  // return.
  weftwise::TerminateIlvRun(code, std::move(ilv), *arg);
  return code;
}
