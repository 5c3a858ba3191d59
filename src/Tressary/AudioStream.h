// AudioStream: the base of the multiplexer's audio packetisers (AC-3, DTS,
// MPEG audio, linear PCM). It keeps the stream's list of input files played
// one after another, turns each file's video-frame range into audio frame
// numbers with the rounding carried across file junctions, checks gaps and
// overlaps between files and against the video, continues a stream from
// the previous VOB of a seamless connection (with its PTS offset check),
// computes the audio gap of a seamless interleaved VOB, answers the end
// tests and rewrites a stream's last pack so that a trailing cut frame
// becomes padding. The subclasses read the coded frames and build packs.
//
// Results: 0, 1 memory, 9 no file name, 41 PTS offset or seamless gap too
// large, 49 audio gap, 50 audio overlap, or the subclass's reading code.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ElementStream.h"
#include "MString.h"
#include "MuxPacketiserFactory.h"
#include "MuxSegmentHooks.h"

class BufferModel;
class MuxScheduler;

class AudioStream : public ElementStream, public MuxSegmentSetup, public MuxAudioSegment {
 public:
  explicit AudioStream(int32_t number);
  ~AudioStream() override;

  // ElementStream.
  int SetFile(const char16_t* name, int32_t first, int32_t last) override;
  int Open() override { return 0; }
  void SetNextTime(double time) override;
  // The presentation time of the next frame to pack.
  double GetNextTime() override { return next_time; }
  double GetAudioTime() const { return audio_time; }
  int Reset() override;
  int SetScramble(bool on) override;

  // The audio slots.
  // Turns a cut frame at the end of the pack into padding (see the .cpp).
  virtual int RewriteLastAudioToPadding(uint8_t* pack, bool force);
  void MarkEnded() override { ended = true; }
  virtual void CheckEnded();
  virtual int SeekToSeamlessStart() { return SeekToFrame(seamless_first_frame); }

  // File list: 9 null path, 1 memory, 49 gap, 50 overlap.
  int AddFile(const char16_t* path, int32_t muxStart, int32_t muxEnd, int32_t firstFrame, int32_t lastFrame);
  void SetFileCount(int32_t count) { file_count = count; }

  // Frame planning; frameTicks is one audio frame in 90 kHz ticks.
  int PlanFileFrames(int32_t frameTicks);
  bool PlanNextFile(int32_t frameTicks, int32_t newFileFrames);
  static int32_t LastFrameOf(int32_t endFrame, bool lastOfList, int64_t videoTicks, int32_t frameTicks);
  int PlanContinuation(int32_t frameTicks);
  bool IsContinuable();
  int CheckGaps();
  int CheckPtsOffset();
  bool IsPastEnd(double pts, int32_t frames);
  int32_t AdjustPtsOffset(int32_t pts, int32_t frames);

  void SetLastAudioPackOffset(int64_t offset) { last_audio_pack_offset = offset; }
  AudioStream* AsAudioStream() override { return this; }
  int64_t GetLastAudioPackOffset() const { return ended ? 0 : last_audio_pack_offset; }
  void SetEndTime(double time) override { end_time = time; }
  int SetCarriedOffset(double offset) override {
    carried_offset = offset;
    return 0;
  }
  int32_t GetFramesRead() override { return frames_read; }
  void MarkContinued() { continued = true; }
  void SetSeamlessRange(int32_t first, int32_t last) override;
  bool IsEnded() const { return ended; }

  // Moves count bytes within the pack (overlapping ranges are safe).
  void MoveBytes(const uint8_t* from, int32_t count, uint8_t* to);
  static void FillFF(uint8_t* at, int32_t count);

  // MuxSegmentSetup.
  void SetSegmentCapacity(int count) override { SetFileCount(count); }
  int AddFileSegment(const char16_t* file, int32_t start, int32_t end, int32_t first, int32_t last,
                     int) override {
    return AddFile(file, start, end, first, last);
  }
  void SetContinuedFromPrevious() override { MarkContinued(); }
  void SetScrambling(int on) override { SetScramble(on != 0); }

  // MuxAudioSegment.
  bool GetPcmAttributes(MuxPcmAttributes&) override { return false; }
  int32_t GetPackPayloadBytes() override { return 0; }
  int32_t GetFrameBufferBytes() override { return 0; }
  void SetCurrentVobu(VobuNode*) override {}

  // For the tests and the job.
  int32_t GetNextFirstFrame() const { return next_first_frame; }
  int32_t GetFileLastFrame() const { return file_last_frame; }
  int32_t GetFramePos() const { return frame_pos; }
  int32_t GetRepeatFrames() const { return repeat_frames; }
  int32_t GetCarriedRemainder() const { return carried_remainder; }
  int32_t GetFilesAdded() const { return files_added; }
  int32_t GetPartialBytes() const { return partial_bytes; }
  int32_t GetPaddingBytes() const { return padding_bytes; }
  bool IsFrameAligned() const { return frame_aligned; }
  const MString& GetCurrentFile() const { return current_file; }
  void SetFileFrames(int32_t frames) { file_frames = frames; }

