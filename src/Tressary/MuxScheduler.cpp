// The scheduler's streams, clocks, start times and segment switching.
#include "MuxScheduler.h"

#include <algorithm>
#include <cmath>

#include "ElementStream.h"
#include "File.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MuxReporter.h"
#include "Timecode.h"

// Keeps the segments of a multiplexing job in lists by stream number and decides which segment of
// each stream is current as the video frame advances. AddStream fills the lists; Start then sets
// the clock and opens the first segments, and later AdvanceSegments calls retire finished ones and
// open those that are due. Video goes first in each round, because its start time is the origin
// from which audio and subpicture times are computed. The lists own their segments, while the
// current pointers only refer to them, so a segment that leaves its list must be kept elsewhere or
// no longer be pointed to. Results are 0 for success or a positive result code.
MuxScheduler::MuxScheduler() {
  // -1 marks a track that has no time yet. StartAudioSegment tests for exactly this value to
  // decide whether the segment's start frame is added to the track's start time.
  audioTime.fill(-1.0);
  ResetSubpictureScrs();
  videoModel.SetCapacity(kVideoModelBytes);
  videoModel.SetName(u"video");
  pciModel.SetCapacity(kPciModelBytes);
  pciModel.SetName(u"pci");
  highlightModel.SetCapacity(kHighlightModelBytes);
  highlightModel.SetName(u"hli");
}

MuxScheduler::~MuxScheduler() {
  // Segments go with their lists, then the kept ones; the log is closed
  // before it is deleted; the models go last with the object.
  currentVideo = nullptr;
  for (auto& list : videoSegments) list.reset();
  for (auto& list : audioSegments) list.reset();
  for (auto& list : subpictureSegments) list.reset();
  highlightEntries.reset();
  divxSegments.reset();
  finishedVideo.reset();
  for (auto& kept : keptAudio) kept.reset();
  if (logFile) logFile->FClose();
  logFile.reset();
  paramFile.reset();
  nextParamFile.reset();
}

// ---------------------------------------------------------------------------
// Hooks and small helpers.

MuxVideoSegment* MuxScheduler::VideoHooks(ElementStream* segment) {
  return segment ? segment->VideoHooks() : nullptr;
}

MuxAudioSegment* MuxScheduler::AudioHooks(ElementStream* segment) {
  return segment ? segment->AudioHooks() : nullptr;
}

MuxSubpictureSegment* MuxScheduler::SubpictureHooks(ElementStream* segment) {
  return segment ? segment->SubpictureHooks() : nullptr;
}

// No segment counts as no motion video, but a segment without video hooks counts as motion video,
// as does one whose kind is 1. Callers can therefore pass a null pointer.
bool MuxScheduler::IsMotionVideo(ElementStream* segment) const {
  if (!segment) return false;
  MuxVideoSegment* hooks = VideoHooks(segment);
  return !hooks || hooks->GetVideoKind() == 1;
}

// Ticks run at 90000 a second, so 2160 is 24 ms and 2880 is 32 ms. An unknown type gives 0, which
// leaves a limit computed by subtracting this value unchanged.
double MuxScheduler::AudioFrameTicks(int type) {
  switch (type) {
    case 21:
    case 22:
      return 2160;
    case 23:
      return 2880;
    case 24:
      return 150;
    case 25:
      return 960;
    default:
      return 0;
  }
}

// Formats the detail text, shows it as an error and hands the code back, so that a caller can
// report and leave in one statement. The text is built in the shared messageText member and
// replaces what was there.
int MuxScheduler::Fail(int result, const char16_t* format, int value) {
  messageText.Format(format, value);
  CMessageAction::Error(nullptr, messageText.c_str());
  return result;
}

// Stream numbers start at 1, so slot 0 of the tables is not a valid stream. A bad number gives 19
// and an unknown kind gives 18. With anyNumberKinds set, kinds 4, 9 and the idle kind pass
// whatever their number is.
int MuxScheduler::CheckStreamNumber(int kind, int number, bool anyNumberKinds) {
  if (IsVideoKind(kind)) {
    return number >= 1 && number <= kVideoNumbers ? 0 : Fail(19, u"(VIDEO stream id = %d)", number);
  }
  if (IsAudioKind(kind)) {
    return ValidAudio(number) ? 0 : Fail(19, u"(AUDIO stream id = %d)", number);
  }
  if (kind == 3) {
    return number >= 1 && number <= kSubpictureNumbers ? 0
                                                       : Fail(19, u"(SUB PICTURE stream id = %d)", number);
  }
  if (anyNumberKinds && (kind == 4 || kind == 9 || kind == kIdleKind)) return 0;
  return Fail(18, u"(stream type = %d)", kind);
}

// Moves ownership out of the list before erasing the slot, so the segment survives the erase. The
// caller decides its fate: keeping the result keeps the segment, and ignoring the result deletes
// it at once. A segment that is not in the list gives null and leaves the list as it was.
std::unique_ptr<ElementStream> MuxScheduler::TakeOut(SegmentList& list, ElementStream* segment) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == segment) {
      std::unique_ptr<ElementStream> taken = std::move(*it);
      list.erase(it);
      return taken;
    }
  }
  return nullptr;
}

void MuxScheduler::InsertByMuxStart(SegmentList& list, std::unique_ptr<ElementStream> segment) {
  // In front of every segment with an equal or later start.
  const int32_t start = segment->GetMuxStart();
  // With starts 0, 100, 200, a new segment at 100 goes to index 1, in front of the existing 100.
  // The list stays in ascending order, which FindSegment relies on when it stops early.
  auto it = list.begin();
  while (it != list.end() && (*it)->GetMuxStart() < start) ++it;
  list.insert(it, std::move(segment));
}

