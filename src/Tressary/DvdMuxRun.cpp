// The multiplexing run: the preparation, then the pack loop that asks the
// scheduler for each next pack, starts a VOBU with a navigation pack at the
// video's VOBU ends, walks the VOB tree cell by cell and VOBU by VOBU, and
// keeps the VOBUs' synchronisation and reference-picture records.
#include <cstdlib>

#include "AudioStream.h"
#include "CellNode.h"
#include "DvdMux.h"
#include "ElementStream.h"
#include "MessageAction.h"
#include "MuxEntry.h"
#include "MuxReporter.h"
#include "MuxScheduler.h"
#include "MuxStream.h"
#include "NavStream.h"
#include "PciDsiData.h"
#include "Timecode.h"
#include "Trace.h"
#include "VideoStream.h"
#include "VobTree.h"
#include "VobuNode.h"

namespace {

constexpr int kCancelled = -10000;
// AdvanceNodes answers this when no further VOBU can be entered; RunPackLoop turns it into a
// normal end of the run.
constexpr int kEndOfNodes = -1;
constexpr uint32_t kNoUnit = 0x7FFFFFFF;

bool IsVideoPack(int kind) { return kind == 1 || kind == 5; }
bool IsAudioPack(int kind) { return kind == 2 || (kind >= 21 && kind <= 25); }

}  // namespace

// The scheduler starts first because the layout reads the current video and the first video time
// from it. The seamless check needs the VOB's times, so it follows the layout, yet it still comes
// before the first pack.
int DvdMux::DoMux() {
  if (!scheduler || !output) return 1;
  int result = scheduler->Start();
  if (result != 0) return result;
  result = BuildCellTree();
  if (result != 0) return result;
  scheduler->SetNextVobStartFromVob();
  if (seamlessEnd && vob && mainVideo) {
    result =
        CheckSeamlessVobFields(vob->GetVideoStartPtm(), vob->GetVideoEndPtm(), mainVideo->GetAliasName());
    if (result != 0) return result;
  }
  // The file is sized for the whole VOB at once; the end of the run sets
  // the size of what was written.
  output->Truncate(static_cast<int64_t>(scheduler->GetExpectedBytes()));
  minScrStep = static_cast<int32_t>(scheduler->GetPackDuration());
  result = RunPackLoop();
  if (result != 0) {
    // The packs written stay, without the rest of the estimate behind them.
    output->Flush(blockIndex);
    // The blocks are flushed in the order in which AdvanceNodes would have reached them. The flush
    // results are dropped, since the failure that ended the loop is the one to report.
    output->Flush(blockIndex ^ 1);
    output->Truncate(static_cast<int64_t>(packCount) * ElementStream::kPackSize);
    return result;
  }
  return EndRun();
}

