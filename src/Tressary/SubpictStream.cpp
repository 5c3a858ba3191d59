// The sub-picture stream: its sorted unit list, the overlap check, the
// units' ends against the video, and the sub-picture packs.
#include "SubpictStream.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "MFiles.h"
#include "MessageAction.h"
#include "MuxScheduler.h"
#include "MuxStream.h"
#include "Private1Pack.h"
#include "Timecode.h"
#include "UStringUtils.h"

// Keeps the units of one sub-picture stream in four parallel lists sorted by start frame and turns
// them into packs, one unit after another. AddUnit fills the slots announced through SetUnitSlots.
// The first Reset settles the ends with ClampUnitsToVideoEnd; a successful Reset opens the unit at
// unit_index and moves that index on, so GetNextUnitStart then tells where the following one
// begins. MakePack reads through FillPayload, lays the pack around the payload and answers 101 at
// the unit's end, after which Reset has to open the next.
SubpictStream::SubpictStream(int32_t number) : ElementStream(number) {
  stream_class = kSubPicture;
  stream_type = 31;
  // Private stream 1; '10', no scrambling, original.
  pack[14] = 0x00;
  pack[15] = 0x00;
  pack[16] = 0x01;
  pack[17] = 0xBD;
  pack[20] = 0x81;
  // At scale 1 a unit is 1024 bytes, so 58 announces 59392 bytes.
  MakePstdExtension(pes_extension, 58);
}

SubpictStream::~SubpictStream() {
  if (unit_file) unit_file->FClose();
}

MuxScheduler* SubpictStream::Scheduler() const { return dynamic_cast<MuxScheduler*>(scheduler); }

// Without a MuxScheduler the video ends at 0, and ClampUnitsToVideoEnd then drops each unit that
// starts later than frame 0.
int32_t SubpictStream::VideoEnd() const {
  const MuxScheduler* owner = Scheduler();
  return owner ? owner->GetVideoEnd() : 0;
}

int SubpictStream::SetScramble(bool on) { return ElementStream::SetScramble(on); }

const char16_t* SubpictStream::GetUnitFile(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(unit_files.size())) return nullptr;
  return unit_files[static_cast<size_t>(index)].c_str();
}

int32_t SubpictStream::GetUnitStart(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(unit_starts.size())
             ? unit_starts[static_cast<size_t>(index)]
             : 0;
}

int32_t SubpictStream::GetUnitEnd(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(unit_ends.size()) ? unit_ends[static_cast<size_t>(index)]
                                                                      : 0;
}

int32_t SubpictStream::GetUnitRepeat(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(unit_repeats.size())
             ? unit_repeats[static_cast<size_t>(index)]
             : 0;
}

int SubpictStream::AddUnit(const char16_t* file, int32_t start, int32_t end, int32_t repeat) {
  if (!file) return 9;
  if (unit_count == 0) {
    file_name = std::make_unique<MString>(file);
    try {
      unit_files.assign(static_cast<size_t>(std::max(unit_slots, 0)), MString());
      unit_starts.assign(unit_files.size(), 0);
      unit_ends.assign(unit_files.size(), 0);
      unit_repeats.assign(unit_files.size(), 0);
    } catch (const std::bad_alloc&) {
      return 1;
    }
    SetMuxRange(start, end);
  }
  // The lists hold the units the job announced and no more.
  if (unit_count >= unit_slots) {
    CMessageAction::Error(nullptr, u" internal error");
    return 4;
  }
  int32_t at = unit_count;
  // A start above the last one is appended; otherwise the unit goes before the first whose start
  // is not lower. Adding 500 to 0, 300, 900 gives at = 2 and moves 900 to slot 3.
  if (unit_count > 0 && unit_starts[static_cast<size_t>(unit_count - 1)] >= start) {
    at = 0;
    while (at < unit_count && unit_starts[static_cast<size_t>(at)] < start) ++at;
  }
  const auto shift = [&](auto& list, auto value) {
    std::move_backward(list.begin() + at, list.begin() + unit_count, list.begin() + unit_count + 1);
    list[static_cast<size_t>(at)] = value;
  };
  shift(unit_files, MString(file));
  shift(unit_starts, start);
  shift(unit_ends, end);
  shift(unit_repeats, repeat);
  ++unit_count;
  const int overlap = CheckUnitOverlap(at);
  if (overlap != 0) {
    // The refused unit leaves the list as it was.
    RemoveUnit(at);
    // RemoveUnit gave up a slot along with the unit, so the slot is put back for another AddUnit.
    ++unit_slots;
    unit_files.resize(static_cast<size_t>(unit_slots));
    unit_starts.resize(static_cast<size_t>(unit_slots), 0);
    unit_ends.resize(static_cast<size_t>(unit_slots), 0);
    unit_repeats.resize(static_cast<size_t>(unit_slots), 0);
    return overlap;
  }
  return 0;
}

