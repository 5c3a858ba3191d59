// The reading half of the video stream: information records, the stream's
// record range and the pictures fed to the video buffer models.
#include "VideoStream.h"

#include <algorithm>
#include <new>
#include <cstdio>
#include <cstdlib>

#include "File.h"
#include "FileSpec.h"
#include "HeaderWriterSet.h"
#include "Line21.h"
#include "MuxStream.h"
#include "MessageAction.h"
#include "MpegVideoData.h"
#include "BufferStream.h"
#include "MFiles.h"
#include "MuxReporter.h"
#include "MuxScheduler.h"
#include "Timecode.h"
#include "Trace.h"
#include "UStringUtils.h"
#include "VobuNode.h"

// Turns an MPEG video, or a list of still pictures, into 2048-byte packs and tells the scheduler's
// buffer model about the pictures. Reset reads the attributes, lets Prepare settle the record
// range on GOP and picture borders, sets the start times and opens the reader. MakePack then draws
// a payload from FillPayload, which loads GOP after GOP through TakeNextGop, or from
// FillStillPayload, and stamps it with times counted from initial_dts. The byte counters that
// Append keeps in step decide where a GOP, a VOBU and the stream end, and so which code MakePack
// returns.
VideoStream::VideoStream(int32_t number) : ElementStream(number) {
  stream_class = kVideo;
  stream_type = 2;
  // The PES start code and first flag byte stay in the pack buffer.
  pack[14] = 0x00;
  pack[15] = 0x00;
  pack[16] = 0x01;
  pack[17] = 0xE0;
  pack[20] = 0x81;
  // P-STD buffer flag with the reserved bits, then scale 1, size 232.
  PesExtensionFields extension;
  extension.pstd_buffer_flag = 1;
  extension.reserved = 7;
  extension.fixed_bits = 1;
  extension.pstd_buffer_scale = 1;
  extension.pstd_buffer_size = 232;
  HeaderWriterSet().WritePesExtension(pes_template, extension);
  anchor_fields = 0;
}

VideoStream::~VideoStream() {
  // A video whose last pack has no padding packet may lose its last frame
  // on some players; a stream that never wrote a pack has no last pack.
  if (any_pack_written && !last_pack_padded && !no_last_pack_warning && mux_scheduler)
    mux_scheduler->WarnLastPackPadding(GetAliasName(), GetFileName());
}