// ---------------------------------------------------------------------------
// Registration and rates.

int MuxScheduler::AddStream(int kind, int number, std::unique_ptr<ElementStream> segment) {
  // The segment is owned by this call from here on. A null segment or a kind outside 1..9 is
  // dropped and still answers 0, so success does not prove that something was stored.
  if (!segment || kind < 1 || kind > 9) return 0;
  if (kind != 4 && kind != 9) {
    // A number outside the kind's table would address no list: refused
    // (the segment is deleted) rather than stored out of bounds.
    const int checked = CheckStreamNumber(kind == 2 ? 2 : kind, number, false);
    if (checked != 0) return checked;
  }
  if (IsVideoKind(kind)) {
    if (!videoSegments[number]) videoSegments[number] = std::make_unique<SegmentList>();
    // Video segments are appended, not sorted. AdvanceVideo looks just at the front of the list,
    // so they have to be added in playing order.
    videoSegments[number]->push_back(std::move(segment));
    return 0;
  }
  switch (kind) {
    case 2: {
      // The plain pointer is taken before the move, since the unique pointer is empty afterwards
      // and the hooks are still needed below.
      ElementStream* added = segment.get();
      const bool created = !audioSegments[number];
      if (created) audioSegments[number] = std::make_unique<SegmentList>();
      audioSegments[number]->push_back(std::move(segment));
      // The steps below belong to the first segment of a track. Later segments must not count the
      // track again or receive the carried offset a second time.
      if (!created) return 0;
      // Counts tracks, not segments. The loops from 1 to audioStreamCount use it as the highest
      // track number, so audio numbers have to be used from 1 upward without gaps.
      audioStreamCount += 1;
      MuxAudioSegment* hooks = AudioHooks(added);
      if (hooks) {
        MuxPcmAttributes pcm;
        if (added->GetStreamType() == 24 && hooks->GetPcmAttributes(pcm) && pcm.channels > 1 &&
            pcm.frequency == 96000) {
          lpcm96kMultichannel = 1;
        }
        if (continuation && carriedAudioOffset[number] != 0) {
          // In a continuation the first segment takes over the offset left for its track, so
          // SetCarriedAudioOffset has to be called before the track's first segment is added.
          const int result = hooks->SetCarriedOffset(carriedAudioOffset[number]);
          if (result != 0) return result;
        }
      }
      return 0;
    }
    case 3:
      if (!subpictureSegments[number]) {
        subpictureSegments[number] = std::make_unique<SegmentList>();
        subpictureListCount += 1;
      }
      InsertByMuxStart(*subpictureSegments[number], std::move(segment));
      return 0;
    case 4:
      if (!highlightEntries) highlightEntries = std::make_unique<SegmentList>();
      InsertByMuxStart(*highlightEntries, std::move(segment));
      return 0;
    default:  // 9
      if (!divxSegments) divxSegments = std::make_unique<SegmentList>();
      divxSegments->push_back(std::move(segment));
      return 0;
  }
}

int MuxScheduler::SetStreamRate(int kind, int number, int32_t bitsPerSecond) {
  if (kind == 4 || kind == 9) return Fail(18, u"(stream type = %d)", kind);
  const int checked = CheckStreamNumber(kind, number, false);
  if (checked != 0) return checked;
  if (IsVideoKind(kind)) {
    videoRate[number] = bitsPerSecond;
  } else if (IsAudioKind(kind)) {
    audioRate[number] = bitsPerSecond;
    // The type is stored with the rate because SetNextVobStart and RetimeCarriedAudioEntries need
    // the track's frame length. ClearStream resets the rate but leaves the type, so both still
    // work after the track has ended.
    audioType[number] = kind;
  } else {
    subpictureRate[number] = bitsPerSecond;
  }
  return 0;
}

// Sets the rate to 0 for a stream that sends nothing at the moment. An unknown kind or number is
// ignored and no error is shown, unlike in SetStreamRate.
int MuxScheduler::ClearStream(int kind, int number) {
  if (IsVideoKind(kind) && number >= 1 && number <= kVideoNumbers) videoRate[number] = 0;
  if (IsAudioKind(kind) && ValidAudio(number)) audioRate[number] = 0;
  if (kind == 3 && number >= 1 && number <= kSubpictureNumbers) subpictureRate[number] = 0;
  return 0;
}

int32_t MuxScheduler::GetStreamRate(int kind, int number) const {
  if (IsVideoKind(kind) && number >= 1 && number <= kVideoNumbers) return videoRate[number];
  if (IsAudioKind(kind) && ValidAudio(number)) return audioRate[number];
  if (kind == 3 && number >= 1 && number <= kSubpictureNumbers) return subpictureRate[number];
  return 0;
}

int MuxScheduler::SetStreamFrameBytes(int kind, int number, int32_t bytes) {
  if (kind == 4 || kind == 9) return Fail(18, u"(stream type = %d)", kind);
  const int checked = CheckStreamNumber(kind, number, false);
  if (checked != 0) return checked;
  if (IsVideoKind(kind)) {
    videoFrameBytes[number] = bytes;
  } else if (IsAudioKind(kind)) {
    audioFrameBytes[number] = bytes;
  } else {
    subpictureFrameBytes[number] = bytes;
  }
  return 0;
}

void MuxScheduler::SetVideoRate(int32_t bitsPerSecond) {
  videoRate[1] = bitsPerSecond;
  // This is where a nominal duration chosen by SetAngleNo or SetInterleaveNo takes effect, so the
  // block mode has to be set before this call.
  packDuration = nominalPackDuration;
}