// Each turn takes one pack slot and spends it idle, on a navigation pack or on the chosen stream's
// pack, and reports it through AccountPack before the next slot is asked for. Answers 0 when the
// scheduler has nothing left, all streams are done or the layout is used up.
int DvdMux::RunPackLoop() {
  packCount = 0;
  vobuStartPending = gopStart = true;
  videoWritten = false;
  packsSinceVideo = 0;
  stillVobuWithoutPicture = false;
  unitStartPending.fill(true);
  unitPack.fill(-1);
  unitEndTime.fill(0);
  for (;;) {
    int kind = 0;
    int number = 0;
    ElementStream* stream = nullptr;
    double scr = 0;
    int result = scheduler->SelectNextPack(kind, number, stream, scr);
    if (result != 0) return result;
    if (kind == 0) return 0;
    if (IsVideoPack(kind) && stream && stream != mainVideo) {
      if (VideoStream* video = stream->AsVideoStream()) mainVideo = video;
    }
    const bool mainVideoPack = IsVideoPack(kind) && mainVideo && stream == mainVideo;
    // A VOBU starts only when the video's decoding has caught up with the
    // clock (both counted from the job's time base).
    const double clock = scr - scheduler->GetTimeBase();
    // While video waits, the slot is spent idle and the pending start stays set. With a decoding
    // time of 9000 and a pack duration of 150, video waits until the clock reaches 8850. A clock
    // of 0 is exempt, so that the first pack can go out.
    if (vobuStartPending && mainVideoPack && clock != 0 &&
        mainVideo->GetDecodeTimeElapsed() - scheduler->GetPackDuration() > clock) {
      kind = MuxScheduler::kIdleKind;
    }
    if (kind == MuxScheduler::kIdleKind) {
      result = scheduler->AccountPack(MuxScheduler::kIdleKind, 0, 0, 0);
      if (result != 0) return result;
      continue;
    }
    scheduler->ResetPackDuration();
    // Only video packs and kinds 6 to 8 may open a VOBU. For another pack the pending start is put
    // aside, so that the pack still goes into the current VOBU. It has to be restored before the
    // loop goes on, both in idle and at the bottom.
    const bool heldPending = vobuStartPending && !(IsVideoPack(kind) || (kind >= 6 && kind <= 8));
    if (heldPending) vobuStartPending = false;
    auto idle = [&]() {
      if (heldPending) vobuStartPending = true;
      return scheduler->AccountPack(MuxScheduler::kIdleKind, 0, 0, 0);
    };

    // A long still stays on screen: once its picture is out, each further
    // VOBU of the still holds no picture and starts when the clock reaches
    // the current VOBU's end (never within 0.4 s of the still's end); a
    // newly loaded still starts a VOBU of its own.
    if (mainVideoPack && mainVideo->IsLongStill()) {
      if (mainVideo->IsLongStillSent()) {
        // A jacket picture ends with its picture. A still-show track's
        // last still is held to its end like the other kinds, so that
        // every VOBU of the layout is written.
        if (mainVideoKind == 8 && stillMode && scheduler->GetStillEndTime() == 0) return 0;
        const double vobuEnd =
            currentVobu ? static_cast<double>(currentVobu->GetEndPtm()) - scheduler->GetFirstVideoTime() : 0;
        if (scr < vobuEnd || scheduler->GetCurrentStillEndTime() - scr < DvdMux::kVobuMinTicks) {
          result = idle();
          if (result != 0) return result;
          continue;
        }
        vobuStartPending = gopStart = true;
        stillVobuWithoutPicture = true;
      } else if (mainVideo->TakeStillStartMark()) {
        vobuStartPending = gopStart = true;
        stillVobuWithoutPicture = false;
      }
    }

    if (vobuStartPending) {
      // The order matters: UpdateCellEnd decides whether AdvanceNodes enters the next cell or only
      // the next VOBU, the old cell's audio is patched before the nodes move on, and StartVobu
      // works on the VOBU that AdvanceNodes has made current.
      UpdateCellEnd();
      if (cellChanged) {
        result = RewriteLastAudioPacks();
        if (result != 0) return result;
      }
      result = AdvanceNodes();
      if (result == kEndOfNodes) return 0;
      if (result != 0) return result;
      bool navWritten = false;
      result = StartVobu(scr, navWritten);
      if (result != 0) return result;
      // The navigation pack used up this slot, so the scheduler is asked again; the chosen stream
      // has not been asked for a pack yet.
      if (navWritten) continue;
    }

    bool hasData = false;
    // Both values are taken before the pack is made, because making it moves the stream's next
    // time and the output position.
    const double before = stream ? stream->GetNextTime() : 0;
    const int64_t packAt = output->GetPosition();
    result = MakeChosenPack(kind, number, stream, scr, hasData);
    if (result == MuxScheduler::kIdleKind) {
      result = idle();
      if (result != 0) return result;
      continue;
    }
    if (scheduler->AllStreamsDone()) {
      scheduler->AccountPack(IsVideoPack(kind)   ? 1
                             : IsAudioPack(kind) ? 2
                                                 : kind,
                             number, ElementStream::kPackSize, 0);
      if (hasData) ++packCount;
      return 0;
    }
    if (result != 0) return result;
    if (hasData) {
      if (IsAudioPack(kind) && stream->GetFramesInPack() > 0)
        RecordAudioSync(number, before, stream->GetNextTime() - stream->GetFrameDuration());
      if (IsAudioPack(kind)) {
        if (AudioStream* audio = stream->AsAudioStream()) audio->SetLastAudioPackOffset(packAt);
      }
      if (IsVideoPack(kind) && currentVobu) {
        // Mark 1 counts for each video kind, marks 2 and 4 only for motion video. packCount is
        // raised further down, so here it is still this pack's own number, counted from 0.
        const int marks = mainVideo ? mainVideo->GetReferenceMarks() : 0;
        const uint32_t pack = static_cast<uint32_t>(packCount);
        if (marks & 1) currentVobu->SetRefEndPack1(pack);
        if (mainVideoKind == 1 && (marks & 2)) currentVobu->SetRefEndPack2(pack);
        if (mainVideoKind == 1 && (marks & 4)) currentVobu->SetRefEndPack3(pack);
      }
      ++packCount;
      ShowProgress();
      if (IsVideoPack(kind)) {
        packsSinceVideo = 0;
        lastVideoPack = packCount - 1;
      } else {
        ++packsSinceVideo;
      }
    }
    const int accounted = IsVideoPack(kind) ? 1 : IsAudioPack(kind) ? 2 : kind;
    result = scheduler->AccountPack(accounted, number, hasData ? ElementStream::kPackSize : 0, 0);
    if (result != 0) return result;
    // Sub-picture units whose end the VOBU has reached are no longer on
    // screen.
    if (currentVobu) {
      // Sub-picture numbers begin at 1, so slot 0 is skipped. A cleared slot makes AdvanceNodes
      // give the next VOBU kNoUnit: if this VOBU ends at 90000, a unit ending at 89000 is dropped
      // and one ending at 91000 is kept.
      for (size_t n = 1; n < unitPack.size(); ++n) {
        if (unitPack[n] >= 0 && currentVobu->GetEndPtm() >= unitEndTime[n]) {
          unitPack[n] = -1;
          unitEndTime[n] = 0;
        }
      }
    }
    if (heldPending) vobuStartPending = true;
  }
}

