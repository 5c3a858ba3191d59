// dvd_mux and its job driver: see MuxDriver.h.
#include "MuxDriver.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "DvdMux.h"
#include "MessageAction.h"
#include "MuxReporter.h"
#include "MuxResultText.h"
#include "MuxTempFiles.h"
#include "PictureRateProbe.h"
#include "Trace.h"

namespace {

constexpr char16_t kStreamZeroTime[] = u"00:00:00:00";
constexpr char16_t kSubpictMuxTime[] = u"00:00:10:00";

std::atomic<DvdMuxJobMaker> sJobMaker{&MakeDvdMuxJob};

void ReportError(const char16_t* text) { CMessageAction::Error(nullptr, text, 0); }

// The output file's name without its folder.
MString NameWithoutFolder(const MString& path) {
  const std::u16string_view view = path.view();
  const size_t slash = view.find_last_of(u"/\\");
  return MString(slash == std::u16string_view::npos ? view : view.substr(slash + 1));
}

// The finish routine of every call that got past the record check.
void Finish(int code, IDvdMuxJob* job, MMuxArg& arg) {
  if (arg.m_deleteTempFiles) {
    muxtemp::RemoveFile(arg.m_muxListFile);
    muxtemp::RemoveNavListTemplates(arg.m_navListFile);
    muxtemp::RemoveFile(arg.m_navListFile);
    muxtemp::RemoveFile(arg.m_cellListFile);
  }
  if (code != 0) {
    if (job) job->Abort();
    if (arg.m_deleteTempFiles) muxtemp::RemoveFile(arg.m_outListFile);
    if (std::getenv("DEL_MUX_OUT")) muxtemp::RemoveFile(arg.m_outputFile);
    Trace(u"error", u"DVD multiplexer terminated (error=%d)\n", code);
    Trace(u"error", u"DVD multiplexer terminated\n");
    std::fflush(stdout);
    std::fflush(stderr);
    if (!arg.IsStop()) {
      MString text;
      text.Format(u"Terminated Multiplexing (%s).", NameWithoutFolder(arg.m_outputFile));
      ReportError(text);
    }
    if (job) {
      if (MuxReporter* reporter = job->GetMessageFile()) {
        reporter->ReportError(u"DVD multiplexer terminated");
      }
    }
  }
  if (job) job->DeleteTempFiles();
}

// The picture rate of the call's first video (step 8): the rate, or the
// failure's code and text.
int PictureRateOf(const MMuxArg& arg, int& rate, const char16_t*& failure) {
  if (!arg.m_muxListFile.IsEmpty()) {
    rate = ProbeMuxListPictureRate(arg.m_muxListFile, arg.m_stillMode);
    if (rate == -1) {
      failure = u"dvd_mux : Read Mux_list File Error";
      return 5;
    }
  } else if (arg.m_videoFile.IsEmpty()) {
    failure = u"dvd_mux : Picture Rate is Wrong";
    return 22;
  } else {
    rate = ProbePictureRate(arg.m_videoFile, arg.m_stillMode);
    if (rate == -1) {
      failure = u"dvd_mux : Read Video Stream File Error";
      return 8;
    }
  }
  if (rate != 25 && rate != 30) {
    failure = u"dvd_mux : Picture Rate is Wrong";
    return 22;
  }
  return 0;
}

// The streams of the single-file form (step 16); 0 or the first failure.
int AddSingleFileStreams(IDvdMuxJob& job, const MMuxArg& arg) {
  int r = job.AddStream(1, 1, kStreamZeroTime, kStreamZeroTime, kStreamZeroTime, arg.m_videoFile, u"video");
  for (int i = 0; r == 0 && i < MMuxArg::kAudioFileCount && !arg.m_audioFiles[i].IsEmpty(); ++i) {
    r = job.AddStream(2, i + 1, kStreamZeroTime, kStreamZeroTime, kStreamZeroTime, arg.m_audioFiles[i],
                      u"audio");
  }
  if (r == 0 && !arg.m_subpictFile.IsEmpty()) {
    r = job.AddStream(3, 1, kSubpictMuxTime, kStreamZeroTime, kStreamZeroTime, arg.m_subpictFile, u"subpict");
  }
  return r;
}

// Steps 2 to 22 with a job; the call's result.
int Drive(IDvdMuxJob& job, MMuxArg& arg) {
  auto fail = [&](int code, const char16_t* text) {
    if (text) ReportError(text);
    Finish(code, &job, arg);
    return code;
  };
  int r = job.InitMux();
  if (r != 0) return fail(r, u"dvd_mux : InitMux Error");
  if (!arg.m_messageFile.IsEmpty()) job.SetMessageFile(arg.m_messageFile);
  if (arg.m_muxListFile.IsEmpty() && arg.m_videoFile.IsEmpty() && arg.m_audioFiles[0].IsEmpty()) {
    return fail(1, u"dvd_mux : mux_list_file Mem Alloc Error");
  }
  arg.m_started = 1;
  if (arg.m_outputFile.IsEmpty()) return fail(13, u"dvd_mux : mux Output File Error");
  if (!arg.m_logFile.IsEmpty() && (r = job.SetLogFile(arg.m_logFile)) != 0) {
    return fail(r, u"dvd_mux : Open Write Log File Error");
  }

  int rate = 0;
  const char16_t* failure = nullptr;
  if ((r = PictureRateOf(arg, rate, failure)) != 0) return fail(r, failure);
  job.SetPictureRate(rate);
  job.SetAppend(arg.m_append);
  job.SetPartSectors(arg.m_append == 0 ? arg.m_partSectors : 0);

  if ((r = job.OpenOutputVob(arg.m_outputFile)) != 0) {
    return fail(r, u"dvd_mux : Open Output Vob Error");
  }
  if ((r = job.SetDiscAdaptation(arg.m_adaptationId, arg.m_pesScrambling)) != 0) {
    return fail(r, u"dvd_mux : Option error for Disc Adaptation");
  }
  if (arg.m_seamlessFlags == 1 || arg.m_seamlessFlags == 3) job.SetSeamlessStart();
  if (arg.m_seamlessFlags == 2 || arg.m_seamlessFlags == 3) job.SetSeamlessEnd();
  if (!arg.m_parameterFile.IsEmpty() && (r = job.SetParameterFile(arg.m_parameterFile)) != 0) {
    return fail(r, u"dvd_mux : Set Parameter File Error");
  }
  if (!arg.m_nextParameterFile.IsEmpty() && (r = job.SetNextParameterFile(arg.m_nextParameterFile)) != 0) {
    return fail(r, u"dvd_mux : Set Next Parameter File Error");
  }
  if (arg.m_angleNo != 0) {
    if ((r = job.SetAngleNo(arg.m_angleNo)) != 0) return fail(r, u"dvd_mux : Set Angle No. Error");
  } else if (arg.m_interleaveNo != 0) {
    if ((r = job.SetInterleaveNo(arg.m_interleaveNo)) != 0) {
      return fail(r, u"dvd_mux : Set Interleave No. Error");
    }
  }
  if (arg.m_stripSeqEnd) job.SetStripSeqEnd();
  if (arg.m_preUnit) job.SetPreUnit();
  if (arg.m_stillMode) job.SetNoNavRewrite();

  if (!arg.m_muxListFile.IsEmpty()) {
    if ((r = job.ReadMuxList(arg.m_muxListFile)) != 0) {
      return fail(r, u"dvd_mux : Open Mux_list File Error");
    }
  } else if ((r = AddSingleFileStreams(job, arg)) != 0) {
    return fail(r, nullptr);
  }

  if (arg.m_cellListFile.IsEmpty()) arg.m_cellListFile = muxtemp::CreateDefaultCellList(arg.m_outputFile);
  if (!arg.m_cellListFile.IsEmpty() && (r = job.ReadCellList(arg.m_cellListFile)) != 0) {
    return fail(r, u"dvd_mux : Open Cell_list File Error");
  }
  if (!arg.m_navListFile.IsEmpty() && (r = job.ReadNavList(arg.m_navListFile)) != 0) {
    return fail(r, u"dvd_mux : Open Nav_list File Error");
  }
  if ((r = job.CheckSubpictRepeat()) != 0) return fail(r, u"dvd_mux : Repitition of SPU/HLI Error");
  if (!arg.m_outListFile.IsEmpty() && (r = job.OpenOutList(arg.m_outListFile)) != 0) {
    return fail(r, u"dvd_mux : Open Out_list File Error");
  }

  job.SetFirstVobId(arg.m_firstVobId < 1 ? 1 : arg.m_firstVobId);
  job.SetLbnBase(arg.m_lbnBase < 0 ? 0 : arg.m_lbnBase);
  job.SetStopFlagPtr(arg.GetStopFlagPtr());
  job.SetCanKillPtr(arg.GetCanKillPtr());
  job.SetOutListLbnOffset(arg.m_outListLbnOffset);
  job.SetOutListNoOffset(arg.m_outListNoOffset);

  if ((r = job.DoMux()) != 0) {
    return fail(r, arg.IsStop() ? nullptr : u"dvd_mux : DoMux Multiplexing Error");
  }
  arg.m_lastPackNo = job.GetLastPackNo();
  Finish(0, &job, arg);
  return 0;
}

}  // namespace

int RunDvdMux(MMuxArg* arg, const DvdMuxJobFactory& makeJob) {
  if (!arg || !arg->IsValid()) return 3;
  std::unique_ptr<IDvdMuxJob> job = makeJob ? makeJob() : nullptr;
  if (!job) {
    ReportError(u"dvd_mux : mux Mem Alloc Error");
    Finish(1, nullptr, *arg);
    return 1;
  }
  return Drive(*job, *arg);
}

DvdMuxJobMaker SetDvdMuxJobMaker(DvdMuxJobMaker maker) { return sJobMaker.exchange(maker); }

extern "C" int dvd_mux(MMuxArg* arg) {
  const DvdMuxJobMaker maker = sJobMaker.load();
  return RunDvdMux(arg, maker ? DvdMuxJobFactory(maker) : DvdMuxJobFactory());
}