// ---------------------------------------------------------------------------
// Clock and frames.

double MuxScheduler::FrameTicks(double rate) { return rate == 30.0 ? 3003.0 : 90000.0 / rate; }

// At rate 30 a frame lasts 3003 ticks, at 25 it lasts 90000 / 25 = 3600. Ten frames are thus 30030
// or 36000 ticks.
double MuxScheduler::FramesToTicks(double frames, double rate) { return frames * FrameTicks(rate); }

int MuxScheduler::TicksToFrame(double time, double rate) {
  const double ticks = FrameTicks(rate);
  // Rounds a partly used frame up. At rate 30, time 3003 gives 6005 / 3003, cut to 1, while 3004
  // gives 6006 / 3003 = 2. Time 0 stays 0, and a negative result is raised to 0 below.
  const double frame = std::trunc((time + ticks - 1.0) / ticks);
  return frame < 0 ? 0 : static_cast<int>(frame);
}

double MuxScheduler::GetPresentationFrame() {
  // The finished video stands in once no segment is current, so that subpictures still due after
  // the last picture are measured on the same clock as before.
  ElementStream* video = currentVideo ? currentVideo : finishedVideo.get();
  return IsMotionVideo(video) ? videoFrameTime : currentFrame;
}

void MuxScheduler::SetAudioScrLimit(int number, double time) {
  if (ValidAudio(number)) audioTime[number] = time;
}

void MuxScheduler::UndoAudioModelBytes(int number, int32_t delta) {
  // Just a negative delta is an undo; zero and positive values are ignored, as is a track without
  // a first model.
  if (!ValidAudio(number) || delta >= 0 || !audioModel1[number]) return;
  audioModel1[number]->PopLast(delta);
}

double MuxScheduler::GetVideoLead() {
  // Without a current video the answer is the clock itself. With one that has no counted picture
  // yet, the answer is 0.
  if (!currentVideo) return scr;
  MuxVideoSegment* hooks = VideoHooks(currentVideo);
  if (!hooks || !hooks->HasCountedPicture()) return 0;
  return hooks->GetLeadTime();
}

int MuxScheduler::SetPictureRate(double rate) {
  // The fraction is dropped, so 25.5 is accepted as 25, but 29.97 becomes 29 and is refused with
  // 22. Storing the whole number also makes the exact comparisons with 30.0 elsewhere reliable.
  const int truncated = static_cast<int>(rate);
  if (truncated == 25) {
    frameType = 1;
  } else if (truncated == 30) {
    frameType = 3;
  } else {
    return Fail(22, u"(picture rate = %d)", truncated);
  }
  pictureRate = truncated;
  return 0;
}

// ---------------------------------------------------------------------------
// Start times.

void MuxScheduler::SetFirstVideoTime(int time) {
  // Zero means not set, so the first nonzero time stays and later calls change nothing.
  if (firstVideoTime == 0) firstVideoTime = time;
}

void MuxScheduler::SetFirstDecodeTime(double time) {
  if (firstDecodeTime == 0) firstDecodeTime = time;
}

// Moves the origin of all tracks together: each audio start is the video start plus the offset
// carried for that track. With an offset of -500 and a time of 20000, the track starts at 19500.
void MuxScheduler::SetVideoStartTime(double time) {
  videoStartTime = time;
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    audioStartTime[n] = carriedAudioOffset[n] + time;
  }
}

void MuxScheduler::SetNextVobStart(double time) {
  // Zero stands for no known next VOB, so it must not overwrite a time set earlier or reach the
  // segments as their end.
  if (time <= 0) return;
  nextVobStartTime = time;
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    const double a = AudioFrameTicks(audioType[n]);
    if (blockMode == 0 || mainAngleAudioOffset[n] == 0) {
      // With a next start of 900000 and type 23, the limit is 900000 - 2880 = 897120, one audio
      // frame earlier. When the next VOB continues this one, it is 900000 - 19884 = 880116
      // whatever the type. In a block with a main angle offset, the other branch shifts the limit
      // by that offset.
      seamlessAudioLimit[n] = continuedByNext ? time - 19884 : time - a;
    } else {
      seamlessAudioLimit[n] = time + mainAngleAudioOffset[n] - a;
    }
    if (MuxAudioSegment* hooks = AudioHooks(currentAudio[n])) hooks->SetEndTime(time);
  }
}

void MuxScheduler::SetNextVobStartFromVob() { SetNextVobStart(job ? job->GetVobVideoEndPtm() : 0); }

bool MuxScheduler::IsAfterSeamlessLimit(int number, double time) const {
  // The limit itself still counts as inside. While no next start is set, no time is behind the
  // limit, whatever the array holds.
  return ValidAudio(number) && nextVobStartTime != 0 && time > seamlessAudioLimit[number];
}

bool MuxScheduler::EndsSequence(int number) const {
  return ValidAudio(number) && nextVobStartTime != 0 && !continuedByNext &&
         (blockMode == 0 || mainAngleAudioOffset[number] == 0);
}

void MuxScheduler::SetAudioStopPtmOnce(int32_t ptm, int number) {
  // Zero marks an open slot, so the first nonzero value of a track wins and repeated calls do no
  // harm.
  if (ValidAudio(number) && audioStopPtm[number] == 0) audioStopPtm[number] = ptm;
}

void MuxScheduler::SetAudioGapLenOnce(int32_t length, int number) {
  if (ValidAudio(number) && audioGapLen[number] == 0) audioGapLen[number] = length;
}

