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

// Type 21 holds only until Reset has opened the first file, which changes it to 22 when that file
// has an extension stream.
MpegaStream::MpegaStream(int32_t number) : AudioStream(number) {
  stream_class = kAudio;
  stream_type = 21;
  frame_duration = kFrameTicks;
}

MpegaStream::~MpegaStream() = default;

void MpegaStream::WriteStuffing(uint8_t* at, int32_t count) { FillFF(at, count); }

// On failure the message is shown, opened is left empty and 29 is returned. Since opened is
// replaced at once, a caller that still needs its old reader must pass another pointer, as
// OpenNextFile does.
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

// Allocates the buffers, opens the file at file_index and takes the stream's parameters from it.
// The result is 1 when a buffer cannot be had, 9 when no file was added, and otherwise the code of
// the step that failed, or 0. The buffers are kept, so a second call uses them again.
int MpegaStream::Reset() {
  if (!frame_buffer) frame_buffer.reset(new (std::nothrow) uint8_t[kBufferBytes]);
  if (!payload_buffer) payload_buffer.reset(new (std::nothrow) uint8_t[kPackSize]);
  if (!ext_buffer) ext_buffer.reset(new (std::nothrow) uint8_t[kBufferBytes]);
  if (!frame_buffer || !payload_buffer || !ext_buffer) return 1;
  // A cursor equal to its end means that no cut frame is waiting. MakePack and both pack builders
  // rely on this test.
  main_cursor = main_end = frame_buffer.get();
  ext_cursor = ext_end = ext_buffer.get();
  next_is_extension = false;
  if (files_added == 0) return 9;
  current_file = file_names[static_cast<size_t>(file_index)];
  int result = OpenReader(current_file, reader);
  if (result != 0) return result;
  stream_type = reader->GetExtBitStreamPresent() ? 22 : 21;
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
  // The repeats are added only after PlanFileFrames has run, so that the end-of-stream check in
  // ReadNextFrame sees the planned total.
  frames_expected += repeat_frames;
  if (MuxScheduler* owner = Scheduler()) video_start_mode = owner->GetStartMode(1);
  return result;
}

// Seeks by reading n frames and dropping them: SeekToFrame(3) reads frames 0 to 2, so the next
// read gives frame 3. If frames of the file were already read, it is opened again first, because
// the reader is only ever moved forward here.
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
  // vobu_start is a copy of the node's start and is not changed for a null node, so code that uses
  // it must test current_vobu first.
  current_vobu = node;
  if (node) vobu_start = node->GetStartPtm();
}

// Moves only forward: a time before the current VOBU changes nothing. A VOBU covers its start but
// not its end, so a time equal to the end belongs to a later node. Past the last VOBU, the last
// node stays selected.
void MpegaStream::TrackVobu(double time) {
  if (!current_vobu || time < vobu_start) return;
  VobuNode* node = current_vobu;
  while (!(node->GetStartPtm() <= time && time < node->GetEndPtm()) && node->GetNext())
    node = node->GetNext();
  if (node != current_vobu) SelectVobu(node);
}

// A null node keeps the present VOBU. Otherwise the given node is only a starting point, and
// tracking moves on from it to the one that holds audio_time.
void MpegaStream::SetCurrentVobu(VobuNode* node) {
  if (!node) return;
  SelectVobu(node);
  TrackVobu(audio_time);
}

// ---------------------------------------------------------------------------
// Reading.

bool MpegaStream::IsEndOfAudio() const {
  // The audio is over only when the last planned frame of the current file is passed, no further
  // file is waiting at file_index and no repeats are owed.
  return frame_pos >= file_last_frame + 1 && file_index >= files_added && repeat_frames == 0;
}

