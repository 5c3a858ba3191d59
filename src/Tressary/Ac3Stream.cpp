// The AC-3 packetiser: reading frames across the stream's files and
// packing them, cut at pack boundaries, into private stream 1 packs.
#include "Ac3Stream.h"

#include <algorithm>
#include <cstring>

#include "AC3File.h"
#include "FileSpec.h"
#include "MessageAction.h"
#include "MuxScheduler.h"

Ac3Stream::Ac3Stream(int32_t number) : AudioStream(number) {
  stream_class = kAudio;
  stream_type = 23;
  frame_duration = kFrameTicks;
}

Ac3Stream::~Ac3Stream() = default;

std::unique_ptr<CAC3File> Ac3Stream::OpenReader(const MString& path, int& result) {
  auto opened = std::make_unique<CAC3File>();
  MFileSpecWin spec(path);
  if (opened->Open(spec) != 0 || !opened->ExtractAttributes()) {
    message_text.Format(u" Cannot open file \"%s\".", path);
    CMessageAction::Error(nullptr, message_text.c_str());
    result = 29;
    return nullptr;
  }
  opened->Rewind();
  result = 0;
  return opened;
}

int Ac3Stream::Reset() {
  payload_buffer.reset(new (std::nothrow) uint8_t[kPayloadBytes]);
  // A frame of the largest size (640 kbit/s at 32 kHz) fits whole.
  frame_buffer.reset(new (std::nothrow) uint8_t[CAC3File::kMaxFrameBytes]);
  if (!payload_buffer || !frame_buffer) return 1;
  if (files_added == 0) return 9;
  next_reader.reset();
  current_file = file_names[static_cast<size_t>(file_index)];
  int result = 0;
  reader = OpenReader(current_file, result);
  if (!reader) return result;
  file_frames = reader->GetTotalFrame();
  bit_rate = reader->GetBitRate() * 1000;
  sample_rate = reader->GetSampleRate();
  vbr = reader->IsAC3VBR();
  const int first = reader->ReadOneFrame(frame_buffer.get(), 0);
  frame_bytes = first > 0 ? first : 0;
  reader->Rewind();
  result = StartStream();
  if (result != 0) {
    reader.reset();
    return result;
  }
  return PlanFileFrames(kFrameTicks);
}