// The list is sorted, so just the neighbours of index are compared, the one before being tried
// first. An end is exclusive: 200 to 300 may follow 100 to 200, but 150 to 250 may not. A unit
// whose end equals its start has an open end and does not collide with the one behind it.
int SubpictStream::CheckUnitOverlap(int32_t index) {
  int32_t a = -1;
  if (index > 0 && GetUnitStart(index) < GetUnitEnd(index - 1)) {
    a = index - 1;
  } else if (index + 1 < unit_count && GetUnitStart(index + 1) < GetUnitEnd(index)) {
    a = index;
  }
  if (a < 0) return 0;
  const int32_t b = a + 1;
  const frame_type_t type = frame_rate == 30.0 ? kFrameType30 : kFrameType25;
  const auto startText = [&](int32_t i) {
    CTimecode time;
    // The start is passed on counted from 1; the exclusive end already equals the last frame
    // counted that way. Unit 0 to 30 gives 1 and 30.
    time.SetTotalFrame(GetUnitStart(i) + 1, type);
    MString text;
    time.GetTime(text);
    return text;
  };
  const auto endText = [&](int32_t i) {
    if (GetUnitEnd(i) == GetUnitStart(i)) return MString();
    CTimecode time;
    time.SetTotalFrame(GetUnitEnd(i), type);
    MString text;
    time.GetTime(text);
    return text;
  };
  message_text.Format(u"Subpicture[%d] (%d:%s) and (%d:%s) offset are overlapped (%s-%s) and (%s-%s)",
                      stream_number, a + 1, BaseName(MString(GetUnitFile(a))).c_str(), b + 1,
                      BaseName(MString(GetUnitFile(b))).c_str(), startText(a).c_str(), endText(a).c_str(),
                      startText(b).c_str(), endText(b).c_str());
  CMessageAction::Error(nullptr, message_text.c_str());
  return 32;
}

int SubpictStream::RemoveUnit(int32_t index) {
  if (index < 0 || index >= unit_slots || index >= static_cast<int32_t>(unit_files.size())) return 0;
  const auto remove = [&](auto& list) { list.erase(list.begin() + index); };
  remove(unit_files);
  remove(unit_starts);
  remove(unit_ends);
  remove(unit_repeats);
  --unit_slots;
  if (unit_count > 0) --unit_count;
  return 0;
}

