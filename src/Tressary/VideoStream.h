// VideoStream: the element stream of one MPEG video. This is its reading
// half for motion video: the video information records (one 40-byte
// record per displayed field, read 256 at a time through a cache), the
// stream's first and last record for its source range, the picture and
// reference-picture look-ups, and the pictures it feeds into the
// scheduler's video buffer models while the GOP table walks a GOP.
//
// The information file is found only through the video analyser's own
// rule (beside the video, or in the cache folder).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ElementStream.h"
#include "MuxPacketiserFactory.h"
#include "MuxSegmentHooks.h"
#include "MString.h"
#include "VobuInfo.h"

class BufferStreamOverlapped;
class MFileUniv;
class MuxScheduler;
class MuxSchedulerJob;

// The Line 21 inserter as the reading half uses it: per GOP, the caption
// user data for the GOP's fields written behind its GOP header.
class VideoLine21 {
 public:
  virtual ~VideoLine21() = default;
  virtual void PrepareGop(int32_t fields, int32_t topFieldFirst) = 0;
  // Writes the user data at destination; its length.
  virtual int32_t WriteUserData(uint8_t* destination) = 0;
  // first1, any1, first2, any2.
  virtual void GetFlags(int32_t flags[4]) = 0;
  // The two caption positions of the GOP as timecode texts.
  virtual void GetCaptionTimes(MString& first, MString& second) = 0;
};

