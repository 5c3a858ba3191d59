// ElementStream: the base of every packetiser of the multiplexer. It owns
// what all stream kinds share: the input file and its open test, the
// stream's identity (number, class, type), its place on the multiplex time
// line in frames, the 2048-byte pack buffer with its cursor, the pack
// header and padding packet writers, the PES scrambling bits, the hooks the
// scheduler drives, and the "Total bitrate too HIGH" report.
//
// Results: 0 success, 1 out of memory, 4 padding packet too small, 8 input
// file cannot be opened, 9 no file name, -1 bad mux range.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class AudioStream;
class HeaderWriterSet;
class MFiles;
class MuxReporter;
class MuxAudioSegment;
class MuxSchedulerValues;
class MuxStream;
class MuxSubpictureSegment;
class MuxVideoSegment;
class VideoStream;

class ElementStream {
 public:
  static constexpr int32_t kPackSize = 2048;
  static constexpr int32_t kPackHeaderSize = 14;
  // Stream classes.
  enum { kVideo = 1, kAudio = 2, kSubPicture = 3, kNavigation = 4 };

  explicit ElementStream(int32_t number);
  ElementStream(const ElementStream&) = delete;
  ElementStream& operator=(const ElementStream&) = delete;

  // Slots 0 to 14, in this order.
  virtual ~ElementStream();
  virtual int SetFile(const char16_t* name, int32_t first, int32_t last);
  virtual int Open();
  virtual int Close();
  virtual bool UsesOverlappedIO() { return false; }
  virtual void SetNextTime(double time) { next_time = time; }
  virtual double GetNextTime() { return next_time; }
  virtual int Reset();
  virtual int Prepare() { return 0; }
  virtual int SeekToFrame(int32_t) { return 0; }
  virtual int ReservedHook(int32_t) { return 0; }
  virtual int FillPayload(int32_t) { return 0; }
  virtual int ReservedHook() { return 0; }
  // The base writes the 14-byte pack header at pack_cursor.
  virtual int MakePack(double scr, int mode);
  // Sets (keeping '10' or '11') or clears the PES scrambling bits of the
  // first PES header of the pack; the resulting flag byte.
  virtual int SetScramble(bool on);
  // The stream as a video or audio stream, null for other kinds: the
  // pack loop asks for every pack, which a cast would make dear.
  virtual VideoStream* AsVideoStream() { return nullptr; }
  virtual AudioStream* AsAudioStream() { return nullptr; }

  // The scheduler's interface of this segment's kind (null when it has
  // none). Each is looked up once: the scheduler asks for them on every
  // pack.
  MuxVideoSegment* VideoHooks();
  MuxAudioSegment* AudioHooks();
  MuxSubpictureSegment* SubpictureHooks();

  void SetMuxStream(MuxStream* stream) { mux_stream = stream; }
  void SetScheduler(MuxSchedulerValues* values) { scheduler = values; }
  void SetReporter(MuxReporter* messages) { reporter = messages; }
  void SetHeaderWriter(HeaderWriterSet* writer) { header_writer = writer; }
  void SetFrameRate(double rate) { frame_rate = rate; }
  double GetFrameRate() const { return frame_rate; }
  int SetPal(int flag);
  int SetMuxRange(int32_t start, int32_t end);
  int32_t GetMuxStart() const { return mux_start; }
  int32_t GetMuxEnd() const { return mux_end; }
  double ComputeFramesLeft();
  double GetFramesLeft() const { return frames_left; }
  double GetDurationSeconds() const { return duration_seconds; }
  int SetAliasName(const char16_t* name);
  const char16_t* GetAliasName() const { return alias_name ? alias_name->c_str() : nullptr; }
  const char16_t* GetFileName() const { return file_name ? file_name->c_str() : nullptr; }
  MFiles* GetFile() const { return file_ptr.get(); }

