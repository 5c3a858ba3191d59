// The audio stream base: the file list and its gap checks, frame planning
// across files, the seamless continuation and its PTS offset check, the
// audio gap of a seamless interleaved VOB, and the rewrite of a stream's
// last pack.
#include "AudioStream.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BufferModel.h"
#include "HeaderWriterSet.h"
#include "MessageAction.h"
#include "MuxReporter.h"
#include "MuxScheduler.h"
#include "MuxStream.h"
#include "Trace.h"

namespace {

// A number with a fixed count of decimals, in the C locale.
MString Decimals(double value, int decimals) {
  char digits[64];
  // to_chars writes no terminator, so the string is built from the range that ends at r.ptr.
  const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  return MString::FromUtf8(std::string(digits, r.ptr));
}

// The variable is set to a value that reads as the integer 0.
bool ReadsAsZero(const char* name) {
  // An unset variable does not count as zero, but text without leading digits does, since atoi
  // gives 0 for it: "off" reads as zero, "1" does not.
  const char* value = std::getenv(name);
  return value && std::atoi(value) == 0;
}

}  // namespace

AudioStream::AudioStream(int32_t number) : ElementStream(number), audio_index(number) {}

AudioStream::~AudioStream() = default;

MuxScheduler* AudioStream::Scheduler() const {
  // The result of the cast is kept for as long as the scheduler pointer stays the same, and a
  // failed cast is remembered as null. Callers have to handle a null result.
  if (scheduler != scheduler_seen) {
    scheduler_found = dynamic_cast<MuxScheduler*>(scheduler);
    scheduler_seen = scheduler;
  }
  return scheduler_found;
}

void AudioStream::Error(const MString& text) { CMessageAction::Error(nullptr, text.c_str()); }

int32_t AudioStream::VideoTicks() const {
  const MuxScheduler* owner = Scheduler();
  // A rate of exactly 30.0 gives 3003 ticks and any other positive rate gives 3600. Without a
  // scheduler, or while its rate is still 0, the stream's own frame_ticks is used.
  if (owner && owner->GetPictureRate() > 0) return owner->GetPictureRate() == 30.0 ? 3003 : 3600;
  return frame_ticks;
}

int AudioStream::SetFile(const char16_t* name, int32_t first, int32_t last) {
  if (!name) return 9;
  // IsContinuable compares this copy with the file carried over from the previous VOB. AddFile
  // replaces it with the first path of the list.
  file_name = std::make_unique<MString>(name);
  first_frame = first;
  last_frame = last;
  return 0;
}

void AudioStream::SetNextTime(double time) {
  next_time = time;
  // Audio frames are decoded when they are presented; the scheduler gives
  // the time after Reset, so the decoding time follows it here.
  next_dts = time;
  // audio_time keeps the starting time, while next_time moves on with the packs; CheckPtsOffset
  // measures against audio_time.
  audio_time = time;
  // The check runs only if MarkContinued and SetSeamlessRange came before this call. It may also
  // move the start back by one frame and seek again. This setter returns nothing, so the outcome
  // is parked in pending_result.
  if (continued && seamless_first_frame != 0) pending_result = CheckPtsOffset();
}

int AudioStream::Reset() {
  stream_class = kAudio;
  return 0;
}

int AudioStream::StartStream() {
  frame_read_ptr = frame_end = frame_buffer.get();
  next_dts = next_time;
  lead_time = 0;
  ended = false;
  stream_done = input_done = 0;
  // The qualified calls bypass virtual dispatch. A subclass's Reset calls this function, so a
  // plain Reset() here would lead back into it.
  const int result = ElementStream::Reset();
  return result != 0 ? result : AudioStream::Reset();
}

int AudioStream::SetScramble(bool on) {
  // WritePesHeaderAt copies this value into each PES header it builds, so a change takes effect
  // from the next pack.
  pes_header.scrambling = on ? 1 : 0;
  return ElementStream::SetScramble(on);
}

void AudioStream::SetSeamlessRange(int32_t first, int32_t last) {
  // A nonzero first switches PlanFileFrames to its seamless branch, and a nonzero last makes
  // CheckEnded stop once that many frames are read. 0 leaves the rule in question off.
  seamless_first_frame = first;
  seamless_last_frame = last;
  if (scheduler) {
    MString text;
    text.Format(u"Audio[%d] in the previous VOB is muxed for seamless VOBs (frame #%d - #%d)", stream_number,
                first, last);
    MString line;
    line.Format(u"    %s\n", text.c_str());
    scheduler->WriteLog(line.c_str());
  }
}

// ---------------------------------------------------------------------------
// The file list.