double MuxScheduler::GetStillEndTime() {
  // Looks at the current video alone and gives 0 once no still is left. GetCurrentStillEndTime
  // also accepts the finished video and does not ask whether stills remain.
  MuxVideoSegment* hooks = VideoHooks(currentVideo);
  if (!hooks || !hooks->HasStillsLeft()) return 0;
  return FramesToTicks(hooks->GetStillEnd(), pictureRate);
}

double MuxScheduler::GetCurrentStillEndTime() {
  MuxVideoSegment* hooks = VideoHooks(currentVideo ? currentVideo : finishedVideo.get());
  return hooks ? FramesToTicks(hooks->GetStillEnd(), pictureRate) : 0;
}

bool MuxScheduler::HasNextParameterData() const {
  return blockMode == 2 && continuedByNext != 0 && hasNextParameterFile;
}

// ---------------------------------------------------------------------------
// Block modes.

void MuxScheduler::SetAngleNo(int number) {
  angleNo = number;
  blockMode = 1;
  adjustScr = 1;
  // Sets the nominal value alone; packDuration follows with the next SetVideoRate. UsePreUnitRate
  // changes both at once.
  nominalPackDuration = kBlockPackDuration;
}

void MuxScheduler::SetInterleaveNo(int number) {
  blockMode = 2;
  interleaveNo = number;
  nominalPackDuration = kBlockPackDuration;
}

void MuxScheduler::UsePreUnitRate() {
  nominalPackDuration = kBlockPackDuration;
  packDuration = kBlockPackDuration;
}

// ---------------------------------------------------------------------------
// Segments.

const MuxScheduler::SegmentList* MuxScheduler::GetVideoList(int number) const {
  return number >= 1 && number <= kVideoNumbers ? videoSegments[number].get() : nullptr;
}

const MuxScheduler::SegmentList* MuxScheduler::GetAudioList(int number) const {
  return ValidAudio(number) ? audioSegments[number].get() : nullptr;
}

const MuxScheduler::SegmentList* MuxScheduler::GetSubpictureList(int number) const {
  return number >= 1 && number <= kSubpictureNumbers ? subpictureSegments[number].get() : nullptr;
}

ElementStream* MuxScheduler::GetCurrentSubpicture(int number) const {
  return number >= 1 && number <= kSubpictureNumbers ? currentSubpicture[number] : nullptr;
}

ElementStream* MuxScheduler::FindSegment(int kind, int number, int frame) {
  const SegmentList* list = nullptr;
  if (IsVideoKind(kind) || kind == 11 || kind == 12) {
    list = GetVideoList(number);
  } else if (IsAudioKind(kind)) {
    list = GetAudioList(number);
  } else if (kind == 3) {
    list = GetSubpictureList(number);
  } else if (kind == 4) {
    list = highlightEntries.get();
  } else if (kind == 9) {
    list = divxSegments.get();
  }
  if (!list) return nullptr;
  ElementStream* found = nullptr;
  for (const auto& segment : *list) {
    // Stopping at the first later start is correct just for a list in ascending order. Among
    // segments with the same start the last one in the list wins; for subpictures and highlights,
    // that is the one added first.
    if (segment->GetMuxStart() > frame) break;
    if (segment->GetMuxStart() == frame) found = segment.get();
  }
  return found;
}

int MuxScheduler::GetVideoEnd() const {
  // The last listed segment gives the end while the list has entries. After AdvanceVideo has
  // dropped the list, the kept finished segment answers, and 0 means there was no video.
  const SegmentList* list = videoSegments[1].get();
  if (list && !list->empty()) return list->back()->GetMuxEnd();
  return finishedVideo ? finishedVideo->GetMuxEnd() : 0;
}

int MuxScheduler::GetVideoKind() {
  ElementStream* video = currentVideo ? currentVideo : finishedVideo.get();
  if (!video) return 0;
  MuxVideoSegment* hooks = VideoHooks(video);
  return hooks ? hooks->GetVideoKind() : 1;
}

// Hands the node to current segments of types 21 and 22. A segment that starts later picks up the
// job's current node in StartAudioSegment, so both places are needed.
void MuxScheduler::SetCurrentVobuForMpegAudio(VobuNode* node) {
  for (int n = 1; n <= kAudioNumbers; ++n) {
    ElementStream* segment = currentAudio[n];
    if (!segment) continue;
    const int type = segment->GetStreamType();
    if (type != 21 && type != 22) continue;
    if (MuxAudioSegment* hooks = AudioHooks(segment)) hooks->SetCurrentVobu(node);
  }
}

int MuxScheduler::Start() {
  // The clocks are set before the first segments open, because their start tests read currentFrame
  // and the earliest audio times read timeBase.
  scr = timeBase;
  lastPackScr = lastDataPackScr = scr;
  currentFrame = 0;
  videoFrameTime = 0;
  int result = AdvanceSegments(true);
  if (result != 0) return result;
  if (!continuation) return 0;
  // Retiming waits until the segments are open: the audio pass needs the start times and types
  // which opening them sets. Without a continuation there are no carried entries to move.
  result = RetimeCarriedVideoEntries();
  if (result != 0) return result;
  return RetimeCarriedAudioEntries();
}

// Runs one round over all streams and stops at the first error, leaving the streams behind it
// untouched. The initial round skips the retiring of current segments and also sets the earliest
// audio times, which need the tracks' first segments to be open.
int MuxScheduler::AdvanceSegments(bool initial) {
  int result = AdvanceVideo(initial);
  if (result != 0) return result;
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    result = AdvanceAudio(n, initial);
    if (result != 0) return result;
  }
  if (initial) SetEarliestAudioScrs();
  for (int n = 1; n <= subpictureSlots && n <= kSubpictureNumbers; ++n) {
    result = AdvanceSubpicture(n, initial);
    if (result != 0) return result;
  }
  AdvanceDivx();
  if (initial && highlightCheck) highlightCheck->CheckHighlightInterval(true);
  return 0;
}