int VideoStream::OpenVideoInfo() {
  if (!file_name) return 29;
  const MFileSpecWin info = MpegVideoData::GetMpegInfoFile(MFileSpecWin(*file_name));
  info_file = std::make_unique<MFileUniv>();
  // A zero cache_last marks the cache as empty; records of an earlier file would otherwise be
  // handed out for this one.
  cache_first = cache_last = 0;
  if (info_file->FOpen(info.GetFilePath().c_str(), MFile::kReadBinary) < 0) {
    info_file.reset();
    message_text.Format(u"Cannot open the video information of \"%s\".", file_name->c_str());
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  // Record 0 is the header; a partial record at the end is not counted.
  const int64_t records = info_file->GetSize() / mpeg_video_info::kRecordBytes - 1;
  // A file too short for one record would give -1, which the clamp turns into 0; Prepare then
  // fails to read a record and answers 29.
  total_fields = static_cast<int32_t>(std::clamp<int64_t>(records, 0, INT32_MAX));
  return Prepare();
}

int VideoStream::ReadPictureRecord(int32_t n, mpegVideoInfo& record) {
  // Only records 1 to total_fields describe fields.
  if (n < 1 || n > total_fields) return -1;
  // The cache holds a run of records that begins at the one asked for, so reading forward is
  // cheap, while each step back below cache_first loads the cache again.
  if (cache_last == 0 || n < cache_first || n > cache_last) {
    if (!info_file) return -1;
    if (!record_cache)
      record_cache = std::make_unique<uint8_t[]>(kCacheRecords * mpeg_video_info::kRecordBytes);
    if (info_file->FSeek64(static_cast<int64_t>(n) * mpeg_video_info::kRecordBytes, MFile::kSeekStart) < 0)
      return -1;
    const int32_t got = info_file->FRead(reinterpret_cast<char*>(record_cache.get()),
                                         kCacheRecords * mpeg_video_info::kRecordBytes);
    if (got < mpeg_video_info::kRecordBytes) {
      cache_first = cache_last = 0;
      return -1;
    }
    cache_first = n;
    // Whole records only: a read of 10 records from 101 on covers 101 to 110, and a cut-off one
    // behind them is ignored.
    cache_last = n + got / mpeg_video_info::kRecordBytes - 1;
  }
  MpegVideoData::BufToMpegInfo(record_cache.get() + (n - cache_first) * mpeg_video_info::kRecordBytes,
                               record);
  return 0;
}

// Counts the records from n on that carry the same picture number, so n has to be a picture's
// first record for the full count. A picture of three fields gives 3; a lone record or one that
// cannot be read gives 2. It also leaves in first_picture_size the bytes from the sequence header
// to the picture's end, which Reset needs for the bit rate.
int32_t VideoStream::GetPictureFields(int32_t n) {
  mpegVideoInfo record;
  if (ReadPictureRecord(n, record) != 0) return 2;
  first_picture_size = static_cast<int32_t>(record.pictureDistance + record.pictureSize);
  const uint32_t picture = record.pictureNumber;
  int32_t count = 0;
  for (int32_t i = n; ReadPictureRecord(i, record) == 0 && record.pictureNumber == picture; ++i) ++count;
  return std::max(count, 2);
}

int VideoStream::FindLastReferencePicture(int32_t n) {
  // The walk stops at record 1: a stream without an I or P picture before
  // n has none to report.
  mpegVideoInfo record;
  for (int32_t i = std::min(n, total_fields); i >= 1; --i) {
    if (ReadPictureRecord(i, record) != 0) break;
    if (record.pictureType == 1 || record.pictureType == 2) {
      last_ref_rff = record.repeatFirstField ? 1 : 0;
      return last_ref_rff;
    }
  }
  last_ref_rff = 0;
  return 0;
}

int VideoStream::Prepare() {
  // Frames count from 0 and records from 1, two to a frame: frame 10 begins at record 21, and
  // frame 99 ends at record 200.
  first_record = 2 * first_frame + 1;
  last_record = std::min(2 * last_frame + 2, total_fields);
  mpegVideoInfo record;
  if (first_record < 2) {
    first_record = 1;
    if (ReadPictureRecord(1, record) != 0) return 29;
  } else {
    // Forward to the first GOP start, one frame early at most; the search
    // ends with the records.
    int32_t i = first_record - 2;
    // For frame 10 the search begins at record 19. first_record is odd and at least 3 here, so i
    // starts at 1 or above.
    while (true) {
      if (ReadPictureRecord(i, record) != 0) {
        message_text.Format(u"No GOP starts at or after frame %d of \"%s\".", first_frame,
                            file_name->c_str());
        CMessageAction::Error(nullptr, message_text.c_str());
        return 29;
      }
      if (record.fieldNumberInUnit == 1) break;
      ++i;
    }
    first_record = i;
  }
  bytes_read = start_position = record.sequenceHeaderOffset;
  if (last_record + 1 < total_fields) {
    // The range must end with a whole picture. Among the records up to three away the nearest one
    // that opens a picture is sought, and the range ends just before it; on a tie the earlier
    // wins. With last_record 200 and pictures opening at 199 and 202, the candidates are 198 and
    // 201, and 201 is taken.
    const int32_t from = std::max(last_record - 3, first_record + 1);
    const int32_t to = std::min(last_record + 3, total_fields);
    int32_t best = -1;
    for (int32_t i = from; i <= to; ++i) {
      if (ReadPictureRecord(i, record) != 0 || record.fieldIndexInPicture != 1) continue;
      if (best < 0 || std::abs(i - 1 - last_record) < std::abs(best - 1 - last_record)) best = i;
    }
    last_record = best < 0 ? total_fields : best - 1;
  } else {
    last_record = total_fields;
  }
  if (ReadPictureRecord(last_record, record) != 0) return 29;
  stream_bytes_left =
      record.sequenceHeaderOffset + record.pictureDistance + record.pictureSize - start_position;
  return 0;
}

int VideoStream::PushPicture(double time, int32_t size, int32_t fields) {
  return mux_scheduler ? mux_scheduler->PushVideoUnit(time, size, fields) : 0;
}

int32_t VideoStream::AddPictureBytes(int32_t bytes) {
  return mux_scheduler ? mux_scheduler->AddVideoBytes(bytes) : 0;
}

int32_t VideoStream::GetNewestUnitBytes() {
  if (!mux_scheduler) return 0;
  const BufferModel* model = mux_scheduler->GetVideoModel();
  return model->Count() > 0 ? model->Units()[model->LastIndex()].bytes_in : 0;
}

// ---------------------------------------------------------------------------
// GOP by GOP.

namespace {

constexpr int32_t kDataBufferBytes = 512000;
constexpr int32_t kReadWindow = 2048000;
constexpr int32_t kPayloadBytes = 2048;

bool EndsWithEndCode(const uint8_t* data, int32_t size) {
  return size >= 4 && data[size - 4] == 0 && data[size - 3] == 0 && data[size - 2] == 1 &&
         data[size - 1] == 0xB7;
}

}  // namespace

int VideoStream::StartReading() {
  if (!gop_table) gop_table = std::make_unique<CVobuInfo>();
  gop_table->SetStartRecord(first_record);
  gop_table->SetEndRecord(last_record);
  data_buffer_size = kDataBufferBytes;
  if (!data_buffer) data_buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(data_buffer_size));
  if (!payload_buffer) payload_buffer = std::make_unique<uint8_t[]>(kPayloadBytes);
  reader = std::make_unique<BufferStreamOverlapped>();
  const int64_t size = file_ptr ? file_ptr->GetSize() : 0;
  read_window = static_cast<int32_t>(std::min<int64_t>(kReadWindow, std::max<int64_t>(size, 1)));
  // Reading begins on a multiple of 1024, and the bytes up to start_position are read and thrown
  // away: for 5000 the reader opens at 4096 and 904 bytes are dropped.
  const int64_t aligned = start_position / 1024 * 1024;
  if (!file_ptr || reader->Open(file_ptr.get(), aligned, read_window, 0) != 0) return 29;
  if (aligned < start_position)
    reader->Read(aligned, data_buffer.get(), static_cast<int32_t>(start_position - aligned));
  return 0;
}

// data_read plus data_bytes equals the size of the loaded GOP, and the counters for the VOBU and
// the stream move by the same amount. count must not exceed data_bytes. InsertLine21 updates the
// same counters by hand for the bytes it places itself.
void VideoStream::Append(int32_t count) {
  std::copy(data_buffer.get() + data_read, data_buffer.get() + data_read + count, payload_write);
  payload_write += count;
  data_bytes -= count;
  vobu_bytes_left -= count;
  stream_bytes_left -= count;
  vobu_bytes_done += count;
  data_read += count;
  payload_bytes += count;
}

