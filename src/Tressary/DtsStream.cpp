// The DTS packetiser: reading whole frames across the stream's files and
// packing them into private stream 1 packs.
#include "DtsStream.h"

#include <cstring>

#include "DtsFile.h"
#include "FileSpec.h"
#include "MessageAction.h"

namespace {

// Turns the DTS files of one audio stream into private stream 1 packs holding whole frames. Reset
// opens the current file and fixes the frame size and pack capacity, so it must succeed before
// MakePack. MakePack calls FillPayload, which copies frames that ReadFrame leaves in the shared
// frame buffer; ReadFrame moves on to the next file through SwitchFile. Negative results inside
// carry error codes, which FillPayload turns positive again.
constexpr int32_t kFramesPerPack[6] = {1, 2, 3, 4, 6, 8};

}  // namespace

dts_stream::dts_stream(int32_t number) : AudioStream(number) {
  stream_class = kAudio;
  stream_type = 25;
  frame_duration = kFrameTicks;
}

dts_stream::~dts_stream() = default;

// An index outside 0 to 5 gives 0, which Reset takes as a frame size DVD-Video does not have.
int32_t dts_stream::FramesPerPack(int32_t index) {
  return index >= 0 && index <= 5 ? kFramesPerPack[index] : 0;
}

std::unique_ptr<CDtsFile> dts_stream::OpenReader(const MString& path, int& result) {
  auto opened = std::make_unique<CDtsFile>();
  MFileSpecWin spec(path);
  if (opened->Open(spec) != 0) {
    message_text.Format(u" Cannot open file \"%s\".", path);
    CMessageAction::Error(nullptr, message_text.c_str());
    result = 29;
    return nullptr;
  }
  result = 0;
  return opened;
}

int dts_stream::Reset() {
  if (files_added == 0) return 9;
  next_reader.reset();
  current_file = file_names[static_cast<size_t>(file_index)];
  int result = 0;
  reader = OpenReader(current_file, result);
  if (!reader) return result;
  file_frames = reader->GetTotalFrames();
  bit_rate = reader->GetBitRate();
  rate_index = reader->GetBitRateIndex();
  sample_rate = reader->GetSamplingFrequency();
  // The capacity is a whole number of frames: 2 frames of 1006 bytes give 2012, 8 of 251 give
  // 2008.
  dts_frame_size = frame_bytes = CDtsFile::FrameSizeOfIndex(rate_index);
  payload_capacity = FramesPerPack(rate_index) * dts_frame_size;
  // Frames whose size is none of the DVD sizes would be cut by the packs.
  if (payload_capacity == 0 || reader->GetFrameSize() != dts_frame_size) {
    message_text.Format(u"The DTS frame size (%d bytes) of \"%s\" is not one of DVD-Video.",
                        reader->GetFrameSize(), current_file);
    CMessageAction::Error(nullptr, message_text.c_str());
    reader.reset();
    return 29;
  }
  payload_buffer.reset(new (std::nothrow) uint8_t[static_cast<size_t>(payload_capacity)]);
  frame_buffer.reset(new (std::nothrow) uint8_t[kFrameBufferBytes]);
  if (!payload_buffer || !frame_buffer) return 1;
  reader->Rewind();
  result = StartStream();
  // Without a reader a later SeekToFrame returns 29 instead of reading on.
  if (result != 0) {
    reader.reset();
    return result;
  }
  return PlanFileFrames(kFrameTicks);
}

int dts_stream::ReportReadFailure(int32_t result, int32_t frames) {
  if (result == CDtsFile::kNoSync) {
    message_text.Format(u"Cannot find DTS audio syncword \"%s\" at about %d frames.", current_file, frames);
  } else {
    message_text.Format(u"While reading \"%s\".", current_file);
  }
  CMessageAction::Error(nullptr, message_text.c_str());
  return 29;
}

// Frames are found by reading from the start, so the cost grows with n. SeekToFrame(3) reads
// frames 0, 1 and 2, and the next read gives frame 3. The frame buffer is overwritten on the way.
int dts_stream::SeekToFrame(int32_t n) {
  if (!reader) return 29;
  reader->Rewind();
  for (int32_t i = 0; i < n; ++i) {
    const int size = reader->ReadOneFrame(frame_buffer.get(), kFrameBufferBytes, 0);
    if (size <= 0) {
      return ReportReadFailure(size, i);
    }
  }
  frames_read = n;
  return 0;
}

