/*
 * Edits the display-control commands of a sub-picture and keeps the scroll position of the page
 * that shows them. An add builds a command on its own, gives it a span, checks its end and then
 * hands it to the sub-picture; an edge move starts from the single selected play of a stream,
 * stops the target time short of the neighbour and rewrites the duration and, for a start, the
 * start time. Both commit the database as their last step, so a refusal returns with nothing
 * committed. The scroll position is separate from this and lives in two process-wide atomics.
 */
#include "DcsTimeLine.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "TimeLineEdits.h"

#include "MessageAction.h"
#include "ZuzSwizzler.h"

#include <algorithm>
#include <atomic>

namespace dcsrow {

namespace {

// Gives 0 for the select mode and for unknown modes, which AddCommand takes as a refusal.
int32_t ClassOfMode(int32_t mode) {
  switch (mode) {
    case kModeStop:
      return kOSubPicDcsDisplayStopClassId;
    case kModeFade:
      return kOSubPicDcsFadeClassId;
    case kModeScroll:
      return kOSubPicDcsScrollClassId;
    case kModeWipe:
      return kOSubPicDcsWipeClassId;
    default:
      return 0;
  }
}

void Commit(ooObj* object) {
  if (object) ooObj::CommitDatabase(object->GetDatabase());
}

std::atomic<int32_t> sScrollPosition{0};
// Becomes true at the first Scroll call and stays so until Restart; Set, Lines and Pages leave it
// alone.
std::atomic<bool> sScrolled{false};

}  // namespace

CTimecode OneSecond(OSubPic* subPicture) {
  const bool pal = subPicture && subPicture->GetResolution() == kResolutionPAL;
  return CTimecode(0, 0, 1, 0, pal ? kFrameType25 : kFrameType30);
}

OSubPicDcs* AddCommand(OSubPic* subPicture, int32_t mode, const CTimecode& start, const CTimecode& drop) {
  const int32_t classId = ClassOfMode(mode);
  if (!subPicture || classId == 0) return nullptr;
  if (mode == kModeStop) {
    if (subPicture->HasDisplayStop()) {
      CMessageAction::Error(nullptr, u"The DisplayStop has already existed.");
      return nullptr;
    }
    // A stop makes its start the sub-picture's end, so one placed on the present end would not
    // move it.
    if (subPicture->GetEndTime() == start) {
      CMessageAction::Error(nullptr, u"Can't add DisplayStop in this timecode.");
      return nullptr;
    }
  }
  TZuzSwizzler<OSubPicDcs> command(dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(classId)));
  if (!command) return nullptr;
  // Not yet on the stream: the span is taken as it is (the command's own
  // rules would keep a start past the time limit at 00:00:00:00 and report
  // a long duration on their own), then the limit is checked once and the
  // sub-picture fits the span to the neighbours.
  command->SetStartTimeToVideo(start, false);
  // Read back from the command, so that the duration is measured from the start it really holds.
  const CTimecode from = command->GetStartTimeToVideo();
  // The drop frame is not part of the span: a drag from 30 to 90 lasts 60 frames and ends on 89. A
  // drop at 20 after a press at 60 gives one second instead, 60 to 89 at 30 frames.
  const bool oneSecond = mode == kModeStop || !(from < drop);
  command->SetDuration(oneSecond ? OneSecond(subPicture) : drop - from, false);
  // The limit is checked before the sub-picture hears of the command, so
  // a refused stop leaves its end where it was.
  if (!command->CheckDcsTime(command->GetEndTimeToVideo())) return nullptr;
  // A display stop ends the sub-picture at its start once it is taken.
  if (!subPicture->AddCommand(command.Get(), true)) return nullptr;
  Commit(subPicture);
  return command.Get();
}