int VideoStream::ReadGop() {
  // GOP records that give no length, or a next GOP before this one's end
  // (records out of order), describe no GOP that can be read.
  const bool described = gop_bytes > 0 && current_gop->GetGapBytes() >= 0;
  // The byte beyond the GOP is room for a sequence end code moved back by one in TakeNextGop.
  if (described && data_buffer_size < gop_bytes + 1) {
    data_buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(gop_bytes) + 1]);
    if (!data_buffer) {
      data_buffer_size = 0;
      CMessageAction::Error(nullptr, u"Cannot alocate memory");
      return 1;
    }
    data_buffer_size = gop_bytes + 1;
  }
  const int32_t got = reader && described ? reader->Read(bytes_read, data_buffer.get(), gop_bytes) : -1;
  if (!described || got < gop_bytes) {
    CTimecode timecode;
    timecode.SetTotalFrame((current_gop->GetFirstRecord() + 1) / 2,
                           tv_rate == 25 ? kFrameType25 : kFrameType30);
    MString time;
    timecode.GetTime(time);
    message_text.Format(u"Can not read a GOP at %s (try to read = %d B; read done = %d B).", time.c_str(),
                        gop_bytes, got < 0 ? 0 : got);
    CMessageAction::Error(nullptr, message_text.c_str());
    message_text.Format(u"  Please check the video stream (%s) or the .vif file or re-generate them.",
                        file_name ? file_name->c_str() : u"");
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  bytes_read += got;
  gop_gap = current_gop->GetGapBytes();
  // Bytes between this GOP and the next are not packed. They leave stream_bytes_left here, before
  // RepairSequenceEnds and FillPayload compare it with the bytes at hand to recognise the last
  // GOP.
  if (gop_gap != 0) {
    bytes_read += gop_gap;
    stream_bytes_left -= gop_gap;
  }
  return 0;
}

void VideoStream::RepairSequenceEnds() {
  uint8_t* end = data_buffer.get() + gop_bytes - 4;
  if (!EndsWithEndCode(data_buffer.get(), gop_bytes)) return;
  // More bytes than this GOP holds means that others follow, and an end code in mid-stream has to
  // go. Zeros take its place, as stuffing before the next start code, so the GOP keeps its length
  // and the counters stay valid. strip_final_sequence_end gives the last GOP the same treatment.
  if (stream_bytes_left > gop_bytes || (stream_bytes_left == gop_bytes && strip_final_sequence_end)) {
    std::fill(end, end + 4, 0);
  } else if (stream_bytes_left == gop_bytes) {
    ends_with_sequence_end = true;
  }
}

// Places the caption user data behind the GOP header: the GOP's bytes up to there go into the
// payload first, then the captions, and payload_write is left behind both for FillPayload to go
// on. Returns the caption bytes, which come on top of the GOP's own and so are missing from its
// counters. maxBytes shrinks by both parts.
int32_t VideoStream::InsertLine21(int32_t& maxBytes, int& result) {
  result = 0;
  if (!line21) return 0;
  // The GOP header is 8 bytes long. With the GOP at 1000 and its header at 1140 the captions go in
  // after 148 bytes; a position outside the GOP or the pack puts them first.
  line21_offset = static_cast<int32_t>(current_gop->GetGopHeaderPosition() + 8 - gop_position);
  if (line21_offset < 0 || line21_offset > gop_bytes || line21_offset > maxBytes) line21_offset = 0;
  if (line21_offset > 0)
    std::copy(data_buffer.get(), data_buffer.get() + line21_offset, payload_buffer.get());
  line21->PrepareGop(current_gop->GetFieldsTotal(), current_gop->GetDisplayFirstTff());
  const int32_t n = line21->WriteUserData(payload_buffer.get() + line21_offset);
  payload_write = payload_buffer.get() + line21_offset + n;
  payload_bytes = line21_offset + n;
  data_bytes -= line21_offset;
  vobu_bytes_left -= line21_offset;
  stream_bytes_left -= line21_offset;
  vobu_bytes_done += line21_offset;
  data_read += line21_offset;
  maxBytes -= line21_offset + n;
  // Saved before GetFlags overwrites them: the check below sets the previous flags 1 and 3 against
  // the new flags 0 and 2, and reports only when the cell number has changed as well.
  const int32_t oldAny1 = line21_flags[1];
  const int32_t oldAny2 = line21_flags[3];
  line21->GetFlags(line21_flags);
  // A caption running across a cell boundary is reported.
  const int cell = mux_scheduler ? mux_scheduler->GetCellNo() : 0;
  const int oldCell = line21_cell;
  line21_cell = cell;
  if (cell != oldCell && ((oldAny1 && line21_flags[0]) || (oldAny2 && line21_flags[2]))) {
    MString first, second;
    line21->GetCaptionTimes(first, second);
    message_text.Format(u"  Warning : Line21 at %s or %s is across the cell boundary(cell #%d and #%d).\n",
                        first.c_str(), second.c_str(), oldCell, cell);
    if (mux_scheduler) mux_scheduler->WriteLogText(message_text.c_str());
    message_text.Format(u"Line21 at %s or %s is across the cell boundary(cell #%d and #%d).", first.c_str(),
                        second.c_str(), oldCell, cell);
    CMessageAction::Error(nullptr, message_text.c_str());
    if (reporter) result = reporter->ReportWarning(message_text.c_str());
  }
  return n;
}