// Moves a still segment to its next picture. stepDone true tells AdvanceVideo to stop here; false
// with result 0 means the segment is used up and the next one may start in the same round.
int MuxScheduler::AdvanceStill(MuxVideoSegment* hooks, bool& stepDone) {
  stepDone = false;
  // A still is held through its end frame: with an end of 100 the step waits until currentFrame is
  // 101, even if all its data has been sent.
  if (!hooks->IsStillSent() || hooks->GetStillEnd() + 1 > currentFrame) {
    stepDone = true;
    return 0;
  }
  while (hooks->HasStillsLeft()) {
    const int reset = currentVideo->Reset();
    if (reset > 0) return reset;
    // -1 from Reset means nothing could be opened although stills are left, so it is turned into
    // the positive code 8.
    if (reset == -1) return 8;
    if (hooks->GetStillStart() <= currentFrame) {
      SetStreamRate(1, 1, currentVideo->GetBitRate());
      if (hooks->IsShortStill()) {
        SetVideoStartTime(currentVideo->GetNextTime());
      } else {
        videoStartTime = currentVideo->GetNextTime();
      }
      stepDone = true;
      return 0;
    }
    if (currentFrame == 0) return 23;
  }
  // No still left: the segment is finished.
  ClearStream(1, 1);
  // The segment is moved into finishedVideo rather than deleted, so its end and kind can still be
  // asked for.
  finishedVideo = TakeOut(*videoSegments[1], currentVideo);
  currentVideo = nullptr;
  return 0;
}

int MuxScheduler::AdvanceVideo(bool initial) {
  std::unique_ptr<SegmentList>& list = videoSegments[1];
  if (!list) return 0;
  if (!initial && currentVideo && currentVideo->IsStreamDone()) {
    MuxVideoSegment* hooks = VideoHooks(currentVideo);
    if (hooks && (hooks->IsShortStill() || hooks->IsLongStill())) {
      bool stepDone = false;
      const int result = AdvanceStill(hooks, stepDone);
      if (result != 0 || stepDone) return result;
    } else {
      ClearStream(1, 1);
      std::unique_ptr<ElementStream> ended = TakeOut(*list, currentVideo);
      // Just the last segment is kept. One with successors is deleted at the end of this block, so
      // currentVideo is cleared here as well.
      if (list->empty()) finishedVideo = std::move(ended);
      currentVideo = nullptr;
    }
  }
  if (list->empty()) {
    // Applies a known next start again now that the video is over, which refreshes the audio
    // limits and the end times of the current audio segments. Dropping the list afterwards makes
    // later rounds return at the top, so this happens once.
    SetNextVobStart(nextVobStartTime);
    list.reset();
    if (IsMotionVideo(finishedVideo.get())) {
      for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
        if (!audioSegments[n] || !currentAudio[n]) continue;
        if (MuxAudioSegment* hooks = AudioHooks(currentAudio[n])) hooks->SetEndTime(nextVobStartTime);
      }
    }
    return 0;
  }
  if (currentVideo) return 0;
  ElementStream* head = list->front().get();
  // A first segment that starts after frame 0 is an error, 23. Later on, the same situation is a
  // gap, and the call waits for the frame to arrive.
  if (head->GetMuxStart() > currentFrame) return currentFrame == 0 ? 23 : 0;
  return StartVideoSegment(head);
}

int MuxScheduler::StartVideoSegment(ElementStream* segment) {
  // Open comes before Reset, and both before the time and bit rate are read. currentVideo is set
  // after both have succeeded, so a failure leaves no half-opened segment current.
  int result = segment->Open();
  if (result != 0) return result;
  result = segment->Reset();
  if (result != 0) return result;
  currentVideo = segment;
  if (segment->GetFile())
    expectedBytes += static_cast<uint64_t>(std::max<int64_t>(0, segment->GetFile()->GetSize()));
  SetStreamRate(1, 1, segment->GetBitRate());
  MuxVideoSegment* hooks = VideoHooks(segment);
  if (!hooks || !(hooks->IsShortStill() || hooks->IsLongStill())) {
    SetVideoStartTime(segment->GetNextTime());
    videoStartMode = 0;
  } else if (hooks->IsLongStill()) {
    // The first long still sets the video start alone and leaves the audio start times as they
    // are; the later ones move both. AdvanceSubpicture reads videoStartMode to choose its origin,
    // and 2 stands for long stills there.
    if (firstLongStill == 0) {
      videoStartTime = segment->GetNextTime();
    } else {
      SetVideoStartTime(segment->GetNextTime());
      firstLongStill = 0;
    }
    videoStartMode = 2;
  } else {
    SetVideoStartTime(segment->GetNextTime());
    videoStartMode = 1;
  }
  return 0;
}