// Turns the stream's codes into an answer for the loop: kIdleKind when the slot is to be spent
// idle, 0 when the loop may go on, else a failure. hasData tells whether a pack was made, and only
// then is packCount raised.
int DvdMux::MakeChosenPack(int kind, int number, ElementStream* stream, double scr, bool& hasData) {
  hasData = false;
  if (!stream) return 0;
  if (IsVideoPack(kind)) {
    const int code = stream->MakePack(scr, gopStart ? 1 : 0);
    if (code == 104) return MuxScheduler::kIdleKind;
    videoWritten = true;
    hasData = code == 0 || (code >= 101 && code <= 103);
    // Codes 101 to 103 are successes that also report a boundary behind this pack: 102 sets only
    // the GOP start, 101 and 103 also ask for a new VOBU.
    if (code == 102) {
      gopStart = true;
    } else if (code == 101 || code == 103) {
      gopStart = vobuStartPending = true;
    } else {
      gopStart = vobuStartPending = false;
    }
    return code >= 101 && code <= 103 ? 0 : code;
  }
  if (IsAudioPack(kind)) {
    const int code = stream->MakePack(scr, 1);
    if (code == 105) return MuxScheduler::kIdleKind;
    hasData = code == 0 || code == 101;
    return code == 101 ? 0 : code;
  }
  if (kind == 3) {
    if (number < 1 || number > 32) return 0;
    const bool unitStart = unitStartPending[static_cast<size_t>(number)];
    if (unitStart) {
      const int64_t frames = stream->GetMuxEnd() - stream->GetMuxStart() - 1;
      // The integer division rounds the display time down to a multiple of 1024 ticks. A unit from
      // frame 0 to 91 counts 90 frames; at 3003 ticks each that is 270270, rounded down to 263 *
      // 1024 = 269312.
      const int64_t display = frames * GetFrameTicks() / 1024 * 1024;
      unitEndTime[static_cast<size_t>(number)] = stream->GetNextTime() + static_cast<double>(display);
      // The unit is remembered by the address of the VOBU it starts in, which AdvanceNodes copies
      // into later VOBUs until the unit ends. With videoWritten still false it is stored as -1,
      // and those VOBUs get kNoUnit.
      unitPack[static_cast<size_t>(number)] =
          currentVobu && videoWritten
              ? static_cast<int32_t>(currentVobu->GetLbnBase() + currentVobu->GetFirstPack())
              : -1;
      unitStartPending[static_cast<size_t>(number)] = false;
    }
    const int code = stream->MakePack(scr, unitStart ? 1 : 0);
    hasData = code == 0 || code == 101;
    if (code == 101) unitStartPending[static_cast<size_t>(number)] = true;
    return code == 101 ? 0 : code;
  }
  if (kind == 9) {
    const int code = stream->MakePack(scr, 1);
    hasData = code == 0;
    return code;
  }
  return 0;
}

// Cell times count frames from 1 and the presentation frame counts from 0, hence the - 1. A cell
// that starts at frame 301 falls due once the presentation frame reaches 299.5. In the last cell
// nothing more falls due.
void DvdMux::UpdateCellEnd() {
  if (!runCell) return;
  const size_t next = runCellIndex + 1;
  if (next >= cellEntries.size()) return;
  const double start = FrameOf(cellEntries[next]->GetMuxTimeText());
  if (start - 1 - scheduler->GetPresentationFrame() <= 0.5) {
    cellDue = true;
    cellChanged = true;
  }
}

