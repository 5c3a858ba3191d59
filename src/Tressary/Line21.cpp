// The Line 21 inserter: caption sources per field, the GOP's "CC" user
// data block and the caption bytes of each slot.
#include "Line21.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ClosedCaption.h"
#include "QuillmarkFileType.h"
#include "Trace.h"

namespace {

// Only the last of these nine bytes changes: PrepareGop copies the whole header afresh for each
// GOP and then overwrites byte 8 with the field order and the slot count.
constexpr uint8_t kBlockHeader[Line21::kHeaderBytes] = {0x00, 0x00, 0x01, 0xB2, 0x43, 0x43, 0x01, 0xF8, 0x00};

}  // namespace

Line21::Line21() {
  const char* parity = std::getenv("LINE21_ADD_ODD_PARITY");
  add_parity = !(parity && std::strcmp(parity, "0") == 0);
}

// Defined here rather than in the header because the fields own their sources through unique_ptr,
// and deleting a CClosedCaption needs the complete type, which the header only declares.
Line21::~Line21() = default;

int Line21::OpenSource(Field& field, const char16_t* path) {
  // No file is not an error. A field that is switched on but has no source still gets slots marked
  // 0xFF, since NextByte gives 0 for it; with parity added the two bytes become 0x80 0x80.
  if (!path || !path[0] || path[0] == u'-') return 0;
  field.source.reset();
  field.kind = UQuillmarkFileType::GetFileType(path);
  if (field.kind == kFileTypeCaptionQuillmark) {
    field.source.reset(new (std::nothrow) CClosedCaption());
  } else if (field.kind == kFileTypeCaptionVbr) {
    field.source.reset(new (std::nothrow) CCCubeCC());
  } else {
    Trace(u"line21", u"Line21 : The file is NOT Line21 information file (%s)\n", path);
    return -1;
  }
  if (!field.source) {
    Trace(u"line21", u"Line21 : Fail to alloc m_txl_file\n");
    return -1;
  }
  if (field.source->Open(path, "r", frame_type) != 0) {
    Trace(u"line21", u"Line21 : Fail to open TXL file (%s)\n", path);
    field.source.reset();
    return -1;
  }
  if (const char16_t* problem = field.source->CheckLine21Info()) {
    Trace(u"line21", u"%s\n", problem);
    field.source.reset();
    return -1;
  }
  return 0;
}

// Works on a copy, so the time held by the source is left alone. Line times have to pass through
// here before first_picture_timecode is subtracted, in both SkipDistantLines and NextByte.
CTimecode Line21::PendingNondrop(const CTimecode& pending) const {
  CTimecode time(pending);
  if (frame_type == kFrameType30 && drop_frame) time.Drop2Nondrop(start_timecode);
  return time;
}

void Line21::SkipDistantLines(Field& field) {
  if (!field.source) return;
  CTimecode limit;
  limit.SetTimeWithType(u"12:00:00:00", frame_type);
  // The loop depends on GetLine moving the source on to its next line. A line exactly 12 hours
  // away is kept. The time of a dropped line still goes into line_time, so GetCaptionTimes reports
  // it until NextByte takes another line.
  while (const CTimecode* pending = field.source->PendingTime()) {
    if (PendingNondrop(*pending) - first_picture_timecode <= limit) break;
    CTimecode time;
    std::vector<std::string> dropped;
    field.source->GetLine(time, dropped);
    field.line_time = time;
  }
}

int Line21::InitLine21UData(const char16_t* file1, const char16_t* file2, int lineSwitch,
                            const CTimecode& start, const CTimecode& offset, frame_type_t frameType,
                            bool dropFrame) {
  // The times, frame type and drop flag must be set before the sources are opened: OpenSource
  // passes frame_type on, and SkipDistantLines compares times through PendingNondrop.
  start_timecode = start;
  first_picture_timecode = start + offset;
  frame_type = frameType;
  drop_frame = frameType == kFrameType30 && dropFrame;
  line21_switch = lineSwitch;
  const char16_t* files[2] = {file1, file2};
  for (int i = 0; i < 2; ++i) {
    // Bit value 1 stands for file1 and 2 for file2, so a switch of 3 opens both. PrepareGop tests
    // the same bits with the field number 1 or 2.
    if (!(lineSwitch & (1 << i))) continue;
    if (OpenSource(fields_[i], files[i]) != 0) return -1;
    SkipDistantLines(fields_[i]);
  }
  for (Field& field : fields_) {
    field.active = field.second_pending = field.first = field.any = false;
    field.words.clear();
    field.next_word = 0;
    field.bytes = 0;
    field.word[0] = field.word[1] = 0;
  }
  m_udata_buf.reset(new (std::nothrow) uint8_t[kBufferBytes]);
  if (!m_udata_buf) {
    Trace(u"line21", u"Line21 : Fail to alloc \"m_udata_buf\"\n");
    return -1;
  }
  std::copy(kBlockHeader, kBlockHeader + kHeaderBytes, m_udata_buf.get());
  block_bytes = kHeaderBytes;
  return 0;
}

