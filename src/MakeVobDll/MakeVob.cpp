// MakeVob, its engine table and its termination step: see MakeVob.h.
#include "MakeVob.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>

#include "DvdIlv.h"
#include "InfoLine.h"
#include "MakeVobText.h"
#include "MessageMgr.h"
#include "MuxDriver.h"
#include "MuxIlv.h"
#include "MuxTempFiles.h"
#include "VobInfoFile.h"

namespace {

std::atomic<MakeVobMuxEngine> sMux{&dvd_mux};
std::atomic<MakeVobIlvEngine> sIlv{&dvd_ilv};

// Ends the call with the code: removes the info list, the lists when asked
// to or on failure, and on failure the VOB and the out list, then shows
// the code's text. work may be null.
int Terminate(int code, MuxIlv* work, const MMakeVobArg& arg) {
  makevob::RemoveFile(arg.m_infoListFile);
  if (work && (arg.m_deleteTempFiles || code != 0)) {
    makevob::RemoveFile(work->m_muxListFile);
    makevob::RemoveFile(work->m_cellListFile);
    // Only the PCI and DSI templates the nav list names, lying in its own
    // folder and no links: a foreign nav list deletes nothing else.
    if (!work->m_navListFile.IsEmpty()) muxtemp::RemoveNavListTemplates(work->m_navListFile.c_str());
    makevob::RemoveFile(work->m_navListFile);
    work->DeleteBlockTemporaries();
  }
  if (code != 0) {
    // A job stopped before its last block leaves no copies of the MAIN lists.
    if (work) work->RemoveMainListCopies();
    makevob::RemoveFile(arg.m_outListFile);
    makevob::RemoveFile(arg.m_outputFile);
    std::fflush(stdout);
    std::fflush(stderr);
    if (const char16_t* text = GetMakeVobResultText(code)) ShowMakeVobError(text);
    if (work && !work->GetMessageFile().IsEmpty() && code != 30 && code != 33)
      work->Report(CMessageMgr::kError, u"MakeVob terminated");
  }
  return code;
}

// Step 8 of the info-list road: the reorder through a temporary file beside
// the info list, the copy back, the block table and its check.
int ReadInfoList(MuxIlv& work) {
  const std::string tempPath = makevob::FolderOf(work.m_infoListFile).ToUtf8() + "info_tmp_file.txt";
  int code = work.ReorderInfoList(tempPath);
  if (code == 0) code = work.CopyBackInfoList(tempPath);
  makevob::RemoveFile(tempPath);
  if (code != 0) return code;
  if ((code = work.ReadInfoListFile()) != 0) return code;
  if (work.GetBlockCount() == 0) work.SetBlockCount(1);
  return work.CheckBlockTable();
}

// One block: preparation, multiplexing, interleaving, clean-up.
int RunBlock(MuxIlv& work, const MMakeVobArg& arg, int index, bool muxListRoad) {
  work.SetBlockSeamless(index);
  int code = muxListRoad ? work.PrepareMuxListBlock() : work.PrepareBlock();
  if (code != 0) return code;
  if ((code = work.DoMux()) != 0) {
    if (arg.IsStop()) return code;
    if (const char16_t* text = GetMakeVobMuxText(code)) ShowMakeVobError(text);
    return 30;
  }
  if ((code = work.Interleave()) != 0) {
    if (arg.IsStop()) return code;
    if (const char16_t* text = GetMakeVobIlvText(code)) ShowMakeVobError(text);
    return 33;
  }
  if (arg.m_deleteTempFiles) work.DeleteBlockTemporaries();
  work.DestroyBlock();
  return 0;
}

}  // namespace

MakeVobEngines SetMakeVobEngines(MakeVobEngines engines) {
  MakeVobEngines previous;
  previous.mux = sMux.exchange(engines.mux ? engines.mux : &dvd_mux);
  previous.ilv = sIlv.exchange(engines.ilv ? engines.ilv : &dvd_ilv);
  return previous;
}