// At a cell change the last pack of every audio stream that has not ended
// (MPEG audio excepted) is read back and its trailing cut frame turned into
// padding, so that the new cell's audio starts with a whole frame.
int DvdMux::RewriteLastAudioPacks() {
  uint8_t pack[ElementStream::kPackSize];
  for (int n = 1; n <= MuxScheduler::kAudioNumbers; ++n) {
    auto* audio = dynamic_cast<AudioStream*>(scheduler->GetCurrentAudio(n));
    if (!audio) continue;
    const int type = audio->GetStreamType();
    if (type == 21 || type == 22) continue;
    const int64_t at = audio->GetLastAudioPackOffset();
    if (at == 0) continue;
    if (output->SeekAndRead(at, pack, ElementStream::kPackSize) != 0) {
      Trace(u"error", u"mux_stream->SeekAndRead() fail. audio[%d].last_audio_pack_offset=%lld\n", n,
            static_cast<long long>(at));
      messageText.Format(u"Cannot write to file \"%s\".", output->GetFileName());
      CMessageAction::Error(nullptr, messageText.c_str());
      return 15;
    }
    const int result = audio->RewriteLastAudioToPadding(pack, false);
    if (result != 0) return result;
    // The pack goes back to the place it was read from, so pack numbers and addresses stay as they
    // are.
    if (output->SeekAndWrite(at, pack, ElementStream::kPackSize) != 0) {
      Trace(u"error", u"mux_stream->SeekAndWrite() fail. audio[%d].last_audio_pack_offset=%lld\n", n,
            static_cast<long long>(at));
      messageText.Format(u" Cannot write to \"%s\".", output->GetFileName());
      CMessageAction::Error(nullptr, messageText.c_str());
      return 15;
    }
  }
  return 0;
}

// Closes the finished nodes and enters the next ones before any pack of the new VOBU is written.
// When it answers kEndOfNodes, the nodes that are still open have not been given a last pack here.
int DvdMux::AdvanceNodes() {
  if (!vob) return kEndOfNodes;
  if (!vobOpened) {
    vobOpened = true;
    scheduler->SetPstdOnFirstSegments();
    if (mainVideo && mainVideo->GetAliasName()) vob->SetName(mainVideo->GetAliasName());
  }
  CellNode* previousCell = runCell;
  IlvuInfo* previousIlvu = runIlvu;
  VobuNode* previous = currentVobu;
  VobuNode* next = nullptr;
  bool newCell = false;
  if (cellDue) {
    // A cell without VOBUs (after the video's end) is not entered.
    CellNode* cell = runCell ? runCell->GetNext() : vob->GetFirstCell();
    next = cell && cell->GetFirstIlvu() ? cell->GetFirstIlvu()->GetFirstVobu() : nullptr;
    if (!next) return kEndOfNodes;
    // The first cell entered keeps index 0; after that the index moves with runCell, because
    // UpdateCellEnd looks up the following cell by it.
    if (runCell) ++runCellIndex;
    runCell = cell;
    newCell = true;
    cellDue = false;
    scheduler->SetCellNo(cell->GetCellId());
    const int startFrame = static_cast<int>(scheduler->GetPresentationFrame() + 0.5);
    if (startFrame != 0) {
      CTimecode timecode;
      timecode.SetTotalFrame(startFrame + 1, static_cast<frame_type_t>(frameType));
      MString time;
      timecode.GetTime(time);
      messageText.Format(u"  Cell #%d starts at %s\n", cell->GetCellId(), time.c_str());
      WriteLog(messageText.c_str());
    }
    // Sub-picture units are not carried over a cell boundary, so the new cell's first VOBU gets
    // kNoUnit.
    unitPack.fill(-1);
    unitEndTime.fill(0);
    runIlvu = cell->GetFirstIlvu();
  } else {
    next = currentVobu ? currentVobu->GetNextInIlvu() : nullptr;
  }
  if (!next) return kEndOfNodes;
  // Pack numbers count from 0: after 500 packs the finished VOBU ends at 499 and the next one
  // begins at 500.
  const int32_t lastPack = packCount - 1;
  if (previous) previous->SetLastPack(lastPack);
  if (newCell && previousCell) {
    previousCell->SetLastPack(lastPack);
    if (previousIlvu) previousIlvu->SetLastPack(lastPack);
  }
  next->SetLbnBase(static_cast<uint32_t>(lbnBase));
  currentVobu = next;
  if (firstVobuOfRun) {
    scheduler->SetCurrentVobuForMpegAudio(next);
    firstVobuOfRun = false;
  }
  next->SetFrameRate(pictureRate);
  // A VOBU of a still that shows no new picture ends its sequence with
  // its first frame.
  if (mainVideoKind != 1 && stillVobuWithoutPicture)
    next->SetSeqEndPtm(next->GetStartPtm() + static_cast<uint32_t>(GetFrameTicks()));
  if (newCell) {
    runCell->SetFirstPack(packCount);
    if (runIlvu) runIlvu->SetFirstPack(packCount);
  }
  next->SetFirstPack(static_cast<uint32_t>(packCount));
  next->SetWriter(output.get());
  for (int n = 1; n <= highestSubpicture && n <= 32; ++n) {
    const int32_t unit = unitPack[static_cast<size_t>(n)];
    next->SetSubpicSync(n, unit >= 0 ? static_cast<uint32_t>(unit) : kNoUnit);
  }
  ++vobusWritten;
  if (!previous) return 0;
  // The finished VOBU's last pack is known only now, so its navigation fields are written here and
  // not with its navigation pack. Writing then moves to the other block, even if the flush failed,
  // as that result ends the run.
  if (currentHasNav) previous->WriteNavFields();
  currentHasNav = false;
  const int flushed = output->Flush(blockIndex);
  blockIndex ^= 1;
  return flushed;
}