  int32_t GetFirstFrame() const { return first_frame; }
  int32_t GetLastFrame() const { return last_frame; }
  int32_t GetStreamNumber() const { return stream_number; }
  int32_t GetStreamClass() const { return stream_class; }
  int32_t GetStreamType() const { return stream_type; }
  int32_t GetBitRate() const { return bit_rate; }
  int32_t GetFrameBytes() const { return frame_bytes; }
  double GetFrameDuration() const { return frame_duration; }
  int32_t GetPayloadBytes() const { return payload_bytes; }
  int64_t GetBytesRead() const { return bytes_read; }
  double GetFramesInPack() const { return frames_in_pack; }
  bool IsStreamDone() const { return stream_done != 0; }
  bool IsInputDone() const { return input_done != 0; }
  bool IsFirstPack() const { return first_pack != 0; }
  int32_t GetFrameTicks() const { return frame_ticks; }
  void SetPstdFlag(int flag) { pstd_flag = flag != 0; }
  bool GetPstdFlag() const { return pstd_flag; }

  // A padding packet of size bytes (at least 8) at `at`: its header, then
  // size - 6 bytes of 0xFF. 0, or 4 (reported) for a smaller size.
  int MakePaddingPacket(uint8_t* at, int32_t size);
  // "Total bitrate too HIGH. <text> (around <timecode>)." as a warning and
  // in the job's log.
  int ReportHighBitrate(const char16_t* text);

  uint8_t* GetPack() { return pack; }
  uint8_t* GetPackCursor() const { return pack_cursor; }
  void SetPackCursor(uint8_t* at) { pack_cursor = at; }

 protected:
  // Opens name as the stream's input (mode 13 or 1); null on failure.
  std::unique_ptr<MFiles> OpenInput(const MString& name);
  // The video interface this object offers the scheduler: by default its
  // own, when it derives from it. Looked up once, at the first VideoHooks.
  virtual MuxVideoSegment* OfferedVideoHooks();
  // Makes the next look-up ask again (a stream whose kind changed).
  void ForgetHooks() { hooks_found = false; }

  std::unique_ptr<MString> file_name;
  std::unique_ptr<MFiles> file_ptr;
  int32_t first_frame = 0;
  int32_t last_frame = 0;
  int32_t mux_start = 0;
  int32_t mux_end = 0;
  double frames_left = 0;
  double duration_seconds = 0;
  std::unique_ptr<MString> alias_name;
  MuxStream* mux_stream = nullptr;
  int32_t stream_number = 0;
  int32_t stream_class = 0;
  int32_t stream_type = 0;
  int32_t bit_rate = 0;
  int32_t sample_rate = 0;
  double frame_rate = 0;
  int32_t frame_bytes = 0;
  bool pal = false;
  int32_t frame_ticks = 3003;
  std::unique_ptr<uint8_t[]> payload_buffer;
  uint8_t* payload_read = nullptr;
  uint8_t* payload_write = nullptr;
  int32_t au_bytes_done = 0;
  int64_t bytes_read = 0;
  int32_t payload_bytes = 0;
  uint8_t pack[kPackSize] = {};
  uint8_t* pack_cursor = pack;
  int32_t frames_in_pack = 0;
  int32_t gop_done = 0;
  int32_t stream_done = 0;
  int32_t input_done = 0;
  double next_time = 0;
  double next_dts = 0;
  double frame_duration = 0;
  double lead_time = 0;
  bool pstd_flag = false;
  struct PaddingHeader {
    uint32_t prefix = 0x000001;
    uint32_t stream_id = 0xBE;
    uint32_t length = 0;
  } padding_header;
  bool first_pack = true;
  MuxSchedulerValues* scheduler = nullptr;
  MuxReporter* reporter = nullptr;
  HeaderWriterSet* header_writer = nullptr;
  MString message_text;
  MString situation_text;
  MString time_text;

 private:
  // The interfaces once looked up.
  bool hooks_found = false;
  MuxVideoSegment* video_hooks = nullptr;
  MuxAudioSegment* audio_hooks = nullptr;
  MuxSubpictureSegment* subpicture_hooks = nullptr;
  void FindHooks();
};