// Opens the file that file_index names. A positive result is the size of a frame already in the
// buffer, 0 means the new file is in place and the caller must read, and a negative one is an
// error.
int32_t dts_stream::SwitchFile() {
  int result = 0;
  std::unique_ptr<CDtsFile> fresh = OpenReader(file_names[static_cast<size_t>(file_index)], result);
  if (!fresh) return -result;
  if (fresh->GetFrameSize() != dts_frame_size) {
    message_text.Format(u"The DTS frame size (%d bytes) of \"%s\" is not one of DVD-Video.",
                        fresh->GetFrameSize(), file_names[static_cast<size_t>(file_index)]);
    CMessageAction::Error(nullptr, message_text.c_str());
    return -29;
  }
  const bool oneMore = PlanNextFile(kFrameTicks, fresh->GetTotalFrames());
  // The new reader waits in next_reader while the old file gives one more frame. If it has none,
  // or only a repeat is planned, the size of the last frame stands in for it.
  if (oneMore || repeat_last) {
    next_reader = std::move(fresh);
    int32_t size = oneMore ? reader->ReadOneFrame(frame_buffer.get(), kFrameBufferBytes, 0) : 0;
    if (size <= 0) size = last_frame_size;
    frames_read += 1;
    return size;
  }
  reader = std::move(fresh);
  if (SeekToFrame(next_first_frame) != 0) {
    message_text.Format(u"Cannot find DTS audio syncword \"%s\" at %d about frames.", current_file,
                        frame_pos);
    CMessageAction::Error(nullptr, message_text.c_str());
    return -29;
  }
  return 0;
}

int32_t dts_stream::ReadFrame() {
  int32_t size = 0;
  // A reader parked by SwitchFile takes over one call later, after its boundary frame has been
  // used.
  if (next_reader) {
    reader = std::move(next_reader);
    if (SeekToFrame(next_first_frame) != 0) return -29;
  }
  // file_last_frame is inclusive, so the switch comes one frame after it.
  if (frame_pos > file_last_frame) {
    if (file_index >= files_added) return 0;
    size = SwitchFile();
    if (size < 0) return size;
  }
  if (size == 0) {
    size = reader->ReadOneFrame(frame_buffer.get(), kFrameBufferBytes, 0);
    // Slots of padding behind the file's last frame end it.
    if (size == CDtsFile::kNoSync && reader->IsSlotted() && frame_pos >= file_frames) size = 0;
    // While repeats are left, a read error is not reported but covered by the last frame.
    if (size < 0 && repeat_frames <= 0) return -ReportReadFailure(size, frame_pos);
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
  return size;
}

int dts_stream::FillPayload(int32_t capacity) {
  payload_bytes = 0;
  frames_in_pack = 0;
  data_end = 0;
  partial_bytes = 0;
  // Rounding down keeps a frame from being split over two packs.
  const int32_t most = dts_frame_size > 0 ? capacity / dts_frame_size : 0;
  uint8_t* payload = payload_buffer.get();
  for (int32_t i = 0; i < most; ++i) {
    CheckEnded();
    if (ended) {
      stream_done = 1;
      break;
    }
    const int32_t size = ReadFrame();
    if (size < 0) return -size;
    // Zero or a short frame ends the input. Frames gathered before it stay in the payload and are
    // still written.
    if (size < dts_frame_size) {
      ended = true;
      stream_done = input_done = 1;
      break;
    }
    // The third frame of a pack lies 2 * 960 = 1920 ticks after next_dts.
    PushFrameUnit(next_dts + frames_in_pack * frame_duration, dts_frame_size);
    std::memcpy(payload + payload_bytes, frame_buffer.get(), static_cast<size_t>(dts_frame_size));
    AddModelBytes(dts_frame_size);
    payload_bytes += dts_frame_size;
    bytes_read += dts_frame_size;
    frames_in_pack += 1;
  }
  data_end = payload_bytes;
  return 0;
}

int dts_stream::MakePack(double scr, int withPts) {
  const int pending = TakePendingResult();
  if (pending != 0) return pending;
  const int filled = FillPayload(payload_capacity);
  if (filled != 0) return filled;
  if (payload_bytes == 0) return stream_done ? 101 : 105;
  const int checked = CheckPackTimes(scr);
  if (checked != 0) return checked;
  // Stream 3 gets sub-stream 0x88 + 3 - 1 = 0x8A.
  const int written = WritePrivatePack(scr, withPts != 0, static_cast<uint8_t>(0x88 + stream_number - 1), 1,
                                       false, u"Cannot write to file \"%s\".");
  if (written != 0) return written;
  // So 101 can also come with a pack just written, while the 101 above comes without one.
  return stream_done ? 101 : 0;
}
