// The MPEG audio packetiser: reading layer II frames across the stream's
// files, following the VOBUs, and packing the frames into MPEG audio packs.
#include "MpegaStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "BufferModel.h"
#include "FileSpec.h"
#include "HeaderWriterSet.h"
#include "MessageAction.h"
#include "MpaFile.h"
#include "MuxScheduler.h"
#include "MuxStream.h"
#include "VobuNode.h"

MpegaStream::MpegaStream(int32_t number) : AudioStream(number) {
  stream_class = kAudio;
  stream_type = 21;
  frame_duration = kFrameTicks;
}

MpegaStream::~MpegaStream() = default;

void MpegaStream::WriteStuffing(uint8_t* at, int32_t count) { FillFF(at, count); }

int MpegaStream::OpenReader(const MString& path, std::unique_ptr<CMpaFile>& opened) {
  opened = std::make_unique<CMpaFile>();
  MFileSpecWin spec(path);
  const int result = opened->Open(spec, CMpaFile::kOpenRead);
  if (result < 0) {
    message_text.Format(u"Cannot open file \"%s\".", path);
    CMessageAction::Error(nullptr, message_text.c_str());
    opened.reset();
    return 29;
  }
  return 0;
}

int MpegaStream::Reset() {
  if (!frame_buffer) frame_buffer.reset(new (std::nothrow) uint8_t[kBufferBytes]);
  if (!payload_buffer) payload_buffer.reset(new (std::nothrow) uint8_t[kPackSize]);
  if (!frame_buffer || !payload_buffer) return 1;
  main_cursor = main_end = frame_buffer.get();
  if (files_added == 0) return 9;
  current_file = file_names[static_cast<size_t>(file_index)];
  int result = OpenReader(current_file, reader);
  if (result != 0) return result;
  if (reader->GetExtBitStreamPresent()) {
    // Multichannel extension packets are not built.
    message_text.Format(u"MPEG-2 multichannel audio is not supported \"%s\".", current_file);
    CMessageAction::Error(nullptr, message_text.c_str());
    reader.reset();
    return 29;
  }
  stream_type = 21;
  file_frames = frames_expected = reader->GetTotalFrame();
  bit_rate = reader->GetBitrate();
  sample_rate = reader->GetSamplingFreq();
  frame_bytes = reader->GetFrameSize();
  file_frames_read = 0;
  result = StartStream();
  if (result != 0) {
    reader.reset();
    return result;
  }
  result = PlanFileFrames(kFrameTicks);
  frames_expected += repeat_frames;
  if (MuxScheduler* owner = Scheduler()) video_start_mode = owner->GetStartMode(1);
  return result;
}

int MpegaStream::SeekToFrame(int32_t n) {
  if (!reader) return 29;
  if (file_frames_read != 0) {
    // Positioned from the file's start again.
    const int reopened = OpenReader(current_file, reader);
    if (reopened != 0) return reopened;
    file_frames_read = 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (reader->ReadOneFrame(reinterpret_cast<char*>(frame_buffer.get()), 1) <= 0) {
      message_text.Format(u"Cannot open file \"%s\".", file_name ? file_name->c_str() : u"");
      CMessageAction::Error(nullptr, message_text.c_str());
      return 29;
    }
  }
  file_frames_read = n;
  frames_read = n;
  return 0;
}

// ---------------------------------------------------------------------------
// VOBU tracking.

void MpegaStream::SelectVobu(VobuNode* node) {
  current_vobu = node;
  if (node) vobu_start = node->GetStartPtm();
}

void MpegaStream::TrackVobu(double time) {
  if (!current_vobu || time < vobu_start) return;
  VobuNode* node = current_vobu;
  while (!(node->GetStartPtm() <= time && time < node->GetEndPtm()) && node->GetNext())
    node = node->GetNext();
  if (node != current_vobu) SelectVobu(node);
}

void MpegaStream::SetCurrentVobu(VobuNode* node) {
  if (!node) return;
  SelectVobu(node);
  TrackVobu(audio_time);
}

// ---------------------------------------------------------------------------
// Reading.

bool MpegaStream::IsEndOfAudio() const {
  return frame_pos >= file_last_frame + 1 && file_index >= files_added && repeat_frames == 0;
}