MakeVobEngines GetMakeVobEngines() {
  MakeVobEngines engines;
  engines.mux = sMux.load();
  engines.ilv = sIlv.load();
  return engines;
}

extern "C" int MakeVob(MMakeVobArg* arg) {
  if (!arg) return 3;
  arg->m_started = 1;
  const int seamlessStart = arg->m_seamlessFlags == 1 || arg->m_seamlessFlags == 3 ? 1 : 0;
  const int seamlessEnd = arg->m_seamlessFlags == 2 || arg->m_seamlessFlags == 3 ? 1 : 0;
  std::unique_ptr<MuxIlv> work(new (std::nothrow) MuxIlv);
  if (!work) {
    ShowMakeVobError(u"MakeVob: mux_ilv : Mem Alloc Error");
    return Terminate(1, nullptr, *arg);
  }
  if (arg->m_outputFile.IsEmpty()) {
    ShowMakeVobError(u"MakeVob: Output VOB Filename Not Specified");
    return Terminate(19, work.get(), *arg);
  }
  if (arg->m_outListFile.IsEmpty()) {
    ShowMakeVobError(u"MakeVob: Out_list Filename Not Specified");
    return Terminate(23, work.get(), *arg);
  }
  MuxIlv::Options options;
  options.outputFile = arg->m_outputFile;
  options.outListFile = arg->m_outListFile;
  options.logFile = arg->m_logFile;
  options.parameterFile = arg->m_parameterFile;
  options.vobId = arg->m_firstVobId;
  options.firstLbn = arg->m_lbnBase;
  options.pesScrambling = arg->m_pesScrambling;
  options.adaptationId = arg->m_adaptationId;
  options.entersAngleBlock = arg->m_preUnit;
  options.endsInAngleOrSeamless = arg->m_stripSeqEnd;
  options.partSectors = arg->m_partSectors;
  options.stopFlag = arg->GetStopFlagPtr();
  options.canKill = arg->GetCanKillPtr();
  const bool muxListRoad = arg->m_infoListFile.IsEmpty();
  if (!muxListRoad) {
    options.infoListFile = arg->m_infoListFile;
  } else if (arg->m_muxListFile.IsEmpty()) {
    ShowMakeVobError(u"MakeVob: Info_list or Mux_list File Not Specified");
    return Terminate(5, work.get(), *arg);
  } else if (arg->m_navListFile.IsEmpty()) {
    ShowMakeVobError(u"MakeVob: Nav_list File Not Specified");
    return Terminate(11, work.get(), *arg);
  } else if (arg->m_cellListFile.IsEmpty()) {
    ShowMakeVobError(u"MakeVob: Cell_list File Not Specified");
    return Terminate(12, work.get(), *arg);
  } else {
    options.muxListFile = arg->m_muxListFile;
    options.navListFile = arg->m_navListFile;
    options.cellListFile = arg->m_cellListFile;
  }
  work->SetCmdOption(options);
  if (seamlessStart || seamlessEnd) work->SetSeamless(seamlessStart, seamlessEnd);
  if (!arg->m_messageFile.IsEmpty()) work->SetMessageFile(arg->m_messageFile);

  int code = 0;
  if (!muxListRoad) {
    code = ReadInfoList(*work);
  } else {
    work->SetBlockCount(1);
  }
  for (int index = 0; code == 0 && index < work->GetBlockCount(); ++index)
    code = RunBlock(*work, *arg, index, muxListRoad);
  if (code == 0 && !arg->m_outListFile.IsEmpty() && !arg->m_vobInfoFile.IsEmpty()) {
    VobInfoFile vof;
    code = vof.MakeVobInfoFile(arg->m_outListFile.ToUtf8(), arg->m_vobInfoFile.ToUtf8());
  }
  return Terminate(code, work.get(), *arg);
}