int Ac3Stream::SeekToFrame(int32_t n) {
  if (!reader) return 29;
  if (vbr) {
    // Frames of different sizes: positioned by reading from the start.
    reader->Rewind();
    for (int32_t i = 0; i < n; ++i) {
      if (reader->ReadOneFrame(frame_buffer.get(), 0) <= 0) {
        message_text.Format(u" Cannot open file \"%s\".", file_name ? file_name->c_str() : u"");
        CMessageAction::Error(nullptr, message_text.c_str());
        return 29;
      }
    }
  } else if (reader->SeekToFrame(n, 0) < 0) {
    message_text.Format(u" Cannot read file \"%s\".", file_name ? file_name->c_str() : u"");
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  frames_read = n;
  return 0;
}

int Ac3Stream::SwitchFile() {
  int result = 0;
  std::unique_ptr<CAC3File> fresh = OpenReader(file_names[static_cast<size_t>(file_index)], result);
  if (!fresh) return -result;
  const bool oneMore = PlanNextFile(kFrameTicks, fresh->GetTotalFrame());
  if (oneMore || repeat_last) {
    // The old file gives one more frame (or its last again) first.
    next_reader = std::move(fresh);
    int32_t size = oneMore ? reader->ReadOneFrame(frame_buffer.get(), 0) : 0;
    if (size <= 0) size = last_frame_size;
    frames_read += 1;
    return size;
  }
  reader = std::move(fresh);
  result = SeekToFrame(next_first_frame);
  return result != 0 ? -result : 0;
}

int32_t Ac3Stream::ReadFrame() {
  int32_t size = 0;
  if (next_reader) {
    reader = std::move(next_reader);
    const int sought = SeekToFrame(next_first_frame);
    if (sought != 0) return -sought;
  }
  if (frame_pos > file_last_frame) {
    if (file_index >= files_added) return 0;
    size = SwitchFile();
    if (size < 0) return size;
  }
  if (size == 0) {
    size = reader->ReadOneFrame(frame_buffer.get(), 0);
    if (size == CAC3File::kDamagedFrame) CMessageAction::Warning(nullptr, reader->GetErrorText().c_str());
    if (size <= 0) {
      if (repeat_frames <= 0 || last_frame_size <= 0) return 0;
      // Gap filling: the last frame (still in the buffer) once more.
      repeat_frames -= 1;
      size = last_frame_size;
    }
    frames_read += 1;
    frame_pos += 1;
  }
  last_frame_size = size;
  frame_read_ptr = frame_buffer.get();
  frame_end = frame_buffer.get() + size;
  if (vbr && size != frame_bytes) {
    frame_bytes = size;
    if (MuxScheduler* owner = Scheduler()) owner->SetStreamFrameBytes(23, stream_number, size);
  }
  return size;
}

int Ac3Stream::NextFrame() {
  CheckEnded();
  // A stream stopped at the seamless limit is done but keeps the rest of
  // its input for the VOB that continues it.
  if (ended) {
    stream_done = 1;
    return 0;
  }
  const int32_t size = ReadFrame();
  if (size < 0) return size;
  if (size == 0) {
    ended = true;
    stream_done = input_done = 1;
    return 0;
  }
  return 1;
}

int Ac3Stream::FillPayload(int32_t capacity) {
  payload_bytes = 0;
  frames_in_pack = 0;
  first_access_unit = 0;
  data_end = 0;
  partial_bytes = 0;
  frame_aligned = false;
  uint8_t* payload = payload_buffer.get();
  while (payload_bytes < capacity) {
    if (frame_read_ptr >= frame_end) {
      const int next = NextFrame();
      if (next < 0) return -next;
      if (next == 0) break;
    }
    const int32_t room = capacity - payload_bytes;
    const bool starts = frame_read_ptr == frame_buffer.get();
    if (starts) {
      PushFrameUnit(next_dts + frames_in_pack * frame_duration,
                    static_cast<int32_t>(frame_end - frame_read_ptr));
      frames_in_pack += 1;
      if (first_access_unit == 0) first_access_unit = payload_bytes + 1;
    }
    const int32_t left = static_cast<int32_t>(frame_end - frame_read_ptr);
    const int32_t copy = std::min(room, left);
    std::memcpy(payload + payload_bytes, frame_read_ptr, static_cast<size_t>(copy));
    AddModelBytes(copy);
    frame_read_ptr += copy;
    payload_bytes += copy;
    bytes_read += copy;
    if (copy < left) {
      // Cut by the pack's end: a frame that starts here can be given up
      // at a cell end; a frame's middle part cannot.
      partial_bytes = starts ? copy : 0;
      break;
    }
    data_end = payload_bytes;
    if (payload_bytes == capacity) {
      frame_aligned = true;
      // The next frame is read now (it waits for the next pack), so that
      // the stream's end is known with this pack.
      const int next = NextFrame();
      if (next < 0) return -next;
      break;
    }
    if (room < 8) break;
  }
  if (partial_bytes == 0) data_end = payload_bytes;
  return 0;
}

int Ac3Stream::MakePack(double scr, int withPts) {
  const int pending = TakePendingResult();
  if (pending != 0) return pending;
  const bool extension = withPts && pstd_flag;
  const int32_t capacity = !withPts ? 2021 : extension ? 2013 : kPayloadBytes;
  const int filled = FillPayload(capacity);
  if (filled != 0) return filled;
  if (payload_bytes == 0) return 105;
  const int checked = CheckPackTimes(scr);
  if (checked != 0) return checked;
  // A pack in which no frame starts carries no time stamp.
  const bool pts = withPts && frames_in_pack > 0;
  const bool rewrite = ended && frame_bytes <= 2013;
  const int written = WritePrivatePack(scr, pts, static_cast<uint8_t>(0x80 + stream_number - 1),
                                       first_access_unit, rewrite, u" Cannot write to file \"%s\".");
  if (written != 0) return written;
  return stream_done ? 101 : 0;
}
