// The scheduler's pack selection and pack accounting: audio goes by time
// stamp within buffer room and a time window, DivX and sub-picture fill
// gaps, video takes every pack nothing else claims, and a navigation pack
// is followed by video.
#include <algorithm>
#include <climits>
#include <cmath>

#include "ElementStream.h"
#include "MuxScheduler.h"

namespace {
constexpr int32_t kMpegAudioRoom = 2020;
constexpr int32_t kOtherAudioRoom = 2016;
constexpr int32_t kContinuationPacksBeforeSubpicture = 10;
}  // namespace

// Gives the bytes that must be free before SelectAudio may take a pack of stream n. Types 24 and
// 25 ask the current segment for a size; without its hooks just the fixed 7 or 4 bytes remain.
int32_t MuxScheduler::AudioRoomNeeded(int n) const {
  MuxAudioSegment* hooks = AudioHooks(currentAudio[n]);
  switch (audioType[n]) {
    case 21:
    case 22:
    case 23:
      return kMpegAudioRoom;
    case 24:
      return (hooks ? hooks->GetPackPayloadBytes() : 0) + 7;
    case 25:
      return (hooks ? hooks->GetFrameBufferBytes() : 0) + 4;
    default:
      return kOtherAudioRoom;
  }
}

// A pack has to fit in both models, so the smaller free space counts. With neither model present
// the result stays INT32_MAX and the room test in SelectAudio passes.
int32_t MuxScheduler::AudioFreeSpace(int n) const {
  // A stream whose packetiser has not made its models yet is not held
  // back by them.
  int32_t free = INT32_MAX;
  for (const BufferModel* model : {audioModel1[n].get(), audioModel2[n].get()}) {
    if (model) free = std::min(free, model->GetCapacity() - model->GetFullness());
  }
  return free;
}

// Picks the stream with the earliest next time stamp among those that pass the filters; on a tie
// the lower number stays, because the comparison is strict. Returns the stream's type as the kind,
// or 0 with the out parameters untouched.
int MuxScheduler::SelectAudio(int& kind, int& number, ElementStream*& segment) {
  int chosen = 0;
  double chosenTime = 0;
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    ElementStream* current = currentAudio[n];
    if (!current || audioRate[n] <= 0) continue;
    if (audioEarliestScr[n] > scr) continue;
    // Audio does not run ahead of the video written so far; once the
    // video has ended there is nothing left to wait for.
    if (videoStartMode == 0 && nextVobStartTime == 0 && videoSegments[1] && audioTime[n] > audioTimeLimit)
      continue;
    if (AudioFreeSpace(n) < AudioRoomNeeded(n)) continue;
    const double next = current->GetNextTime();
    if (next - (lastPackScr + GetPackDuration()) > kAudioWindow) continue;
    if (chosen == 0 || next < chosenTime) {
      chosen = n;
      chosenTime = next;
    }
  }
  if (chosen == 0) return 0;
  kind = audioType[chosen];
  number = chosen;
  segment = currentAudio[chosen];
  return kind;
}

// Chooses the stream whose current unit starts earliest, the lower number winning a tie. The
// spacing test comes last, so it is asked just for a unit that would otherwise take the lead.
bool MuxScheduler::SelectSubpicture(int& kind, int& number, ElementStream*& segment) {
  int chosen = 0;
  int32_t smallest = INT_MAX;
  for (int n = 1; n <= subpictureSlots && n <= kSubpictureNumbers; ++n) {
    ElementStream* current = currentSubpicture[n];
    if (!current || subpictureRate[n] <= 0) continue;
    if (kSubpictureBuffer - subpictureBytesSent[n] <= kSubpictureMargin) continue;
    if (current->GetMuxStart() >= smallest) continue;
    if (!SubpictureSpacingOk(n, scr)) continue;
    chosen = n;
    smallest = current->GetMuxStart();
  }
  if (chosen == 0) return false;
  kind = 3;
  number = chosen;
  segment = currentSubpicture[chosen];
  return true;
}

// kind is what the caller is told, while recorded goes into lastKind; the two differ for a long
// still already sent. A nonzero return comes from AdvanceSegments and leaves the out parameters
// untouched.
int MuxScheduler::SelectNextPack(int& kind, int& number, ElementStream*& segment, double& packScr) {
  const int advanced = AdvanceSegments(false);
  if (advanced != 0) {
    lastKind = 0;
    return advanced;
  }
  kind = 0;
  number = 0;
  segment = nullptr;
  packScr = scr;
  if (AllStreamsDone()) {
    forceVideo = 0;
    lastKind = 0;
    return 0;
  }
  int recorded = 0;
  // AccountPack sets forceVideo to 1 after a navigation pack to shut out audio, DivX and
  // sub-picture; its other value, 2, lets them compete as usual. The flag is cleared below, so it
  // holds for one selection.
  if (forceVideo != 1) {
    recorded = SelectAudio(kind, number, segment);
    if (recorded == 0 && videoStarted == 1 && currentDivx) {
      kind = recorded = 9;
      number = 1;
      segment = currentDivx;
    }
    if (recorded == 0 && videoStarted == 1 &&
        (!continuation || packsWritten >= kContinuationPacksBeforeSubpicture) &&
        SelectSubpicture(kind, number, segment)) {
      recorded = 3;
    }
  }
  if (recorded == 0) {
    kind = recorded = 1;
    number = 1;
    segment = currentVideo;
    MuxVideoSegment* hooks = VideoHooks(currentVideo);
    if (!currentVideo) {
      kind = recorded = kIdleKind;
    } else if (hooks && hooks->IsLongStill() && hooks->IsStillSent()) {
      recorded = kIdleKind;  // the run is told video; time must pass
    } else if (videoStarted == 1 && !VideoModelsHaveRoom(kVideoRoom)) {
      kind = recorded = kIdleKind;
    }
    // Set after the room test above, so the first video pack is not held back by the models. From
    // then on DivX and sub-picture may be chosen too.
    videoStarted = 1;
  }
  packScr = scr;
  forceVideo = 0;
  lastKind = recorded;
  return 0;
}