// Needs the currentVobu that AdvanceNodes has just set. When it answers 0 with navWritten false,
// there was no navigation entry to use, and the loop writes the chosen pack in the same slot.
int DvdMux::StartVobu(double scr, bool& navWritten) {
  navWritten = false;
  vobuStartPending = false;
  cellChanged = false;
  int result = CheckPreUnit();
  if (result != 0) return result;
  // The loop looks at the stop flag only at VOBU starts, so a cancel waits until the next one.
  if (stopFlag && stopFlag->load()) {
    CMessageAction::Inform(nullptr, u"The operation has been canceled.");
    return kCancelled;
  }
  // The navigation entry of this time: the last one that has started.
  const MuxScheduler::SegmentList* entries = scheduler->GetHighlightList();
  if (!entries || entries->empty()) return 0;
  const double frame = scheduler->GetPresentationFrame();
  ElementStream* chosen = entries->front().get();
  // The first entry serves for a time before all entries. Taking the last match relies on a list
  // in time order: with starts at 0, 300 and 600, frame 299.5 already selects the second.
  for (const auto& entry : *entries)
    if (entry->GetMuxStart() <= frame + 0.5) chosen = entry.get();
  auto* nav = dynamic_cast<NavStream*>(chosen);
  if (!nav) return 0;
  if (chosen != scheduler->GetCurrentHighlight() || !nav->GetImage()) {
    scheduler->SetCurrentHighlight(chosen);
    if (!nav->GetImage()) {
      result = nav->Open();
      if (result != 0) return result;
    }
    result = CheckHighlightInterval(false);
    if (result != 0) return result;
  }
  // videoWritten still tells about the packs before this navigation pack and is cleared below, so
  // it has to be stored first.
  if (VobuNode* previous = currentVobu ? currentVobu->GetPrev() : nullptr)
    previous->SetHasVideo(videoWritten);
  const int64_t at = output->GetPosition();
  currentVobu->SetPciPos(at + VobuNode::kPciOffset);
  currentVobu->SetDsiPos(at + VobuNode::kDsiOffset);
  nav->ApplyToVobu(currentVobu, nav->IsFirstPack() ? 1 : 0);
  double navScr = scr;
  result = nav->MakeNavPack(navScr, 1);
  if (result != 0) return result;
  currentVobu->SetScr(static_cast<int32_t>(navScr));
  currentHasNav = true;
  videoWritten = false;
  packsSinceVideo = -1;
  ++packCount;
  ShowProgress();
  navWritten = true;
  // MakeNavPack may change navScr, and the scheduler is told how far it moved from the clock it
  // had offered.
  return scheduler->AccountPack(4, 1, ElementStream::kPackSize, navScr - scr);
}