// Hands out one byte per call and keeps its place in Field, so a slot needs two calls in a row:
// the first gives word[0] and sets second_pending, the second gives word[1]. While a line is
// active the next one waits, even if it is already due. Without a source, a due line or words
// left, the result is 0.
int Line21::NextByte(int number, int32_t n) {
  if (number < 1 || number > 2) return 0;
  Field& field = fields_[number - 1];
  if (!field.source) return 0;
  if (!field.active) {
    const CTimecode* pending = field.source->PendingTime();
    if (!pending) return 0;
    const int32_t frames = (PendingNondrop(*pending) - first_picture_timecode).GetTotalFrame();
    const int64_t due = 2 * int64_t{frames} - 2;
    if (n < due) return 0;
    CTimecode time;
    const int bytes = field.source->GetLine(time, field.words);
    field.line_time = time;
    // A negative count is treated like an empty line: the line is used up, nothing is sent and the
    // field stays inactive.
    field.bytes = std::max(bytes, 0);
    field.next_word = 0;
    field.second_pending = false;
    field.active = field.bytes != 0;
    if (!field.active) return 0;
  }
  if (field.second_pending) {
    field.second_pending = false;
    // Here bytes counts single bytes, not words. A line of two words starts at 4 and falls to 3,
    // 2, 1 and 0; the call that finds 1 sends the last byte and ends the line.
    const int32_t was = field.bytes--;
    if (was == 1) field.active = false;
    return field.word[1];
  }
  if (field.next_word >= field.words.size()) {
    field.active = false;
    if (field.bytes != 0) {
      if (number == 1) {
        Trace(u"line21", u"m_cc_data_list doesn't have any data, but m_cc1_byte is not zero (%d)\n",
              field.bytes);
      } else {
        Trace(u"line21", u"m_cc_data_list doesn't have any data, but m_cc2_byte is not zero (%d)\n",
              field.bytes);
      }
    }
    return 0;
  }
  const std::string& word = field.words[field.next_word++];
  unsigned int first = 0, second = 0;
  // Each word is text with two hex digits per byte: "9420" gives 0x94 and then 0x20.
  const int parsed = std::sscanf(word.c_str(), "%02x%02x", &first, &second);
  if (parsed >= 1) field.word[0] = static_cast<uint8_t>(first);
  if (parsed >= 2) field.word[1] = static_cast<uint8_t>(second);
  --field.bytes;
  field.second_pending = true;
  return field.word[0];
}

// The ones are counted in the low seven bits, and bit 7 is set when their number is even: 0x00
// becomes 0x80 and 0x41 becomes 0xC1, while 0x43 with three ones stays as it is.
uint8_t Line21::WithParity(uint8_t byte) const {
  if (!add_parity) return byte;
  return std::popcount(static_cast<unsigned>(byte & 0x7F)) % 2 == 0 ? static_cast<uint8_t>(byte | 0x80)
                                                                    : byte;
}

void Line21::PrepareGop(int32_t fields, int32_t fieldOrderFlag) {
  if (!m_udata_buf) return;
  // The count has to fit the low six bits of byte 8. With 30 fields and field 1 first, that byte
  // is 0x80 | 0x1E = 0x9E and the block is 9 + 3 * 30 = 99 bytes; the largest block is 198 bytes.
  fields = std::clamp(fields, 0, 63);
  uint8_t* block = m_udata_buf.get();
  std::copy(kBlockHeader, kBlockHeader + kHeaderBytes, block);
  block[8] = static_cast<uint8_t>((fieldOrderFlag ? 0x80 : 0x00) | (fields & 0x3F));
  for (Field& field : fields_) field.first = field.any = false;
  bool seen[2] = {false, false};
  uint8_t* slot = block + kHeaderBytes;
  for (int32_t i = 0; i < fields; ++i, slot += 3) {
    // With the flag set, even slots belong to field 1 and odd ones to field 2; with the flag clear
    // it is the other way round.
    const int number = ((i % 2 == 0) == (fieldOrderFlag != 0)) ? 1 : 2;
    Field& field = fields_[number - 1];
    const bool firstOfField = !seen[number - 1];
    seen[number - 1] = true;
    if (!(line21_switch & number)) {
      slot[0] = 0xFE;
      slot[1] = slot[2] = 0x00;
      continue;
    }
    const int32_t n = field_counter + i;
    // Two separate statements fix the order of the calls, which matters because NextByte changes
    // the field's state.
    const uint8_t b1 = static_cast<uint8_t>(NextByte(number, n));
    const uint8_t b2 = static_cast<uint8_t>(NextByte(number, n));
    slot[0] = 0xFF;
    slot[1] = WithParity(b1);
    slot[2] = WithParity(b2);
    // Bit 7 is left out of the test, so a null that already carries parity, 0x80, does not count
    // as caption data.
    if ((b1 & 0x7F) || (b2 & 0x7F)) {
      field.any = true;
      if (firstOfField) field.first = true;
    }
  }
  block_bytes = kHeaderBytes + 3 * fields;
  // The counter runs on across GOPs, and line times are measured against it. Each GOP must
  // therefore be prepared exactly once and in order, or captions shift in time.
  field_counter += fields;
}

// The destination needs room for block_bytes. The block stays as it is until the next PrepareGop,
// so it can be written more than once.
int32_t Line21::WriteUserData(uint8_t* destination) {
  if (!m_udata_buf || !destination) return 0;
  std::copy(m_udata_buf.get(), m_udata_buf.get() + block_bytes, destination);
  return block_bytes;
}

void Line21::GetFlags(int32_t flags[4]) {
  flags[0] = fields_[0].first;
  flags[1] = fields_[0].any;
  flags[2] = fields_[1].first;
  flags[3] = fields_[1].any;
}

void Line21::GetCaptionTimes(MString& first, MString& second) {
  fields_[0].line_time.GetTime(first);
  fields_[1].line_time.GetTime(second);
}