// The still stream offers the scheduler its still hooks (MuxVideoSegment);
// motion video offers none and is scheduled as the plain case.
class VideoStream : public ElementStream,
                    public GopRecordSource,
                    public MuxSegmentSetup,
                    public MuxVideoSegment {
 public:
  static constexpr int32_t kCacheRecords = 256;

  explicit VideoStream(int32_t number);
  ~VideoStream() override;
  VideoStream* AsVideoStream() override { return this; }

  // The job's scheduler: its picture rate and video models; the job: its
  // current VOBU node.
  void SetMuxScheduler(MuxScheduler* owner) { mux_scheduler = owner; }
  void SetJob(MuxSchedulerJob* owner) { job = owner; }
  void SetTvRate(int rate) { tv_rate = rate; }
  void SetLine21Inserter(VideoLine21* inserter) { line21 = inserter; }
  void StripFinalSequenceEnd() override { strip_final_sequence_end = true; }
  bool EndsWithSequenceEnd() const { return ends_with_sequence_end; }

  // The packing half: the mux list kind, the caption request, the still
  // list and the stream's times.
  void SetStillMode(bool on) {
    still_mode = on;
    ForgetHooks();
  }
  bool IsStillMode() const { return still_mode; }
  void SetVideoKind(int kind) override {
    video_kind = kind;
    stream_class = kind;
  }
  int GetVideoKind() override { return video_kind; }
  void SetLine21(int lineSwitch, int dropFrame, const char16_t* file1, const char16_t* file2) override;
  int GetLine21Switch() override { return line21_switch; }
  const char16_t* GetLine21File1() override { return line21_file1.c_str(); }
  const char16_t* GetLine21File2() override { return line21_file2.c_str(); }
  void SetSourceHasLine21(bool has) { source_has_line21 = has; }
  void NoLastPackWarning() override { no_last_pack_warning = true; }
  bool IsLastPackWarningOff() const { return no_last_pack_warning; }
  bool IsLastPackPadded() const { return last_pack_padded; }
  // How many stills the job adds: the lists are sized to it at the first
  // AddStill, and a still beyond it is refused with 4.
  void SetStillCapacity(int32_t count) { still_capacity = count; }
  int AddStill(const char16_t* file, int32_t start, int32_t end);
  // The job's set-up calls: the still count, each still, scrambling.
  void SetSegmentCapacity(int count) override { SetStillCapacity(count); }
  int AddFileSegment(const char16_t* file, int32_t start, int32_t end, int32_t, int32_t, int) override {
    return AddStill(file, start, end);
  }
  void SetScrambling(int on) override { SetScramble(on != 0); }
  int32_t GetStillCount() const { return still_count; }
  // The mux start and end frame of still index (from 0); 0 outside.
  int32_t GetStillFirstFrame(int32_t index) const {
    return index >= 0 && index < still_count ? still_starts[static_cast<size_t>(index)] : 0;
  }
  int32_t GetStillLastFrame(int32_t index) const {
    return index >= 0 && index < still_count ? still_ends[static_cast<size_t>(index)] : 0;
  }
  const char16_t* GetStillFile(int32_t index) const {
    return index >= 0 && index < still_count ? still_files[static_cast<size_t>(index)].c_str() : nullptr;
  }
  bool IsShortStill() override { return still_mode && mux_end - mux_start <= 2; }
  bool IsLongStill() override { return still_mode && mux_end - mux_start > 2; }
  bool IsLongStillSent() { return IsLongStill() && still_sent; }
  bool IsStillSent() override { return still_sent; }
  bool HasStillsLeft() override { return still_mode && still_index < still_count; }
  int32_t GetStillStart() override { return still_start; }
  int32_t GetStillEnd() override { return still_end; }
  // Set when Reset has loaded a still; the run takes it once to start the
  // still's first VOBU.
  bool TakeStillStartMark() {
    const bool marked = still_start_mark;
    still_start_mark = false;
    return marked;
  }
  int32_t GetStillEndFields() const { return still_end_fields; }
  int64_t GetStillSize() const { return still_size; }

  double GetNextTime() override { return start_pts; }
  // Starts the motion video, or the next still picture: 0, 1 (memory),
  // 8, 21, 29, 33 or the failure of the video information.
  int Reset() override;
  // The video's attributes through the video analyser: encoding type, TV
  // system and, for motion video, start timecode, drop frame and Line 21.
  void ReadVideoAttributes();
  // The picture duration from the TV rate, the initial decoding delay and
  // the start times against the scheduler's clock, carried start value
  // and first times.
  void SetStartTimes();
  void SetAnchorFields(int32_t fields) { anchor_fields = fields; }
  double GetInitialDts() const { return initial_dts; }
  double GetStartPts() const { return start_pts; }
  double GetFirstDts() const { return first_dts; }
  double GetPacketPts() const { return packet_pts; }
  double GetNextDtsValue() const { return next_dts; }
  int GetReferenceMarks() const { return ref_mark_set ? ref_marks : 0; }
  double GetPictureDecodeTime() const {
    return pts_base + (gop_fields - picture_fields) * frame_duration / 2;
  }
  double GetPresentationEnd() override {
    return pts_base + (gop_fields + anchor_fields) * frame_duration / 2 +
           (last_ref_rff == 1 ? frame_duration / 2 : 0);
  }
  double GetVideoEndTime() const {
    return start_pts + (fields_done + (last_ref_rff == 1 ? 1 : 0)) * frame_duration / 2;
  }
  double GetDecodeTimeElapsed() const { return display_fields_done != 0 ? next_dts - first_dts : 0; }
  int32_t GetFieldsLeft() const { return last_record - fields_done - first_record + 1; }
  int GetTvRate() const { return tv_rate; }
  bool PackWritten() override { return pack_written; }
  // A picture has gone out: for motion video a displayed field counted,
  // for the still stream a pack written. The lead is the next decoding
  // time (the next presentation time less the anchor's offset).
  bool HasCountedPicture() override { return still_mode ? any_pack_written : display_fields_done != 0; }
  double GetLeadTime() override { return next_dts; }
  const char16_t* GetMessageText() const { return message_text.c_str(); }

  // One video pack at scr; with ptsWanted it carries PTS and DTS (and the
  // P-STD extension while pstd_flag is set). 0, 101 stream end, 102 GOP
  // end, 103 VOBU end, 104 nothing to pack, or an error code.
  int MakePack(double scr, int ptsWanted) override;
  // The next bytes of the still picture: 0 or the overflow's result.
  int FillStillPayload(int32_t maxBytes);
  // Buffer reports: 0 when EXIT_MUX_HIGH_BITRATE_ERR is set to 0, else 21.
  int ReportUnderflow();
  virtual int ReportOverflow();
  int DumpGop();

  bool UsesOverlappedIO() override { return true; }
  // Prepares the input for the first VOBU: 0, 1 (memory) or 29.
  int StartReading();
  // One pack's payload of at most maxBytes: 0, -1 when the stream's last
  // byte is in it, or an error code.
  int FillPayload(int32_t maxBytes) override;
  const uint8_t* GetPayload() const { return payload_buffer.get(); }
  bool IsVobuDone() const { return vobu_done; }
  void ClearVobuDone() { vobu_done = false; }
  int32_t GetFieldsInPack() const { return fields_in_pack; }
  int32_t GetFieldsDone() const { return fields_done; }
  int32_t GetDisplayFieldsDone() const { return display_fields_done; }
  CVobuInfo* GetGopTable() const { return gop_table.get(); }

  // Opens the video's information file and runs Prepare: 0, or 29 when
  // the file is missing, holds no record or the range holds no GOP start.
  int OpenVideoInfo();
  int Prepare() override;

  // GopRecordSource.
  int ReadPictureRecord(int32_t number, mpegVideoInfo& record) override;
  double GetPictureRate() override { return tv_rate; }
  double GetNextDts() override { return next_dts; }
  int PushPicture(double time, int32_t size, int32_t fields) override;
  int32_t AddPictureBytes(int32_t bytes) override;
  int32_t GetNewestUnitBytes() override;

  // The records of the picture that begins at n (at least 2).
  int32_t GetPictureFields(int32_t number);
  // repeat_first_field of the nearest I or P picture at or before n (0
  // when there is none down to record 1).
  int FindLastReferencePicture(int32_t number);

  int32_t GetTotalFields() const { return total_fields; }
  int32_t GetFirstRecord() const { return first_record; }
  int32_t GetLastRecord() const { return last_record; }
  int64_t GetStartPosition() const { return start_position; }
  int64_t GetStreamBytesLeft() const { return stream_bytes_left; }
  int32_t GetFirstPictureSize() const { return first_picture_size; }
  int GetLastRefRff() const { return last_ref_rff; }

 private:
  int TakeNextGop(int32_t& userDataBytes, int32_t& maxBytes);
  int ReadGop();
  void RepairSequenceEnds();
  int32_t InsertLine21(int32_t& maxBytes, int& result);
  void Append(int32_t count);

  MuxScheduler* mux_scheduler = nullptr;
  int tv_rate = 30;
  std::unique_ptr<MFileUniv> info_file;
  std::unique_ptr<uint8_t[]> record_cache;
  int32_t cache_first = 0;
  int32_t cache_last = 0;
  int32_t total_fields = 0;
  int32_t first_record = 0;
  int32_t last_record = 0;
  int32_t first_picture_size = 0;
  int64_t start_position = 0;
  int64_t stream_bytes_left = 0;
  int last_ref_rff = 0;

  MuxSchedulerJob* job = nullptr;
  VideoLine21* line21 = nullptr;
  std::unique_ptr<VideoLine21> own_line21;
  std::unique_ptr<CVobuInfo> gop_table;
  int32_t gop_count = 0;
  int32_t gop_index = 0;
  GopInfo* current_gop = nullptr;
  int32_t gop_bytes = 0;
  int64_t gop_position = 0;
  int32_t gop_gap = 0;
  std::unique_ptr<uint8_t[]> data_buffer;
  int32_t data_buffer_size = 0;
  int32_t data_bytes = 0;
  int32_t data_read = 0;
  int64_t vobu_bytes_left = 0;
  int64_t vobu_bytes_done = 0;
  int32_t read_window = 0;
  std::unique_ptr<BufferStreamOverlapped> reader;
  int32_t line21_offset = 0;
  int line21_cell = 0;
  int32_t line21_flags[4] = {};
  bool sequence_end_shifted = false;
  bool strip_final_sequence_end = false;
  bool ends_with_sequence_end = false;
  bool vobu_done = false;
  int32_t fields_in_pack = 0;
  int32_t fields_done = 0;
  int32_t display_fields_done = 0;
  int32_t picture_fields = 0;
  int32_t gop_fields = 0;
  int32_t leading_fields = 0;
  int32_t anchor_fields = 2;

  // Packing.
  int ReportBuffer(const char16_t* what);
  // Creates the Line 21 inserter for the caption request: 0 or 33.
  int StartLine21();
  int ResetStill();
  MuxVideoSegment* OfferedVideoHooks() override { return still_mode ? this : nullptr; }
  int timecode_type = 3;
  bool drop_frame = false;
  uint16_t start_timecode[4] = {};
  bool still_mode = false;
  int video_kind = 0;
  bool source_has_line21 = false;
  int line21_switch = 0;
  MString line21_file1;
  MString line21_file2;
  uint8_t pes_template[3] = {};
  double packet_pts = 0;
  double gop_dts = 0;
  double pts_base = 0;
  double initial_dts = 0;
  double start_pts = 0;
  double first_dts = 0;
  int ref_marks = 0;
  bool ref_mark_set = false;
  bool no_last_pack_warning = false;
  bool last_pack_padded = false;
  bool pack_written = false;
  bool any_pack_written = false;
  std::vector<MString> still_files;
  std::vector<int32_t> still_starts;
  std::vector<int32_t> still_ends;
  int32_t still_capacity = 0;
  int32_t still_count = 0;
  int32_t still_index = 0;
  int32_t still_start = 0;
  int32_t still_end = 0;
  bool still_sent = false;
  bool still_start_mark = false;
  int32_t still_end_fields = 0;
  int64_t still_size = 0;
};