int MpegaStream::OpenNextFile(int32_t& size) {
  // The new file is opened beside the old one, because the old reader may still have to supply a
  // frame at the junction. The reader is swapped only after that.
  std::unique_ptr<CMpaFile> fresh;
  const MString next = file_names[static_cast<size_t>(file_index)];
  int result = OpenReader(next, fresh);
  if (result != 0) return result;
  const int32_t total = fresh->GetTotalFrame();
  if (PlanNextFile(kFrameTicks, total)) {
    // One more frame of the old file first.
    size = reader->ReadOneFrame(reinterpret_cast<char*>(frame_buffer.get()), 1);
    last_frame_size = size;
    main_frame_size = size;
    ext_frame_size = 0;
    if (size > 0 && reader->GetExtBitStreamPresent()) {
      main_frame_size = std::min(reader->GetMainFrameSize(), size);
      ext_frame_size = size - main_frame_size;
    }
  } else if (repeat_last) {
    size = saved_frame_size;
    main_frame_size = saved_main_size;
    ext_frame_size = saved_ext_size;
  }
  reader = std::move(fresh);
  // Zero tells SeekToFrame that the file is still at its start; otherwise it would open it a
  // second time.
  file_frames_read = 0;
  frames_expected = total;
  return SeekToFrame(next_first_frame);
}

// Returns the size of the frame now in frame_buffer, 0 at the end of the stream, or a negated
// error code, which the pack builders turn positive again. On success main_cursor and main_end
// enclose the main part and ext_buffer holds the extension part.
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
  if (!input_done && size == 0) {
    size = reader->ReadOneFrame(reinterpret_cast<char*>(frame_buffer.get()), 1);
    main_frame_size = size;
    ext_frame_size = 0;
    if (size > 0 && reader->GetExtBitStreamPresent()) {
      // The cap at size keeps the extension part from going negative. A 1000-byte frame with a
      // main part of 576 bytes is split into 576 and 424.
      main_frame_size = std::min(reader->GetMainFrameSize(), size);
      ext_frame_size = size - main_frame_size;
    }
  }
  if (repeat_frames > 0 && size < 1) {
    // The buffer still holds the last frame: it is used once more.
    repeat_frames -= 1;
    size = saved_frame_size;
    main_frame_size = saved_main_size;
    ext_frame_size = saved_ext_size;
  }
  if (size < 1) {
    input_done = 1;
    MarkEnded();
    // One missing frame is tolerated. With 100 frames expected, stopping after 99 is a normal end,
    // while stopping after 98 gives the error.
    if (file_frames_read < frames_expected - 1) {
      message_text.Format(u"Main stream reading error at frame = %d of %d \"%s\".\n", file_frames_read + 1,
                          frames_expected, file_name ? file_name->c_str() : u"");
      CMessageAction::Error(nullptr, message_text.c_str());
      return -29;
    }
    // Callers that get 0 simply go round their loop again, so the stream must count as ended by
    // then for ClosesBefore to finish the pack.
    return 0;
  }
  // A repeated frame is described by these saved sizes alone, as its bytes are still in
  // frame_buffer.
  saved_frame_size = size;
  saved_main_size = main_frame_size;
  saved_ext_size = ext_frame_size;
  // A frame taken from the old file at a junction is already accounted
  // for by the planning of the new file.
  if (!junctionFrame) {
    file_frames_read += 1;
    frame_pos += 1;
  }
  frames_read += 1;
  // The scheduler is told only when the size changes, not for each frame.
  if (size != frame_bytes) {
    frame_bytes = size;
    if (MuxScheduler* owner = Scheduler()) owner->SetStreamFrameBytes(stream_type, stream_number, size);
  }
  // The extension builder places the main part; the extension part waits
  // in its own buffer.
  main_cursor = frame_buffer.get();
  main_end = frame_buffer.get() + main_frame_size;
  // The extension cursors are not set here. PlaceExtPart reads from the start of ext_buffer and
  // sets them only when the part has to be cut.
  if (ext_frame_size > 0)
    std::memcpy(ext_buffer.get(), frame_buffer.get() + main_frame_size, static_cast<size_t>(ext_frame_size));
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
  // Stream numbers 1 to 8 give the ids 0xC0 to 0xC7; the mask keeps the number within three bits.
  WritePesHeaderAt(pack + kPackHeaderSize, 0xC0 | ((stream_number - 1) & 7), withPts, extension, stuffing,
                   pesLength, pack_pts, 0, 32);
}