int MpegaStream::OpenNextFile(int32_t& size) {
  std::unique_ptr<CMpaFile> fresh;
  const MString next = file_names[static_cast<size_t>(file_index)];
  int result = OpenReader(next, fresh);
  if (result != 0) return result;
  if (fresh->GetExtBitStreamPresent()) {
    message_text.Format(u"MPEG-2 multichannel audio is not supported \"%s\".", next);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  const int32_t total = fresh->GetTotalFrame();
  if (PlanNextFile(kFrameTicks, total)) {
    // One more frame of the old file first.
    size = reader->ReadOneFrame(reinterpret_cast<char*>(frame_buffer.get()), 1);
    last_frame_size = size;
  } else if (repeat_last) {
    size = saved_frame_size;
  }
  reader = std::move(fresh);
  file_frames_read = 0;
  frames_expected = total;
  return SeekToFrame(next_first_frame);
}

int32_t MpegaStream::ReadNextFrame() {
  int32_t size = 0;
  bool junctionFrame = false;
  if (frame_pos >= file_last_frame + 1) {
    if (file_index < files_added) {
      const int opened = OpenNextFile(size);
      if (opened != 0) return -opened;
      junctionFrame = size > 0;
    } else {
      input_done = 1;
    }
  }
  if (!input_done && size == 0) size = reader->ReadOneFrame(reinterpret_cast<char*>(frame_buffer.get()), 1);
  if (repeat_frames > 0 && size < 1) {
    // The buffer still holds the last frame: it is used once more.
    repeat_frames -= 1;
    size = saved_frame_size;
  }
  if (size < 1) {
    input_done = 1;
    MarkEnded();
    if (file_frames_read < frames_expected - 1) {
      message_text.Format(u"Main stream reading error at frame = %d of %d \"%s\".\n", file_frames_read + 1,
                          frames_expected, file_name ? file_name->c_str() : u"");
      CMessageAction::Error(nullptr, message_text.c_str());
      return -29;
    }
    return 0;
  }
  saved_frame_size = main_frame_size = size;
  // A frame taken from the old file at a junction is already accounted
  // for by the planning of the new file.
  if (!junctionFrame) {
    file_frames_read += 1;
    frame_pos += 1;
  }
  frames_read += 1;
  if (size != frame_bytes) {
    frame_bytes = size;
    if (MuxScheduler* owner = Scheduler()) owner->SetStreamFrameBytes(stream_type, stream_number, size);
  }
  main_cursor = frame_buffer.get();
  main_end = frame_buffer.get() + size;
  return size;
}

// ---------------------------------------------------------------------------
// Packs.

bool MpegaStream::ClosesBefore(double next, int32_t filled) {
  const double previous = next - kFrameTicks;
  if (current_vobu && previous < vobu_start && vobu_start <= next && filled > 0) return true;
  MuxScheduler* owner = Scheduler();
  const double limit = owner ? owner->GetAudioTimeLimit() : 0;
  if (video_start_mode == 0 && limit != 0 && next > limit) return true;
  return ended;
}

void MpegaStream::WriteAudioPesHeader(bool withPts, bool extension, int32_t stuffing, int32_t pesLength) {
  WritePesHeaderAt(pack + kPackHeaderSize, 0xC0 | ((stream_number - 1) & 7), withPts, extension, stuffing,
                   pesLength, pack_pts, 0, 32);
}

int MpegaStream::MakePack(double scr, int) {
  const int pending = TakePendingResult();
  if (pending != 0) return pending;
  return MakePlainPack(scr);
}

int MpegaStream::MakePlainPack(double scr) {
  payload_bytes = 0;
  const int checked = CheckPackTimes(scr);
  if (checked != 0) return checked;
  frames_in_pack = 0;
  pack_pts = next_time;
  double frameTime = next_time;
  pack_cursor = pack;
  ElementStream::MakePack(scr, 1);
  const bool extension = pstd_flag;
  const int32_t capacity = kPackSize - kPackHeaderSize - HeaderWriterSet::kPesHeaderSize -
                           HeaderWriterSet::kPtsSize - (extension ? HeaderWriterSet::kPesExtensionSize : 0);
  uint8_t* payload = payload_buffer.get();
  int32_t filled = 0;
  // The tail of the frame cut by the previous pack comes first.
  if (main_cursor < main_end) {
    const int32_t d = static_cast<int32_t>(main_end - main_cursor);
    std::memcpy(payload, main_cursor, static_cast<size_t>(d));
    AddModelBytes(d);
    filled = d;
    main_cursor = main_end = frame_buffer.get();
    if (IsEndOfAudio()) stream_done = input_done = 1;
  }
  while (!stream_done && filled < capacity) {
    TrackVobu(frameTime);
    CheckEnded();
    if (ClosesBefore(frameTime, filled)) {
      if (ended) stream_done = 1;
      break;
    }
    const int32_t size = ReadNextFrame();
    if (size < 0) return -size;
    if (size == 0) continue;  // ended: the closing test completes the pack
    PushFrameUnit(frameTime, size);
    frameTime += kFrameTicks;
    frames_in_pack += 1;
    const int32_t copy = std::min(size, capacity - filled);
    std::memcpy(payload + filled, main_cursor, static_cast<size_t>(copy));
    AddModelBytes(copy);
    filled += copy;
    main_cursor += copy;
    if (main_cursor == main_end) {
      main_cursor = main_end = frame_buffer.get();
      if (IsEndOfAudio()) stream_done = input_done = 1;
    }
  }
  payload_bytes = filled;
  if (filled == 0) return 105;
  // A pack in which no frame begins carries no time stamp.
  const bool withPts = frames_in_pack > 0;
  const bool withExtension = withPts && extension;
  const int32_t header = HeaderWriterSet::kPesHeaderSize + (withPts ? HeaderWriterSet::kPtsSize : 0) +
                         (withExtension ? HeaderWriterSet::kPesExtensionSize : 0);
  const int32_t room = kPackSize - kPackHeaderSize - header - filled;
  const int32_t stuffing = room < 8 ? room : 0;
  const int32_t padding = room >= 8 ? room : 0;
  WriteAudioPesHeader(withPts, withExtension, stuffing, 2028 - padding);
  uint8_t* p = pack + kPackHeaderSize + header + stuffing;
  std::memcpy(p, payload, static_cast<size_t>(filled));
  p += filled;
  if (padding > 0) {
    const int made = MakePaddingPacket(p, padding);
    if (made != 0) return made;
    p += padding;
  }
  padding_bytes = room;
  if (withExtension) pstd_flag = false;
  const int32_t written = static_cast<int32_t>(p - pack);
  const int out =
      WritePackOut(written, "pack_size = isn't DVD_PACK_SIZE (%d)\n", u" Cannot write to file \"%s\".");
  if (out != 0) return out;
  next_time += frames_in_pack * frame_duration;
  next_dts += frames_in_pack * frame_duration;
  if (MuxScheduler* owner = Scheduler()) owner->SetAudioScrLimit(stream_number, next_time);
  return stream_done ? 101 : 0;
}