int SubpictStream::GrowUnitList(int32_t count) {
  if (count <= 0) return 0;
  try {
    const size_t size = static_cast<size_t>(unit_slots + count);
    unit_files.resize(size);
    unit_starts.resize(size, 0);
    unit_ends.resize(size, 0);
    unit_repeats.resize(size, 0);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  // Raised only once all four lists have grown, so a failed allocation leaves the slot count as it
  // was.
  unit_slots += count;
  return 0;
}

void SubpictStream::ClampUnitsToVideoEnd() {
  // Slots the job announced but never filled hold no unit.
  if (unit_count < unit_slots) {
    unit_slots = unit_count;
    unit_files.resize(static_cast<size_t>(unit_slots));
    unit_starts.resize(static_cast<size_t>(unit_slots));
    unit_ends.resize(static_cast<size_t>(unit_slots));
    unit_repeats.resize(static_cast<size_t>(unit_slots));
  }
  const int32_t videoEnd = VideoEnd();
  for (int32_t i = 0; i < unit_slots;) {
    auto& start = unit_starts[static_cast<size_t>(i)];
    auto& end = unit_ends[static_cast<size_t>(i)];
    // The end is taken from the next unit even if that one is dropped later; the last step then
    // lowers it. With the video ending at 1000, an open unit at 100 and one at 1200, the first
    // gets 1200, the second goes and the end becomes 1000.
    if (end == start) end = i + 1 < unit_slots ? unit_starts[static_cast<size_t>(i + 1)] : videoEnd;
    if (start > videoEnd) {
      // The next unit slides into slot i, so i stays.
      RemoveUnit(i);
      continue;
    }
    ++i;
  }
  if (unit_slots > 0 && unit_ends[static_cast<size_t>(unit_slots - 1)] > videoEnd)
    unit_ends[static_cast<size_t>(unit_slots - 1)] = videoEnd;
}

int32_t SubpictStream::GetNextUnitStart() { return unit_index < unit_slots ? GetUnitStart(unit_index) : -1; }

int SubpictStream::Reset() {
  next_time = 0;
  stream_class = kSubPicture;
  stream_type = 31;
  bit_rate = 512000;
  if (!payload_buffer) {
    payload_buffer.reset(new (std::nothrow) uint8_t[kPayloadBytes]);
    if (!payload_buffer) return 1;
  }
  // Done before the first unit is opened, since dropping units later would shift the ones
  // unit_index counts.
  if (unit_index == 0) ClampUnitsToVideoEnd();
  if (unit_index >= unit_slots) return -1;
  if (unit_file) unit_file->FClose();
  const MString path(GetUnitFile(unit_index));
  unit_file = OpenInput(path);
  if (!unit_file) {
    message_text.Format(u"Cannot open subpicture file (%s)", path.c_str());
    CMessageAction::Error(nullptr, message_text.c_str());
    return 8;
  }
  unit_bytes_left = unit_file->GetSize();
  if (unit_bytes_left <= 0) {
    message_text.Format(u"Subpicture file size is 0 (%s); Encoding seems to be failed.", path.c_str());
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  file_name = std::make_unique<MString>(path);
  SetMuxRange(GetUnitStart(unit_index), GetUnitEnd(unit_index));
  large_unit = unit_bytes_left > kLargeUnitBytes;
  // Moved on only after the unit is open, so a Reset that failed tries the same unit again.
  ++unit_index;
  pes_packet_length = 2028;
  bytes_read = 0;
  stream_done = 0;
  return WarnNearVideoEnd();
}

int SubpictStream::WarnNearVideoEnd() {
  MuxScheduler* owner = Scheduler();
  if (!owner || !owner->GetCurrentVideo()) return 0;
  // Only a VOB that another continues seamlessly, or that continues one.
  if (!owner->IsContinuation() && !owner->IsContinuedByNext()) return 0;
  const int32_t d = owner->GetCurrentVideo()->GetMuxEnd() - mux_start;
  // d is how many frames before the video's end the unit starts: 10 or more is far enough, and 0
  // or less draws no warning here.
  if (d < 1 || d > 9) return 0;
  MString text;
  text.Format(u"The subpicture \"%s\" is %d frames offset to video end time,\n", file_name->c_str(), d);
  owner->WriteLogText(text.c_str());
  CMessageAction::Warning(nullptr, text.c_str());
  const char16_t* advice =
      u"which may violate the DVD spec. Please move this subpicture start time at least 10 frames before "
      u"video "
      u"end time\n";
  owner->WriteLogText(advice);
  CMessageAction::Warning(nullptr, advice);
  return 0;
}

int SubpictStream::FillPayload(int32_t maxBytes) {
  payload_bytes = 0;
  if (!unit_file || !payload_buffer) {
    stream_done = 1;
    return 0;
  }
  maxBytes = std::clamp(maxBytes, 0, kPayloadBytes);
  const int32_t got = unit_file->FRead(reinterpret_cast<char*>(payload_buffer.get()), maxBytes);
  payload_bytes = std::max(got, 0);
  if (payload_bytes < maxBytes) stream_done = 1;
  unit_bytes_left -= payload_bytes;
  // Counting the bytes marks the end in the pack that carries the last byte, even when the read
  // was full, so no empty pack follows.
  if (unit_bytes_left <= 0) stream_done = 1;
  bytes_read += payload_bytes;
  return 0;
}

int SubpictStream::MakePack(double scr, int ptsWanted) {
  const bool extension = ptsWanted && pstd_flag;
  // 2048 less 14 bytes of pack header, 9 of PES header and the sub-stream byte leaves 2024; the
  // PTS takes 5 more and the extension 3.
  const int32_t limit = !ptsWanted ? 2024 : extension ? 2016 : 2019;
  FillPayload(limit);
  pack_cursor = pack;
  ElementStream::MakePack(scr, ptsWanted);
  Private1PackParts parts;
  parts.pts = ptsWanted != 0;
  parts.extension = extension ? pes_extension : nullptr;
  parts.time = next_time;
  // Stream 1 becomes 0x20 and stream 32 becomes 0x3F.
  parts.substream = static_cast<uint8_t>(((stream_number - 1) & 0x1F) | 0x20);
  parts.payload = payload_buffer.get();
  parts.payload_bytes = payload_bytes;
  const int32_t written = LayPrivate1Pack(*this, parts, pes_packet_length);
  if (pstd_flag) pstd_flag = false;
  // A wrong size is reported, but kPackSize bytes are still written.
  if (written != kPackSize) std::fprintf(stderr, "SubPict : pack_size isn't DVD_PACK_SIZE (%d)\n", written);
  if (mux_stream && mux_stream->WritePack(pack, kPackSize) != 0) {
    message_text.Format(u"\"%s\"", mux_stream->GetFileName());
    return 15;
  }
  if (stream_done) {
    next_time = 0;
    return 101;
  }
  return 0;
}