int AudioStream::AddFile(const char16_t* path, int32_t muxStart, int32_t muxEnd, int32_t firstFrame,
                         int32_t lastFrame) {
  if (!path) return 9;
  // The first file sizes the lists and sets the mux range; a negative muxStart or muxEnd leaves
  // the matching field as it was. Later files have to join on exactly.
  if (files_added == 0) {
    file_name = std::make_unique<MString>(path);
    const size_t count = static_cast<size_t>(file_count > 0 ? file_count : 1);
    file_names.assign(count, MString());
    start_frames.assign(count, 0);
    end_frames.assign(count, 0);
    if (muxStart >= 0) gap_before = muxStart;
    if (muxEnd >= 0) files_end = muxEnd;
  } else {
    MString text;
    // With files_end at 100, a start of 103 is a gap of 3 frames (49) and a start of 98 an overlap
    // of 2 (50). Both return before anything is stored, so a refused file leaves the list as it
    // was.
    if (muxStart > files_end) {
      text.Format(u"Detected Audio gap (%d video frames duration) before file \"%s\".", muxStart - files_end,
                  path);
      Error(text);
      return 49;
    }
    if (muxStart < files_end) {
      text.Format(u"Detected Audio overlap (%d video frames duration) before file \"%s\".",
                  files_end - muxStart, path);
      Error(text);
      return 50;
    }
    files_end = muxEnd;
  }
  // The list holds the announced files only; one more grows it.
  const size_t at = static_cast<size_t>(files_added);
  if (at >= file_names.size()) {
    file_names.resize(at + 1);
    start_frames.resize(at + 1, 0);
    end_frames.resize(at + 1, 0);
  }
  file_names[at] = MString(path);
  start_frames[at] = firstFrame;
  end_frames[at] = lastFrame;
  files_added += 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Frame planning.

void AudioStream::TakeBufferModels(int32_t frameTicks) {
  MuxScheduler* owner = Scheduler();
  // Once the first model is held, later calls change nothing, so frame_bytes must be known before
  // the models are taken.
  if (buffer_model || !owner) return;
  owner->CreateAudioModels(stream_number, stream_type);
  owner->GetAudioModels(stream_number, buffer_model, buffer_model2);
  // Only 2880-tick frames of 2048 bytes or more get the larger first buffer: a 2880-tick stream
  // with frame_bytes of 1792 gets 4096, one with 2048 gets 6144.
  if (buffer_model) buffer_model->SetCapacity(frameTicks == 2880 && frame_bytes >= 2048 ? 6144 : 4096);
  if (buffer_model2) buffer_model2->SetCapacity(4096);
}

int AudioStream::CheckGaps() {
  MuxScheduler* owner = Scheduler();
  if (!owner) return 0;
  MString text;
  // Silence before the first file matters only when this VOB continues the previous one; otherwise
  // a late start is accepted.
  if (gap_before > 0 && owner->IsContinuation()) {
    text.Format(u"Detected Audio gap (%d video frames duration) before file \"%s\".", gap_before,
                current_file);
    Error(text);
    return 49;
  }
  ElementStream* video = owner->GetCurrentVideo();
  if (files_end != 0 && video && owner->IsContinuedByNext()) {
    MuxVideoSegment* hooks = video->VideoHooks();
    const bool still = hooks && (hooks->IsShortStill() || hooks->IsLongStill());
    const int32_t shortBy = video->GetMuxEnd() - files_end;
    // Up to two video frames of missing audio are tolerated before a seamless join, and stills are
    // exempt. With the video ending at 500, audio ending at 498 passes and audio ending at 497
    // gives 49.
    if (!still && shortBy > 2) {
      text.Format(u"The number of frames of audio is %d shorter than video's \"%s\"", shortBy, current_file);
      Error(text);
      Error(MString(u"Please use longer audio file for seamless vob connnection"));
      return 49;
    }
  }
  return 0;
}

int AudioStream::PlanFileFrames(int32_t frameTicks) {
  TakeBufferModels(frameTicks);
  const int gaps = CheckGaps();
  if (gaps != 0) return gaps;
  // The largest hole, in audio frames, that may be filled by repetition. The counts keep it to
  // 6000 ticks at most for the known frame lengths: 40 * 150 = 6000, 6 * 960 = 5760, 2 * 2880 =
  // 5760.
  const int32_t tolerance = frameTicks == 150 ? 40 : frameTicks == 960 ? 6 : 2;
  if (file_index >= files_added) return 9;
  file_start_frame = start_frames[static_cast<size_t>(file_index)];
  file_end_frame = end_frames[static_cast<size_t>(file_index)];
  // From here file_index is the number of files taken, which is also the list position of the next
  // one. The test for the last file below relies on the increment having been made.
  file_index += 1;
  // In a seamless range the list's numbers are already audio frames and are used without
  // conversion. file_frames must hold the file's real frame count by now, because the shortage is
  // measured against it.
  if (seamless_first_frame != 0) {
    next_first_frame = file_start_frame;
    file_last_frame = file_end_frame;
    if (file_frames < file_last_frame) {
      repeat_frames = file_last_frame - file_frames;
      MString text;
      if (repeat_frames > tolerance) {
        text.Format(u"Audio Gap is %d frames \"%s\".", repeat_frames, current_file);
        Error(text);
        Error(MString(u"Please use longer audio file for VOBs seamless play"));
        return 41;
      }
      text.Format(u"Audio gap is %d frames \"%s\".", repeat_frames, current_file);
      CMessageAction::Warning(nullptr, text.c_str());
      CMessageAction::Warning(nullptr, u"The Audio gap is filled by repeating last audio frame");
    }
    frame_pos = next_first_frame;
    return SeekToSeamlessStart();
  }
  // v is 64 bits wide, so the products of frame number and ticks are too.
  const int64_t v = VideoTicks();
  // The division gives the audio frame that is playing when the video frame starts, and the
  // remainder goes to start_fraction. Video frame 12 at 3003 ticks is tick 36036: with 2880-tick
  // audio that is frame 12 and a fraction of 1476, which PlanContinuation then rounds.
  next_first_frame = frame_pos = static_cast<int32_t>(file_start_frame * v / frameTicks);
  file_last_frame = LastFrameOf(file_end_frame, file_index >= files_added, v, frameTicks);
  start_fraction = static_cast<double>(file_start_frame * v % frameTicks);
  end_fraction = static_cast<double>(file_end_frame * v % frameTicks);
  return PlanContinuation(frameTicks);
}

// The last audio frame to deliver from a file whose end frame is the last
// video frame it plays under (inclusive). Before another file of the list,
// the frame under that video frame's start: the switch to the next file
// settles the fractions. The list's last file delivers every frame that
// starts before the video frame is over, so the stream's last frame is
// not lost.
int32_t AudioStream::LastFrameOf(int32_t endFrame, bool lastOfList, int64_t videoTicks, int32_t frameTicks) {
  if (!lastOfList) return static_cast<int32_t>(endFrame * videoTicks / frameTicks);
  // The - 1 leaves out an audio frame that starts just as the video frame ends. For end frame 3
  // with 3600 and 2880 ticks the span ends at 14400, where audio frame 5 starts; 14399 / 2880
  // gives 4.
  return static_cast<int32_t>(((endFrame + 1) * videoTicks - 1) / frameTicks);
}

bool AudioStream::IsContinuable() {
  MuxScheduler* owner = Scheduler();
  // Only the first file of the list can continue the previous VOB, and file_index is 1 once
  // PlanFileFrames has taken it.
  if (!owner || !owner->IsContinuation() || file_index != 1) return false;
  const char16_t* carried = owner->GetCarriedAudioFile(stream_number);
  if (!carried || !file_name || MString(carried) != *file_name) return false;
  // Each audio kind's frame duration (MPEG audio 2160, AC-3 2880, linear
  // PCM 150, DTS 960 ticks).
  if (stream_type < 21 || stream_type > 25 || frame_duration <= 0) return false;
  const int32_t a = static_cast<int32_t>(frame_duration);
  const int32_t v = owner->GetPictureRate() == 30.0 ? 3003 : 3600;
  // The planned start may differ from the carried frame by about three video frames, counted in
  // whole audio frames: 3 * 3003 / 2880 allows 3, while 3 * 3600 / 150 allows 72.
  return std::abs(next_first_frame - owner->GetContinuationFrame(stream_number)) <= 3 * v / a;
}

int AudioStream::PlanContinuation(int32_t frameTicks) {
  MuxScheduler* owner = Scheduler();
  if (IsContinuable()) {
    // The carried frame replaces the computed start, so no audio frame is skipped or played twice
    // at the join.
    next_first_frame = owner->GetContinuationFrame(stream_number);
    MString text;
    text.Format(u"        Audio[%d] is continued from previous VOB\n", stream_number);
    owner->WriteLog(text.c_str());
    if (reporter) {
      const int reported = reporter->ReportInfo(text.c_str());
      if (reported != 0) return reported;
    }
    text.Format(u"    Audio[%d] is continued from previous VOB", stream_number);
    CMessageAction::Inform(nullptr, text.c_str());
  } else if (owner && owner->IsContinuation() && next_first_frame > 0 &&
             next_first_frame == owner->GetContinuationFrame(stream_number) && file_index == 1) {
    // Starts exactly where the previous VOB stopped: nothing to round.
  } else {
    // Rounds the start to the nearer audio frame and keeps the error for the first file junction.
    // A fraction of 1476 out of 2880 exceeds 1440, so the start moves on one frame and the
    // remainder becomes 1476 - 2880 = -1404. A positive remainder means the audio frame starts
    // before the video position, a negative one after it.
    int32_t e = static_cast<int32_t>(std::trunc(start_fraction));
    if (e > frameTicks / 2) {
      next_first_frame += 1;
      frame_pos += 1;
      e -= frameTicks;
    }
    carried_remainder = e;
  }
  return SeekToFrame(next_first_frame);
}

// Plans the switch to the next file so that the drift between audio and video stays within half an
// audio frame. When the junction needs one audio frame more, it returns true if the old file has
// more than file_last_frame + 2 frames, and otherwise sets repeat_last.
bool AudioStream::PlanNextFile(int32_t frameTicks, int32_t newFileFrames) {
  const int64_t v = VideoTicks();
  repeat_last = false;
  bool result = false;
  // file_index has not been raised yet, so it is the list position of the new file. Past the end
  // of the list the frame numbers fall back to 0 and the name to an empty string.
  const size_t at = static_cast<size_t>(file_index);
  file_start_frame = at < start_frames.size() ? start_frames[at] : 0;
  next_first_frame = frame_pos = static_cast<int32_t>(file_start_frame * v / frameTicks);
  start_remainder = static_cast<int32_t>(file_start_frame * v % frameTicks);
  // At the first junction the old file's end remainder has not been computed yet; file_end_frame
  // still belongs to that file. At later junctions the previous call has already left
  // end_remainder with the drift taken off.
  if (file_index == 1) {
    end_remainder = static_cast<int32_t>(file_end_frame * v % frameTicks);
    if (carried_remainder != 0) {
      end_remainder -= carried_remainder;
      // A negative drift can push the remainder over a whole frame: 2000 - (-1404) = 3404, which
      // is one extra frame of 2880 with 524 left.
      if (end_remainder >= frameTicks) {
        if (file_frames <= file_last_frame + 2) {
          repeat_last = true;
        } else {
          result = true;
        }
        frame_pos = next_first_frame + 1;
        end_remainder -= frameTicks;
      }
    }
  }
  const int32_t s = start_remainder;
  const int32_t e = end_remainder;
  // s and e say how far the video boundary lies behind the start of the new file's and the old
  // file's audio frame. With 2880 ticks, s = 2000 and e = 100, the new frame would come more than
  // half a frame early, so it is skipped and the drift becomes 2000 - 100 - 2880 = -980. With s
  // and e swapped, one frame is added and the drift is 980.
  if (frameTicks / 2 + e < s) {
    next_first_frame += 1;
    frame_pos = next_first_frame;
    carried_remainder = s - e - frameTicks;
  } else if (frameTicks / 2 + s < e) {
    carried_remainder = s - e + frameTicks;
    frame_pos += 1;
    if (file_last_frame + 2 < file_frames) {
      result = true;
    } else {
      repeat_last = true;
    }
  } else {
    carried_remainder = s - e;
  }
  // The fields change over to the new file only here, because the tests above need the end and
  // frame counts of the file being left.
  file_end_frame = at < end_frames.size() ? end_frames[at] : 0;
  file_last_frame = LastFrameOf(file_end_frame, file_index + 1 >= files_added, v, frameTicks);
  // Taking off the drift now hands it to the next junction, so rounding errors do not add up over
  // the list.
  end_remainder = static_cast<int32_t>(v * file_end_frame % frameTicks) - carried_remainder;
  file_frames = newFileFrames;
  current_file = at < file_names.size() ? file_names[at] : MString();
  file_index += 1;
  return result;
}

// ---------------------------------------------------------------------------
// Continuation and the end of a seamless VOB.

int AudioStream::CheckPtsOffset() {
  MuxScheduler* owner = Scheduler();
  if (!owner) return 0;
  const double video = owner->GetFirstVideoTime();
  const double d = video - audio_time;
  const double f = frame_duration;
  MString text;
  MString line;
  // The audio may start with the video or up to one audio frame before it. Starting later, or
  // earlier than that, is an error.
  if (d > f || d < 0) {
    if (d > f) {
      text.Format(u"Audio[%d] PTS offset(%s) is more than 1 frame(%s) ahead of video PTS(%s)", stream_number,
                  Decimals(audio_time, 1), Decimals(f, 1), Decimals(video, 1));
    } else {
      text.Format(u"Audio[%d] PTS offset (%s) is behind of video PTS(%s)", stream_number,
                  Decimals(audio_time, 1), Decimals(video, 1));
    }
    line.Format(u"    Error: %s\n", text.c_str());
    owner->WriteLog(line.c_str());
    // When the variable reads as zero, the problem is only logged and planning goes on below with
    // the same offset.
    if (!ReadsAsZero("EXIT_AUDIO_GAP_OFFSET_ERR")) {
      if (reporter) reporter->ReportError(text.c_str());
      CMessageAction::Warning(nullptr, text.c_str());
      line.Format(u" (PTS diff=%s (%s frame).", Decimals(-d, 1), Decimals(f != 0 ? -d / f : 0, 2));
      CMessageAction::Warning(nullptr, line.c_str());
      return 41;
    }
  }
  const char* ahead = std::getenv("AUDIO_GAP_AHEAD");
  // The text has to be exactly "0", unlike the test above. The offset then counts as 0, so the
  // start is not moved.
  const double e = ahead && std::strcmp(ahead, "0") == 0 ? 0 : d;
  const double v = owner->GetPictureRate() == 30.0 ? 3003 : 3600;
  // Beyond half a frame, starting one frame earlier in the file gives the smaller offset. With f =
  // 2880, a d of 2000 moves the start and leaves 880, while a d of 1000 keeps it and reports
  // -1000. The log shows the offset in video frames as well, 880 / 3003 being 0.29.
  if (e > f / 2 && seamless_first_frame > 0) {
    // The stream is muxed from the frame before the one planned.
    seamless_first_frame -= 1;
    next_first_frame = frame_pos = seamless_first_frame;
    const int sought = SeekToSeamlessStart();
    if (sought != 0) return sought;
    text.Format(
        u"Audio[%d] is muxed seamlessly from 1 frame ahead than you specified (PTS offset=%s (%s frame))",
        stream_number, Decimals(f - e, 0), Decimals((f - e) / v, 2));
  } else {
    text.Format(u"Audio[%d] is muxed seamlessly (PTS offset=%s (%s frame))", stream_number,
                Decimals(0.0 - e, 0), Decimals((0.0 - e) / v, 2));
  }
  line.Format(u"    %s\n", text.c_str());
  owner->WriteLog(line.c_str());
  return reporter ? reporter->ReportInfo(text.c_str()) : 0;
}

bool AudioStream::IsPastEnd(double pts, int32_t frames) {
  MuxScheduler* owner = Scheduler();
  if (!owner) return false;
  // This is the end of the pack's frames, plus one more frame when the stream is frame aligned:
  // from 90000, three frames of 2880 give 98640, or 101520 if aligned.
  const double after = pts + frames * frame_duration + (frame_aligned ? frame_duration : 0);
  return owner->IsAfterSeamlessLimit(stream_number, after);
}

bool AudioStream::IsAtSegmentEnd(double start, double after) const {
  MuxScheduler* owner = Scheduler();
  // An end_time of 0 means that no end has been set, so the segment never ends by time. The >=
  // below also drops a frame that starts exactly at the end.
  if (end_time == 0 || !owner) return false;
  return owner->EndsSequence(stream_number) ? start >= end_time
                                            : owner->IsAfterSeamlessLimit(stream_number, after);
}

void AudioStream::CheckEnded() {
  // The start of the frame read next.
  const double start = next_time + frames_in_pack * frame_duration;
  if (IsAtSegmentEnd(start, start + (frame_aligned ? frame_duration : 0))) MarkEnded();
  if (seamless_last_frame != 0 && frames_read >= seamless_last_frame) MarkEnded();
}

int32_t AudioStream::AdjustPtsOffset(int32_t pts, int32_t frames) {
  MuxScheduler* owner = Scheduler();
  if (!owner || !owner->HasNextParameterData()) return 0;
  // The gap is what must be added to the PTS so that the pack's frames finish at the end time,
  // less the main angle's offset. With an end of 100000, a PTS of 90000, three frames of 2880 and
  // no offset it is 1360, since 91360 + 8640 = 100000.
  const int32_t gap = static_cast<int32_t>(std::trunc(end_time)) -
                      frames * static_cast<int32_t>(std::trunc(frame_duration)) - pts -
                      static_cast<int32_t>(std::trunc(owner->GetMainAngleAudioOffset(stream_number)));
  owner->SetAudioGapLenOnce(gap, stream_number);
  // The stop time recorded is the PTS before the gap is added; the caller does the moving.
  if (gap != 0) owner->SetAudioStopPtmOnce(pts, stream_number);
  return gap;
}

// ---------------------------------------------------------------------------
// The last pack.

void AudioStream::MoveBytes(const uint8_t* from, int32_t count, uint8_t* to) {
  if (count <= 0) return;
  uint8_t scratch[kPackSize];
  // The scratch buffer holds one pack, so a larger count is cut to that size.
  const int32_t n = count > kPackSize ? kPackSize : count;
  std::memcpy(scratch, from, static_cast<size_t>(n));
  std::memcpy(to, scratch, static_cast<size_t>(n));
}

void AudioStream::FillFF(uint8_t* at, int32_t count) {
  if (count > 0) std::memset(at, 0xFF, static_cast<size_t>(count));
}

// The pack's audio ends with the first bytes of a frame (or the caller
// forces it): the cut frame's bytes, with the pack's stuffing or padding,
// become stuffing bytes (fewer than 8) or a padding packet, so that the
// next pack of the stream starts with that frame whole.
int AudioStream::RewriteLastAudioToPadding(uint8_t* pack, bool force) {
  if (!force && partial_bytes == 0) return 0;
  // The PES packet starts at byte 14 of the pack: its length is in bytes 18 and 19, its flags in
  // 21 and its header data length in 22, so the payload follows at 23 plus that length.
  const int32_t oldLength = pack[22];
  const bool hasPts = (pack[21] & 0x80) != 0;
  const bool hasExtension = (pack[21] & 0x01) != 0;
  const int32_t payloadAt = 23 + oldLength;
  // A finished rewrite sets data_end to 0, so a second call stops here even when forced.
  if (data_end < payloadAt || data_end > kPackSize) return 0;
  int32_t n = frames_in_pack;
  const bool mpeg = stream_type == 21 || stream_type == 22;
  int32_t pointer = 0;
  if (!mpeg && private_header) {
    const int32_t stored = pack[payloadAt + 1];
    pointer = pack[payloadAt + 2] << 8 | pack[payloadAt + 3];
    if (stored != n) {
      Trace(u"debug",
            u"AudioStream :: RewriteLastAudioToPadding() : num_frame is different between memory(%d) and "
            u"file(%d)\n",
            n, stored);
    }
  }
  // The cut frame was counted when it started in this pack. If no other frame starts here, there
  // is no first access unit to point to, and the PTS and extension are dropped below, adding their
  // bytes to the space to fill.
  if (partial_bytes != 0 && n > 0) n -= 1;
  if (n == 0) pointer = 0;
  int32_t give = padding_bytes + partial_bytes;
  int32_t headerLength = 0;
  if (n > 0) {
    headerLength =
        (hasPts ? HeaderWriterSet::kPtsSize : 0) + (hasExtension ? HeaderWriterSet::kPesExtensionSize : 0);
  } else {
    give +=
        (hasPts ? HeaderWriterSet::kPtsSize : 0) + (hasExtension ? HeaderWriterSet::kPesExtensionSize : 0);
  }
  // Seven bytes or fewer are too small for a padding packet and go into the PES header as
  // stuffing. Padding of 3 plus a cut piece of 200 makes 203, which becomes a packet.
  const int32_t stuffing = give < 8 ? give : 0;
  const int32_t padding = give >= 8 ? give : 0;
  const int32_t kept = data_end - payloadAt;
  const int32_t keptAt = 23 + headerLength + stuffing;
  // The move has to come before the fill: when the payload shifts towards the end of the pack, the
  // new stuffing covers the bytes where it used to start.
  MoveBytes(pack + payloadAt, kept, pack + keptAt);
  FillFF(pack + 23 + headerLength, stuffing);
  // 2028 is the 2048-byte pack less the 14-byte pack header and the 6 bytes up to the end of the
  // length field. With 203 bytes of padding the length is 1825.
  const int32_t pesLength = 2028 - padding;
  pack[18] = static_cast<uint8_t>(pesLength >> 8);
  pack[19] = static_cast<uint8_t>(pesLength);
  // The mask clears the two PTS/DTS bits and the extension bit, matching the fields just dropped.
  if (n == 0) pack[21] = static_cast<uint8_t>(pack[21] & 0x3E);
  pack[22] = static_cast<uint8_t>(headerLength + stuffing);
  if (!mpeg && private_header) {
    pack[keptAt + 1] = static_cast<uint8_t>(n);
    pack[keptAt + 2] = static_cast<uint8_t>(pointer >> 8);
    pack[keptAt + 3] = static_cast<uint8_t>(pointer);
  }
  int result = 0;
  if (padding > 0) result = MakePaddingPacket(pack + keptAt + kept, padding);
  if (partial_bytes != 0) {
    frame_aligned = true;
    // frames_in_pack still counts the cut frame, and WritePrivatePack adds its duration after this
    // call. Stepping back here cancels that, so the next pack carries the cut frame's own time.
    next_time -= frame_duration;
    next_dts -= frame_duration;
    if (MuxScheduler* owner = Scheduler()) {
      owner->UndoAudioModelBytes(stream_number, -partial_bytes);
      owner->SetAudioScrLimit(stream_number, next_time);
    }
  }
  padding_bytes = give;
  // The cut frame goes out whole in the stream's next pack.
  if (partial_bytes != 0) frame_read_ptr = frame_buffer.get();
  last_audio_pack_offset = 0;
  data_end = 0;
  partial_bytes = 0;
  private_header = false;
  return result;
}

// ---------------------------------------------------------------------------
// Packs of AC-3 and DTS.

void AudioStream::PushFrameUnit(double dts, int32_t size) {
  if (buffer_model) buffer_model->PushAccessUnit(dts, size, 0);
}

void AudioStream::AddModelBytes(int32_t count) {
  if (buffer_model && count > 0) buffer_model->AddBytes(count);
}

int AudioStream::ReportTimeProblem(const MString& text) {
  // The report goes out in either case; the variable only decides whether its result replaces the
  // 21.
  const int reported = ReportHighBitrate(text.c_str());
  if (!ReadsAsZero("EXIT_MUX_HIGH_BITRATE_ERR")) return 21;
  return reported;
}

int AudioStream::CheckPackTimes(double scr) {
  lead_time = next_time - scr;
  MString text;
  // The pack must arrive strictly before its first frame is presented. If the report lets this
  // pass with 0, the SCR order is still checked.
  if (lead_time <= 0) {
    text.Format(u"Audio(%d) PTS(%d) is less than SCR(%d)", stream_number, static_cast<int32_t>(next_time),
                static_cast<int32_t>(scr));
    const int result = ReportTimeProblem(text);
    if (result != 0) return result;
  }
  MuxScheduler* owner = Scheduler();
  // An SCR equal to that of the last data pack is refused as well, so the times must strictly
  // rise.
  if (owner && scr <= owner->GetLastDataPackScr()) {
    text.Format(u"Audio(%d) SCR(%d) is less than previous SCR(%d)", stream_number, static_cast<int32_t>(scr),
                static_cast<int32_t>(owner->GetLastDataPackScr()));
    return ReportTimeProblem(text);
  }
  return 0;
}

uint8_t* AudioStream::WritePesHeaderAt(uint8_t* at, uint32_t streamId, bool withPts, bool extension,
                                       int32_t stuffing, int32_t pesLength, double time, uint32_t pstdScale,
                                       uint32_t pstdSize) {
  HeaderWriterSet local;
  HeaderWriterSet& writers = header_writer ? *header_writer : local;
  PesHeaderFields pes;
  pes.packet_start_code_prefix = 0x000001;
  pes.stream_id = streamId;
  pes.pes_packet_length = static_cast<uint32_t>(pesLength);
  pes.fixed_bits = 2;
  pes.scrambling_control = pes_header.scrambling;
  pes.original_or_copy = pes_header.original_or_copy;
  pes.pts_dts_flags = withPts ? 2 : 0;
  pes.extension_flag = extension ? 1 : 0;
  const int32_t fixed =
      (withPts ? HeaderWriterSet::kPtsSize : 0) + (extension ? HeaderWriterSet::kPesExtensionSize : 0);
  // The length covers the optional fields and the stuffing. The extension is written only along
  // with a PTS, so callers must ask for it only when withPts is set.
  pes.header_data_length = static_cast<uint32_t>(fixed + stuffing);
  uint8_t* p = at;
  writers.WritePesHeader(p, pes);
  p += HeaderWriterSet::kPesHeaderSize;
  if (withPts) {
    int64_t pts = static_cast<int32_t>(std::trunc(time));
    // Past a seamless end this also records the gap and stop time with the scheduler, so building
    // the header has an effect beyond the bytes.
    if (IsPastEnd(static_cast<double>(pts), frames_in_pack))
      pts += AdjustPtsOffset(static_cast<int32_t>(pts), frames_in_pack);
    PtsFields times;
    times.prefix = 2;
    // The PTS field holds 33 bits, so higher bits are cut off.
    times.pts = static_cast<uint64_t>(pts) & 0x1FFFFFFFFull;
    times.marker_1 = times.marker_2 = times.marker_3 = 1;
    writers.WritePts(p, times);
    p += HeaderWriterSet::kPtsSize;
    if (extension) {
      PesExtensionFields fields;
      fields.pstd_buffer_flag = 1;
      fields.reserved = 7;
      fields.fixed_bits = 1;
      fields.pstd_buffer_scale = pstdScale;
      fields.pstd_buffer_size = pstdSize;
      writers.WritePesExtension(p, fields);
      p += HeaderWriterSet::kPesExtensionSize;
    }
  }
  FillFF(p, stuffing);
  return p + stuffing;
}

int AudioStream::WritePackOut(int32_t written, const char* sizeTrace, const char16_t* writeFailure) {
  // A wrong size is only traced: a full pack is written regardless. Without an output the call
  // succeeds and writes nothing.
  if (written != kPackSize) std::fprintf(stderr, sizeTrace, written);
  if (mux_stream && mux_stream->WritePack(pack, kPackSize) != 0) {
    message_text.Format(writeFailure, mux_stream->GetFileName());
    CMessageAction::Error(nullptr, message_text.c_str());
    return 15;
  }
  return 0;
}

int AudioStream::WritePrivatePack(double scr, bool withPts, uint8_t substreamId, int32_t pointer,
                                  bool rewrite, const char16_t* writeFailure) {
  // The base MakePack starts from pack_cursor and leaves it where the PES header goes, so it must
  // be set back to the start of the pack first.
  pack_cursor = pack;
  ElementStream::MakePack(scr, withPts);
  const bool extension = withPts && pstd_flag;
  int32_t headerLength = withPts ? HeaderWriterSet::kPtsSize : 0;
  if (extension) headerLength += HeaderWriterSet::kPesExtensionSize;
  const int32_t size = payload_bytes + kPackHeaderSize + HeaderWriterSet::kPesHeaderSize + headerLength;
  // The caller must choose payload_bytes so that room is not negative. A room of 5 becomes
  // stuffing and leaves the PES length at 2028; a room of 8 becomes a padding packet and lowers it
  // to 2020.
  const int32_t room = kPackSize - HeaderWriterSet::kAudioPrivateHeaderSize - size;
  padding_bytes = room;
  const int32_t stuffing = room > 0 && room < 8 ? room : 0;
  const int32_t padding = room >= 8 ? room : 0;

  HeaderWriterSet local;
  HeaderWriterSet& writers = header_writer ? *header_writer : local;
  uint8_t* p =
      WritePesHeaderAt(pack_cursor, 0xBD, withPts, extension, stuffing, 2028 - padding, next_time, 1, 58);
  AudioPrivateHeaderFields audio;
  audio.substream_id = substreamId;
  audio.frame_header_count = static_cast<uint32_t>(frames_in_pack);
  audio.first_access_unit = static_cast<uint32_t>(pointer);
  writers.WriteAudioPrivateHeader(p, audio);
  private_header = true;
  p += HeaderWriterSet::kAudioPrivateHeaderSize;
  // data_end comes in counted from the start of the payload. Adding the offset turns it into a
  // position in the pack, as RewriteLastAudioToPadding expects.
  data_end += static_cast<int32_t>(p - pack);
  std::memcpy(p, payload_buffer.get(), static_cast<size_t>(payload_bytes));
  p += payload_bytes;
  int result = 0;
  if (padding > 0) {
    result = MakePaddingPacket(p, padding);
    if (result != 0) return result;
    p += padding;
  }
  if (rewrite) {
    // The rewrite happens inside the finished pack and before it is written, and the pack keeps
    // its size, so p still marks its end.
    result = RewriteLastAudioToPadding(pack, !frame_aligned);
    if (result != 0) return result;
  }
  const int32_t written = static_cast<int32_t>(p - pack);
  const int out = WritePackOut(written, "pack_size isn't DVD_PACK_SIZE (%d)\n", writeFailure);
  if (out != 0) return out;
  // The flag is cleared only after a successful write, so the extension goes into the first pack
  // with a PTS and not into later ones while the flag stays off.
  if (extension) pstd_flag = false;
  // The times move on only now, because the header and the rewrite above need the time of this
  // pack's first frame. A pack in which no frame starts leaves them alone.
  if (frames_in_pack != 0) {
    next_time += frames_in_pack * frame_duration;
    next_dts += frames_in_pack * frame_duration;
    if (MuxScheduler* owner = Scheduler()) owner->SetAudioScrLimit(stream_number, next_time);
  }
  return 0;
}