// A pending result is handed back before any pack is built. After that the choice is made anew for
// each pack: the extension builder when the open file has an extension stream or part of such a
// frame is still unsent, and the plain builder otherwise.
int MpegaStream::MakePack(double scr, int) {
  const int pending = TakePendingResult();
  if (pending != 0) return pending;
  // A frame of a file with an extension stream still being placed keeps
  // the extension builder across a file junction.
  if ((reader && reader->GetExtBitStreamPresent()) || next_is_extension || ext_cursor < ext_end)
    return MakeExtensionPack(scr);
  next_is_extension = false;
  return MakePlainPack(scr);
}

// Collects the payload in a buffer of its own first, because the header's size depends on whether
// a frame begins in the pack and on how much room is left. Results are 0 for a pack written, 101
// for the last pack written, 105 when there was nothing to put in, and other codes for errors.
int MpegaStream::MakePlainPack(double scr) {
  payload_bytes = 0;
  const int checked = CheckPackTimes(scr);
  if (checked != 0) return checked;
  frames_in_pack = 0;
  // The time stamp is that of the first frame that begins in this pack, not of the tail left over
  // from the pack before.
  pack_pts = next_time;
  double frameTime = next_time;
  pack_cursor = pack;
  ElementStream::MakePack(scr, 1);
  const bool extension = pstd_flag;
  // Space for the time stamp is set aside before it is known whether a frame will begin. If none
  // does, those bytes turn up again in room below.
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
    // Setting the flag along with the stream's last byte lets this pack return 101, so no empty
    // pack has to follow.
    if (IsEndOfAudio()) stream_done = input_done = 1;
  }
  while (!stream_done && filled < capacity) {
    // Tracking has to come before ClosesBefore: it moves vobu_start to the VOBU that holds
    // frameTime, and that start is what the test looks for between the previous frame and this
    // one.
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
    // A frame that does not fit is cut. With 520 bytes free, a 768-byte frame gives 520 now, and
    // the other 248 stay between main_cursor and main_end as the tail for the next pack.
    const int32_t copy = std::min(size, capacity - filled);
    std::memcpy(payload + filled, main_cursor, static_cast<size_t>(copy));
    AddModelBytes(copy);
    filled += copy;
    main_cursor += copy;
    if (main_cursor == main_end) {
      main_cursor = main_end = frame_buffer.get();
      if (IsEndOfAudio() && ext_frame_size == 0) stream_done = input_done = 1;
    }
    // The first frame of a file with an extension stream: its extension
    // part goes out from the extension builder's next pack.
    if (ext_frame_size > 0) {
      next_is_extension = main_cursor == main_end;
      break;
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
  // Less than 8 bytes of room is filled by stuffing in the packet header, 8 or more by a padding
  // packet of its own. A room of 5 gives 5 stuffing bytes; a room of 20 gives a 20-byte padding
  // packet.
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
  // Cleared only once the extension has really been written. A pack without a time stamp leaves
  // the flag set for a later one.
  if (withExtension) pstd_flag = false;
  const int32_t written = static_cast<int32_t>(p - pack);
  const int out =
      WritePackOut(written, "pack_size = isn't DVD_PACK_SIZE (%d)\n", u" Cannot write to file \"%s\".");
  if (out != 0) return out;
  // The times move on only after the pack has been written out, by the number of frames that began
  // in it. A frame cut at the end counts here, not in the pack that takes its tail.
  next_time += frames_in_pack * frame_duration;
  next_dts += frames_in_pack * frame_duration;
  if (MuxScheduler* owner = Scheduler()) owner->SetAudioScrLimit(stream_number, next_time);
  return stream_done ? 101 : 0;
}

// ---------------------------------------------------------------------------
// The extension builder: main and extension parts in packets of their own,
// several packets to a pack. A packet needs 15 bytes (a 14-byte header and
// a data byte); fewer left complete the pack.

namespace {

constexpr int32_t kMinPacket = 15;

}  // namespace

// Writes the header at position and moves position to where the data goes. It also notes where the
// packet starts, because CompletePack may have to widen this header later. Extension data uses ids
// from 0xD0, main data from 0xC0.
void MpegaStream::WritePacketHeader(int32_t& position, bool extensionData, bool withPts, bool pstd,
                                    int32_t stuffing, int32_t pesLength, double pts) {
  const uint32_t id = (extensionData ? 0xD0u : 0xC0u) | static_cast<uint32_t>((stream_number - 1) & 7);
  last_packet_at = position;
  uint8_t* end =
      WritePesHeaderAt(pack + position, id, withPts, withPts && pstd, stuffing, pesLength, pts, 0, 32);
  position = static_cast<int32_t>(end - pack);
}

// Fills the pack up to kPackSize: with a padding packet when 8 or more bytes are left or no packet
// has been written yet, and otherwise by widening the last packet's header.
int MpegaStream::CompletePack(int32_t& position) {
  const int32_t room = kPackSize - position;
  if (room <= 0) return 0;
  if (room >= 8 || last_packet_at == 0) {
    const int made = MakePaddingPacket(pack + position, room);
    position = kPackSize;
    return made;
  }
  // Fewer than 8 bytes: stuffing in the last packet's header, its data
  // moved behind it.
  uint8_t* header = pack + last_packet_at;
  // Byte 8 holds the length of the optional header fields, so the data starts 9 bytes plus that
  // value into the packet. With a time stamp of 5 bytes and 4 bytes of room, the data moves up by
  // 4, byte 8 goes from 5 to 9 and the packet length grows by 4.
  const int32_t dataAt = last_packet_at + 9 + header[8];
  MoveBytes(pack + dataAt, position - dataAt, pack + dataAt + room);
  FillFF(pack + dataAt, room);
  header[8] = static_cast<uint8_t>(header[8] + room);
  const int32_t length = (header[4] << 8 | header[5]) + room;
  header[4] = static_cast<uint8_t>(length >> 8);
  header[5] = static_cast<uint8_t>(length);
  position = kPackSize;
  return 0;
}

// Sends the rest of a main part cut by the previous pack, without a time stamp because no frame
// begins in it. The header is then 9 bytes, 3 of which the packet length counts, hence d + 3. Once
// the tail is out, the frame's extension part is next in line.
int MpegaStream::PlaceMainTail(int32_t& position) {
  if (next_is_extension) std::fprintf(stderr, "Should be MainFrame\n");
  const int32_t d = std::min(static_cast<int32_t>(main_end - main_cursor), kPackSize - position - 9);
  WritePacketHeader(position, false, false, false, 0, d + 3, 0);
  std::memcpy(pack + position, main_cursor, static_cast<size_t>(d));
  AddModelBytes(d);
  position += d;
  payload_bytes += d;
  main_cursor += d;
  if (main_cursor < main_end) return 0;  // the rest in the next pack
  main_cursor = main_end = frame_buffer.get();
  next_is_extension = ext_frame_size > 0;
  return 0;
}

// Does for a cut extension part what PlaceMainTail does for a main part, but counts the bytes in
// buffer_model2. The end of the audio is checked here because the extension part is the last piece
// of a frame.
int MpegaStream::PlaceExtTail(int32_t& position) {
  if (!next_is_extension) std::fprintf(stderr, "Should be ExtFrame\n");
  if (ext_frame_size == 0) std::printf("ext_frame_size = %d\n", ext_frame_size);
  const int32_t d = std::min(static_cast<int32_t>(ext_end - ext_cursor), kPackSize - position - 9);
  WritePacketHeader(position, true, false, false, 0, d + 3, 0);
  std::memcpy(pack + position, ext_cursor, static_cast<size_t>(d));
  if (buffer_model2) buffer_model2->AddBytes(d);
  position += d;
  payload_bytes += d;
  ext_cursor += d;
  if (ext_cursor < ext_end) return 0;
  ext_cursor = ext_end = ext_buffer.get();
  next_is_extension = false;
  // Setting stream_done stops the loop in MakeExtensionPack, so the pack has to be completed here.
  if (IsEndOfAudio() && main_cursor == main_end) {
    stream_done = input_done = 1;
    return CompletePack(position);
  }
  return 0;
}

// Starts the extension part of the frame whose main part has just gone out. PlaceNewFrame has
// already moved next_time on by one frame, so one frame is taken off to give both parts the same
// time stamp.
int MpegaStream::PlaceExtPart(int32_t& position) {
  const int32_t size = ext_frame_size;
  if (buffer_model2) buffer_model2->PushAccessUnit(next_time - kFrameTicks, size, 0);
  const bool pstd = pstd_flag;
  pstd_flag = false;
  const int32_t kind = pstd ? 17 : 14;
  const double pts = next_time - kFrameTicks;
  const uint8_t* from = ext_buffer.get();
  const int32_t u = position + kind;
  // v is the number of bytes that do not fit; a negative v means room to spare. From position 1500
  // of 2048 with a 14-byte header, 600 bytes give v = 66, so 534 go now and 66 wait for
  // PlaceExtTail. With 530 bytes v is -4, and 4 stuffing bytes fill the pack.
  const int32_t v = u + size - kPackSize;
  const bool endOfAudio = IsEndOfAudio();
  if (v >= 0) {
    const int32_t part = kPackSize - u;
    WritePacketHeader(position, true, true, pstd, 0, kPackSize - 6 - position, pts);
    std::memcpy(pack + position, from, static_cast<size_t>(part));
    if (buffer_model2) buffer_model2->AddBytes(part);
    payload_bytes += part;
    position = kPackSize;
    if (v == 0) {
      next_is_extension = false;
      if (endOfAudio) stream_done = input_done = 1;
    } else {
      ext_cursor = ext_buffer.get() + part;
      ext_end = ext_buffer.get() + size;
    }
    return 0;
  }
  const int32_t stuffing = v > -8 ? -v : 0;
  WritePacketHeader(position, true, true, pstd, stuffing, size + kind - 6 + stuffing, pts);
  std::memcpy(pack + position, from, static_cast<size_t>(size));
  if (buffer_model2) buffer_model2->AddBytes(size);
  payload_bytes += size;
  position += size;
  next_is_extension = false;
  int result = 0;
  if (position < kPackSize && (kPackSize - position < kMinPacket || endOfAudio))
    result = CompletePack(position);
  if (endOfAudio) stream_done = input_done = 1;
  return result;
}

// Reads the next frame and places its main part in a packet with its own time stamp. The extension
// part is only announced through next_is_extension and placed by a later step of the loop in
// MakeExtensionPack.
int MpegaStream::PlaceNewFrame(int32_t& position) {
  const bool pstd = pstd_flag;  // cleared by the extension packet
  const int32_t kind = pstd ? 17 : 14;
  CheckEnded();
  if (ClosesBefore(next_time, position - kPackHeaderSize)) {
    const int result = position > kPackHeaderSize ? CompletePack(position) : 0;
    // A full position ends the caller's loop even if nothing was placed; the pack then has no
    // payload and the caller returns 105.
    position = kPackSize;
    main_cursor = main_end = frame_buffer.get();
    ext_cursor = ext_end = ext_buffer.get();
    if (ended) stream_done = 1;
    next_is_extension = false;
    return result;
  }
  const int32_t size = ReadNextFrame();
  if (size < 0) return -size;
  if (size == 0) return 0;  // ended: the closing test completes the pack
  const int32_t main = main_frame_size;
  // Only the main part is entered as this unit; PlaceExtPart enters the extension part in
  // buffer_model2.
  PushFrameUnit(next_time, main);
  frames_in_pack += 1;
  const int32_t u = position + kind;
  const int32_t v = u + main - kPackSize;
  if (v < 0) {
    const int32_t stuffing = v > -8 ? -v : 0;
    WritePacketHeader(position, false, true, pstd, stuffing, main + kind - 6 + stuffing, next_time);
    std::memcpy(pack + position, main_cursor, static_cast<size_t>(main));
    AddModelBytes(main);
    payload_bytes += main;
    position += main;
    main_cursor = main_end = frame_buffer.get();
    next_is_extension = ext_frame_size > 0;
  } else {
    const int32_t part = main - v;
    WritePacketHeader(position, false, true, pstd, 0, part + kind - 6, next_time);
    std::memcpy(pack + position, main_cursor, static_cast<size_t>(part));
    AddModelBytes(part);
    payload_bytes += part;
    position = kPackSize;
    main_cursor += part;
    // If the main part ends exactly with the pack, its extension part opens the next one. If it
    // was cut, the flag stays false until PlaceMainTail has sent the rest.
    next_is_extension = v == 0 && ext_frame_size > 0;
    if (v == 0) {
      if (main_cursor != main_end) std::fprintf(stderr, "error occurred\n");
      main_cursor = main_end = frame_buffer.get();
    }
  }
  // When an extension part follows, the flag is left set so that its packet carries the field too;
  // PlaceExtPart then clears it.
  if (pstd && ext_frame_size == 0) pstd_flag = false;
  // Moved on per frame, not per pack as in MakePlainPack, because each frame here has a packet and
  // a time stamp of its own.
  next_time += kFrameTicks;
  next_dts += kFrameTicks;
  if (MuxScheduler* owner = Scheduler()) owner->SetAudioScrLimit(stream_number, next_time);
  // A frame without an extension part that is the last ends the stream.
  if (ext_frame_size == 0 && main_cursor == main_end && IsEndOfAudio()) {
    stream_done = input_done = 1;
    if (position < kPackSize) return CompletePack(position);
  }
  if (position < kPackSize && kPackSize - position < kMinPacket && !next_is_extension)
    return CompletePack(position);
  return 0;
}

// Fills a pack one packet at a time. Each round takes the first that applies: a cut main part, a
// cut extension part, a whole extension part that is due, or a new frame. This order keeps the
// parts of a frame together and in sequence across packs.
int MpegaStream::MakeExtensionPack(double scr) {
  payload_bytes = 0;
  const int checked = CheckPackTimes(scr);
  if (checked != 0) return checked;
  frames_in_pack = 0;
  pack_cursor = pack;
  ElementStream::MakePack(scr, 1);
  int32_t position = kPackHeaderSize;
  // Zero means that the pack has no packet yet; CompletePack then uses padding instead of widening
  // a header that is not there.
  last_packet_at = 0;
  while (!stream_done && position < kPackSize) {
    TrackVobu(next_time);
    if (position > kPackHeaderSize && kPackSize - position < kMinPacket) {
      const int result = CompletePack(position);
      if (result != 0) return result;
      break;
    }
    int result = 0;
    if (main_cursor < main_end) {
      result = PlaceMainTail(position);
    } else if (ext_cursor < ext_end) {
      result = PlaceExtTail(position);
    } else if (next_is_extension) {
      result = PlaceExtPart(position);
    } else {
      result = PlaceNewFrame(position);
    }
    if (result != 0) return result;
  }
  if (payload_bytes < 1) return 105;
  // WritePackOut is given position as the size, so a pack the loop left short is filled up first.
  if (position != kPackSize) {
    std::fprintf(stderr, "pack_size = %d error\n", position);
    const int result = CompletePack(position);
    if (result != 0) return result;
  }
  const int out =
      WritePackOut(position, "pack_size = isn't DVD_PACK_SIZE (%d)\n", u"Cannot write to file \"%s\".");
  if (out != 0) return out;
  return stream_done ? 101 : 0;
}