void MuxScheduler::FinishAudioSegment(int n) {
  ElementStream* ended = currentAudio[n];
  SegmentList& list = *audioSegments[n];
  ClearStream(2, n);
  // `taken` holds the segment until the function ends, so `ended` can still be read below although
  // it has left the list.
  std::unique_ptr<ElementStream> taken = TakeOut(list, ended);
  // A flag still set on the ended segment passes to the next one, so it is not lost when a segment
  // ends without having used it up.
  if (ended->GetPstdFlag() && !list.empty()) list.front()->SetPstdFlag(1);
  audioEndTime[n] = ended->GetNextTime();
  FinishedAudio& remembered = finishedAudio[n];
  MuxAudioSegment* hooks = AudioHooks(ended);
  remembered.framesRead = hooks ? hooks->GetFramesRead() : 0;
  remembered.streamType = ended->GetStreamType();
  remembered.hasFile = ended->GetFileName() != nullptr;
  remembered.file.Format(u"%s", ended->GetFileName() ? ended->GetFileName() : u"");
  remembered.alias.Format(u"%s", ended->GetAliasName() ? ended->GetAliasName() : u"");
  remembered.hasPcm = hooks && ended->GetStreamType() == 24 && hooks->GetPcmAttributes(remembered.pcm);
  if (!list.empty()) {
    currentAudio[n] = nullptr;  // the ended segment is deleted with `taken`
  } else {
    // The last segment stays alive here, and currentAudio goes on pointing at it. Deleting it
    // would leave that pointer dangling. With the list gone, AdvanceAudio returns at its first
    // test and does not finish the segment twice.
    keptAudio[n] = std::move(taken);
    audioSegments[n].reset();
  }
}

int MuxScheduler::AdvanceAudio(int n, bool initial) {
  if (!audioSegments[n]) return 0;
  if (!initial && currentAudio[n]) {
    ElementStream* segment = currentAudio[n];
    if (!segment->IsStreamDone() && segment->ComputeFramesLeft() <= 0) {
      // A segment can run out of frames before its stream reports the end. Marking it ended lets
      // the test below retire it in the same round, and the next segment can start without a
      // delay.
      if (MuxAudioSegment* hooks = AudioHooks(segment)) hooks->MarkEnded();
    }
    if (segment->IsStreamDone()) FinishAudioSegment(n);
  }
  if (!audioSegments[n] || currentAudio[n] || audioSegments[n]->empty()) return 0;
  ElementStream* head = audioSegments[n]->front().get();
  if (head->GetMuxStart() > currentFrame) return 0;
  return StartAudioSegment(n, head);
}

int MuxScheduler::StartAudioSegment(int n, ElementStream* segment) {
  int result = segment->Open();
  if (result != 0) return result;
  segment->SetPal(pictureRate != 30.0);
  result = segment->Reset();
  if (result != 0) return result;
  currentAudio[n] = segment;
  const int type = segment->GetStreamType();
  // Expected bytes: the frames up to 7 video frames before the end (the
  // whole length for long segments unless the next VOB continues this one).
  const int64_t t = pictureRate == 30.0 ? 3003 : 3600;
  const int64_t a = (type == 21 || type == 22) ? 2160 : type == 24 ? 150 : type == 25 ? 960 : 2880;
  const int64_t start = segment->GetMuxStart();
  int64_t end = std::max<int64_t>(segment->GetMuxEnd() - 7, start);
  if ((!continuedByNext || continuation) && (segment->GetMuxEnd() - start) * t > 180180)
    end = segment->GetMuxEnd();
  // Ticks of playing time divided by ticks per audio frame give the frame count. For 600 video
  // frames at rate 30, type 23 and 1792 bytes a frame: 600 * 3003 / 2880 = 625.625 frames, or
  // 1121120 bytes. Multiplying before dividing keeps the fraction in integer arithmetic.
  const int64_t bytes = static_cast<int64_t>(segment->GetFrameBytes()) * (end - start) * t / a;
  if (bytes > 0) expectedBytes += static_cast<uint64_t>(bytes);
  SetStreamRate(type >= 21 && type <= 25 ? type : 2, n, segment->GetBitRate());

  double s = audioStartTime[n];
  // Just a track without any time yet adds its start frame: frame 30 at rate 30 adds 90090 ticks.
  // Later segments start from the track's base time and are moved up to audioTime below.
  if (audioTime[n] == -1.0) s += FramesToTicks(segment->GetMuxStart(), pictureRate);
  // The track's time must not run backward, so a segment that would begin before it is delayed to
  // it. The new start is written to the log and to the reporter, unless it falls on frame 0.
  if (s < audioTime[n]) {
    s = audioTime[n];
    const int frames = TicksToFrame(s - firstVideoTime, pictureRate);
    if (frames != 0) {
      CTimecode timecode;
      timecode.SetTotalFrame(frames + 1, static_cast<frame_type_t>(frameType));
      MString time;
      timecode.GetTime(time);
      const char16_t* file = segment->GetFileName() ? segment->GetFileName() : u"";
      MString line;
      line.Format(u"  Audio[%d] : \"%s\" starts at %s\n", n, file, time.c_str());
      WriteLogText(line.c_str());
      if (reporter) {
        line.Format(u"\"%s\" starts at %s in Audio[%d]", file, time.c_str(), n);
        result = reporter->ReportInfo(line.c_str());
        if (result != 0) return result;
      }
    }
  }
  segment->SetNextTime(s);
  audioTime[n] = s;
  MuxAudioSegment* hooks = AudioHooks(segment);
  if (nextVobStartTime != 0 && hooks) hooks->SetEndTime(nextVobStartTime);
  if ((type == 21 || type == 22) && hooks) hooks->SetCurrentVobu(job ? job->GetCurrentVobu() : nullptr);
  if (type < 21 || type > 25) return Fail(18, u"(stream type = %d)", type);
  audioFrameTicks[n] = AudioFrameTicks(type);
  return 0;
}