// Sub-picture and DivX do not keep the mux running; the video list and audio streams with a
// current segment do.
bool MuxScheduler::AllStreamsDone() const {
  if (videoSegments[1]) return false;
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    if (audioSegments[n] && currentAudio[n]) return false;
  }
  return true;
}

int MuxScheduler::AccountPack(int kind, int n, int32_t bytes, double scrDelta) {
  // n indexes the stream arrays below, so it has to be checked before anything else.
  const int checked = CheckStreamNumber(kind, n, true);
  if (checked != 0) return checked;
  switch (kind) {
    case 3:
      if (currentSubpicture[n]) subpictureBytesSent[n] += bytes;
      break;
    case 4: {
      forceVideo = (lpcm96kMultichannel || continuation == 1) ? 2 : 1;
      MuxVideoSegment* hooks = VideoHooks(currentVideo);
      if (currentVideo) PushPciUnit(hooks ? hooks->GetPresentationEnd() : scr);
      break;
    }
    case 9:
      if (divxSegments && !divxSegments->empty()) {
        if (MuxDivxSegment* hooks = dynamic_cast<MuxDivxSegment*>(divxSegments->front().get())) {
          hooks->ApplyMuxStartOffset();
        }
      }
      // Without this SelectNextPack could pick the same DivX segment again for the next pack.
      currentDivx = nullptr;
      break;
    case kIdleKind:
      packDuration = nominalPackDuration * 0.25;
      break;
    default:
      break;
  }
  // t is the time of this pack and t2 the earliest time of the next. With scr 1000, scrDelta 0 and
  // nominalPackDuration 400, an idle step cuts packDuration to 100, giving t 1000 and t2 1100.
  // Audio drains up to t2, the video and navigation models up to t.
  const double t = scrDelta + scr;
  const double t2 = t + packDuration;
  int underflow = 0;
  for (int a = 1; a <= audioStreamCount && a <= kAudioNumbers && underflow == 0; ++a) {
    if (!currentAudio[a]) continue;
    for (BufferModel* model : {audioModel1[a].get(), audioModel2[a].get()}) {
      if (model && underflow == 0) underflow = model->Drain(t2);
    }
  }
  if (kind != kIdleKind) lastDataPackScr = t;
  lastPackScr = t;
  scr = t2;
  currentFrame = TicksToFrame(t2 - timeBase, pictureRate);
  if (underflow != 0) return underflow;
  const int video = DrainVideoModels(t);
  if (video != 0) return video;
  pciModel.Drain(t);
  if (kind == 4) highlightModel.Drain(t);
  if (kind == 3) SetSubpictureLastScr(n, t);
  if (kind != kIdleKind) packsWritten += 1;
  return 0;
}

// The angle models are drained along with videoModel until as many entries have left it as
// carriedVideoEntries counted. With 5 carried and the count falling from 12 to 9, 2 remain; once 2
// more leave, the angle models are dropped.
int MuxScheduler::DrainVideoModels(double time) {
  const int32_t before = videoModel.Count();
  const int result = videoModel.Drain(time);
  if (result != 0 || carriedVideoEntries <= 0) return result;
  int angles = 0;
  for (auto& model : angleModels) {
    angles = model->Drain(time);
    if (angles != 0) break;
  }
  carriedVideoEntries -= before - videoModel.Count();
  if (carriedVideoEntries > 0) return angles;
  angleModels.clear();
  angleModelCount = 0;
  return angles;
}

// Holds back large units alone: such a unit waits until kSubpictureSpacing has passed since the
// stream's last sub-picture pack.
bool MuxScheduler::SubpictureSpacingOk(int n, double time) {
  if (n < 1 || n > kSubpictureNumbers) return true;
  MuxSubpictureSegment* hooks = SubpictureHooks(currentSubpicture[n]);
  return !(hooks && hooks->IsLargeUnit() && time < subpictureLastScr[n] + kSubpictureSpacing);
}

void MuxScheduler::SetSubpictureLastScr(int n, double time) {
  if (n >= 1 && n <= kSubpictureNumbers) subpictureLastScr[n] = time;
}

// Starting at minus the spacing lets a large unit go at time 0, since 0 is not below -spacing +
// spacing.
void MuxScheduler::ResetSubpictureScrs() { subpictureLastScr.fill(-kSubpictureSpacing); }

int32_t MuxScheduler::GetSubpictureBytesSent(int n) const {
  return n >= 1 && n <= kSubpictureNumbers ? subpictureBytesSent[n] : 0;
}

void MuxScheduler::SetSubpictureBytesSent(int n, int32_t bytes) {
  if (n >= 1 && n <= kSubpictureNumbers) subpictureBytesSent[n] = bytes;
}

void MuxScheduler::PushPciUnit(double time) {
  pciModel.PushAccessUnit(time, 0, 0);
  pciModel.AddBytes(kPciUnitBytes);
}

void MuxScheduler::PushHighlightUnit(double time) {
  highlightModel.PushAccessUnit(time, 0, 0);
  highlightModel.AddBytes(kHighlightUnitBytes);
}