// Makes the next GOP current and loads its bytes. GOPs of the loaded VOBU come first; when they
// are used up the job's current VOBU is loaded, so the job must have moved on to the next one by
// then. Without one the stream is done, the payload stays empty and MakePack answers 104.
int VideoStream::TakeNextGop(int32_t& userDataBytes, int32_t& maxBytes) {
  if (gop_index < gop_count) {
    current_gop = gop_table->GetGop(gop_index++);
  } else {
    VobuNode* node = job ? job->GetCurrentVobu() : nullptr;
    if (!node || node->GetLastField() == 0) {
      stream_done = 1;
      return 0;
    }
    gop_table->Clear();
    // Node fields count from 1 at the start of the range: with first_record 21, fields 1 to 30 are
    // records 21 to 50.
    gop_table->SetFirstRecord(first_record + static_cast<int32_t>(node->GetFirstField()) - 1);
    gop_table->SetLastRecord(first_record + static_cast<int32_t>(node->GetLastField()) - 1);
    const int loaded = gop_table->LoadVobu(this);
    if (loaded != 0) return loaded;
    gop_table->ComputeRefEnds();
    vobu_bytes_left = gop_table->TotalBytes();
    vobu_bytes_done = 0;
    vobu_done = false;
    gop_count = gop_table->GetGopCount();
    current_gop = gop_table->GetGop(0);
    gop_index = 1;
  }
  int32_t firstBytes = 0;
  int32_t firstRecords = 0;
  if (current_gop->GetPictureCount() > 0) {
    firstBytes = current_gop->GetPicture(0).bytes;
    firstRecords = current_gop->GetPicture(0).field_records;
    // The first picture goes to the model before any byte of the GOP; FillPayload pushes the
    // others as the packs reach them.
    PushPicture(next_dts, firstBytes, firstRecords);
  }
  gop_done = 0;
  gop_fields = 0;
  gop_position = current_gop->GetGopPosition();
  gop_bytes = current_gop->GetGopBytes();
  leading_fields = current_gop->ComputeLeadingFields();
  anchor_fields = current_gop->GetFirstRefFields() < 0 ? 2 : current_gop->GetFirstRefFields();
  // Bits a second judged from one picture: 30000 bytes in 2 records at 30 frames a second give
  // 7200000.
  if (firstRecords > 0 && mux_scheduler)
    mux_scheduler->SetVideoRate((firstBytes * tv_rate * 8 / firstRecords) * 2);
  data_bytes = gop_bytes;
  data_read = 0;
  const int result = ReadGop();
  if (result != 0) {
    data_bytes = 0;
    return result;
  }
  // The order matters: end codes are settled before InsertLine21 copies from the buffer, and the
  // length prediction below needs the caption bytes.
  RepairSequenceEnds();
  int reported = 0;
  userDataBytes = InsertLine21(maxBytes, reported);
  if (reported != 0) return reported;
  if (EndsWithEndCode(data_buffer.get(), gop_bytes)) {
    // The last packet's length predicted: 2015 payload bytes in the GOP's
    // first pack, 2025 in each further one, 3 header bytes.
    const int32_t r = ((gop_bytes + userDataBytes - 2015) % 2025) + 3;
    // A length that is a multiple of 256 is avoided by one more zero in front of the end code.
    // 2268 bytes give 253 + 3 = 256, so the buffer then ends in 00 00 00 01 B7. gop_bytes is not
    // raised; sequence_end_shifted tells FillPayload to send the extra byte.
    if ((r & 0xFF) == 0) {
      uint8_t* end = data_buffer.get() + gop_bytes - 4;
      end[0] = end[1] = end[2] = 0;
      end[3] = 1;
      end[4] = 0xB7;
      sequence_end_shifted = true;
      if (mux_scheduler) {
        mux_scheduler->WriteLogText(
            u"  1 byte zero is added just before Sequence End Code, because packet_length is mutiple of "
            u"256.\n");
      }
    }
  }
  return 0;
}