void MuxScheduler::SetEarliestAudioScrs() {
  for (int n = 1; n <= kAudioNumbers; ++n) {
    if (!continuation) {
      audioEarliestScr[n] = firstVideoTime - 5760;
    } else if (currentAudio[n]) {
      // Leaves room for one pack of each track and one more before the first audio time: two
      // tracks give three pack durations. A result at or before timeBase is replaced by one pack
      // after it.
      const double earliest = currentAudio[n]->GetNextTime() - (audioStreamCount + 1) * packDuration;
      audioEarliestScr[n] = earliest <= timeBase ? timeBase + packDuration : earliest;
    }
  }
}

void MuxScheduler::RemoveSubpictureSegment(int n, ElementStream* segment, bool subtractBytes) {
  ClearStream(3, n);
  // The byte count has to be read before TakeOut, whose ignored result deletes the segment. The
  // current pointer is cleared before that for the same reason.
  if (subtractBytes) subpictureBytesSent[n] -= static_cast<int32_t>(segment->GetBytesRead());
  if (currentSubpicture[n] == segment) currentSubpicture[n] = nullptr;
  TakeOut(*subpictureSegments[n], segment);
  if (subpictureSegments[n]->empty()) subpictureSegments[n].reset();
}

int MuxScheduler::AdvanceSubpicture(int n, bool initial) {
  if (!subpictureSegments[n]) return 0;
  ElementStream*& current = currentSubpicture[n];
  if (!initial && current && current->IsStreamDone()) {
    ClearStream(3, n);
    subpictureBytesSent[n] -= static_cast<int32_t>(current->GetBytesRead());
    // The segment stays in its list, since it may hold further units. Below, it is asked for its
    // next start and either reset for that unit or removed.
    current = nullptr;
  }
  if (current || subpictureSegments[n]->empty()) return 0;
  ElementStream* head = subpictureSegments[n]->front().get();
  MuxSubpictureSegment* hooks = SubpictureHooks(head);
  const int32_t start = hooks ? hooks->GetNextUnitStart() : (head->IsStreamDone() ? -1 : head->GetMuxStart());
  // The bytes of a segment that ended were taken off when it ended.
  if (start == -1) {
    RemoveSubpictureSegment(n, head, !head->IsStreamDone());
    return 0;
  }
  // A unit starts once its frame has passed: start 100 waits while the presentation frame is 100
  // and opens at 101.
  if (start >= static_cast<int32_t>(std::trunc(GetPresentationFrame()))) return 0;
  MuxVideoSegment* video = VideoHooks(currentVideo);
  if (video && video->GetVideoKind() == 7 && start == video->GetStillStart() && !video->PackWritten())
    return 0;
  int result = head->Open();
  if (result != 0) return result;
  result = head->Reset();
  if (result == -1) {
    RemoveSubpictureSegment(n, head, true);
    return 0;
  }
  if (result > 0) return result;
  current = head;
  SetStreamRate(3, n, head->GetBitRate());
  // Long stills move videoStartTime with each picture, so their subpictures are timed from the
  // first video time instead.
  const double origin = videoStartMode == 2 ? firstVideoTime : videoStartTime;
  head->SetNextTime(FramesToTicks(start, pictureRate) + origin);
  return 0;
}

void MuxScheduler::AdvanceDivx() {
  // currentDivx is not cleared here, so once the front segment has been started, later rounds
  // return at once.
  if (!divxSegments || divxSegments->empty() || currentDivx) return;
  ElementStream* head = divxSegments->front().get();
  if (std::trunc(GetPresentationFrame()) <= head->GetMuxStart()) return;
  head->Reset();
  head->SetNextTime(FramesToTicks(head->GetMuxStart(), pictureRate) + videoStartTime);
  currentDivx = head;
}

void MuxScheduler::TrimAudioToStillVideoEnd() {
  const SegmentList* videos = videoSegments[1].get();
  if (!videos || videos->empty() || IsMotionVideo(videos->back().get())) return;
  const int32_t end = videos->back()->GetMuxEnd();
  for (int n = 1; n <= kAudioNumbers; ++n) {
    SegmentList* list = audioSegments[n].get();
    if (!list) continue;
    for (size_t i = 0; i < list->size(); ++i) {
      ElementStream* segment = (*list)[i].get();
      if (segment->GetMuxEnd() <= end) continue;
      // With a video end of 300, a segment from 200 to 400 is cut to 200 to 300, and all segments
      // behind it are removed. Segments that end by 300 stay unchanged. This applies just when the
      // last video segment is a still.
      if (segment->GetMuxStart() < end) segment->SetMuxRange(segment->GetMuxStart(), end);
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i) + 1, list->end());
      break;
    }
  }
}

void MuxScheduler::SetPstdOnFirstSegments() {
  if (videoSegments[1] && !videoSegments[1]->empty()) videoSegments[1]->front()->SetPstdFlag(1);
  for (int n = 1; n <= kAudioNumbers; ++n) {
    if (audioSegments[n] && !audioSegments[n]->empty()) audioSegments[n]->front()->SetPstdFlag(1);
  }
  for (int n = 1; n <= kSubpictureNumbers; ++n) {
    if (subpictureSegments[n] && !subpictureSegments[n]->empty())
      subpictureSegments[n]->front()->SetPstdFlag(1);
  }
}

// ---------------------------------------------------------------------------
// Buffer models.

int32_t MuxScheduler::PushVideoUnit(double dts, int32_t size, int32_t tag) {
  // The main model and the angle models receive the same units, so that each keeps its own account
  // of the same video stream.
  videoModel.PushAccessUnit(dts, size, tag);
  for (auto& model : angleModels) model->PushAccessUnit(dts, size, tag);
  return 0;
}

