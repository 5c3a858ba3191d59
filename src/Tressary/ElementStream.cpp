// The element stream base: input file, identity, time line, pack header,
// padding packets, scrambling bits and the high bit rate report.
#include "ElementStream.h"

#include <cmath>
#include <cstring>

#include "HeaderWriterSet.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "MuxSchedulerValues.h"
#include "MuxSegmentHooks.h"
#include "Timecode.h"

ElementStream::ElementStream(int32_t number) : stream_number(number) {}

// Inside a destructor the virtual call runs this class's Close, since the derived part is already
// gone. A derived class must release its own resources in its own destructor.
ElementStream::~ElementStream() { Close(); }

void ElementStream::FindHooks() {
  // Asked only of a whole object, so the side casts find the final kind.
  video_hooks = OfferedVideoHooks();
  audio_hooks = dynamic_cast<MuxAudioSegment*>(this);
  subpicture_hooks = dynamic_cast<MuxSubpictureSegment*>(this);
  // Separate flag, because null is a valid answer: a stream without some interface is then not
  // searched again on every pack.
  hooks_found = true;
}

MuxVideoSegment* ElementStream::OfferedVideoHooks() { return dynamic_cast<MuxVideoSegment*>(this); }

MuxVideoSegment* ElementStream::VideoHooks() {
  if (!hooks_found) FindHooks();
  return video_hooks;
}

MuxAudioSegment* ElementStream::AudioHooks() {
  if (!hooks_found) FindHooks();
  return audio_hooks;
}

MuxSubpictureSegment* ElementStream::SubpictureHooks() {
  if (!hooks_found) FindHooks();
  return subpicture_hooks;
}

// An object is handed out only when its open succeeded; on failure the unique_ptr frees it.
std::unique_ptr<MFiles> ElementStream::OpenInput(const MString& name) {
  auto input = std::make_unique<MFiles>();
  const MFile::file_open_t mode = UsesOverlappedIO() ? MFile::kHandleRead : MFile::kReadBinary;
  if (input->FOpen(name, mode) < 0) return nullptr;
  return input;
}

// Only proves that the file can be opened; Open must follow before there is an input to read. On
// result 8 the new name is already stored, but the frame range keeps its old values.
int ElementStream::SetFile(const char16_t* name, int32_t first, int32_t last) {
  if (!name) return 9;
  file_name = std::make_unique<MString>(name);
  // Drops the input of the previous name, so that GetFile cannot return it under the new one.
  file_ptr.reset();
  std::unique_ptr<MFiles> test = OpenInput(*file_name);
  if (!test) return 8;
  test->FClose();
  first_frame = first;
  last_frame = last;
  return 0;
}

int ElementStream::Open() {
  if (!file_name) return 9;
  file_ptr = OpenInput(*file_name);
  if (!file_ptr) {
    message_text.Format(u"Cannot open video file \"%s\".", file_name->c_str());
    CMessageAction::Error(nullptr, message_text.c_str());
    return 8;
  }
  return 0;
}

// The closed MFiles object stays owned, so GetFile remains non-null until Open or SetFile replaces
// it.
int ElementStream::Close() {
  if (file_ptr) file_ptr->FClose();
  return 0;
}

// Clears only these two counters; the pack cursor, next_time and the done flags survive a Reset.
int ElementStream::Reset() {
  au_bytes_done = 0;
  frames_in_pack = 0;
  return 0;
}

int ElementStream::MakePack(double scr, int) {
  // The SCR base is the time truncated toward zero to 32 bits (bit 32 is
  // its sign), the extension the rest of the tick in 1/300 units.
  const int64_t base = static_cast<int32_t>(scr);
  // For scr 1000.5 the base is 1000 and the extension 0.5 * 300 = 150, which makes bytes 4 to 9 44
  // 00 04 1F 45 2D. The 0x04 and 0x01 terms are marker bits between the pieces.
  const uint32_t extension = static_cast<uint32_t>((scr - static_cast<double>(base)) * 300.0);
  uint8_t* p = pack_cursor;
  p[0] = 0x00;
  p[1] = 0x00;
  p[2] = 0x01;
  p[3] = 0xBA;
  p[4] = static_cast<uint8_t>(0x40 | ((base >> 27) & 0x38) | 0x04 | ((base >> 28) & 0x03));
  p[5] = static_cast<uint8_t>(base >> 20);
  p[6] = static_cast<uint8_t>(((base >> 12) & 0xF8) | 0x04 | ((base >> 13) & 0x03));
  p[7] = static_cast<uint8_t>(base >> 5);
  p[8] = static_cast<uint8_t>(((base << 3) & 0xF8) | 0x04 | ((extension >> 7) & 0x03));
  p[9] = static_cast<uint8_t>(((extension & 0x7F) << 1) | 0x01);
  // program_mux_rate 25200 with its two marker bits; no pack stuffing.
  p[10] = 0x01;
  // 25200 shifted left by two with both markers set is 100803, or 0x0189C3.
  p[11] = 0x89;
  p[12] = 0xC3;
  p[13] = 0xF8;
  // Leaves the cursor on the first byte after the header, where the next packet goes.
  pack_cursor += kPackHeaderSize;
  first_pack = false;
  return 0;
}

