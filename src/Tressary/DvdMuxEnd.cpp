// The end of the multiplexing run: closing the VOB tree, the end-time
// check, the audio gaps of the VOB, the navigation pack rewrite over the
// finished file, the optional pack header check, the out list and the
// parameter file for the next job.
#include <cstdlib>

#include "CellNode.h"
#include "DvdMux.h"
#include "ElementStream.h"
#include "File.h"
#include "MessageAction.h"
#include "MuxEntry.h"
#include "MuxReporter.h"
#include "MuxScheduler.h"
#include "MuxStream.h"
#include "QuillmarkProfile.h"
#include "ThreadStatus.h"
#include "Timecode.h"
#include "Trace.h"
#include "VideoStream.h"
#include "VobTree.h"
#include "VobuNode.h"

namespace {

// The timecode is set from frame + 1, so frame 0 goes in as a total of 1. Callers pass the frame
// number they compare with and must not add one themselves.
MString TimeOfFrame(int frame, int frameType) {
  CTimecode timecode;
  timecode.SetTotalFrame(frame + 1, static_cast<frame_type_t>(frameType));
  MString time;
  timecode.GetTime(time);
  return time;
}

}  // namespace

// Runs the closing steps in a fixed order and returns the first nonzero result at once, so the out
// list and the parameter file are written only after the end-time check, the flush or rewrite and
// the optional header check have passed.
int DvdMux::EndRun() {
  // Close the nodes.
  const int32_t lastPack = packCount - 1;
  // Packs are numbered from 0: after 100 packs the open cell, interleaved unit and VOBU all end at
  // pack 99.
  if (runCell) runCell->SetLastPack(lastPack);
  if (runIlvu) runIlvu->SetLastPack(lastPack);
  if (currentVobu) {
    currentVobu->SetLastPack(lastPack);
    if (mainVideoKind == 1 && mainVideo && mainVideo->EndsWithSequenceEnd())
      currentVobu->SetSeqEndPtm(currentVobu->GetEndPtm());
    // A short still gets a fixed length from its start PTS: 43200 ticks are 12 frames of 3600,
    // 45045 are 15 frames of 3003. The sequence end lies one frame later, so a start of 0 at the
    // 3003 rate gives 45045 and 48048. This replaces any sequence end set just above.
    if (mainVideo && mainVideo->IsShortStill()) {
      const uint32_t end =
          static_cast<uint32_t>(mainVideo->GetStartPts()) + (pictureRate == 25 ? 43200u : 45045u);
      currentVobu->SetEndPtm(end);
      currentVobu->SetSeqEndPtm(end + static_cast<uint32_t>(GetFrameTicks()));
    }
    currentVobu->SetHasVideo(videoWritten);
    if (preUnit) currentVobu->SetUnitEnd(true);
  }
  int result = CheckEndTime();
  if (result != 0) return result;

  scheduler->ComputeCarriedAudioOffsets();
  if (navList && vob) {
    // Audio numbers run from 1 to 8. A gap of 0 means none, and the VOB's stop time and gap length
    // for that number are then left untouched.
    for (int n = 1; n <= 8; ++n) {
      const int32_t gap = scheduler->GetAudioGapLen(n);
      if (gap == 0) continue;
      vob->SetAudioStopPtm(n, static_cast<uint32_t>(scheduler->GetAudioStopPtm(n)), 0);
      vob->SetAudioGapLen(n, static_cast<uint32_t>(gap), 0);
    }
  }

  // Both ways write out the buffered packs and cut the file to packCount packs. They differ in how
  // they leave the output: only the rewrite closes it and opens it again for reading back.
  result = stillMode || !navList ? FinalFlush() : RewriteNavPacks();
  if (result != 0) return result;

  const int check = CQuillmarkProfile::GetProfileIntW(u"Multiplexer", u"DoCheckPackHeader", 0);
  CQuillmarkProfile::WriteProfileInt(u"Multiplexer", u"DoCheckPackHeader", check);
  if (check != 0) {
    // After FinalFlush the output is still open from the run, so it is closed and reopened for
    // reading here whichever way was taken above.
    output->Close();
    result = output->Open(MuxStream::kReadBack);
    if (result != 0) return result;
    result = output->CheckPackHeaders(scheduler.get(), minScrStep);
    if (result != 0) return result;
  }

  result = WriteOutList();
  if (result != 0) return result;
  result = scheduler->WriteParameterFile();
  if (result != 0) return result;
  reporter->EndDots();
  return 0;
}