int32_t MuxScheduler::AddVideoBytes(int32_t count) {
  int32_t answer = videoModel.AddBytes(count);
  if (answer < 0) return answer;
  for (auto& model : angleModels) {
    answer = model->AddBytes(count);
    // A negative answer ends the round, and the models behind it do not receive the bytes.
    // VideoModelsHaveRoom asks all models without changing them.
    if (answer < 0) return answer;
  }
  return answer;
}

void MuxScheduler::SetVideoCapacity(int32_t bytes) {
  videoModel.SetCapacity(bytes);
  for (auto& model : angleModels) model->SetCapacity(bytes);
}

void MuxScheduler::SetVideoCarriedTime(double time) {
  videoModel.SetCarriedTime(time);
  for (auto& model : angleModels) model->SetCarriedTime(time);
}

bool MuxScheduler::VideoModelsHaveRoom(int32_t bytes) const {
  if (!videoModel.HasRoom(bytes)) return false;
  for (const auto& model : angleModels) {
    if (!model->HasRoom(bytes)) return false;
  }
  return true;
}

BufferModel* MuxScheduler::AddAngleModel(int angle) {
  auto model = std::make_unique<BufferModel>();
  model->SetCapacity(kVideoModelBytes);
  MString name;
  name.Format(u"angle%d", angle);
  model->SetName(name.c_str());
  angleModels.push_back(std::move(model));
  angleModelCount += 1;
  // The scheduler keeps ownership. The pointer stays valid when more models are added, because the
  // vector moves just its unique pointers, not the models themselves.
  return angleModels.back().get();
}

BufferModel* MuxScheduler::GetAngleModel(int index) const {
  return index >= 0 && index < static_cast<int>(angleModels.size()) ? angleModels[index].get() : nullptr;
}

int MuxScheduler::CreateAudioModels(int number) {
  ElementStream* segment = ValidAudio(number) ? currentAudio[number] : nullptr;
  return CreateAudioModels(number, segment ? segment->GetStreamType() : 0);
}

int MuxScheduler::CreateAudioModels(int number, int streamType) {
  if (!ValidAudio(number)) return 0;
  if (!audioModel1[number]) audioModel1[number] = std::make_unique<BufferModel>();
  // Type 22 has two models; for other types the second stays null. Existing models are kept, so
  // repeated calls do not lose carried entries.
  if (streamType == 22 && !audioModel2[number]) audioModel2[number] = std::make_unique<BufferModel>();
  return 0;
}

void MuxScheduler::GetAudioModels(int number, BufferModel*& first, BufferModel*& second) const {
  first = ValidAudio(number) ? audioModel1[number].get() : nullptr;
  second = ValidAudio(number) ? audioModel2[number].get() : nullptr;
}

// ---------------------------------------------------------------------------
// Log.

int MuxScheduler::WriteLogText(const char16_t* text) {
  if (!text) return 0;
  if (!logFile) {
    // Without a log file the text is shown as a message instead, and this counts as success. A
    // failed write to an open log gives 28.
    CMessageAction::Inform(nullptr, text);
    return 0;
  }
  if (logFile->FPutts(text) < 0) {
    messageText.Format(u"Cannot write to log file \"%s\".", logPath.c_str());
    CMessageAction::Error(nullptr, messageText.c_str());
    return 28;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Carried entries of a continuation.

int MuxScheduler::RetimeCarriedVideoEntries() {
  const double f = pictureRate == 30.0 ? 3003.0 : 3600.0;
  auto retime = [&](BufferModel& model) {
    if (model.Count() == 0) return;
    const double d = f * std::max(model.GetCarriedTime(), 0.5);
    auto& units = model.Units();
    // Copied first, because the loop starts at the newest entry and overwrites its time while the
    // older ones still need the old value.
    const double newest = units[model.LastIndex()].dts;
    for (int32_t i = 0, at = model.LastIndex(); i < model.Count(); ++i, at = model.Previous(at)) {
      // Keeps the distances between entries and puts the newest d ticks before the first decode
      // time. With a decode time of 90000, d = 3003 and old times 60000 and 56997, the new times
      // are 86997 and 83994.
      units[at].dts = firstDecodeTime - (newest - units[at].dts + d);
    }
  };
  retime(videoModel);
  for (auto& model : angleModels) retime(*model);
  return 0;
}

int MuxScheduler::RetimeCarriedAudioEntries() {
  for (int n = 1; n <= audioStreamCount && n <= kAudioNumbers; ++n) {
    const int type = audioType[n];
    const double a = (type == 21 || type == 22) ? 2160 : type == 24 ? 150 : type == 25 ? 960 : 2880;
    for (BufferModel* model : {audioModel1[n].get(), audioModel2[n].get()}) {
      if (!model || model->Count() == 0) continue;
      auto& units = model->Units();
      // A newest entry with neither size nor bytes holds no audio unit to measure from, so such a
      // model is left alone.
      if (units[model->LastIndex()].bytes_in == 0 && units[model->LastIndex()].size == 0) continue;
      const double newest = units[model->LastIndex()].dts;
      for (int32_t i = 0, at = model->LastIndex(); i < model->Count(); ++i, at = model->Previous(at)) {
        // The newest entry ends up one audio frame before the track's start. With a start of
        // 50000, a frame of 2880 and old times 20000 and 17120, the results are 47120 and 44240.
        units[at].dts = audioStartTime[n] - ((newest + a) - units[at].dts);
      }
    }
  }
  return 0;
}

void MuxScheduler::SetCarriedAudioOffset(int number, double offset) {
  if (ValidAudio(number)) carriedAudioOffset[number] = offset;
}