// Marks the VOBUs at the track's end, from the last one that still gives the marked part 75 or 90
// fields. At rate 25, with 110 fields left and a VOBU of 30, 80 would remain, so it waits; at the
// next VOBU 80 - 30 = 50 is within 75, and the marked part is 80 fields long.
int DvdMux::CheckPreUnit() {
  if (!preUnit || !mainVideo || !currentVobu) return 0;
  const int32_t limit = pictureRate == 25 ? 75 : 90;
  if (preUnitStarted) {
    currentVobu->SetPreUnit(true);
    return 0;
  }
  const int32_t own = static_cast<int32_t>(currentVobu->GetLastField() - currentVobu->GetFirstField() + 1);
  const int32_t left = mainVideo->GetFieldsLeft();
  if (left - own > limit) return 0;
  preUnitStarted = true;
  scheduler->UsePreUnitRate();
  currentVobu->SetUnitStart(true);
  currentVobu->SetPreUnit(true);
  if (left < limit) {
    WriteLog(
        u"  Set PreUnit but a period of the track is shorter than a period of PreUnit in DVD spec "
        u"(1.5sec).\n");
    CMessageAction::Warning(
        nullptr,
        u"Set PreUnit but a period of the track is shorter than a period of PreUnit in DVD spec (1.5sec)");
    // An unset variable counts as fatal. Only a value that atoi reads as 0 lets the run go on, and
    // that includes text that is not a number.
    const char* value = std::getenv("EXIT_PRE_UNIT_ERR");
    if (!value || std::atoi(value) != 0) return 55;
    return 0;
  }
  WriteLog(u"  Set PreUnit.\n");
  return hasMessageFile ? reporter->ReportInfo(u"Set PreUnit.") : 0;
}

// Gives a VOBU the first audio pack holding a frame that starts at or after the VOBU's own start.
// With VOBUs at 0 and 36000 and a pack whose frames start from 35000 to 36500, the VOBU at 36000
// gets this pack; the walk back then ends at the VOBU at 0, which starts before 35000.
void DvdMux::RecordAudioSync(int number, double before, double lastFrame) {
  for (VobuNode* v = currentVobu; v; v = v->GetPrev()) {
    if (v->GetStartPtm() > lastFrame) continue;
    if (!v->IsAudioSyncDone(number)) {
      v->SetAudioSync(number, static_cast<uint32_t>(packCount));
      v->MarkAudioSyncDone(number);
    }
    if (v->GetStartPtm() < before) break;
  }
}

void DvdMux::ShowProgress() {
  const int frame = static_cast<int>(scheduler->GetPresentationFrame());
  // One dot stands for 1800 frames, and the loop catches up when several are due: by frame 5400
  // three have been printed. The line ends after 60 dots.
  const int marks = frame / 1800;
  while (progressMarks < marks) {
    ++progressMarks;
    reporter->PrintDot();
    if (progressMarks % 60 == 0) reporter->EndDots();
  }
}

int DvdMux::CheckHighlightInterval(bool) {
  // Each entry is checked once, when it first becomes current.
  auto* nav = dynamic_cast<NavStream*>(scheduler ? scheduler->GetCurrentHighlight() : nullptr);
  if (!nav || nav == checkedHighlight) return 0;
  checkedHighlight = nav;
  if (!nav->GetImage()) {
    const int result = nav->Open();
    if (result != 0) return result;
  }
  PciDsiData* data = nav->GetPciDsi();
  HlGi* hl =
      data && data->GetPci() && data->GetPci()->GetHli() ? data->GetPci()->GetHli()->GetHlGi() : nullptr;
  if (!hl || hl->GetHliSs() == 0) return 0;
  const double start = scheduler->GetFirstVideoTime() + static_cast<double>(hl->GetHliSPtm());
  // Room is tested before the unit is pushed, so an entry that ends in 56 is not added to the
  // model.
  if (!scheduler->HighlightModelHasRoom()) {
    CTimecode timecode;
    timecode.SetTotalFrame(
        static_cast<int32_t>(hl->GetHliSPtm() / static_cast<uint32_t>(GetFrameTicks())) + 1,
        static_cast<frame_type_t>(frameType));
    MString time;
    timecode.GetTime(time);
    messageText.Format(u"  Interval between HLI at %s and previous one is too short against HLI buffer",
                       time.c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    messageText.Format(u"  Interval between HLI at %s and previous one is too short against HLI buffer.\n",
                       time.c_str());
    WriteLog(messageText.c_str());
    return 56;
  }
  scheduler->PushHighlightUnit(start);
  return 0;
}