 protected:
  // The job's scheduler, when the stream has one.
  MuxScheduler* Scheduler() const;
  // Whether the segment ends before the frame that starts at `start` (and
  // whose pack runs to `after`): where the VOB's video end ends the
  // audio, every frame that starts before it is kept; before a seamless
  // or angle continuation, the scheduler's seamless audio limit decides.
  bool IsAtSegmentEnd(double start, double after) const;
  // The start of the subclasses' Reset once the reader is open: an empty
  // frame buffer, the next DTS at the next time, the flags of the end
  // cleared, the base resets. 0 or their failure.
  int StartStream();
  // Takes the scheduler's buffer models and sizes them.
  void TakeBufferModels(int32_t frameTicks);
  // Error through the message channel.
  void Error(const MString& text);
  // The video frame ticks of the job (3003 at 30 pictures a second).
  int32_t VideoTicks() const;
  // A failure of the PTS offset check at SetNextTime, answered by the next
  // MakePack (and then cleared).
  int TakePendingResult() {
    const int result = pending_result;
    pending_result = 0;
    return result;
  }
  // The SCR checks of an audio pack: 0, or 21 unless EXIT_MUX_HIGH_BITRATE_ERR
  // reads as 0.
  int CheckPackTimes(double scr);
  // A time problem through the high bit rate report: 21 unless
  // EXIT_MUX_HIGH_BITRATE_ERR reads as 0, else the report's result.
  int ReportTimeProblem(const MString& text);
  // Builds and writes a private stream 1 pack of the payload with the
  // 4-byte audio header (sub-stream id, frame count, first access unit
  // pointer): steps shared by AC-3 and DTS. rewrite: the stream's last pack
  // is passed through RewriteLastAudioToPadding (force when not aligned).
  // 0, 15 (writeFailure names the output), or the padding packet's code.
  int WritePrivatePack(double scr, bool withPts, uint8_t substreamId, int32_t pointer, bool rewrite,
                       const char16_t* writeFailure);
  // The PES header at `at`: stream id, PES_packet_length, the PTS of time
  // (moved by the audio gap past a seamless end) and the P-STD extension
  // of the given scale and size when asked, then stuffing bytes. The
  // position behind it.
  uint8_t* WritePesHeaderAt(uint8_t* at, uint32_t streamId, bool withPts, bool extension, int32_t stuffing,
                            int32_t pesLength, double time, uint32_t pstdScale, uint32_t pstdSize);
  // Writes the pack to the output (a size other than 2048 traced with
  // sizeTrace): 0, or 15 with writeFailure naming the output.
  int WritePackOut(int32_t written, const char* sizeTrace, const char16_t* writeFailure);
  // Enters one frame's unit into the first buffer model, and its bytes.
  void PushFrameUnit(double dts, int32_t size);
  void AddModelBytes(int32_t count);

  struct PesTemplate {
    uint32_t scrambling = 0;
    uint32_t original_or_copy = 1;
  } pes_header;

  std::unique_ptr<uint8_t[]> frame_buffer;
  uint8_t* frame_read_ptr = nullptr;
  uint8_t* frame_end = nullptr;
  int32_t last_frame_size = 0;
  int64_t last_audio_pack_offset = 0;
  int32_t data_end = 0;
  int32_t partial_bytes = 0;
  bool private_header = false;
  bool frame_aligned = false;
  int32_t padding_bytes = 0;
  bool ended = false;
  double audio_time = 0;
  double end_time = 0;
  double carried_offset = 0;
  double start_fraction = 0;
  double end_fraction = 0;
  int32_t frames_read = 0;
  int32_t seamless_first_frame = 0;
  int32_t seamless_last_frame = 0;
  bool continued = false;
  MString current_file;
  int32_t file_start_frame = 0;
  int32_t file_end_frame = 0;
  int32_t next_first_frame = 0;
  int32_t file_last_frame = 0;
  int32_t frame_pos = 0;
  int32_t file_count = 0;
  int32_t file_index = 0;
  int32_t file_frames = 0;
  int32_t start_remainder = 0;
  int32_t end_remainder = 0;
  int32_t carried_remainder = 0;
  bool repeat_last = false;
  int32_t repeat_frames = 0;
  int32_t audio_index = 0;
  int32_t files_added = 0;
  std::vector<MString> file_names;
  std::vector<int32_t> start_frames;
  std::vector<int32_t> end_frames;
  int32_t gap_before = 0;
  int32_t files_end = 0;
  BufferModel* buffer_model = nullptr;
  BufferModel* buffer_model2 = nullptr;
  int pending_result = 0;
  // The scheduler that Scheduler() last looked up, and what it found (it
  // is asked on every frame).
  mutable const MuxSchedulerValues* scheduler_seen = nullptr;
  mutable MuxScheduler* scheduler_found = nullptr;
};