int ElementStream::SetScramble(bool on) {
  // Byte 20 is the 14-byte pack header plus the start code, stream id and length of the PES header
  // (6 bytes). This holds only when a PES packet directly follows the pack header at the start of
  // the buffer.
  uint8_t& flags = pack[20];
  if (!on) {
    flags &= static_cast<uint8_t>(~0x30);
  } else if ((flags & 0x30) == 0) {
    // Bits 5 and 4 become '01', only if both were clear.
    flags |= 0x10;
  }
  return flags;
}

int ElementStream::SetPal(int flag) {
  pal = flag != 0;
  // Ticks of the 90 kHz clock per frame: 90000 / 25 = 3600, or 3003 at 29.97 frames per second.
  // frame_rate is not touched here.
  frame_ticks = pal ? 3600 : 3003;
  return 0;
}

// A reversed range is refused with all fields unchanged. The frame rate must be set beforehand,
// otherwise the duration stays 0; frames 0 to 100 at 30 give 3 whole seconds.
int ElementStream::SetMuxRange(int32_t start, int32_t end) {
  if (start > end) return -1;
  mux_start = start;
  mux_end = end;
  frames_left = end - start;
  duration_seconds = frame_rate > 0 ? std::trunc((end - start) / frame_rate) : 0;
  return 0;
}

double ElementStream::ComputeFramesLeft() {
  // An empty range, which is also the state before SetMuxRange, gives a large fixed count instead
  // of 0.
  if (mux_start == mux_end) {
    frames_left = 32767.0;
    return frames_left;
  }
  const double presentation = scheduler ? scheduler->GetPresentationFrame() : 0;
  const double firstDecode = scheduler ? scheduler->GetFirstDecodeTime() : 0;
  const int current = scheduler ? scheduler->GetCurrentFrame() : 0;
  switch (stream_class) {
    case kVideo:
      // Counts the current frame as still to come: with mux_end 100 and presentation 10.7 this
      // gives 100 - (10 - 1) = 91, where the navigation case gives 90.
      frames_left = mux_end - (std::trunc(presentation) - 1);
      break;
    case kNavigation:
      frames_left = mux_end - std::trunc(presentation);
      break;
    case kAudio: {
      const double perTick = frame_ticks == 3600 ? 1.0 / 3600.0 : 1.0 / 3003.0;
      // Audio has its position in ticks, so it is first turned into frames: 37800 ticks after the
      // first decode time at 3600 per frame is 10.5, cut to 10, leaving 91 of 100.
      frames_left = mux_end - (std::trunc((next_time - firstDecode) * perTick) - 1);
      break;
    }
    default:
      frames_left = mux_end - current;
      break;
  }
  return frames_left;
}

int ElementStream::SetAliasName(const char16_t* name) {
  // Null keeps the earlier alias and still reports success.
  if (!name) return 0;
  alias_name = std::make_unique<MString>(name);
  return 0;
}

int ElementStream::MakePaddingPacket(uint8_t* at, int32_t size) {
  if (size < 8) {
    message_text.Format(u" ### MakePaddingPacket() : packet size is %d , less than 8\n", size);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 4;
  }
  // The length field counts only what follows it, so the 6 header bytes are left out: size 8 gives
  // length 2 and two filler bytes.
  padding_header.length = static_cast<uint32_t>(size - 6);
  PaddingHeaderFields fields;
  fields.packet_start_code_prefix = padding_header.prefix;
  fields.stream_id = padding_header.stream_id;
  fields.pes_packet_length = padding_header.length;
  if (header_writer) {
    header_writer->WritePaddingHeader(at, fields);
  } else {
    // Without a shared writer set, a temporary one lives just for this call.
    HeaderWriterSet().WritePaddingHeader(at, fields);
  }
  std::memset(at + 6, 0xFF, static_cast<size_t>(size - 6));
  return 0;
}

int ElementStream::ReportHighBitrate(const char16_t* text) {
  CTimecode timecode;
  // Without a scheduler the report names frame 0 and goes out only as a warning, not to the log.
  const int current = scheduler ? scheduler->GetCurrentFrame() : 0;
  timecode.SetTotalFrame(current, frame_rate == 30.0 ? kFrameType30 : kFrameType25);
  timecode.GetTime(time_text);
  message_text.Format(u"Total bitrate too HIGH. %s (around %s).\n", text ? text : u"", time_text.c_str());
  CMessageAction::Warning(nullptr, message_text.c_str());
  if (scheduler) scheduler->WriteLog(message_text.c_str());
  return 0;
}