bool MoveCommandStart(ODataStream* stream, const CTimecode& time) {
  OPlayReference* play = timeline::SingleSelectedPlayOf(stream);
  if (!play) return false;
  TZuzSwizzler<OPlayReference> keep(play);
  const CTimecode start = play->GetStartTimeToVideo();
  const CTimecode end = play->GetEndTimeToVideo();
  const CTimecode duration = play->GetDuration();
  CTimecode to = time;
  // The end is the last frame shown, so a start moved onto it is refused too.
  if (!(to < end) || to == start) return false;
  if (to < start) {
    if (OPlayReference* earlier = play->GetEarlierPlay()) {
      TZuzSwizzler<OPlayReference> keepEarlier(earlier);
      const CTimecode last = earlier->GetEndTimeToVideo();
      // A target on or before the neighbour's last frame becomes the frame after it: with a
      // neighbour ending on 59, a move to 59 goes to 60.
      if (!(last < to)) to = last + 1;
    }
    // When the neighbour already touches this command, the limited time is the old start and
    // nothing is left to move.
    if (!(to < start)) return false;
    const CTimecode moved = start - to;
    // The duration grows by what the start goes back, which keeps the end: 90 to 119 moved to 70
    // lasts 30 + 20 = 50 frames and still ends on 119.
    play->SetDuration(duration + moved, true);
    play->SetStartTimeToVideo(start - moved, true);
  } else {
    const CTimecode moved = to - start;
    play->SetDuration(duration - moved, true);
    play->SetStartTimeToVideo(start + moved, true);
  }
  Commit(play);
  return true;
}

bool MoveCommandEnd(ODataStream* stream, const CTimecode& time) {
  OPlayReference* play = timeline::SingleSelectedPlayOf(stream);
  if (!play) return false;
  TZuzSwizzler<OPlayReference> keep(play);
  const CTimecode start = play->GetStartTimeToVideo();
  const CTimecode end = play->GetEndTimeToVideo();
  const CTimecode duration = play->GetDuration();
  CTimecode to = time;
  if (!(start < to) || to == end) return false;
  if (to < end) {
    // The start is not written here; only the duration changes. For 90 to 119, an end at 100
    // leaves 30 - 19 = 11 frames.
    play->SetDuration(duration - (end - to), true);
  } else {
    if (OPlayReference* next = play->GetNextPlay()) {
      TZuzSwizzler<OPlayReference> keepNext(next);
      const CTimecode first = next->GetStartTimeToVideo();
      if (!(to < first)) to = first - 1;
    }
    // Fails when the next command follows directly, since the frame before it is the present end.
    if (!(end < to)) return false;
    play->SetDuration(duration + (to - end), true);
  }
  Commit(play);
  return true;
}

std::u16string CommandLabel(OSubPicDcs* command) {
  if (!command) return {};
  if (command->IsInstanceOf(kOSubPicDcsFadeClassId)) return u"Fade";
  if (command->IsInstanceOf(kOSubPicDcsScrollClassId)) return u"Scroll";
  if (command->IsInstanceOf(kOSubPicDcsWipeClassId)) return u"Wipe";
  if (command->IsInstanceOf(kOSubPicDcsDisplayStopClassId)) return u"Stop";
  return {};
}

int32_t CDcsScrollPosition::Get() { return sScrollPosition.load(); }

int32_t CDcsScrollPosition::Set(int32_t position) {
  const int32_t kept = std::clamp(position, 0, 100);
  sScrollPosition.store(kept);
  return kept;
}

int32_t CDcsScrollPosition::Scroll(Code code, int32_t thumb) {
  // The exchange returns the old flag, so the thumb is taken once and the code then acts on it: a
  // first line right with the thumb at 40 gives 41.
  if (!sScrolled.exchange(true)) Set(thumb);
  switch (code) {
    case Code::kLineLeft:
      return Lines(-1);
    case Code::kLineRight:
      return Lines(1);
    case Code::kPageLeft:
      return Pages(-1);
    case Code::kPageRight:
      return Pages(1);
    case Code::kThumbPosition:
      return Set(thumb);
    case Code::kOther:
      break;
  }
  return Get();
}

void CDcsScrollPosition::Restart() {
  sScrolled.store(false);
  sScrollPosition.store(0);
}

int32_t CDcsScrollPosition::FirstFrame(int32_t endFrame, int32_t position) {
  // An end below 1 counts as 1 and gives frame 1. The product is taken in 64 bits because a large
  // end times 100 would overflow 32. For end 301 at position 50 it is 300 * 50 / 100 + 1 = 151.
  return int32_t((int64_t(std::max(endFrame, 1) - 1) * position) / 100 + 1);
}

}  // namespace dcsrow