// Returns 44 when cells remain, however close the end time is. A mere early end gives 45 or a
// warning, depending on the environment. Without a main video there is nothing to compare.
int DvdMux::CheckEndTime() {
  if (!mainVideo) return 0;
  // Rounds to the nearest frame, so 299.6 counts as 300.
  const int x = static_cast<int>(scheduler->GetPresentationFrame() + 0.5);
  const int e = mainVideo->GetMuxEnd();
  // One frame short is tolerated, or 15 for kind 8. With an expected end of 300, 299 passes and
  // 298 is early; for kind 8, 285 passes and 284 is early.
  const bool early = mainVideoKind == 8 ? x < e - 15 : x < e - 1;
  const char16_t* track = mainVideo->GetAliasName() ? mainVideo->GetAliasName() : u"";
  // The index counts from 0: with three entries and index 1, 2 < 3 means a cell is left. An empty
  // list never counts as cells left.
  const bool cellsLeft = runCellIndex + 1 < cellEntries.size();
  if (cellsLeft) {
    const char16_t* scene = runCell && runCell->GetName() ? runCell->GetName() : u"";
    messageText.Format(
        u"Multiplex is terminated at %s in the middle of scene \"%s\", but other cells are left. Please "
        u"check "
        u"video data file or track <%s>.",
        TimeOfFrame(x, frameType).c_str(), scene, track);
    MString line = messageText;
    line += u"\n";
    WriteLog(line.c_str());
    Trace(u"error", u"%s\n", messageText.c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 44;
  }
  if (!early) return 0;
  messageText.Format(
      u"Multiplex is terminated at %s, but expecting end time is %s. Please check video data file or track "
      u"\"%s\".",
      TimeOfFrame(x, frameType).c_str(), TimeOfFrame(e, frameType).c_str(), track);
  MString line = messageText;
  line += u"\n";
  WriteLog(line.c_str());
  Trace(u"error", u"%s\n", messageText.c_str());
  // Unset, zero or non-numeric text keeps this a warning, and the run then goes on to the rewrite
  // and the lists.
  const char* value = std::getenv("EXIT_MUX_TIME_LEFT_ERR");
  if (value && std::atoi(value) != 0) {
    CMessageAction::Error(nullptr, messageText.c_str());
    return 45;
  }
  CMessageAction::Warning(nullptr, messageText.c_str());
  // With a message file, the reporter's result decides whether EndRun continues.
  return hasMessageFile ? reporter->ReportWarning(messageText.c_str()) : 0;
}

int DvdMux::FinalFlush() {
  // The last VOBU's navigation pack gets its own fields even when no
  // rewrite follows.
  if (currentHasNav && currentVobu && currentVobu->WriteNavFields() != 0) {
    messageText.Format(u"Cannot write to file \"%s\".", output->GetFileName());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 15;
  }
  // Both blocks: the packs since the last VOBU start may lie in either.
  int result = output->Flush(blockIndex);
  // The exclusive-or picks the other of blocks 0 and 1. It is flushed only if the first flush
  // succeeded.
  if (result == 0) result = output->Flush(blockIndex ^ 1);
  if (result != 0) return result;
  // The file holds exactly the packs written, whatever size it was given
  // before the run.
  return output->Truncate(static_cast<int64_t>(packCount) * ElementStream::kPackSize) == 0 ? 0 : 15;
}

int DvdMux::RewriteNavPacks() {
  // A last VOBU without a writer was never reached by the run, so the rewrite is refused before
  // the file is touched.
  VobuNode* last = vobTree ? vobTree->GetLastVobu() : nullptr;
  if (!last || !last->GetWriter()) {
    CMessageAction::Error(
        nullptr,
        u"Some Vobus are not multiplexed. Check if there is any empty scenes and try to recreate the track");
    return 45;
  }
  // This must come before the flushes, because the last navigation pack can still lie in a block
  // buffer.
  if (currentHasNav && last->WriteNavFields() != 0) {
    messageText.Format(u"Cannot write to file \"%s\".", output->GetFileName());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 15;
  }
  output->Flush(blockIndex);
  if (output->Flush(blockIndex ^ 1) != 0) return 15;
  if (output->Close() != 0) return 15;
  if (output->OpenAux() != 0) return 14;
  // A full pass of prefetches comes before the first rewrite. Its test selects the same VOBUs as
  // the loop below, so change both together.
  for (VobuNode* v = vobTree->GetFirstVobu(); v; v = v->GetNext()) {
    if (v->GetWriter() && v->GetDsiPos() >= VobuNode::kDsiOffset) v->PrefetchNavPack();
  }
  for (VobuNode* v = vobTree->GetFirstVobu(); v; v = v->GetNext()) {
    // Only VOBUs the run reached carry a navigation pack.
    if (!v->GetWriter() || v->GetDsiPos() < VobuNode::kDsiOffset) continue;
    if (v->RewriteNavPack() != 0) {
      messageText.Format(u" Cannot rewrite \"%s\".", output->GetFileName());
      CMessageAction::Error(nullptr, messageText.c_str());
      output->CloseAux();
      return 15;
    }
    // Progress moves by the bytes of the whole VOBU, not just its navigation pack; skipped VOBUs
    // add nothing.
    CThreadStatus::AdvancePosition(static_cast<int64_t>(v->GetPackCount()) * ElementStream::kPackSize);
  }
  // The file holds exactly the packs written, whatever size it was given
  // before the run.
  const int sized = output->Truncate(static_cast<int64_t>(packCount) * ElementStream::kPackSize);
  output->CloseAux();
  if (sized != 0) return 15;
  return output->Open(MuxStream::kReadBack) == 0 ? 0 : 14;
}

// Writes one row per VOBU the run reached. Without a cell list, out list or tree it succeeds with
// lastPackNo at 0.
int DvdMux::WriteOutList() {
  lastPackNo = 0;
  if (!cellList || !outList || !vobTree) return 0;
  const MString path = outList->GetFilePath();
  // When appending, no heading is written, so the rows follow on from those already in the list.
  if (!appendOutput &&
      outList->FPutts(u"#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstream_id\tframe\thli\n") <
          0) {
    messageText.Format(u" Cannot write to file \"%s\".", path.c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 17;
  }
  int32_t row = 0;
  for (VobuNode* v = vobTree->GetFirstVobu(); v; v = v->GetNext()) {
    // A VOBU the run never reached holds no packs.
    if (!v->GetWriter()) continue;
    // Counts only VOBUs that get a row, so the numbers have no holes. With outListNoOffset 10 the
    // first row is 11.
    ++row;
    MString line;
    line.Format(u"VOBU\t%d\t%d\t%d\t%s\t%d\t%d\t\"%s\"\t\"%s\"\t%d\t%d\t%d\n", row + outListNoOffset,
                static_cast<int32_t>(v->GetFirstPack()) + outListLbnOffset,
                v->GetLastPack() + outListLbnOffset, v->GetUnitKind() == 1 ? u"CEL" : u"ILV",
                static_cast<int32_t>(v->GetVobId()), static_cast<int32_t>(v->GetCellId()),
                v->GetCellName() ? v->GetCellName() : u"", v->GetVobName() ? v->GetVobName() : u"", 0,
                v->ComputeDuration(), v->IsHliPlaced() ? 1 : 0);
    if (outList->FPutts(line.c_str()) < 0) {
      messageText.Format(u" Cannot write to \"%s\".", path.c_str());
      CMessageAction::Error(nullptr, messageText.c_str());
      return 17;
    }
    // Kept without the list offset: with outListLbnOffset 1000, a VOBU of packs 20 to 39 is listed
    // as 1020 to 1039, but this stays 39.
    lastPackNo = v->GetLastPack();
  }
  outList->FClose();
  return 0;
}