int VideoStream::FillPayload(int32_t maxBytes) {
  frames_in_pack = 0;
  fields_in_pack = 0;
  if (!payload_buffer) payload_buffer = std::make_unique<uint8_t[]>(kPayloadBytes);
  payload_write = payload_buffer.get();
  payload_bytes = 0;
  // One byte stays free for a moved sequence end code.
  maxBytes = std::min(maxBytes, kPayloadBytes - 1);
  int32_t userData = 0;
  // A GOP begins in a pack of its own, because a new one is taken only when earlier packs have
  // used up the last.
  if (data_bytes < 1) {
    if (!gop_table || !data_buffer) return 29;
    const int taken = TakeNextGop(userData, maxBytes);
    if (taken != 0 || stream_done) return taken;
  }
  int result = 0;
  if (maxBytes < data_bytes) {
    Append(std::max(maxBytes, 0));
  } else {
    const int32_t rest = data_bytes;
    // Both tests come before Append, which lowers the counters they read.
    if (maxBytes >= vobu_bytes_left) vobu_done = true;
    const bool last = maxBytes >= stream_bytes_left;
    Append(rest);
    if (last) {
      // Not an error: MakePack stops only on positive results here and goes on to write this last
      // payload.
      result = -1;
      stream_done = 1;
      if (sequence_end_shifted) {
        *payload_write++ = data_buffer[static_cast<size_t>(gop_bytes)];
        payload_bytes += 1;
        sequence_end_shifted = false;
      }
    }
    data_bytes = 0;
    gop_done = 1;
  }
  // Pictures begun and completed in this pack.
  GopTakeResult taken;
  const int walk = current_gop->TakePictures(data_read, userData, taken);
  frames_in_pack = taken.started_fields;
  fields_in_pack = taken.started_records;
  display_fields_done += taken.completed_fields;
  fields_done += taken.completed_records;
  if (taken.picture_records > 0) picture_fields = taken.picture_records;
  gop_fields += fields_in_pack;
  int32_t answer = 0;
  if (walk == 1) {
    // The pack may close one picture and open another. Of 2025 payload bytes with 625 in the new
    // picture, 1400 go to the old one, then the new picture is pushed and gets its 625. At the
    // GOP's end nothing is pushed, as TakeNextGop does that for the next GOP.
    if (taken.completed_records > 0) {
      answer = AddPictureBytes(payload_bytes - (vobu_bytes_left > 0 ? taken.packed_bytes : 0));
      if (data_bytes > 0) {
        PushPicture(next_dts, taken.picture_bytes, picture_fields);
        answer = AddPictureBytes(taken.packed_bytes);
      }
    } else {
      answer = AddPictureBytes(payload_bytes);
    }
  }
  if (answer < 0) {
    const int reported = ReportOverflow();
    if (reported != 0) return reported;
  }
  if (mux_scheduler) {
    mux_scheduler->AdvanceVideoFrameTime(fields_in_pack / 2.0);
    if (taken.picture_bytes > 0 && picture_fields > 0) {
      mux_scheduler->SetVideoRate((taken.picture_bytes * tv_rate * 8 / picture_fields) * 2);
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Packing.

namespace {

constexpr int32_t kStillPayloadBytes = 2025;

// 0 when the variable is set to the integer 0, else 21.
int HighBitrateResult() {
  const char* value = std::getenv("EXIT_MUX_HIGH_BITRATE_ERR");
  return value && std::atoi(value) == 0 ? 0 : 21;
}

}  // namespace

void VideoStream::SetLine21(int lineSwitch, int, const char16_t* file1, const char16_t* file2) {
  line21_switch = lineSwitch;
  line21_file1 = MString(file1 ? file1 : u"");
  line21_file2 = MString(file2 ? file2 : u"");
}

int VideoStream::AddStill(const char16_t* file, int32_t start, int32_t end) {
  if (!file) return 9;
  if (still_count == 0) {
    file_name = std::make_unique<MString>(file);
    still_files.assign(static_cast<size_t>(std::max(still_capacity, 0)), MString());
    still_starts.assign(still_files.size(), 0);
    still_ends.assign(still_files.size(), 0);
  }
  // The lists hold the announced stills only.
  if (still_count >= static_cast<int32_t>(still_files.size())) return 4;
  const size_t at = static_cast<size_t>(still_count++);
  still_files[at] = MString(file);
  still_starts[at] = start;
  still_ends[at] = end;
  return 0;
}

void VideoStream::SetStartTimes() {
  // Ticks of the 90 kHz clock for one frame: 3003 at 29.97 frames a second, 3600 at 25.
  frame_duration = tv_rate == 30 ? 3003 : 3600;
  const double t0 = mux_scheduler ? mux_scheduler->GetScr() : 0;
  const double packDuration =
      mux_scheduler ? mux_scheduler->GetNominalPackDuration() : MuxScheduler::kNominalPackDuration;
  const double delay = static_cast<int32_t>(packDuration) < 148 ? 22254 : 17133;
  const double anchor = anchor_fields * frame_duration / 2;
  double v = t0 + delay;
  // The variable's mere presence counts, whatever its value; the display time instead of the
  // decode time then falls delay ticks after t0.
  if (std::getenv("VBV_DELAY_PTS")) v -= anchor;
  if (IsLongStill() && still_index <= 1) v *= 1.2;
  first_dts = v;
  start_pts = v + anchor;
  // A continuation's carried gap and the fallback count from the job's
  // time base.
  const double base = mux_scheduler ? mux_scheduler->GetTimeBase() : 0;
  const double carried = mux_scheduler ? mux_scheduler->GetCarriedVideoGap() : 0;
  if (carried != 0) {
    start_pts = base + carried;
    v = start_pts - anchor;
  }
  next_dts = next_time = v;
  // A decode time no more than one frame after the time base is replaced. With base 0 and v 3000
  // at 3003 ticks a frame, decoding moves to 5000 and next_time to 8003.
  if (v - base <= frame_duration) {
    v = base + 5000;
    next_dts = v;
    next_time = frame_duration + v;
    start_pts = v + anchor;
  }
  if (mux_scheduler) mux_scheduler->SetFirstVideoTime(static_cast<int>(start_pts));
  const double firstDecode = mux_scheduler ? mux_scheduler->GetFirstDecodeTime() : 0;
  // The first start stores its decode time; later stills count from it by the frames gone by, not
  // from the still before them.
  if (still_mode && firstDecode != 0) {
    v = firstDecode + MuxScheduler::FramesToTicks(mux_scheduler->GetCurrentFrame() - 1,
                                                  frame_rate != 0 ? frame_rate : tv_rate);
    next_dts = next_time = v;
    start_pts = v + frame_duration;
  } else if (mux_scheduler) {
    mux_scheduler->SetFirstDecodeTime(v);
  }
  packet_pts = start_pts;
  // MakePack counts its times from initial_dts, so this has to take v after the corrections above.
  gop_dts = pts_base = initial_dts = v;
}

int VideoStream::FillStillPayload(int32_t maxBytes) {
  frames_in_pack = 0;
  fields_in_pack = 0;
  gop_fields = 0;
  if (!payload_buffer) payload_buffer = std::make_unique<uint8_t[]>(kStillPayloadBytes);
  payload_write = payload_buffer.get();
  if (data_read == 0) {
    frames_in_pack = fields_in_pack = 2;
    PushPicture(gop_dts, 0, 0);
  }
  int32_t count = std::min(maxBytes, data_bytes);
  if (data_bytes <= maxBytes) {
    if (mux_scheduler) mux_scheduler->SetVideoRate(0);
    stream_done = 1;
    still_sent = true;
  }
  count = std::max(count, 0);
  if (count > 0)
    std::copy(data_buffer.get() + data_read, data_buffer.get() + data_read + count, payload_write);
  payload_write += count;
  payload_bytes = count;
  data_read += count;
  data_bytes -= count;
  if (AddPictureBytes(count) < 0) return ReportOverflow();
  return 0;
}

int VideoStream::MakePack(double scr, int ptsWanted) {
  // 2048 less 14 bytes of pack header and 9 of PES header leaves 2025; PTS and DTS take 10 more
  // and the P-STD extension 3.
  const int32_t limit = !ptsWanted ? 2025 : pstd_flag ? 2012 : 2015;
  if (still_mode) {
    ref_marks = 0;
    ref_mark_set = false;
    const int filled = FillStillPayload(limit);
    if (filled != 0) return filled;
    if (ptsWanted) {
      gop_dts = pts_base = initial_dts;
      packet_pts = initial_dts + frame_duration;
    }
    // Marks the pack that holds the picture's last byte. ResetStill ends the data with a 4-byte
    // sequence end code, so 1 to 4 bytes left over belong to that code and the picture ends in
    // this pack; a last pack of 4 bytes or fewer carries nothing but the code and gets no mark.
    if ((data_bytes >= 1 && data_bytes <= 4) || (stream_done && payload_bytes > 4)) {
      ref_marks |= 1;
      ref_mark_set = true;
    }
    if (stream_done) {
      next_dts += frame_duration;
      next_time += frame_duration;
    }
  } else {
    const int filled = FillPayload(limit);
    if (filled > 0) return filled;
    if (ptsWanted) {
      // Counted from the start each time instead of added up, so rounding does not accumulate: 60
      // fields at 3003 ticks a frame are 90090 ticks.
      gop_dts = pts_base = initial_dts + fields_done * frame_duration / 2;
      packet_pts = gop_dts + (leading_fields + anchor_fields) * frame_duration / 2;
    }
  }
  if (payload_bytes <= 0) return 104;
  if (!still_mode) {
    ref_marks = 0;
    ref_mark_set = false;
    if (gop_table) {
      const int32_t ends[3] = {gop_table->GetRefEnd1(), gop_table->GetRefEnd2(), gop_table->GetRefEnd3()};
      for (int k = 0; k < 3; ++k) {
        // An end is reached in the pack that takes vobu_bytes_done up to it or past it. For an end
        // at 5000 and packs of 2012, 2025 and 2025 bytes that is the third, at 6062. Setting the
        // end to 0 then keeps later packs from being marked again.
        if (ends[k] > 0 && ends[k] <= vobu_bytes_done) {
          ref_marks |= 1 << k;
          ref_mark_set = true;
          if (k == 0) gop_table->SetRefEnd1(0);
          if (k == 1) gop_table->SetRefEnd2(0);
          if (k == 2) gop_table->SetRefEnd3(0);
        }
      }
    }
  }
  pack_cursor = pack;
  ElementStream::MakePack(scr, ptsWanted);
  const bool extension = ptsWanted && pstd_flag;
  int32_t headerLength = ptsWanted ? HeaderWriterSet::kPtsDtsSize : 0;
  if (extension) headerLength += HeaderWriterSet::kPesExtensionSize;
  const int32_t used = kPackHeaderSize + HeaderWriterSet::kPesHeaderSize + headerLength + payload_bytes;
  const int32_t room = kPackSize - used;
  const int32_t stuffing = room > 0 && room < 8 ? room : 0;
  const int32_t padding = room >= 8 ? room : 0;
  // Padding is a packet of its own and does not count. With PTS and DTS and 1000 payload bytes,
  // room is 1015 and the length 1013: 3 flag and length bytes, 10 and 1000. A payload of 2010
  // leaves room 5, which goes into the header as stuffing.
  const int32_t pesLength = 2028 - padding;
  uint8_t* p = pack + kPackHeaderSize + 4;
  *p++ = static_cast<uint8_t>(pesLength >> 8);
  *p++ = static_cast<uint8_t>(pesLength);
  ++p;  // the first flag byte as kept
  *p++ = extension ? 0xC1 : ptsWanted ? 0xC0 : 0x00;
  *p++ = static_cast<uint8_t>(headerLength + stuffing);
  if (ptsWanted) {
    PtsDtsFields times;
    times.pts_prefix = 3;
    times.pts = static_cast<uint64_t>(static_cast<int64_t>(packet_pts)) & 0x1FFFFFFFFull;
    times.pts_marker_1 = times.pts_marker_2 = times.pts_marker_3 = 1;
    times.dts_prefix = 1;
    times.dts = static_cast<uint64_t>(static_cast<int64_t>(next_dts)) & 0x1FFFFFFFFull;
    times.dts_marker_1 = times.dts_marker_2 = times.dts_marker_3 = 1;
    if (header_writer) {
      header_writer->WritePtsDts(p, times);
    } else {
      HeaderWriterSet().WritePtsDts(p, times);
    }
    p += HeaderWriterSet::kPtsDtsSize;
    if (extension) {
      std::copy(pes_template, pes_template + 3, p);
      p += 3;
    }
  }
  std::fill(p, p + stuffing, 0xFF);
  p += stuffing;
  std::copy(payload_buffer.get(), payload_buffer.get() + payload_bytes, p);
  p += payload_bytes;
  last_pack_padded = padding > 0;
  if (padding > 0) {
    MakePaddingPacket(p, padding);
    p += padding;
  }
  if (ptsWanted) pstd_flag = false;
  const int32_t written = static_cast<int32_t>(p - pack);
  if (written != kPackSize) std::fprintf(stderr, "pack_size isn't DVD_PACK_SIZE (%d)\n", written);
  if (mux_stream && mux_stream->WritePack(pack, kPackSize) != 0) {
    message_text.Format(u" Cannot write to file \"%s\".", mux_stream->GetFileName());
    CMessageAction::Error(nullptr, message_text.c_str());
    return 15;
  }
  if (frames_in_pack != 0) {
    // The next decode time must lie at least one frame after this pack's SCR. At 3003 ticks a
    // frame, SCR 100000 with next_dts 102000 is reported as an underflow.
    if (next_dts - scr < frame_duration) {
      const int reported = ReportUnderflow();
      if (reported != 0) return reported;
    }
    // Moved on after the header was written, because this pack still carries the old next_dts.
    next_time += fields_in_pack * frame_duration / 2;
    next_dts += fields_in_pack * frame_duration / 2;
    if (mux_scheduler)
      mux_scheduler->SetAudioTimeLimit(pts_base + (gop_fields + anchor_fields) * frame_duration / 2);
  }
  pack_written = true;
  any_pack_written = true;
  // The order matters, since one pack can end the stream, a VOBU and a GOP at once: the widest end
  // is the one reported.
  if (stream_done) return 101;
  if (vobu_done) {
    vobu_done = false;
    return 103;
  }
  if (gop_done) return 102;
  return 0;
}

// Reports and dumps the GOP, then leaves it to HighBitrateResult whether the caller stops with 21
// or carries on with 0.
int VideoStream::ReportBuffer(const char16_t* what) {
  MString text;
  const double scr = mux_scheduler ? mux_scheduler->GetScr() : 0;
  text.Format(u"Video buffer %s (DTS=%d SCR=%d", what,
              static_cast<int32_t>(next_dts - picture_fields * frame_duration), static_cast<int32_t>(scr));
  ReportHighBitrate(text.c_str());
  DumpGop();
  return HighBitrateResult();
}

int VideoStream::ReportUnderflow() { return ReportBuffer(u"underflow"); }

int VideoStream::ReportOverflow() { return ReportBuffer(u"overflow"); }

int VideoStream::DumpGop() {
  if (!current_gop) return 0;
  std::u16string types;
  MString sizes(u"picture_size: ");
  MString one;
  for (int32_t i = 0; i < current_gop->GetPictureCount(); ++i) {
    const GopPicture& picture = current_gop->GetPicture(i);
    types += picture.coding_type == 2 ? u'P' : picture.coding_type == 3 ? u'B' : u'I';
    one.Format(u"%d ", picture.bytes);
    sizes += one;
  }
  sizes += MString(u"\n");
  const int32_t records = current_gop->GetRecordsTotal();
  // 16 is 8 bits times 2 fields a frame: 500000 bytes in 30 records at 30 give 8000000. The
  // product is taken in 64 bits because a large GOP could exceed 32.
  const int32_t rate =
      records > 0
          ? static_cast<int32_t>(static_cast<int64_t>(tv_rate) * current_gop->GetGopBytes() * 16 / records)
          : 0;
  MString lines[3];
  lines[0].Format(u"picture_type: %s\n", types.c_str());
  lines[1] = sizes;
  lines[2].Format(u"gop bitrate: %d\n", rate);
  for (const MString& line : lines) {
    CMessageAction::Inform(nullptr, line.c_str());
    if (mux_scheduler) mux_scheduler->WriteLogText(line.c_str());
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Start of the stream and of each still.

void VideoStream::ReadVideoAttributes() {
  if (!file_name) return;
  ProgressMpegVideoData analyser;
  MFileSpecWin spec(*file_name);
  // The information file has to be up to date before OpenVideoInfo, which Reset calls afterwards,
  // reads it; stills do without one.
  if (!still_mode) analyser.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  if (analyser.SetFile(spec) != 0) return;
  if (!still_mode) analyser.CalculateDuration();
  stream_type = analyser.GetEncodingType();
  pal = analyser.GetTVSystem() == MpegVideoData::kTvPal;
  timecode_type = pal ? 1 : 3;
  tv_rate = pal ? 25 : 30;
  if (still_mode) return;
  analyser.GetStartTimecode(start_timecode[0], start_timecode[1], start_timecode[2], start_timecode[3]);
  drop_frame = analyser.GetDropFrameFlag() == 1 && !pal;
  source_has_line21 = analyser.GetLine21Switch1() || analyser.GetLine21Switch2();
}

int VideoStream::ResetStill() {
  leading_fields = 0;
  anchor_fields = 2;
  const size_t index = static_cast<size_t>(still_index);
  // The first still's file is not opened here; file_ptr has to be open already, or 8 is returned.
  if (still_index > 0) {
    if (file_ptr) file_ptr->FClose();
    file_ptr = OpenInput(still_files[index]);
    if (!file_ptr) {
      message_text.Format(u"Cannot open still image file (%s)", still_files[index].c_str());
      CMessageAction::Error(nullptr, message_text.c_str());
      return 8;
    }
    file_name = std::make_unique<MString>(still_files[index]);
  }
  if (!file_ptr) return 8;
  still_start = still_starts[index];
  still_end = still_ends[index];
  // From here still_index is one past the still being sent, which is why Reset tests it for 1 to
  // find the first.
  ++still_index;
  if (still_end_fields == 0) still_end_fields = 2 * mux_end;
  reader.reset(new (std::nothrow) BufferStreamOverlapped());
  if (!reader) return 1;
  const int64_t size = file_ptr->GetSize();
  {
    MpegVideoData analyser;
    MFileSpecWin spec(*file_name);
    analyser.SetFile(spec);
    stream_type = analyser.GetEncodingType();
  }
  // These are 46 and 232 times 1024 bytes; the smaller is also the buffer capacity Reset sets for
  // stream type 1.
  const int64_t limit = stream_type == 1 ? 47104 : 237568;
  if (size < 0 || size > limit) {
    message_text.Format(
        u" Still MPEG Video file is larger than Video buffer in DVD Spec(\"%s\" has %d bytes).",
        BaseName(*file_name).c_str(), static_cast<int32_t>(size));
    CMessageAction::Error(nullptr, message_text.c_str());
    CMessageAction::Error(
        nullptr, u" Please reduce the bitrate in ProjectSettings or make the source still image simpler.");
    return 21;
  }
  const int32_t bytes = static_cast<int32_t>(size);
  if (reader->Open(file_ptr.get(), 0, std::max(bytes, 1), 0) != 0) return 29;
  data_buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes) + 4]);
  if (!data_buffer) return 1;
  data_buffer_size = bytes + 4;
  if (bytes > 0 && reader->Read(0, data_buffer.get(), bytes) < bytes) return 29;
  // Cut after the last sequence end code, or append one.
  data_bytes = -1;
  // Bytes behind the last end code are dropped: with the code at 9000 in a file of 10000 bytes,
  // 9004 are kept. Without a code, the 4 extra bytes of the buffer take one.
  for (int32_t at = bytes - 4; at >= 0; --at) {
    if (EndsWithEndCode(data_buffer.get() + at, 4)) {
      data_bytes = at + 4;
      break;
    }
  }
  if (data_bytes < 0) {
    const uint8_t code[4] = {0x00, 0x00, 0x01, 0xB7};
    std::copy(code, code + 4, data_buffer.get() + bytes);
    data_bytes = bytes + 4;
  }
  data_read = 0;
  still_size = data_bytes;
  bit_rate = data_bytes * tv_rate * 8;
  if (mux_scheduler) mux_scheduler->SetVideoRate(bit_rate);
  return 0;
}

int VideoStream::Reset() {
  if (!payload_buffer) {
    // Room for the largest payload and the zero byte moved in front of a
    // final sequence end code.
    payload_buffer.reset(new (std::nothrow) uint8_t[kPayloadBytes]);
    if (!payload_buffer) return 1;
  }
  std::fill(payload_buffer.get(), payload_buffer.get() + kPayloadBytes, 0);
  pack_written = false;
  if (still_mode) {
    still_sent = false;
    ref_marks = 0;
    ref_mark_set = false;
    stream_done = 0;
    if (still_index >= still_count) return 0;
    const int still = ResetStill();
    if (still != 0) return still;
    still_start_mark = true;
  }
  if (!still_mode || still_index == 1) {
    ReadVideoAttributes();
    if (!still_mode) {
      // Without its information the video cannot be read: stop here.
      const int opened = OpenVideoInfo();
      if (opened != 0) return opened;
      // GetPictureFields does not answer below 2, so anchor_fields is 2 here. The call has to come
      // before the bit rate, because it sets first_picture_size.
      anchor_fields = std::min(GetPictureFields(first_record), 2);
      bit_rate = (first_picture_size * tv_rate * 8 / anchor_fields) * 2;
      if (mux_scheduler) mux_scheduler->SetVideoRate(bit_rate);
    }
  }
  payload_read = payload_write = payload_buffer.get();
  stream_class = kVideo;
  if (stream_type == 1 && mux_scheduler) mux_scheduler->SetVideoCapacity(47104);
  vobu_done = false;
  SetStartTimes();
  frames_in_pack = 0;
  fields_in_pack = 0;
  ElementStream::Reset();
  if (video_kind == 1 && mux_scheduler) mux_scheduler->SetVideoFrameTime(0);
  if (still_mode) return 0;
  if (source_has_line21) {
    const char16_t* name = file_name->c_str();
    if (line21_switch == 0) {
      MString text;
      if (mux_scheduler) {
        mux_scheduler->WriteLogText(
            u"  Please set line21_switch in Video Manager Editor or Video Title Set Editor.\n");
        text.Format(u"    Because the source MPEG Video has line21 data already (%s).\n", name);
        mux_scheduler->WriteLogText(text.c_str());
      }
      message_text.Format(
          u"Source MPEG Video has line21 data already (%s), but you don't set line21_switch in Video Manager "
          u"Editor or Video Title Set Editor",
          name);
      return 33;
    }
    // The captions already in the video stay; none are inserted.
    line21_switch = 0;
    line21 = nullptr;
    MString text;
    text.Format(u"  Source MPEG Video already has line21 data  \"%s\".\n", name);
    if (mux_scheduler) mux_scheduler->WriteLogText(text.c_str());
    text.Format(u"Source MPEG Video already has line21 data  \"%s\".\n", name);
    if (reporter) reporter->ReportInfo(text.c_str());
  }
  if (line21_switch != 0) {
    const int started = StartLine21();
    if (started != 0) return started;
  }
  return StartReading();
}

int VideoStream::StartLine21() {
  auto inserter = std::make_unique<Line21>();
  const frame_type_t type = static_cast<frame_type_t>(timecode_type);
  const CTimecode start(start_timecode[0], start_timecode[1], start_timecode[2], start_timecode[3], type);
  // The first multiplexed picture lies first_frame pictures after start.
  CTimecode offset;
  offset.SetTotalFrame(first_frame + 1, type);
  if (inserter->InitLine21UData(line21_file1.c_str(), line21_file2.c_str(), line21_switch, start, offset,
                                type, drop_frame) != 0) {
    Trace(u"video", u"InitLine21UData() is failed\n");
    message_text.Format(u" Cannot open line21 data file \"%s)\" \"%s\"", line21_file1.c_str(),
                        line21_file2.c_str());
    CMessageAction::Error(nullptr, message_text.c_str());
    return 33;
  }
  // Taken over only after it has been set up, so a failed start leaves line21 as it was. line21 is
  // a plain pointer to what own_line21 owns, so the two have to change together.
  own_line21 = std::move(inserter);
  line21 = own_line21.get();
  return 0;
}
